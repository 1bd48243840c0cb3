REM 10000 texts at points, one of them with an accented letter
TEXTFONT "Arial", 20
FOR I = 1 TO 5000
DRAWTEXT "Brindle draws text", I % 600, I % 1000
DRAWTEXT "café " + STR$(I), I % 500, I % 900
NEXT I
