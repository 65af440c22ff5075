// Mijotin: entry point. The start-up window runs the start-up sequence once the event loop turns; the
// program then lives in its main window and ends when that window is closed (or after a fatal data
// problem, through the same exit path).
#include "app/LancementMijotin.h"

int main(int argc, char *argv[])
{
    if (!PrepareProcessusMijotin())
        return 1;
    ApplicationMijotin app(argc, argv);
    return LanceMijotin(app);
}
