// Writes a synthetic recipe store of the given size into a program folder, for the tests that start the
// real program on a large store: magasin_genere <folder> <recipes>.
#include "store_gen.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "magasin_genere <dossier> <recettes>\n");
        return 2;
    }
    MagasinGenere m;
    if (!GenereMagasin(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]).toInt(), 1, &m))
        return 1;
    std::printf("%d recettes, %lld octets\n", m.nbRecettes, m.octetsEntrees + m.octetsTextes);
    return 0;
}
