REM Waits for the peer, then reads what it sends in order; EOF tells whether more is waiting.
OPEN "wifi" AS #1
PRINT "connected "; IsWifiConnected
INPUT #1, A$
PRINT "1 ["; A$; "]"
WHILE EOF = 0
WEND
PRINT "waiting "; EOF
FOR I = 2 TO 5
INPUT #1, A$
PRINT I; " ["; A$; "] "; LEN(A$)
NEXT I
INPUT #1, A$
PRINT "long "; LEN(A$); " "; LEFT$(A$, 10); " "; RIGHT$(A$, 10)
INPUT #1, N
PRINT "number "; N * 2
PRINT "left "; EOF
PRINT #1, "thanks"
INPUT #1, A$
PRINT "gone ["; A$; "] "; IsWifiConnected
CLOSE #1
