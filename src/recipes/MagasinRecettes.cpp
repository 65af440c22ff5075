#include "recipes/MagasinRecettes.h"
#include "shared/GrandesPages.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/FichierProjete.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/LectureSuivie.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/Rapport.h"
#include "shared/FonctionsFichier.h"
#include "shared/Tranches.h"
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <bit>
#include <sys/mman.h>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

using namespace donnees;

int NbRecettes = 0;
int CanalIndexTitre = 0;
int CanalFichierTitre = 0;

namespace {
constexpr qint64 kEnregTitre = 20;
constexpr qint64 kEnregTexte = 16;
const QString kPerso = QStringLiteral("[Perso]");

// The shared handles of bulk scans.
FichierBrut g_indexTitrePartage;
FichierBrut g_fichierTitrePartage;

// Descriptors kept open between single accesses. Each access checks that the path still names the same
// file (a rewrite renames a new file over it), so the cache never reads a replaced file.
struct CanalCache {
    FichierBrut f;
    IdentiteFichier id;
};
CanalCache g_cacheTitre, g_cacheTextes;

// The cached descriptor for the file the path names now (id: its identity, just taken).
const FichierBrut *canalValide(CanalCache &c, const QString &chemin, const IdentiteFichier &id)
{
    if (!id.existe) {
        c.f.ferme();
        c.id = {};
        return nullptr;
    }
    if (c.f.estOuvert() && c.f.chemin() == chemin && c.id.memeFichier(id))
        return &c.f;
    if (!c.f.ouvreLecture(chemin)) {
        c.id = {};
        return nullptr;
    }
    c.id = id;
    return &c.f;
}

const FichierBrut *canalValide(CanalCache &c, const QString &chemin, IdentiteFichier *identite = nullptr)
{
    const IdentiteFichier id = IdentiteDe(chemin);
    if (identite)
        *identite = id;
    return canalValide(c, chemin, id);
}

// Entry starts found by the last count, kept for the title-index rebuild that follows it at start-up.
struct DebutsEntrees {
    IdentiteFichier fichier;
    std::vector<qint64> debuts; // 0-based offsets
    qint64 lignes = 0;
    bool valide = false;
};
DebutsEntrees g_debuts;

// What the content index covers, so that after appends only the new texts are indexed.
struct EtatIndexTexte {
    bool valide = false;
    IdentiteFichier index;  // the index file as this process last wrote it
    IdentiteFichier textes; // Recettes2.dat as this process last knew it
    qint64 couvert = 0;     // bytes of Recettes2.dat indexed
    int nb = 0;             // texts indexed
    qint64 tailleDerniere = 0;
};
EtatIndexTexte g_etatIndex;

// Copies of the two index files in memory, each valid for the data file it was read or built for
// (device, inode, size, date). Only this module writes the index files, and it keeps the copies in step;
// any change of the data file it did not make (a file renamed over it, an outside append) makes the
// copy reload from the index file, exactly as a read of the file would give.
struct CopieIndexTitre {
    bool valide = false;
    IdentiteFichier donnees;
    std::vector<qint64> positions; // per record: the position it spells (0 = unreadable record)
};
struct CopieIndexTexte {
    bool valide = false;
    IdentiteFichier donnees;
    std::vector<EnregIndexTexte> enregs; // every record of the file, the end record included
};
CopieIndexTitre g_copieTitre;
CopieIndexTexte g_copieTexte;

void oublieEtatIndex()
{
    g_etatIndex = {};
}

qint64 valeurEnregTitre(const char *r);
EnregIndexTexte litEnregTexte(const char *d);

void chargeCopieTitre(const QByteArray &index, const IdentiteFichier &donnees)
{
    g_copieTitre.valide = true;
    g_copieTitre.donnees = donnees;
    const qint64 n = index.size() / kEnregTitre;
    g_copieTitre.positions.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        g_copieTitre.positions[size_t(i)] = valeurEnregTitre(index.constData() + i * kEnregTitre);
}

void chargeCopieTexte(const QByteArray &index, const IdentiteFichier &donnees)
{
    g_copieTexte.valide = true;
    g_copieTexte.donnees = donnees;
    const qint64 n = index.size() / kEnregTexte;
    g_copieTexte.enregs.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        g_copieTexte.enregs[size_t(i)] = litEnregTexte(index.constData() + i * kEnregTexte);
}

// The copy of the title index for the entry file as it is now (read from the index file when needed).
const CopieIndexTitre &copieTitre(const IdentiteFichier &donnees)
{
    if (!g_copieTitre.valide || !(g_copieTitre.donnees == donnees)) {
        QByteArray index;
        LitFichierEntier(CheminsFichiers.CheminIndexTitreRecette, index);
        chargeCopieTitre(index, donnees);
    }
    return g_copieTitre;
}

const CopieIndexTexte &copieTexte(const IdentiteFichier &donnees)
{
    if (!g_copieTexte.valide || !(g_copieTexte.donnees == donnees)) {
        QByteArray index;
        LitFichierEntier(CheminsFichiers.CheminIndexTxtRecette, index);
        chargeCopieTexte(index, donnees);
    }
    return g_copieTexte;
}

// Writes the 20 bytes of the title-index record of a position at r.
void ecritEnregTitre(char *r, qint64 position1)
{
    char t[24];
    t[0] = ' ';
    const auto fin = std::to_chars(t + 1, t + sizeof t, position1).ptr;
    const size_t n = size_t(fin - t);
    std::memset(r, 0, kEnregTitre);
    qToLittleEndian<quint16>(quint16(n), r);
    std::memcpy(r + 2, t, n);
}

QByteArray enregTitre(qint64 position1)
{
    QByteArray r(kEnregTitre, Qt::Uninitialized);
    ecritEnregTitre(r.data(), position1);
    return r;
}

// The position a title-index record spells; 0 when the record is not a counted number.
qint64 valeurEnregTitre(const char *r)
{
    const quint16 n = qFromLittleEndian<quint16>(r);
    if (n == 0 || n > kEnregTitre - 2)
        return 0;
    return ValeurEntiere64(Codec1252::decode(QByteArray(r + 2, n)));
}

void ecritEnregTexte(char *d, double position, double taille)
{
    quint64 a, b;
    std::memcpy(&a, &position, 8);
    std::memcpy(&b, &taille, 8);
    qToLittleEndian<quint64>(a, d);
    qToLittleEndian<quint64>(b, d + 8);
}

EnregIndexTexte litEnregTexte(const char *d)
{
    const quint64 a = qFromLittleEndian<quint64>(d);
    const quint64 b = qFromLittleEndian<quint64>(d + 8);
    EnregIndexTexte e;
    std::memcpy(&e.Position, &a, 8);
    std::memcpy(&e.Taille, &b, 8);
    return e;
}

// Appends a field as one line of the entry file: a line break inside it (CR LF, CR or LF) becomes a blank.
void ajouteLigneEntree(QByteArray &b, std::string_view c)
{
    if (c.find_first_of("\r\n") == std::string_view::npos) {
        b.append(c.data(), qsizetype(c.size()));
    } else {
        for (size_t k = 0; k < c.size(); ++k) {
            if (c[k] != '\r' && c[k] != '\n')
                b += c[k];
            else if (!(c[k] == '\n' && k > 0 && c[k - 1] == '\r'))
                b += ' ';
        }
    }
    b += "\r\n";
}

// Appends a framed text item: "(" length ")" then the text's bytes.
void ajouteTexteEncadre(QByteArray &b, std::string_view corps)
{
    char cadre[24];
    cadre[0] = '(';
    char *fin = std::to_chars(cadre + 1, cadre + sizeof cadre - 1, corps.size()).ptr;
    *fin++ = ')';
    b.append(cadre, fin - cadre);
    b.append(corps.data(), qsizetype(corps.size()));
}

std::string_view vue(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

QByteArray octetsEntree(const EntreeRecette &e)
{
    QByteArray b;
    for (const QString *f : {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                             &e.TypePlat})
        ajouteLigneEntree(b, vue(Codec1252::encode(*f)));
    return b;
}

bool entreeEnregistrable(const EntreeRecette &e)
{
    for (const QString *f : {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                             &e.TypePlat})
        if (!VerifieTexteEnregistrable(*f))
            return false;
    return true;
}

// Byte range [debut, fin) (0-based) of entry n of the entry file: the six lines from line 6(n-1).
bool bornesEntree(const FichierBrut &f, int n, qint64 &debut, qint64 &fin)
{
    const qint64 premiere = qint64(n - 1) * 6;
    qint64 ligne = 0;
    debut = fin = -1;
    const bool lu = ParcourtLignes(f, [&](qint64 d, qint64, qint64 suivant, const char *) {
        if (ligne == premiere)
            debut = d;
        if (ligne == premiere + 5) {
            fin = suivant;
            return false;
        }
        ++ligne;
        return true;
    });
    return lu && debut >= 0 && fin >= 0;
}

// Reopens a shared handle on the file now at its path (after a rewrite renamed a new file over it).
void rafraichitPartages()
{
    if (CanalFichierTitre)
        g_fichierTitrePartage.ouvreLecture(CheminsFichiers.CheminRecettes);
    if (CanalIndexTitre)
        g_indexTitrePartage.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette);
}

// One item header at buffer d (n bytes available from the item's first byte).
// Returns the header length h (1-based position of the closing bracket) and the body length b.
bool enTeteTexte(const char *d, qint64 n, int &h, qint64 &b)
{
    if (n < 1)
        return false;
    char fermante;
    if (d[0] == '(')
        fermante = ')';
    else if (d[0] == '[')
        fermante = ']';
    else
        return false;
    const qint64 limite = std::min<qint64>(n, 8);
    h = 0;
    for (qint64 i = 1; i < limite; ++i)
        if (d[i] == fermante) {
            h = int(i + 1);
            break;
        }
    if (h < 3)
        return false;
    b = 0;
    for (int i = 1; i < h - 1; ++i) {
        if (d[i] < '0' || d[i] > '9')
            return false;
        b = b * 10 + (d[i] - '0');
    }
    return true;
}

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
            if (!enTeteTexte(d + (q - p), voulus, h, b) || q + h + b > longueur) {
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
            if (n - q < voulus || !enTeteTexte(d + q, voulus, h, b) || debut + q + h + b > longueur)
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

// Waits for the walk begun ahead, if any, and forgets it.
void oublieIndexAvance()
{
    IndexTexteAvance &a = indexAvance();
    if (a.fil.joinable())
        a.fil.join();
    a.enregs = QByteArray();
}
} // namespace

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
    a.fil = std::thread([&a, f = std::move(textes), longueur = a.textes.taille]() mutable {
        a.ok = enregistrementsTextes(f, longueur, a.enregs, a.nb, a.derniere);
    });
}

void OublieCachesMagasin()
{
    oublieIndexAvance();
    g_cacheTitre = {};
    g_cacheTextes = {};
    g_copieTitre = {};
    g_copieTexte = {};
    g_debuts = {};
    oublieEtatIndex();
    g_indexTitrePartage.ferme();
    g_fichierTitrePartage.ferme();
    CanalIndexTitre = 0;
    CanalFichierTitre = 0;
}

void InitialiseFichiersOuverts()
{
    g_indexTitrePartage.ferme();
    g_fichierTitrePartage.ferme();
    CanalIndexTitre = 0;
    CanalFichierTitre = 0;
}

void OuvreIndexTitre()
{
    if (CanalIndexTitre) {
        MsgBox(QStringLiteral("Fichier index déjà ouvert !"), IconeMessage::Exclamation, BoutonsMessage::Ok);
        return;
    }
    // Opened for record access, the index is created when missing.
    FichierBrut creation;
    if (!creation.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette))
        creation.cree(CheminsFichiers.CheminIndexTitreRecette);
    creation.ferme();
    g_indexTitrePartage.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette);
    CanalIndexTitre = g_indexTitrePartage.estOuvert() ? g_indexTitrePartage.descripteur() : -1;
}

void FermeIndexTitre()
{
    if (!CanalIndexTitre) {
        MsgBox(QStringLiteral("Fichier index déjà fermé !"), IconeMessage::Exclamation, BoutonsMessage::Ok);
        return;
    }
    g_indexTitrePartage.ferme();
    CanalIndexTitre = 0;
}

void OuvreFichierTitre()
{
    if (CanalFichierTitre) {
        MsgBox(QStringLiteral("Fichier index déjà ouvert !"), IconeMessage::Exclamation, BoutonsMessage::Ok);
        return;
    }
    g_fichierTitrePartage.ouvreLecture(CheminsFichiers.CheminRecettes);
    CanalFichierTitre = g_fichierTitrePartage.estOuvert() ? g_fichierTitrePartage.descripteur() : -1;
}

void FermeFichierTitre()
{
    if (!CanalFichierTitre) {
        MsgBox(QStringLiteral("Fichier titre déjà fermé !"), IconeMessage::Exclamation, BoutonsMessage::Ok);
        return;
    }
    g_fichierTitrePartage.ferme();
    CanalFichierTitre = 0;
}

namespace {
// The records of the title index for the first nb entry starts (0-based), into its work file.
void remplitIndexTitre(EcritureSure &e, const std::vector<qint64> &debuts, size_t nb)
{
    // Records written a block at a time, straight into the block.
    constexpr qint64 kParBloc = 1 << 16;
    QByteArray bloc(kParBloc * kEnregTitre, Qt::Uninitialized);
    for (size_t i = 0; i < nb; i += size_t(kParBloc)) {
        const size_t k = std::min(nb - i, size_t(kParBloc));
        for (size_t j = 0; j < k; ++j)
            ecritEnregTitre(bloc.data() + qint64(j) * kEnregTitre, debuts[i + j] + 1);
        e.ecrit(bloc.constData(), qint64(k) * kEnregTitre);
    }
}

void copieIndexTitre(const std::vector<qint64> &debuts, size_t nb, const IdentiteFichier &idSource);

// Writes the title index whole: one record for each of the first nb entry starts (0-based), the copy in
// memory then describing the entry file idSource.
bool ecritIndexTitre(const std::vector<qint64> &debuts, size_t nb, const IdentiteFichier &idSource)
{
    const QString &chemin = CheminsFichiers.CheminIndexTitreRecette;
    EcritureSure e(chemin);
    remplitIndexTitre(e, debuts, nb);
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    copieIndexTitre(debuts, nb, idSource);
    return true;
}

// The copy in memory of the title index just written, describing the entry file idSource.
void copieIndexTitre(const std::vector<qint64> &debuts, size_t nb, const IdentiteFichier &idSource)
{
    g_copieTitre.valide = true;
    g_copieTitre.donnees = idSource;
    g_copieTitre.positions.resize(nb);
    for (size_t i = 0; i < nb; ++i)
        g_copieTitre.positions[i] = debuts[i] + 1;
    rafraichitPartages();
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
}

qint64 LitPositionTitre(int n, bool partage)
{
    if (n < 1)
        return 0;
    if (partage && g_indexTitrePartage.estOuvert()) {
        char r[kEnregTitre];
        if (g_indexTitrePartage.litA(qint64(n - 1) * kEnregTitre, r, kEnregTitre) != kEnregTitre)
            return 0;
        return valeurEnregTitre(r);
    }
    const CopieIndexTitre &c = copieTitre(IdentiteDe(CheminsFichiers.CheminRecettes));
    return size_t(n) <= c.positions.size() ? c.positions[size_t(n - 1)] : 0;
}

namespace {
// Writes the title-index records of entries about to be appended after the NbRecettes there (at the
// given positions of the entry file, whose state before the append is `entrees`), and adds them to the
// copy kept in memory when it follows that state (it is dropped otherwise). False, the failure reported,
// when the index cannot be written.
bool ajouteEnregsTitre(const IdentiteFichier &entrees, const std::vector<qint64> &positions)
{
    const QString &chemin = CheminsFichiers.CheminIndexTitreRecette;
    QByteArray enregs(qsizetype(positions.size()) * kEnregTitre, Qt::Uninitialized);
    for (size_t k = 0; k < positions.size(); ++k)
        ecritEnregTitre(enregs.data() + qsizetype(k) * kEnregTitre, positions[k]);
    const bool suivie = g_copieTitre.valide && g_copieTitre.donnees == entrees;
    FichierBrut f;
    if (!f.ouvreEcriture(chemin) || !f.ecritA(qint64(NbRecettes) * kEnregTitre, enregs)) {
        g_copieTitre = {};
        SignaleEchecEcriture(chemin);
        return false;
    }
    if (suivie) {
        g_copieTitre.positions.resize(size_t(NbRecettes));
        g_copieTitre.positions.insert(g_copieTitre.positions.end(), positions.begin(), positions.end());
    } else {
        g_copieTitre = {};
    }
    return true;
}
} // namespace

bool ConstruitIndexTitre(bool ajoutSeul)
{
    const QString &chemin = CheminsFichiers.CheminIndexTitreRecette;
    if (ajoutSeul) {
        const IdentiteFichier recettes = IdentiteDe(CheminsFichiers.CheminRecettes);
        return ajouteEnregsTitre(recettes, {recettes.taille + 1});
    }

    FichierBrut source;
    if (!source.ouvreLecture(CheminsFichiers.CheminRecettes))
        return false;
    const IdentiteFichier idSource = IdentiteDe(CheminsFichiers.CheminRecettes);
    std::vector<qint64> debuts;
    if (g_debuts.valide && g_debuts.fichier == idSource) {
        debuts = g_debuts.debuts;
    } else {
        qint64 ligne = 0;
        if (!ParcourtLignes(source, [&](qint64 d, qint64, qint64, const char *) {
                if (ligne % 6 == 0)
                    debuts.push_back(d);
                ++ligne;
                return true;
            }))
            return false;
    }
    return ecritIndexTitre(debuts, debuts.size(), idSource);
}

bool DecaleIndexTitre(int n, qint64 delta, bool supprime)
{
    const QString &chemin = CheminsFichiers.CheminIndexTitreRecette;
    QByteArray index;
    if (!LitFichierEntier(chemin, index))
        return false;
    const qint64 nbEnreg = index.size() / kEnregTitre;
    const qint64 dernier = std::min<qint64>(NbRecettes, nbEnreg);
    for (qint64 i = qint64(n) + 1; i <= dernier; ++i) {
        const qint64 valeur = valeurEnregTitre(index.constData() + (i - 1) * kEnregTitre) + delta;
        const qint64 cible = supprime ? i - 1 : i;
        if (cible < 1)
            continue;
        const QByteArray r = enregTitre(valeur);
        std::memcpy(index.data() + (cible - 1) * kEnregTitre, r.constData(), kEnregTitre);
    }
    if (!RemplaceContenuFichier(chemin, index)) {
        g_copieTitre = {};
        SignaleEchecEcriture(chemin);
        return false;
    }
    chargeCopieTitre(index, IdentiteDe(CheminsFichiers.CheminRecettes));
    rafraichitPartages();
    return true;
}

EntreeRecette LitFicheRecette(int n, bool fichierTitrePartage, bool indexPartage, bool *ok)
{
    EntreeRecette e;
    if (ok)
        *ok = false;
    const bool titrePartage = fichierTitrePartage && g_fichierTitrePartage.estOuvert();
    IdentiteFichier idTitre;
    const FichierBrut *f = titrePartage ? &g_fichierTitrePartage
                                        : canalValide(g_cacheTitre, CheminsFichiers.CheminRecettes, &idTitre);
    qint64 position = 0;
    if ((indexPartage && g_indexTitrePartage.estOuvert()) || titrePartage) {
        position = LitPositionTitre(n, indexPartage);
    } else if (n >= 1) {
        const CopieIndexTitre &c = copieTitre(idTitre);
        position = size_t(n) <= c.positions.size() ? c.positions[size_t(n - 1)] : 0;
    }
    bool complet = false;
    if (f && position >= 1) {
        thread_local QByteArray tampon;
        qint64 demande = 512;
        for (;;) {
            if (tampon.size() < demande)
                tampon.resize(demande);
            const qint64 lu = f->litA(position - 1, tampon.data(), demande);
            if (lu <= 0)
                break;
            const bool finFichier = lu < demande;
            QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2,
                                  &e.NbIngredientsRecette, &e.TypePlat};
            const char *d = tampon.constData();
            qint64 i = 0;
            int k = 0;
            bool assez = true;
            for (; k < 6 && i < lu; ++k) {
                qint64 fin;
                const qint64 suivant = FinDeLigne(d, lu, i, &fin);
                // A line cut by the end of the block (or a CR that may be followed by LF) needs more bytes.
                if (!finFichier && (fin >= lu || (d[fin] == '\r' && fin + 1 >= lu))) {
                    assez = false;
                    break;
                }
                *champs[k] = Codec1252::decode(QByteArray::fromRawData(d + i, fin - i));
                i = suivant;
            }
            // The lines read so far end exactly with the block: the next ones (an empty sixth line too)
            // lie past it.
            if (k < 6 && !finFichier)
                assez = false;
            if (!assez) {
                demande *= 2;
                continue;
            }
            complet = k == 6;
            break;
        }
    }
    if (e.TypePlat.isEmpty())
        e.TypePlat = QStringLiteral("2");
    if (ok)
        *ok = complet;
    return e;
}

bool EcritFicheRecette(const EntreeRecette &entree, int n, bool supprime, bool ajout)
{
    AttendSauvegardeSecurite();
    const QString &chemin = CheminsFichiers.CheminRecettes;
    if (!supprime && !entreeEnregistrable(entree))
        return false;
    if (ajout) {
        if (!ConstruitIndexTitre(true))
            return false;
        const bool suivie = g_copieTitre.valide;
        if (!AjouteAuFichier(chemin, OctetsEntreeRecette(entree))) {
            g_copieTitre = {};
            SignaleEchecEcriture(chemin);
            return false;
        }
        if (suivie)
            g_copieTitre.donnees = IdentiteDe(chemin);
        return true;
    }
    if (n < 1)
        return false;
    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    qint64 debut, fin;
    if (!bornesEntree(source, n, debut, fin))
        return false;
    const qint64 longueur = source.taille();
    const qint64 ancienne = fin - debut;
    const QByteArray nouvelle = supprime ? QByteArray() : OctetsEntreeRecette(entree);
    EcritureSure e(chemin);
    e.copie(source, 0, debut);
    e.ecrit(nouvelle);
    e.copie(source, fin, longueur - fin);
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    source.ferme();
    rafraichitPartages();
    // The title index follows; should that fail, rebuild it whole, and failing that drop it so that the
    // next start rebuilds it.
    if (!DecaleIndexTitre(n, supprime ? -ancienne : qint64(nouvelle.size()) - ancienne, supprime)
        && !ConstruitIndexTitre(false)) {
        ::unlink(QFile::encodeName(CheminsFichiers.CheminIndexTitreRecette).constData());
        g_copieTitre = {};
    }
    return true;
}

bool EcritTexteRecette(const QString &texte, const QString &chemin, bool &fait, bool personnelle, bool remplace,
                       double position, double &suivant, TransactionMagasin *transaction)
{
    AttendSauvegardeSecurite();
    fait = false;
    if (remplace && (position == 0 || suivant == 0)) {
        MsgBox(QStringLiteral("Paramètres de position de recette obligatoires !"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
        return false;
    }
    if (!VerifieTexteEnregistrable(texte))
        return false;
    const QByteArray item = OctetsTexteRecette(texte, personnelle);

    const bool magasin = chemin == CheminsFichiers.CheminRecettes2;
    if (!remplace) {
        suivant = 0;
        // Appends keep the content index valid for what it already covers.
        const IdentiteFichier avant = magasin ? IdentiteDe(chemin) : IdentiteFichier{};
        const bool indexSuivi = magasin && g_etatIndex.valide && avant == g_etatIndex.textes;
        const bool copieSuivie = magasin && g_copieTexte.valide && avant == g_copieTexte.donnees;
        if (!AjouteAuFichier(chemin, item)) {
            SignaleEchecEcriture(chemin);
            return false;
        }
        if (magasin) {
            // The texts already indexed did not move: what the index says of them still holds.
            const IdentiteFichier apres = IdentiteDe(chemin);
            if (indexSuivi)
                g_etatIndex.textes = apres;
            else
                oublieEtatIndex();
            if (copieSuivie)
                g_copieTexte.donnees = apres;
            else
                g_copieTexte = {};
        }
        fait = true;
        return true;
    }

    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    const qint64 longueur = source.taille();
    const qint64 p = qint64(position);
    const qint64 s = qint64(suivant);
    if (p < 1 || p > longueur + 1 || (s > 0 && (s < p || s > longueur + 1))) {
        MsgBox(QStringLiteral("Paramètres de position de recette obligatoires !"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
        return false;
    }
    if (transaction) {
        EcritureSure &e = transaction->remplace(chemin);
        e.copie(source, 0, p - 1);
        e.ecrit(item);
        if (s > 0)
            e.copie(source, s - 1, longueur - (s - 1));
        fait = true;
        return true;
    }
    EcritureSure e(chemin);
    e.copie(source, 0, p - 1);
    e.ecrit(item);
    if (s > 0)
        e.copie(source, s - 1, longueur - (s - 1));
    if (magasin)
        oublieEtatIndex();
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    fait = true;
    return true;
}

namespace {
// The text at that position of Recettes2.dat, whose identity was just taken.
QString litTexte(qint64 position, double taille, bool &stocke, bool &personnelle, const IdentiteFichier &idTextes)
{
    stocke = true;
    personnelle = false;
    const qint64 n = qint64(taille);
    const FichierBrut *f = canalValide(g_cacheTextes, CheminsFichiers.CheminRecettes2, idTextes);
    thread_local QByteArray tampon;
    bool bon = false;
    int h = 0;
    qint64 b = 0;
    if (f && position >= 1 && n >= 3) {
        if (tampon.size() < n)
            tampon.resize(n);
        if (f->litA(position - 1, tampon.data(), n) == n)
            bon = enTeteTexte(tampon.constData(), n, h, b) && h + b == n;
    }
    if (!bon) {
        MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                              "sauvegarde."),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        TermineProgramme(1);
    }
    const char *corps = tampon.constData() + h;
    if (b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0) {
        personnelle = true;
        corps += 7;
        b -= 7;
    }
    return Codec1252::decode(QByteArray::fromRawData(corps, b));
}
} // namespace

QString LitTexteRecette(qint64 position, double taille, bool &stocke, bool &personnelle)
{
    return litTexte(position, taille, stocke, personnelle, IdentiteDe(CheminsFichiers.CheminRecettes2));
}

namespace {
// Counts the lines of the entry file as ParcourtLignes cuts them (CR LF, lone CR or lone LF; a last line
// without its end still counts) and notes where every sixth one begins, that is each entry's start. The
// file is read 256 KB at a time (a buffer that stays in the processor's cache and costs a new process
// few page faults), and the line ends are found 64 bytes at a time from one CR mask and one LF
// mask per block (an LF right after a CR dropped), so that the entry file's short lines cost a few
// instructions each.
bool compteLignesEntrees(const FichierBrut &f, std::vector<qint64> &debuts, qint64 &lignes)
{
    debuts.clear();
    lignes = 0;
    const qint64 taille = f.taille();
    if (taille < 0)
        return false;
    if (taille == 0)
        return true;
    constexpr qint64 kBloc = qint64(256) << 10; // a multiple of 64: the masks' blocks follow one another
    std::unique_ptr<char[]> tampon(new char[size_t(kBloc) + 1]);
    ReserveGrandesPages(debuts, size_t(taille / 128) + 16);
    debuts.push_back(0);
    quint64 crAvant = 0; // 1 when the byte before the block is a CR
    int ligneDansEntree = 0;
    char dernier = 0;
    for (qint64 base = 0; base < taille; base += kBloc) {
        const qint64 n = std::min(kBloc, taille - base);
        // One byte more than the block when the file goes on: a CR at its end may be followed by an LF.
        const qint64 lus = std::min(kBloc + 1, taille - base);
        if (f.litA(base, tampon.get(), lus) != lus)
            return false;
        const char *d = tampon.get();
        for (qint64 b = 0; b < n; b += 64) {
            quint64 cr, lf;
            MasquesOctets64(d + b, std::min<qint64>(64, n - b), '\r', '\n', cr, lf);
            quint64 m = cr | (lf & ~((cr << 1) | crAvant));
            crAvant = cr >> 63;
            while (m) {
                const qint64 j = b + std::countr_zero(m);
                m &= m - 1;
                ++lignes;
                if (++ligneDansEntree == 6) {
                    ligneDansEntree = 0;
                    const qint64 suivant = d[j] == '\r' && j + 1 < lus && d[j + 1] == '\n' ? j + 2 : j + 1;
                    if (base + suivant < taille)
                        debuts.push_back(base + suivant);
                }
            }
        }
        dernier = d[n - 1];
    }
    if (dernier != '\r' && dernier != '\n')
        ++lignes;
    return true;
}
}

bool ComptabiliseRecettes()
{
    AfficheLegendeDemarrage(QStringLiteral("Comptabilise les recettes"));
    NbRecettes = 0;
    g_debuts = {};
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettes))
        return false;
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminRecettes);
    std::vector<qint64> debuts;
    qint64 lignes = 0;
    if (!compteLignesEntrees(f, debuts, lignes))
        return false;
    NbRecettes = int(std::min<qint64>(lignes / 6, INT_MAX));
    g_debuts.fichier = id;
    g_debuts.debuts = std::move(debuts);
    g_debuts.lignes = lignes;
    g_debuts.valide = true;
    return lignes % 6 == 0;
}

bool DebutsEntreesConnus(std::vector<qint64> &debuts)
{
    const size_t n = size_t(std::max(NbRecettes, 0));
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminRecettes);
    if (!g_debuts.valide || !(g_debuts.fichier == id) || g_debuts.lignes < qint64(n) * 6
        || g_debuts.debuts.size() < n)
        return false;
    debuts.assign(g_debuts.debuts.begin(), g_debuts.debuts.begin() + qsizetype(n));
    // The line after the last entry's ends it; without one, the file's end does.
    debuts.push_back(g_debuts.lignes > qint64(n) * 6 ? g_debuts.debuts[n] : id.taille);
    return true;
}

namespace {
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

// The store could not be kept aside: nothing is repaired, the program ends with the files as they are.
[[noreturn]] void arretSansReparer(const QString &message, const QString &conserves)
{
    MsgBox(message + QStringLiteral("\r\n\r\n") + conserves + QStringLiteral("\r\n\r\nMijotin va s'arrêter."),
           IconeMessage::Critique, BoutonsMessage::Ok);
    TermineProgramme(1);
}

// Cuts Recettes2.dat after its first `fin` bytes, which belong to no recipe: the store is kept aside
// first, then the message is shown with where the copies are, then the file is rewritten through a work
// file. The content index is to be rebuilt by the caller. A file that cannot be rewritten ends the
// program (its message shown, the file as it was): the store cannot be used out of step.
void retireFinTextes(qint64 fin, const QString &message)
{
    QString conserves;
    if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves))
        arretSansReparer(message, conserves);
    MsgBox(message + (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
    oublieIndexAvance();
    oublieEtatIndex();
    g_copieTexte = {};
    FichierBrut textes;
    EcritureSure e(CheminsFichiers.CheminRecettes2);
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2) || !e.copie(textes, 0, fin) || !e.valide()) {
        SignaleEchecEcriture(CheminsFichiers.CheminRecettes2);
        TermineProgramme(1);
    }
}

int creeIndexComplet(FichierBrut &textes, const IdentiteFichier &idTextes);
} // namespace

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

namespace {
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
                        && !(enTeteTexte(tete, voulus, h, b) && arret + h + b <= longueur);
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

namespace {
// The entries' starts of a file they tile exactly (then its end), kept as a count of that file would find
// them: the next whole-store job and the walks in tranches need not count again.
void retientDebutsEntrees(const std::vector<qint64> &debutsAvecFin, const IdentiteFichier &id)
{
    g_debuts.fichier = id;
    g_debuts.debuts.assign(debutsAvecFin.begin(), debutsAvecFin.end() - 1);
    g_debuts.lignes = qint64(g_debuts.debuts.size()) * 6;
    g_debuts.valide = true;
}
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

IndexTitreAVenir::IndexTitreAVenir(std::vector<qint64> debutsEntrees) : m_debuts(std::move(debutsEntrees)) {}

IndexTitreAVenir::~IndexTitreAVenir() = default;

void IndexTitreAVenir::prepare()
{
    if (m_debuts.empty())
        return;
    m_ecriture = std::make_unique<EcritureSure>(CheminsFichiers.CheminIndexTitreRecette);
    remplitIndexTitre(*m_ecriture, m_debuts, m_debuts.size() - 1);
    m_pret = m_ecriture->prepare();
}

void IndexTitreAVenir::installe()
{
    const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
    // Anything but the entries named (a cut line after them), or no work file ready: the full way.
    if (!m_pret || idEntrees.taille != m_debuts.back()) {
        m_ecriture.reset();
        InstalleIndexRecettes(&m_debuts, nullptr);
        return;
    }
    if (!m_ecriture->valide()) {
        SignaleEchecEcriture(CheminsFichiers.CheminIndexTitreRecette);
        return;
    }
    copieIndexTitre(m_debuts, m_debuts.size() - 1, idEntrees);
    retientDebutsEntrees(m_debuts, idEntrees);
}

EnregIndexTexte LitEnregIndexTexte(int n)
{
    if (n < 1)
        return {};
    const CopieIndexTexte &c = copieTexte(IdentiteDe(CheminsFichiers.CheminRecettes2));
    return size_t(n) <= c.enregs.size() ? c.enregs[size_t(n - 1)] : EnregIndexTexte{};
}

bool IndexRecettesConformes()
{
    const qint64 n = NbRecettes;
    if (n < 0)
        return false;
    const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
    const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);

    // Title index: the entry starts of the count, one record each (without them the entry file changed).
    if (!g_debuts.valide || !(g_debuts.fichier == idEntrees) || g_debuts.debuts.size() < size_t(n))
        return false;
    // Each record against the one the start would write: its count and its characters, not the padding.
    // One pass over the file, read a block at a time, the copy kept for the run made on the way.
    constexpr qint64 kRecordsParBloc = 1 << 16;
    FichierBrut fichierIndex;
    if (!fichierIndex.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette) || fichierIndex.taille() != n * kEnregTitre)
        return false;
    std::vector<qint64> positions;
    ReserveGrandesPages(positions, size_t(n));
    positions.resize(size_t(n));
    {
        std::unique_ptr<char[]> bloc(new char[size_t(kRecordsParBloc * kEnregTitre)]);
        for (qint64 premier = 0; premier < n; premier += kRecordsParBloc) {
            const qint64 k = std::min(kRecordsParBloc, n - premier);
            if (fichierIndex.litA(premier * kEnregTitre, bloc.get(), k * kEnregTitre) != k * kEnregTitre)
                return false;
            for (qint64 j = 0; j < k; ++j) {
                const qint64 position = g_debuts.debuts[size_t(premier + j)] + 1;
                char attendu[24];
                attendu[0] = ' ';
                const size_t chiffres = size_t(std::to_chars(attendu + 1, attendu + sizeof attendu, position).ptr - attendu);
                const char *r = bloc.get() + j * kEnregTitre;
                if (qFromLittleEndian<quint16>(r) != chiffres || std::memcmp(r + 2, attendu, chiffres) != 0)
                    return false;
                positions[size_t(premier + j)] = position;
            }
        }
    }
    g_copieTitre.valide = true;
    g_copieTitre.donnees = idEntrees;
    g_copieTitre.positions = std::move(positions);

    // Content index: the texts end to end, then the end record just past the file's last byte. Read
    // straight into the copy kept for the run, checked in the same pass.
    std::vector<EnregIndexTexte> enregs;
    if (!fichierIndex.ouvreLecture(CheminsFichiers.CheminIndexTxtRecette)
        || fichierIndex.taille() != (n + 1) * kEnregTexte)
        return false;
    ReserveGrandesPages(enregs, size_t(n + 1));
    enregs.resize(size_t(n + 1));
    if constexpr (std::endian::native == std::endian::little && sizeof(EnregIndexTexte) == kEnregTexte) {
        if (fichierIndex.litA(0, reinterpret_cast<char *>(enregs.data()), (n + 1) * kEnregTexte) != (n + 1) * kEnregTexte)
            return false;
    } else {
        const QByteArray index = fichierIndex.litExactement(0, (n + 1) * kEnregTexte);
        if (index.size() != (n + 1) * kEnregTexte)
            return false;
        for (qint64 i = 0; i <= n; ++i)
            enregs[size_t(i)] = litEnregTexte(index.constData() + i * kEnregTexte);
    }
    const std::vector<EnregIndexTexte> &r = enregs;
    double attendue = 1;
    const double tailleTextes = double(idTextes.taille);
    for (qint64 i = 0; i < n; ++i) {
        const EnregIndexTexte &e = r[size_t(i)];
        // Comparisons are false for a NaN, so a record that is not a number fails too.
        if (!(e.Position == attendue) || !(e.Taille >= 3) || e.Taille != std::floor(e.Taille)
            || !(e.Taille <= tailleTextes))
            return false;
        attendue += e.Taille;
    }
    if (!(attendue == double(idTextes.taille) + 1) || !(r[size_t(n)].Position == attendue)
        || !(r[size_t(n)].Taille == (n > 0 ? r[size_t(n - 1)].Taille : 0.0)))
        return false;
    g_copieTexte.valide = true;
    g_copieTexte.donnees = idTextes;
    g_copieTexte.enregs = std::move(enregs);
    const std::vector<EnregIndexTexte> &copie = g_copieTexte.enregs;

    // The first and the last text framed as their records say.
    if (n > 0) {
        FichierBrut textes;
        if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
            return false;
        for (const qint64 i : {qint64(0), n - 1}) {
            const EnregIndexTexte &e = copie[size_t(i)];
            char tete[8];
            const qint64 voulus = std::min<qint64>(8, qint64(e.Taille));
            int h;
            qint64 b;
            if (textes.litA(qint64(e.Position) - 1, tete, voulus) != voulus || !enTeteTexte(tete, voulus, h, b)
                || h + b != qint64(e.Taille))
                return false;
        }
    }
    return true;
}

namespace {
// Cuts the entries of d[0..fin) (whole entries, the last one possibly cut short by the end of the file)
// and hands them to the callback, numbered from n + 1, until entry `dernier` is given, the callback says
// stop or the bytes end; an entry cut short is dropped. Lines end as ParcourtLignes ends them (CR LF, CR
// or LF; a last line may lack its end). The line ends are found 64 bytes at a time: one mask per block,
// an LF right after a CR dropped from it, then walked bit by bit, so that the short lines of the entry
// file cost a few instructions each.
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
}

const std::vector<EnregIndexTexte> &EnregistrementsIndexTexte()
{
    return copieTexte(IdentiteDe(CheminsFichiers.CheminRecettes2)).enregs;
}

bool EnTeteTexteRecette(const char *d, qint64 n, int &h, qint64 &b)
{
    return enTeteTexte(d, n, h, b);
}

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
            if (!(d && enTeteTexte(d, l, h, b) && h + b == l)) {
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
    // Both files read from start to end in large blocks (the personal recipes come in store order): every
    // text's frame and mark is looked at, and each text lies in a page of its own that no cache holds, so
    // a copy in large reads costs less than touching each text through a mapping.
    LectureSuivie lectureTextes(textes, std::max<qint64>(tailleTextes, 0));
    LectureSuivie lectureEntrees(entrees, tailleEntrees, qint64(1) << 20);
    // An entry is cut from a window of the entry file; one that does not end within it is cut from the
    // rest of the file.
    constexpr qint64 kFenetreEntree = qint64(64) << 10;
    QByteArray secours;
    for (int n = 1; n <= total; ++n) {
        const size_t i = size_t(n - 1);
        const EnregIndexTexte r = i < enregs.size() ? enregs[i] : EnregIndexTexte{};
        const qint64 p = qint64(r.Position) - 1;
        const qint64 taille = qint64(r.Taille);
        const char *item = p >= 0 && taille >= 3 ? lectureTextes.octets(p, taille) : nullptr;
        std::string_view corps;
        int h = 0;
        qint64 b = 0;
        if (item && enTeteTexte(item, std::min<qint64>(8, taille), h, b) && h + b == taille) {
            corps = std::string_view(item + h, size_t(b));
        } else {
            // What the large reads cannot tell, the single read decides: it ends the program on an
            // unreadable text, as every reader of the texts does.
            bool stocke, personnelle;
            const QString texte = litTexte(qint64(r.Position), r.Taille, stocke, personnelle, idTextes);
            secours = personnelle ? "[Perso]" + Codec1252::encode(texte) : QByteArray();
            corps = std::string_view(secours.constData(), size_t(secours.size()));
        }
        if (corps.starts_with("[Perso]")) {
            corps.remove_prefix(7);
            const qint64 debut = i < positions.size() ? positions[i] - 1 : -1;
            if (debut < 0 || debut >= tailleEntrees)
                return false;
            EntreeBrute entree;
            bool lue = false;
            for (qint64 fenetre = std::min(kFenetreEntree, tailleEntrees - debut);;
                 fenetre = tailleEntrees - debut) {
                const char *d = lectureEntrees.octets(debut, fenetre);
                if (!d)
                    return false;
                lue = false;
                decoupeEntrees(d, fenetre, n - 1, n, [&](int, const EntreeBrute &e) {
                    entree = e;
                    lue = true;
                    return false;
                });
                // Cut short by the window when not found in it, or when its last line runs to the window's
                // end without its line end (an empty last line reads as "2", bytes of no window).
                const auto finChamp = reinterpret_cast<std::uintptr_t>(entree.champs[5].data() + entree.champs[5].size());
                const bool coupee = !lue || finChamp == reinterpret_cast<std::uintptr_t>(d + fenetre);
                if (!coupee || fenetre == tailleEntrees - debut)
                    break;
            }
            if (!lue)
                return false;
            if (!rappel(n, entree, corps))
                return true;
        }
        if (vu)
            vu(n);
    }
    return true;
}

bool LitRecette(int n, EntreeRecette &entree, QString &texteStocke, bool &personnelle)
{
    bool ok = false;
    entree = LitFicheRecette(n, false, false, &ok);
    if (!ok || n < 1)
        return false;
    // One look at the text file serves both the index copy and the text's descriptor.
    const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);
    const CopieIndexTexte &c = copieTexte(idTextes);
    const EnregIndexTexte r = size_t(n) <= c.enregs.size() ? c.enregs[size_t(n - 1)] : EnregIndexTexte{};
    if (r.Taille < 3)
        return false;
    bool stocke;
    texteStocke = litTexte(qint64(r.Position), r.Taille, stocke, personnelle, idTextes);
    return true;
}

QByteArray OctetsEntreeRecette(const EntreeRecette &entree)
{
    return octetsEntree(entree);
}

QByteArray OctetsTexteRecette(const QString &texteStocke, bool personnelle)
{
    QByteArray item;
    ajouteTexteEncadre(item, vue(Codec1252::encode(personnelle && !texteStocke.startsWith(kPerso) ? kPerso + texteStocke
                                                                                                 : texteStocke)));
    return item;
}

bool EntreeEnregistrable(const EntreeRecette &entree)
{
    return entreeEnregistrable(entree);
}

bool ParcourtTextesRecettes(const QString &chemin, const std::function<void(qint64 position, qint64 taille)> &rappel)
{
    FichierBrut f;
    if (!f.ouvreLecture(chemin))
        return false;
    const qint64 longueur = f.taille();
    return longueur >= 0 && parcourtTextes(f, 0, longueur, rappel);
}

bool AjouteRecetteMagasin(const EntreeRecette &entree, const QString &texteStocke, bool personnelle)
{
    return AjouteRecettesMagasin({RecetteAAjouter{entree, texteStocke, personnelle}});
}

bool AjouteRecettesMagasin(const std::vector<RecetteAAjouter> &recettes)
{
    for (const RecetteAAjouter &r : recettes)
        if (!entreeEnregistrable(r.entree) || !VerifieTexteEnregistrable(r.texteStocke))
            return false;
    // Every field and text in its stored bytes, then added as such.
    std::vector<std::array<QByteArray, 7>> octets(recettes.size());
    std::vector<RecetteBruteAAjouter> brutes(recettes.size());
    for (size_t i = 0; i < recettes.size(); ++i) {
        const RecetteAAjouter &r = recettes[i];
        const EntreeRecette &e = r.entree;
        const QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                                    &e.TypePlat};
        for (int k = 0; k < 6; ++k) {
            octets[i][size_t(k)] = Codec1252::encode(*champs[k]);
            brutes[i].champs[k] = vue(octets[i][size_t(k)]);
        }
        octets[i][6] = Codec1252::encode(r.personnelle && !r.texteStocke.startsWith(kPerso) ? kPerso + r.texteStocke
                                                                                             : r.texteStocke);
        brutes[i].texte = vue(octets[i][6]);
    }
    return AjouteRecettesMagasinBrutes(brutes);
}

bool AjouteRecettesMagasinBrutes(const std::vector<RecetteBruteAAjouter> &recettes)
{
    if (recettes.empty())
        return true;
    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    const IdentiteFichier avantEntrees = IdentiteDe(cheminEntrees);
    const IdentiteFichier avantTextes = IdentiteDe(cheminTextes);
    QByteArray entrees, textes;
    qsizetype tailleEntrees = 0, tailleTextes = 0;
    for (const RecetteBruteAAjouter &r : recettes) {
        for (const std::string_view &c : r.champs)
            tailleEntrees += qsizetype(c.size()) + 2;
        tailleTextes += qsizetype(r.texte.size()) + 12;
    }
    entrees.reserve(tailleEntrees);
    textes.reserve(tailleTextes);
    // The title-index records of the new entries first (the positions they will take).
    std::vector<qint64> positions;
    positions.reserve(recettes.size());
    for (const RecetteBruteAAjouter &r : recettes) {
        positions.push_back(avantEntrees.taille + entrees.size() + 1);
        for (const std::string_view &c : r.champs)
            ajouteLigneEntree(entrees, c);
        ajouteTexteEncadre(textes, r.texte);
    }
    if (!ajouteEnregsTitre(avantEntrees, positions))
        return false;
    const bool titreSuivi = g_copieTitre.valide;
    const bool indexSuivi = g_etatIndex.valide && avantTextes == g_etatIndex.textes;
    const bool copieSuivie = g_copieTexte.valide && avantTextes == g_copieTexte.donnees;
    // Both appends or neither: a journal cuts both back should the program die between them.
    TransactionMagasin t(QStringLiteral("ajout"));
    t.ajoute(cheminEntrees, entrees);
    t.ajoute(cheminTextes, textes);
    if (!t.valide()) {
        g_copieTitre = {};
        oublieEtatIndex();
        g_copieTexte = {};
        SignaleEchecEcriture(t.cheminEchec());
        return false;
    }
    // What the caches say of the recipes already there still holds: nothing before the ends moved.
    if (titreSuivi)
        g_copieTitre.donnees = IdentiteDe(cheminEntrees);
    else
        g_copieTitre = {};
    const IdentiteFichier apresTextes = IdentiteDe(cheminTextes);
    if (indexSuivi)
        g_etatIndex.textes = apresTextes;
    else
        oublieEtatIndex();
    if (copieSuivie)
        g_copieTexte.donnees = apresTextes;
    else
        g_copieTexte = {};
    NbRecettes += int(recettes.size());
    RecetteSauveeAvant = true;
    CreeIndexRecettes();
    return true;
}

bool SupprimeRecetteMagasin(int n, const std::function<bool(TransactionMagasin &)> &complements)
{
    if (n < 1 || n > NbRecettes)
        return false;
    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    FichierBrut entrees, textes;
    if (!entrees.ouvreLecture(cheminEntrees) || !textes.ouvreLecture(cheminTextes))
        return false;
    qint64 debut, fin;
    if (!bornesEntree(entrees, n, debut, fin))
        return false;
    const qint64 longueurTextes = textes.taille();
    const qint64 p = qint64(r.Position) - 1;
    const qint64 t = qint64(r.Taille);
    int h;
    qint64 b;
    char tete[8];
    const qint64 k = textes.litA(p, tete, std::min<qint64>(8, std::max<qint64>(0, longueurTextes - p)));
    if (p < 0 || t < 3 || p + t > longueurTextes || k <= 0 || !enTeteTexte(tete, k, h, b) || h + b != t) {
        MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                              "sauvegarde."),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        return false;
    }
    // Entry, text and the files that refer to the recipe replace their files together.
    TransactionMagasin transaction(QStringLiteral("suppression"));
    EcritureSure &e1 = transaction.remplace(cheminEntrees);
    e1.copie(entrees, 0, debut);
    e1.copie(entrees, fin, entrees.taille() - fin);
    EcritureSure &e2 = transaction.remplace(cheminTextes);
    e2.copie(textes, 0, p);
    e2.copie(textes, p + t, longueurTextes - (p + t));
    if (complements && !complements(transaction))
        return false;
    oublieEtatIndex();
    if (!transaction.valide()) {
        SignaleEchecEcriture(transaction.cheminEchec());
        return false;
    }
    entrees.ferme();
    textes.ferme();
    rafraichitPartages();
    if (!DecaleIndexTitre(n, -(fin - debut), true) && !ConstruitIndexTitre(false)) {
        ::unlink(QFile::encodeName(CheminsFichiers.CheminIndexTitreRecette).constData());
        g_copieTitre = {};
    }
    --NbRecettes;
    RecetteSauveeAvant = true;
    CreeIndexRecettes();
    return true;
}

bool AccordeTextesEtEntrees(int nbTextes)
{
    if (nbTextes == NbRecettes)
        return true;
    AttendSauvegardeSecurite();
    // The store is brought in step as it is, never replaced by the backups: they would undo every change
    // made since they were taken. What is cut is kept aside first.
    if (nbTextes < NbRecettes) {
        const QString message =
            QStringLiteral("Le nombre de recette va être ramené de ") + QString::number(NbRecettes)
            + QStringLiteral(" à ") + QString::number(nbTextes) + QStringLiteral(".\r\n")
            + QStringLiteral("La raison est que les dernières recettes ont été mal enregistrées.");
        QString conserves;
        if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves))
            arretSansReparer(message, conserves);
        MsgBox(message + (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        for (int i = NbRecettes; i > nbTextes; --i)
            EcritFicheRecette(EntreeRecette{}, i, true, false);
        NbRecettes = nbTextes;
        ConstruitIndexTitre(false);
        return false;
    }
    // More texts than entries: the texts after the last entry's belong to no recipe (a new recipe would
    // otherwise take the first of them for its own); they are cut from the end.
    const EnregIndexTexte r = LitEnregIndexTexte(NbRecettes + 1);
    if (r.Position >= 1)
        retireFinTextes(qint64(r.Position) - 1,
                        QStringLiteral("Le nombre de textes de recette va être ramené de ") + QString::number(nbTextes)
                            + QStringLiteral(" à ") + QString::number(NbRecettes) + QStringLiteral(".\r\n")
                            + QStringLiteral("La raison est qu'une suppression de recette a été interrompue."));
    CreeIndexRecettes();
    ConstruitIndexTitre(false);
    return false;
}

bool EcritFichesRecettes(const std::vector<std::pair<int, EntreeRecette>> &fiches)
{
    if (fiches.empty())
        return true;
    AttendSauvegardeSecurite();
    const QString &chemin = CheminsFichiers.CheminRecettes;
    std::vector<std::pair<int, const EntreeRecette *>> triees;
    for (const auto &[n, e] : fiches) {
        if (n < 1 || !entreeEnregistrable(e))
            return false;
        triees.push_back({n, &e});
    }
    // The last one given for a number wins.
    std::stable_sort(triees.begin(), triees.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<int, const EntreeRecette *>> uniques;
    for (const auto &t : triees) {
        if (!uniques.empty() && uniques.back().first == t.first)
            uniques.back() = t;
        else
            uniques.push_back(t);
    }
    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    // Byte ranges of the entries to replace, found in one pass over the lines.
    std::vector<std::pair<qint64, qint64>> bornes(uniques.size(), {-1, -1});
    size_t k = 0;
    qint64 ligne = 0;
    const bool lu = ParcourtLignes(source, [&](qint64 d, qint64, qint64 suivant, const char *) {
        while (k < uniques.size() && ligne >= qint64(uniques[k].first) * 6)
            ++k; // an entry whose lines were not all there
        if (k >= uniques.size())
            return false;
        const qint64 premiere = qint64(uniques[k].first - 1) * 6;
        if (ligne == premiere)
            bornes[k].first = d;
        if (ligne == premiere + 5) {
            bornes[k].second = suivant;
            ++k;
        }
        ++ligne;
        return true;
    });
    if (!lu)
        return false;
    for (const auto &b : bornes)
        if (b.first < 0 || b.second < 0)
            return false;
    const qint64 longueur = source.taille();
    EcritureSure e(chemin);
    qint64 copie = 0;
    for (size_t i = 0; i < uniques.size(); ++i) {
        e.copie(source, copie, bornes[i].first - copie);
        e.ecrit(octetsEntree(*uniques[i].second));
        copie = bornes[i].second;
    }
    e.copie(source, copie, longueur - copie);
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    source.ferme();
    rafraichitPartages();
    if (!ConstruitIndexTitre(false)) {
        ::unlink(QFile::encodeName(CheminsFichiers.CheminIndexTitreRecette).constData());
        g_copieTitre = {};
    }
    return true;
}
