REM Tilt the device to roll the marble. Hold it flat while it starts.
REM Without a sensor: drag the tilt pad, or hold the arrow keys.
ACCELCALIBRATE
BCOLOR 0, 70, 0
CLS
R = 20
X = ScreenWidth / 2
Y = ScreenHeight / 2
VX = 0
VY = 0
FOR FRAME = 1 TO 200
    REM AccelX leans right, AccelY down the screen.
    VX = VX + AccelX * 2
    VY = VY + AccelY * 2
    X = X + VX
    Y = Y + VY
    REM At an edge the marble stays whole on the screen and bounces back at half speed.
    IF X < R THEN
        X = R
        VX = -VX / 2
    ENDIF
    IF X > ScreenWidth - R THEN
        X = ScreenWidth - R
        VX = -VX / 2
    ENDIF
    IF Y < R THEN
        Y = R
        VY = -VY / 2
    ENDIF
    IF Y > ScreenHeight - R THEN
        Y = ScreenHeight - R
        VY = -VY / 2
    ENDIF
    BEGINDRAW
    CLS GFX
    COLOR 240, 240, 255
    CIRCLE X, Y, R
    ENDDRAW
    SLEEP 0.02
NEXT FRAME
PRINT "Last tilt: "; AccelX; ", "; AccelY; ", "; AccelZ
END
