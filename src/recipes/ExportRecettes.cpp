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
    // The file is built from the stored bytes: entries and texts are Windows-1252 already, and each byte
    // is one character, so copying them writes what decoding and encoding them again would write.
    const QByteArray fin = "\r\n";
    const QByteArray marqueType = Codec1252::encode(marques.marqueType);
    const QByteArray marqueCategorie1 = Codec1252::encode(marques.marqueCategorie1);
    const QByteArray marqueCategorie2 = Codec1252::encode(marques.marqueCategorie2);
    const QByteArray delimiteur = Codec1252::encode(marques.delimiteur) + fin;
    // The dish-type line of each type number met, made once.
    QHash<QByteArray, QByteArray> lignesType;
    // Written in blocks of a few megabytes, each handed to the disk at once: memory stays small however
    // many recipes, and the disk writes while the next block is made, so the final flush waits less.
    constexpr qsizetype kBloc = qsizetype(2) << 20;
    QByteArray bloc;
    bloc.reserve(kBloc + (qsizetype(1) << 16));
    const auto ajoute = [&bloc](std::string_view v) { bloc.append(v.data(), qsizetype(v.size())); };
    int nb = 0;
    bool ok = true;
    const bool lu = ParcourtRecettesPersonnellesBrutes(
        [&](int, const EntreeBrute &e, std::string_view texte) {
            ++nb;
            const QByteArray numero = QByteArray::fromRawData(e.TypePlat().data(), qsizetype(e.TypePlat().size()));
            auto type = lignesType.constFind(numero);
            if (type == lignesType.cend()) {
                const QString nom = noms.value(QStringLiteral("T-") + Codec1252::decode(numero), QStringLiteral("Autre"));
                type = lignesType.insert(QByteArray(numero.constData(), numero.size()), marqueType + Codec1252::encode(nom) + fin);
            }
            bloc += *type;
            bloc += marqueCategorie1;
            ajoute(e.Categorie1());
            bloc += fin;
            bloc += marqueCategorie2;
            ajoute(e.Categorie2());
            bloc += fin;
            ajoute(e.Titre());
            bloc += fin;
            ajoute(texte);
            bloc += fin;
            bloc += delimiteur;
            if (bloc.size() >= kBloc) {
                ok = sortie.ecrit(bloc) && sortie.lanceSynchronisation();
                bloc.resize(0);
            }
            return ok;
        },
        progression);
    if (!lu || !ok || !sortie.ecrit(bloc)) {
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
