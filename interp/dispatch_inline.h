#pragma once
// Dispatch's body, for the run loop to inline: it runs once per executed command.

#include <array>

#include "dalib/da_log.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

using Executor = void (*)(Interpreter&);
// The executor of every statement id (dispatch.cpp).
extern const std::array<Executor, kIdCount> kExecutors;

[[gnu::always_inline]] inline int DispatchInline(Interpreter& interp, Command& command) {
  interp.errorCode = 0;
  if (interp.pendingInput) {
    CompleteInput(interp);
    interp.pendingInput = false;
  }
  interp.current = &command;
  if (command.tokens.Empty() || command.id == kIdLabel || command.id == kIdRem || command.id == kIdEndif)
    return 1;
  // command.id is the statement's keyword id as the tokenizer found it (after a line-number
  // label, the id of the keyword that follows it), so the cursor only needs placing.
  interp.tokenIndex = 0;
  NextToken(interp);
  if (command.tokens[0].keywordId == kIdLabel && command.tokens[0].type == kKeyword && !NextToken(interp))
    return 1;
  int32_t id = command.id;
  uint32_t reported = interp.raisedCount;
  kExecutors[static_cast<size_t>(id >= 0 && id < kIdCount ? id : kIdAssign)](interp);
  // An executor that left the silent missing-argument signal would stall the run: report it.
  if (interp.errorCode && interp.raisedCount == reported) RaiseError(interp, interp.errorCode);
  return 0;
}
