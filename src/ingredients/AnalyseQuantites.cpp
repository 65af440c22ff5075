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

// The phrase with a blank inside every parenthesis and after every apostrophe. A dash between two
// numbers is a range ("2-3 carottes" reads "2 à 3 carottes"); a dash that starts a word before a
// number is a list bullet ("-1 citron"), never a sign: it is set apart from the number.
QString preparePhrase(const QString &phrase)
{
    QString p = phrase;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == QLatin1Char('-') && i + 1 < p.size() && estChiffre(p[i + 1])) {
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
        if (!(a <= m.position && m.position + m.longueur <= b))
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

bool CalculeQuantite(const QString &phraseDonnee, int numIngredient, double &quantiteSortie, QString &uniteSortie,
                     QString &nomDoseSortie, double &quantite2Sortie, QString &unite2Sortie, double &tauxPerte,
                     double &calories, double &lipides, double &proteines, double &glucides)
{
    QString phrase = preparePhrase(phraseDonnee);
    MarquesQuantite marques;
    MarqueDoses(phrase, numIngredient, marques);
    MarqueMesures(phrase, marques);
    MarqueDivers(phrase, marques);
    MarqueQuantites(phrase, marques);
    MarqueFractions(phrase, marques);
    TrieMarquesQuantite(marques);
    FusionneQuantites(phrase, marques);

    int position = 0, longueur = 0;
    QString calcul;
    if (!ChercheStructurePhrase(phrase, position, longueur, calcul))
        return false;

    double quantite = 0, quantite2 = 0, facteur = 0, poidsDose = 0, volumeDose = 0;
    QString unite, nomDose, unite2;
    double perte = tauxPerte, cal = calories, lip = lipides, pro = proteines, glu = glucides;
    int compteur = 0;
    QStringList mesures; // the measure lines of the span, in position order
    for (const MarqueQuantite &m : marques) {
        if (!(m.position >= position && m.position + m.longueur <= position + longueur))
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
