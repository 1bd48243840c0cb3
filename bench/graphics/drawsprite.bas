REM 20000 sprites of 32 x 32 points: plain, scaled, and turned
COLOR 255, 0, 0
CIRCLE 16, 16, 16
LOADSPRITE 1, 0, 0, 32, 32
FOR I = 1 TO 10000
DRAWSPRITE 1, I % 700, I % 1000
DRAWSPRITE 1, I % 600, I % 900, 1.5, I % 360
NEXT I
