// The similar-recipe searches: the thresholds asked, every pair of stored recipes scored within reach of
// each other (the whole store), or one new text against the stored recipes (the import).
#include "recipes/RecettesSimilaires.h"
#include "recipes/SimilairesInterne.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/LanceFichier.h"
#include <QFile>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace donnees;
using namespace similarite;

int TauxSimilariteMini = 0;
int EcartMotsMaxi = 0;

namespace similarite {
// Outlives each search: DernierBilanSimilaires hands it out, and successive one-text searches add
// to it.
BilanSimilaires g_bilan;
}

namespace {

// ---- Progress ----

using suivi::arret;
using suivi::evenements;
using suivi::jauge;
using suivi::statut;

// The signatures are dropped before the report opens, which leaves the report itself in place. A
// stopped run with no match shows no "Aucune" message, since not every pair was compared.
void termineEtOuvreRapport(bool arrete)
{
    jauge(100);
    TermineRechercheSimilaires();
    if (g_bilan.recettesRapportees > 0)
        LanceFichier(QStringLiteral("\"") + CheminsFichiers.CheminRecettesSimilaires + QStringLiteral("\""), true,
                     QStringLiteral("open"), QString(), QString(), QStringLiteral("2"), false);
    else if (!arrete)
        MsgBox(QStringLiteral("Aucune recette similaire !"), IconeMessage::Information);
}

// Heads count as reported recipes: one head with two similar recipes shows 3.
void statutRecherche()
{
    statut(TexteSelonNombre(g_bilan.recettesRapportees, QStringLiteral("# recette similaires"),
                            QStringLiteral("# recettes similaires"))
           + QStringLiteral(", ") + QString::number(g_bilan.lignesParcourues) + QStringLiteral(" parcourues"));
}

int pourcentage(qint64 fait, qint64 total, int base)
{
    // Maps the work done onto a span of 50 points above base: 1000 of 2000 with base 50 gives 25 +
    // 50 = 75. An empty total gives base and avoids a division by zero.
    return total > 0 ? int(std::nearbyint(double(fait) / double(total) * 50.0)) + base : base;
}

// Takes each recipe in turn as a head, by ascending word total, and compares it only with those
// after it in the order, so a pair is scored once at most and against the smaller total.
void rechercheToutes()
{
    const Signatures &s = g_signatures;
    const size_t n = s.taille();
    // Opens its file at the first line written, so a run without a match creates no report.
    Rapport rapport;
    // A recipe listed under an earlier head with the very same words would head the same group again
    // minus the recipes before it: it heads none, so that many copies of one text stay a linear job.
    std::vector<quint8> copieListee(n, 0);
    std::vector<std::pair<quint32, int>> trouvees; // position, score
    std::vector<Similaire> similaires;
    CadenceSuivi cadence;
    for (size_t p = 0; p < n; ++p) {
        if (arret()) {
            g_bilan.arrete = true;
            break;
        }
        ++g_bilan.lignesParcourues;
        // Two kinds of index are in use: esquisses, saturees and copieListee go by position in
        // ordre (p, q), while totaux and numeros go by the value ordre holds there (h, o).
        const quint32 h = s.ordre[p];
        const qint64 th = s.totaux[h];
        const qint64 m = SommeMinimale(th, TauxSimilariteMini);
        trouvees.clear();
        if (!copieListee[p] && m <= th) {
            // The recipes within reach follow the head, up to the first whose total is too far.
            for (size_t q = p + 1; q < n; ++q) {
                const quint32 o = s.ordre[q];
                // Totals ascend, so the first one too far ends the window: with a head of 100
                // words and a difference of 20, 120 is still compared and 121 stops the loop.
                if (s.totaux[o] - th > EcartMotsMaxi)
                    break;
                // A wide window of long texts can take a while: the interface still gets its turn.
                if ((q & 1023) == 0 && cadence.due()) {
                    jauge(pourcentage(g_bilan.lignesParcourues, NbRecettes, 50));
                    statutRecherche();
                    // Leaves the inner loop only: matches found so far are still written, and the
                    // test at the top of the next head records the stop.
                    if (arret())
                        break;
                }
                // A cheap bound spares the full comparison when it is already below the sum
                // needed. A saturated sketch cannot rule a pair out, so such pairs go on to the
                // full comparison.
                if (m > 0 && !s.saturees[p] && !s.saturees[q] && borneEsquisses(s.esquisses[p], s.esquisses[q]) < m)
                    continue;
                const qint64 somme = sommeCouverte(s, h, o, m);
                // A negative sum becomes -1, which fails even a minimum rate of 0.
                const int score = somme < 0 ? -1 : ScoreProfils(somme, th);
                if (score < TauxSimilariteMini)
                    continue;
                trouvees.push_back({quint32(q), score});
                // The whole of both totals is covered, so the words are the same. The copy loses
                // only its turn as head; other heads can still list it.
                if (somme == th && s.totaux[o] == th)
                    copieListee[q] = 1;
            }
        }
        if (!trouvees.empty()) {
            similaires.clear();
            for (const auto &[q, score] : trouvees)
                similaires.push_back({s.numeros[s.ordre[q]], score});
            QString titre, corps;
            litRecette(s.numeros[h], titre, corps);
            EcritGroupeSimilaires(rapport, titre, corps, similaires, g_bilan.recettesRapportees);
        }
        if (cadence.due()) {
            jauge(pourcentage(g_bilan.lignesParcourues, NbRecettes, 50));
            statutRecherche();
        }
    }
    statutRecherche();
}

// Unlike the whole-store search, the window reaches both ways, since the new text may be longer or
// shorter than a stored one; the score is relative to the new text's total.
void rechercheUnTexte(const QString &texte, const QString &titre)
{
    const Signatures &s = g_signatures;
    ProfilCompact tete;
    ProfilCompactTexte(texte, tete);
    TrieMotsParCrc(tete.mots);
    const qint64 t = tete.total;
    const Esquisse esquisse = esquisseDe(tete.mots.data(), tete.mots.size());
    const bool teteSaturee = esquisseSaturee(esquisse);
    // Relies on ordre ascending by total. For 100 words and a difference of 20, it starts at the
    // first total of at least 80, and the loop ends past 120.
    auto debut = std::lower_bound(s.ordre.begin(), s.ordre.end(), t - EcartMotsMaxi,
                                  [&s](quint32 r, qint64 v) { return s.totaux[r] < v; });
    const qint64 m = SommeMinimale(t, TauxSimilariteMini);
    std::vector<Similaire> similaires;
    CadenceSuivi cadence;
    for (auto it = debut; m <= t && it != s.ordre.end() && s.totaux[*it] <= t + EcartMotsMaxi; ++it) {
        if (arret()) {
            g_bilan.arrete = true;
            break;
        }
        const size_t q = size_t(it - s.ordre.begin());
        if (m > 0 && !teteSaturee && !s.saturees[q] && borneEsquisses(esquisse, s.esquisses[q]) < m)
            continue;
        const qint64 somme = sommeCouverte(tete.mots, t, s, *it, m);
        const int score = somme < 0 ? -1 : ScoreProfils(somme, t);
        if (score >= TauxSimilariteMini)
            similaires.push_back({s.numeros[*it], score});
        if (cadence.due())
            evenements();
    }
    if (!similaires.empty()) {
        Rapport rapport;
        EcritGroupeSimilaires(rapport, titre, texte, similaires, g_bilan.recettesRapportees);
    }
}

} // namespace

bool DemandeSeuilsSimilarite(int &taux, int &ecart)
{
    auto demande = [](const QString &invite, const QString &titre, const QString &defaut, int maximum, int &valeur) {
        bool annule = false;
        const QString r = InputBox(invite, titre, defaut, &annule);
        if (annule || r.isEmpty() || !EstNombre(r))
            return false;
        const double v = std::nearbyint(LitNombre(r));
        // Tested after rounding, so 100.4 passes as 100 and 100.6 is refused as 101; the negated
        // form also refuses a NaN.
        if (!(v >= 0 && v <= maximum))
            return false;
        valeur = int(v);
        return true;
    };
    // Held locally until both answers are accepted: the caller passes the globals themselves, and
    // a rate stored alone would keep the next search from asking again.
    int t = 0, e = 0;
    if (!demande(QStringLiteral("Entrez le taux minimum de similarité (0 à 100) :"),
                 QStringLiteral("Taux de similarité"), QStringLiteral("90"), 100, t))
        return false;
    if (!demande(QStringLiteral("Différence de nombre de mots maximum entre deux recettes :"),
                 QStringLiteral("Nombre maximum de mots supplémentaires"), QStringLiteral("20"), 9999, e))
        return false;
    taux = t;
    ecart = e;
    return true;
}

bool RechercheRecettesSimilaires(const QString &texte, const QString &titre)
{
    if (TauxSimilariteMini == 0 && EcartMotsMaxi == 0
        && !DemandeSeuilsSimilarite(TauxSimilariteMini, EcartMotsMaxi))
        return false;
    // The title alone picks the mode, so a search for one text needs a title that is not empty.
    const bool toutes = titre.isEmpty();
    g_bilan.arrete = false;
    // One-text searches leave the counts alone, so they add up over an import.
    if (toutes) {
        g_bilan.recettesRapportees = 0;
        g_bilan.lignesParcourues = 0;
    }
    if (chargeSignatures() && !arret()) {
        if (toutes)
            rechercheToutes();
        else
            rechercheUnTexte(texte, titre);
    } else if (arret()) {
        g_bilan.arrete = true;
    }
    if (toutes)
        termineEtOuvreRapport(g_bilan.arrete);
    return true;
}

void TermineRechercheSimilaires()
{
    // Stopped first, because the writing has its own thread and the file could otherwise appear
    // after its removal.
    g_ecriture.abandonne();
    g_signatures.vide();
    QFile::remove(CheminsFichiers.CheminRecettesIdent);
}

// Refers to the live figures: the next search changes them, so copy them to keep them.
const BilanSimilaires &DernierBilanSimilaires()
{
    return g_bilan;
}

