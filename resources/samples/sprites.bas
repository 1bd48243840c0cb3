REM Sprites: draw something once, capture it, then stamp copies anywhere.
BCOLOR 0, 0, 60
CLS
COLOR 255, 220, 0
CIRCLE 50, 50, 40
COLOR 0, 0, 0
CIRCLE 35, 40, 6
CIRCLE 65, 40, 6
RRECT 30, 62, 70, 70, 4
REM Capture the square from (0, 0) to (100, 100) as sprite 1.
LOADSPRITE 1, 0, 0, 100, 100
CLS GFX
FOR I = 0 TO 7
    DRAWSPRITE 1, 40 + I * 85, 150, 0.75, I * 45
NEXT I
DRAWSPRITE 1, 250, 300, 3
PRINT "Sprite 1 is "; SpriteWidth(1); " by "; SpriteHeight(1); " points."
REM READPIXEL reads back the colour at a point.
READPIXEL 400, 450
PRINT "The middle of the big one is "; ReadPixelR; ", "; ReadPixelG; ", "; ReadPixelB
SAVESPRITE 1, "smiley.png"
PRINT "Saved it as smiley.png: type DIR to see it."
END
