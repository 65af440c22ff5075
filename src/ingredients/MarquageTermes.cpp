#include "ingredients/MarquageTermes.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/FichiersRegles.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include "shared/TriRapide.h"

#include <algorithm>

QString MilieuTexte(const QString &texte, qsizetype debut, qsizetype n)
{
    if (debut < 1)
        debut = 1;
    if (debut > texte.size() || n == 0)
        return QString();
    if (n < 0)
        return texte.mid(debut - 1);
    return texte.mid(debut - 1, n);
}

namespace {
const QString kBlanc = QStringLiteral(" ");

QString entoure(const QString &t) { return kBlanc + t + kBlanc; }

// The phrase padded with blanks and upper-cased: a term absent from it cannot be found by ChercheMot.
class PhraseMaj {
public:
    explicit PhraseMaj(const QString &phrase) : maj_(Majuscules(entoure(phrase))) {}
    bool peutContenir(const QString &termeMaj) const { return maj_.contains(termeMaj); }

private:
    QString maj_;
};

// A term that holds nothing but blanks is treated as an empty line: it would be found in every
// padded phrase.
bool termeVide(const QString &terme) { return terme.trimmed().isEmpty(); }

// Occurrences of a term as a whole word, one after the other: after an occurrence the next search
// begins two characters past the one that follows it. `premiereNonEntouree`: the first search looks in
// the phrase itself (not blank-padded) and its result is the occurrence's position.
template <class Enregistre>
void chercheTerme(const QString &phrase, const PhraseMaj &maj, const QString &terme, const QString &termeMaj,
                  bool premiereNonEntouree, Enregistre enregistre)
{
    if (termeVide(terme) || !maj.peutContenir(termeMaj))
        return;
    const int longueur = int(terme.size());
    qsizetype debut = 1;
    int s = 0;
    if (premiereNonEntouree) {
        s = ChercheMot(phrase, terme);
        if (s <= 0)
            return;
        enregistre(s, longueur);
        debut = s + longueur + 1;
        if (debut > phrase.size())
            return;
        s = ChercheMot(entoure(MilieuTexte(phrase, debut)), terme);
    } else {
        s = ChercheMot(entoure(phrase), terme);
    }
    while (s > 0) {
        enregistre(int(debut + s - 2), longueur);
        debut = debut + s + longueur;
        if (debut > phrase.size())
            break;
        s = ChercheMot(entoure(MilieuTexte(phrase, debut)), terme);
    }
}

void ajoute(MarquesQuantite &m, const QString &genre, const QString &valeur, int position, int longueur)
{
    m.push_back(MarqueQuantite{genre, valeur, position, longueur});
}

int dernierIndex(const MarquesQuantite &m) { return int(m.size()) - 1; }
}

void DecaleMarques(int d, int sauf, int p, MarquesQuantite &marques, int premier)
{
    if (d == 0)
        return;
    for (int i = qMax(premier, 0); i < int(marques.size()); ++i) {
        if (i == sauf)
            continue;
        if (marques[size_t(i)].position > p)
            marques[size_t(i)].position -= d;
    }
}

void RemplaceParBalise(QString &phrase, const QString &balise, int k, MarquesQuantite &marques)
{
    const int n = int(marques.size());
    // Overlaps among the new entries: the losing span is dropped. The scan of i goes on after it dropped
    // a j, so that every span that overlaps i is compared with it; a partial overlap where j starts first
    // is compared the other way round. No two surviving spans overlap, so the tags never cut each other.
    for (int i = k + 1; i < n; ++i) {
        if (marques[size_t(i)].position <= 0)
            continue;
        for (int j = i + 1; j < n; ++j) {
            MarqueQuantite &mi = marques[size_t(i)];
            MarqueQuantite &mj = marques[size_t(j)];
            if (mj.position <= 0)
                continue;
            int r = CompareIntervalles(mi.position, mi.longueur, mj.position, mj.longueur);
            if (r == 0 && mj.position < mi.position && mj.position + mj.longueur > mi.position) {
                const int inverse = CompareIntervalles(mj.position, mj.longueur, mi.position, mi.longueur);
                r = inverse == 1 ? 2 : inverse == 2 ? 1 : 0;
            }
            if (r == 1) {
                mi.position = 0;
                break;
            }
            if (r == 2)
                mj.position = 0;
        }
    }
    for (int i = n - 1; i > k; --i)
        if (marques[size_t(i)].position <= 0)
            marques.erase(marques.begin() + i);
    for (int i = k + 1; i < int(marques.size()); ++i) {
        const int p = marques[size_t(i)].position;
        const int l = marques[size_t(i)].longueur;
        phrase = MilieuTexte(phrase, 1, qMax(p - 1, 0)) + balise + MilieuTexte(phrase, qsizetype(p) + l);
        DecaleMarques(l - int(balise.size()), i, p, marques, 0);
    }
}

void MarqueDoses(QString &phrase, int numIngredient, MarquesQuantite &marques)
{
    const int k = dernierIndex(marques);
    ListeAuto doses;
    ListeDosesIngredient(numIngredient, doses, false);
    const PhraseMaj maj(phrase);
    for (int i = 0; i < doses.NbElementsListe(); ++i) {
        const int numDose = doses.RenvoieElement(i).trimmed().toInt();
        const EnregIngredient d = LitIngredient(numDose);
        const QString S = d.NOMSING, P = d.NOMPLUR;
        // An empty (or blank) name is never looked for: it would be found everywhere.
        const bool chercheS = !termeVide(S) && maj.peutContenir(Majuscules(S));
        const bool chercheP = !termeVide(P) && maj.peutContenir(Majuscules(P));
        if (!chercheS && !chercheP)
            continue;
        const QString valeur = NombreEnTexte(numDose);
        qsizetype debut = 1;
        QString texte = entoure(phrase);
        for (;;) {
            const int s = chercheS ? ChercheMot(texte, S) : 0;
            const int p = chercheP ? ChercheMot(texte, P) : 0;
            if (s + p < 1)
                break;
            int c;
            const QString *t;
            if (p >= 1 && P.size() > S.size() && p == s) {
                c = p;
                t = &P;
            } else if (p >= 1 && (s == 0 || p < s)) {
                c = p;
                t = &P;
            } else {
                c = s;
                t = &S;
            }
            ajoute(marques, QStringLiteral("DOSE"), valeur, int(debut + c - 2), int(t->size()));
            debut = debut + c + t->size();
            if (debut > phrase.size())
                break;
            texte = entoure(MilieuTexte(phrase, debut));
        }
    }
    RemplaceParBalise(phrase, BaliseDose, k, marques);
}

void MarqueMesures(QString &phrase, MarquesQuantite &marques)
{
    const int k = dernierIndex(marques);
    const PhraseMaj maj(phrase);
    for (const TermeUnite &t : TermesUnite()) {
        chercheTerme(phrase, maj, t.terme, t.termeMaj, false, [&](int position, int longueur) {
            ajoute(marques, QStringLiteral("MESURE"), t.ligne, position, longueur);
        });
    }
    RemplaceParBalise(phrase, BaliseMesure, k, marques);
}

void MarqueFractions(QString &phrase, MarquesQuantite &marques)
{
    const int k = dernierIndex(marques);
    const PhraseMaj maj(phrase);
    for (const TermeValeur &t : TermesFractions()) {
        chercheTerme(phrase, maj, t.terme, t.termeMaj, false, [&](int position, int longueur) {
            ajoute(marques, QStringLiteral("QTE-FRACTION"), t.valeur, position, longueur);
        });
    }
    RemplaceParBalise(phrase, BaliseFraction, k, marques);
}

void MarqueDivers(QString &phrase, MarquesQuantite &marques)
{
    const int k = dernierIndex(marques);
    const PhraseMaj maj(phrase);
    for (const TermeValeur &t : TermesDivers()) {
        chercheTerme(phrase, maj, t.terme, t.termeMaj, false, [&](int position, int longueur) {
            ajoute(marques, QStringLiteral("DIVERS"), t.valeur, position, longueur);
        });
    }
    // Runs of adjacent terms (one character apart) become one mark whose value is the first term.
    const int n = int(marques.size());
    for (int i = k + 1; i < n; ++i) {
        int j = k + 1;
        while (j < n && marques[size_t(i)].position > 0) {
            MarqueQuantite &mi = marques[size_t(i)];
            MarqueQuantite &mj = marques[size_t(j)];
            if (j != i && mj.position > 0 && mj.position == mi.position + mi.longueur + 1) {
                mi.longueur += mj.longueur + 1;
                mj.position = 0;
                j = k + 1;
                continue;
            }
            ++j;
        }
    }
    RemplaceParBalise(phrase, BaliseDivers, k, marques);
}

void MarqueQuantites(QString &phrase, MarquesQuantite &marques)
{
    const int k = dernierIndex(marques);
    const int nbMots = NbChamps(phrase, kBlanc);
    for (int f = 1; f <= nbMots; ++f) {
        int nb = 0, position = 0;
        QString mot = ExtraitChamp(phrase, f, kBlanc, nb, position);
        if (mot.isEmpty() || (mot.startsWith(QLatin1Char('<')) && mot.endsWith(QLatin1Char('>'))))
            continue;
        mot.replace(QLatin1Char(','), QLatin1Char('.'));
        // A word without a digit ("-", ".") is no number, nor is one with a sign: a dash before a
        // number is a list bullet and a quantity is never negative.
        const bool chiffre = std::any_of(mot.begin(), mot.end(), [](QChar c) { return c.isDigit(); });
        if (chiffre && !mot.startsWith(QLatin1Char('-')) && EstNombre(mot))
            ajoute(marques, QStringLiteral("QTE"), mot, position, int(mot.size()));
    }
    const PhraseMaj maj(phrase);
    for (const TermeValeur &t : TermesQuantite()) {
        chercheTerme(phrase, maj, t.terme, t.termeMaj, true, [&](int position, int longueur) {
            ajoute(marques, QStringLiteral("QTE"), t.valeur, position, longueur);
        });
    }
    RemplaceParBalise(phrase, BaliseQuantite, k, marques);
}

void TrieMarquesQuantite(MarquesQuantite &marques)
{
    const int n = int(marques.size());
    if (n < 2)
        return;
    std::vector<QString> cles(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        QString c = QString::number(marques[size_t(i)].position);
        CompleteAGauche(c, QStringLiteral("0"), 4);
        cles[size_t(i)] = c.toLower();
    }
    trirapide::trie(
        0, n - 1, true, [&](int i) -> const QString & { return cles[size_t(i)]; },
        [&](int a, int b) {
            std::swap(cles[size_t(a)], cles[size_t(b)]);
            std::swap(marques[size_t(a)], marques[size_t(b)]);
        });
}
