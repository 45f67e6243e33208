; IARU Region 3 band plan (Asia and the Pacific)
; Summary of the public IARU Region 3 HF, VHF and UHF band plans.
; Each line: lower edge kHz, upper edge kHz, mode ("-" = none), label.
; 160 m
1800    1830    CW      CW
1830    1840    CW      CW DX window
1840    2000    LSB     Phone
; 80 m
3500    3510    CW      CW DX window
3510    3535    CW      CW
3535    3775    LSB     Phone
3775    3800    LSB     Phone DX window
3800    3900    LSB     Phone
; 60 m
5351.5  5354    CW      CW/narrow band digi
5354    5366    USB     All modes
5366    5366.5  CW      Weak signal
; 40 m
7000    7025    CW      CW
7025    7040    RTTY    Narrow band digi
7040    7300    LSB     Phone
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
50100   50500   USB     SSB/CW
50500   54000   FM      FM/digimodes
; 2 m
144000  144100  CW      CW/EME
144100  144400  USB     SSB/CW
144400  144500  CW      Beacons
144500  145800  FM      FM
145800  146000  -       Satellite
146000  148000  FM      FM repeaters
; 70 cm
430000  432000  FM      All modes/FM
432000  432100  CW      CW/EME
432100  432400  USB     SSB/CW
432400  432500  CW      Beacons
432500  435000  FM      FM
435000  438000  -       Satellite
438000  440000  FM      FM repeaters
