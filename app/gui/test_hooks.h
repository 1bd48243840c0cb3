#pragma once
// The switches by which tests and benchmarks steer the window, read from the environment. A build
// configured with BRINDLE_TEST_HOOKS off has none of them: each reads as unset.

#include <QString>

// BRINDLE_NO_DIALOGS: alerts and file dialogs stay closed (nobody is there to dismiss them).
bool HookNoDialogs();
// BRINDLE_NO_SOUND: the window plays no sound.
bool HookNoSound();
// BRINDLE_SMOKE=FILE: run the program, save a grab of the window to FILE, check it and quit.
QString HookSmoke();
// BRINDLE_GRAB=FILE: a picture of the screen a second after the start, then quit.
QString HookGrab();
// BRINDLE_BENCH=WHAT: the measurement bench_probe.h makes; BRINDLE_T0: when the bench began (ns
// since 1970), 0 when unset.
QString HookBench();
qint64 HookStartNanos();
