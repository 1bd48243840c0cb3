REM No camera: nothing to recognize with, and switching on fails without a word.
PRINT CanRecognizeFace
FACERECOGNIZER ON
SLEEP 0.2
PRINT IsFaceOnScreen; " "; FaceX; " "; FaceY
FACERECOGNIZER OFF
FACERECOGNIZER 1
FACERECOGNIZER "x"
