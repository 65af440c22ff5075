// The recipe store's state kept between calls: the recipe count, the shared handles of bulk scans, the
// descriptors cached between single reads, and the copies in memory of both index files.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettesInterne.h"
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

int NbRecettes = 0;
// Both channels hold 0 when closed, a descriptor when open and -1 when opening failed. As -1 is
// not 0, a failed opening must also be closed before the next attempt.
int CanalIndexTitre = 0;
int CanalFichierTitre = 0;

namespace donnees::magasin {
FichierBrut g_indexTitrePartage;
FichierBrut g_fichierTitrePartage;
CanalCache g_cacheTitre, g_cacheTextes;
DebutsEntrees g_debuts;
EtatIndexTexte g_etatIndex;
CopieIndexTitre g_copieTitre;
CopieIndexTexte g_copieTexte;

// The cached descriptor for the file the path names now (id: its identity, just taken).
const FichierBrut *canalValide(CanalCache &c, const QString &chemin, const IdentiteFichier &id)
{
    // The descriptor of a file that has gone is released, and its identity cleared so that it
    // matches nothing later.
    if (!id.existe) {
        c.f.ferme();
        c.id = {};
        return nullptr;
    }
    // The path alone is not enough: a file renamed over it keeps the name but has another
    // identity, and the old descriptor would still read the replaced content.
    if (c.f.estOuvert() && c.f.chemin() == chemin && c.id.memeFichier(id))
        return &c.f;
    if (!c.f.ouvreLecture(chemin)) {
        c.id = {};
        return nullptr;
    }
    c.id = id;
    return &c.f;
}

const FichierBrut *canalValide(CanalCache &c, const QString &chemin, IdentiteFichier *identite)
{
    const IdentiteFichier id = IdentiteDe(chemin);
    // The identity is taken once and also handed to the caller, who can then check other cached
    // data against the same state of the file.
    if (identite)
        *identite = id;
    return canalValide(c, chemin, id);
}

void oublieEtatIndex()
{
    g_etatIndex = {};
}

void chargeCopieTitre(const QByteArray &index, const IdentiteFichier &donnees)
{
    g_copieTitre.valide = true;
    g_copieTitre.donnees = donnees;
    // The division drops an incomplete record at the end. Slot i comes from byte i * kEnregTitre,
    // so record number 1 is in slot 0.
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
    // The copy is tied to the identity of the entry file passed in, not to that of the index: an
    // index rewritten alone does not cause a reload here.
    if (!g_copieTitre.valide || !(g_copieTitre.donnees == donnees)) {
        QByteArray index;
        LitFichierEntier(CheminsFichiers.CheminIndexTitreRecette, index);
        chargeCopieTitre(index, donnees);
    }
    return g_copieTitre;
}

const CopieIndexTexte &copieTexte(const IdentiteFichier &donnees)
{
    // Same rule as copieTitre, with the text entry file. The reference returned is to the shared
    // copy, which a later load refills.
    if (!g_copieTexte.valide || !(g_copieTexte.donnees == donnees)) {
        QByteArray index;
        LitFichierEntier(CheminsFichiers.CheminIndexTxtRecette, index);
        chargeCopieTexte(index, donnees);
    }
    return g_copieTexte;
}

// Reopens a shared handle on the file now at its path (after a rewrite renamed a new file over it).
void rafraichitPartages()
{
    // Only channels in use are reopened; -1 counts as in use, so a handle that failed to open gets
    // another try.
    if (CanalFichierTitre)
        g_fichierTitrePartage.ouvreLecture(CheminsFichiers.CheminRecettes);
    if (CanalIndexTitre)
        g_indexTitrePartage.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette);
}
} // namespace donnees::magasin

void OublieCachesMagasin()
{
    // Everything derived from the files is dropped together, as descriptors, copies and index
    // state left from different moments would disagree. The shared handles close too, so a scan
    // must open them again.
    oublieIndexAvance();
    g_cacheTitre = {};
    g_cacheTextes = {};
    g_copieTitre = {};
    g_copieTexte = {};
    g_debuts = {};
    g_textesEndommages = {};
    g_textesEntiers = {};
    oublieEtatIndex();
    g_indexTitrePartage.ferme();
    g_fichierTitrePartage.ferme();
    CanalIndexTitre = 0;
    CanalFichierTitre = 0;
}

void InitialiseFichiersOuverts()
{
    // Closes both handles whatever their state, without the messages that the Ferme functions show
    // for a channel already closed.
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
    // The trial opening tells whether the index can be read; it is created only when that fails,
    // so an existing one keeps its records. The trial handle is closed before the shared one
    // opens.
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
    // Unlike the index, this file is not created when missing: the channel then becomes -1.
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

EnregIndexTexte LitEnregIndexTexte(int n)
{
    // Records are numbered from 1: n = 3 reads slot 2. Numbers below 1 or past the last record
    // give an empty record.
    if (n < 1)
        return {};
    const CopieIndexTexte &c = copieTexte(IdentiteDe(CheminsFichiers.CheminRecettes2));
    return size_t(n) <= c.enregs.size() ? c.enregs[size_t(n - 1)] : EnregIndexTexte{};
}

const std::vector<EnregIndexTexte> &EnregistrementsIndexTexte()
{
    // The reference is to the shared copy, so a later call that finds the entry file changed can
    // refill the vector under a caller still walking it.
    return copieTexte(IdentiteDe(CheminsFichiers.CheminRecettes2)).enregs;
}
