; IARU Region 1 band plan (Europe, Africa, Middle East, northern Asia)
; Summary of the public IARU Region 1 HF, VHF and UHF band plans.
; Each line: lower edge kHz, upper edge kHz, mode ("-" = none), label.
; 160 m
1810    1838    CW      CW
1838    1840    RTTY    Narrow band digi
1840    1843    RTTY    Digimodes
1843    2000    LSB     Phone
; 80 m
3500    3570    CW      CW
3570    3600    RTTY    Narrow band digi
3600    3620    RTTY    Digimodes
3620    3775    LSB     Phone
3775    3800    LSB     Phone DX window
; 60 m
5351.5  5354    CW      CW/narrow band digi
5354    5366    USB     All modes
5366    5366.5  CW      Weak signal
; 40 m
7000    7040    CW      CW
7040    7050    RTTY    Narrow band digi
7050    7060    RTTY    Digimodes
7060    7200    LSB     Phone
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
28225   29200   USB     Phone
29200   29300   RTTY    Digimodes
29300   29510   -       Satellite
29510   29520   -       Guard channel
29520   29700   FM      FM
; 6 m
50000   50100   CW      CW
50100   50500   USB     SSB/CW
50500   52000   FM      FM/digimodes
; 2 m
144000  144025  -       Satellite
144025  144150  CW      CW/EME
144150  144400  USB     SSB/CW
144400  144490  CW      Beacons
144490  144500  -       Guard channel
144500  144794  USB     All modes
144794  144990  -       Digimodes/APRS
144990  145194  FM      FM repeater input
145194  145594  FM      FM simplex
145594  145794  FM      FM repeater output
145794  145806  FM      Space communication
145806  146000  -       Satellite
; 70 cm
430000  432000  FM      All modes/FM
432000  432100  CW      CW/EME
432100  432400  USB     SSB/CW
432400  432490  CW      Beacons
432490  433000  USB     All modes
433000  435000  FM      FM repeaters/simplex
435000  438000  -       Satellite
438000  440000  FM      FM/digital voice
