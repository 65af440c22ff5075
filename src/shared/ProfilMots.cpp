#include "shared/ProfilMots.h"

#include "shared/FonctionsChaine.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

void ProfilMots(const QString &texte, ListeAuto &mots, ListeAuto &nombres, int &total)
{
    mots.EffaceTableau();
    nombres.EffaceTableau();
    total = 0;

    QString t = texte;
    static const char *const separateurs[] = {",", "'", ":", ";", "/", "\\", ".", "(", ")",
                                              "[", "]", "#", "+", "\r\n"};
    for (const char *s : separateurs)
        RemplaceTexte(t, QString::fromLatin1(s), QStringLiteral(" "));
    while (RemplaceTexte(t, QStringLiteral("  "), QStringLiteral(" "))) {
    }
    SupprimeEspacesFin(t);
    SupprimeEspacesDebut(t);

    // Words in order of first appearance with their counts.
    QStringList ordre;
    std::vector<int> comptes;
    QHash<QString, int> indexMot;
    for (const QString &piece : t.split(u' ')) {
        const QString mot = piece.toUpper();
        if (EstNombre(mot))
            continue;
        ++total;
        const auto it = indexMot.constFind(mot);
        if (it != indexMot.constEnd()) {
            ++comptes[*it];
        } else {
            indexMot.insert(mot, static_cast<int>(ordre.size()));
            ordre.append(mot);
            comptes.push_back(1);
        }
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

int CompareProfils(const ListeAuto &mots1, const ListeAuto &nombres1, int total1, const ListeAuto &mots2,
                   const ListeAuto &nombres2)
{
    if (total1 <= 0)
        return 0;
    // Lowest index of each word of profile 2, as a search from the start would find it
    // (filled from the end, so a repeated word keeps its first index).
    QHash<QString, int> index2;
    index2.reserve(mots2.NbElementsListe());
    for (int k = mots2.NbElementsListe() - 1; k >= 0; --k)
        index2.insert(mots2.RenvoieElement(k), k);

    qint64 somme = 0;
    for (int i = 0; i < mots1.NbElementsListe(); ++i) {
        const auto it = index2.constFind(mots1.RenvoieElement(i));
        if (it == index2.constEnd())
            continue;
        const int c1 = nombres1.RenvoieElement(i).toInt();
        const int c2 = nombres2.RenvoieElement(*it).toInt();
        if (c2 <= c1)
            somme += c2;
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
