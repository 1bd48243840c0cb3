REM A bouncing ball. BEGINDRAW collects a whole frame and ENDDRAW shows it at once.
BCOLOR 0, 0, 0
CLS
X = 100
Y = 100
DX = 9
DY = 6
W = ScreenWidth
H = ScreenHeight
FOR FRAME = 1 TO 120
    BEGINDRAW
    CLS GFX
    COLOR 255, 200, 0
    CIRCLE X, Y, 30
    COLOR 255, 255, 255
    DRAWTEXT "Frame " + STR$(FRAME), 20, 20
    ENDDRAW
    X = X + DX
    Y = Y + DY
    IF X < 30 OR X > W - 30 THEN
        DX = -DX
    ENDIF
    IF Y < 30 OR Y > H - 30 THEN
        DY = -DY
    ENDIF
    SLEEP 0.02
NEXT FRAME
PRINT "The ball bounced for 120 frames."
END
