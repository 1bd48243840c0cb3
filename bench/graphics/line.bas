REM 20000 lines of varying slope and width
FOR I = 1 TO 20000
COLOR I % 256, 128, 255 - I % 256
LINE I % 700, 0, 700 - I % 700, 1000, I % 5
NEXT I
