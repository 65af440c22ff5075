#include "recipes/EntretienMagasin.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Commissions.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Photos.h"
#include "shared/FonctionsChaine.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUtf8StringView>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace donnees;


// ---- Sort ----

QString CleTriTitre(const QString &titre)
{
    qsizetype debut = 0, fin = titre.size();
    while (fin > 0 && titre.at(fin - 1) == QLatin1Char(' '))
        --fin;
    while (debut < fin && titre.at(debut) == QLatin1Char(' '))
        ++debut;
    return SansAccents(titre.mid(debut, fin - debut), true).toUpper();
}

namespace {
// CleTriTitre byte by byte: each Windows-1252 byte of a title gives one or two UTF-16 units of the key
// (the case mapping may lengthen a letter), each unit written as its rank among every unit the table
// holds. Comparing rank bytes then orders keys as comparing their UTF-16 units does, without building a
// string per title. valide is false should the units not fit in one byte each.
struct TableClesTri {
    std::array<std::array<uchar, 2>, 256> rangs{};
    std::array<uchar, 256> longueurs{};
    bool valide = true;
};

const TableClesTri &tableClesTri()
{
    static const TableClesTri table = [] {
        TableClesTri t;
        std::array<QString, 256> cles;
        std::vector<char16_t> unites;
        for (int b = 0; b < 256; ++b) {
            cles[size_t(b)] = SansAccents(QString(Codec1252::toUnicode(uchar(b))), true).toUpper();
            if (cles[size_t(b)].size() > 2) {
                t.valide = false;
                return t;
            }
            for (QChar c : cles[size_t(b)])
                unites.push_back(c.unicode());
        }
        std::sort(unites.begin(), unites.end());
        unites.erase(std::unique(unites.begin(), unites.end()), unites.end());
        if (unites.size() > 256) {
            t.valide = false;
            return t;
        }
        for (int b = 0; b < 256; ++b) {
            const QString &c = cles[size_t(b)];
            t.longueurs[size_t(b)] = uchar(c.size());
            for (qsizetype k = 0; k < c.size(); ++k)
                t.rangs[size_t(b)][size_t(k)] = uchar(
                    std::lower_bound(unites.begin(), unites.end(), c.at(k).unicode()) - unites.begin());
        }
        return t;
    }();
    return table;
}

// The sort through QString keys, for a code page whose keys would not fit the byte table.
bool ordreTriChaines(std::vector<int> &ordre)
{
    std::vector<std::pair<QString, int>> cles;
    cles.reserve(size_t(NbRecettes));
    if (!ParcourtEntrees([&cles](int n, const EntreeRecette &e) {
            cles.emplace_back(CleTriTitre(e.Titre), n);
            return true;
        })
        || cles.size() != size_t(NbRecettes))
        return false;
    std::sort(cles.begin(), cles.end(), [](const auto &a, const auto &b) {
        const int c = QStringView(a.first).compare(QStringView(b.first), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    ordre.clear();
    ordre.reserve(cles.size());
    for (const auto &c : cles)
        ordre.push_back(c.second);
    return true;
}

// The order of the distinct keys. Each key is a run of rank bytes; comparing keys as byte strings, a key
// that begins another first, orders them as comparing their texts does.
struct CleDistincte {
    const uchar *octets;
    quint32 longueur;
};

// The bytes of keys, in blocks that never move, each asked of the kernel on its own (on large pages where
// it has them) and given back to it whole at the end: blocks of a few hundred kilobytes from the threads'
// heaps would stay with the process once freed, beside the store the sort maps next.
class OctetsCles {
public:
    OctetsCles() = default;
    OctetsCles(const OctetsCles &) = delete;
    OctetsCles &operator=(const OctetsCles &) = delete;
    OctetsCles(OctetsCles &&o) noexcept : m_blocs(std::move(o.m_blocs)), m_libre(o.m_libre), m_taille(o.m_taille)
    {
        o.m_blocs.clear();
    }
    ~OctetsCles()
    {
        for (const auto &[bloc, taille] : m_blocs)
            ::munmap(bloc, taille);
    }
    // Room for up to n bytes of a key, written there by the caller, then kept by garde(longueur) as long
    // as this.
    uchar *reserve(size_t n)
    {
        if (m_blocs.empty() || m_libre + n > m_taille) {
            const size_t taille = (std::max(n, kGrandePage) + kGrandePage - 1) & ~(kGrandePage - 1);
            void *p = ::mmap(nullptr, taille, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            ::madvise(p, taille, MADV_HUGEPAGE);
            m_blocs.emplace_back(static_cast<uchar *>(p), taille);
            m_libre = 0;
            m_taille = taille;
        }
        return m_blocs.back().first + m_libre;
    }
    void garde(size_t longueur) { m_libre += longueur; }

private:
    std::vector<std::pair<uchar *, size_t>> m_blocs;
    size_t m_libre = 0, m_taille = 0;
};

// Sixteen rank bytes of a key (zeros past its end), most significant first, beside the key, sorted as
// contiguous records.
struct CleTriee {
    quint64 mots[2];
    const uchar *octets;
    quint32 longueur;
    int cle;
};

// Bytes d to d + 16 of the key into its mots.
void chargeMots(CleTriee &t, size_t d)
{
    quint64 m[2] = {0, 0};
    for (size_t j = 0; j < 16; ++j)
        m[j / 8] = (m[j / 8] << 8) | (d + j < t.longueur ? t.octets[d + j] : 0);
    t.mots[0] = m[0];
    t.mots[1] = m[1];
}

bool memesMots(const CleTriee &a, const CleTriee &b)
{
    return a.mots[0] == b.mots[0] && a.mots[1] == b.mots[1];
}

void departageCles(CleTriee *debut, CleTriee *fin, size_t d);

// The runs of [debut, fin), in order of their mots (bytes d - 16 to d), whose mots are equal, each put in
// order by what follows.
void departageSuites(CleTriee *debut, CleTriee *fin, size_t d)
{
    for (CleTriee *i = debut; i != fin;) {
        CleTriee *j = i + 1;
        while (j != fin && memesMots(*i, *j))
            ++j;
        if (j - i > 1)
            departageCles(i, j, d);
        i = j;
    }
}

// Keys equal in their first d bytes, zeros counted past their ends: those that end within these bytes
// begin each other, the shorter first, and begin all the longer ones, which their next sixteen bytes
// order, read into contiguous records (a comparison through the keys' bytes waited on memory each time).
void departageCles(CleTriee *debut, CleTriee *fin, size_t d)
{
    CleTriee *longues = std::partition(debut, fin, [d](const CleTriee &t) { return t.longueur <= d; });
    std::sort(debut, longues, [](const CleTriee &a, const CleTriee &b) { return a.longueur < b.longueur; });
    if (fin - longues < 2)
        return;
    // The keys' bytes lie all over memory: those of the keys a few records on are asked for ahead.
    constexpr ptrdiff_t kAvance = 8;
    for (CleTriee *t = longues; t != fin; ++t) {
        if (fin - t > kAvance)
            __builtin_prefetch(t[kAvance].octets + d);
        chargeMots(*t, d);
    }
    std::sort(longues, fin, [](const CleTriee &a, const CleTriee &b) {
        return a.mots[0] != b.mots[0] ? a.mots[0] < b.mots[0] : a.mots[1] < b.mots[1];
    });
    departageSuites(longues, fin, d + 16);
}

// Byte k (0: least significant) of a record's 128-bit head.
uchar octetTete(const CleTriee &t, int k)
{
    return uchar(t.mots[k < 8 ? 1 : 0] >> (8 * (k & 7)));
}

// The m records at x put in order of their heads' bytes 0 to octets - 1 (all sharing the bytes above) by a
// stable radix sort through tmp (room for m records), the result left at x.
void trieTetes(CleTriee *x, CleTriee *tmp, size_t m, int octets)
{
    std::vector<std::array<size_t, 256>> comptes(static_cast<size_t>(octets));
    for (auto &c : comptes)
        c.fill(0);
    for (size_t i = 0; i < m; ++i)
        for (int k = 0; k < octets; ++k)
            ++comptes[size_t(k)][octetTete(x[i], k)];
    CleTriee *de = x, *vers = tmp;
    for (int k = 0; k < octets; ++k) {
        std::array<size_t, 256> &c = comptes[size_t(k)];
        // A byte that every key shares leaves the order as it is.
        if (std::find(c.begin(), c.end(), m) != c.end())
            continue;
        size_t somme = 0;
        for (size_t &y : c)
            somme += std::exchange(y, somme);
        for (size_t i = 0; i < m; ++i)
            vers[c[octetTete(de[i], k)]++] = de[i];
        std::swap(de, vers);
    }
    if (de != x)
        std::copy(de, de + m, x);
}

// The distinct keys in order: their first sixteen bytes by a radix sort on contiguous records (a
// collection of nearly all distinct titles has as many keys as recipes), then the keys that share them by
// their next sixteen, and so on. The records are first dealt out by their first byte, each share then
// sorted on its own by several threads: the same stable sort, cut where no record crosses.
VecteurGrandesPagesBrut<CleTriee> trieCles(const VecteurGrandesPagesBrut<CleDistincte> &cles)
{
    const size_t n = cles.size();
    VecteurGrandesPagesBrut<CleTriee> a, b;
    a.resize(n);
    b.resize(n);
    // The records made and dealt out by their first byte on several threads, each over a run of the keys:
    // a run's records go after those of the runs before it that share their first byte, so the dealing
    // keeps the keys' order within a byte as one thread would.
    const int fils = FilsDisponibles(8);
    const int runs = int(std::clamp<size_t>(n / 4096, 1, 16));
    std::vector<std::array<size_t, 256>> places(static_cast<size_t>(runs));
    const auto debutRun = [&](int r) { return n * size_t(r) / size_t(runs); };
    RepartitTranches(runs, fils, [&](int r) {
        std::array<size_t, 256> &c = places[size_t(r)];
        c.fill(0);
        for (size_t k = debutRun(r); k < debutRun(r + 1); ++k) {
            CleTriee &t = a[k];
            t.octets = cles[k].octets;
            t.longueur = cles[k].longueur;
            t.cle = int(k);
            chargeMots(t, 0);
            ++c[octetTete(t, 15)];
        }
    });
    std::array<size_t, 257> debuts{};
    size_t somme = 0;
    for (size_t x = 0; x < 256; ++x) {
        debuts[x] = somme;
        for (std::array<size_t, 256> &c : places)
            somme += std::exchange(c[x], somme);
    }
    debuts[256] = somme;
    RepartitTranches(runs, fils, [&](int r) {
        std::array<size_t, 256> &c = places[size_t(r)];
        for (size_t k = debutRun(r); k < debutRun(r + 1); ++k)
            b[c[octetTete(a[k], 15)]++] = a[k];
    });
    RepartitTranches(256, fils, [&](int x) {
        const size_t d = debuts[size_t(x)], m = debuts[size_t(x) + 1] - d;
        if (m < 2)
            return;
        trieTetes(b.data() + d, a.data() + d, m, 15);
        departageSuites(b.data() + d, b.data() + d + m, 16);
    });
    return b;
}

// Open addressing with linear probing over a power of two of slots, at most half full. A slot holds the
// low half of a key's hash and the key's index plus one (0: free): a probe reads a key only when the
// halves match, and the table doubles without reading the keys.
class TableHachage {
public:
    TableHachage() { m_alveoles = nouvelle(1024); }

    // The index of the key of hash h for which egale(index) holds, else -1 with the slot where it goes.
    template <typename Egale>
    int cherche(quint64 h, size_t &alveole, Egale egale) const
    {
        const size_t masque = m_alveoles.size() - 1;
        const quint32 marque = quint32(h);
        for (size_t i = size_t(h) & masque;; i = (i + 1) & masque) {
            const quint64 a = m_alveoles[i];
            if (a == 0) {
                alveole = i;
                return -1;
            }
            if (quint32(a >> 32) == marque && egale(int(quint32(a)) - 1))
                return int(quint32(a)) - 1;
        }
    }
    // Fills the slot cherche gave with key number `index` of hash h, the keys being numbered from 0 as
    // they are added.
    void ajoute(size_t alveole, quint64 h, int index)
    {
        m_alveoles[alveole] = (quint64(quint32(h)) << 32) | quint64(quint32(index + 1));
        if (size_t(index + 1) * 2 <= m_alveoles.size())
            return;
        VecteurGrandesPages<quint64> nouvelles = nouvelle(m_alveoles.size() * 2);
        const size_t masque = nouvelles.size() - 1;
        for (const quint64 a : m_alveoles) {
            if (a == 0)
                continue;
            size_t i = size_t(a >> 32) & masque;
            while (nouvelles[i] != 0)
                i = (i + 1) & masque;
            nouvelles[i] = a;
        }
        m_alveoles.swap(nouvelles);
    }

private:
    static VecteurGrandesPages<quint64> nouvelle(size_t alveoles)
    {
        return VecteurGrandesPages<quint64>(alveoles, 0);
    }
    VecteurGrandesPages<quint64> m_alveoles;
};
}

bool OrdreTriTitres(std::vector<int> &ordre)
{
    const TableClesTri &table = tableClesTri();
    if (!table.valide)
        return ordreTriChaines(ordre);
    // A big collection holds few distinct titles beside its recipes (variants of the same dishes): each
    // distinct key is kept once, sorted, and the recipes are then put in the order of their keys.
    // The tables that grow large are on large pages (VecteurGrandesPages): a store of distinct titles
    // needs tens of megabytes of them, and new memory written 4 KB page by 4 KB page, one fault each, cost
    // more than all the rest of the work.
    // The tables of a known size that the threads fill whole are not zeroed first
    // (VecteurGrandesPagesBrut): each page is then first touched by the thread that fills it.
    const size_t nb = size_t(std::max(NbRecettes, 0));
    // Each title's key is worked out in tranches on several threads, each tranche keeping its keys' bytes
    // in blocks of its own, with its hash, by which the distinct keys are then found.
    struct CleRecette {
        const uchar *octets;
        quint32 longueur;
        quint64 h;
    };
    VecteurGrandesPagesBrut<CleRecette> clesRecettes(nb);
    const int tranches = int(std::min<size_t>(std::max<size_t>(nb / 1024, 1), 16));
    std::vector<OctetsCles> octetsTranches(static_cast<size_t>(tranches));
    std::vector<size_t> vues(static_cast<size_t>(tranches), 0);
    if (!ParcourtEntreesBrutesParTranches(tranches, FilsDisponibles(8), [&](int t, int n, const EntreeBrute &e) {
            if (n < 1 || size_t(n) > nb)
                return false;
            std::string_view titre = e.Titre();
            while (!titre.empty() && titre.back() == ' ')
                titre.remove_suffix(1);
            while (!titre.empty() && titre.front() == ' ')
                titre.remove_prefix(1);
            // At most two rank bytes per title byte, written straight into the tranche's blocks.
            uchar *const cle = octetsTranches[size_t(t)].reserve(2 * titre.size());
            uchar *p = cle;
            for (const char x : titre) {
                const uchar b = uchar(x);
                p[0] = table.rangs[b][0];
                p[1] = table.rangs[b][1];
                p += table.longueurs[b];
            }
            const size_t longueur = size_t(p - cle);
            octetsTranches[size_t(t)].garde(longueur);
            clesRecettes[size_t(n - 1)] = {cle, quint32(longueur),
                std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char *>(cle), longueur))};
            ++vues[size_t(t)];
            return true;
        }))
        return false;
    size_t toutesVues = 0;
    for (const size_t v : vues)
        toutesVues += v;
    if (toutesVues != nb)
        return false;
    // The distinct keys found by as many threads as parts, each part holding the keys whose hash's top bits
    // name it, numbered in recipe order within their part; the parts' keys then follow one another. Only
    // the distinct keys' order counts below, and a key's place among other keys does not depend on its
    // number.
    constexpr int kBitsParts = 4, kParts = 1 << kBitsParts;
    const auto partDe = [](quint64 h) { return int(h >> (64 - kBitsParts)); };
    std::vector<VecteurGrandesPages<CleDistincte>> clesParts(kParts);
    VecteurGrandesPagesBrut<int> cleDe(nb); // recipe n - 1 -> its key, first within its part
    RepartitTranches(kParts, FilsDisponibles(8), [&](int part) {
        VecteurGrandesPages<CleDistincte> &cles = clesParts[size_t(part)];
        TableHachage alveoles;
        for (size_t n = 0; n < nb; ++n) {
            const CleRecette &c = clesRecettes[n];
            if (partDe(c.h) != part)
                continue;
            size_t alveole = 0;
            int k = alveoles.cherche(c.h, alveole, [&](int i) {
                const CleDistincte &d = cles[size_t(i)];
                return d.longueur == c.longueur && std::memcmp(d.octets, c.octets, c.longueur) == 0;
            });
            if (k < 0) {
                k = int(cles.size());
                cles.push_back({c.octets, c.longueur});
                alveoles.ajoute(alveole, c.h, k);
            }
            cleDe[n] = k;
        }
    });
    std::array<int, kParts> premiere{};
    size_t distinctes = 0;
    for (int p = 0; p < kParts; ++p) {
        premiere[size_t(p)] = int(distinctes);
        distinctes += clesParts[size_t(p)].size();
    }
    VecteurGrandesPagesBrut<CleDistincte> cles(distinctes);
    RepartitTranches(kParts, FilsDisponibles(8), [&](int p) {
        const VecteurGrandesPages<CleDistincte> &part = clesParts[size_t(p)];
        std::copy(part.begin(), part.end(), cles.begin() + premiere[size_t(p)]);
    });
    clesParts = {};
    for (size_t n = 0; n < nb; ++n)
        cleDe[n] += premiere[size_t(partDe(clesRecettes[n].h))];
    const VecteurGrandesPagesBrut<CleTriee> rangees = trieCles(cles);

    // Recipes counted out by the rank of their key, in store order within one key.
    std::vector<int> debutRang;
    ReserveGrandesPages(debutRang, cles.size() + 1);
    debutRang.resize(cles.size() + 1, 0);
    VecteurGrandesPagesBrut<int> rangDe(cles.size());
    for (size_t r = 0; r < rangees.size(); ++r)
        rangDe[size_t(rangees[r].cle)] = int(r);
    for (const int d : cleDe)
        ++debutRang[size_t(rangDe[size_t(d)]) + 1];
    for (size_t r = 1; r < debutRang.size(); ++r)
        debutRang[r] += debutRang[r - 1];
    ordre.clear();
    ReserveGrandesPages(ordre, cleDe.size());
    ordre.resize(cleDe.size(), 0);
    for (size_t k = 0; k < cleDe.size(); ++k)
        ordre[size_t(debutRang[size_t(rangDe[size_t(cleDe[k])])]++)] = int(k) + 1;
    return true;
}

ResultatTri TrieMagasin(const ProgressionEntretien &progression)
{
    ResultatTri r;
    // The order is worked out on a thread of its own while the rewrite finds the store's bounds and maps
    // its entries, which do not depend on it; the rewrite waits for it before anything is written.
    std::vector<int> ordre;
    bool ordreLu = false;
    std::exception_ptr erreur;
    FilAttendu attente;
    attente.fil = LanceFil([&] {
        try {
            ordreLu = OrdreTriTitres(ordre);
        } catch (...) {
            erreur = std::current_exception();
        }
    });
    bool rienNeBouge = false;
    ReecritureComplete travail;
    travail.ordreAVenir = [&](std::vector<int> &o) {
        attente.attend();
        if (erreur)
            std::rethrow_exception(erreur);
        if (!ordreLu) {
            SignaleEchecEcriture(CheminsFichiers.CheminRecettes);
            return IssueReecriture::Echec;
        }
        for (size_t k = 0; k < ordre.size(); ++k)
            if (ordre[k] != int(k) + 1)
                ++r.deplacees;
        if (r.deplacees == 0) {
            rienNeBouge = true;
            return IssueReecriture::Arretee;
        }
        o = std::move(ordre);
        return IssueReecriture::Faite;
    };
    travail.progression = progression;
    travail.videCommissions = true;
    r.issue = ReecritMagasin(travail, QStringLiteral("tri"));
    if (rienNeBouge) {
        // Nothing moves: the store keeps its bytes; the shopping list goes all the same.
        TransactionMagasin transaction(QStringLiteral("tri"));
        RenumeroteListesRecettes(transaction, [](int m) { return m; }, true);
        r.issue = IssueReecriture::Echec;
        if (!transaction.estVide() && !transaction.valide()) {
            SignaleEchecEcriture(transaction.cheminEchec());
            return r;
        }
        if (progression)
            progression(NbRecettes, NbRecettes);
        RecetteSauveeAvant = true;
        CreeIndexRecettes();
        ConstruitIndexTitre(false);
        r.issue = IssueReecriture::Faite;
        return r;
    }
    if (r.issue != IssueReecriture::Faite)
        r.deplacees = 0;
    return r;
}

// ---- Rewrites of every recipe ----

namespace {
// The scans cut a store into tranches of at least this many recipes, shared among threads.
constexpr int kRecettesParTrancheScan = 512;
constexpr int kTranchesScan = 64;
constexpr int kFilsScan = 8;
bool parcourtCorps(const std::function<void(int, const char *, qint64, bool, bool)> &rappel,
                   const ProgressionEntretien &progression);
void signaleTexteIllisible();
}

namespace {
QString texteRecette(int n, bool &personnelle)
{
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    bool stocke = false;
    return LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
}
}

IssueReecriture ResauveToutesRecettes(const ProgressionEntretien &progression)
{
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    // An item already in the plain frame would be written back byte for byte: it is copied.
    std::vector<bool> aRefaire(size_t(NbRecettes) + 1, false);
    int nombre = 0;
    if (!parcourtCorps(
            [&](int n, const char *, qint64, bool, bool normal) {
                aRefaire[size_t(n)] = !normal;
                nombre += normal ? 0 : 1;
            },
            {}))
        return IssueReecriture::Echec;
    // Every item already as it would be written: the file would come out byte for byte the same.
    if (nombre == 0) {
        if (progression)
            progression(NbRecettes, NbRecettes);
        RecetteSauveeAvant = true;
        return IssueReecriture::Faite;
    }
    ReecritureComplete travail;
    travail.copieEntrees = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    travail.change = [&aRefaire](int n, ModificationRecette &m) {
        if (!aRefaire[size_t(n)])
            return false;
        m.texteStocke = texteRecette(n, m.personnelle);
        return true;
    };
    return ReecritMagasin(travail, QStringLiteral("re-sauvegarde"));
}

IssueReecriture ReindexeToutesRecettes(const std::function<bool()> &arret, const ProgressionEntretien &progression)
{
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    LotAnalyse lot;
    OptionsAnalyse options;
    options.appliquerRegles = true;
    ReecritureComplete travail;
    travail.copieTextes = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    bool lisible = true;
    travail.change = [&](int n, ModificationRecette &m) {
        bool ok = false;
        m.entree = LitFicheRecette(n, false, false, &ok);
        if (!ok) {
            lisible = false;
            return false;
        }
        const ResultatAnalyse a = lot.analyseTexteStocke(texteRecette(n, m.personnelle), options);
        const QString nombre = NombreSigne(a.nbIngredients);
        if (m.entree.CodesIngredients == a.codes && m.entree.NbIngredientsRecette == nombre)
            return false;
        m.entree.CodesIngredients = a.codes;
        m.entree.NbIngredientsRecette = nombre;
        return true;
    };
    bool arrete = false;
    // An unreadable entry stops the job before anything is replaced.
    travail.arret = [&] {
        if (!lisible)
            return true;
        return arrete = arret && arret();
    };
    const IssueReecriture issue = ReecritMagasin(travail, QStringLiteral("indexation"));
    if (issue == IssueReecriture::Arretee && !arrete) {
        SignaleEchecEcriture(CheminsFichiers.CheminRecettes);
        return IssueReecriture::Echec;
    }
    return issue;
}

namespace {
// The body of a stored item when it carries the personal mark ("[Perso]" right after its frame), with
// the frame's length; nullptr for any other item.
const char *corpsPersonnel(const char *item, qint64 taille, int &h, qint64 &b)
{
    if (!EnTeteTexteRecette(item, taille, h, b) || h + b != taille || b < 7 || std::memcmp(item + h, "[Perso]", 7) != 0)
        return nullptr;
    return item + h;
}
}

IssueReecriture BasculeRecettesPersonnelles(int &nombre, const ProgressionEntretien &progression)
{
    nombre = 0;
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    // Which recipes are personal, from one streaming walk of the text file in tranches on threads: the
    // rewrite then looks only at their items, and copies every other one without touching it. Without
    // any, nothing is written at all.
    std::vector<char> personnelles(size_t(NbRecettes) + 1, 0);
    const int tranches = std::clamp(NbRecettes / kRecettesParTrancheScan, 1, kTranchesScan);
    if (ParcourtTextesBrutsParTranches(tranches, FilsDisponibles(kFilsScan), [&](int, int n, const TexteBrut &t) {
            personnelles[size_t(n)] = t.personnelle ? 1 : 0;
        })
        != 0) {
        // An item that does not read as its record says is the rewrite's to copy as it stands: every
        // recipe is looked at there, and the files are rewritten only when some item is personal.
        std::fill(personnelles.begin(), personnelles.end(), 1);
        const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
        FichierBrut f;
        const qint64 taille = f.ouvreLecture(CheminsFichiers.CheminRecettes2) ? f.taille() : -1;
        if (taille < 0) {
            signaleTexteIllisible();
            return IssueReecriture::Echec;
        }
        LectureSuivie lecture(f, taille);
        bool trouvee = false;
        for (int n = 1; !trouvee && n <= NbRecettes && size_t(n) <= enregs.size(); ++n) {
            const qint64 p = qint64(enregs[size_t(n - 1)].Position) - 1, t = qint64(enregs[size_t(n - 1)].Taille);
            const char *item = p >= 0 && t >= 0 ? lecture.octets(p, t) : nullptr;
            int h = 0;
            qint64 b = 0;
            trouvee = item && corpsPersonnel(item, t, h, b);
        }
        if (!trouvee)
            return IssueReecriture::Faite;
    } else if (std::find(personnelles.begin(), personnelles.end(), 1) == personnelles.end()) {
        return IssueReecriture::Faite;
    }
    ReecritureComplete travail;
    travail.copieEntrees = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    // Only the frame changes: "(" & the new length & ")" in front of the body after its mark, which is
    // copied as stored (one byte is one character, so the stored bytes are the text's).
    travail.recadre = [&nombre, &personnelles](int n, const char *item, qint64 taille, QByteArray &entete, qint64 &suite) {
        int h = 0;
        qint64 b = 0;
        if (n < 1 || size_t(n) >= personnelles.size() || !personnelles[size_t(n)] || !corpsPersonnel(item, taille, h, b))
            return false;
        entete = '(' + QByteArray::number(b - 7) + ')';
        suite = h + 7;
        ++nombre;
        return true;
    };
    const IssueReecriture issue = ReecritMagasin(travail, QStringLiteral("recettes personnelles"));
    if (issue != IssueReecriture::Faite)
        nombre = 0;
    return issue;
}

// ---- Scans ----

namespace {

// A scan of the whole store in tranches on several threads, and its progress: each thread adds to the
// count 1,024 recipes at a time (each recipe when there is one tranche), and the calling thread tells it.
class ScanParTranches {
public:
    explicit ScanParTranches(const ProgressionEntretien &progression)
        : m_progression(progression), m_total(NbRecettes),
          m_tranches(std::clamp(m_total / kRecettesParTrancheScan, 1, kTranchesScan)),
          m_appelant(std::this_thread::get_id())
    {
    }
    int total() const { return m_total; }
    int tranches() const { return m_tranches; }
    static int fils() { return FilsDisponibles(kFilsScan); }
    // Recipe n has been scanned (by any thread).
    void vue(int n)
    {
        if ((n & 1023) != 0 && m_tranches != 1)
            return;
        const int faites = m_tranches == 1 ? n : m_vues.fetch_add(1024, std::memory_order_relaxed) + 1024;
        if (m_progression && std::this_thread::get_id() == m_appelant)
            m_progression(std::min(faites, m_total), m_total);
    }
    void finie() const
    {
        if (m_progression)
            m_progression(m_total, m_total);
    }

private:
    const ProgressionEntretien &m_progression;
    const int m_total, m_tranches;
    const std::thread::id m_appelant;
    std::atomic<int> m_vues{0};
};

// A stored text that does not match the content index.
void signaleTexteIllisible()
{
    MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                          "sauvegarde."),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
}

// The stored text bytes that are lower-case letters (upper-casing changes them, lower-casing does not).
const std::array<bool, 256> &minuscules1252()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const QString c = Codec1252::decode(QByteArray(1, char(i)));
            t[size_t(i)] = c.size() == 1 && c.at(0).toUpper() != c.at(0) && c.at(0).toLower() == c.at(0);
        }
        return t;
    }();
    return table;
}

bool grammaireDouteuse(const char *corps, qint64 taille)
{
    if (taille <= 0)
        return true;
    const std::array<bool, 256> &minuscule = minuscules1252();
    // The first character, and the one after each line break, the last line's included.
    if (minuscule[uchar(corps[0])])
        return true;
    // The "#" found 64 bytes at a time, one mask per block, then the byte after each set bit.
    for (qint64 bloc = 0; bloc < taille; bloc += 64) {
        for (quint64 m = MasqueOctets64(corps + bloc, std::min<qint64>(64, taille - bloc), '#'); m != 0; m &= m - 1) {
            const qint64 suivant = bloc + std::countr_zero(m) + 1;
            if (suivant < taille && minuscule[uchar(corps[suivant])])
                return true;
        }
    }
    return false;
}

// Every stored text in store order, read from the text file in large blocks: rappel(n, body, size,
// personal, plain frame) with the body after its frame and its "[Perso]" mark. False (after the reading
// message) when an item does not match the content index.
bool parcourtCorps(const std::function<void(int, const char *, qint64, bool, bool)> &rappel,
                   const ProgressionEntretien &progression)
{
    const int echec = ParcourtTextesBrutsParTranches(1, 1, [&](int, int n, const TexteBrut &t) {
        rappel(n, t.corps.data(), qint64(t.corps.size()), t.personnelle, t.cadreNormal);
        if (progression)
            progression(n, NbRecettes);
    });
    if (echec != 0)
        signaleTexteIllisible();
    return echec == 0;
}
}

bool GrammaireDouteuse(const QString &texteStocke)
{
    // Stored texts hold only what Windows-1252 can store.
    const QByteArray octets = Codec1252::encode(texteStocke);
    return grammaireDouteuse(octets.constData(), octets.size());
}

std::vector<int> RecettesGrammaireDouteuse(const ProgressionEntretien &progression)
{
    // The recipes are independent: a large store is scanned in tranches on several threads, each with
    // its own hits, joined in recipe order afterwards. The progress is told by the calling thread.
    ScanParTranches scan(progression);
    struct alignas(64) Tranche {
        std::vector<int> douteuses;
    };
    minuscules1252(); // the table made before the threads share it
    std::vector<Tranche> resultats(static_cast<size_t>(scan.tranches()));
    const int echec = ParcourtTextesBrutsParTranches(scan.tranches(), scan.fils(), [&](int t, int n, const TexteBrut &texte) {
        if (grammaireDouteuse(texte.corps.data(), qint64(texte.corps.size())))
            resultats[size_t(t)].douteuses.push_back(n);
        scan.vue(n);
    });
    // An unreadable item ends the list before it, as a walk in order would have stopped there.
    std::vector<int> r;
    for (const Tranche &t : resultats)
        for (int n : t.douteuses)
            if (echec == 0 || n < echec)
                r.push_back(n);
    if (echec != 0)
        signaleTexteIllisible();
    else
        scan.finie();
    return r;
}

QString StatistiquesCompressionTexte(const ProgressionEntretien &progression)
{
    if (NbRecettes <= 0)
        return QStringLiteral("Aucune recette existante !");
    // The store writes every text in the plain form: each text counts as not compressed (rate -1).
    struct Classe {
        qint64 nombre = 0, sommeTaux = 0, sommeTailles = 0;
        qint64 tauxMini = -1, tauxMaxi = -1, tailleMini = -1, tailleMaxi = -1;
    } compressees, normales;
    qint64 personnelles = 0;
    // One byte per character: a text's length is its body's size. A large store is scanned in tranches on
    // several threads, each with its own sums, joined afterwards; an unreadable item ends the figures
    // before it, as a walk in order would have stopped there.
    ScanParTranches scan(progression);
    struct alignas(64) Tranche {
        int premiere = 0; // the first recipe it saw, 0 for none
        qint64 nombre = 0, sommeTailles = 0, tailleMini = -1, tailleMaxi = -1, personnelles = 0;
    };
    std::vector<Tranche> tranches(static_cast<size_t>(scan.tranches()));
    const int echec = ParcourtTextesBrutsParTranches(scan.tranches(), scan.fils(), [&](int t, int n, const TexteBrut &texte) {
        Tranche &c = tranches[size_t(t)];
        const qint64 taille = qint64(texte.corps.size());
        if (c.premiere == 0)
            c.premiere = n;
        ++c.nombre;
        c.sommeTailles += taille;
        c.tailleMini = c.tailleMini < 0 ? taille : std::min(c.tailleMini, taille);
        c.tailleMaxi = std::max(c.tailleMaxi, taille);
        c.personnelles += texte.personnelle ? 1 : 0;
        scan.vue(n);
    });
    for (const Tranche &t : tranches) {
        if (t.premiere == 0 || (echec != 0 && t.premiere >= echec))
            continue;
        // Every text counts as not compressed (rate -1).
        Classe &c = normales;
        c.nombre += t.nombre;
        c.sommeTailles += t.sommeTailles;
        c.tailleMini = c.tailleMini < 0 ? t.tailleMini : std::min(c.tailleMini, t.tailleMini);
        c.tailleMaxi = std::max(c.tailleMaxi, t.tailleMaxi);
        personnelles += t.personnelles;
    }
    if (echec != 0)
        signaleTexteIllisible();
    else
        scan.finie();
    const auto nombre = [](qint64 v) { return QString::number(v); };
    const qint64 total = NbRecettes;
    const QString crlf = QStringLiteral("\r\n");
    QString m = QStringLiteral("Il y a ") + nombre(compressees.nombre) + QStringLiteral(" recettes compressées (")
                + nombre(compressees.nombre * 100 / total) + QStringLiteral(" %) et ") + nombre(normales.nombre)
                + QStringLiteral(" recettes non compressées (") + nombre(normales.nombre * 100 / total)
                + QStringLiteral(" %).") + crlf;
    m += QStringLiteral("Il y a ") + nombre(personnelles) + QStringLiteral(" recettes personnelles.") + crlf;
    if (compressees.nombre > 0)
        m += QStringLiteral("Le taux moyen de compression est de  ")
             + nombre(compressees.sommeTaux / compressees.nombre) + QStringLiteral(" %, ");
    m += QStringLiteral(" avec un minimum de ") + nombre(compressees.tauxMini) + QStringLiteral(" % et un maximum de ")
         + nombre(compressees.tauxMaxi) + QStringLiteral(" %.") + crlf;
    if (compressees.nombre > 0)
        m += QStringLiteral("La taille moyenne d'une recette compressée est de  ")
             + nombre(compressees.sommeTailles / compressees.nombre) + QStringLiteral(" caractères,");
    m += QStringLiteral(" avec un minimum de ") + nombre(compressees.tailleMini) + QStringLiteral(" et un maximum de ")
         + nombre(compressees.tailleMaxi) + QStringLiteral(" caractères.") + crlf;
    if (normales.nombre > 0)
        m += QStringLiteral("La taille moyenne d'une recette non compressée est de  ")
             + nombre(normales.sommeTailles / normales.nombre) + QStringLiteral(" caractères,");
    m += QStringLiteral(" avec un minimum de ") + nombre(normales.tailleMini) + QStringLiteral(" et un maximum de ")
         + nombre(normales.tailleMaxi) + QStringLiteral(" caractères.");
    return m;
}

namespace {
// A folder's descriptor, closed with its owner.
struct DescripteurDossier {
    int fd = -1;
    DescripteurDossier() = default;
    DescripteurDossier(const DescripteurDossier &) = delete;
    DescripteurDossier &operator=(const DescripteurDossier &) = delete;
    ~DescripteurDossier()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A photo of the Photos folder as its directory entry names it.
struct PhotoListee {
    QByteArray octets; // the name's bytes on disk
    QString nom;
    QString minuscule; // nom lower-cased
};

// The ".JPG" and ".CRY" files of a folder (letter case aside; directories left out, other entries and
// dangling links kept), read in one pass of the directory without a look at each file, in name order
// (UTF-16 code units, as QDir sorts by name).
// Two names that differ only by letter case count once, the first in that order. dossier: an open
// descriptor of the folder, or -1 when it cannot be opened.
std::vector<PhotoListee> listePhotos(const QString &chemin, int &dossier)
{
    std::vector<PhotoListee> photos;
    dossier = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0)
        return photos;
    DIR *d = ::fdopendir(::dup(dossier));
    if (!d)
        return photos;
    while (const dirent *e = ::readdir(d)) {
        const size_t l = std::strlen(e->d_name);
        if (l < 4 || e->d_name[l - 4] != '.')
            continue;
        const auto ext = [&](const char *x) {
            for (int i = 0; i < 3; ++i)
                if ((e->d_name[l - 3 + size_t(i)] | 0x20) != x[i])
                    return false;
            return true;
        };
        if (!ext("jpg") && !ext("cry"))
            continue;
        if (e->d_type == DT_DIR)
            continue;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dossier, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        // A name that is not UTF-8 cannot be named by the program (no title leads to it and the folder's
        // other listings leave it out): it is left where it is.
        if (!QUtf8StringView(e->d_name, qsizetype(l)).isValidUtf8())
            continue;
        const QByteArray octets(e->d_name, qsizetype(l));
        photos.push_back({octets, QFile::decodeName(octets), QString()});
    }
    ::closedir(d);
    std::sort(photos.begin(), photos.end(), [](const PhotoListee &a, const PhotoListee &b) {
        const int c = QStringView(a.nom).compare(QStringView(b.nom), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.octets < b.octets;
    });
    QSet<QString> vus;
    std::vector<PhotoListee> uniques;
    uniques.reserve(photos.size());
    for (PhotoListee &p : photos) {
        p.minuscule = p.nom.toLower();
        if (!vus.contains(p.minuscule)) {
            vus.insert(p.minuscule);
            uniques.push_back(std::move(p));
        }
    }
    return uniques;
}

// The key of a photo name's stem (what comes before its extension), given lower-cased: accents dropped,
// blanks as "_", in Windows-1252 bytes. Every name ChercheFichierPhoto tries for a title has the same key,
// so a title whose key is no photo's has no photo. False when a character has no Windows-1252 byte.
bool cleNomPhoto(QString troncMinuscule, QByteArray &cle)
{
    troncMinuscule.replace(QLatin1Char(' '), QLatin1Char('_'));
    bool exact = false;
    cle = Codec1252::encode(SansAccents(troncMinuscule, true), &exact);
    return exact;
}

quint64 hacheCle(quint64 h, uchar octet)
{
    return (h ^ octet) * 0x100000001B3ull;
}
constexpr quint64 kHacheDepart = 0xCBF29CE484222325ull;

quint64 hacheOctets(const QByteArray &octets)
{
    quint64 h = kHacheDepart;
    for (char c : octets)
        h = hacheCle(h, uchar(c));
    return h;
}

// What each byte of a title becomes in the lower-cased names ChercheFichierPhoto tries for it, worked
// out once from that routine itself, character by character (its names are made character by
// character): the byte in the first name (the title as it is), in the second and third (accents
// dropped, blanks as "_"; the same stem with ".jpg" and ".CRY") and in the key; kSansOctet when the
// character leaves nothing in the name, kFinTitre for the "{" that ends the part photos are named
// after. kIncertain: the names do not give one byte each as expected; a title holding such a byte is
// looked up through the routine itself.
constexpr int kSansOctet = -1, kFinTitre = -2, kIncertain = -3;
struct OctetTitre {
    int premier = kIncertain, simple = kIncertain, cle = kIncertain;
};
const std::array<OctetTitre, 256> &octetsTitre()
{
    static const std::array<OctetTitre, 256> table = [] {
        std::array<OctetTitre, 256> t{};
        const auto unOctet = [](const QByteArray &b) { return b.isEmpty() ? kSansOctet : int(uchar(b[0])); };
        for (int i = 0; i < 256; ++i) {
            const QString titre = Codec1252::decode(QByteArray(1, char(i)));
            OctetTitre &o = t[size_t(i)];
            if (titre == QStringLiteral("{")) {
                o = {kFinTitre, kFinTitre, kFinTitre};
                continue;
            }
            QStringList essayes;
            ChercheFichierPhoto(titre, [&essayes](const QString &nom) {
                essayes << nom.toLower();
                return QString();
            });
            if (essayes.size() != 3 || !essayes[0].endsWith(QLatin1String(".jpg"))
                || !essayes[1].endsWith(QLatin1String(".jpg")) || !essayes[2].endsWith(QLatin1String(".cry")))
                continue;
            QByteArray troncs[3], cles[3];
            bool bon = true;
            for (int k = 0; k < 3; ++k) {
                const QString tronc = essayes[k].chopped(4);
                bool exact = false;
                troncs[k] = Codec1252::encode(tronc, &exact);
                bon = bon && exact && troncs[k].size() <= 1 && cleNomPhoto(tronc, cles[k]) && cles[k].size() <= 1;
            }
            if (bon && troncs[1] == troncs[2] && cles[0] == cles[1] && cles[1] == cles[2])
                o = {unOctet(troncs[0]), unOctet(troncs[1]), unOctet(cles[0])};
        }
        return t;
    }();
    return table;
}

// The slot of a hash in a table of 2^bits slots: its high bits after a multiplication that mixes them.
size_t caseDe(quint64 h, int bits)
{
    return size_t((h * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

int bitsPour(size_t nombre)
{
    return std::max(4, int(std::bit_width(nombre * 2)));
}

// A set of hashes, small and flat: one probe or two per look-up, where most titles are looked up.
class EnsembleHachages {
public:
    explicit EnsembleHachages(size_t nombre) : m_bits(bitsPour(nombre)), m_cases(size_t(1) << m_bits, 0) {}
    void ajoute(quint64 h)
    {
        if (h == 0) {
            m_zero = true;
            return;
        }
        size_t i = caseDe(h, m_bits);
        while (m_cases[i] != 0 && m_cases[i] != h)
            i = (i + 1) & (m_cases.size() - 1);
        m_cases[i] = h;
    }
    bool contient(quint64 h) const
    {
        if (h == 0)
            return m_zero;
        for (size_t i = caseDe(h, m_bits); m_cases[i] != 0; i = (i + 1) & (m_cases.size() - 1))
            if (m_cases[i] == h)
                return true;
        return false;
    }

private:
    int m_bits;
    std::vector<quint64> m_cases; // 0: empty
    bool m_zero = false;
};

// The photos' lower-case names in Windows-1252 bytes, found from a title's bytes without making the
// name: open addressing on the name's hash, the bytes compared on a hit.
class TableNomsPhotos {
public:
    explicit TableNomsPhotos(size_t nombre) : m_bits(bitsPour(nombre)), m_cases(size_t(1) << m_bits) {}
    void ajoute(const QByteArray &nom, qsizetype photo)
    {
        const quint64 h = hacheOctets(nom);
        size_t i = caseDe(h, m_bits);
        while (m_cases[i].nom >= 0)
            i = (i + 1) & (m_cases.size() - 1);
        m_cases[i] = {h, qint32(m_noms.size()), qint32(photo)};
        m_noms.push_back(nom.toStdString());
    }
    // The photo named after tronc's bytes, each through the table's member `octet`, then ext; hTronc is the
    // hash of the stem's bytes. -1 when none.
    qsizetype cherche(std::string_view tronc, int OctetTitre::*octet, quint64 hTronc, const char (&ext)[5]) const
    {
        quint64 h = hTronc;
        for (int k = 0; k < 4; ++k)
            h = hacheCle(h, uchar(ext[k]));
        const std::array<OctetTitre, 256> &octets = octetsTitre();
        for (size_t i = caseDe(h, m_bits); m_cases[i].nom >= 0; i = (i + 1) & (m_cases.size() - 1)) {
            const Case &c = m_cases[i];
            if (c.hachage != h)
                continue;
            const std::string &nom = m_noms[size_t(c.nom)];
            size_t j = 0;
            bool egal = true;
            for (size_t p = 0; egal && p < tronc.size(); ++p) {
                const int o = octets[uchar(tronc[p])].*octet;
                if (o >= 0)
                    egal = j < nom.size() && uchar(nom[j++]) == uchar(o);
            }
            if (egal && nom.size() == j + 4 && nom.compare(j, 4, ext) == 0)
                return c.photo;
        }
        return -1;
    }

private:
    struct Case {
        quint64 hachage = 0;
        qint32 nom = -1; // in m_noms; -1: empty
        qint32 photo = -1;
    };
    int m_bits;
    std::vector<Case> m_cases;
    std::vector<std::string> m_noms;
};
}

QStringList DeplacePhotosOrphelines(QStringList &echecs, const ProgressionEntretien &progression)
{
    echecs.clear();
    // The folder listed once: every JPG and CRY file.
    const QString dossierPhotos = DossierLogiciel + QStringLiteral("Photos");
    DescripteurDossier fdPhotos;
    const std::vector<PhotoListee> photos = listePhotos(dossierPhotos, fdPhotos.fd);
    // Each photo by its lower-case name in Windows-1252 bytes, and the hashes of the keys of the photos'
    // stems. A name all in ASCII is lower-cased and keyed byte by byte (the other steps leave ASCII as it is).
    TableNomsPhotos parOctets(photos.size());
    EnsembleHachages cles(photos.size());
    for (qsizetype i = 0; i < qsizetype(photos.size()); ++i) {
        const PhotoListee &photo = photos[size_t(i)];
        QByteArray cle;
        if (std::all_of(photo.octets.begin(), photo.octets.end(), [](char c) { return uchar(c) < 0x80; })) {
            const QByteArray minuscule = photo.octets.toLower();
            parOctets.ajoute(minuscule, i);
            cle = minuscule.chopped(4).replace(' ', '_');
        } else {
            bool exact = false;
            const QByteArray octets = Codec1252::encode(photo.minuscule, &exact);
            if (exact)
                parOctets.ajoute(octets, i);
            if (!cleNomPhoto(photo.minuscule.chopped(4), cle))
                continue;
        }
        cles.ajoute(hacheOctets(cle));
    }

    // One walk of the entries as bytes, in tranches on several threads. A title whose key is a photo's
    // has its three names made in bytes and looked up; the first that exists is in use.
    const std::array<OctetTitre, 256> &octets = octetsTitre();
    ScanParTranches scan(progression);
    struct alignas(64) Tranche {
        std::vector<bool> utilisees;
        std::set<std::string> entiers; // titles looked up through ChercheFichierPhoto itself
    };
    std::vector<Tranche> etats(static_cast<size_t>(scan.tranches()));
    const auto regarde = [&](int t, int n, const EntreeBrute &e) {
        scan.vue(n);
        Tranche &tr = etats[size_t(t)];
        const std::string_view titre = e.Titre();
        // The key's hash and those of the first name's and of the second name's stems, in one pass.
        quint64 h = kHacheDepart, hPremier = kHacheDepart, hSimple = kHacheDepart;
        size_t fin = 0;
        for (; fin < titre.size(); ++fin) {
            const OctetTitre &o = octets[uchar(titre[fin])];
            if (o.cle == kFinTitre)
                break;
            if (o.cle == kIncertain || o.premier == kIncertain || o.simple == kIncertain) {
                while (fin < titre.size() && titre[fin] != '{')
                    ++fin;
                tr.entiers.emplace(titre.data(), fin);
                return true;
            }
            if (o.cle >= 0)
                h = hacheCle(h, uchar(o.cle));
            if (o.premier >= 0)
                hPremier = hacheCle(hPremier, uchar(o.premier));
            if (o.simple >= 0)
                hSimple = hacheCle(hSimple, uchar(o.simple));
        }
        if (!cles.contient(h))
            return true;
        const std::string_view tronc = titre.substr(0, fin);
        qsizetype trouvee = parOctets.cherche(tronc, &OctetTitre::premier, hPremier, ".jpg");
        if (trouvee < 0)
            trouvee = parOctets.cherche(tronc, &OctetTitre::simple, hSimple, ".jpg");
        if (trouvee < 0)
            trouvee = parOctets.cherche(tronc, &OctetTitre::simple, hSimple, ".cry");
        if (trouvee >= 0) {
            if (tr.utilisees.empty())
                tr.utilisees.resize(photos.size(), false);
            tr.utilisees[size_t(trouvee)] = true;
        }
        return true;
    };
    // Entries that cannot be read say nothing of the photos: none is taken for an orphan.
    if (!photos.empty() && !ParcourtEntreesBrutesParTranches(scan.tranches(), scan.fils(), regarde)) {
        echecs << CheminsFichiers.CheminRecettes;
        return {};
    }
    std::vector<bool> utilisees(photos.size(), false);
    for (const Tranche &tr : etats)
        for (size_t i = 0; i < tr.utilisees.size(); ++i)
            if (tr.utilisees[i])
                utilisees[i] = true;
    // The few titles left to the routine itself, with the photos by their lower-case names.
    QHash<QString, qsizetype> parNom;
    for (const Tranche &tr : etats)
        if (!tr.entiers.empty() && parNom.isEmpty())
            for (qsizetype i = 0; i < qsizetype(photos.size()); ++i)
                parNom.insert(photos[size_t(i)].minuscule, i);
    const auto existe = [&](const QString &nom) {
        const auto it = parNom.constFind(nom.toLower());
        return it == parNom.constEnd() ? QString() : dossierPhotos + QLatin1Char('/') + photos[size_t(*it)].nom;
    };
    for (const Tranche &tr : etats)
        for (const std::string &titre : tr.entiers) {
            const FichierPhoto p = ChercheFichierPhoto(
                Codec1252::decode(QByteArray::fromRawData(titre.data(), qsizetype(titre.size()))), existe);
            if (p.trouve)
                utilisees[size_t(parNom.value(QFileInfo(p.chemin).fileName().toLower()))] = true;
        }
    scan.finie();

    // The orphans' list is written while they are renamed into the folder beside (its lines do not
    // depend on the renames); each rename is kept from replacing a file there.
    QByteArray liste;
    for (size_t i = 0; i < photos.size(); ++i)
        if (!utilisees[i])
            liste += Codec1252::encode(QStringLiteral("Photo ne correspondant à aucune recette : ") + photos[i].nom)
                     + "\r\n";
    const QString dossierOrphelines = DossierLogiciel + QStringLiteral("Photos sans recette");
    QDir().mkpath(dossierOrphelines);
    bool listeEcrite = false;
    std::thread ecriture = LanceFil([&] {
        listeEcrite = RemplaceContenuFichier(DossierLogiciel + QStringLiteral("Photos sans recette.txt"), liste);
    });
    DescripteurDossier orphelines;
    orphelines.fd = ::open(QFile::encodeName(dossierOrphelines).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QStringList deplacees;
    for (size_t i = 0; i < photos.size(); ++i) {
        if (utilisees[i])
            continue;
        const PhotoListee &photo = photos[i];
        // A name already set aside by an earlier run keeps its file: the newcomer takes a free name.
        const qsizetype point = photo.octets.lastIndexOf('.');
        bool fait = false;
        for (int k = 1; fdPhotos.fd >= 0 && orphelines.fd >= 0; ++k) {
            const QByteArray cible = k == 1 ? photo.octets
                                            : photo.octets.left(point) + " (" + QByteArray::number(k) + ")"
                                                  + photo.octets.mid(point);
            int r = ::renameat2(fdPhotos.fd, photo.octets.constData(), orphelines.fd, cible.constData(),
                                RENAME_NOREPLACE);
            if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system that cannot refuse to replace: the name is checked first.
                struct stat st;
                if (::fstatat(orphelines.fd, cible.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    errno = EEXIST;
                else
                    r = ::renameat(fdPhotos.fd, photo.octets.constData(), orphelines.fd, cible.constData());
            }
            if (r == 0)
                fait = true;
            if (r == 0 || errno != EEXIST)
                break;
        }
        if (fait)
            deplacees.push_back(photo.nom);
        else
            echecs.push_back(photo.nom);
    }
    if (ecriture.joinable())
        ecriture.join();
    if (!listeEcrite)
        echecs.push_back(QStringLiteral("Photos sans recette.txt"));
    return deplacees;
}
