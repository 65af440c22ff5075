// construit-dossier SOURCES CIBLE: builds the default program folder CIBLE from the readable sources
// folder SOURCES (the project's data/). Run at build time; exits with 1 and the faults on error.
#include "sources/DossierDefaut.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    // The icons are drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage : construit-dossier SOURCES CIBLE\n";
        return 2;
    }
    QStringList erreurs;
    if (!ConstruitDossierDefaut(args.at(1), args.at(2), erreurs)) {
        for (const QString &e : erreurs)
            err << e << '\n';
        err << "construction du dossier " << args.at(2) << " interrompue\n";
        return 1;
    }
    return 0;
}
