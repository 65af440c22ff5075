// What the parts of the recipe store share with one another and with nothing else: the sizes of the index
// records, the state kept between calls (defined in CachesMagasin.cpp) and the helpers one part lends
// the others, each described where it is defined. Callers include MagasinRecettes.h.
#pragma once
#include "recipes/EntreeRecette.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <vector>

namespace donnees::magasin {
constexpr qint64 kEnregTitre = 20;
constexpr qint64 kEnregTexte = 16;

// The shared handles of bulk scans.
extern FichierBrut g_indexTitrePartage;
extern FichierBrut g_fichierTitrePartage;

// Descriptors kept open between single accesses. Each access checks that the path still names the same
// file (a rewrite renames a new file over it), so the cache never reads a replaced file.
struct CanalCache {
    FichierBrut f;
    IdentiteFichier id;
};
extern CanalCache g_cacheTitre, g_cacheTextes;
const FichierBrut *canalValide(CanalCache &c, const QString &chemin, const IdentiteFichier &id);
const FichierBrut *canalValide(CanalCache &c, const QString &chemin, IdentiteFichier *identite = nullptr);

// Entry starts found by the last count, kept for the title-index rebuild that follows it at start-up.
struct DebutsEntrees {
    IdentiteFichier fichier;
    std::vector<qint64> debuts; // 0-based offsets
    qint64 lignes = 0;
    bool valide = false;
};
extern DebutsEntrees g_debuts;

// What the content index covers, so that after appends only the new texts are indexed.
struct EtatIndexTexte {
    bool valide = false;
    IdentiteFichier index;  // the index file as this process last wrote it
    IdentiteFichier textes; // Recettes2.dat as this process last knew it
    qint64 couvert = 0;     // bytes of Recettes2.dat indexed
    int nb = 0;             // texts indexed
    qint64 tailleDerniere = 0;
};
extern EtatIndexTexte g_etatIndex;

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
extern CopieIndexTitre g_copieTitre;
extern CopieIndexTexte g_copieTexte;

void oublieEtatIndex();
void chargeCopieTitre(const QByteArray &index, const IdentiteFichier &donnees);
void chargeCopieTexte(const QByteArray &index, const IdentiteFichier &donnees);
const CopieIndexTitre &copieTitre(const IdentiteFichier &donnees);
const CopieIndexTexte &copieTexte(const IdentiteFichier &donnees);
void rafraichitPartages();

// A content-index record: position and size as little-endian doubles. Inline: the index walks write and
// read one per text.
inline void ecritEnregTexte(char *d, double position, double taille)
{
    quint64 a, b;
    std::memcpy(&a, &position, 8);
    std::memcpy(&b, &taille, 8);
    qToLittleEndian<quint64>(a, d);
    qToLittleEndian<quint64>(b, d + 8);
}

inline EnregIndexTexte litEnregTexte(const char *d)
{
    const quint64 a = qFromLittleEndian<quint64>(d);
    const quint64 b = qFromLittleEndian<quint64>(d + 8);
    EnregIndexTexte e;
    std::memcpy(&e.Position, &a, 8);
    std::memcpy(&e.Taille, &b, 8);
    return e;
}

// Title index (IndexTitreMagasin.cpp).
qint64 valeurEnregTitre(const char *r);
bool ecritIndexTitre(const std::vector<qint64> &debuts, size_t nb, const IdentiteFichier &idSource);
// The records of the title index for the first nb entry starts (0-based), into its work file.
void remplitIndexTitre(EcritureSure &e, const std::vector<qint64> &debuts, size_t nb);
// The copy in memory of the title index just written, describing the entry file idSource.
void copieIndexTitre(const std::vector<qint64> &debuts, size_t nb, const IdentiteFichier &idSource);
bool ajouteEnregsTitre(const IdentiteFichier &entrees, const std::vector<qint64> &positions);
void retientDebutsEntrees(const std::vector<qint64> &debutsAvecFin, const IdentiteFichier &id);
// Content index (IndexTextesMagasin.cpp).
void oublieIndexAvance();
// Texts found damaged by the start-up check (DemarrageMagasin.cpp): the text file as it was checked, where
// each of its texts begins (0-based, then the end of the last) as the content index said, and the 0-based
// numbers of those whose frames do not read as their records say. The next rebuild of the content index
// takes them from here rather than walking the file, since a damaged frame can no longer say where the
// text after it begins.
struct TextesEndommages {
    bool valide = false;
    IdentiteFichier textes;
    std::vector<qint64> debuts;
    std::vector<qint64> endommages;
};
extern TextesEndommages g_textesEndommages;
// The text file as it was when all its frames were last seen to read from its start to its end (by the
// start-up check, a full walk or the safety copy): the start-up check and TextesMagasinEntiers then need
// not read it again.
extern IdentiteFichier g_textesEntiers;
// True when id is that of the text file last seen whole, in this run or, by Tmp\TextesEntiers.tmp, an earlier one.
bool textesVusEntiers(const IdentiteFichier &id);
// Cuts the entries of d[0..fin) (whole entries, the last one possibly cut short by the end of the file)
// and hands them to the callback, numbered from n + 1, until entry `dernier` is given, the callback says
// stop or the bytes end; an entry cut short is dropped. Lines end as ParcourtLignes ends them (CR LF, CR
// or LF; a last line may lack its end); an empty TypePlat reads as "2" (ParcoursMagasin.cpp).
void decoupeEntrees(const char *d, qint64 fin, int n, int dernier,
                    const std::function<bool(int n, const EntreeBrute &e)> &rappel);
// Start-up repairs (DemarrageMagasin.cpp).
void retireFinTextes(qint64 fin, const QString &message);
// Reading (LectureMagasin.cpp).
QString litTexte(qint64 position, double taille, bool &stocke, bool &personnelle, const IdentiteFichier &idTextes);
} // namespace donnees::magasin
