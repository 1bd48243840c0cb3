REM A peer that sends by hand: whole messages, then something broken, then nothing.
OPEN "wifi" AS #1
INPUT #1, A$
PRINT "["; A$; "]"
INPUT #1, A$
PRINT "["; A$; "] "; IsWifiConnected; " "; EOF
