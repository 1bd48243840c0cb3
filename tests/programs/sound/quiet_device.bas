REM A run with music opens the audio device (silently, at volume 0); without a sound card
REM nothing reaches stderr.
VOLUME 0
PLAY 1, "C4,32"
PRINT "played"
