REM Nobody answers: the program goes on with the link not connected, and sends go nowhere.
OPEN "wifi" AS #1
PRINT "connected "; IsWifiConnected
PRINT #1, "lost"
INPUT #1, A$
PRINT "["; A$; "] "; EOF
CLOSE #1
