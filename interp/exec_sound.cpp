// PLAY, VOLUME and PLAYSPEED: read and check the arguments, then hand notes and levels to the
// sound engine, whose sequencer plays them in the background.
#include <cmath>
#include <cstring>

#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/play_notes.h"
#include "interp/tokenizer.h"

namespace {

bool AtComma(const Interpreter& interp) {
  return interp.tokenType == kPunctuation && std::strcmp(interp.tokenText, ",") == 0;
}

// Evaluates a number that must be the statement's last item; false after raising 24.
bool ReadLastNumber(Interpreter& interp, double& number) {
  Value value;
  Evaluate(interp, value);
  if (interp.errorCode != 0 || value.isString || NextToken(interp)) {
    RaiseError(interp, kErrInvalidArgument);
    return false;
  }
  number = value.number;
  return true;
}

}  // namespace

void ExecPlay(Interpreter& interp) {
  SoundEngine& sound = *interp.sound;
  if (!NextToken(interp)) {
    sound.StopChannel(-1);
    return;
  }
  UngetToken(interp);
  Value value;
  Evaluate(interp, value);
  // Channels 1-3; the fraction is cut toward zero after taking one off, so 3.9 is channel 3.
  double channel = std::trunc(value.number - 1);
  if (interp.errorCode != 0 || value.isString || !(channel >= 0 && channel < kMusicChannels)) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  int32_t c = static_cast<int32_t>(channel);
  sound.StopChannel(c);
  if (!NextToken(interp)) return;
  if (!AtComma(interp)) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  Evaluate(interp, value);
  if (interp.errorCode != 0 || !value.isString) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  DaArray<Note> notes(8);
  bool ok = ParseNotes(value.text, notes);
  // The notes before a faulty field still play.
  if (!notes.Empty()) sound.QueueNotes(c, notes.At(0), notes.Count());
  if (!ok) RaiseError(interp, kErrInvalidArgument);
}

void ExecVolume(Interpreter& interp) {
  double volume = 1.0;
  if (NextToken(interp)) {
    UngetToken(interp);
    if (!ReadLastNumber(interp, volume)) return;
  }
  float gain = static_cast<float>(volume);
  interp.sound->SetVolume(!(gain > 0) ? 0.0f : gain > 1 ? 1.0f : gain);
}

void ExecPlaySpeed(Interpreter& interp) {
  double speed = 1.0;
  if (NextToken(interp)) {
    UngetToken(interp);
    if (!ReadLastNumber(interp, speed)) return;
    if (!(speed > 0 && speed <= 32)) {
      RaiseError(interp, kErrInvalidArgument);
      return;
    }
  }
  interp.sound->SetSpeed(static_cast<float>(speed));
}
