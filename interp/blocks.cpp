// Block partners for the whole program at once: one pass backward and one forward over the levels,
// with the last command seen at each level, instead of a walk through the block per question.
#include "interp/blocks.h"

#include "interp/interpreter.h"

namespace {

// The index is rebuilt only when the program generation or the command count differs. generation
// is set to 0 first, so the index reads as not built until both passes finish.
const BlockIndex& Index(const Interpreter& interp) {
  BlockIndex& index = interp.blocks;
  int32_t n = interp.commands.Count();
  if (index.generation == interp.programGeneration && index.count == n) return index;
  index.generation = 0;
  index.count = n;
  size_t size = static_cast<size_t>(n);
  index.nextSameLevel.assign(size, -1);
  index.nextWend.assign(size, -1);
  index.previousWhile.assign(size, -1);
  // n, one past the last command, means no runnable command follows.
  index.nextRunnable.assign(size, n);
  int32_t deepest = 0;
  for (int32_t i = 0; i < n; ++i)
    if (interp.commands[i].level > deepest) deepest = interp.commands[i].level;
  // For each level, the nearest later command seen so far in the backward pass; a negative level
  // is counted as level 0.
  std::vector<int32_t> last(static_cast<size_t>(deepest) + 1, -1);
  std::vector<int32_t> lastWend(last.size(), -1);
  int32_t runnable = n;
  // Example: for WHILE at level 0, PRINT at level 1 and WEND at level 0, command 0 gets
  // nextSameLevel 2 and nextWend 2, and command 1 gets -1.
  for (int32_t i = n - 1; i >= 0; --i) {
    const Command& c = interp.commands[i];
    size_t level = static_cast<size_t>(c.level < 0 ? 0 : c.level);
    index.nextSameLevel[i] = last[level];
    index.nextWend[i] = lastWend[level];
    last[level] = i;
    if (c.id == kIdWend) lastWend[level] = i;
    if (!IsPassedOver(c)) runnable = i;
    index.nextRunnable[i] = runnable;
  }
  // The backward pass's array is reused for the forward pass after being reset to -1.
  std::vector<int32_t>& lastWhile = last;
  lastWhile.assign(lastWhile.size(), -1);
  for (int32_t i = 0; i < n; ++i) {
    const Command& c = interp.commands[i];
    size_t level = static_cast<size_t>(c.level < 0 ? 0 : c.level);
    index.previousWhile[i] = lastWhile[level];
    if (c.id == kIdWhile) lastWhile[level] = i;
  }
  index.generation = interp.programGeneration;
  ++index.builds;
  return index;
}

bool InList(const Interpreter& interp, int32_t i) {
  return i >= 0 && i < interp.commands.Count();
}

}  // namespace

bool IsPassedOver(const Command& c) {
  return c.tokens.Empty() || c.id == kIdLabel || c.id == kIdRem || c.id == kIdEndif;
}

int32_t FindElseOrEnd(const Interpreter& interp, int32_t opener) {
  if (!InList(interp, opener)) return -1;
  int32_t i = Index(interp).nextSameLevel[opener];
  if (i < 0) return -1;
  // When the same-level partner is an ELSE, the answer skips past it, so the ELSE itself is not
  // run.
  return interp.commands[i].id == kIdElse ? i + 1 : i;
}

int32_t FindForEnd(const Interpreter& interp, int32_t opener) {
  return InList(interp, opener) ? Index(interp).nextSameLevel[opener] : -1;
}

int32_t FindWend(const Interpreter& interp, int32_t opener) {
  return InList(interp, opener) ? Index(interp).nextWend[opener] : -1;
}

int32_t FindWhile(const Interpreter& interp, int32_t wend) {
  return InList(interp, wend) ? Index(interp).previousWhile[wend] : -1;
}

int32_t PastPassedOver(const Interpreter& interp, int32_t index) {
  // An index outside the list, such as n, comes back unchanged.
  return InList(interp, index) ? Index(interp).nextRunnable[index] : index;
}
