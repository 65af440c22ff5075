#include "recipes/ExportRecettes.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include <QHash>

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
    int nb = 0;
    bool ok = true;
    const QString fin = QStringLiteral("\r\n");
    const bool lu = ParcourtEntrees([&](int n, const EntreeRecette &e) {
        const EnregIndexTexte r = LitEnregIndexTexte(n);
        bool stocke = false, personnelle = false;
        const QString texte = LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
        if (personnelle) {
            ++nb;
            const QString nom = noms.value(QStringLiteral("T-") + e.TypePlat, QStringLiteral("Autre"));
            const QString bloc = marques.marqueType + nom + fin + marques.marqueCategorie1 + e.Categorie1 + fin
                                 + marques.marqueCategorie2 + e.Categorie2 + fin + e.Titre + fin + texte + fin
                                 + marques.delimiteur + fin;
            ok = sortie.ecrit(Codec1252::encode(bloc));
        }
        if (progression)
            progression(n);
        return ok;
    });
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
