#include "recipes/RecettesSimilaires.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include "shared/LanceFichier.h"
#include "shared/ListeAuto.h"
#include "shared/ProfilMots.h"
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <numeric>
#include <unordered_map>

using namespace donnees;

int TauxSimilariteMini = 0;
int EcartMotsMaxi = 0;

namespace {

BilanSimilaires g_bilan;

// ---- Word profiles on CRCs ----

bool estSeparateur(char16_t c)
{
    switch (c) {
    case u' ': case u',': case u'\'': case u':': case u';': case u'/': case u'\\': case u'.':
    case u'(': case u')': case u'[': case u']': case u'#': case u'+':
        return true;
    default:
        return false;
    }
}

bool estChiffreOuSigne(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// Open-addressing table CRC -> index of the word in the text, reused from one text to the next.
class TableMots {
public:
    void prepare(size_t mots)
    {
        size_t taille = 64;
        while (taille < 2 * mots)
            taille *= 2;
        if (cles_.size() < taille) {
            cles_.assign(taille, 0);
            valeurs_.assign(taille, 0);
            generations_.assign(taille, 0);
            generation_ = 0;
        }
        masque_ = cles_.size() - 1;
        if (++generation_ == 0) {
            std::fill(generations_.begin(), generations_.end(), 0);
            generation_ = 1;
        }
    }
    // The index stored for the key, or -1 after storing `nouveau` for it.
    int cherche(quint32 cle, int nouveau)
    {
        size_t i = (cle * 0x9E3779B1u) & masque_;
        while (generations_[i] == generation_) {
            if (cles_[i] == cle)
                return valeurs_[i];
            i = (i + 1) & masque_;
        }
        generations_[i] = generation_;
        cles_[i] = cle;
        valeurs_[i] = nouveau;
        return -1;
    }

private:
    std::vector<quint32> cles_;
    std::vector<int> valeurs_;
    std::vector<quint32> generations_;
    quint32 generation_ = 0;
    size_t masque_ = 0;
};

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

// ---- Signature lines ----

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

void ligneSignature(QByteArray &out, int numero, qint64 total, const std::vector<MotSignature> &mots)
{
    static const char hex[] = "0123456789ABCDEF";
    // At most 20 digits per number, 8 per CRC and a slash each.
    out.resize(qsizetype(2 * 21 + mots.size() * 30));
    char *o = out.data();
    o = ecritChiffres(o, quint64(std::max<qint64>(0, total)), 4);
    *o++ = '/';
    o = ecritChiffres(o, quint64(std::max(0, numero)), 5);
    for (const MotSignature &m : mots) {
        *o++ = '/';
        o = ecritChiffres(o, m.nombre, 3);
        for (int d = 28; d >= 0; d -= 4)
            *o++ = hex[(m.crc >> d) & 0xF];
    }
    out.resize(o - out.data());
}

// ---- The signatures in memory ----

// Per recipe: its word counts summed into 64 buckets by CRC. Two texts share at most, in each bucket,
// the smaller of their two sums, so the sum of those minima bounds the covered sum from above: a pair
// whose bound falls short of the rate is never merged word by word.
constexpr int kCasesEsquisse = 64;
using Esquisse = std::array<quint8, kCasesEsquisse>;
constexpr quint8 kEsquisseSaturee = 0xFF; // a bucket past 254 words: no bound for that recipe (a long text)

Esquisse esquisseDe(const MotSignature *mots, size_t n)
{
    std::array<quint64, kCasesEsquisse> sommes{};
    for (size_t k = 0; k < n; ++k)
        sommes[(mots[k].crc * 0x9E3779B1u) >> 26] += mots[k].nombre;
    Esquisse e{};
    for (int b = 0; b < kCasesEsquisse; ++b)
        e[size_t(b)] = quint8(std::min<quint64>(sommes[size_t(b)], kEsquisseSaturee));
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

// Per recipe: its total, number, words (CRC-sorted, for merging) and bucket sums. The words of every
// recipe sit in two flat arrays; a count above 65534 is kept aside. Once sorted, the bucket sums are kept
// in the sorted order, so that the scan of a window reads them one after the other.
struct Signatures {
    bool valides = false;
    std::vector<qint64> totaux;
    std::vector<qint32> numeros;
    std::vector<quint64> debuts{0}; // words of recipe i: debuts[i] .. debuts[i + 1]
    std::vector<quint32> crcs;
    std::vector<quint16> nombres;
    std::unordered_map<quint64, quint32> grandsNombres;
    std::vector<quint32> ordre; // recipes by (total, number)
    std::vector<Esquisse> esquisses; // by recipe while filled, by position in `ordre` once sorted
    std::vector<quint8> saturees;     // by position: the recipe has no bound

    void vide() { *this = Signatures(); }
    size_t taille() const { return totaux.size(); }
    quint32 nombre(quint64 k) const
    {
        return nombres[k] == 0xFFFF ? grandsNombres.at(k) : nombres[k];
    }
    void ajoute(int numero, const ProfilCompact &p)
    {
        totaux.push_back(p.total);
        numeros.push_back(numero);
        std::vector<MotSignature> tries = p.mots;
        std::sort(tries.begin(), tries.end(), [](const MotSignature &a, const MotSignature &b) { return a.crc < b.crc; });
        esquisses.push_back(esquisseDe(tries.data(), tries.size()));
        for (const MotSignature &m : tries) {
            if (m.nombre >= 0xFFFF) {
                grandsNombres.emplace(quint64(crcs.size()), m.nombre);
                nombres.push_back(0xFFFF);
            } else {
                nombres.push_back(quint16(m.nombre));
            }
            crcs.push_back(m.crc);
        }
        debuts.push_back(crcs.size());
    }
    // The profile of recipe r: most frequent words first, equal counts in CRC order.
    void profil(quint32 r, ProfilCompact &p) const
    {
        p.total = totaux[r];
        p.mots.clear();
        for (quint64 k = debuts[r]; k < debuts[r + 1]; ++k)
            p.mots.push_back({crcs[k], nombre(k)});
        std::stable_sort(p.mots.begin(), p.mots.end(),
                         [](const MotSignature &a, const MotSignature &b) { return a.nombre > b.nombre; });
    }
    void trie()
    {
        ordre.resize(taille());
        std::iota(ordre.begin(), ordre.end(), 0u);
        std::sort(ordre.begin(), ordre.end(), [this](quint32 a, quint32 b) {
            return totaux[a] != totaux[b] ? totaux[a] < totaux[b] : numeros[a] < numeros[b];
        });
        // Into the sorted order in place (position p takes recipe ordre[p]), cycle by cycle: no second copy.
        std::vector<bool> place(esquisses.size(), false);
        for (size_t debut = 0; debut < ordre.size(); ++debut) {
            if (place[debut])
                continue;
            const Esquisse premiere = esquisses[debut];
            size_t p = debut;
            while (ordre[p] != debut) {
                esquisses[p] = esquisses[ordre[p]];
                place[p] = true;
                p = ordre[p];
            }
            esquisses[p] = premiere;
            place[p] = true;
        }
        saturees.resize(esquisses.size());
        for (size_t p = 0; p < esquisses.size(); ++p)
            saturees[p] = esquisseSaturee(esquisses[p]);
        valides = true;
    }
};
Signatures g_signatures;

// Sum of the counts of recipe o that recipe h covers: the words of o found in h no more often than in h.
// With minimum: -1 as soon as the rest of the words can no longer bring the sum up to it.
qint64 sommeCouverte(const Signatures &s, quint32 h, quint32 o, qint64 minimum = 0)
{
    quint64 i = s.debuts[h], fi = s.debuts[h + 1];
    quint64 j = s.debuts[o], fj = s.debuts[o + 1];
    qint64 somme = 0;
    // Counts not looked at yet on each side: the sum can grow by at most the smaller of the two.
    qint64 resteH = s.totaux[h], resteO = s.totaux[o];
    while (i < fi && j < fj) {
        const quint32 a = s.crcs[i], b = s.crcs[j];
        if (a < b) {
            resteH -= s.nombre(i);
            ++i;
        } else if (b < a) {
            resteO -= s.nombre(j);
            ++j;
        } else {
            const quint32 c1 = s.nombre(i), c2 = s.nombre(j);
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

// The same against a profile outside the set (words CRC-sorted, total given).
qint64 sommeCouverte(const std::vector<MotSignature> &tete, qint64 total, const Signatures &s, quint32 o,
                     qint64 minimum)
{
    size_t i = 0;
    quint64 j = s.debuts[o], fj = s.debuts[o + 1];
    qint64 somme = 0;
    qint64 resteH = total, resteO = s.totaux[o];
    while (i < tete.size() && j < fj) {
        const quint32 a = tete[i].crc, b = s.crcs[j];
        if (a < b) {
            resteH -= tete[i].nombre;
            ++i;
        } else if (b < a) {
            resteO -= s.nombre(j);
            ++j;
        } else {
            const quint32 c1 = tete[i].nombre, c2 = s.nombre(j);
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
    g_signatures.vide();
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettesIdent))
        return false;
    ProfilCompact p;
    ParcourtLignes(f, [&](qint64 d, qint64 fin, qint64, const char *octets) {
        int numero = 0;
        if (fin > d && LitSignatureRecette(QString::fromLatin1(octets, fin - d), numero, p))
            g_signatures.ajoute(numero, p);
        return true;
    });
    g_signatures.trie();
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
    std::sort(tete.mots.begin(), tete.mots.end(), [](const MotSignature &a, const MotSignature &b) { return a.crc < b.crc; });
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

} // namespace

void ProfilCompactTexte(QStringView texte, ProfilCompact &profil)
{
    profil.total = 0;
    profil.mots.clear();
    thread_local TableMots table;
    thread_local QByteArray octets;
    thread_local std::vector<quint32> premiers; // first appearance of each word, in order
    premiers.clear();
    table.prepare(size_t(texte.size() / 2 + 1));
    const qsizetype n = texte.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(texte.data());
    bool unMot = false;
    qsizetype i = 0;
    while (i < n) {
        // Separators, and CR LF as one.
        while (i < n && (estSeparateur(d[i]) || (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')))
            i += d[i] == u'\r' ? 2 : 1;
        if (i >= n)
            break;
        const qsizetype debut = i;
        bool nombrePossible = true;
        while (i < n && !estSeparateur(d[i]) && !(d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')) {
            nombrePossible = nombrePossible && estChiffreOuSigne(d[i]);
            ++i;
        }
        unMot = true;
        const QStringView mot = texte.mid(debut, i - debut);
        if (nombrePossible && EstNombre(mot.toString()))
            continue;
        ++profil.total;
        const quint32 crc = crcMot(mot, octets);
        const int k = table.cherche(crc, int(profil.mots.size()));
        if (k >= 0) {
            ++profil.mots[size_t(k)].nombre;
        } else {
            profil.mots.push_back({crc, 1});
        }
    }
    // A text without any word is one empty word.
    if (!unMot) {
        profil.total = 1;
        profil.mots.push_back({0, 1});
    }
    std::stable_sort(profil.mots.begin(), profil.mots.end(),
                     [](const MotSignature &a, const MotSignature &b) { return a.nombre > b.nombre; });
}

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
    g_signatures.vide();
    g_signatures.totaux.reserve(size_t(std::max(0, NbRecettes)));
    g_signatures.numeros.reserve(size_t(std::max(0, NbRecettes)));
    g_signatures.debuts.reserve(size_t(std::max(0, NbRecettes)) + 1);
    g_signatures.esquisses.reserve(size_t(std::max(0, NbRecettes)));
    // Words weigh about one item per nine bytes of text.
    const qint64 octets = IdentiteDe(CheminsFichiers.CheminRecettes2).taille;
    g_signatures.crcs.reserve(size_t(std::max<qint64>(0, octets / 9)));
    g_signatures.nombres.reserve(size_t(std::max<qint64>(0, octets / 9)));
    ProfilCompact p;
    CadenceSuivi cadence;
    for (int i = 1; i <= NbRecettes; ++i) {
        if (arret()) {
            g_bilan.arrete = true;
            break;
        }
        const EnregIndexTexte r = LitEnregIndexTexte(i);
        QString corps;
        if (r.Position >= 1 && r.Taille >= 3) {
            bool stocke = false, personnelle = false;
            corps = LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
        }
        ProfilCompactTexte(corps, p);
        g_signatures.ajoute(i, p);
        if (cadence.due())
            jauge(int(std::nearbyint(double(i + 1) / NbRecettes * 50)));
    }
    if (g_bilan.arrete) {
        TermineRechercheSimilaires();
        return false;
    }
    g_signatures.trie();
    EcritureSure fichier(CheminsFichiers.CheminRecettesIdent);
    bool ok = fichier.ouverte();
    QByteArray ligne;
    for (quint32 r : g_signatures.ordre) {
        if (!ok)
            break;
        g_signatures.profil(r, p);
        ligneSignature(ligne, g_signatures.numeros[r], p.total, p.mots);
        ligne += "\r\n";
        ok = fichier.ecrit(ligne);
    }
    ok = ok && fichier.valide();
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

void TermineRechercheSimilaires()
{
    g_signatures.vide();
    QFile::remove(CheminsFichiers.CheminRecettesIdent);
}

const BilanSimilaires &DernierBilanSimilaires()
{
    return g_bilan;
}
