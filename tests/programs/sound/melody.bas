REM Three channels, a rest, a softer and a slower phrase; the program ends while they sound
REM (silent: a second of melody during every test run would be a nuisance).
VOLUME 0.8
PLAYSPEED 0.5
PLAY 1, "C4,8,E4,8,G4,8, ,8,c5,4"
PLAY 2, "C3,4,G3,4,C3,2"
PLAY 3, "c2,2,G1#,4"
PRINT "playing"
VOLUME
PLAYSPEED 2
PLAYSPEED
END
