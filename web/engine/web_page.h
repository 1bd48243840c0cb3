#pragma once
// What the page's other exports (web_files.cpp) share with web_engine.cpp: the one engine and its
// store, and the call that writes the documents folder to the browser's storage soon.

#include "app/store/console_store.h"
#include "interp/engine_host.h"
#include "terminal/tty_view.h"

Engine& PageEngine();
ConsoleStore& PageProgramStore();
TTYView& PageView();
void PagePersist();
