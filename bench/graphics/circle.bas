REM 20000 circles, alternately filled and outlined
FOR I = 1 TO 10000
CIRCLE I % 700, I % 1000, 10 + I % 60
CIRCLE I % 650, I % 950, 5 + I % 90, 3
NEXT I
