REM One message per piece: an item, the space of a comma, an empty item, a text cut at the far end.
OPEN "wifi" AS #1
PRINT "connected "; IsWifiConnected
PRINT #1, "one", "two"
PRINT #1, ""
PRINT #1, "three";
S$ = "abcdefghij"
FOR I = 1 TO 11
S$ = S$ + S$
NEXT I
PRINT #1, S$
PRINT #1, 42
INPUT #1, B$
PRINT "reply "; B$
