REM 20000 rectangles, alternately filled and outlined
FOR I = 1 TO 10000
RECT I % 600, I % 900, I % 600 + 100, I % 900 + 80
RECT I % 500, I % 800, I % 500 + 150, I % 800 + 120, 2
NEXT I
