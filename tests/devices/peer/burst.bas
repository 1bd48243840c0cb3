REM Five messages and then the end: they all reach the peer before the link closes.
OPEN "wifi" AS #1
FOR I = 1 TO 5
PRINT #1, I
NEXT I
