REM Without a partner the link never connects: sends are dropped, reads come back empty.
OPEN "wifi" AS #1
PRINT IsWifiConnected; EOF
PRINT #1, "hello", 5
INPUT #1, A$
PRINT "["; A$; "]"; EOF
OPEN "WIFI" AS #1
