REM Tilt the device to roll the marble. Hold it flat while it starts.
ACCELCALIBRATE
BCOLOR 0, 70, 0
CLS
X = ScreenWidth / 2
Y = ScreenHeight / 2
VX = 0
VY = 0
FOR FRAME = 1 TO 200
    VX = VX + AccelX * 2
    VY = VY - AccelY * 2
    X = X + VX
    Y = Y + VY
    IF X < 20 OR X > ScreenWidth - 20 THEN
        VX = -VX / 2
        X = X - VX * 2
    ENDIF
    IF Y < 20 OR Y > ScreenHeight - 20 THEN
        VY = -VY / 2
        Y = Y - VY * 2
    ENDIF
    BEGINDRAW
    CLS GFX
    COLOR 240, 240, 255
    CIRCLE X, Y, 20
    ENDDRAW
    SLEEP 0.02
NEXT FRAME
PRINT "Last tilt: "; AccelX; ", "; AccelY; ", "; AccelZ
END
