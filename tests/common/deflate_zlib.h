// A raw Deflate stream (no zlib header) made by zlib, the outside reference the inflate tests and
// benchmarks compare our reader with.
#pragma once
#include <QByteArray>
#include <zlib.h>

inline QByteArray deflateZlibBrut(const QByteArray &donnees, int niveau, int strategie = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    deflateInit2(&z, niveau, Z_DEFLATED, -15, 8, strategie);
    QByteArray sortie(qsizetype(deflateBound(&z, uLong(donnees.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(donnees.constData()));
    z.avail_in = uInt(donnees.size());
    z.next_out = reinterpret_cast<Bytef *>(sortie.data());
    z.avail_out = uInt(sortie.size());
    deflate(&z, Z_FINISH);
    sortie.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return sortie;
}
