/*
 * Reads each hook from the environment through two helpers. Without BRINDLE_TEST_HOOKS defined,
 * these return empty or false whatever the environment holds.
 */
#include "app/gui/test_hooks.h"

#include <QtGlobal>

namespace {

QString Read(const char* name) {
#ifdef BRINDLE_TEST_HOOKS
  return qEnvironmentVariable(name);
#else
  (void)name;
  return {};
#endif
}

bool IsSet(const char* name) {
#ifdef BRINDLE_TEST_HOOKS
  return qEnvironmentVariableIsSet(name);
#else
  (void)name;
  return false;
#endif
}

}  // namespace

bool HookNoDialogs() {
  return IsSet("BRINDLE_NO_DIALOGS");
}

bool HookNoSound() {
  return IsSet("BRINDLE_NO_SOUND");
}

QString HookSmoke() {
  return Read("BRINDLE_SMOKE");
}

QString HookGrab() {
  return Read("BRINDLE_GRAB");
}

QString HookBench() {
  return Read("BRINDLE_BENCH");
}

qint64 HookStartNanos() {
  // toLongLong gives 0 for an unset or non-numeric value.
  return Read("BRINDLE_T0").toLongLong();
}
