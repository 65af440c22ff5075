/*
 * Reads the ingredient category file into a table and answers lookups in it by code.
 * LitListeCategories parses the records, LitCategoriesIngredients numbers them into the shared
 * TableCategoriesIngredients, and the two lookups scan that table, so they find nothing until it
 * has been filled.
 */
#include "ingredients/CategoriesIngredients.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include <QFileInfo>
#include <cmath>

using namespace donnees;

TableDesCategoriesIngredients TableCategoriesIngredients;

bool LitListeCategories(std::vector<CategorieIngredient> &categories)
{
    categories.clear();
    const QString &chemin = CheminsFichiers.CheminListeCategories;
    if (!QFileInfo(chemin).isFile())
        return false;
    QByteArray octets;
    if (!LitFichierEntier(chemin, octets))
        return false;
    const QStringList lignes = DecoupeLignes(octets);
    // Past the last line an empty text stands in, so a record cut short still yields a category: 7
    // lines give three records, the third with only its code.
    auto ligne = [&](qsizetype i) { return i < lignes.size() ? lignes[i] : QString(); };
    for (qsizetype i = 0; i < lignes.size() && int(categories.size()) < NbMaxCategoriesIngredients; i += 3) {
        CategorieIngredient c{ligne(i), ligne(i + 1), ligne(i + 2)};
        if (c.libelle == QLatin1String("-"))
            c.libelle = c.nom;
        categories.push_back(std::move(c));
    }
    return true;
}

bool LitCategoriesIngredients(std::vector<OngletCategorieIngredient> &onglets)
{
    onglets.clear();
    TableCategoriesIngredients = TableDesCategoriesIngredients{};
    std::vector<CategorieIngredient> categories;
    if (!LitListeCategories(categories))
        return false;
    int n = 0;
    for (const CategorieIngredient &c : categories) {
        // The number is taken before a vacant slot is skipped, so row i stays record i: with
        // record 2 vacant, record 3 still fills row 3.
        ++n;
        TableCategoriesIngredients.Nb = float(n);
        if (c.nom == QLatin1String("dispo"))
            continue;
        TableCategoriesIngredients.Lignes[size_t(n)] = {c.nom, c.libelle, c.code};
        onglets.push_back({c.nom, c.code});
    }
    return true;
}

int LigneCategorieIngredient(const QString &code)
{
    const int nb = int(std::lround(TableCategoriesIngredients.Nb));
    for (int i = 1; i <= nb && i <= NbMaxCategoriesIngredients; ++i) {
        const QString &c = TableCategoriesIngredients.Lignes[size_t(i)][2];
        // Vacant rows keep an empty code; without this test an empty argument would match one.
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
