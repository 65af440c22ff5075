// The frame of a stored recipe text: "(" & the body's length in decimal digits & ")" then the body, as the
// store writes it; "[" & length & "]" is read as well. Every reader of framed texts (the store, its
// walks, the word search, the maintenance jobs, the check of a delivered pair of files) cuts the frame
// here, so that they all accept and refuse the same items.
#pragma once
#include <QtGlobal>
#include <algorithm>

// The longest body a frame can announce: the closing bracket lies within the item's first 8 bytes, so the
// length has at most six digits. The writers refuse a longer body rather than store an unreadable item.
constexpr qint64 LongueurMaxiCorpsTexte = 999999;

// The frame of a stored item at d (n bytes available from its first byte): h receives the frame's length
// ("(123)": 5, the 1-based position of the closing bracket), b the body's. False when d does not begin
// with a frame: no "(" or "[", no matching closing bracket within the first 8 bytes, no digit or a
// character other than a digit between the brackets. Whether the body fits in what follows is the
// caller's to check (h + b against the item's size or the file's end).
inline bool EnTeteTexteRecette(const char *d, qint64 n, int &h, qint64 &b)
{
    if (n < 1)
        return false;
    char fermante;
    if (d[0] == '(')
        fermante = ')';
    else if (d[0] == '[')
        fermante = ']';
    else
        return false;
    const qint64 limite = std::min<qint64>(n, 8);
    h = 0;
    for (qint64 i = 1; i < limite; ++i)
        if (d[i] == fermante) {
            h = int(i + 1);
            break;
        }
    if (h < 3)
        return false;
    b = 0;
    for (int i = 1; i < h - 1; ++i) {
        if (d[i] < '0' || d[i] > '9')
            return false;
        b = b * 10 + (d[i] - '0');
    }
    return true;
}

// Follows the frames of a file of framed texts read from its start in consecutive blocks of any size (a
// copy of the whole file that checks it on the way, each byte read once). A frame's first bytes cut by the
// end of a block are kept until the next block completes them.
class SuiviCadresTextes {
public:
    explicit SuiviCadresTextes(qint64 longueur) : m_longueur(longueur) {}
    // The next n bytes of the file. False once a frame does not read or a body runs past the file's end.
    bool bloc(const char *d, qint64 n)
    {
        const qint64 base = m_lus;
        m_lus += n;
        while (m_ok && m_prochain < m_lus) {
            const qint64 voulus = std::min<qint64>(8, m_longueur - m_prochain);
            const char *tete = d + (m_prochain - base);
            if (m_prochain < base || m_lus - m_prochain < voulus) {
                const qint64 de = std::max(m_prochain, base), a = std::min(m_prochain + voulus, m_lus);
                for (qint64 i = de; i < a; ++i)
                    m_tete[i - m_prochain] = d[i - base];
                if (a < m_prochain + voulus)
                    break;
                tete = m_tete;
            }
            int h;
            qint64 b;
            m_ok = EnTeteTexteRecette(tete, voulus, h, b) && m_prochain + h + b <= m_longueur;
            if (m_ok)
                m_prochain += h + b;
        }
        return m_ok;
    }
    // Every byte given and every frame read, the last one ending at the file's end.
    bool entier() const { return m_ok && m_lus == m_longueur && m_prochain == m_longueur; }

private:
    qint64 m_longueur;
    qint64 m_lus = 0;      // bytes given so far
    qint64 m_prochain = 0; // where the next frame begins
    char m_tete[8] = {};
    bool m_ok = true;
};
