// The title index Tmp\IndexTitreRecette.tmp: its 20-byte records, its rebuild from the entry file, the
// records added for appended entries, the shift after an entry changed size, and the records of a
// rewrite's index written from the positions it knows.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettesInterne.h"
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace {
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

} // namespace

namespace donnees::magasin {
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
// The position a title-index record spells; 0 when the record is not a counted number.
qint64 valeurEnregTitre(const char *r)
{
    const quint16 n = qFromLittleEndian<quint16>(r);
    if (n == 0 || n > kEnregTitre - 2)
        return 0;
    return ValeurEntiere64(Codec1252::decode(QByteArray(r + 2, n)));
}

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

// The entries' starts of a file they tile exactly (then its end), kept as a count of that file would find
// them: the next whole-store job and the walks in tranches need not count again.
void retientDebutsEntrees(const std::vector<qint64> &debutsAvecFin, const IdentiteFichier &id)
{
    g_debuts.fichier = id;
    g_debuts.debuts.assign(debutsAvecFin.begin(), debutsAvecFin.end() - 1);
    g_debuts.lignes = qint64(g_debuts.debuts.size()) * 6;
    g_debuts.valide = true;
}
} // namespace donnees::magasin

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
