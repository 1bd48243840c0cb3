#include "app/headless_view.h"

#include "dalib/da_string.h"
#include "interp/engine.h"
#include "interp/interpreter.h"

void HeadlessView::Input(bool) {
  isInputing_ = true;
  field_[0] = 0;
  // Whoever types needs to see what was printed so far.
  fflush(out_);
}

void HeadlessView::Commit(std::string_view text) {
  size_t n = text.size() < sizeof field_ - 1 ? text.size() : sizeof field_ - 1;
  text.copy(field_, n);
  field_[n] = 0;
  AbortInput(true);
}

void HeadlessView::AbortInput(bool commit) {
  if (!isInputing_) return;
  isInputing_ = false;
  CopyBounded(input_, sizeof input_, field_);
  if (commit)
    ImmediateLine(interp_, input_);
  else
    interp_.immediateInput = false;  // an INPUT typed at the console is abandoned
}
