#include "recipes/RecettesSimilaires.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/FichierProjete.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include "shared/LanceFichier.h"
#include "shared/ListeAuto.h"
#include "shared/ProfilMots.h"
#include "shared/Tranches.h"
#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_map>

using namespace donnees;

int TauxSimilariteMini = 0;
int EcartMotsMaxi = 0;

namespace {

BilanSimilaires g_bilan;

// ---- Signature lines ----

// Number of decimal digits of a value written at least `largeur` wide.
int largeurChiffres(quint64 valeur, int largeur)
{
    int n = 1;
    while (valeur >= 10) {
        valeur /= 10;
        ++n;
    }
    return std::max(n, largeur);
}

// The signature line in bytes: the written file takes them as they are.
char *ecritChiffres(char *o, quint64 valeur, int largeur)
{
    char t[24];
    int n = 0;
    do {
        t[n++] = char('0' + valeur % 10);
        valeur /= 10;
    } while (valeur);
    for (int k = n; k < largeur; ++k)
        *o++ = '0';
    while (n)
        *o++ = t[--n];
    return o;
}

// The two hexadecimal digits of each byte value.
constexpr std::array<std::array<char, 2>, 256> kHexOctets = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> t{};
    for (size_t b = 0; b < 256; ++b)
        t[b] = {hex[b >> 4], hex[b & 0xF]};
    return t;
}();

char *ecritLigneSignature(char *o, int numero, qint64 total, const MotSignature *mots, size_t nb)
{
    o = ecritChiffres(o, quint64(std::max<qint64>(0, total)), 4);
    *o++ = '/';
    o = ecritChiffres(o, quint64(std::max(0, numero)), 5);
    for (size_t k = 0; k < nb; ++k) {
        *o++ = '/';
        const quint32 n = mots[k].nombre;
        if (n < 1000) {
            o[0] = char('0' + n / 100);
            o[1] = char('0' + n / 10 % 10);
            o[2] = char('0' + n % 10);
            o += 3;
        } else {
            o = ecritChiffres(o, n, 3);
        }
        for (int d = 24; d >= 0; d -= 8) {
            std::memcpy(o, kHexOctets[(mots[k].crc >> d) & 0xFF].data(), 2);
            o += 2;
        }
    }
    return o;
}

void ligneSignature(QByteArray &out, int numero, qint64 total, const std::vector<MotSignature> &mots)
{
    // At most 20 digits per number, 8 per CRC and a slash each.
    out.resize(qsizetype(2 * 21 + mots.size() * 30));
    out.resize(ecritLigneSignature(out.data(), numero, total, mots.data(), mots.size()) - out.data());
}

// ---- The signatures in memory ----

// Per recipe: its word counts summed into 64 buckets by CRC. Two texts share at most, in each bucket,
// the smaller of their two sums, so the sum of those minima bounds the covered sum from above: a pair
// whose bound falls short of the rate is never merged word by word.
constexpr int kCasesEsquisse = 64;
using Esquisse = std::array<quint8, kCasesEsquisse>;
constexpr quint8 kEsquisseSaturee = 0xFF; // a bucket past 254 words: no bound for that recipe (a long text)

// A word's count added to its bucket of the sketch being made.
inline void ajouteEsquisse(Esquisse &e, quint32 crc, quint32 nombre)
{
    quint8 &somme = e[(crc * 0x9E3779B1u) >> 26];
    somme = quint8(std::min<quint32>(somme + std::min<quint32>(nombre, kEsquisseSaturee), kEsquisseSaturee));
}

Esquisse esquisseDe(const MotSignature *mots, size_t n)
{
    Esquisse e{};
    for (size_t k = 0; k < n; ++k)
        ajouteEsquisse(e, mots[k].crc, mots[k].nombre);
    return e;
}

// Upper bound of the covered sum of two recipes (neither saturated).
qint64 borneEsquisses(const Esquisse &a, const Esquisse &b)
{
    quint32 somme = 0;
    for (int k = 0; k < kCasesEsquisse; ++k)
        somme += std::min(a[size_t(k)], b[size_t(k)]);
    return qint64(somme);
}

bool esquisseSaturee(const Esquisse &e)
{
    return std::find(e.begin(), e.end(), kEsquisseSaturee) != e.end();
}

// Arrays that every recipe's entry is written into anyway: grown without being zero-filled first, so that
// the threads that fill them are the first to touch their pages.
template <class T>
struct SansMiseAZero : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = SansMiseAZero<U>;
    };
    SansMiseAZero() = default;
    template <class U>
    SansMiseAZero(const SansMiseAZero<U> &) noexcept
    {
    }
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using VecteurBrut = std::vector<T, SansMiseAZero<T>>;

// The words of a run of recipes, CRC-sorted per recipe, in two flat arrays; a count of 255 or more (rare:
// a word repeated that often in one text) is kept aside, by its index. Filled by one thread, never moved
// once the recipes point into it.
constexpr quint8 kNombreAPart = 0xFF;
struct BlocMots {
    VecteurBrut<quint32> crcs;
    VecteurBrut<quint8> nombres;
    std::vector<std::pair<size_t, quint32>> grands;
};


constexpr int kFilsMax = 8;

int filsDisponibles()
{
    return FilsDisponibles(kFilsMax);
}

// Per recipe: its total, number, words (CRC-sorted, for merging) and bucket sums. Once sorted, the bucket
// sums are kept in the sorted order, so that the scan of a window reads them one after the other.
struct Signatures {
    bool valides = false;
    VecteurBrut<qint64> totaux;
    VecteurBrut<qint32> numeros;
    // Where the words of each recipe lie, in one record so that a comparison finds them with one read.
    // Set by place() and relie() for every recipe.
    struct MotsRecette {
        const quint32 *crcs; // nb CRCs, increasing
        const quint8 *nombres; // their counts, in step
        quint32 nb;
    };
    VecteurBrut<MotsRecette> mots;
    VecteurBrut<qint64> longueurs; // of the signature line, line end included
    std::vector<std::unique_ptr<BlocMots>> blocs;
    std::unordered_map<const quint8 *, quint32> grandsNombres;
    std::vector<quint32> ordre;       // recipes by (total, number)
    VecteurBrut<Esquisse> esquisses;  // by recipe while filled, by position in `ordre` once sorted
    std::vector<quint8> saturees;     // by position: the recipe has no bound

    void vide() { *this = Signatures(); }
    size_t taille() const { return totaux.size(); }
    void dimensionne(size_t n)
    {
        // Every entry is written by place().
        totaux.resize(n);
        numeros.resize(n);
        mots.resize(n);
        longueurs.resize(n);
        esquisses.resize(n);
    }
    quint32 nombre(const quint8 *p) const { return *p == kNombreAPart ? grandsNombres.at(p) : *p; }
    // Recipe r of the set, from its profile with the words CRC-sorted, into the block (filled by the
    // caller's thread). Returns where its words start in the block.
    size_t place(size_t r, int numero, const ProfilCompact &p, BlocMots &bloc)
    {
        totaux[r] = p.total;
        numeros[r] = numero;
        const size_t n = p.mots.size(), debut = bloc.crcs.size();
        mots[r].nb = quint32(n);
        // The words, the sketch and the line's length in one pass.
        bloc.crcs.resize(debut + n);
        bloc.nombres.resize(debut + n);
        quint32 *crcs = bloc.crcs.data() + debut;
        quint8 *nombres = bloc.nombres.data() + debut;
        Esquisse &esquisse = esquisses[r];
        esquisse = {};
        qint64 longueur = largeurChiffres(quint64(std::max<qint64>(0, p.total)), 4) + 1
                          + largeurChiffres(quint64(std::max(0, numero)), 5) + 2 + 12 * qint64(n);
        for (size_t k = 0; k < n; ++k) {
            const MotSignature m = p.mots[k];
            crcs[k] = m.crc;
            nombres[k] = quint8(std::min<quint32>(m.nombre, kNombreAPart));
            if (m.nombre >= kNombreAPart) [[unlikely]] {
                bloc.grands.push_back({debut + k, m.nombre});
                longueur += largeurChiffres(m.nombre, 3) - 3;
            }
            ajouteEsquisse(esquisse, m.crc, m.nombre);
        }
        longueurs[r] = longueur;
        return debut;
    }
    // Once a block is full (it moves no more): where the words of its recipes lie (recipe, start of its
    // words in the block, as place() gave it).
    void relie(const BlocMots &bloc, const std::vector<std::pair<size_t, size_t>> &debuts)
    {
        for (const auto &[r, debut] : debuts) {
            mots[r].crcs = bloc.crcs.data() + debut;
            mots[r].nombres = bloc.nombres.data() + debut;
        }
    }
    // Once every block is full: the large counts.
    void relieGrandsNombres()
    {
        for (const auto &b : blocs)
            for (const auto &[k, n] : b->grands)
                grandsNombres.emplace(b->nombres.data() + k, n);
    }
    // The profile of recipe r: most frequent words first, equal counts in CRC order.
    void profil(quint32 r, ProfilCompact &p) const
    {
        p.total = totaux[r];
        const MotsRecette &m = mots[r];
        p.mots.resize(m.nb);
        for (quint32 k = 0; k < m.nb; ++k)
            p.mots[k] = {m.crcs[k], nombre(m.nombres + k)};
        std::stable_sort(p.mots.begin(), p.mots.end(),
                         [](const MotSignature &a, const MotSignature &b) { return a.nombre > b.nombre; });
    }
    void trie()
    {
        const size_t n = taille();
        ordre.resize(n);
        VecteurBrut<Esquisse> triees(n);
        saturees.resize(n);
        const qint64 plusGrand = totaux.empty() ? 0 : std::max<qint64>(0, *std::max_element(totaux.begin(), totaux.end()));
        const auto total = [this](size_t r) { return size_t(std::max<qint64>(0, totaux[r])); };
        if (std::is_sorted(numeros.begin(), numeros.end()) && plusGrand <= qint64(4 * n + 4096)) {
            // Numbers in step with the recipes (the identification): a counting sort by total keeps them. The
            // recipes are cut into runs, one per thread, each counted apart; each run then puts its recipes
            // and their sketches in their places, the reads in order and the writes all over.
            const int fils = int(std::clamp<size_t>(n / 8192, 1, size_t(filsDisponibles())));
            const auto debutRun = [&](int c) { return n * size_t(c) / size_t(fils); };
            const size_t cles = size_t(plusGrand) + 1;
            std::vector<quint32> places(size_t(fils) * cles, 0); // run c, total t: at c * cles + t
            RepartitTranches(fils, fils, [&](int c) {
                quint32 *h = places.data() + size_t(c) * cles;
                for (size_t r = debutRun(c); r < debutRun(c + 1); ++r)
                    ++h[total(r)];
            });
            // Where each run's recipes of each total start: by total, then by run.
            quint32 suivante = 0;
            for (size_t t = 0; t < cles; ++t)
                for (int c = 0; c < fils; ++c) {
                    quint32 &p = places[size_t(c) * cles + t];
                    const quint32 nb = p;
                    p = suivante;
                    suivante += nb;
                }
            RepartitTranches(fils, fils, [&](int c) {
                quint32 *h = places.data() + size_t(c) * cles;
                for (size_t r = debutRun(c); r < debutRun(c + 1); ++r) {
                    const quint32 p = h[total(r)]++;
                    ordre[p] = quint32(r);
                    triees[p] = esquisses[r];
                    saturees[p] = esquisseSaturee(esquisses[r]);
                }
            });
        } else {
            std::iota(ordre.begin(), ordre.end(), 0u);
            std::sort(ordre.begin(), ordre.end(), [this](quint32 a, quint32 b) {
                return totaux[a] != totaux[b] ? totaux[a] < totaux[b] : numeros[a] < numeros[b];
            });
            // Into the sorted order (position p takes recipe ordre[p]), in tranches on threads.
            constexpr size_t kParTranche = 8192;
            RepartitTranches(int((n + kParTranche - 1) / kParTranche), filsDisponibles(), [&](int t) {
                const size_t fin = std::min(n, (size_t(t) + 1) * kParTranche);
                for (size_t p = size_t(t) * kParTranche; p < fin; ++p) {
                    if (p + 16 < fin)
                        __builtin_prefetch(&esquisses[ordre[p + 16]]);
                    triees[p] = esquisses[ordre[p]];
                    saturees[p] = esquisseSaturee(triees[p]);
                }
            });
        }
        esquisses.swap(triees);
        valides = true;
    }
};
Signatures g_signatures;

// Sum of the counts of recipe o that the head covers (SommeCouverte), with the head recipe h of the set.
qint64 sommeCouverte(const Signatures &s, quint32 h, quint32 o, qint64 minimum = 0)
{
    const Signatures::MotsRecette &mh = s.mots[h];
    const quint32 *co = s.mots[o].crcs;
    const quint8 *no = s.mots[o].nombres;
    return SommeCouverte(
        mh.nb, [&](quint32 i) { return mh.crcs[i]; }, [&](quint32 i) { return s.nombre(mh.nombres + i); },
        s.totaux[h], s.mots[o].nb, [co](quint32 j) { return co[j]; }, [&s, no](quint32 j) { return s.nombre(no + j); },
        s.totaux[o], minimum);
}

// A profile outside the set as the head (words CRC-sorted, total given).
qint64 sommeCouverte(const std::vector<MotSignature> &tete, qint64 total, const Signatures &s, quint32 o,
                     qint64 minimum)
{
    const quint32 *co = s.mots[o].crcs;
    const quint8 *no = s.mots[o].nombres;
    return SommeCouverte(
        quint32(tete.size()), [&](quint32 i) { return tete[i].crc; }, [&](quint32 i) { return quint32(tete[i].nombre); },
        total, s.mots[o].nb, [co](quint32 j) { return co[j]; }, [&s, no](quint32 j) { return s.nombre(no + j); },
        s.totaux[o], minimum);
}

// ---- Progress ----

using suivi::arret;
using suivi::evenements;
using suivi::jauge;
using suivi::statut;

// ---- The report ----

// Appended to; created by the first group only, so a run that finds nothing leaves no report.
class Rapport {
public:
    void ligne(const QString &texte)
    {
        if (!f_.isOpen()) {
            f_.setFileName(CheminsFichiers.CheminRecettesSimilaires);
            if (!f_.open(QIODevice::WriteOnly | QIODevice::Append))
                return;
        }
        f_.write(Codec1252::encode(texte));
        f_.write("\r\n", 2);
    }

private:
    QFile f_;
};

// Title and stored body of recipe n.
void litRecette(int n, QString &titre, QString &corps)
{
    bool ok = false;
    titre = LitFicheRecette(n, false, false, &ok).Titre;
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    corps.clear();
    if (r.Position >= 1 && r.Taille >= 3) {
        bool stocke = false, personnelle = false;
        corps = LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
    }
}

struct Similaire {
    int numero = 0;
    int score = 0;
};

// Writes one group: the separator, the head's title and body and an empty line, then per similar recipe
// "(" score " %) " title, its body and an empty line. nbRapportees counts every recipe written.
void EcritGroupeSimilaires(Rapport &rapport, const QString &titreTete, const QString &texteTete,
                           const std::vector<Similaire> &similaires, int &nbRapportees)
{
    if (similaires.empty())
        return;
    rapport.ligne(QStringLiteral("---------------------"));
    rapport.ligne(titreTete);
    rapport.ligne(texteTete);
    rapport.ligne(QString());
    ++nbRapportees;
    for (const Similaire &s : similaires) {
        QString titre, corps;
        litRecette(s.numero, titre, corps);
        rapport.ligne(QStringLiteral("(") + QString::number(s.score) + QStringLiteral(" %) ") + titre);
        rapport.ligne(corps);
        rapport.ligne(QString());
        ++nbRapportees;
    }
}

// ---- The whole-store search ----

// Loads Tmp\RecettesIdent.tmp when the signatures are not in memory.
bool chargeSignatures()
{
    if (g_signatures.valides)
        return true;
    // Signatures that are not valid have no writer reading them; waiting costs nothing and keeps it so.
    AttendFichierSignatures();
    g_signatures.vide();
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettesIdent))
        return false;
    Signatures &s = g_signatures;
    auto bloc = std::make_unique<BlocMots>();
    std::vector<std::pair<size_t, size_t>> debuts;
    ProfilCompact p;
    ParcourtLignes(f, [&](qint64 d, qint64 fin, qint64, const char *octets) {
        int numero = 0;
        if (fin > d && LitSignatureRecette(QString::fromLatin1(octets, fin - d), numero, p)) {
            TrieMotsParCrc(p.mots);
            const size_t r = s.taille();
            s.dimensionne(r + 1);
            debuts.push_back({r, s.place(r, numero, p, *bloc)});
        }
        return true;
    });
    s.relie(*bloc, debuts);
    s.blocs.push_back(std::move(bloc));
    s.relieGrandsNombres();
    s.trie();
    return true;
}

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

void statutRecherche()
{
    statut(TexteSelonNombre(g_bilan.recettesRapportees, QStringLiteral("# recette similaires"),
                            QStringLiteral("# recettes similaires"))
           + QStringLiteral(", ") + QString::number(g_bilan.lignesParcourues) + QStringLiteral(" parcourues"));
}

int pourcentage(qint64 fait, qint64 total, int base)
{
    return total > 0 ? int(std::nearbyint(double(fait) / double(total) * 50.0)) + base : base;
}

void rechercheToutes()
{
    const Signatures &s = g_signatures;
    const size_t n = s.taille();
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
        const quint32 h = s.ordre[p];
        const qint64 th = s.totaux[h];
        const qint64 m = SommeMinimale(th, TauxSimilariteMini);
        trouvees.clear();
        if (!copieListee[p] && m <= th) {
            // The recipes within reach follow the head, up to the first whose total is too far.
            for (size_t q = p + 1; q < n; ++q) {
                const quint32 o = s.ordre[q];
                if (s.totaux[o] - th > EcartMotsMaxi)
                    break;
                // A wide window of long texts can take a while: the interface still gets its turn.
                if ((q & 1023) == 0 && cadence.due()) {
                    jauge(pourcentage(g_bilan.lignesParcourues, NbRecettes, 50));
                    statutRecherche();
                    if (arret())
                        break;
                }
                if (m > 0 && !s.saturees[p] && !s.saturees[q] && borneEsquisses(s.esquisses[p], s.esquisses[q]) < m)
                    continue;
                const qint64 somme = sommeCouverte(s, h, o, m);
                const int score = somme < 0 ? -1 : ScoreProfils(somme, th);
                if (score < TauxSimilariteMini)
                    continue;
                trouvees.push_back({quint32(q), score});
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

void rechercheUnTexte(const QString &texte, const QString &titre)
{
    const Signatures &s = g_signatures;
    ProfilCompact tete;
    ProfilCompactTexte(texte, tete);
    TrieMotsParCrc(tete.mots);
    const qint64 t = tete.total;
    const Esquisse esquisse = esquisseDe(tete.mots.data(), tete.mots.size());
    const bool teteSaturee = esquisseSaturee(esquisse);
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

// ---- The identification ----

// Where a recipe's text lies in the text file: 0-based offset of its frame and size of the item; -1 for
// a recipe without text (an empty one).
struct PlaceTexte {
    qint64 position;
    qint64 taille;
};

constexpr int kRecettesParTranche = 512;
constexpr int kTranchesMax = 1024;


// What the threads of the identification share.
struct Identification {
    const char *octets = nullptr; // the text file's bytes (nullptr when it could not be read)
    qint64 longueurTextes = 0;
    VecteurBrut<PlaceTexte> places;
    Signatures *signatures = nullptr;
    std::vector<std::vector<quint32>> douteuses; // by tranche: recipes left to the calling thread
    std::atomic<bool> arret{false};
    std::atomic<int> faites{0};
    std::thread::id appelant;
    CadenceSuivi cadence;
};

// What a thread of the identification reuses from one tranche to the next; dropped by the calling thread
// at the end of the run.
struct Brouillons {
    BlocMots mots;
    std::vector<std::pair<size_t, size_t>> debuts;
};
thread_local Brouillons g_brouillons;

// The signatures of recipes premier to dernier - 1 (0-based) into the block, from the mapped text file. A
// text whose frame does not read as its record says is left to the calling thread, which reads it the
// usual way (and reports it).
void identifieTranche(Identification &id, size_t premier, size_t dernier, BlocMots &bloc,
                      std::vector<quint32> &douteuses)
{
    Signatures &s = *id.signatures;
    // The words go to the thread's draft, then into a block of their exact size.
    BlocMots &brouillon = g_brouillons.mots;
    std::vector<std::pair<size_t, size_t>> &debuts = g_brouillons.debuts; // recipe, where its words start
    debuts.clear();
    brouillon.crcs.clear();
    brouillon.nombres.clear();
    brouillon.grands.clear();
    ProfilCompact p;
    const bool appelant = std::this_thread::get_id() == id.appelant;
    // The recipes done are added to the shared count 64 at a time.
    size_t signalees = premier;
    const auto signale = [&](size_t jusqua) {
        const int n = int(jusqua - signalees);
        signalees = jusqua;
        const int faites = id.faites.fetch_add(n, std::memory_order_relaxed) + n;
        if (appelant && id.cadence.due())
            jauge(int(std::nearbyint(double(faites + 1) / double(s.taille()) * 50)));
    };
    for (size_t k = premier; k < dernier; ++k) {
        if (k - signalees >= 64)
            signale(k);
        if (id.arret.load(std::memory_order_relaxed))
            return;
        // The stop request is looked at between any two recipes this thread takes.
        if (appelant && arret()) {
            id.arret = true;
            return;
        }
        const PlaceTexte &place = id.places[k];
        const char *corps = nullptr;
        qint64 b = 0, lisibles = 0;
        if (place.position >= 0) {
            const char *d = id.octets ? id.octets + place.position : nullptr;
            int h = 0;
            if (!d || place.position + place.taille > id.longueurTextes
                || !EnTeteTexteRecette(d, place.taille, h, b) || h + b != place.taille) {
                douteuses.push_back(quint32(k));
                continue;
            }
            corps = d + h;
            lisibles = id.longueurTextes - (place.position + h);
            if (b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0) {
                corps += 7;
                b -= 7;
                lisibles -= 7;
            }
        }
        ProfilCompactOctets(corps, b, lisibles, p);
        debuts.push_back({k, s.place(k, int(k + 1), p, brouillon)});
    }
    signale(dernier);
    bloc.crcs.assign(brouillon.crcs.begin(), brouillon.crcs.end());
    bloc.nombres.assign(brouillon.nombres.begin(), brouillon.nombres.end());
    bloc.grands = brouillon.grands;
    s.relie(bloc, debuts);
}

// "/" and the three digits of each count below 255.
constexpr std::array<std::array<char, 4>, 255> kNombresCourts = [] {
    std::array<std::array<char, 4>, 255> t{};
    for (size_t n = 0; n < 255; ++n)
        t[n] = {'/', char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
    return t;
}();

// The signature line of recipe r at o (o moved past it) when none of its counts is kept aside, the words
// put in the file's order (most frequent first, equal counts by CRC) by a counting sort of their places.
// False, nothing written, otherwise.
bool ecritLigneCourte(char *&o, const Signatures &s, quint32 r, std::vector<quint32> &places)
{
    const quint32 n = s.mots[r].nb;
    const quint8 *nombres = s.mots[r].nombres;
    const quint32 *crcs = s.mots[r].crcs;
    quint8 plusGrand = 0, plusPetit = kNombreAPart;
    for (quint32 k = 0; k < n; ++k) {
        plusGrand = std::max(plusGrand, nombres[k]);
        plusPetit = std::min(plusPetit, nombres[k]);
    }
    if (plusGrand == kNombreAPart)
        return false;
    plusPetit = std::min(plusPetit, plusGrand); // a text of numbers only has no word
    std::array<quint32, 257> debut;
    const size_t cles = size_t(plusGrand) + 1 - plusPetit; // key: plusGrand - count
    std::fill_n(debut.begin(), cles + 1, 0u);
    for (quint32 k = 0; k < n; ++k)
        ++debut[size_t(plusGrand - nombres[k]) + 1];
    std::partial_sum(debut.begin(), debut.begin() + qsizetype(cles + 1), debut.begin());
    places.resize(n);
    for (quint32 k = 0; k < n; ++k)
        places[debut[size_t(plusGrand - nombres[k])]++] = k;
    o = ecritChiffres(o, quint64(std::max<qint64>(0, s.totaux[r])), 4);
    *o++ = '/';
    o = ecritChiffres(o, quint64(std::max(0, s.numeros[r])), 5);
    for (const quint32 k : places) {
        std::memcpy(o, kNombresCourts[nombres[k]].data(), 4);
        const quint32 c = crcs[k];
        std::memcpy(o + 4, kHexOctets[c >> 24].data(), 2);
        std::memcpy(o + 6, kHexOctets[(c >> 16) & 0xFF].data(), 2);
        std::memcpy(o + 8, kHexOctets[(c >> 8) & 0xFF].data(), 2);
        std::memcpy(o + 10, kHexOctets[c & 0xFF].data(), 2);
        o += 12;
    }
    return true;
}

// Writes the signature lines in sorted order into the work file f (already created at `travail`), then
// renames it to `chemin`. The lengths of the lines are known beforehand, so the file is cut into runs of
// lines that the threads format and write in place. The file belongs to this job alone (removed when the
// search ends, rebuilt by the next identification): it is renamed without waiting for the disk. When
// `abandon` is set, or on any error, the work file is removed and nothing is renamed.
bool ecritFichierSignatures(const Signatures &s, FichierBrut &f, const QString &travail, const QString &chemin,
                            const std::atomic<bool> &abandon)
{
    constexpr size_t kLignesParMorceau = 256;
    const size_t morceaux = (s.ordre.size() + kLignesParMorceau - 1) / kLignesParMorceau;
    std::vector<qint64> positions(morceaux + 1, 0);
    const auto lignes = [&](size_t m) {
        return std::pair(m * kLignesParMorceau, std::min(s.ordre.size(), (m + 1) * kLignesParMorceau));
    };
    for (size_t m = 0; m < morceaux; ++m) {
        const auto [a, b] = lignes(m);
        qint64 n = 0;
        for (size_t k = a; k < b; ++k)
            n += s.longueurs[s.ordre[k]];
        positions[m + 1] = n;
    }
    std::partial_sum(positions.begin(), positions.end(), positions.begin());
    std::atomic<bool> ok{true};
    std::mutex ecriture;
    RepartitTranches(int(morceaux), filsDisponibles(), [&](int m) {
        if (abandon.load(std::memory_order_relaxed) || !ok.load(std::memory_order_relaxed)) {
            ok = false;
            return;
        }
        const auto [a, b] = lignes(size_t(m));
        // The thread's buffer, kept from one run of lines to the next (the threads end with the writing).
        thread_local std::vector<char> tampon;
        const qint64 taille = positions[size_t(m) + 1] - positions[size_t(m)];
        if (tampon.size() < size_t(taille))
            tampon.resize(size_t(taille));
        ProfilCompact p;
        std::vector<quint32> places;
        char *o = tampon.data();
        for (size_t k = a; k < b; ++k) {
            // The lines go by total, the words lie by recipe number: the words of a recipe a few lines on
            // are asked for ahead, so that their reading overlaps the writing of these lines.
            if (k + 4 < b) {
                const quint32 plusLoin = s.ordre[k + 4];
                const Signatures::MotsRecette &m = s.mots[plusLoin];
                const auto *c = reinterpret_cast<const char *>(m.crcs);
                for (quint32 octet = 0; octet < 4 * m.nb; octet += 64)
                    __builtin_prefetch(c + octet);
                for (quint32 octet = 0; octet < m.nb; octet += 64)
                    __builtin_prefetch(m.nombres + octet);
            }
            const quint32 r = s.ordre[k];
            if (!ecritLigneCourte(o, s, r, places)) {
                s.profil(r, p);
                o = ecritLigneSignature(o, s.numeros[r], p.total, p.mots.data(), p.mots.size());
            }
            *o++ = '\r';
            *o++ = '\n';
        }
        // One write at a time: writers of the same file wait for each other in the kernel anyway, and
        // spin there while they wait.
        const std::lock_guard verrou(ecriture);
        if (!f.ecritSansControle(positions[size_t(m)], tampon.data(), taille))
            ok = false;
    });
    f.ferme();
    if (ok && !abandon && ::rename(QFile::encodeName(travail).constData(), QFile::encodeName(chemin).constData()) == 0)
        return true;
    QFile::remove(travail);
    return false;
}

// The signature file is written by a thread of its own while the search that follows runs: that search
// works on the signatures in memory, and whatever reads the file or drops the signatures waits for the
// writing first. The file only appears, whole, when the writing ends (a work file renamed over it).
class EcritureSignatures {
public:
    ~EcritureSignatures() { abandonne(); }
    // Starts writing s (which must stay as it is until the writing ends). False when the work file cannot
    // be created.
    bool lance(const Signatures &s)
    {
        abandonne();
        const QString chemin = CheminsFichiers.CheminRecettesIdent;
        const QString travail = chemin + QStringLiteral(".tmp");
        auto f = std::make_unique<FichierBrut>();
        if (!f->cree(travail))
            return false;
        ok_ = false;
        fil_ = std::thread([this, &s, f = std::move(f), travail, chemin] {
            try {
                ok_ = ecritFichierSignatures(s, *f, travail, chemin, abandon_);
            } catch (...) {
                f->ferme();
                QFile::remove(travail);
                ok_ = false;
            }
        });
        return true;
    }
    // Waits for the writing; true when the file was written whole.
    bool attend()
    {
        if (fil_.joinable())
            fil_.join();
        return ok_;
    }
    // Stops the writing (the work file removed, no file renamed) and waits for it; a file already written
    // is the caller's to remove.
    void abandonne()
    {
        abandon_ = true;
        attend();
        abandon_ = false;
        ok_ = false;
    }

private:
    std::thread fil_;
    std::atomic<bool> abandon_{false};
    bool ok_ = false;
};
// Declared after g_signatures, so ended before them at exit.
EcritureSignatures g_ecriture;

} // namespace

QString CalculeSignatureRecette(int numero, const ListeAuto &mots, const ListeAuto &nombres, qint64 total)
{
    std::vector<MotSignature> v;
    for (int k = 0; k < mots.NbElementsListe(); ++k)
        v.push_back({clsCRC32::CRCdeChaine(mots.RenvoieElement(k)).toUInt(nullptr, 16),
                     quint32(std::max(0.0, LitNombre(nombres.RenvoieElement(k))))});
    QByteArray ligne;
    ligneSignature(ligne, numero, total, v);
    return QString::fromLatin1(ligne);
}

QString CalculeSignatureRecette(int numero, const ProfilCompact &profil)
{
    QByteArray ligne;
    ligneSignature(ligne, numero, profil.total, profil.mots);
    return QString::fromLatin1(ligne);
}

bool LitSignatureRecette(QStringView ligne, int &numero, ProfilCompact &profil)
{
    profil.total = 0;
    profil.mots.clear();
    const auto champs = ligne.split(u'/');
    if (champs.size() < 2)
        return false;
    bool ok1 = false, ok2 = false;
    profil.total = champs[0].toLongLong(&ok1);
    numero = champs[1].toInt(&ok2);
    if (!ok1 || !ok2 || profil.total < 0)
        return false;
    for (qsizetype k = 2; k < champs.size(); ++k) {
        const QStringView c = champs[k];
        if (c.size() < 9)
            return false;
        bool okN = false, okC = false;
        const quint32 nombre = c.left(c.size() - 8).toUInt(&okN);
        const quint32 crc = c.right(8).toUInt(&okC, 16);
        if (!okN || !okC)
            return false;
        profil.mots.push_back({crc, nombre});
    }
    return true;
}
bool DemandeSeuilsSimilarite(int &taux, int &ecart)
{
    auto demande = [](const QString &invite, const QString &titre, const QString &defaut, int maximum, int &valeur) {
        bool annule = false;
        const QString r = InputBox(invite, titre, defaut, &annule);
        if (annule || r.isEmpty() || !EstNombre(r))
            return false;
        const double v = std::nearbyint(LitNombre(r));
        if (!(v >= 0 && v <= maximum))
            return false;
        valeur = int(v);
        return true;
    };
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

bool IdentifieRecettes()
{
    TauxSimilariteMini = 0;
    EcartMotsMaxi = 0;
    g_bilan = {};
    QFile::remove(CheminsFichiers.CheminRecettesSimilaires);
    statut(QStringLiteral("Identification des recettes"));
    evenements();
    g_ecriture.abandonne();
    g_signatures.vide();
    const size_t total = size_t(std::max(0, NbRecettes));
    // Everything the threads read is taken here: events let run on this thread may change the store's
    // caches meanwhile. The open text file stays the one read even if a new one is renamed over it.
    Identification id;
    FichierBrut textes;
    if (textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
        id.longueurTextes = std::max<qint64>(0, textes.taille());
    std::vector<FichierProjete> projection;
    projection.emplace_back(textes, id.longueurTextes, FichierProjete::Lecture::ParTranches);
    id.octets = projection.front().donnees();
    id.appelant = std::this_thread::get_id();
    const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
    const int tranches = int(std::clamp<size_t>(total / kRecettesParTranche, 1, kTranchesMax));
    const auto premier = [&](int t) { return size_t(qint64(total) * t / tranches); };
    // Where each text lies, taken on threads (no event runs meanwhile).
    id.places.resize(total);
    RepartitTranches(tranches, filsDisponibles(), [&](int t) {
        for (size_t r = premier(t); r < premier(t + 1); ++r) {
            PlaceTexte &place = id.places[r];
            place = {-1, 0};
            if (r >= enregs.size())
                continue;
            const EnregIndexTexte &e = enregs[r];
            if (e.Position >= 1 && e.Taille >= 3) {
                // A record past the file is left to the usual reading, which reports it.
                const bool dansLeFichier = e.Position - 1 + e.Taille <= double(id.longueurTextes);
                place = dansLeFichier ? PlaceTexte{qint64(e.Position) - 1, qint64(e.Taille)}
                                      : PlaceTexte{id.longueurTextes, 3};
            }
        }
    });
    Signatures s;
    s.dimensionne(total);
    id.signatures = &s;
    s.blocs.resize(size_t(tranches) + 1);
    id.douteuses.resize(size_t(tranches));
    for (int t = 0; t <= tranches; ++t)
        s.blocs[size_t(t)] = std::make_unique<BlocMots>();
    // The mapped pages are let go of from this process (the system keeps them in its cache) behind the
    // tranches all done, some megabytes at a time: the mapping never holds the whole file, and few calls
    // interrupt the threads. The texts mostly follow the recipes in the file; one that does not is read
    // again from the cache.
    const std::unique_ptr<std::atomic<bool>[]> faites(new std::atomic<bool>[size_t(tranches)]{});
    std::mutex relache;
    int curseur = 0;
    qint64 relacheJusqua = 0;
    const auto termine = [&](int t) {
        faites[size_t(t)].store(true, std::memory_order_release);
        const std::unique_lock verrou(relache, std::try_to_lock);
        if (!verrou.owns_lock())
            return;
        while (curseur < tranches && faites[size_t(curseur)].load(std::memory_order_acquire))
            ++curseur;
        qint64 borne = id.longueurTextes;
        for (size_t r = premier(curseur); curseur < tranches && r < premier(curseur + 1); ++r)
            if (id.places[r].position >= 0) {
                borne = id.places[r].position;
                break;
            }
        constexpr qint64 kRelacheMin = qint64(16) << 20;
        if (borne - relacheJusqua >= kRelacheMin || (curseur == tranches && borne > relacheJusqua)) {
            projection.front().relache(relacheJusqua, borne - relacheJusqua);
            relacheJusqua = borne;
        }
    };
    if (total > 0)
        RepartitTranches(tranches, filsDisponibles(), [&](int t) {
            identifieTranche(id, premier(t), premier(t + 1), *s.blocs[size_t(t)], id.douteuses[size_t(t)]);
            termine(t);
        });
    g_brouillons = {};
    // Texts the threads could not take as their records say: read the usual way, into a block of their own.
    BlocMots &reste = *s.blocs[size_t(tranches)];
    ProfilCompact p;
    std::vector<std::pair<size_t, size_t>> debutsReste;
    for (const std::vector<quint32> &douteuses : id.douteuses)
        for (const quint32 r : douteuses) {
            if (id.arret || arret()) {
                id.arret = true;
                break;
            }
            const EnregIndexTexte e = LitEnregIndexTexte(int(r) + 1);
            bool stocke = false, personnelle = false;
            ProfilCompactTexte(LitTexteRecette(qint64(e.Position), e.Taille, stocke, personnelle), p);
            TrieMotsParCrc(p.mots);
            debutsReste.push_back({r, s.place(r, int(r) + 1, p, reste)});
        }
    if (id.arret) {
        g_bilan.arrete = true;
        TermineRechercheSimilaires();
        return false;
    }
    s.relie(reste, debutsReste);
    s.relieGrandsNombres();
    VecteurBrut<PlaceTexte>().swap(id.places);
    s.trie();
    g_signatures = std::move(s);
    const bool ok = g_ecriture.lance(g_signatures);
    jauge(50);
    return ok;
}

bool RechercheRecettesSimilaires(const QString &texte, const QString &titre)
{
    if (TauxSimilariteMini == 0 && EcartMotsMaxi == 0
        && !DemandeSeuilsSimilarite(TauxSimilariteMini, EcartMotsMaxi))
        return false;
    const bool toutes = titre.isEmpty();
    g_bilan.arrete = false;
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

bool AttendFichierSignatures()
{
    return g_ecriture.attend();
}

void TermineRechercheSimilaires()
{
    g_ecriture.abandonne();
    g_signatures.vide();
    QFile::remove(CheminsFichiers.CheminRecettesIdent);
}

const BilanSimilaires &DernierBilanSimilaires()
{
    return g_bilan;
}
