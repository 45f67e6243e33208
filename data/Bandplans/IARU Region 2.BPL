; IARU Region 2 band plan (the Americas)
; Summary of the public IARU Region 2 HF, VHF and UHF band plans.
; Each line: lower edge kHz, upper edge kHz, mode ("-" = none), label.
; 160 m
1800    1810    RTTY    Digimodes
1810    1840    CW      CW
1840    1850    LSB     Phone DX window
1850    2000    LSB     Phone
; 80 m
3500    3510    CW      CW DX window
3510    3580    CW      CW
3580    3600    RTTY    Narrow band digi
3600    3635    RTTY    Digimodes
3635    3775    LSB     Phone
3775    3800    LSB     Phone DX window
3800    4000    LSB     Phone
; 60 m
5351.5  5354    CW      CW/narrow band digi
5354    5366    USB     All modes
5366    5366.5  CW      Weak signal
; 40 m
7000    7040    CW      CW
7040    7050    RTTY    Narrow band digi
7050    7060    RTTY    Digimodes
7060    7300    LSB     Phone
; 30 m
10100   10130   CW      CW
10130   10150   RTTY    Narrow band digi
; 20 m
14000   14070   CW      CW
14070   14099   RTTY    Narrow band digi
14099   14101   CW      Beacons
14101   14112   RTTY    Digimodes
14112   14350   USB     Phone
; 17 m
18068   18095   CW      CW
18095   18109   RTTY    Narrow band digi
18109   18111   CW      Beacons
18111   18120   RTTY    Digimodes
18120   18168   USB     Phone
; 15 m
21000   21070   CW      CW
21070   21149   RTTY    Narrow band digi
21149   21151   CW      Beacons
21151   21450   USB     Phone
; 12 m
24890   24915   CW      CW
24915   24929   RTTY    Narrow band digi
24929   24931   CW      Beacons
24931   24940   RTTY    Digimodes
24940   24990   USB     Phone
; 10 m
28000   28070   CW      CW
28070   28190   RTTY    Narrow band digi
28190   28225   CW      Beacons
28225   29300   USB     Phone
29300   29510   -       Satellite
29510   29700   FM      FM
; 6 m
50000   50100   CW      CW/beacons
50100   50300   USB     SSB/CW
50300   51000   USB     All modes/digimodes
51000   54000   FM      FM
; 2 m
144000  144100  CW      CW/EME
144100  144275  USB     SSB/CW
144275  144300  CW      Beacons
144300  144500  USB     All modes/satellite
144500  144600  USB     Linear translators
144600  144900  FM      FM repeater input
144900  145100  -       Digimodes/packet
145100  145500  FM      FM repeater output
145500  145800  FM      FM simplex
145800  146000  -       Satellite
146000  148000  FM      FM repeaters/simplex
; 70 cm
420000  432000  FM      All modes/ATV
432000  432100  CW      CW/EME
432100  432300  USB     SSB/CW
432300  432400  CW      Beacons
432400  433000  USB     All modes
433000  435000  FM      ATV/FM
435000  438000  -       Satellite
438000  450000  FM      FM repeaters
