// Mijotin: entry point. The start-up sequence arrives with its own window; until then an empty main window.
#include "platform/widgets/DialoguesGraphiques.h"
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <clocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InstalleDialoguesGraphiques();
    // Numbers written by the program always use "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mijotin"));
    QMainWindow principale;
    principale.setWindowTitle(QStringLiteral("Mijotin"));
    principale.setCentralWidget(new QMdiArea(&principale));
    principale.resize(1024, 700);
    principale.show();
    return app.exec();
}
