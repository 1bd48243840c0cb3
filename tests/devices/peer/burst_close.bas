REM CLOSE sends what is queued before the link goes.
OPEN "wifi" AS #1
PRINT #1, "a", "b"
CLOSE #1
PRINT "closed "; IsWifiConnected
