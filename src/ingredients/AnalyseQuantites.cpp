#include "ingredients/AnalyseQuantites.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "shared/Evaluateur.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QHash>
#include <QSet>
#include <optional>

namespace {
const QString kBlanc = QStringLiteral(" ");
const QString kMessageCalcul = QStringLiteral("L'expression de calcul de la quantité est erronée : ");
// The candidate tables hold this many structures; further matches in the same phrase are ignored.
constexpr int kCandidatsMax = 50;

void journal(const QString &ligne)
{
    if (ModeAdministrateur)
        EcritLigne(CheminsFichiers.CheminLogAnalyse, ligne);
}

struct Candidat {
    int position = 0;
    int longueur = 0;
    const StructureCalcul *regle = nullptr;
};

// The structures of a rule file found in the phrase, then the arbitration between overlapping ones.
std::vector<Candidat> candidats(const QString &phrase, const std::vector<StructureCalcul> &regles)
{
    std::vector<Candidat> c;
    const QString entouree = kBlanc + phrase + kBlanc;
    const QString entoureeMaj = Majuscules(entouree);
    for (const StructureCalcul &r : regles) {
        if (int(c.size()) >= kCandidatsMax)
            break;
        if (!entoureeMaj.contains(r.structureMaj))
            continue;
        const int s = ChercheMot(entouree, r.structure);
        if (s > 0)
            c.push_back(Candidat{s - 1, int(r.structure.size()), &r});
    }
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].position <= 0)
            continue;
        for (size_t j = i + 1; j < c.size(); ++j) {
            if (c[j].position <= 0)
                continue;
            const int r = CompareIntervalles(c[i].position, c[i].longueur, c[j].position, c[j].longueur);
            if (r == 1) {
                c[i].position = 0;
                break;
            }
            if (r == 2)
                c[j].position = 0;
        }
    }
    return c;
}

const Candidat *premierRetenu(const std::vector<Candidat> &c)
{
    for (const Candidat &x : c)
        if (x.position >= 1)
            return &x;
    return nullptr;
}

// Every "<QTE" n ">" (or another placeholder) of the calculation becomes the number in the form the
// evaluator reads.
void remplaceMarqueur(QString &calcul, const QString &marqueur, double valeur)
{
    const QString texte = TexteNombreRegional(valeur);
    for (int tour = 0; tour < 1000 && RemplaceTexte(calcul, marqueur, texte, false, -1); ++tour) {
    }
}

bool estChiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The length of the tag that stands for a mark in the tagged phrase: the mark keeps the length of the
// text it replaced, the spans of the structures are measured on the tags.
int longueurBalise(const MarqueQuantite &m)
{
    if (m.genre == QLatin1String("QTE"))
        return int(BaliseQuantite.size());
    if (m.genre == QLatin1String("QTE-FRACTION"))
        return int(BaliseFraction.size());
    if (m.genre == QLatin1String("MESURE"))
        return int(BaliseMesure.size());
    if (m.genre == QLatin1String("DOSE"))
        return int(BaliseDose.size());
    return int(BaliseDivers.size());
}

bool dansPlage(const MarqueQuantite &m, int debut, int fin) { return debut <= m.position && m.position + longueurBalise(m) - 1 <= fin; }

// A leader between a name and its quantity: dots ("Sucre ...... 80 g"), an ellipsis or a long dash
// that is no range.
bool estPointDeConduite(const QString &p, qsizetype i, qsizetype &longueur)
{
    const QChar c = p[i];
    if (c == QChar(0x2026)) {
        longueur = 1;
        return true;
    }
    if (c == QChar(0x2013) || c == QChar(0x2014)) {
        longueur = 1;
        return !(i > 0 && estChiffre(p[i - 1]) && i + 1 < p.size() && estChiffre(p[i + 1]));
    }
    if (c != QLatin1Char('.'))
        return false;
    qsizetype j = i;
    while (j < p.size() && p[j] == QLatin1Char('.'))
        ++j;
    longueur = j - i;
    return longueur >= 2;
}

// ---- Quantities written fast ----

// Abbreviations of spoons, packets and pieces, keyed lower-case without their dots ("C.S." is "cs").
const QHash<QString, QString> &abreviations()
{
    static const QHash<QString, QString> formes = [] {
        QHash<QString, QString> f;
        for (const char *cle : {"cs", "càs", "cas", "c/s", "cds", "cuils"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("c. à soupe"));
        for (const char *cle : {"cc", "càc", "cac", "c/c", "cdc", "cuilc"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("c. à café"));
        for (const char *cle : {"pqt", "paq", "pqts", "paqs"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("paquet"));
        for (const char *cle : {"bte", "btes", "bt", "bts"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("boîte"));
        for (const char *cle : {"sach", "sachs"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("sachet"));
        for (const char *cle : {"pièc", "piec", "pc", "pcs", "pce", "pces"})
            f.insert(QString::fromUtf8(cle), QStringLiteral("pièces"));
        return f;
    }();
    return formes;
}

// A spoon abbreviated over three words, in any case and dotting ("cuil à s.", "cuill. à c", "c a s"):
// the spoon the term files read, and the number of words it takes; 0 when the words are no spoon.
int cuillereAbregee(const QStringList &mots, qsizetype k, QString &forme)
{
    if (k + 2 >= mots.size())
        return 0;
    const auto sansPoints = [](QString m) {
        m = m.toLower();
        m.remove(QLatin1Char('.'));
        return m;
    };
    static const QSet<QString> tetes = {QStringLiteral("c"), QStringLiteral("cuil"), QStringLiteral("cuill"),
                                        QStringLiteral("cuiller")};
    const QString tete = sansPoints(mots[k]), a = mots[k + 1].toLower();
    if (!tetes.contains(tete) || (a != QStringLiteral("à") && a != QStringLiteral("a")))
        return 0;
    QString taille = sansPoints(mots[k + 2]);
    QString apres;
    while (!taille.isEmpty() && QStringLiteral(",;:)").contains(taille.back())) {
        apres.prepend(taille.back());
        taille.chop(1);
    }
    if (taille == QLatin1String("s"))
        forme = QStringLiteral("c. à s.") + apres;
    else if (taille == QLatin1String("c"))
        forme = QStringLiteral("c. à c.") + apres;
    else
        return 0;
    return 3;
}

// The fractions written as one character, as the term files write them.
QString fractionUnicode(QChar c)
{
    switch (c.unicode()) {
    case 0x2153: return QStringLiteral("1/3");
    case 0x2154: return QStringLiteral("2/3");
    case 0x2155: return QStringLiteral("1/5");
    case 0x2156: return QStringLiteral("2/5");
    case 0x2157: return QStringLiteral("3/5");
    case 0x2158: return QStringLiteral("4/5");
    case 0x2159: return QStringLiteral("1/6");
    case 0x215A: return QStringLiteral("5/6");
    case 0x215B: return QStringLiteral("1/8");
    case 0x215C: return QStringLiteral("3/8");
    case 0x215D: return QStringLiteral("5/8");
    case 0x215E: return QStringLiteral("7/8");
    case 0x00BC: return QStringLiteral("1/4");
    case 0x00BD: return QStringLiteral("1/2");
    case 0x00BE: return QStringLiteral("3/4");
    default: return QString();
    }
}

// The value of a French number word, Belgian and Swiss tens included; -1 for another word, 0 for "et".
int valeurMotNombre(const QString &mot)
{
    static const QHash<QString, int> valeurs = [] {
        QHash<QString, int> v;
        const std::pair<const char *, int> mots[] = {
            {"et", 0},        {"un", 1},         {"une", 1},       {"deux", 2},      {"trois", 3},
            {"quatre", 4},    {"cinq", 5},       {"six", 6},       {"sept", 7},      {"huit", 8},
            {"neuf", 9},      {"dix", 10},       {"onze", 11},     {"douze", 12},    {"treize", 13},
            {"quatorze", 14}, {"quinze", 15},    {"seize", 16},    {"vingt", 20},    {"vingts", 20},
            {"trente", 30},   {"quarante", 40},  {"cinquante", 50}, {"soixante", 60}, {"septante", 70},
            {"huitante", 80}, {"octante", 80},   {"nonante", 90},  {"cent", 100},    {"cents", 100},
            {"mille", 1000}};
        for (const auto &[m, n] : mots)
            v.insert(QString::fromUtf8(m), n);
        return v;
    }();
    return valeurs.value(mot.toLower(), -1);
}

// A number written in words over several words or with hyphens ("vingt-cinq", "cent cinquante",
// "septante-cinq", "quatre-vingt-dix"), or a Belgian or Swiss ten alone ("nonante"): its value, from
// the words mots[debut..]; fin is one past its last word. -1 when the words there are not such a number.
int nombreEnMots(const QStringList &mots, qsizetype debut, qsizetype &fin)
{
    QStringList parties;
    fin = debut;
    for (qsizetype k = debut; k < mots.size(); ++k) {
        const QStringList p = mots[k].split(QLatin1Char('-'));
        if (!std::all_of(p.begin(), p.end(), [](const QString &m) { return valeurMotNombre(m) >= 0; }))
            break;
        parties += p;
        fin = k + 1;
    }
    while (!parties.isEmpty() && valeurMotNombre(parties.last()) == 0) { // a trailing "et" is the phrase's
        parties.removeLast();
        --fin;
    }
    if (parties.isEmpty() || valeurMotNombre(parties.first()) == 0)
        return -1;
    bool dizaineRegionale = false, grand = false;
    for (const QString &m : parties) {
        const QString b = m.toLower();
        dizaineRegionale = dizaineRegionale || b == QLatin1String("septante") || b == QLatin1String("huitante") ||
                           b == QLatin1String("octante") || b == QLatin1String("nonante");
        grand = grand || valeurMotNombre(m) >= 20;
    }
    if (!dizaineRegionale && !(grand && parties.size() >= 2))
        return -1;
    int total = 0, courant = 0;
    for (const QString &m : parties) {
        const int v = valeurMotNombre(m);
        if (v == 0)
            continue;
        if (v == 100) {
            courant = (courant == 0 ? 1 : courant) * 100;
        } else if (v == 1000) {
            total += (courant == 0 ? 1 : courant) * 1000;
            courant = 0;
        } else if (v == 20 && courant % 100 == 4) {
            courant += 76; // "quatre-vingt"
        } else {
            courant += v;
        }
    }
    return total + courant;
}

// The phrase with its quantities written fast set in the form the term files read: numbers in words
// over several words as digits, spoon, packet, tin and piece abbreviations in any case and dotting
// written out ("2 C.S", "1,5cs", "3cc", "1 cuil à s.", "1 pqt", "1 bte", "3 pièc."), a number glued to an abbreviation or to a fraction
// split from it ("2¼"), fractions of one character as digits ("⅔"), two numbers joined by a slash as a
// range ("150/180" is 150 à 180), an "x" or "×" before a count as a dash ("Radis x 12"), and a "d"
// left of a dropped apostrophe as "de" ("1 l d eau").
QString ecritureCourante(const QString &phrase)
{
    QStringList mots = phrase.split(QLatin1Char(' '));
    QStringList r;
    const auto estNombre = [](const QString &m) { return !m.isEmpty() && estChiffre(m[0]); };
    // "le zeste d'1 citron": the elided "de" before a number in digits stands apart from it.
    for (qsizetype k = 0; k < mots.size(); ++k) {
        const QString &m = mots[k];
        if (m.size() > 2 && (m[0] == QLatin1Char('d') || m[0] == QLatin1Char('D')) &&
            (m[1] == QLatin1Char('\'') || m[1] == QChar(0x2019)) && estChiffre(m[2])) {
            mots.insert(k + 1, m.mid(2));
            mots[k] = QStringLiteral("de");
        }
    }
    for (qsizetype k = 0; k < mots.size(); ++k) {
        QString mot = mots[k];
        if (mot.isEmpty() || mot.startsWith(QLatin1Char('<'))) {
            r.append(mot);
            continue;
        }
        // "2 ou 3 brins", "un ou deux oignons": "ou" between two numbers is a range, read as "à".
        if (mot.compare(QLatin1String("ou"), Qt::CaseInsensitive) == 0 && !r.isEmpty() &&
            EstNombreEcrit(r.last()) && k + 1 < mots.size() && EstNombreEcrit(mots[k + 1])) {
            r.append(QStringLiteral("à"));
            continue;
        }
        // "2 demi-litres", "3 demi-citrons": a count of halves is half the count, not the count and a
        // half (which is written "2 et demi", "2 ½").
        if (!r.isEmpty() && (estNombre(r.last()) || valeurMotNombre(r.last().toLower()) > 0)) {
            const QString m = mot.toLower();
            const bool demiSeul = m == QLatin1String("demi") || m == QLatin1String("demie") ||
                                  m == QLatin1String("demis") || m == QLatin1String("demies");
            bool ok = false;
            double n = QString(r.last()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok && valeurMotNombre(r.last().toLower()) > 0) {
                n = valeurMotNombre(r.last().toLower());
                ok = true;
            }
            // "2 demi-sel", "demi-écrémé", "demi-glace": names of foods, not halves.
            static const QSet<QString> noms = {QStringLiteral("sel"), QStringLiteral("glace"),
                                               QStringLiteral("écrémé"), QStringLiteral("écrémée"),
                                               QStringLiteral("écrémés"), QStringLiteral("écrémées"),
                                               QStringLiteral("ecreme"), QStringLiteral("ecremee")};
            // One half ("une demi-douzaine", "1 demi-litre") is read by the term files.
            if (ok && n > 1 &&
                (demiSeul || (m.startsWith(QLatin1String("demi-")) && m.size() > 5 && !noms.contains(m.mid(5))))) {
                r.last() = QString::number(n / 2);
                if (!demiSeul)
                    r.append(mot.mid(5));
                continue;
            }
        }
        QString cuillere;
        if (const int n = cuillereAbregee(mots, k, cuillere)) {
            r.append(cuillere);
            k += n - 1;
            continue;
        }
        qsizetype fin = k;
        const int nombre = nombreEnMots(mots, k, fin);
        if (nombre >= 0) {
            r.append(QString::number(nombre));
            k = fin - 1;
            continue;
        }
        // Punctuation around the word stays as it is.
        qsizetype a = 0, b = mot.size();
        while (a < b && (mot[a] == QLatin1Char('(')))
            ++a;
        while (b > a && QStringLiteral(",;:)").contains(mot[b - 1]))
            --b;
        const QString avant = mot.left(a), apres = mot.mid(b);
        QString coeur = mot.mid(a, b - a);
        QString chiffres;
        qsizetype c = 0;
        while (c < coeur.size() && (estChiffre(coeur[c]) ||
                                    (c > 0 && (coeur[c] == QLatin1Char(',') || coeur[c] == QLatin1Char('.')) &&
                                     c + 1 < coeur.size() && estChiffre(coeur[c + 1]))))
            ++c;
        chiffres = coeur.left(c);
        QString reste = coeur.mid(c);
        QStringList sortie;
        if (!chiffres.isEmpty())
            sortie.append(chiffres);
        if (reste.size() == 1 && !fractionUnicode(reste[0]).isEmpty()) {
            sortie.append(fractionUnicode(reste[0]));
        } else if (!reste.isEmpty()) {
            QString cle = reste.toLower();
            cle.remove(QLatin1Char('.'));
            const QString forme = abreviations().value(cle);
            const bool seul = chiffres.isEmpty();
            if (!forme.isEmpty() && (!seul || (!r.isEmpty() && estNombre(r.last())))) {
                sortie.append(forme);
            } else if (seul && (reste == QLatin1String("x") || reste == QLatin1String("X") ||
                                reste == QString(QChar(0x00D7))) &&
                       k + 1 < mots.size() && estNombre(mots[k + 1]) && !(k > 0 && estNombre(mots[k - 1]))) {
                sortie.append(QStringLiteral("-"));
            } else if (seul && (reste[0] == QLatin1Char('x') || reste[0] == QChar(0x00D7)) && reste.size() > 1 &&
                       std::all_of(reste.begin() + 1, reste.end(), [](QChar x) { return estChiffre(x); })) {
                sortie.append(QStringLiteral("-"));
                sortie.append(reste.mid(1));
            } else if (seul && reste == QLatin1String("d") && k + 1 < mots.size() && !mots[k + 1].isEmpty() &&
                       (mots[k + 1][0].isLetter() || mots[k + 1][0] == QLatin1Char('<'))) {
                sortie.append(QStringLiteral("de"));
            } else if (!seul && reste.startsWith(QLatin1Char('/'))) {
                // "150/180": a range, unless the slash makes a common fraction ("1/2", "3/4").
                const QString d = reste.mid(1);
                bool ok = false;
                const int n = chiffres.toInt(), den = d.toInt(&ok);
                if (ok && den > n && n > 0 && den != 2 && den != 3 && den != 4 && den != 8)
                    sortie.append({QStringLiteral("à"), d});
                else
                    sortie.last() += reste;
            } else if (seul) {
                sortie.append(reste);
            } else {
                sortie.last() += reste;
            }
        }
        if (sortie.isEmpty())
            sortie.append(QString());
        sortie.first().prepend(avant);
        sortie.last().append(apres);
        r += sortie;
    }
    return r.join(QLatin1Char(' '));
}

// The phrase with a blank inside every parenthesis and after every apostrophe. A dash between two
// numbers is a range ("2-3 carottes" reads "2 à 3 carottes"); a dash that starts a word before a
// number is a list bullet ("-1 citron"), never a sign: it is set apart from the number. A leader
// (dots, an ellipsis, a long dash) is a separator, written " - " as a dash between blanks.
QString preparePhrase(const QString &phrase)
{
    QString p = ecritureCourante(phrase);
    for (qsizetype i = 0; i < p.size(); ++i) {
        qsizetype longueur = 0;
        if (estPointDeConduite(p, i, longueur)) {
            const bool blancAvant = i == 0 || p[i - 1] == QLatin1Char(' ');
            const bool blancApres = i + longueur >= p.size() || p[i + longueur] == QLatin1Char(' ');
            const QString tiret = (blancAvant ? QString() : QStringLiteral(" ")) + QLatin1Char('-') +
                                  (blancApres ? QString() : QStringLiteral(" "));
            p.replace(i, longueur, tiret);
            i += tiret.size() - 1;
        } else if ((p[i] == QChar(0x2013) || p[i] == QChar(0x2014)) && i + 1 < p.size() && estChiffre(p[i + 1])) {
            p[i] = QLatin1Char('-'); // an en or em dash before a digit: a range, read as the plain dash
            --i;
        } else if (p[i] == QLatin1Char('-') && i + 1 < p.size() && estChiffre(p[i + 1])) {
            if (i > 0 && estChiffre(p[i - 1])) {
                p.replace(i, 1, QStringLiteral(" à "));
                i += 2;
            } else if (i == 0 || p[i - 1] == QLatin1Char(' ')) {
                p.insert(i + 1, QLatin1Char(' '));
                ++i;
            }
        } else if (p[i] == QLatin1Char('(') && i + 1 < p.size() && p[i + 1] != QLatin1Char(' ')) {
            p.insert(i + 1, QLatin1Char(' '));
            ++i;
        } else if (p[i] == QLatin1Char(')') && i > 0 && p[i - 1] != QLatin1Char(' ')) {
            p.insert(i, QLatin1Char(' '));
            ++i;
        }
    }
    RemplaceTexte(p, QStringLiteral("'"), QStringLiteral("' "), false, -1);
    return p;
}

// Removes `longueur` characters of the tagged phrase from the 1-based `debut`, with the marks that
// stood there; the marks after it move back.
void otePlage(QString &phrase, MarquesQuantite &marques, int debut, int longueur)
{
    const int fin = debut + longueur - 1;
    for (int i = int(marques.size()) - 1; i >= 0; --i)
        if (marques[size_t(i)].position >= debut && marques[size_t(i)].position <= fin)
            marques.erase(marques.begin() + i);
    for (MarqueQuantite &m : marques)
        if (m.position > fin)
            m.position -= longueur;
    phrase.remove(debut - 1, longueur);
}

// The phrase without its "<DIVERS>" tags: those words go with a quantity without changing it, so a
// phrase that no structure reads with them may be read without them ("une tranche épaisse de jambon
// de 60 g"). False when it held none.
bool oteDivers(QString &phrase, MarquesQuantite &marques)
{
    bool ote = false;
    for (qsizetype p = phrase.lastIndexOf(BaliseDivers); p >= 0;
         p = p == 0 ? -1 : phrase.lastIndexOf(BaliseDivers, p - 1)) {
        const int n = int(BaliseDivers.size()) + (p + BaliseDivers.size() < phrase.size() &&
                                                          phrase[p + BaliseDivers.size()] == QLatin1Char(' ')
                                                      ? 1
                                                      : 0);
        otePlage(phrase, marques, int(p) + 1, n);
        ote = true;
    }
    return ote;
}

// Words that join or place two things ("Oignon et carotte 200 g", "beurre dans 20 cl de lait"): the
// quantity after them is not the name's.
bool motDeLiaison(const QString &mot)
{
    static const QSet<QString> mots = {QStringLiteral("ET"),   QStringLiteral("OU"),   QStringLiteral("DANS"),
                                       QStringLiteral("AVEC"), QStringLiteral("SUR"),  QStringLiteral("SOUS"),
                                       QStringLiteral("POUR"), QStringLiteral("PUIS"), QStringLiteral("MAIS"),
                                       QStringLiteral("SANS"), QStringLiteral("+"),    QStringLiteral("&")};
    return mots.contains(Majuscules(mot));
}

// A line that starts with the name (or with its dose or measure: "Gousses d'ail dégermées 4 pièces")
// and gives its quantity at the end after a few words ("Oignons émincés 120 g", "Crème 35% MG 25 cl",
// "Sucre - 1 sachet"): the phrase without the words between the name and the quantity. False when
// the phrase is not of that layout.
bool oteMotsApresNom(QString &phrase, MarquesQuantite &marques)
{
    static const QString kIngredient = QStringLiteral("<INGREDIENT>");
    const qsizetype i = phrase.indexOf(kIngredient);
    if (i < 0)
        return false;
    for (const QString &mot : phrase.left(i).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (mot != QLatin1String("de") && mot != QLatin1String("-") && mot != BaliseDose && mot != BaliseMesure)
            return false;
    const qsizetype debut = i + kIngredient.size() + 1;
    if (debut >= phrase.size() || phrase[debut - 1] != QLatin1Char(' '))
        return false;
    constexpr int kMotsMax = 6;
    int mots = 0;
    qsizetype j = debut;
    qsizetype tiret = -1; // a dash right before the quantity ("Radis roses x 12", "Beurre doux : 0,250 kg")
    while (j < phrase.size() && !phrase.mid(j).startsWith(BaliseQuantite)) {
        qsizetype f = phrase.indexOf(QLatin1Char(' '), j);
        if (f < 0)
            return false;
        const QString mot = phrase.mid(j, f - j);
        tiret = mot == QLatin1String("-") ? j : -1;
        // A measure word among them is a qualifier, its number being the one at the end ("Sucre roux
        // de canne 500 g").
        if ((mot.startsWith(QLatin1Char('<')) && mot != BaliseMesure && mot != BaliseDose) || motDeLiaison(mot) ||
            ++mots > kMotsMax)
            return false;
        j = f + 1;
    }
    if (j >= phrase.size())
        return false;
    // The dash stays between the name and its quantity, as the layouts with a dash read it.
    if (tiret >= 0) {
        j = tiret;
        --mots;
    }
    if (mots == 0)
        return false;
    otePlage(phrase, marques, int(debut) + 1, int(j - debut));
    return true;
}

// The one-word names of every dose of the base with the singular each stands for, lower-cased
// ("gousses" → "gousse"), then also without their accents ("boites" → "boîte"). A new copy of the
// base in memory (one per analysis outside a batch) is compared with the doses the tables were made
// from, and the tables are made again only when a dose changed.
const std::pair<QHash<QString, QString>, QHash<QString, QString>> &nomsDeDoses()
{
    static std::pair<QHash<QString, QString>, QHash<QString, QString>> noms;
    static std::vector<std::pair<QString, QString>> connues; // each active dose's singular and plural
    static quint64 generation = 0;
    static bool fait = false;
    if (fait && generation == GenerationBaseIngredients())
        return noms;
    const InstantaneIngredients *inst = InstantaneActif();
    std::vector<std::pair<QString, QString>> doses;
    doses.reserve(connues.size());
    for (int n = ZonesIngredients.PremierDose; n >= 1 && n <= ZonesIngredients.DernierDose; ++n) {
        const EnregIngredient lu = inst != nullptr ? EnregIngredient() : LitIngredient(n);
        const EnregIngredient &d = inst != nullptr && n <= inst->nombre() ? inst->enregs[size_t(n - 1)] : lu;
        if (d.ACTIF && d.ESTDOSE)
            doses.emplace_back(d.NOMSING.trimmed(), d.NOMPLUR.trimmed());
    }
    generation = GenerationBaseIngredients();
    if (fait && doses == connues)
        return noms;
    noms.first.clear();
    noms.second.clear();
    for (const auto &[singulier, pluriel] : doses) {
        if (singulier.isEmpty() || singulier.contains(QLatin1Char(' ')))
            continue;
        for (const QString &nom : {singulier, pluriel}) {
            if (nom.isEmpty() || nom.contains(QLatin1Char(' ')))
                continue;
            noms.first.insert(Minuscules(nom), singulier);
            noms.second.insert(SansAccents(Minuscules(nom), true), singulier);
        }
    }
    connues = std::move(doses);
    fait = true;
    return noms;
}

// A word right after a number that is a dose of other foods but not of this one ("3 gousses de
// cardamome", "1 tête de brocoli"): marked as a measure of its own name, without a weight, so that
// the count and what it counts are kept. Run after the food's own doses and the measures are marked.
void MarqueDosesDAutresAliments(QString &phrase, MarquesQuantite &marques)
{
    const int k = int(marques.size()) - 1;
    qsizetype debutPrecedent = -1, debut = 0;
    while (debut <= phrase.size()) {
        qsizetype fin = phrase.indexOf(QLatin1Char(' '), debut);
        if (fin < 0)
            fin = phrase.size();
        if (debutPrecedent >= 0 && fin > debut && phrase[debut] != QLatin1Char('<') &&
            EstNombreEcrit(phrase.mid(debutPrecedent, debut - 1 - debutPrecedent))) {
            const QString mot = phrase.mid(debut, fin - debut);
            const QString dose = SingulierDeDose(mot, false);
            if (!dose.isEmpty())
                marques.push_back(MarqueQuantite{QStringLiteral("MESURE"), dose + QStringLiteral("\t\t"),
                                                 int(debut) + 1, int(mot.size())});
        }
        debutPrecedent = debut;
        debut = fin + 1;
    }
    RemplaceParBalise(phrase, BaliseMesure, k, marques);
}

// Whether the measure mark at the 1-based position of the tagged phrase is a weight or a volume
// written out ("g", "kg", "cl", "l", "oz"), not a container or a piece that has a weight of its own.
bool estPoidsOuVolume(const MarquesQuantite &marques, int position)
{
    static const QSet<QString> unites = [] {
        QSet<QString> u;
        for (const char *t : {"g", "gr", "gr.", "gramme", "grammes", "kg", "kilo", "kilos", "kilogramme",
                              "kilogrammes", "ml", "millilitre", "millilitres", "cl", "centilitre", "centilitres",
                              "dl", "décilitre", "décilitres", "l", "litre", "litres", "oz", "once", "onces", "lb",
                              "lbs", "livre", "livres"})
            u.insert(QString::fromUtf8(t));
        return u;
    }();
    for (const MarqueQuantite &m : marques)
        if (m.position == position && m.genre == QLatin1String("MESURE"))
            return unites.contains(Minuscules(ExtraitChamp(m.valeur, 1, QStringLiteral("\t"))));
    return false;
}

// A piece's weight written after words that qualify the piece ("1 <INGREDIENT> royale de 800 g", "1
// <INGREDIENT> de ligne de 1,2 kg"), or the content's weight or volume written in brackets after words
// that qualify the food ("1 sachet de <INGREDIENT> râpée (150 g)", "1 <INGREDIENT> pur beurre (env.
// 230 g)"): those words (three at most, none a linking word nor a number) are removed, so that the
// weight is read as it is right after the name. False when the phrase is not of that layout.
bool oteQualificatifsAvantPoids(QString &phrase, MarquesQuantite &marques)
{
    static const QString kIngredient = QStringLiteral("<INGREDIENT> ");
    static const QString kPoids = QStringLiteral(" de ") + BaliseQuantite + kBlanc + BaliseMesure;
    static const QString kParenthese = QStringLiteral(" ( ") + BaliseQuantite + kBlanc + BaliseMesure;
    static const QString kParentheseDivers =
        QStringLiteral(" ( ") + BaliseDivers + kBlanc + BaliseQuantite + kBlanc + BaliseMesure;
    const qsizetype i = phrase.indexOf(kIngredient);
    if (i < 0)
        return false;
    const qsizetype debut = i + kIngredient.size();
    qsizetype fin = phrase.indexOf(kPoids, debut);
    // In brackets, only a weight or a volume: "(1 boîte)" after a weight is no weight of the content.
    for (const QString *entre : {&kParenthese, &kParentheseDivers}) {
        const qsizetype p = phrase.indexOf(*entre, debut);
        if (p > debut && (fin <= debut || p < fin) &&
            estPoidsOuVolume(marques, int(p + entre->size() - BaliseMesure.size()) + 1))
            fin = p;
    }
    if (fin <= debut)
        return false;
    const QStringList mots = phrase.mid(debut, fin - debut).split(QLatin1Char(' '));
    if (mots.size() > 3)
        return false;
    for (const QString &mot : mots)
        if (mot.isEmpty() || motDeLiaison(mot) ||
            (mot != BaliseDivers && !std::all_of(mot.begin(), mot.end(), [](QChar c) {
                 return c.isLetter() || c == QLatin1Char('-') || c == QLatin1Char('\'');
             })))
            return false;
    // From the blank before the words (1-based: debut) to their last character.
    otePlage(phrase, marques, int(debut), int(fin - debut + 1));
    return true;
}

// Whether the span reaches the end of the phrase, but for blanks and closing punctuation.
bool finDePhrase(const QString &phrase, int position, int longueur)
{
    for (qsizetype k = qsizetype(position) + longueur - 1; k < phrase.size(); ++k)
        if (!phrase[k].isSpace() && phrase[k] != QLatin1Char('.') && phrase[k] != QLatin1Char(','))
            return false;
    return true;
}
}

bool ChercheStructurePhrase(const QString &phrase, int &position, int &longueur, QString &calcul)
{
    journal(QStringLiteral("   Structure finale analysée  : ") + phrase);
    const std::vector<Candidat> c = candidats(phrase, StructuresPhrase());
    const Candidat *retenu = premierRetenu(c);
    if (!retenu) {
        journal(QStringLiteral("   Structure non trouvée !"));
        return false;
    }
    position = retenu->position;
    longueur = retenu->longueur;
    calcul = retenu->regle->calcul;
    journal(QStringLiteral("   Structure retenue          : ") + retenu->regle->structure);
    journal(QStringLiteral("   Calcul des quantités : ") + calcul);
    return true;
}

std::vector<int> CalculeFusionQuantites(const QString &, MarquesQuantite &marques, int a, int b, QString calcul)
{
    std::vector<int> aOter;
    int compteur = 0;
    int premier = -1;
    for (int i = 0; i < int(marques.size()); ++i) {
        const MarqueQuantite &m = marques[size_t(i)];
        if (!dansPlage(m, a, b))
            continue;
        if (m.genre == QLatin1String("QTE")) {
            const double v = donnees::ValeurNombre(m.valeur);
            if (compteur == 0)
                premier = i;
            else
                aOter.push_back(i);
            ++compteur;
            remplaceMarqueur(calcul, QStringLiteral("<QTE") + NombreEnTexte(compteur) + QLatin1Char('>'), v);
        } else if (m.genre == QLatin1String("QTE-FRACTION")) {
            const double v = donnees::ValeurNombre(m.valeur);
            aOter.push_back(i);
            remplaceMarqueur(calcul, QStringLiteral("<QTE-FRAC") + NombreEnTexte(compteur) + QLatin1Char('>'), v);
        }
    }
    if (calcul.contains(QLatin1Char('<'))) {
        MsgBox(kMessageCalcul + calcul, IconeMessage::Exclamation);
    } else if (premier >= 0) {
        // A calculation that cannot be evaluated leaves the first quantity as it was.
        if (const auto v = EvalueExpression(calcul))
            marques[size_t(premier)].valeur = TexteNombreRegional(*v);
    }
    return aOter;
}

void FusionneQuantites(QString &phrase, MarquesQuantite &marques)
{
    journal(QStringLiteral("   Structure avant fusion QTE : ") + phrase);
    const std::vector<Candidat> c = candidats(phrase, FusionsQuantite());
    if (const Candidat *retenu = premierRetenu(c)) {
        const std::vector<int> aOter = CalculeFusionQuantites(phrase, marques, retenu->position,
                                                              retenu->position + retenu->longueur - 1,
                                                              retenu->regle->calcul);
        std::vector<bool> ote(marques.size(), false);
        for (int i : aOter) {
            if (i < 0 || i >= int(marques.size()) || ote[size_t(i)])
                continue;
            const MarqueQuantite &m = marques[size_t(i)];
            const int p = m.position;
            const int t = int((m.genre == QLatin1String("QTE") ? BaliseQuantite : BaliseFraction).size());
            phrase = MilieuTexte(phrase, 1, qMax(p - 1, 0)) + MilieuTexte(phrase, qsizetype(p) + t + 1);
            DecaleMarques(t + 1, i, p, marques, 0);
            ote[size_t(i)] = true;
        }
        for (int i = int(marques.size()) - 1; i >= 0; --i)
            if (ote[size_t(i)])
                marques.erase(marques.begin() + i);
    }
    for (int i = 0; i < int(marques.size()); ++i) {
        MarqueQuantite &m = marques[size_t(i)];
        if (m.genre != QLatin1String("QTE-FRACTION"))
            continue;
        m.genre = QStringLiteral("QTE");
        const int p = m.position;
        phrase = MilieuTexte(phrase, 1, qMax(p - 1, 0)) + BaliseQuantite +
                 MilieuTexte(phrase, qsizetype(p) + BaliseFraction.size());
        DecaleMarques(int(BaliseFraction.size() - BaliseQuantite.size()), i, p, marques, 0);
    }
    journal(QStringLiteral("   Structure après fusion QTE : ") + phrase);
}

bool CommenceParNombreEnMots(const QString &texte)
{
    const QStringList parties = texte.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    return std::all_of(parties.begin(), parties.end(), [](const QString &m) { return valeurMotNombre(m) > 0; }) ||
           (parties.size() == 2 && valeurMotNombre(parties[0]) > 0 &&
            (parties[1].compare(QLatin1String("quarts"), Qt::CaseInsensitive) == 0 ||
             parties[1].compare(QLatin1String("tiers"), Qt::CaseInsensitive) == 0));
}

bool CalculeQuantite(const QString &phraseDonnee, int numIngredient, double &quantiteSortie, QString &uniteSortie,
                     QString &nomDoseSortie, double &quantite2Sortie, QString &unite2Sortie, double &tauxPerte,
                     double &calories, double &lipides, double &proteines, double &glucides)
{
    QString phrase = preparePhrase(phraseDonnee);
    MarquesQuantite marques;
    MarqueDoses(phrase, numIngredient, marques);
    MarqueMesures(phrase, marques);
    MarqueDosesDAutresAliments(phrase, marques);
    MarqueDivers(phrase, marques);
    MarqueQuantites(phrase, marques);
    MarqueFractions(phrase, marques);
    TrieMarquesQuantite(marques);
    FusionneQuantites(phrase, marques);

    int position = 0, longueur = 0;
    QString calcul;
    oteQualificatifsAvantPoids(phrase, marques);
    if (!ChercheStructurePhrase(phrase, position, longueur, calcul)) {
        // Read again without the words that only go with a quantity, then without the words written
        // between the name and a quantity that ends the line.
        const bool sansDivers = oteDivers(phrase, marques);
        if (!(sansDivers && ChercheStructurePhrase(phrase, position, longueur, calcul))) {
            if (!oteMotsApresNom(phrase, marques) || !ChercheStructurePhrase(phrase, position, longueur, calcul) ||
                !finDePhrase(phrase, position, longueur))
                return false;
        }
    }

    double quantite = 0, quantite2 = 0, facteur = 0, poidsDose = 0, volumeDose = 0;
    QString unite, nomDose, unite2;
    double perte = tauxPerte, cal = calories, lip = lipides, pro = proteines, glu = glucides;
    int compteur = 0;
    QStringList mesures; // the measure lines of the span, in position order
    for (const MarqueQuantite &m : marques) {
        if (!dansPlage(m, position, position + longueur - 1))
            continue;
        if (m.genre == QLatin1String("QTE")) {
            ++compteur;
            remplaceMarqueur(calcul, QStringLiteral("<QTE") + NombreEnTexte(compteur) + QLatin1Char('>'),
                             LitNombre(m.valeur));
        } else if (m.genre == QLatin1String("MESURE")) {
            mesures.append(m.valeur);
            facteur = donnees::ValeurNombre(ExtraitChamp(m.valeur, 2, QStringLiteral("\t")));
            unite2 = ExtraitChamp(m.valeur, 3, QStringLiteral("\t"));
            unite = ExtraitChamp(m.valeur, 1, QStringLiteral("\t"));
        } else if (m.genre == QLatin1String("DOSE")) {
            const EnregIngredient d = LitIngredient(int(LitNombre(m.valeur)));
            nomDose = d.NOMSING;
            poidsDose = d.POIDSM;
            volumeDose = d.POIDSC_DOSE;
            if (d.DOSE_GERE_DIETETIQUE) {
                perte = d.TAUXPERTE;
                cal = d.CALCRU;
                lip = d.LIPCRU;
                pro = d.PROCRU;
                glu = d.GLUCRU;
            }
        }
    }
    // A calculation followed by a TAB and a second one counts pieces and gives their weight: "1 canard
    // d'environ 2 kg" is 1 piece (or 1 dose, or 1 of the measure written before the weight's) weighing
    // the second calculation times the factor of the last measure, which then is the weight's unit.
    const qsizetype tab = calcul.indexOf(QLatin1Char('\t'));
    const QString calculPoids = tab >= 0 ? calcul.mid(tab + 1) : QString();
    if (tab >= 0)
        calcul.truncate(tab);
    std::optional<double> poids;
    if (calcul.contains(QLatin1Char('<')) || calculPoids.contains(QLatin1Char('<'))) {
        MsgBox(kMessageCalcul + calcul + (tab >= 0 ? QStringLiteral("\t") + calculPoids : QString()),
               IconeMessage::Exclamation);
        quantite = 0;
    } else {
        const auto v = EvalueExpression(calcul);
        if (!v)
            return false; // division by zero, not a finite number, not a number: no quantity found
        quantite = *v;
        if (tab >= 0 && !mesures.isEmpty())
            poids = EvalueExpression(calculPoids);
        // A quantity or a weight below zero is no quantity: it would take food away from the dietetic
        // values.
        if (quantite < 0 || (poids && *poids < 0))
            return false;
    }
    const bool pieces = tab >= 0 && !mesures.isEmpty();
    if (!pieces && mesures.size() >= 2) {
        // "1 kg de cubes de porc": the quantity counts in the first measure; the next one names the cut.
        facteur = donnees::ValeurNombre(ExtraitChamp(mesures.front(), 2, QStringLiteral("\t")));
        unite2 = ExtraitChamp(mesures.front(), 3, QStringLiteral("\t"));
        unite = ExtraitChamp(mesures.front(), 1, QStringLiteral("\t"));
    }
    if (pieces) {
        unite = mesures.size() >= 2 ? ExtraitChamp(mesures[mesures.size() - 2], 1, QStringLiteral("\t"))
                                    : QStringLiteral("u");
        if (!poids)
            unite2.clear(); // a weight that cannot be computed is no weight
    }
    if (quantite == 0)
        quantite = 1;
    quantite2 = pieces ? (poids ? facteur * *poids : 0) : facteur * quantite;
    if (unite.isEmpty())
        unite = unite2.isEmpty() ? QStringLiteral("u") : unite2;
    if (unite2 == unite && quantite == quantite2) {
        unite2.clear();
        quantite2 = 0;
    }
    // The weight written in the recipe stands before the dose's own weight.
    if (unite == QLatin1String("u") && !nomDose.isEmpty() && !(poids && quantite2 != 0)) {
        if (poidsDose == -1.0) {
            if (volumeDose != -1.0) {
                quantite2 = volumeDose * quantite;
                unite2 = QStringLiteral("ml");
            }
        } else {
            quantite2 = poidsDose * quantite;
            unite2 = QStringLiteral("g");
        }
    }
    quantiteSortie = quantite;
    uniteSortie = unite;
    nomDoseSortie = nomDose;
    quantite2Sortie = quantite2;
    unite2Sortie = unite2;
    tauxPerte = perte;
    calories = cal;
    lipides = lip;
    proteines = pro;
    glucides = glu;
    return true;
}

QString SingulierDeDose(const QString &mot, bool sansAccents)
{
    return sansAccents ? nomsDeDoses().second.value(SansAccents(Minuscules(mot), true))
                       : nomsDeDoses().first.value(Minuscules(mot));
}

bool EstNombreEcrit(const QString &mot)
{
    return !mot.isEmpty() &&
           (estChiffre(mot[0]) || (mot.size() == 1 && !fractionUnicode(mot[0]).isEmpty()) || valeurMotNombre(mot) > 0);
}
