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
