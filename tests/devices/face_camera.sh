#!/usr/bin/env bash
# FACERECOGNIZER on a test photograph as the camera: the face's position within 5% of where it
# is in the picture, the "Face detected" log line, and the recognizer stopped by OFF.
set -u
brindle=$1
pictures=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! "$here/../../scripts/fetch-test-pictures.sh" "$pictures"; then
  echo "cannot fetch the test photograph (python3-skimage); skipped"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/face.bas" <<'BAS'
PRINT CanRecognizeFace; " "; IsFaceOnScreen
FACERECOGNIZER ON
I = 0
WHILE IsFaceOnScreen = 0 AND I < 500
SLEEP 0.02
I = I + 1
WEND
PRINT IsFaceOnScreen; " "; FaceX; " "; FaceY
FACERECOGNIZER OFF
PRINT IsFaceOnScreen; " "; FaceX; " "; FaceY
BAS
"$brindle" run "$dir/face.bas" --documents "$dir" --camera "$pictures/astronaut.png" --log "$dir/log" > "$dir/out"
fail=0
# The face in the 512x512 photograph is centred near (224, 120): mirrored, FaceX = 1 - 224/512.
awk 'NR == 1 && $0 != "1 0" { print "before:", $0; bad = 1 }
     NR == 2 || NR == 3 { on = NR == 2 ? 1 : 0
       if ($1 != on) { print "IsFaceOnScreen line", NR, $0; bad = 1 }
       dx = $2 - 0.5625; dy = $3 - 0.2344
       if (dx < -0.05 || dx > 0.05 || dy < -0.05 || dy > 0.05) { print "position", $0; bad = 1 } }
     END { if (NR != 4) { print NR, "lines"; bad = 1 } exit bad }' "$dir/out" || { cat "$dir/out"; fail=1; }
grep -q '^Face detected: x = 0\.[0-9]*, y = 0\.[0-9]*$' "$dir/log" || { echo "no Face detected line"; fail=1; }

# A folder is one picture per frame: the face, then an empty screen (the last frame stays). The
# frame without a face clears IsFaceOnScreen and keeps the face's position.
mkdir "$dir/frames"
cp "$pictures/astronaut.png" "$dir/frames/1.png"
printf 'REM nothing\n' > "$dir/empty.bas"
"$brindle" run "$dir/empty.bas" --documents "$dir" --size 160x200 --scale 1 --screenshot "$dir/frames/2.png" > /dev/null
cat > "$dir/gone.bas" <<'BAS'
FACERECOGNIZER ON
I = 0
WHILE IsFaceOnScreen = 0 AND I < 500
SLEEP 0.01
I = I + 1
WEND
X = FaceX
Y = FaceY
WHILE IsFaceOnScreen = 1 AND I < 1000
SLEEP 0.01
I = I + 1
WEND
PRINT IsFaceOnScreen; " "; X > 0 AND X = FaceX AND Y = FaceY
BAS
"$brindle" run "$dir/gone.bas" --documents "$dir" --camera "$dir/frames" > "$dir/gone.out"
[ "$(cat "$dir/gone.out")" = $'0 1\nOK' ] || { echo "face gone:"; cat "$dir/gone.out"; fail=1; }
exit $fail
