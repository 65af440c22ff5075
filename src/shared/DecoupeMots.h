// The one word cutting of the word profiles, for the profile code of this library: the character classes,
// the cutting itself on UTF-16 text or on stored Windows-1252 bytes, and the counting of the words into a
// compact profile. The bitmap cutting of stored bytes (ProfilMotsOctets.cpp) follows the same rules.
#pragma once
#include "shared/ProfilMots.h"
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

namespace decoupe {

// Character classes of the word cutting, for the code units below 256 (the separators are all ASCII).
inline constexpr quint8 kSeparateur = 1, kRetour = 2, kChiffre = 4;
inline constexpr std::array<quint8, 256> kClasses = [] {
    std::array<quint8, 256> c{};
    for (char s : {' ', ',', '\'', ':', ';', '/', '\\', '.', '(', ')', '[', ']', '#', '+'})
        c[size_t(quint8(s))] = kSeparateur;
    c[size_t('\r')] = kRetour;
    for (char d = '0'; d <= '9'; ++d)
        c[size_t(quint8(d))] = kChiffre;
    return c;
}();

// Cuts d[0..n) into words: separators are the characters above and CR LF taken as a pair (a lone CR or
// LF belongs to a word). Calls mot(debut, fin) for each word that is not a number (digits, with a "-"
// allowed in front; "." is a separator, so never inside a word). False when the text holds no word at
// all, numbers included. The stored Windows-1252 bytes are cut the same way by compteMotsOctets, on
// bitmaps (a test holds the two to the same words).
template <class Unite, class Rappel>
bool decoupeMots(const Unite *d, qint64 n, Rappel &&mot)
{
    const auto code = [d](qint64 k) { return quint32(std::make_unsigned_t<Unite>(d[k])); };
    const auto classe = [](quint32 c) { return c < 256 ? kClasses[c] : quint8(0); };
    const auto separe = [&](qint64 k, quint8 cl) {
        return (cl & kSeparateur) || ((cl & kRetour) && k + 1 < n && code(k + 1) == u'\n');
    };
    bool unMot = false;
    qint64 i = 0;
    while (i < n) {
        // Separators, and CR LF as one.
        quint8 cl;
        while (i < n && separe(i, cl = classe(code(i))))
            i += (cl & kRetour) ? 2 : 1;
        if (i >= n)
            break;
        const qint64 debut = i;
        bool nombre = true;
        while (i < n && !separe(i, cl = classe(code(i)))) {
            nombre &= (cl & kChiffre) != 0 || (i == debut && code(i) == u'-');
            ++i;
        }
        unMot = true;
        if (!nombre)
            mot(debut, i);
    }
    return unMot;
}

// Open-addressing table CRC -> index of the word in the text, reused from one text to the next (a slot
// is empty unless it holds the current generation, so nothing is cleared between texts).
class TableMots {
public:
    void prepare(size_t mots)
    {
        size_t taille = 64;
        while (taille < 2 * mots)
            taille *= 2;
        if (cases_.size() < taille) {
            cases_.assign(taille, Case{});
            generation_ = 0;
        }
        // Only the first `taille` slots: after one long text, short ones keep to a table that stays in
        // the cache (a slot of an older generation is empty, wherever the previous texts reached).
        masque_ = taille - 1;
        if (++generation_ == 0) {
            std::fill(cases_.begin(), cases_.end(), Case{});
            generation_ = 1;
        }
    }
    // The index stored for the key, or -1 after storing `nouveau` for it.
    int cherche(quint32 cle, int nouveau)
    {
        size_t i = (cle * 0x9E3779B1u) & masque_;
        while (cases_[i].generation == generation_) {
            if (cases_[i].cle == cle)
                return cases_[i].valeur;
            i = (i + 1) & masque_;
        }
        cases_[i] = {cle, nouveau, generation_};
        return -1;
    }

private:
    struct Case {
        quint32 cle = 0;
        int valeur = 0;
        quint32 generation = 0;
    };
    std::vector<Case> cases_;
    quint32 generation_ = 0;
    size_t masque_ = 0;
};

// The words of a text counted into a profile: total, words in order of first appearance with their counts
// (a text without any word is one empty word).
template <class Unite, class CrcMot>
void compteMots(const Unite *d, qint64 n, ProfilCompact &profil, CrcMot &&crcMot)
{
    profil.total = 0;
    profil.mots.clear();
    thread_local TableMots table;
    table.prepare(size_t(n / 2 + 1));
    const bool unMot = decoupeMots(d, n, [&](qint64 debut, qint64 fin) {
        ++profil.total;
        const quint32 crc = crcMot(debut, fin);
        const int k = table.cherche(crc, int(profil.mots.size()));
        if (k >= 0)
            ++profil.mots[size_t(k)].nombre;
        else
            profil.mots.push_back({crc, 1});
    });
    if (!unMot) {
        profil.total = 1;
        profil.mots.push_back({0, 1});
    }
}

} // namespace decoupe
