#include "ingredients/RestructurationIngredients.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "recipes/ReecritureMagasin.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "shared/Tranches.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <bit>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

namespace {

// The items records have in the recipes' codes: a plain ingredient's is its groups' display names from
// the top group down, each between "(" and ")", then its display name; a group's is its display name
// between "[" and "]". Groups are found by number in the records given (a chain that breaks or loops
// stops where it does); each group number's path is worked out once.
class ClesDansCodes {
public:
    explicit ClesDansCodes(const std::vector<EnregIngredient> &enregs) : m_enregs(enregs), m_groupes(indexGroupes(enregs)) {}
    // Empty for a synonym or a dose, which the codes never hold.
    QString cle(const EnregIngredient &e)
    {
        if (EstGroupePropre(e))
            return QLatin1Char('[') + e.NOMAFFICHE + QLatin1Char(']');
        if (!EstIngredientSimple(e))
            return QString();
        if (!(e.GROUPE > 0))
            return e.NOMAFFICHE;
        const int numero = int(std::lround(e.GROUPE));
        auto it = m_chemins.constFind(numero);
        if (it == m_chemins.constEnd())
            it = m_chemins.insert(numero, chemin(numero));
        return it.value() + e.NOMAFFICHE;
    }

private:
    QString chemin(int numero) const
    {
        QString chemin;
        QSet<int> vus;
        for (;;) {
            const auto it = m_groupes.find(numero);
            if (it == m_groupes.end() || vus.contains(numero))
                break;
            vus.insert(numero);
            const EnregIngredient &groupe = m_enregs[size_t(it.value())];
            chemin = QLatin1Char('(') + groupe.NOMAFFICHE + QLatin1Char(')') + chemin;
            if (EstGroupeRacine(groupe) || !(groupe.SOUSGROUPE > 0))
                break;
            numero = int(std::lround(groupe.SOUSGROUPE));
        }
        return chemin;
    }
    static QHash<int, int> indexGroupes(const std::vector<EnregIngredient> &enregs)
    {
        QHash<int, int> r;
        for (size_t k = 0; k < enregs.size(); ++k)
            if (EstGroupePropre(enregs[k]) && !r.contains(int(std::lround(enregs[k].GROUPE))))
                r.insert(int(std::lround(enregs[k].GROUPE)), int(k));
        return r;
    }
    const std::vector<EnregIngredient> &m_enregs;
    const QHash<int, int> m_groupes;
    QHash<int, QString> m_chemins;
};

// Count of the sorted values up to v.
int jusqua(const std::vector<int> &tries, int v)
{
    return int(std::upper_bound(tries.begin(), tries.end(), v) - tries.begin());
}

// The items of the codes that change, as stored bytes (an empty new item: the item is removed). Most
// items of a store do not change: the keys are sorted by length and last byte, and an item is compared
// only with the few keys of its pair, byte for byte.
class ItemsChanges {
public:
    explicit ItemsChanges(const QHash<QString, QString> &nouvelles)
    {
        std::vector<std::pair<size_t, size_t>> parSeau; // (bucket, key)
        for (auto it = nouvelles.cbegin(); it != nouvelles.cend(); ++it) {
            QByteArray cle = Codec1252::encode(it.key());
            if (cle.isEmpty())
                continue;
            parSeau.emplace_back(seau(cle.constData(), size_t(cle.size())), m_cles.size());
            m_cles.push_back(std::move(cle));
            m_valeurs.push_back(Codec1252::encode(it.value()));
        }
        std::sort(parSeau.begin(), parSeau.end());
        m_debuts.assign(kSeaux + 1, 0);
        for (const auto &[s, k] : parSeau) {
            ++m_debuts[s + 1];
            m_ordre.push_back(k);
        }
        for (size_t s = 0; s < kSeaux; ++s)
            m_debuts[s + 1] += m_debuts[s];
        for (const auto &[s, k] : parSeau)
            m_occupes.set(s);
    }
    bool vide() const { return m_cles.empty(); }
    // The new item, or nullptr when the item stays as it is.
    const QByteArray *cherche(const char *item, size_t n) const
    {
        if (n == 0)
            return nullptr;
        const size_t s = seau(item, n);
        if (!m_occupes.test(s))
            return nullptr;
        for (quint32 i = m_debuts[s]; i < m_debuts[s + 1]; ++i) {
            const QByteArray &c = m_cles[m_ordre[i]];
            if (size_t(c.size()) == n && std::memcmp(c.constData(), item, n) == 0)
                return &m_valeurs[m_ordre[i]];
        }
        return nullptr;
    }

private:
    static constexpr size_t kSeaux = 64 * 256;
    static size_t seau(const char *item, size_t n) { return (n % 64) * 256 + uchar(item[n - 1]); }
    std::vector<QByteArray> m_cles, m_valeurs;
    std::vector<quint32> m_debuts; // first place in m_ordre of each bucket's keys, then the end
    std::vector<size_t> m_ordre;
    std::bitset<kSeaux> m_occupes; // buckets holding a key: a first test that stays in the cache
};

// Calls rappel(item, length) for each item of the codes, between two "/" or an end of the line (empty
// items included), in order, until it returns false. The "/" are found 64 bytes at a time.
template <class Rappel>
void parcourtItems(std::string_view codes, Rappel &&rappel)
{
    const char *d = codes.data();
    const qint64 n = qint64(codes.size());
    qint64 debut = 0;
    for (qint64 b = 0; b < n; b += 64) {
        quint64 m = donnees::MasqueOctets64(d + b, std::min<qint64>(64, n - b), '/');
        while (m) {
            const qint64 j = b + std::countr_zero(m);
            m &= m - 1;
            if (!rappel(d + debut, size_t(j - debut)))
                return;
            debut = j + 1;
        }
    }
    rappel(d + debut, size_t(n - debut));
}

// The entries whose codes hold an item that changes, corrected as stored bytes (only their codes and
// their count new). The entry file is walked in tranches on several threads, started at construction,
// while the caller goes on: the store's rewrite takes each recipe's correction as soon as the walk has
// passed its tranche, so the walk and the rewrite overlap. Only the corrected entries are kept, each
// tranche's in a list of its own: a few in a store are corrected, and a slot per recipe would cost more
// to set up than the whole walk.
class EntreesCorrigees {
public:
    explicit EntreesCorrigees(const QHash<QString, QString> &nouvelles)
        : m_items(nouvelles), m_total(std::max(NbRecettes, 0)),
          m_tranches(std::clamp(m_total / kRecettesParTrancheMin, 1, kTranchesMax)), m_lots(size_t(m_tranches))
    {
        for (int t = 0; t <= m_tranches; ++t)
            m_premiers.push_back(int(qint64(m_total) * t / m_tranches));
        if (m_items.vide() || m_total == 0)
            m_fini = true;
        else
            m_fil = LanceFil([this] { parcourt(); });
    }
    ~EntreesCorrigees()
    {
        if (m_fil.joinable())
            m_fil.join();
    }
    EntreesCorrigees(const EntreesCorrigees &) = delete;
    EntreesCorrigees &operator=(const EntreesCorrigees &) = delete;

    // The new entry of recipe n (empty: the entry stays as it is), once the walk has passed its tranche;
    // each recipe is asked once. The rewrite asks them in order: the tranche and the place in its list
    // are those of the last recipe asked, moved on.
    QByteArray prend(int n)
    {
        if (n < 1 || n > m_total)
            return {};
        if (n <= m_premiers[size_t(m_tranche)] || n > m_premiers[size_t(m_tranche) + 1]) {
            m_tranche = tranche(n);
            m_place = 0;
            m_pret = false;
        }
        // A tranche's list is read once the walk has passed its last recipe, or once the walk is over (a
        // tranche cut short ends with it).
        while (!m_pret && !m_lots[size_t(m_tranche)].fini.load(std::memory_order_acquire)
               && !m_fini.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        m_pret = true;
        std::vector<Corrigee> &lot = m_lots[size_t(m_tranche)].entrees;
        if (m_place > 0 && lot[m_place - 1].numero >= n)
            m_place = 0; // asked out of order: looked for from the start
        while (m_place < lot.size() && lot[m_place].numero < n)
            ++m_place;
        return m_place < lot.size() && lot[m_place].numero == n ? std::move(lot[m_place++].entree) : QByteArray();
    }
    // The number of corrected entries, once the walk is over.
    int nombre()
    {
        if (m_fil.joinable())
            m_fil.join();
        return m_nombre.load();
    }
    // Once the walk is over: whether it read every entry (false: the entry file could not be read).
    bool lues()
    {
        if (m_fil.joinable())
            m_fil.join();
        return m_lues;
    }

private:
    static constexpr int kRecettesParTrancheMin = 8192, kTranchesMax = 64, kFilsMax = 8;
    // The tranche of recipe n: recipes m_premiers[t] + 1 to m_premiers[t + 1].
    int tranche(int n) const
    {
        return int(std::lower_bound(m_premiers.begin() + 1, m_premiers.end(), n) - (m_premiers.begin() + 1));
    }
    void parcourt()
    {
        // One core left to the rewrite, which goes on meanwhile on the calling thread.
        const int fils = FilsDisponibles(kFilsMax, 1);
        // Each entry goes to the list of its own tranche: a walk that is not cut into tranches hands every
        // entry as tranche 0, in order on one thread, and the lists are then filled one after the other.
        m_lues = ParcourtEntreesBrutesParTranches(m_tranches, fils, [this](int, int numero, const EntreeBrute &brute) {
            if (numero < 1 || numero > m_total)
                return true;
            Lot &lot = m_lots[size_t(tranche(numero))];
            QByteArray e = corrige(brute);
            if (!e.isEmpty()) {
                lot.entrees.push_back({numero, std::move(e)});
                m_nombre.fetch_add(1, std::memory_order_relaxed);
            }
            if (numero == m_premiers[size_t(tranche(numero)) + 1])
                lot.fini.store(true, std::memory_order_release);
            return true;
        });
        m_fini.store(true, std::memory_order_release);
    }
    // The entry with its codes corrected, or nothing when none of its items changes.
    QByteArray corrige(const EntreeBrute &brute) const
    {
        const std::string_view codes = brute.CodesIngredients();
        bool touchee = false;
        if (!codes.empty())
            parcourtItems(codes, [&](const char *item, size_t n) { return !(touchee = m_items.cherche(item, n) != nullptr); });
        if (!touchee)
            return {};
        // Every item kept between "/", empty items dropped; the count lowered by the items removed.
        const std::string_view nombreAvant = brute.NbIngredientsRecette();
        QByteArray e;
        e.reserve(qsizetype(brute.champs[0].size() + codes.size() + brute.champs[2].size() + brute.champs[3].size()
                            + nombreAvant.size() + brute.TypePlat().size()) + 64);
        e.append(brute.champs[0].data(), qsizetype(brute.champs[0].size())).append("\r\n", 2);
        const qsizetype debutCodes = e.size();
        int retires = 0;
        parcourtItems(codes, [&](const char *item, size_t n) {
            if (n == 0)
                return true;
            const QByteArray *nouveau = m_items.cherche(item, n);
            if (!nouveau)
                e.append('/').append(item, qsizetype(n));
            else if (nouveau->isEmpty())
                ++retires;
            else
                e.append('/').append(*nouveau);
            return true;
        });
        if (e.size() > debutCodes)
            e.append('/');
        const int avant = Codec1252::decode(QByteArray::fromRawData(nombreAvant.data(), qsizetype(nombreAvant.size()))).toInt();
        e.append("\r\n", 2);
        for (const std::string_view champ : {brute.champs[2], brute.champs[3]})
            e.append(champ.data(), qsizetype(champ.size())).append("\r\n", 2);
        e.append(QByteArray::number(std::max(0, avant - retires))).append("\r\n", 2);
        e.append(brute.TypePlat().data(), qsizetype(brute.TypePlat().size())).append("\r\n", 2);
        return e;
    }

    const ItemsChanges m_items;
    const int m_total, m_tranches;
    std::vector<int> m_premiers; // tranche t holds the recipes after m_premiers[t] up to m_premiers[t + 1]
    struct Corrigee {
        int numero;
        QByteArray entree;
    };
    // Each tranche's corrected entries in recipe order, written by the thread that walks it, read once
    // `fini` is set; each in cache lines of its own.
    struct alignas(64) Lot {
        std::vector<Corrigee> entrees;
        std::atomic<bool> fini{false};
    };
    std::vector<Lot> m_lots;
    std::atomic<bool> m_fini{false};
    bool m_lues = true; // written by the walk's thread, read once it is joined
    std::atomic<int> m_nombre{0};
    // The tranche of the last recipe asked, the place after it in the tranche's list, and whether the
    // list is complete.
    int m_tranche = 0;
    size_t m_place = 0;
    bool m_pret = false;
    std::thread m_fil;
};

}

QString TexteBilanRestructuration(const BilanRestructuration &b)
{
    const QString suite = QStringLiteral(" suite à la suppression d'ingrédients");
    const QString fin = QStringLiteral("\r\n");
    return QStringLiteral("Restructuration achevée.") + fin
           + QStringLiteral(" - ") + TexteSelonNombre(b.supprimes, QStringLiteral("# ingrédient supprimé définitivement"),
                                                       QStringLiteral("# ingrédients supprimés définitivement")) + fin
           + QStringLiteral(" - ") + TexteSelonNombre(b.adaptes, QStringLiteral("# ingrédient adapté"), QStringLiteral("# ingrédients adaptés")) + suite + fin
           + QStringLiteral(" - ") + TexteSelonNombre(b.corrigees, QStringLiteral("# recette corrigée"), QStringLiteral("# recettes corrigées")) + suite + fin
           + QStringLiteral(" - ") + TexteSelonNombre(b.retries, QStringLiteral("# ingrédient re-trié"), QStringLiteral("# ingrédients re-triés")) + fin
           + QStringLiteral(" - ") + TexteSelonNombre(b.trous, QStringLiteral("# trou entre groupes corrigé"), QStringLiteral("# trous entre groupes corrigés")) + fin;
}

bool RestructureBaseIngredients(BilanRestructuration *sortie)
{
    if (MsgBox(QStringLiteral("Cette fonction restructure le fichier des ingrédients et peut prendre du temps. Elle "
                              "effectue notamment : \r\n- la suppression des ingrédients marqués comme supprimés,\r\n"
                              "- la modification des recettes contenant ces ingrédients supprimés,\r\n"
                              "- le tri des ingrédients (vérification).\r\n\r\nSouhaitez-vous continuer ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return false;
    BilanRestructuration b;
    std::vector<EnregIngredient> enregs;
    enregs.reserve(size_t(NbIngredients));
    // The base held in memory for the whole run: read once here, replaced by the new records when the
    // new file is in place, and recounted from them at the end.
    LotIngredients lot;
    // The records of the copy taken at once (a record beyond the file reads as empty, as LitIngredient
    // gives it).
    if (const InstantaneIngredients *copie = InstantaneActif())
        enregs.assign(copie->enregs.begin(), copie->enregs.begin() + std::clamp(NbIngredients, 0, copie->nombre()));
    for (int k = int(enregs.size()) + 1; k <= NbIngredients; ++k)
        enregs.push_back(LitIngredient(k));
    const int n = int(enregs.size());

    // A. Group-number holes: a group numbered above the count takes the place of a missing number. So does
    // a group numbered 0 or below, which no number can name: left so, it would sort before group 1 and put
    // every group one record off its number.
    struct GroupeARecaser {
        int numero;
        size_t indice; // in enregs
    };
    std::vector<int> occupation(size_t(std::max(NbGroupes, 0)) + 1, 0);
    std::vector<GroupeARecaser> aRecaser;
    int plusGrand = std::max(NbGroupes, 0);
    for (size_t k = 0; k < enregs.size(); ++k) {
        const EnregIngredient &e = enregs[k];
        if (!EstGroupePropre(e))
            continue;
        const int g = int(std::lround(e.GROUPE));
        plusGrand = std::max(plusGrand, g);
        if (g >= 1 && g <= NbGroupes) {
            ++occupation[size_t(g)];
        } else {
            aRecaser.push_back({g, k});
            ++b.trous;
        }
    }
    const auto sansNumero = [&enregs](const GroupeARecaser &r, int nouveau, const QString &suite) {
        EnregIngredient &e = enregs[r.indice];
        MsgBox(QStringLiteral("Le groupe « ") + e.NOMAFFICHE + QStringLiteral(" » portait le numéro ")
                   + NombreEnTexte(double(e.GROUPE)) + QStringLiteral(", qui n'est pas un numéro de groupe : ") + suite
                   + NombreEnTexte(nouveau) + QLatin1Char('.'),
               IconeMessage::Exclamation);
        // Nothing can name it by that number (0 is "no group", -1 "top level"): only the group changes.
        e.GROUPE = float(nouveau);
    };
    for (int g = 1; g <= NbGroupes; ++g) {
        if (occupation[size_t(g)] == 0) {
            ++b.trous;
            bool ingredients = false;
            for (const EnregIngredient &e : enregs)
                ingredients = ingredients || (EstIngredientSimple(e) && e.ACTIF && e.GROUPE == float(g));
            if (ingredients) {
                MsgBox(QStringLiteral("Un groupe a été supprimé et des ingrédients y sont attachés !"), IconeMessage::Exclamation);
            } else if (aRecaser.empty()) {
                MsgBox(QStringLiteral("Un groupe a été supprimé mais aucun groupe pour prendre sa place : deux groupes ont "
                                      "la même place !"),
                       IconeMessage::Exclamation);
            } else {
                const GroupeARecaser r = aRecaser.front();
                aRecaser.erase(aRecaser.begin());
                if (r.numero < 1) {
                    sansNumero(r, g, QStringLiteral("il prend le numéro "));
                    continue;
                }
                const float ancien = float(r.numero);
                for (EnregIngredient &e : enregs) {
                    if (e.GROUPE == ancien)
                        e.GROUPE = float(g);
                    if (e.SOUSGROUPE == ancien)
                        e.SOUSGROUPE = float(g);
                }
            }
        } else if (occupation[size_t(g)] > 1) {
            MsgBox(QStringLiteral("Deux groupes ont le même numéro !"), IconeMessage::Exclamation);
        }
    }
    if (!aRecaser.empty())
        MsgBox(QStringLiteral("Il reste des groupes à recaser mais aucun trou n'a été trouvé."), IconeMessage::Exclamation);
    // A group still without a number goes after every other group rather than before them.
    for (const GroupeARecaser &r : aRecaser)
        if (r.numero < 1)
            sansNumero(r, ++plusGrand, QStringLiteral("aucune place libre n'a été trouvée, il prend le numéro "));

    // B. The records removed: every marked one, and the synonyms and doses attached to a removed record.
    std::vector<bool> supprime(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k)
        supprime[size_t(k)] = !enregs[size_t(k)].ACTIF;
    QStringList entraines;
    for (int k = 0; k < n; ++k) {
        const EnregIngredient &e = enregs[size_t(k)];
        if (!supprime[size_t(k)] && (e.ESTSYNO || e.ESTDOSE) && e.RATTACHE >= 1 && e.RATTACHE <= n
            && supprime[size_t(e.RATTACHE - 1)]) {
            supprime[size_t(k)] = true;
            entraines << QStringLiteral("- ") + e.NOMSING + QStringLiteral(" (")
                             + (e.ESTDOSE ? QStringLiteral("dose de ") : QStringLiteral("synonyme de "))
                             + TexteNoeudIngredient(enregs[size_t(e.RATTACHE - 1)]) + QLatin1Char(')');
        }
    }
    if (!entraines.isEmpty()
        && MsgBox(QStringLiteral("Les synonymes et doses suivants sont rattachés à des ingrédients supprimés et seront "
                                 "supprimés avec eux :\r\n")
                      + entraines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nSouhaitez-vous continuer ?"),
                  IconeMessage::Question, BoutonsMessage::OuiNon)
               != ReponseMessage::Oui)
        return false;
    const int nbSupprimes = int(std::count(supprime.begin(), supprime.end(), true));
    bool corrigeRecettes = false;
    if (nbSupprimes > 0)
        corrigeRecettes = MsgBox(QStringLiteral("Souhaitez-vous réindexer les recettes suite à la suppression de ")
                                     + QString::number(nbSupprimes)
                                     + QStringLiteral(" ingrédients ?\r\n\r\nAttention : cela peut bloquer le système "
                                                      "pendant un certain temps."),
                                 IconeMessage::Question, BoutonsMessage::OuiNon)
                          == ReponseMessage::Oui;

    // Adjusting what stays: what hung on a removed group hangs on nothing, numbers close up.
    std::vector<int> recordsSupprimes, groupesSupprimes;
    QSet<int> groupesPartis;
    for (int k = 0; k < n; ++k)
        if (supprime[size_t(k)]) {
            recordsSupprimes.push_back(k + 1);
            // Every group has a number of at least 1 by now; a number below would lower every other.
            const int g = int(std::lround(enregs[size_t(k)].GROUPE));
            if (EstGroupePropre(enregs[size_t(k)]) && g >= 1) {
                groupesSupprimes.push_back(g);
                groupesPartis.insert(g);
            }
        }
    std::sort(groupesSupprimes.begin(), groupesSupprimes.end());
    std::vector<EnregIngredient> reste;
    std::vector<int> origineReste; // index in enregs of each kept record
    reste.reserve(size_t(n - nbSupprimes));
    origineReste.reserve(size_t(n - nbSupprimes));
    for (int k = 0; k < n; ++k) {
        if (supprime[size_t(k)])
            continue;
        EnregIngredient e = enregs[size_t(k)];
        auto groupeParti = [&groupesPartis](float g) { return g > 0 && groupesPartis.contains(int(std::lround(g))); };
        if (e.ESTSYNO || e.ESTDOSE) {
            e.RATTACHE -= jusqua(recordsSupprimes, e.RATTACHE);
        } else if (e.ESTGROUPE) {
            if (e.NUMDEFAUT > 0) {
                e.NUMDEFAUT = e.NUMDEFAUT > n || supprime[size_t(e.NUMDEFAUT - 1)]
                                  ? -1
                                  : e.NUMDEFAUT - jusqua(recordsSupprimes, e.NUMDEFAUT);
            }
            e.GROUPE -= float(jusqua(groupesSupprimes, int(std::lround(e.GROUPE))));
            if (groupeParti(e.SOUSGROUPE))
                e.SOUSGROUPE = -1; // the sub-group of a removed group becomes a top group
            else if (!EstGroupeRacine(e))
                e.SOUSGROUPE -= float(jusqua(groupesSupprimes, int(std::lround(e.SOUSGROUPE))));
        } else if (groupeParti(e.GROUPE)) {
            e.GROUPE = 0; // the ingredient of a removed group is left without a group
            e.DEFAUT = false;
        } else if (e.GROUPE > 0) {
            e.GROUPE -= float(jusqua(groupesSupprimes, int(std::lround(e.GROUPE))));
        }
        reste.push_back(std::move(e));
        origineReste.push_back(k);
    }
    // Synonyms and doses carry the group number of the record they are attached to.
    for (EnregIngredient &e : reste)
        if ((e.ESTSYNO || e.ESTDOSE) && e.RATTACHE >= 1 && e.RATTACHE <= int(reste.size()))
            e.GROUPE = reste[size_t(e.RATTACHE - 1)].GROUPE;
    for (size_t k = 0; k < reste.size(); ++k)
        if (!(reste[k] == enregs[size_t(origineReste[k])]))
            ++b.adaptes;
    b.supprimes = nbSupprimes;

    // C. The order of the file.
    std::vector<int> ordre;
    b.retries = TrieEnregsIngredients(reste, &ordre);

    // The recipes' codes: removed items go, items whose group path changed follow it.
    std::optional<EntreesCorrigees> corrections;
    if (corrigeRecettes && NbRecettes > 0) {
        // The items as they stood before anything moved (enregs keeps the records as read, holes closed).
        ClesDansCodes avant(enregs), apres(reste);
        std::vector<QString> cleAvant(static_cast<size_t>(n));
        QSet<QString> clesSupprimees;
        for (int k = 0; k < n; ++k) {
            cleAvant[size_t(k)] = avant.cle(enregs[size_t(k)]);
            if (supprime[size_t(k)] && !cleAvant[size_t(k)].isEmpty())
                clesSupprimees.insert(cleAvant[size_t(k)]);
        }
        QHash<QString, QString> nouvelles; // old item -> new item ("" = removed)
        QSet<QString> gardees; // items of removed records that a kept record still has
        for (size_t k = 0; k < reste.size(); ++k) {
            const QString cle = apres.cle(reste[k]);
            if (cle.isEmpty())
                continue;
            const QString &ancienne = cleAvant[size_t(origineReste[size_t(ordre[k])])];
            if (clesSupprimees.contains(cle))
                gardees.insert(cle);
            if (cle != ancienne)
                nouvelles.insert(ancienne, cle);
        }
        for (const QString &cle : std::as_const(clesSupprimees))
            if (!gardees.contains(cle))
                nouvelles.insert(cle, QString());
        // The entries are looked through from here on, while the settings are saved and the store is
        // rewritten below: neither touches what the walk reads.
        if (!nouvelles.isEmpty())
            corrections.emplace(nouvelles);
    }

    // The new base, and the corrected entries with it, in one change. The count saved meanwhile is 0
    // ("count at start-up"), so that a stop at any moment leaves a count that matches the base on disk.
    // That save is written while the entries are rewritten, and waited for before the base is replaced.
    const int ancienNombre = NbIngredients;
    NbIngredients = 0;
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    std::optional<SauvegardeParametresEnFond> sauvegarde(std::in_place);
    bool remplacee = false;
    bool baseSeule = true; // no entry to correct: the base alone is replaced
    if (corrections) {
        // Only the entry file is rewritten (the texts stay where they are, byte for byte), and the base
        // joins the store's journal: after a stop at any moment the start-up finds either the old
        // entries with the old base or the corrected entries with the new one.
        const QByteArray octetsBase = OctetsBaseIngredients(reste);
        ReecritureComplete travail;
        travail.copieTextes = true;
        travail.textesInchanges = true;
        travail.change = [&corrections](int numero, ModificationRecette &m) {
            m.octetsEntree = corrections->prend(numero);
            return !m.octetsEntree.isEmpty();
        };
        // Before anything is written the walk is over: when no entry holds an item that changes, the job
        // stops there and the base alone is replaced below; when the entries could not be read, nothing
        // is replaced.
        travail.complements = [&octetsBase, &corrections, &sauvegarde](TransactionMagasin &t) {
            if (!corrections->lues() || corrections->nombre() == 0)
                return false;
            sauvegarde.reset();
            t.remplace(CheminsFichiers.CheminIngredIndex, octetsBase);
            return true;
        };
        const IssueReecriture issue = ReecritMagasin(travail, QStringLiteral("restructuration"));
        sauvegarde.reset();
        baseSeule = issue == IssueReecriture::Arretee && corrections->lues();
        remplacee = issue == IssueReecriture::Faite;
        if (remplacee) {
            BaseIngredientsRemplacee(reste);
            b.corrigees = corrections->nombre();
        }
    }
    sauvegarde.reset();
    if (baseSeule)
        remplacee = RemplaceBaseIngredients(reste);
    // A store change that failed has told why; the base alone, or entries that could not be read, not.
    if (!remplacee && (baseSeule || !corrections->lues()))
        MsgBox(QStringLiteral("Le fichier des ingrédients n'a pas pu être réécrit : il est resté tel qu'il était."),
               IconeMessage::Exclamation);
    if (!remplacee) {
        NbIngredients = ancienNombre;
        SauveParametres();
        return false;
    }
    NbIngredients = int(reste.size());
    SauveParametres();
    InitialiseBaseIngredients();
    if (sortie)
        *sortie = b;
    MsgBox(TexteBilanRestructuration(b), IconeMessage::Information);
    return true;
}
