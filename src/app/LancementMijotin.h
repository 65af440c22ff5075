// Mijotin's whole life in one process, from the start-up window to the end of the event loop: what the
// executable's entry point runs once its QApplication exists. Kept apart from main() so that a program
// measuring whole-process start-ups runs exactly the same path.
#pragma once
#include <QApplication>

// Mijotin's application: an event handler that the system refused memory or a resource (an exception that
// would otherwise leave through Qt's own frames and abort) ends the program with its reason told, through
// the normal exit path.
class ApplicationMijotin : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *destinataire, QEvent *evenement) override;
};

// What runs before the application object exists: an exception no handler catches ends the program with
// its reason told (InstalleFinSurExceptionPerdue), and a system that gives no thread stops the program
// here, its reason written on the error stream, before the window system's helpers (which wait forever
// for a thread they could not start) are set up. False when the program is to end, with code 1.
bool PrepareProcessusMijotin();

// Installs the program's translations, dialogs, exit path and windows, shows the start-up window (which
// runs the start-up sequence once the event loop turns), runs the event loop and tidies up after it.
// Returns the event loop's exit code.
int LanceMijotin(QApplication &app);
