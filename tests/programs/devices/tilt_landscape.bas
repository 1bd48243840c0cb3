REM A still tilt from a recording: portrait turns y over; calibration makes the position zero.
PRINT IsLandscape; " "; AccelX; " "; AccelY; " "; AccelZ
ACCELCALIBRATE
FOR I = 1 TO 40
NEXT I
PRINT AccelX; " "; AccelY; " "; AccelZ
ACCELCALIBRATE 1
