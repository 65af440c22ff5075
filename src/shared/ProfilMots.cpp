#include "shared/ProfilMots.h"

#include "shared/ClsCRC32.h"
#include "shared/DecoupeMots.h"
#include "shared/FonctionsChaine.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

using namespace decoupe;

namespace {

// CRC-32 of the upper-cased word, as CRCdeChaine computes it on the word's UTF-16 bytes.
quint32 crcMot(QStringView mot, QByteArray &octets)
{
    bool ascii = true;
    for (QChar c : mot)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    QString majuscules;
    QStringView m = mot;
    if (!ascii) {
        // Full case mapping, as the word list takes it ("ß" becomes "SS").
        majuscules = mot.toString().toUpper();
        m = majuscules;
    }
    octets.resize(m.size() * 2);
    char *o = octets.data();
    for (qsizetype i = 0; i < m.size(); ++i) {
        char16_t u = m[i].unicode();
        if (ascii && u >= u'a' && u <= u'z')
            u = char16_t(u - 32);
        o[2 * i] = char(u & 0xFF);
        o[2 * i + 1] = char(u >> 8);
    }
    return m.isEmpty() ? 0 : clsCRC32::CRC32(0, octets.constData(), octets.size());
}

} // namespace

void ProfilMots(const QString &texte, ListeAuto &mots, ListeAuto &nombres, int &total)
{
    mots.EffaceTableau();
    nombres.EffaceTableau();
    total = 0;

    // Words in order of first appearance with their counts.
    QStringList ordre;
    std::vector<int> comptes;
    QHash<QString, int> indexMot;
    const bool unMot = decoupeMots(QStringView(texte).utf16(), texte.size(), [&](qint64 debut, qint64 fin) {
        const QString mot = texte.mid(debut, fin - debut).toUpper();
        ++total;
        const auto it = indexMot.constFind(mot);
        if (it != indexMot.constEnd()) {
            ++comptes[*it];
        } else {
            indexMot.insert(mot, static_cast<int>(ordre.size()));
            ordre.append(mot);
            comptes.push_back(1);
        }
    });
    if (!unMot) {
        // A text without any word is one empty word.
        total = 1;
        ordre.append(QString());
        comptes.push_back(1);
    }

    // Decreasing count; equal counts keep the order of first appearance.
    std::vector<int> rang(ordre.size());
    std::iota(rang.begin(), rang.end(), 0);
    std::stable_sort(rang.begin(), rang.end(), [&](int a, int b) { return comptes[a] > comptes[b]; });
    for (int k : rang) {
        QString n = QString::number(comptes[k]);
        CompleteAGauche(n, QStringLiteral("0"), 3);
        mots.AjoutElement(ordre[k]);
        nombres.AjoutElement(n);
    }
}

void ProfilCompactTexte(QStringView texte, ProfilCompact &profil)
{
    thread_local QByteArray octets;
    const char16_t *d = texte.utf16();
    compteMots(d, texte.size(), profil,
               [&](qint64 debut, qint64 fin) { return crcMot(texte.mid(debut, fin - debut), octets); });
    std::stable_sort(profil.mots.begin(), profil.mots.end(),
                     [](const MotSignature &a, const MotSignature &b) { return a.nombre > b.nombre; });
}

int CompareProfils(const ListeAuto &mots1, const ListeAuto &nombres1, int total1, const ListeAuto &mots2,
                   const ListeAuto &nombres2)
{
    if (total1 <= 0)
        return 0;
    struct Mot {
        QString mot;
        int nombre;
    };
    const auto parMot = [](const Mot &a, const Mot &b) { return a.mot < b.mot; };
    const auto lit = [](const ListeAuto &mots, const ListeAuto &nombres) {
        std::vector<Mot> v;
        v.reserve(size_t(std::max(0, mots.NbElementsListe())));
        for (int k = 0; k < mots.NbElementsListe(); ++k)
            v.push_back({mots.RenvoieElement(k), nombres.RenvoieElement(k).toInt()});
        return v;
    };
    // Profile 2 by word, a repeated word with the count of its first place (as a search from the start
    // would find it).
    std::vector<Mot> deux = lit(mots2, nombres2);
    std::stable_sort(deux.begin(), deux.end(), parMot);
    deux.erase(std::unique(deux.begin(), deux.end(), [](const Mot &a, const Mot &b) { return a.mot == b.mot; }),
               deux.end());
    // Profile 1 by word. A word listed more than once counts at each of its places: the words are merged in
    // rounds, each word once per round.
    std::vector<Mot> un = lit(mots1, nombres1);
    std::stable_sort(un.begin(), un.end(), parMot);
    qint64 somme = 0;
    std::vector<Mot> tour, reste;
    while (!un.empty()) {
        tour.clear();
        reste.clear();
        for (size_t k = 0; k < un.size(); ++k)
            (k > 0 && un[k].mot == un[k - 1].mot ? reste : tour).push_back(un[k]);
        somme += SommeCouverte(
            quint32(tour.size()), [&](quint32 i) -> const QString & { return tour[i].mot; },
            [&](quint32 i) { return tour[i].nombre; }, 0, quint32(deux.size()),
            [&](quint32 j) -> const QString & { return deux[j].mot; }, [&](quint32 j) { return deux[j].nombre; }, 0,
            std::numeric_limits<qint64>::min());
        un.swap(reste);
    }
    return ScoreProfils(somme, total1);
}

int ScoreProfils(qint64 somme, qint64 total1)
{
    if (total1 <= 0 || somme <= 0)
        return 0;
    if (somme >= total1)
        return 100;
    // 100 x somme / total1 rounded half to even, in whole numbers.
    const qint64 n = 100 * somme;
    qint64 q = n / total1;
    const qint64 reste2 = 2 * (n % total1);
    if (reste2 > total1 || (reste2 == total1 && (q % 2) != 0))
        ++q;
    return q > 100 ? 100 : int(q);
}

qint64 SommeMinimale(qint64 total, int taux)
{
    if (taux <= 0)
        return 0;
    if (total <= 0 || ScoreProfils(total, total) < taux)
        return total + 1;
    // The score grows with the sum: the first sum that reaches the rate.
    qint64 bas = 0, haut = total;
    while (bas < haut) {
        const qint64 milieu = bas + (haut - bas) / 2;
        if (ScoreProfils(milieu, total) >= taux)
            haut = milieu;
        else
            bas = milieu + 1;
    }
    return bas;
}

