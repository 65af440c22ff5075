// Word profiles: the words of a text with their number of occurrences, and how much of one profile
// another covers. The duplicate-recipe search compares the profile of a recipe text with the profiles
// of the other recipes.
//
// Words are cut one way (DecoupeMots.h): separators are space , ' : ; / \ . ( ) [ ] # + and CR LF taken
// as a pair (a lone CR or LF belongs to a word); a word of digits, with a "-" allowed in front, is a
// number and is not counted. A text without any word at all, numbers included, is one empty word.
// Words are compared upper-cased (full case mapping: "ß" gives "SS").
//
// Two forms: word lists (the words as text, counts as zero-padded text), and compact profiles, where each
// word is the CRC-32 of its upper-cased form (as clsCRC32::CRCdeChaine computes it), which the duplicate
// search keeps for every stored recipe.
#pragma once
#include "shared/ListeAuto.h"
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// Builds the profile of the text: mots receives each upper-cased word once, nombres (in step) its
// occurrence count zero-padded to three digits ("007"; 1000 and more keep all their digits), and
// total the number of words counted, repeats included. Numbers ("250", "-2", a lone "-") are not
// counted. Both lists are emptied first and come out ordered by decreasing count.
// The empty text gives one word, the empty text, counted once.
void ProfilMots(const QString &texte, ListeAuto &mots, ListeAuto &nombres, int &total);

// One word of a compact profile: the CRC-32 of the upper-cased word and its number of occurrences.
struct MotSignature {
    quint32 crc = 0;
    quint32 nombre = 0;
    bool operator==(const MotSignature &) const = default;
};

// The word profile of a text with CRCs in place of words: the same words, counts and total as ProfilMots.
struct ProfilCompact {
    qint64 total = 0;
    std::vector<MotSignature> mots;
};
// The profile of a text, in ProfilMots' order (decreasing count; equal counts in order of first
// appearance).
void ProfilCompactTexte(QStringView texte, ProfilCompact &profil);
// The same words, counts and total from a stored text's Windows-1252 bytes, without decoding them, the
// words in increasing CRC order (the order the signatures keep them in).
void ProfilCompactOctets(const char *octets, qint64 n, ProfilCompact &profil);
// The same, where `lisibles` bytes from `octets` may be read (at least n): the bytes past the text are
// read ahead when there are enough of them, and never change the result.
void ProfilCompactOctets(const char *octets, qint64 n, qint64 lisibles, ProfilCompact &profil);
// The words of a compact profile put in increasing CRC order (each CRC is there once).
void TrieMotsParCrc(std::vector<MotSignature> &mots);

// The covered sum of two profiles: for each word of the head that the other profile holds no more often
// than the head, the other's count, summed. The words of each side are given by their key and count
// (cleH(i), nombreH(i) for i below nbH; cleO, nombreO likewise), sorted by increasing key, each key once;
// totalH and totalO are the sides' word totals. With minimum: -1 as soon as the words not looked at yet
// can no longer bring the sum up to it (the counts left on either side bound what the sum can still gain).
template <class CleH, class NombreH, class CleO, class NombreO>
inline qint64 SommeCouverte(quint32 nbH, CleH cleH, NombreH nombreH, qint64 totalH, quint32 nbO, CleO cleO,
                            NombreO nombreO, qint64 totalO, qint64 minimum)
{
    quint32 i = 0, j = 0;
    qint64 somme = 0;
    qint64 resteH = totalH, resteO = totalO;
    while (i < nbH && j < nbO) {
        const auto &a = cleH(i);
        const auto &b = cleO(j);
        if (a < b) {
            resteH -= nombreH(i);
            ++i;
        } else if (b < a) {
            resteO -= nombreO(j);
            ++j;
        } else {
            const auto c1 = nombreH(i);
            const auto c2 = nombreO(j);
            if (c2 <= c1)
                somme += c2;
            resteH -= c1;
            resteO -= c2;
            ++i;
            ++j;
        }
        if (somme + std::min(resteH, resteO) < minimum)
            return -1;
    }
    return somme;
}

// Score from 0 to 100: for each word of profile 1 that profile 2 holds no more often, the count in
// profile 2 divided by total1, summed, times 100, rounded half to even and capped at 100.
// total1 of 0 or less gives 0.
int CompareProfils(const ListeAuto &mots1, const ListeAuto &nombres1, int total1, const ListeAuto &mots2,
                   const ListeAuto &nombres2);

// The score of a comparison whose covered counts add up to somme: somme / total1 as a whole percent,
// rounded half to even (computed exactly, so the result does not depend on the order of the words),
// capped at 100; 0 when total1 is 0 or less.
int ScoreProfils(qint64 somme, qint64 total1);

// Smallest sum of covered counts that gives a head of `total` words a score of at least `taux`;
// total + 1 when no sum can.
qint64 SommeMinimale(qint64 total, int taux);
