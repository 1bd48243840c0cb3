#pragma once
// The window ended from outside (a desktop log-out, the terminal it was started from closing,
// kill, Ctrl+C there) ends as when the user closes it: the program and the settings are saved,
// then the application quits. A second such signal ends it at once.

class QWidget;

void QuitOnSignals(QWidget& window);
