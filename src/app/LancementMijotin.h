// Mijotin's whole life in one process, from the start-up window to the end of the event loop: what the
// executable's entry point runs once its QApplication exists. Kept apart from main() so that a program
// measuring whole-process start-ups runs exactly the same path.
#pragma once

class QApplication;

// Installs the program's translations, dialogs, exit path and windows, shows the start-up window (which
// runs the start-up sequence once the event loop turns), runs the event loop and tidies up after it.
// Returns the event loop's exit code.
int LanceMijotin(QApplication &app);
