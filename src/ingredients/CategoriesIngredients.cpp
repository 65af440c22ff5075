#include "ingredients/CategoriesIngredients.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include <QFileInfo>
#include <cmath>

using namespace donnees;

TableDesCategoriesIngredients TableCategoriesIngredients;

bool LitCategoriesIngredients(std::vector<OngletCategorieIngredient> &onglets)
{
    onglets.clear();
    TableCategoriesIngredients = TableDesCategoriesIngredients{};
    const QString &chemin = CheminsFichiers.CheminListeCategories;
    if (!QFileInfo(chemin).isFile())
        return false;
    QByteArray octets;
    if (!LitFichierEntier(chemin, octets))
        return false;
    const QStringList lignes = DecoupeLignes(octets);
    auto ligne = [&](qsizetype i) { return i < lignes.size() ? lignes[i] : QString(); };
    int n = 0;
    for (qsizetype i = 0; i < lignes.size() && n < NbMaxCategoriesIngredients; i += 3) {
        const QString code = ligne(i);
        const QString nom = ligne(i + 1);
        QString libelle = ligne(i + 2);
        if (libelle == QLatin1String("-"))
            libelle = nom;
        ++n;
        TableCategoriesIngredients.Nb = float(n);
        if (nom == QLatin1String("dispo"))
            continue;
        TableCategoriesIngredients.Lignes[size_t(n)] = {nom, libelle, code};
        onglets.push_back({nom, code});
    }
    return true;
}

int LigneCategorieIngredient(const QString &code)
{
    const int nb = int(std::lround(TableCategoriesIngredients.Nb));
    for (int i = 1; i <= nb && i <= NbMaxCategoriesIngredients; ++i) {
        const QString &c = TableCategoriesIngredients.Lignes[size_t(i)][2];
        if (!c.isEmpty() && c == code)
            return i;
    }
    return 0;
}

QString NomCategorieIngredient(int code)
{
    const int nb = int(std::lround(TableCategoriesIngredients.Nb));
    for (int i = 1; i <= nb && i <= NbMaxCategoriesIngredients; ++i) {
        const auto &l = TableCategoriesIngredients.Lignes[size_t(i)];
        if (!l[2].isEmpty() && ValeurEntiere(l[2]) == code)
            return l[1];
    }
    return QStringLiteral("Non trouvé !");
}
