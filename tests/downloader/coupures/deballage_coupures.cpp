// Child of the unpacking's kill test: `deballage_coupures <archive> <folder>` reads the archive, prints
// PRET once the directory is read, then unpacks every entry into the folder (replacing what stands there)
// until the driver kills it. Exit code: the unpacking's result, or 10 when the directory is refused.
#include "downloader/core/ZipArchive.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(QString::fromLocal8Bit(argv[1]), erreur);
    if (erreur != 0)
        return 10;
    std::fputs("PRET\n", stdout);
    std::fflush(stdout);
    int resultat = 0;
    zip.UnPack(QList<bool>(zip.FileCount(), true), QString::fromLocal8Bit(argv[2]), resultat);
    return resultat == UnPackTermine ? 0 : 3;
}
