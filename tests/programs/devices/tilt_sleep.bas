REM The filter goes on while SLEEP waits: a calibration around a SLEEP takes its samples then,
REM and the device held still reads zero afterwards.
ACCELCALIBRATE
SLEEP 0.2
PRINT AccelX; " "; AccelY; " "; AccelZ
