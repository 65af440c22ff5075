#include "recipes/ExportRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include <QFile>
#include <QHash>
#include <algorithm>

int ExporteRecettesPersonnelles(const QString &chemin, const ReglagesImport &marques, const QVector<TypePlatImport> &types,
                                const std::function<void(int i)> &progression)
{
    QHash<QString, QString> noms;
    for (const TypePlatImport &t : types)
        if (!noms.contains(t.cle))
            noms.insert(t.cle, t.nom);
    donnees::EcritureSure sortie(chemin);
    if (!sortie.ouverte())
        return -1;
    // Most recipes are base recipes: their texts are not decoded. A personal text begins with its mark
    // right after the frame's few header bytes, so an item whose first bytes do not hold the mark is
    // passed over; the store's own reading decides for the others.
    QFile textes(CheminsFichiers.CheminRecettes2);
    const qint64 tailleTextes = textes.open(QIODevice::ReadOnly) ? textes.size() : 0;
    const uchar *carte = tailleTextes > 0 ? textes.map(0, tailleTextes) : nullptr;
    auto peutEtrePersonnelle = [&](const EnregIndexTexte &r) {
        const qint64 p = qint64(r.Position) - 1;
        if (!carte || p < 0 || p >= tailleTextes)
            return true;
        const QByteArray tete = QByteArray::fromRawData(reinterpret_cast<const char *>(carte) + p,
                                                        std::min<qint64>(16, tailleTextes - p));
        return tete.contains("[Perso]");
    };
    int nb = 0;
    bool ok = true;
    bool lu = true;
    const QString fin = QStringLiteral("\r\n");
    // Only the entries of personal recipes are read, through the shared handles of bulk scans.
    OuvreIndexTitre();
    OuvreFichierTitre();
    for (int n = 1; n <= NbRecettes && ok && lu; ++n) {
        const EnregIndexTexte r = LitEnregIndexTexte(n);
        bool stocke = false, personnelle = false;
        const QString texte = peutEtrePersonnelle(r) ? LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle)
                                                     : QString();
        if (personnelle) {
            ++nb;
            const EntreeRecette e = LitFicheRecette(n, true, true, &lu);
            const QString nom = noms.value(QStringLiteral("T-") + e.TypePlat, QStringLiteral("Autre"));
            const QString bloc = marques.marqueType + nom + fin + marques.marqueCategorie1 + e.Categorie1 + fin
                                 + marques.marqueCategorie2 + e.Categorie2 + fin + e.Titre + fin + texte + fin
                                 + marques.delimiteur + fin;
            ok = sortie.ecrit(Codec1252::encode(bloc));
        }
        if (progression)
            progression(n);
    }
    FermeFichierTitre();
    FermeIndexTitre();
    if (!lu || !ok) {
        sortie.abandonne();
        return -1;
    }
    if (nb == 0) {
        // No personal recipe: no file, and an old one stays as it was.
        sortie.abandonne();
        return 0;
    }
    return sortie.valide() ? nb : -1;
}
