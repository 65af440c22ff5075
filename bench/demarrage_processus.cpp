// One whole Mijotin process, for the start-up benchmark: the program's own launch path, watched. When the
// main window is first shown, the monotonic clock (the one std::chrono::steady_clock reads, shared by
// every process of the machine) is printed in nanoseconds on the standard output, and the main window is
// closed as a user closes it, which ends the program through its own exit path.
#include "app/LancementMijotin.h"
#include "app/frmPrincipal.h"
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {
class GuetteFenetrePrincipale : public QObject {
protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (!vue_ && evenement->type() == QEvent::Show && objet == frmPrincipal::existante()) {
            vue_ = true;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            std::printf("%lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
            QTimer::singleShot(0, frmPrincipal::existante(), [] {
                if (frmPrincipal *p = frmPrincipal::existante())
                    p->close();
            });
        }
        return false;
    }

private:
    bool vue_ = false;
};
}

int main(int argc, char *argv[])
{
    if (!PrepareProcessusMijotin())
        return 1;
    ApplicationMijotin app(argc, argv);
    GuetteFenetrePrincipale guetteur;
    app.installEventFilter(&guetteur);
    return LanceMijotin(app);
}
