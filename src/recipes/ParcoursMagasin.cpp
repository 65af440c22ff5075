// The walks over the whole store: every entry in one pass or in tranches on several threads, every text
// in tranches, and the personal recipes with their entries for the export.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/FichierProjete.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettesInterne.h"
#include "shared/Tranches.h"
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace donnees::magasin {
// The line ends are found 64 bytes at a time: one mask per block, an LF right after a CR dropped from it,
// then walked bit by bit, so that the short lines of the entry file cost a few instructions each.
void decoupeEntrees(const char *d, qint64 fin, int n, int dernier,
                    const std::function<bool(int n, const EntreeBrute &e)> &rappel)
{
    EntreeBrute e;
    qint64 debut = 0;    // start of the line being cut
    int k = 0;           // its field
    quint64 crAvant = 0; // 1 when the byte before the block is a CR
    for (qint64 b = 0; b < fin; b += 64) {
        const qint64 taille = std::min<qint64>(64, fin - b);
        quint64 cr, lf;
        MasquesOctets64(d + b, taille, '\r', '\n', cr, lf);
        quint64 m = cr | (lf & ~((cr << 1) | crAvant));
        crAvant = cr >> 63;
        while (m) {
            const qint64 j = b + std::countr_zero(m);
            m &= m - 1;
            e.champs[k] = std::string_view(d + debut, size_t(j - debut));
            debut = d[j] == '\r' && j + 1 < fin && d[j + 1] == '\n' ? j + 2 : j + 1;
            if (++k == 6) {
                k = 0;
                ++n;
                if (e.champs[5].empty())
                    e.champs[5] = "2";
                if (!rappel(n, e) || n >= dernier)
                    return;
            }
        }
    }
    // A last line without its line end still closes an entry.
    if (k == 5 && debut < fin) {
        e.champs[5] = std::string_view(d + debut, size_t(fin - debut));
        rappel(n + 1, e);
    }
}
} // namespace donnees::magasin

bool ParcourtEntreesBrutes(const std::function<bool(int n, const EntreeBrute &e)> &rappel)
{
    return ParcourtEntreesBrutesParTranches(1, 1, [&](int, int n, const EntreeBrute &e) { return rappel(n, e); });
}

bool ParcourtEntreesBrutesParTranches(int tranches, int nbFils,
                                      const std::function<bool(int tranche, int n, const EntreeBrute &e)> &rappel)
{
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettes))
        return false;
    const int total = NbRecettes;
    if (total <= 0)
        return true;
    const qint64 taille = f.taille();
    if (taille < 0)
        return false;
    if (taille == 0)
        return true;
    // Walked where the page cache holds it, with no copy.
    const FichierProjete projection(f, taille);
    const char *d = projection.donnees();
    if (!d)
        return false;
    // Cut into tranches only with where each entry begins, as the count of this very file found it.
    tranches = std::clamp(tranches, 1, total);
    if (tranches > 1
        && (!g_debuts.valide || g_debuts.debuts.size() < size_t(total) || g_debuts.fichier.taille != taille
            || !(g_debuts.fichier == IdentiteDe(CheminsFichiers.CheminRecettes))))
        tranches = 1;
    if (tranches == 1) {
        decoupeEntrees(d, taille, 0, total, [&](int n, const EntreeBrute &e) { return rappel(0, n, e); });
        return true;
    }
    // Tranche t holds the recipes after premiers[t] up to premiers[t + 1], the bytes from the first one's
    // start to the next tranche's start (the end of the file for the last one). All is read here, before
    // the threads start: the callback on the calling thread may let events run that change the store.
    std::vector<int> premiers(size_t(tranches) + 1);
    std::vector<qint64> octets(size_t(tranches) + 1);
    for (int t = 0; t <= tranches; ++t) {
        premiers[size_t(t)] = int(qint64(total) * t / tranches);
        octets[size_t(t)] = t < tranches ? g_debuts.debuts[size_t(premiers[size_t(t)])] : taille;
    }
    const auto parcourtTranche = [&](int t) {
        const qint64 a = octets[size_t(t)];
        decoupeEntrees(d + a, octets[size_t(t) + 1] - a, premiers[size_t(t)], premiers[size_t(t) + 1],
                       [&](int n, const EntreeBrute &e) { return rappel(t, n, e); });
    };
    RepartitTranches(tranches, nbFils, parcourtTranche);
    return true;
}

int ParcourtTextesBrutsParTranches(int tranches, int nbFils,
                                   const std::function<void(int tranche, int n, const TexteBrut &t)> &rappel)
{
    const int nb = std::min(CreeIndexRecettes(), NbRecettes);
    // The records copied: the callback on the calling thread may let events run that rebuild the index
    // while the other threads read them.
    const std::vector<EnregIndexTexte> enregs = EnregistrementsIndexTexte();
    FichierBrut f;
    const qint64 taille = f.ouvreLecture(CheminsFichiers.CheminRecettes2) ? f.taille() : -1;
    if (taille < 0)
        return 1;
    if (nb <= 0)
        return 0;
    if (enregs.size() < size_t(nb))
        return int(enregs.size()) + 1;
    if (taille == 0)
        return 1;
    tranches = std::clamp(tranches, 1, nb);
    // Each tranche reads its texts in large blocks, in order (LectureSuivie): the texts of the tranche
    // are copied once into the thread's buffer instead of being touched one by one through a mapping.
    // Each tranche notes the first item of its own that does not match the index, and stops there.
    std::vector<int> echecs(size_t(tranches), 0);
    RepartitTranches(tranches, nbFils, [&](int t) {
        const int premier = int(qint64(nb) * t / tranches) + 1, dernier = int(qint64(nb) * (t + 1) / tranches);
        const EnregIndexTexte &a = enregs[size_t(premier - 1)], &z = enregs[size_t(dernier - 1)];
        LectureSuivie lecture(f, taille, LectureSuivie::blocPour(qint64(a.Position), qint64(z.Position + z.Taille)));
        TexteBrut texte;
        for (int n = premier; n <= dernier; ++n) {
            const EnregIndexTexte &e = enregs[size_t(n - 1)];
            const qint64 p = qint64(e.Position) - 1, l = qint64(e.Taille);
            const char *d = p >= 0 && l >= 3 ? lecture.octets(p, l) : nullptr;
            int h = 0;
            qint64 b = 0;
            if (!(d && EnTeteTexteRecette(d, l, h, b) && h + b == l)) {
                echecs[size_t(t)] = n;
                return;
            }
            // The plain frame: "(" & the body's length & ")", no leading zero.
            texte.cadreNormal = d[0] == '(' && (b == 0 ? h == 3 : d[1] != '0');
            const char *corps = d + h;
            texte.personnelle = b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0;
            if (texte.personnelle) {
                corps += 7;
                b -= 7;
            }
            texte.corps = std::string_view(corps, size_t(b));
            rappel(t, n, texte);
        }
    });
    for (int e : echecs)
        if (e != 0)
            return e;
    return 0;
}

bool ParcourtEntrees(const std::function<bool(int n, const EntreeRecette &e)> &rappel)
{
    EntreeRecette e;
    QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                          &e.TypePlat};
    return ParcourtEntreesBrutes([&](int n, const EntreeBrute &b) {
        for (int i = 0; i < 6; ++i)
            *champs[i] = Codec1252::decode(QByteArray::fromRawData(b.champs[i].data(), qsizetype(b.champs[i].size())));
        return rappel(n, e);
    });
}

namespace {
// The entry of recipe n, which starts at byte debut of the entry file, cut from a window of the file read
// by `lecture` (a few entries' worth, doubled until the entry ends within it or the file ends there).
// False when the bytes cannot be read or hold no whole entry.
bool coupeEntree(LectureSuivie &lecture, qint64 tailleEntrees, qint64 debut, int n, EntreeBrute &entree)
{
    constexpr qint64 kFenetreEntree = qint64(4) << 10;
    if (debut < 0 || debut >= tailleEntrees)
        return false;
    for (qint64 fenetre = std::min(kFenetreEntree, tailleEntrees - debut);;
         fenetre = std::min(2 * fenetre, tailleEntrees - debut)) {
        const char *d = lecture.octets(debut, fenetre);
        if (!d)
            return false;
        bool lue = false;
        decoupeEntrees(d, fenetre, n - 1, n, [&](int, const EntreeBrute &e) {
            entree = e;
            lue = true;
            return false;
        });
        // Cut short by the window when not found in it, or when its last line runs to the window's end
        // without its line end (an empty last line reads as "2", bytes of no window).
        const auto finChamp = reinterpret_cast<std::uintptr_t>(entree.champs[5].data() + entree.champs[5].size());
        const bool coupee = !lue || finChamp == reinterpret_cast<std::uintptr_t>(d + fenetre);
        if (!coupee || fenetre == tailleEntrees - debut)
            return lue;
    }
}

// What the reading threads found for one recipe of their tranche.
struct RecetteLue {
    enum Etat : char { Personnelle, ARelire, EntreeIllisible };
    int n = 0;
    Etat etat = Personnelle;
    // Personnelle: the six fields of its entry and its text without the mark, one after another in the
    // tranche's bytes from `debut` on.
    qint64 debut = 0;
    qint64 longueurs[7] = {};
};
struct TrancheLue {
    std::vector<char> octets;
    std::vector<RecetteLue> recettes; // in recipe order
};
} // namespace

bool ParcourtRecettesPersonnellesBrutes(
    const std::function<bool(int n, const EntreeBrute &e, std::string_view texte)> &rappel,
    const std::function<void(int n)> &vu)
{
    const int total = NbRecettes;
    if (total <= 0)
        return true;
    // Both files and both index copies looked at once for the whole walk; copies, since the callbacks may
    // let events run that change the store and its caches.
    const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);
    const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
    const std::vector<EnregIndexTexte> enregs = copieTexte(idTextes).enregs;
    const std::vector<qint64> positions = copieTitre(idEntrees).positions;
    FichierBrut textes, entrees;
    const qint64 tailleTextes = textes.ouvreLecture(CheminsFichiers.CheminRecettes2) ? textes.taille() : -1;
    const qint64 tailleEntrees = entrees.ouvreLecture(CheminsFichiers.CheminRecettes) ? entrees.taille() : -1;
    if (tailleEntrees <= 0)
        return false;
    const auto debutTexte = [&](int n) {
        return size_t(n - 1) < enregs.size() ? qint64(enregs[size_t(n - 1)].Position) - 1 : qint64(-1);
    };
    const auto debutEntree = [&](int n) {
        return size_t(n - 1) < positions.size() ? positions[size_t(n - 1)] - 1 : qint64(-1);
    };
    // The store is read in tranches of consecutive recipes: threads read the text file in blocks (every
    // text's frame and mark is looked at, and a copy in blocks costs less than touching each text through a
    // mapping) and copy the personal texts with their entries, while the calling thread hands the tranches
    // read over in order. The tranches read ahead of the one handed over bound the memory the copies take.
    // The blocks are small enough to stay in the core's cache between the copy and the look at the texts'
    // frames.
    constexpr qint64 kBlocTextes = qint64(128) << 10;
    constexpr int kRecettesParTranche = 2048;
    constexpr int kEnAvance = 32;
    const int fils = FilsDisponibles(8);
    const TranchesDeRecettes decoupe{total, kRecettesParTranche};
    const int nbTranches = decoupe.nombre();
    std::vector<TrancheLue> lues(static_cast<size_t>(std::min(kEnAvance, nbTranches)));
    const auto lit = [&](int t) {
        const int premier = decoupe.premier(t), dernier = decoupe.dernier(t);
        TrancheLue &tranche = lues[size_t(t % kEnAvance)];
        tranche.octets.clear();
        tranche.recettes.clear();
        const size_t z = size_t(dernier - 1);
        const qint64 finTextes = z < enregs.size() ? debutTexte(dernier) + qint64(enregs[z].Taille) : 0;
        LectureSuivie lectureTextes(textes, std::max<qint64>(tailleTextes, 0),
                                    std::min(kBlocTextes, LectureSuivie::blocPour(debutTexte(premier), finTextes)));
        std::optional<LectureSuivie> lectureEntrees;
        for (int n = premier; n <= dernier; ++n) {
            const qint64 p = debutTexte(n);
            const qint64 taille = size_t(n - 1) < enregs.size() ? qint64(enregs[size_t(n - 1)].Taille) : 0;
            const char *item = p >= 0 && taille >= 3 ? lectureTextes.octets(p, taille) : nullptr;
            int h = 0;
            qint64 b = 0;
            RecetteLue r;
            r.n = n;
            if (!(item && EnTeteTexteRecette(item, std::min<qint64>(8, taille), h, b) && h + b == taille)) {
                // What the large reads cannot tell, the single read decides, in order.
                r.etat = RecetteLue::ARelire;
                tranche.recettes.push_back(r);
                continue;
            }
            std::string_view corps(item + h, size_t(b));
            if (!corps.starts_with("[Perso]"))
                continue;
            corps.remove_prefix(7);
            const qint64 debut = debutEntree(n);
            if (!lectureEntrees) {
                const qint64 fin = dernier < int(positions.size()) ? debutEntree(dernier + 1) : tailleEntrees;
                lectureEntrees.emplace(entrees, tailleEntrees, LectureSuivie::blocPour(debut, fin + (qint64(4) << 10)));
            }
            EntreeBrute entree;
            if (!coupeEntree(*lectureEntrees, tailleEntrees, debut, n, entree)) {
                r.etat = RecetteLue::EntreeIllisible;
                tranche.recettes.push_back(r);
                return;
            }
            r.debut = qint64(tranche.octets.size());
            for (int k = 0; k < 7; ++k) {
                const std::string_view v = k < 6 ? entree.champs[k] : corps;
                r.longueurs[k] = qint64(v.size());
                tranche.octets.insert(tranche.octets.end(), v.begin(), v.end());
            }
            tranche.recettes.push_back(r);
        }
    };
    // Handed over in order, on the calling thread.
    std::optional<LectureSuivie> lectureEntrees;
    QByteArray secours;
    bool lisible = true;
    const auto rend = [&](int t) {
        const int premier = decoupe.premier(t), dernier = decoupe.dernier(t);
        const TrancheLue &tranche = lues[size_t(t % kEnAvance)];
        size_t k = 0;
        for (int n = premier; n <= dernier; ++n) {
            if (k < tranche.recettes.size() && tranche.recettes[k].n == n) {
                const RecetteLue &r = tranche.recettes[k++];
                if (r.etat == RecetteLue::EntreeIllisible) {
                    lisible = false;
                    return false;
                }
                EntreeBrute entree;
                std::string_view corps;
                bool personnelle = true;
                if (r.etat == RecetteLue::Personnelle) {
                    const char *o = tranche.octets.data() + r.debut;
                    for (int c = 0; c < 7; ++c) {
                        (c < 6 ? entree.champs[c] : corps) = std::string_view(o, size_t(r.longueurs[c]));
                        o += r.longueurs[c];
                    }
                } else {
                    // It ends the program on an unreadable text, as every reader of the texts does.
                    const EnregIndexTexte e = size_t(n - 1) < enregs.size() ? enregs[size_t(n - 1)] : EnregIndexTexte{};
                    bool stocke;
                    const QString texte = litTexte(qint64(e.Position), e.Taille, stocke, personnelle, idTextes);
                    if (personnelle) {
                        secours = Codec1252::encode(texte);
                        corps = std::string_view(secours.constData(), size_t(secours.size()));
                        if (!lectureEntrees)
                            lectureEntrees.emplace(entrees, tailleEntrees, qint64(64) << 10);
                        if (!coupeEntree(*lectureEntrees, tailleEntrees, debutEntree(n), n, entree)) {
                            lisible = false;
                            return false;
                        }
                    }
                }
                if (personnelle && !rappel(n, entree, corps))
                    return false;
            }
            if (vu)
                vu(n);
        }
        return true;
    };
    RepartitTranchesEnOrdre(nbTranches, fils, kEnAvance, lit, rend);
    return lisible;
}
