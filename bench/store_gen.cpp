#include "store_gen.h"
#include "platform/Codec1252.h"
#include "shared/ClsCRC32.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <random>

namespace {
const char *const kPlats[] = {
    "Tarte", "Gratin", "Velouté", "Blanquette", "Poulet rôti", "Soupe", "Quiche", "Clafoutis", "Salade", "Mousse",
    "Crème", "Filet de porc", "Rôti de veau", "Cassoulet", "Ratatouille", "Gâteau", "Terrine", "Tajine", "Risotto",
    "Crêpes", "Bœuf mijoté", "Flan", "Galette", "Papillote de cabillaud", "Tian", "Potée", "Fondant", "Œufs cocotte",
    "Pintade", "Navarin d'agneau"};
const char *const kComplements[] = {
    "aux pommes", "de courgettes", "à la provençale", "au chocolat", "aux champignons", "de saumon", "à l'ancienne",
    "du jardin", "aux poireaux", "au fromage de chèvre", "façon grand-mère", "aux noix", "à l'estragon", "au citron",
    "aux lardons", "aux herbes fraîches", "à la moutarde", "au miel et thym", "aux épinards", "à la crème",
    "aux poires", "de potiron", "au curry doux", "aux olives", "en croûte", "du marché", "aux fruits rouges",
    "à la normande", "au cidre", "à la basquaise"};
struct Ingredient {
    const char *nom;
    const char *groupe;
    const char *unite;
};
const Ingredient kIngredients[] = {
    {"farine", "Épicerie", "g"},      {"sucre", "Épicerie", "g"},         {"beurre", "Crèmerie", "g"},
    {"œufs", "Crèmerie", ""},         {"lait", "Crèmerie", "cl"},         {"crème fraîche", "Crèmerie", "cl"},
    {"sel", "Épicerie", "pincée"},    {"poivre", "Épicerie", "pincée"},   {"huile d'olive", "Épicerie", "cuil. à soupe"},
    {"oignons", "Légumes", ""},       {"ail", "Légumes", "gousses"},      {"carottes", "Légumes", ""},
    {"courgettes", "Légumes", ""},    {"tomates", "Légumes", ""},         {"pommes de terre", "Légumes", "g"},
    {"poireaux", "Légumes", ""},      {"champignons", "Légumes", "g"},    {"épinards", "Légumes", "g"},
    {"pommes", "Fruits", ""},         {"poires", "Fruits", ""},           {"citron", "Fruits", ""},
    {"chocolat noir", "Épicerie", "g"}, {"gruyère râpé", "Fromages", "g"}, {"fromage de chèvre", "Fromages", "g"},
    {"lardons", "Viandes", "g"},      {"poulet", "Viandes", "g"},         {"veau", "Viandes", "g"},
    {"bœuf", "Viandes", "g"},         {"saumon", "Poissons", "g"},        {"cabillaud", "Poissons", "g"},
    {"thym", "Herbes", "branches"},   {"persil", "Herbes", "bouquet"},    {"estragon", "Herbes", "brins"},
    {"vin blanc", "Boissons", "cl"},  {"bouillon de volaille", "Épicerie", "cl"}, {"miel", "Épicerie", "cuil. à soupe"},
    {"noix", "Fruits secs", "g"},     {"moutarde", "Épicerie", "cuil. à café"}, {"riz", "Épicerie", "g"},
    {"pâte brisée", "Épicerie", "rouleau"}};
const char *const kEtapes[] = {
    "Préchauffez le four à 180 °C (thermostat 6).",
    "Épluchez et émincez finement les légumes.",
    "Faites fondre le beurre dans une cocotte à feu doux.",
    "Ajoutez les oignons et laissez-les dorer quelques minutes en remuant.",
    "Versez le vin blanc et laissez réduire de moitié.",
    "Salez, poivrez et laissez mijoter à couvert pendant 45 minutes.",
    "Battez les œufs avec le lait et la crème dans un saladier.",
    "Disposez la préparation dans un plat beurré.",
    "Enfournez pour 35 minutes environ, jusqu'à ce que le dessus soit bien doré.",
    "Servez chaud, parsemé de persil ciselé.",
    "Mélangez la farine et le sucre, puis incorporez le beurre du bout des doigts.",
    "Laissez reposer la pâte une heure au frais avant de l'étaler.",
    "Faites revenir les lardons à sec dans une poêle antiadhésive.",
    "Rectifiez l'assaisonnement et ajoutez un filet de citron au moment de servir.",
    "Astuce : ce plat se prépare la veille et n'en est que meilleur réchauffé."};
const char *const kCategories[] = {
    "Cuisine du terroir", "Rapide", "Fêtes", "Végétarien", "Économique", "Recettes de saison", "Cuisine du monde",
    "Pour les enfants", "Léger", "Buffet"};

template <class T, size_t N>
const T &choix(const T (&tableau)[N], std::mt19937_64 &g)
{
    return tableau[std::uniform_int_distribution<size_t>(0, N - 1)(g)];
}

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QByteArray cp(const QString &s)
{
    return Codec1252::encode(s);
}
}

bool GenereMagasin(const QString &dossier, int nbRecettes, quint64 graine, MagasinGenere *resultat)
{
    QDir().mkpath(dossier + QStringLiteral("/Recettes"));
    QDir().mkpath(dossier + QStringLiteral("/Tmp"));
    for (const char *f : {"Tmp/IndexTitreRecette.tmp", "Tmp/IndexTxtRecette.tmp"})
        QFile::remove(dossier + QLatin1Char('/') + QString::fromLatin1(f));
    QFile entrees(dossier + QStringLiteral("/Recettes/Recettes.dat"));
    QFile textes(dossier + QStringLiteral("/Recettes/Recettes2.dat"));
    QFile commentaires(dossier + QStringLiteral("/Recettes/Commentaire.dat"));
    QFile favorites(dossier + QStringLiteral("/Tmp/Favorites.dat"));
    for (QFile *f : {&entrees, &textes, &commentaires, &favorites})
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    std::mt19937_64 g(graine);
    std::uniform_int_distribution<int> pourcent(0, 99);
    QByteArray bufE, bufT, bufC, bufF;
    const qint64 seuil = qint64(4) << 20;
    for (int n = 1; n <= nbRecettes; ++n) {
        const QString titre = u(choix(kPlats, g)) + QLatin1Char(' ') + u(choix(kComplements, g));
        const int cible = std::uniform_int_distribution<int>(600, 1500)(g);
        const int convives = std::uniform_int_distribution<int>(2, 8)(g);
        const int nbIngredients = std::uniform_int_distribution<int>(3, 10)(g);
        QString texte = QStringLiteral("Pour %1 personnes#Ingrédients :").arg(convives);
        QString codes = QStringLiteral("/");
        for (int i = 0; i < nbIngredients; ++i) {
            const Ingredient &ing = choix(kIngredients, g);
            const int q = std::uniform_int_distribution<int>(1, 20)(g) * (ing.unite[0] == 'g' ? 25 : 1);
            texte += QLatin1Char('#') + QString::number(q) + QLatin1Char(' ');
            if (ing.unite[0])
                texte += u(ing.unite) + QStringLiteral(" de ");
            texte += u(ing.nom);
            codes += QLatin1Char('(') + u(ing.groupe) + QLatin1Char(')') + u(ing.nom) + QLatin1Char('/');
        }
        texte += QStringLiteral("##Préparation :");
        while (texte.size() < cible)
            texte += QLatin1Char('#') + u(choix(kEtapes, g));
        texte.truncate(std::max(600, cible));
        texte = texte.trimmed();
        const bool perso = pourcent(g) < 5;
        const bool analysee = pourcent(g) < 70;
        const QString cat1 = pourcent(g) < 60 ? u(choix(kCategories, g)) : QString();
        const QString cat2 = pourcent(g) < 20 ? u(choix(kCategories, g)) : QString();
        const int type = std::uniform_int_distribution<int>(1, 10)(g);

        bufE += cp(titre) + "\r\n" + (analysee ? cp(codes) : QByteArray()) + "\r\n" + cp(cat1) + "\r\n" + cp(cat2)
                + "\r\n" + QByteArray::number(analysee ? nbIngredients : 0) + "\r\n" + QByteArray::number(type)
                + "\r\n";
        const QByteArray corps = (perso ? QByteArray("[Perso]") : QByteArray()) + cp(texte);
        bufT += "(" + QByteArray::number(corps.size()) + ")" + corps;
        if (pourcent(g) < 2)
            bufC += cp(clsCRC32::CRCdeChaine(texte)) + "\r\n" + cp(QStringLiteral("Très apprécié*À refaire")) + "\r\n";
        if (pourcent(g) < 1)
            bufF += "/" + QByteArray::number(n) + "/\r\n";
        for (auto [f, b] : {std::pair{&entrees, &bufE}, {&textes, &bufT}, {&commentaires, &bufC}, {&favorites, &bufF}})
            if (b->size() > seuil || n == nbRecettes) {
                if (f->write(*b) != b->size())
                    return false;
                b->clear();
            }
    }
    for (QFile *f : {&entrees, &textes, &commentaires, &favorites})
        f->close();
    if (resultat) {
        resultat->dossier = dossier;
        resultat->nbRecettes = nbRecettes;
        resultat->octetsEntrees = QFileInfo(entrees.fileName()).size();
        resultat->octetsTextes = QFileInfo(textes.fileName()).size();
    }
    return true;
}

bool MagasinDeBanc(int nbRecettes, MagasinGenere &resultat)
{
    QString racine = qEnvironmentVariable("MIJOTIN_BENCH_DOSSIER");
    if (racine.isEmpty())
        racine = QDir::tempPath() + QStringLiteral("/mijotin-banc");
    const QString dossier = racine + QStringLiteral("/magasin-") + QString::number(nbRecettes);
    const QString marque = dossier + QStringLiteral("/complet");
    if (QFile::exists(marque)) {
        resultat.dossier = dossier;
        resultat.nbRecettes = nbRecettes;
        resultat.octetsEntrees = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes.dat")).size();
        resultat.octetsTextes = QFileInfo(dossier + QStringLiteral("/Recettes/Recettes2.dat")).size();
        return true;
    }
    if (!GenereMagasin(dossier, nbRecettes, 20240611, &resultat))
        return false;
    QFile f(marque);
    return f.open(QIODevice::WriteOnly);
}
