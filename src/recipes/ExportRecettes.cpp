#include "recipes/ExportRecettes.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include <QHash>

namespace {
// A line as the import looks at it: without its trailing blanks.
std::string_view sansBlancsFin(std::string_view v)
{
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}
} // namespace

int ExporteRecettesPersonnelles(const QString &chemin, const ReglagesImport &marques, const QVector<TypePlatImport> &types,
                                const std::function<void(int i)> &progression, QStringList *nonEcrites)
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
    const QByteArray delimiteurSeul = Codec1252::encode(marques.delimiteur);
    const QByteArray delimiteur = delimiteurSeul + fin;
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
        [&](int n, const EntreeBrute &e, std::string_view texte) {
            // The import skips an empty line and ends the recipe at a delimiter line: an empty title would
            // let the text take its place, an empty text or one that is the delimiter leaves none.
            const std::string_view texteLu = sansBlancsFin(texte);
            const char *raison = sansBlancsFin(e.Titre()).empty() ? "titre vide"
                                 : texteLu.empty()                ? "texte vide"
                                 : texteLu == std::string_view(delimiteurSeul.constData(), size_t(delimiteurSeul.size()))
                                     ? "texte égal au délimiteur"
                                     : nullptr;
            if (raison) {
                if (nonEcrites)
                    nonEcrites->append(QStringLiteral("n° %1 « ").arg(n)
                                       + Codec1252::decode(QByteArray(e.Titre().data(), qsizetype(e.Titre().size())))
                                       + QStringLiteral(" » : ") + QString::fromUtf8(raison));
                return true;
            }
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

QString MessageRecettesNonExportees(const QStringList &nonEcrites)
{
    // A long list is cut: the count says how many there are.
    constexpr int kNommees = 20;
    QString message = TexteSelonNombre(int(nonEcrites.size()), QStringLiteral("# recette n'a pas été exportée"),
                                       QStringLiteral("# recettes n'ont pas été exportées"))
                      + QStringLiteral(" : le format d'importation ne peut pas contenir un titre vide, un texte vide ni "
                                       "un texte égal au délimiteur.");
    for (qsizetype i = 0; i < nonEcrites.size() && i < kNommees; ++i)
        message += QStringLiteral("\r\n - Recette ") + nonEcrites[i];
    if (nonEcrites.size() > kNommees)
        message += QStringLiteral("\r\n - ...");
    return message;
}
