#include "Codec1252.h"
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {
// Characters of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of every byte, for decoding whole texts without a test per byte.
constexpr std::array<char16_t, 256> kTable = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = b >= 0x80 && b <= 0x9F ? kHigh[size_t(b - 0x80)] : char16_t(b);
    return t;
}();

// The byte of a character, -1 when the code page has none; the common characters need no search.
inline int octetDe(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[size_t(i)] == u)
            return 0x80 + i;
    return -1;
}

// Texts are mostly ASCII: a block of ASCII characters is checked and narrowed without a test per
// character (the compiler makes both loops vector operations).
constexpr qsizetype kBloc = 16;
inline bool blocAscii(const char16_t *s)
{
    char16_t m = 0;
    for (qsizetype k = 0; k < kBloc; ++k)
        m |= s[k];
    return m < 0x80;
}
}

namespace Codec1252 {
QChar toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(byte);
}

int fromUnicode(QChar c)
{
    return octetDe(c.unicode());
}

QString decode(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = kTable[s[i]];
    return out;
}

qsizetype firstUnencodable(const QString &text)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + kBloc <= n && blocAscii(s + i)) {
            i += kBloc;
            continue;
        }
        for (const qsizetype fin = std::min(n, i + kBloc); i < fin; ++i)
            if (octetDe(s[i]) < 0)
                return i;
    }
    return -1;
}

bool canEncode(const QString &text)
{
    return firstUnencodable(text) < 0;
}

QByteArray encode(const QString &text, bool *lossless)
{
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    char *d = out.data();
    bool ok = true;
    qsizetype i = 0;
    while (i < n) {
        if (i + kBloc <= n && blocAscii(s + i)) {
            for (qsizetype k = 0; k < kBloc; ++k)
                d[i + k] = char(s[i + k]);
            i += kBloc;
            continue;
        }
        for (const qsizetype fin = std::min(n, i + kBloc); i < fin; ++i) {
            int b = octetDe(s[i]);
            if (b < 0) {
                ok = false;
                b = '?';
            }
            d[i] = static_cast<char>(b);
        }
    }
    if (lossless)
        *lossless = ok;
    return out;
}

QString decodeForeign(const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(body);
    if (!utf8.hasError())
        return s;
    return decode(bytes);
}
}
