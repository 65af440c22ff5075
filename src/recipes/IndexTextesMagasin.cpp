// The content index Tmp\IndexTxtRecette.tmp: the walk of the text file from frame to frame (in pieces side
// by side for a large file, begun ahead at start-up), the records added after appends, the full rebuild
// and what it does with a corrupt item, and the indexes installed after a whole-store rewrite.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/Rapport.h"
#include "shared/FonctionsFichier.h"
#include "shared/Tranches.h"
#include <QDir>
#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace {
[[noreturn]] void indexCorrompu()
{
    // A text file that cannot be read is not a damaged one: say so, and restore nothing over it.
    const LectureFichier etat = EtatLectureFichier(CheminsFichiers.CheminRecettes2);
    if (etat != LectureFichier::Lisible)
        ArretFichierIllisible(CheminsFichiers.CheminRecettes2, etat);
    MsgBox(QStringLiteral("Erreur lors de la création de l'index : le fichier recette est corrompu !"),
           IconeMessage::Critique, BoutonsMessage::Ok);
    RecupereSauvegarde(true);
}

// Walks the items of Recettes2.dat from offset depart while they begin before arret (longueur: the file's
// length); calls rappel(position0, taille) per item. *suite receives where the walk stopped: the first item
// at or after arret (longueur at the end of the file), or the offset of a corrupt item. False at a corrupt
// item or a read error (*suite then -1). The file is read a megabyte at a time with plain reads (a
// streaming copy is faster than jumping through a mapping from header to header, and memory stays small
// on any size of store); only the headers matter, so a block starts at the next item's header.
template <class Rappel>
bool parcourtTextes(const FichierBrut &f, qint64 depart, qint64 arret, qint64 longueur, qint64 *suite, Rappel &&rappel)
{
    constexpr qint64 kBloc = qint64(1) << 20;
    thread_local QByteArray tampon;
    if (tampon.size() < kBloc)
        tampon.resize(kBloc);
    qint64 p = depart;
    while (p < arret && p < longueur) {
        const qint64 n = std::min(kBloc, longueur - p);
        if (f.litA(p, tampon.data(), n) != n) {
            *suite = -1;
            return false;
        }
        const char *d = tampon.constData();
        const qint64 finBloc = p + n;
        qint64 q = p;
        while (q < arret && q < longueur) {
            // The header needs up to 8 bytes (fewer at the end of the file): read on when they are cut.
            const qint64 voulus = std::min<qint64>(8, longueur - q);
            if (finBloc - q < voulus)
                break;
            int h;
            qint64 b;
            if (!EnTeteTexteRecette(d + (q - p), voulus, h, b) || q + h + b > longueur) {
                *suite = q;
                return false;
            }
            rappel(q, h + b);
            q += h + b;
        }
        p = q;
    }
    *suite = p;
    return true;
}

template <class Rappel>
bool parcourtTextes(const FichierBrut &f, qint64 depart, qint64 longueur, Rappel &&rappel)
{
    qint64 suite;
    return parcourtTextes(f, depart, longueur, longueur, &suite, std::forward<Rappel>(rappel));
}

// A large text file is walked in pieces of at least this size, at most this many, on at most this many
// threads.
constexpr qint64 kMorceauTextesMin = qint64(4) << 20;
constexpr int kMorceauxTextesMax = 32;
constexpr int kFilsTextesMax = 8;
// A piece's walk begins where this many items in a row have valid headers.
constexpr int kSuiteValide = 4;

// Where the walk of a piece beginning at `debut` is started: the first offset from there at which
// kSuiteValide items in a row (or the items up to the end of the file) have valid headers. -1 when none
// is found in the first 256 KB: the piece is then walked only once its start is known.
qint64 departMorceau(const FichierBrut &f, qint64 debut, qint64 longueur)
{
    QByteArray t(qint64(256) << 10, Qt::Uninitialized);
    const qint64 n = f.litA(debut, t.data(), std::min<qint64>(t.size(), longueur - debut));
    if (n <= 0)
        return -1;
    const char *d = t.constData();
    for (qint64 s = 0; s < n; ++s) {
        if (d[s] != '(' && d[s] != '[')
            continue;
        qint64 q = s;
        int valides = 0;
        while (valides < kSuiteValide && q < n && debut + q < longueur) {
            const qint64 voulus = std::min<qint64>(8, longueur - (debut + q));
            int h;
            qint64 b;
            if (n - q < voulus || !EnTeteTexteRecette(d + q, voulus, h, b) || debut + q + h + b > longueur)
                break;
            q += h + b;
            ++valides;
        }
        if (valides == kSuiteValide || (valides > 0 && debut + q == longueur))
            return debut + s;
    }
    return -1;
}

// Every record of the content index for the texts of the file up to longueur, the end record not
// included. False at a corrupt item or a read error.
//
// A large file is cut into pieces walked side by side. A piece's walk starts at a guess (departMorceau);
// the pieces are then joined in order: when the walk of the pieces before reaches an item start that the
// guess of the next piece also passed through, the rest of that piece's walk is the walk itself, since a
// walk depends only on where it starts; otherwise the piece is walked again from there. The records are
// those of one walk from the start, whatever the texts hold.
bool enregistrementsTextes(const FichierBrut &textes, qint64 longueur, QByteArray &enregs, int &nb, qint64 &derniere)
{
    enregs.clear();
    enregs.reserve(std::min<qint64>(longueur / 64 + 1, qint64(64) << 20) * kEnregTexte);
    nb = 0;
    derniere = 0;
    const auto ajoute = [&](qint64 p, qint64 t) {
        char r[kEnregTexte];
        ecritEnregTexte(r, double(p + 1), double(t));
        enregs.append(r, kEnregTexte);
        ++nb;
        derniere = t;
    };
    const int nbMorceaux = int(std::clamp<qint64>(longueur / kMorceauTextesMin, 1, kMorceauxTextesMax));
    if (nbMorceaux == 1)
        return parcourtTextes(textes, 0, longueur, ajoute);

    struct alignas(64) Morceau {
        qint64 debut = 0, fin = 0;   // bytes of the file it covers
        std::vector<qint64> debuts;  // item starts its walk met, in order
        std::vector<qint64> tailles;
        qint64 suite = -1;           // where its walk stopped
        bool ok = false;
    };
    std::vector<Morceau> morceaux(static_cast<size_t>(nbMorceaux));
    for (int k = 0; k < nbMorceaux; ++k) {
        morceaux[size_t(k)].debut = longueur * k / nbMorceaux;
        morceaux[size_t(k)].fin = longueur * (k + 1) / nbMorceaux;
    }
    const auto marche = [&](Morceau &m) {
        const qint64 depart = m.debut == 0 ? 0 : departMorceau(textes, m.debut, longueur);
        if (depart < 0)
            return;
        m.debuts.reserve(size_t((m.fin - m.debut) / 512));
        m.tailles.reserve(size_t((m.fin - m.debut) / 512));
        m.ok = parcourtTextes(textes, depart, m.fin, longueur, &m.suite, [&](qint64 p, qint64 t) {
            m.debuts.push_back(p);
            m.tailles.push_back(t);
        });
    };
    RepartitTranches(nbMorceaux, FilsDisponibles(kFilsTextesMax),
                     [&](int k) { marche(morceaux[size_t(k)]); });

    qint64 p = 0; // the start of the next item of the one walk
    for (const Morceau &m : morceaux) {
        const auto it = std::lower_bound(m.debuts.begin(), m.debuts.end(), p);
        if (it != m.debuts.end() && *it == p) {
            for (size_t i = size_t(it - m.debuts.begin()); i < m.debuts.size(); ++i)
                ajoute(m.debuts[i], m.tailles[i]);
            // Its walk stopped at a corrupt item or a read error: so does the one walk.
            if (!m.ok)
                return false;
            p = m.suite;
        } else if (!parcourtTextes(textes, p, m.fin, longueur, &p, ajoute)) {
            return false;
        }
    }
    return p == longueur;
}

// The walk of the text file begun ahead on a worker thread (PrepareIndexRecettes). Kept for the whole run,
// never destroyed: a walk still running when the process ends reads only its own file and buffer.
struct IndexTexteAvance {
    std::thread fil;
    IdentiteFichier textes; // the file it walks, as it was when the walk began
    QByteArray enregs;
    int nb = 0;
    qint64 derniere = 0;
    bool ok = false;
};

IndexTexteAvance &indexAvance()
{
    static IndexTexteAvance *a = new IndexTexteAvance;
    return *a;
}

// Waits for the walk begun ahead and forgets it; true, with its result, when it walked the text file as
// it is now (id).
bool prendIndexAvance(const IdentiteFichier &id, QByteArray &enregs, int &nb, qint64 &derniere, bool &ok)
{
    IndexTexteAvance &a = indexAvance();
    if (!a.fil.joinable())
        return false;
    a.fil.join();
    const bool meme = a.textes.existe && a.textes == id;
    if (meme) {
        enregs = std::move(a.enregs);
        nb = a.nb;
        derniere = a.derniere;
        ok = a.ok;
    }
    a.enregs = QByteArray();
    return meme;
}

// Replaces the content index with these records (the end record included) of nb texts, the last of size
// derniere, for the text file idTextes; the copy in memory and what the index covers follow. False when
// the file could not be written (after the message).
bool installeIndexTexte(const QByteArray &enregs, int nb, qint64 derniere, const IdentiteFichier &idTextes)
{
    const QString &cheminIndex = CheminsFichiers.CheminIndexTxtRecette;
    oublieEtatIndex();
    if (!RemplaceContenuFichier(cheminIndex, enregs)) {
        g_copieTexte = {};
        SignaleEchecEcriture(cheminIndex);
        return false;
    }
    chargeCopieTexte(enregs, idTextes);
    g_etatIndex.valide = true;
    g_etatIndex.index = IdentiteDe(cheminIndex);
    g_etatIndex.textes = idTextes;
    g_etatIndex.couvert = idTextes.taille;
    g_etatIndex.nb = nb;
    g_etatIndex.tailleDerniere = derniere;
    return true;
}

// True when the last count walked the entry file as it is now, and found NbRecettes whole entries.
bool compteConnu()
{
    return g_debuts.valide && g_debuts.fichier == IdentiteDe(CheminsFichiers.CheminRecettes)
           && g_debuts.lignes == qint64(NbRecettes) * 6;
}

// Where text n ends (0-based offset just past it) from the records of a walk; 0 for n = 0.
qint64 finTexte(const QByteArray &enregs, int n)
{
    if (n <= 0)
        return 0;
    const EnregIndexTexte r = litEnregTexte(enregs.constData() + qint64(n - 1) * kEnregTexte);
    return qint64(r.Position) - 1 + qint64(r.Taille);
}

int creeIndexComplet(FichierBrut &textes, const IdentiteFichier &idTextes)
{
    const qint64 longueur = idTextes.taille;
    QByteArray enregs;
    int nb = 0;
    qint64 derniere = 0;
    bool ok = false;
    // The walk begun ahead, when it walked this very file; otherwise the file is walked now.
    if (!prendIndexAvance(idTextes, enregs, nb, derniere, ok))
        ok = enregistrementsTextes(textes, longueur, enregs, nb, derniere);
    if (!ok) {
        // The walk stopped where the item after its last record should begin.
        const EnregIndexTexte dernier = nb > 0 ? litEnregTexte(enregs.constData() + qint64(nb - 1) * kEnregTexte)
                                               : EnregIndexTexte{1, 0};
        const qint64 arret = qint64(dernier.Position) - 1 + qint64(dernier.Taille);
        // Bytes that are no text, after the texts of every recipe the entry file counts: they belong to
        // no recipe and are cut off (the store kept aside first), instead of the store being replaced.
        bool illisible = false;
        if (nb >= NbRecettes && compteConnu() && arret < longueur) {
            char tete[8];
            const qint64 voulus = std::min<qint64>(8, longueur - arret);
            int h;
            qint64 b;
            illisible = textes.litA(arret, tete, voulus) == voulus
                        && !(EnTeteTexteRecette(tete, voulus, h, b) && arret + h + b <= longueur);
        }
        textes.ferme();
        if (illisible) {
            const qint64 fin = finTexte(enregs, NbRecettes);
            retireFinTextes(fin, QStringLiteral("Le fichier des textes de recettes ")
                                     + QDir::toNativeSeparators(CheminsFichiers.CheminRecettes2)
                                     + QStringLiteral(" se termine par ") + QString::number(longueur - fin)
                                     + QStringLiteral(" octets qui n'appartiennent à aucune recette : ils vont en être "
                                                      "retirés."));
            return CreeIndexRecettes();
        }
        indexCorrompu();
    }
    char fin[kEnregTexte];
    ecritEnregTexte(fin, double(longueur + 1), double(derniere));
    enregs.append(fin, kEnregTexte);
    installeIndexTexte(enregs, nb, derniere, idTextes);
    return nb;
}
} // namespace

namespace donnees::magasin {
// Waits for the walk begun ahead, if any, and forgets it.
void oublieIndexAvance()
{
    IndexTexteAvance &a = indexAvance();
    if (a.fil.joinable())
        a.fil.join();
    a.enregs = QByteArray();
}
} // namespace donnees::magasin

void PrepareIndexRecettes()
{
    oublieIndexAvance();
    IndexTexteAvance &a = indexAvance();
    FichierBrut textes;
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
        return;
    a.textes = IdentiteDe(CheminsFichiers.CheminRecettes2);
    if (!a.textes.existe)
        return;
    try {
        a.fil = std::thread([&a, f = std::move(textes), longueur = a.textes.taille]() mutable {
            a.ok = enregistrementsTextes(f, longueur, a.enregs, a.nb, a.derniere);
        });
    } catch (const std::system_error &) {
        // No thread to be had: the walk is made when the index is asked for, on the calling thread.
    }
}

int CreeIndexRecettes()
{
    const QString &cheminIndex = CheminsFichiers.CheminIndexTxtRecette;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    FichierBrut textes;
    if (!textes.ouvreLecture(cheminTextes)) {
        const LectureFichier etat = EtatLectureFichier(cheminTextes);
        if (etat != LectureFichier::Absent)
            ArretFichierIllisible(cheminTextes, etat);
        // No text file: no texts.
        QByteArray r(kEnregTexte, '\0');
        ecritEnregTexte(r.data(), 1, 0);
        RemplaceContenuFichier(cheminIndex, r);
        oublieEtatIndex();
        g_copieTexte = {};
        return 0;
    }
    const IdentiteFichier idTextes = IdentiteDe(cheminTextes);
    const qint64 longueur = idTextes.taille;

    // Only texts were appended since the index was written: add their records.
    if (g_etatIndex.valide && g_etatIndex.textes == idTextes && IdentiteDe(cheminIndex) == g_etatIndex.index
        && longueur >= g_etatIndex.couvert) {
        QByteArray nouveaux;
        int nb = g_etatIndex.nb;
        qint64 derniere = g_etatIndex.tailleDerniere;
        const bool ok = parcourtTextes(textes, g_etatIndex.couvert, longueur, [&](qint64 p, qint64 t) {
            char r[kEnregTexte];
            ecritEnregTexte(r, double(p + 1), double(t));
            nouveaux.append(r, kEnregTexte);
            ++nb;
            derniere = t;
        });
        // A bad item among the new bytes: the full walk below finds where, and what is to be done.
        if (!ok)
            return creeIndexComplet(textes, idTextes);
        char fin[kEnregTexte];
        ecritEnregTexte(fin, double(longueur + 1), double(derniere));
        nouveaux.append(fin, kEnregTexte);
        FichierBrut index;
        if (index.ouvreEcriture(cheminIndex) && index.ecritA(qint64(g_etatIndex.nb) * kEnregTexte, nouveaux)) {
            if (g_copieTexte.valide && g_copieTexte.enregs.size() == size_t(g_etatIndex.nb) + 1) {
                g_copieTexte.enregs.resize(size_t(g_etatIndex.nb));
                for (qint64 i = 0; i < nouveaux.size() / kEnregTexte; ++i)
                    g_copieTexte.enregs.push_back(litEnregTexte(nouveaux.constData() + i * kEnregTexte));
                g_copieTexte.donnees = idTextes;
            } else {
                g_copieTexte = {};
            }
            g_etatIndex.index = IdentiteDe(cheminIndex);
            g_etatIndex.couvert = longueur;
            g_etatIndex.nb = nb;
            g_etatIndex.tailleDerniere = derniere;
            return nb;
        }
        // The in-place update failed: rebuild the whole index below.
        oublieEtatIndex();
    }

    return creeIndexComplet(textes, idTextes);
}

void InstalleIndexRecettes(const std::vector<qint64> *debutsEntrees, const std::vector<qint64> *debutsTextes)
{
    if (debutsTextes) {
        const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);
        // Anything but the texts named (bytes after the last one): the file itself decides.
        if (debutsTextes->empty() || idTextes.taille != debutsTextes->back()) {
            CreeIndexRecettes();
        } else {
            const size_t nb = debutsTextes->size() - 1;
            QByteArray enregs((qint64(nb) + 1) * kEnregTexte, Qt::Uninitialized);
            qint64 derniere = 0;
            for (size_t i = 0; i < nb; ++i) {
                derniere = (*debutsTextes)[i + 1] - (*debutsTextes)[i];
                ecritEnregTexte(enregs.data() + qint64(i) * kEnregTexte, double((*debutsTextes)[i] + 1), double(derniere));
            }
            ecritEnregTexte(enregs.data() + qint64(nb) * kEnregTexte, double(idTextes.taille + 1), double(derniere));
            installeIndexTexte(enregs, int(nb), derniere, idTextes);
        }
    }
    if (debutsEntrees) {
        const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
        // Bytes after the last whole entry (a cut line) make records of their own: the full walk finds them.
        if (debutsEntrees->empty() || idEntrees.taille != debutsEntrees->back()) {
            ConstruitIndexTitre(false);
        } else {
            ecritIndexTitre(*debutsEntrees, debutsEntrees->size() - 1, idEntrees);
            retientDebutsEntrees(*debutsEntrees, idEntrees);
        }
    }
}

bool ParcourtTextesRecettes(const QString &chemin, const std::function<void(qint64 position, qint64 taille)> &rappel)
{
    FichierBrut f;
    if (!f.ouvreLecture(chemin))
        return false;
    const qint64 longueur = f.taille();
    return longueur >= 0 && parcourtTextes(f, 0, longueur, rappel);
}
