// Quality of the analysis over the data of the default program folder: ingredient lines of the shipped
// recipes, with the ingredient, quantity and unit written by hand in a fixture, must be recognised
// exactly (at least 95 %); lines written the way cooks write them, never taken from the shipped
// recipes, at least 97 %; every ingredient line of every shipped recipe must be recognised.
// Each line is analysed in a recipe of its own ("Pour 4 personnes", "Ingrédients :", the line,
// "Préparation :"), as the recipe window analyses a text: word rules applied, quantities searched.
#include "dossier_donnees.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/FichiersRegles.h"
#include "platform/Dialogues.h"
#include "shared/FonctionsChaine.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <iostream>

using namespace outils;

namespace {

const QString kEnTete = QStringLiteral("Pour 4 personnes\r\nIngrédients :\r\n");
const QString kSuite = QStringLiteral("\r\nPréparation :\r\nMélanger le tout.\r\n");

struct Attendu {
    QString nom;
    bool avecQuantite = false;
    double quantite = 0;
    QString unite;
    double poids = -1; // weight in grams the line gives for its pieces ("... / 2000 g"), -1 = not checked
};

struct Cas {
    QString ligne;
    QVector<Attendu> attendus;
    QString style; // the "#style: name" section the line is in, if any
};

// "Name = quantity unit / grams ; Name ; ..." ("" : no food).
QVector<Attendu> litAttendus(const QString &attendus) {
    QVector<Attendu> r;
    for (const QString &item : attendus.split(QStringLiteral(" ; "), Qt::SkipEmptyParts)) {
        Attendu a;
        a.nom = item.section(QStringLiteral(" = "), 0, 0).trimmed();
        QString qte = item.section(QStringLiteral(" = "), 1).trimmed();
        if (qte.contains(QStringLiteral(" / "))) {
            a.poids = qte.section(QStringLiteral(" / "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
            qte = qte.section(QStringLiteral(" / "), 0, 0);
        }
        if (!qte.isEmpty()) {
            a.avecQuantite = true;
            a.quantite = qte.section(QLatin1Char(' '), 0, 0).toDouble();
            a.unite = qte.section(QLatin1Char(' '), 1).trimmed();
        }
        r.append(a);
    }
    return r;
}

QVector<Cas> litFixture(const QString &nom) {
    QVector<Cas> cas;
    const QString texte =
        QString::fromUtf8(testsupport::readBytes(QStringLiteral(MIJOTIN_FIXTURES "/ingredients/qualite/") + nom));
    QString style;
    for (const QString &l : texte.split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("#style:")))
            style = l.mid(7).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        Cas c;
        c.style = style;
        c.ligne = l.section(QLatin1Char('\t'), 0, 0);
        // "(rien)": the line names no food.
        const QString attendus = l.section(QLatin1Char('\t'), 1);
        c.attendus = litAttendus(attendus == QLatin1String("(rien)") ? QString() : attendus);
        cas.append(c);
    }
    return cas;
}

// A quantity in one form per unit: masses in grams and volumes in millilitres ("un demi-litre" is
// 0.5 l), the spoons under one spelling whatever the abbreviation, a dose or a measure named in the
// plural under its singular.
struct QuantiteNormee {
    double valeur = 0;
    QString unite;
};

QuantiteNormee norme(double valeur, const QString &unite) {
    static const QHash<QString, std::pair<double, QString>> metriques = [] {
        QHash<QString, std::pair<double, QString>> m;
        const auto ajoute = [&m](double facteur, const QString &base, const QStringList &formes) {
            for (const QString &f : formes)
                m.insert(f, {facteur, base});
        };
        ajoute(1, "g", {"g", "gr", "gr.", "gramme", "grammes"});
        ajoute(1000, "g", {"kg", "kilo", "kilos", "kilogramme", "kilogrammes"});
        ajoute(1, "ml", {"ml", "millilitre", "millilitres"});
        ajoute(10, "ml", {"cl", "centilitre", "centilitres"});
        ajoute(100, "ml", {"dl", "décilitre", "décilitres"});
        ajoute(1000, "ml", {"l", "litre", "litres"});
        ajoute(500, "ml", {"demi-litre", "demi-litres"});
        ajoute(454, "g", {"lb", "lbs"});
        ajoute(28.35, "g", {"oz", "once", "onces"});
        return m;
    }();
    static const QHash<QString, QString> cuilleres = [] {
        QHash<QString, QString> c;
        for (const char *f : {"cuillère à soupe", "cuillères à soupe", "c. à s.", "c.à.s.", "c.à.s", "càs", "cs", "c.s.",
                              "cuil. à soupe", "cuill. à soupe", "grande cuillère", "grandes cuillères", "c. à table",
                              "cuillère à table", "cuillères à table"})
            c.insert(QString::fromUtf8(f), QStringLiteral("c. à soupe"));
        for (const char *f : {"cuillère à café", "cuillères à café", "c. à c.", "c.à.c.", "c.à.c", "càc", "cc", "c.c.",
                              "cuil. à café", "cuill. à café", "c. à thé", "cuillère à thé", "cuillères à thé", "petite cuillère",
                              "petites cuillères"})
            c.insert(QString::fromUtf8(f), QStringLiteral("c. à café"));
        return c;
    }();
    QString u = unite.trimmed().toLower();
    // The Québec tin is the can.
    if (u == QLatin1String("canne") || u == QLatin1String("cannes"))
        u = QStringLiteral("boîte");
    if (metriques.contains(u)) {
        const auto &[facteur, base] = metriques.value(u);
        return {valeur * facteur, base};
    }
    if (cuilleres.contains(u))
        return {valeur, cuilleres.value(u)};
    // The plural of a measure's first word ("pots de yaourt", "tranches").
    QString tete = u.section(QLatin1Char(' '), 0, 0);
    if (tete.endsWith(QLatin1Char('s')) && tete != QLatin1String("dos"))
        tete.chop(1);
    return {valeur, u.contains(QLatin1Char(' ')) ? tete + QLatin1Char(' ') + u.section(QLatin1Char(' '), 1) : tete};
}

// What the analysis found for one record: its quantity and unit, read back from the detail the
// recipe window shows ("2 u (gousse) / 10 g", "0.5 litre / 500 ml"; a weight in grams has no detail).
struct Obtenu {
    QString nom;
    bool avecQuantite = false;
    double quantite = 0;
    QString unite;
    double grammes = 0; // the weight the dietetic values count
    double quantite2 = 0; // the second quantity of the detail ("1 u (boîte) / 796 ml"), 0 without
    QString unite2;
};

Obtenu quantiteObtenue(const ResultatAnalyse &r, int enregistrement) {
    Obtenu o;
    o.nom = LitIngredient(enregistrement).NOMAFFICHE;
    const QuantiteIngredient *q = r.quantiteDe(enregistrement);
    if (q == nullptr)
        return o;
    o.avecQuantite = true;
    o.grammes = LitNombre(q->grammes);
    QString premier = q->detail.section(QStringLiteral(" / "), 0, 0);
    const QString second = q->detail.section(QStringLiteral(" / "), 1, 1);
    o.quantite2 = LitNombre(second.section(QLatin1Char(' '), 0, 0));
    o.unite2 = second.section(QLatin1Char(' '), 1);
    if (premier.isEmpty()) {
        o.quantite = LitNombre(q->grammes);
        o.unite = QStringLiteral("g");
        return o;
    }
    QString dose;
    if (premier.endsWith(QLatin1Char(')'))) {
        const qsizetype p = premier.lastIndexOf(QStringLiteral(" ("));
        dose = premier.mid(p + 2).chopped(1);
        premier = premier.left(p);
    }
    o.quantite = LitNombre(premier.section(QLatin1Char(' '), 0, 0));
    o.unite = premier.section(QLatin1Char(' '), 1);
    if (o.unite == QLatin1String("u") && !dose.isEmpty())
        o.unite = dose;
    return o;
}

// The records counted by the hits that lie in the line (the line starts right after the header).
QVector<Obtenu> analyseLigne(LotAnalyse &lot, const QString &ligne) {
    OptionsAnalyse options;
    options.appliquerRegles = true;
    options.chercherQuantites = true;
    const ResultatAnalyse r = lot.analyse(kEnTete + ligne + kSuite, options);
    const qsizetype debut = r.texteReference.indexOf(QStringLiteral("Ingrédients :\r\n")) + 15 + 1;
    const qsizetype fin = r.texteReference.indexOf(QStringLiteral("\r\nPréparation :")) + 1;
    QVector<Obtenu> obtenus;
    QSet<int> vus;
    for (const OccurrenceIngredient &o : r.occurrences) {
        if (!o.garde() || o.position < debut || o.position >= fin || vus.contains(o.enregistrement))
            continue;
        vus.insert(o.enregistrement);
        obtenus.append(quantiteObtenue(r, o.enregistrement));
    }
    return obtenus;
}

QString decrit(const QVector<Obtenu> &obtenus) {
    QStringList r;
    for (const Obtenu &o : obtenus)
        r.append(o.avecQuantite ? o.nom + " = " + NombreEnTexte(o.quantite) + " " + o.unite + " / " +
                                      NombreEnTexte(o.grammes) + " g"
                                : o.nom);
    return r.isEmpty() ? QStringLiteral("(rien)") : r.join(QStringLiteral(" ; "));
}

bool conforme(const Cas &c, const QVector<Obtenu> &obtenus) {
    if (obtenus.size() != c.attendus.size())
        return false;
    for (const Attendu &a : c.attendus) {
        const auto it = std::find_if(obtenus.begin(), obtenus.end(), [&](const Obtenu &o) { return o.nom == a.nom; });
        if (it == obtenus.end() || it->avecQuantite != a.avecQuantite)
            return false;
        if (!a.avecQuantite)
            continue;
        const QuantiteNormee obtenue = norme(it->quantite, it->unite), attendue = norme(a.quantite, a.unite);
        if (obtenue.unite != attendue.unite || std::abs(obtenue.valeur - attendue.valeur) > 1e-6 * std::max(1.0, attendue.valeur))
            return false;
        if (a.poids >= 0 && std::abs(it->grammes - a.poids) > 1e-6 * std::max(1.0, a.poids))
            return false;
    }
    return true;
}

}  // namespace

namespace {

// Analyses every line of a fixture, prints the exact-match figure and the lines missed; the percentage.
double mesure(LotAnalyse &lot, const QString &fichier, const QString &titre) {
    const QVector<Cas> cas = litFixture(fichier);
    int exacts = 0;
    QStringList rates;
    for (const Cas &c : cas) {
        const QVector<Obtenu> obtenus = analyseLigne(lot, c.ligne);
        if (conforme(c, obtenus)) {
            ++exacts;
            continue;
        }
        QStringList attendus;
        for (const Attendu &a : c.attendus) {
            QString t = a.nom;
            if (a.avecQuantite)
                t += " = " + NombreEnTexte(a.quantite) + " " + a.unite;
            if (a.poids >= 0)
                t += " / " + NombreEnTexte(a.poids) + " g";
            attendus.append(t);
        }
        rates.append("  " + c.ligne + "\n      attendu : " + attendus.join(" ; ") + "\n      obtenu  : " + decrit(obtenus));
    }
    const double taux = cas.isEmpty() ? 0 : 100.0 * exacts / cas.size();
    std::cout << titre.toStdString() << " : " << exacts << " lignes sur " << cas.size() << " ("
              << QString::number(taux, 'f', 1).toStdString() << " %)\n";
    if (!rates.isEmpty())
        std::cout << "Lignes manquées (" << titre.toStdString() << ") :\n" << rates.join('\n').toStdString() << "\n";
    return taux;
}

struct Score {
    int lignes = 0, trouves = 0, exacts = 0;
    double tauxTrouves() const { return lignes == 0 ? 0 : 100.0 * trouves / lignes; }
    double tauxExacts() const { return lignes == 0 ? 0 : 100.0 * exacts / lignes; }
};

// Every expected ingredient is among those found, whatever their quantities; a line that names no
// food gives none.
bool ingredientsTrouves(const Cas &c, const QVector<Obtenu> &obtenus) {
    if (c.attendus.isEmpty())
        return obtenus.isEmpty();
    return std::all_of(c.attendus.begin(), c.attendus.end(), [&](const Attendu &a) {
        return std::any_of(obtenus.begin(), obtenus.end(), [&](const Obtenu &o) { return o.nom == a.nom; });
    });
}

// Analyses every line of a fixture written in "#style:" sections; prints the share of lines whose
// ingredients are found and of lines whose ingredients, quantities and units are all right, per style
// and overall, then the lines missed; the overall score.
Score mesureParStyle(LotAnalyse &lot, const QString &fichier, QHash<QString, Score> *scoresParStyle = nullptr) {
    const QVector<Cas> cas = litFixture(fichier);
    QStringList styles;
    QHash<QString, Score> parStyle;
    Score total;
    QStringList rates;
    for (const Cas &c : cas) {
        if (!styles.contains(c.style))
            styles.append(c.style);
        const QVector<Obtenu> obtenus = analyseLigne(lot, c.ligne);
        Score &s = parStyle[c.style];
        ++s.lignes;
        ++total.lignes;
        if (ingredientsTrouves(c, obtenus)) {
            ++s.trouves;
            ++total.trouves;
        }
        if (conforme(c, obtenus)) {
            ++s.exacts;
            ++total.exacts;
        } else {
            rates.append("  [" + c.style + "] " + c.ligne + "\n      obtenu : " + decrit(obtenus));
        }
    }
    const auto affiche = [&fichier](const QString &titre, const Score &s) {
        std::cout << fichier.toStdString() << ", " << titre.toStdString() << " : " << s.lignes
                  << " lignes, ingrédient trouvé " << QString::number(s.tauxTrouves(), 'f', 1).toStdString()
                  << " %, tout exact " << QString::number(s.tauxExacts(), 'f', 1).toStdString() << " %\n";
    };
    for (const QString &style : styles)
        affiche(style, parStyle.value(style));
    affiche(QStringLiteral("ensemble"), total);
    if (!rates.isEmpty())
        std::cout << "Lignes manquées :\n" << rates.join('\n').toStdString() << "\n";
    if (scoresParStyle != nullptr)
        *scoresParStyle = parStyle;
    return total;
}

}  // namespace

TEST(QualiteAnalyse, FixtureLinesAreRecognisedExactly) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    ASSERT_GE(litFixture(QStringLiteral("lignes_attendues.tsv")).size(), 300);
    LotAnalyse lot;
    EXPECT_GE(mesure(lot, QStringLiteral("lignes_attendues.tsv"), QStringLiteral("Reconnaissance exacte")), 95.0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Lines written the way cooks write them, not taken from the shipped recipes. The held-out half was
// written first and never used to tune the rules; both halves are reported, the threshold holds for
// the whole.
TEST(QualiteAnalyse, CooksLinesAreRecognisedExactly) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    const QString reglage = QStringLiteral("lignes_cuisinieres_reglage.tsv");
    const QString controle = QStringLiteral("lignes_cuisinieres_controle.tsv");
    const qsizetype nReglage = litFixture(reglage).size(), nControle = litFixture(controle).size();
    ASSERT_GE(nReglage + nControle, 300);
    LotAnalyse lot;
    const double tauxReglage = mesure(lot, reglage, QStringLiteral("Lignes de réglage"));
    const double tauxControle = mesure(lot, controle, QStringLiteral("Lignes de contrôle"));
    const double taux = (tauxReglage * nReglage + tauxControle * nControle) / (nReglage + nControle);
    std::cout << "Lignes de cuisiniers, ensemble : " << QString::number(taux, 'f', 1).toStdString() << " %\n";
    EXPECT_GE(taux, 97.0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

TEST(QualiteAnalyse, EveryIngredientLineOfTheShippedRecipesIsRecognised) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    // A line that holds nothing but a protected phrase and a number ("1 fève en porcelaine") names no food.
    QStringList protegees;
    for (const TermeValeur &p : ReglesMotsAEviter())
        protegees.append(p.terme);
    LotAnalyse lot;
    int vues = 0;
    QStringList manquees;
    for (const RecetteImportee &recette : dossierdonnees::recettes()) {
        for (const QString &ligne : dossierdonnees::lignesIngredients(recette.texte)) {
            QString reste = ligne;
            for (const QString &p : protegees)
                reste.replace(p, QStringLiteral(" "), Qt::CaseInsensitive);
            if (!std::any_of(reste.begin(), reste.end(), [](QChar c) { return c.isLetter(); }))
                continue;
            ++vues;
            if (analyseLigne(lot, ligne).isEmpty())
                manquees.append("  " + recette.titre + " : " + ligne);
        }
    }
    std::cout << "Lignes d'ingrédients des recettes livrées : " << vues << ", non reconnues : " << manquees.size()
              << "\n";
    EXPECT_GT(vues, 1000);
    EXPECT_TRUE(manquees.isEmpty()) << manquees.join('\n').toStdString();
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Lines written in the styles of different sources (cookbooks, magazines, blogs, restaurant sheets,
// Belgian, Swiss and Québec recipes): the share of lines whose ingredients are found, and of lines
// whose ingredients, quantities and units are all right, overall and per style.
TEST(QualiteAnalyse, LinesOfEachStyleAreRecognised) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    ASSERT_GE(litFixture(QStringLiteral("lignes_styles.tsv")).size(), 300);
    LotAnalyse lot;
    const Score total = mesureParStyle(lot, QStringLiteral("lignes_styles.tsv"));
    EXPECT_GE(total.tauxTrouves(), 98.0);
    EXPECT_GE(total.tauxExacts(), 95.0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Lines laid out as packets, forums and copied Québec or Belgian recipes write them: the quantity after
// the name with words between, leaders and dashes between the name and its quantity, abbreviations and
// words without accents, Québec and Belgian measures and products, a piece or a container as the unit.
// Each layout keeps at least the share of exact lines it has reached.
TEST(QualiteAnalyse, LinesOfEachLayoutAreRecognised) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    QHash<QString, Score> parStyle;
    const Score total = mesureParStyle(lot, QStringLiteral("lignes_dispositions.tsv"), &parStyle);
    const struct {
        const char *style;
        int lignesMin;
        double exactsMin;
    } planchers[] = {{"quantité après le nom", 15, 100.0},
                     {"points de conduite et séparateurs", 15, 100.0},
                     {"sans accents", 15, 100.0},
                     {"mesures et produits du Québec et de Belgique", 15, 100.0},
                     {"pièce ou contenant comme unité", 15, 100.0}};
    for (const auto &p : planchers) {
        const Score s = parStyle.value(QString::fromUtf8(p.style));
        EXPECT_GE(s.lignes, p.lignesMin) << p.style;
        EXPECT_GE(s.tauxExacts(), p.exactsMin) << p.style;
    }
    EXPECT_GE(total.tauxTrouves(), 100.0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Ordinary words that read like a food ("très mûres", "petits moules", "bouillon de poulet", "huile
// pour la friture") and the classic bases and charcuterie of French cooking: every line exactly right.
TEST(QualiteAnalyse, OrdinaryWordsAndClassicBases) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    const Score total = mesureParStyle(lot, QStringLiteral("lignes_mots_courants.tsv"));
    EXPECT_GE(total.lignes, 80);
    EXPECT_EQ(total.exacts, total.lignes);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// The energy per guest of every shipped recipe, as the dietetic page computes it from the analysis
// (weight after loss times the kilocalories of 100 g, divided by the guests): an oil bath for frying
// is not eaten, and no recipe comes near a day's energy per guest.
TEST(QualiteAnalyse, ShippedRecipesGiveAPlausibleEnergyPerGuest) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    OptionsAnalyse options;
    options.appliquerRegles = true;
    options.chercherQuantites = true;
    options.chercherConvives = true;
    QVector<std::pair<double, QString>> parConvive;
    for (const RecetteImportee &recette : dossierdonnees::recettes()) {
        const ResultatAnalyse r = lot.analyseTexteStocke(recette.texte, options);
        const int convives = r.convives.toInt();
        if (convives <= 0)
            continue;
        double kcal = 0;
        for (const QString &ligne : r.donneesDietetiques.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // <param name = "n" value = "grams/g./name/kcal/lipids/proteins/carbohydrates">
            const QString valeur = ligne.section(QStringLiteral("value = \""), 1).chopped(2);
            const QStringList champs = valeur.split(QLatin1Char('/'));
            ASSERT_EQ(champs.size(), 7) << ligne.toStdString();
            kcal += champs.at(0).toDouble() * champs.at(3).toDouble() / 100;
        }
        parConvive.append({kcal / convives, recette.titre});
    }
    ASSERT_GT(parConvive.size(), 100);
    std::sort(parConvive.begin(), parConvive.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::cout << "Énergie par convive la plus haute des recettes livrées :\n";
    for (qsizetype i = 0; i < std::min<qsizetype>(5, parConvive.size()); ++i)
        std::cout << "  " << parConvive[i].second.toStdString() << " : " << qRound(parConvive[i].first) << " kcal\n";
    for (const auto &[kcal, titre] : parConvive)
        EXPECT_LT(kcal, 2500) << titre.toStdString();
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Spellings without accents generated from the base and the term files: a name or a term typed without
// its accents is recognised, unless the plain form is another French word or stands for another word too.
TEST(QualiteAnalyse, SpellingsWithoutAccents) {
    const MotsFrancais &mots = dossierdonnees::motsFrancais();
    ASSERT_FALSE(mots.estVide());
    const struct {
        const char *nom, *forme;
    } formes[] = {{"crème", "creme"},       {"cèpes", "cepes"},          {"céleri", "celeri"},
                  {"pincée", "pincee"},     {"céleri-rave", "celeri-rave"}, {"crème fraîche", "creme fraiche"},
                  {"cuillère à soupe", "cuillere a soupe"}, {"saumon fumé", "saumon fume"},
                  {"côte de porc", "cote de porc"},
                  // Other words, or forms of other words: left out.
                  {"maïs", ""},             {"salé", ""},                 {"pâte", ""},
                  {"côte", ""},             {"pêche", ""},                {"maïs doux", ""},
                  {"sucre", ""}};
    for (const auto &f : formes)
        EXPECT_EQ(FormeSansAccents(QString::fromUtf8(f.nom), mots), QString::fromUtf8(f.forme)) << f.nom;

    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    // Lines typed without accents.
    const struct {
        const char *ligne, *nom;
    } lignes[] = {{"20 cl de creme liquide", "Crème liquide"}, {"300 g de cepes", "Cèpe"},
                  {"1 branche de celeri", "Céleri"}};
    for (const auto &l : lignes) {
        const QVector<Obtenu> obtenus = analyseLigne(lot, QString::fromUtf8(l.ligne));
        ASSERT_EQ(obtenus.size(), 1) << l.ligne;
        EXPECT_EQ(obtenus[0].nom, QString::fromUtf8(l.nom)) << l.ligne;
    }
    // Ordinary sentences typed without accents name no food, and the quantity rules leave them as they are.
    for (const char *phrase : {"Mais la table est sale et la cote est haute",
                               "Il peche le soir avec une pate a modeler dans la poche",
                               "Il a vu sa cote monter mais la pate a tartiner est sale"}) {
        const QString texte = QString::fromUtf8(phrase);
        const QVector<Obtenu> obtenus = analyseLigne(lot, texte);
        EXPECT_TRUE(obtenus.isEmpty()) << phrase << " : " << decrit(obtenus).toStdString();
        QString copie = texte;
        RemplaceMotsQuantite(copie);
        EXPECT_EQ(copie, texte) << phrase;
    }
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

namespace {

// ---- Lines written apart from the analysis ----
// A set written by someone who read only the ingredient base: "line TAB expected TAB note", '#' comment
// lines; the expected column is in the fixtures' form, except that an empty one means the line names a
// food the base lacks, where the analysis must give no ingredient at all.

QVector<Cas> litJeuIndependant(const QString &chemin) {
    QVector<Cas> cas;
    const QString texte = QString::fromUtf8(testsupport::readBytes(chemin));
    for (QString l : texte.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        Cas c;
        c.ligne = l.section(QLatin1Char('\t'), 0, 0);
        c.attendus = litAttendus(l.section(QLatin1Char('\t'), 1, 1).trimmed());
        c.style = l.section(QLatin1Char('\t'), 2, 2).trimmed();
        cas.append(c);
    }
    return cas;
}

// The set's writer names some units otherwise than the base's doses and measures: the same unit under
// one name before comparing.
QuantiteNormee normeJeu(double valeur, const QString &unite) {
    static const QHash<QString, QString> equivalents = [] {
        QHash<QString, QString> e;
        for (const auto &[ecrit, nom] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"pièce", "u"}, {"pièces", "u"}})
            e.insert(QString::fromUtf8(ecrit), QString::fromUtf8(nom));
        return e;
    }();
    const QString u = unite.trimmed().toLower();
    QuantiteNormee n = norme(valeur, equivalents.value(u, u));
    // A measure named by several words is written by its first noun ("3 tours de moulin" is 3 tour).
    if (!n.unite.startsWith(QStringLiteral("c. à ")))
        n.unite = n.unite.section(QLatin1Char(' '), 0, 0);
    return n;
}

bool memeValeur(double a, double b, double tolerance = 1e-6) {
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// The writer gives fractions as rounded decimals (1/3 as 0.33 or 0.333): a value is right within one
// percent. Pounds and ounces are given in whole grams (1 lb = 453.6 g, 1 oz = 28.35 g), which that
// also covers.
constexpr double toleranceJeu = 1.01e-2;

// Whether the number is written in the line ("75" in "1 bouteille (75 cl)", "7,5" in "(7,5 g)").
bool nombreEcrit(const QString &ligne, double valeur) {
    const QString n = NombreEnTexte(valeur);
    for (const QString &forme : {n, QString(n).replace(QLatin1Char('.'), QLatin1Char(','))}) {
        for (qsizetype p = ligne.indexOf(forme); p >= 0; p = ligne.indexOf(forme, p + 1)) {
            const auto chiffre = [&](qsizetype i) {
                return i >= 0 && i < ligne.size() && (ligne[i].isDigit() || ligne[i] == QLatin1Char(',') ||
                                                      ligne[i] == QLatin1Char('.'));
            };
            if (!chiffre(p - 1) && !(chiffre(p + forme.size()) && p + forme.size() + 1 < ligne.size() &&
                                     ligne[p + forme.size() + 1].isDigit()))
                return true;
        }
    }
    return false;
}

// A container whose metric content the line writes ("1 bouteille (75 cl)") is expected in that content:
// the analysis gives it as the second quantity of the detail ("1 u (bouteille) / 750 ml") or as the
// weight counted ("1 sachet (11 g)").
bool secondeQuantiteAttendue(const Cas &c, const Attendu &a, const Obtenu &o, QuantiteNormee &obtenue) {
    if (!nombreEcrit(c.ligne, a.quantite))
        return false;
    // A weight in grams is not in the detail: the weight counted stands for it.
    obtenue = o.unite2.isEmpty() ? QuantiteNormee{o.grammes, QStringLiteral("g")} : norme(o.quantite2, o.unite2);
    return true;
}

// Per line: each measure right or not. Quantity and unit are judged on the lines that expect a food.
struct ScoreJeu {
    int lignes = 0, avecAliment = 0;
    int ingredients = 0, quantites = 0, unites = 0, exactes = 0, mauvaisAliment = 0;
    static double pourcent(int n, int sur) { return sur == 0 ? 0 : 100.0 * n / sur; }
    double tauxIngredients() const { return pourcent(ingredients, lignes); }
    double tauxQuantites() const { return pourcent(quantites, avecAliment); }
    double tauxUnites() const { return pourcent(unites, avecAliment); }
    double tauxExactes() const { return pourcent(exactes, lignes); }
};

ScoreJeu mesureJeuIndependant(LotAnalyse &lot, const QString &chemin) {
    ScoreJeu s;
    QStringList rates;
    for (const Cas &c : litJeuIndependant(chemin)) {
        const QVector<Obtenu> obtenus = analyseLigne(lot, c.ligne);
        ++s.lignes;
        QStringList noms, nomsObtenus;
        for (const Attendu &a : c.attendus)
            noms.append(a.nom);
        for (const Obtenu &o : obtenus)
            nomsObtenus.append(o.nom);
        const bool mauvais = std::any_of(nomsObtenus.begin(), nomsObtenus.end(),
                                         [&](const QString &n) { return !noms.contains(n); });
        const bool ingredients = !mauvais && obtenus.size() == c.attendus.size() &&
                                 std::all_of(noms.begin(), noms.end(), [&](const QString &n) { return nomsObtenus.contains(n); });
        bool quantites = !c.attendus.isEmpty(), unites = quantites, exacte = ingredients;
        for (const Attendu &a : c.attendus) {
            const auto it = std::find_if(obtenus.begin(), obtenus.end(), [&](const Obtenu &o) { return o.nom == a.nom; });
            if (it == obtenus.end() || it->avecQuantite != a.avecQuantite) {
                quantites = unites = exacte = false;
                continue;
            }
            if (!a.avecQuantite)
                continue;
            const QuantiteNormee attendue = normeJeu(a.quantite, a.unite);
            QuantiteNormee obtenue = normeJeu(it->quantite, it->unite), seconde;
            if (!(obtenue.unite == attendue.unite && memeValeur(obtenue.valeur, attendue.valeur, toleranceJeu)) &&
                secondeQuantiteAttendue(c, a, *it, seconde) && seconde.unite == attendue.unite &&
                memeValeur(seconde.valeur, attendue.valeur))
                obtenue = seconde;
            const bool valeur = memeValeur(obtenue.valeur, attendue.valeur, toleranceJeu),
                       unite = obtenue.unite == attendue.unite;
            quantites = quantites && valeur;
            unites = unites && unite;
            exacte = exacte && valeur && unite;
        }
        s.avecAliment += c.attendus.isEmpty() ? 0 : 1;
        s.ingredients += ingredients;
        s.quantites += quantites;
        s.unites += unites;
        s.exactes += exacte;
        s.mauvaisAliment += mauvais;
        if (!exacte) {
            QStringList attendus;
            for (const Attendu &a : c.attendus)
                attendus.append(a.avecQuantite ? a.nom + " = " + NombreEnTexte(a.quantite) + " " + a.unite : a.nom);
            rates.append(QStringLiteral("  %1%2 [%3]\n      attendu : %4\n      obtenu  : %5")
                             .arg(mauvais ? QStringLiteral("MAUVAIS ALIMENT ") : QString(), c.ligne, c.style,
                                  attendus.isEmpty() ? QStringLiteral("(aucun aliment)") : attendus.join(" ; "),
                                  decrit(obtenus)));
        }
    }
    const auto taux = [](double t) { return QString::number(t, 'f', 1).toStdString() + " %"; };
    std::cout << chemin.toStdString() << " : " << s.lignes << " lignes (" << s.avecAliment << " avec aliment)\n"
              << "  ingrédient juste   " << s.ingredients << " (" << taux(s.tauxIngredients()) << ")\n"
              << "  quantité juste     " << s.quantites << " (" << taux(s.tauxQuantites()) << " des lignes avec aliment)\n"
              << "  unité juste        " << s.unites << " (" << taux(s.tauxUnites()) << " des lignes avec aliment)\n"
              << "  ligne entière juste " << s.exactes << " (" << taux(s.tauxExactes()) << ")\n"
              << "  mauvais aliment donné : " << s.mauvaisAliment << " lignes\n";
    if (!rates.isEmpty())
        std::cout << "Lignes manquées :\n" << rates.join('\n').toStdString() << "\n";
    return s;
}

}  // namespace

// The first set of lines written apart from the analysis, kept as written. Each figure may only rise.
TEST(QualiteAnalyse, FirstIndependentSet) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    const ScoreJeu s =
        mesureJeuIndependant(lot, QStringLiteral(MIJOTIN_FIXTURES "/ingredients/qualite/lignes_independantes_1.tsv"));
    EXPECT_GE(s.lignes, 300);
    EXPECT_GE(s.ingredients, 334);
    EXPECT_GE(s.quantites, 299);
    EXPECT_GE(s.unites, 298);
    EXPECT_GE(s.exactes, 333);
    EXPECT_LE(s.mauvaisAliment, 0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

// Any set in the same form, named by MIJOTIN_LIGNES_INDEPENDANTES: scored and reported, nothing asserted
// on the figures (skipped when the variable is not set).
TEST(QualiteAnalyse, IndependentSetOfAFile) {
    const QString chemin = qEnvironmentVariable("MIJOTIN_LIGNES_INDEPENDANTES");
    if (chemin.isEmpty())
        GTEST_SKIP() << "MIJOTIN_LIGNES_INDEPENDANTES n'est pas défini";
    ASSERT_TRUE(QFile::exists(chemin)) << chemin.toStdString();
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    const ScoreJeu s = mesureJeuIndependant(lot, chemin);
    EXPECT_GT(s.lignes, 0);
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

namespace {

// Each line analysed alone must give exactly the foods and quantities expected ("" : no food at all).
void verifieLignes(const std::initializer_list<std::pair<const char *, const char *>> &lignes) {
    DossierProgramme d;
    dossierdonnees::installe(d);
    RepondeurScripte boites;
    LotAnalyse lot;
    for (const auto &[ligne, attendus] : lignes) {
        Cas c;
        c.ligne = QString::fromUtf8(ligne);
        c.attendus = litAttendus(QString::fromUtf8(attendus));
        const QVector<Obtenu> obtenus = analyseLigne(lot, c.ligne);
        EXPECT_TRUE(conforme(c, obtenus)) << ligne << " : " << decrit(obtenus).toStdString();
    }
    EXPECT_TRUE(boites.vues.empty()) << boites.textes().join("\n").toStdString();
}

}  // namespace

// A name that holds another food's name is that food only when nothing longer matches; a food the base
// lacks gives no ingredient at all, never the food named inside it.
TEST(QualiteAnalyse, NamesHoldingAnotherFoodGiveNoWrongFood) {
    verifieLignes({
        // A group followed by what makes it one food the base lacks.
        {"300 g de fromage en grains", ""},
        {"Fromage en grains : 200 g", ""},
        {"250 g de fromage de Herve", ""},
        {"2 lb de viande d'orignal", ""},
        {"1 fruit à pain", ""},
        // ... but its cut, or a member of the group after it, keep the food.
        {"500 g de viande de bœuf en morceaux", "Bœuf à braiser = 500 g"},
        {"1 kg de viande de porc", "Échine de porc = 1 kg"},
        {"100 g de fromage de chèvre", "Fromage de chèvre = 100 g"},
        // A head that makes another food, with or without "de".
        {"1 c. à soupe de sauce huître", ""},
        {"Sauce huîtres, 2 c. à soupe", ""},
        {"1 tasse de chapelure de biscuits Graham", ""},
        // Parts of a plant that the base lacks are not the plant.
        {"500 g de feuilles de patate douce", ""},
        {"4 fleurs de courgette", ""},
        // A food named after "en" is a shape.
        {"100 g de tête de moine en rosettes", ""},
        {"150 g de comté en rosettes", "Comté = 150 g"},
        // Foods the base lacks whose name holds another food's.
        {"2 bananes plantains bien mûres", ""},
        {"1 banane plantain", ""},
        {"1 botte d'oseille de Guinée", ""},
        {"2 tasses de fèves au lard", ""},
        {"1 rouleau de pâte feuilletée pur beurre", "Pâte feuilletée = 1 rouleau"},
        {"250 g de pâte sablée pur beurre", "Pâte sablée = 250 g"},
    });
}

// A food's first word typed with one slip is that food when nothing matches as written and the slip
// stands for one food only; words a letter away from a food that are other words stay apart.
TEST(QualiteAnalyse, TypingSlipsInFoodNames) {
    verifieLignes({
        {"2 courgete", "Courgette = 2 u"},
        {"3 courgettes", "Courgette = 3 u"},
        {"200gr de farrine", "Farine de blé = 200 g"},
        {"Farrine : 250 g", "Farine de blé = 250 g"},
        {"50 g de beure", "Beurre = 50 g"},
        {"2 echalottes", "Échalote = 2 u"},
        {"champignos de paris 250g", "Champignon de Paris = 250 g"},
        {"250 g de champigons de Paris", "Champignon de Paris = 250 g"},
        {"50 g de parmezan", "Parmesan = 50 g"},
        {"2 ognons", "Oignon = 2 u"},
        // A doubled letter written on its neighbour.
        {"2 carrotes", "Carotte = 2 u"},
        {"300 g de carrotes rapees", "Carotte = 300 g"},
        // A slip of a word the base holds twice with other accents ("pâtes", "pâtés") tells neither.
        {"1 kg de pattes", ""},
        // A word that is a food's name without its accents is that food, not a slip of another one.
        {"4 peches jaunes", "Pêche = 4 u"},
        {"3 peches", "Pêche = 3 u"},
        {"2 perches", "Perche = 2 u"},
        {"2 echalotes", "Échalote = 2 u"},
        // Other words a letter away from a food.
        {"1 kg de cardons", ""},
        {"1 livre de fraises", "Fraise = 1 livre"},
        {"1 c. à soupe de pulpe de tamarin", ""},
        {"Beurrer 6 petits moules", ""},
    });
}

// A name written with some of its accents or none, where its first word without accents is another
// word too ("pate": "pâte" or "pâté", "mais", "cote"): the rest of the name makes the food clear; a
// word alone that may be two words, or a short one after punctuation, gives no food.
TEST(QualiteAnalyse, NamesWrittenWithoutSomeOfTheirAccents) {
    verifieLignes({
        {"1 pate feuilletée", "Pâte feuilletée = 1 u"},
        {"1 pate feuilletee", "Pâte feuilletée = 1 u"},
        {"1 rouleau de pâte feuilletee", "Pâte feuilletée = 1 rouleau"},
        {"Pate brisée : 1 rouleau", "Pâte brisée = 1 rouleau"},
        {"2 pates brisées", "Pâte brisée = 2 u"},
        {"2 pates feuilletees", "Pâte feuilletée = 2 u"},
        {"1 pate a pizza", "Pâte à pizza = 1 u"},
        {"100 g de pate d'amande", "Pâte d'amande = 100 g"},
        {"1 tranche de pate de campagne", "Pâté de campagne = 1 tranche"},
        {"200 g de pâté en croute", "Pâté en croûte = 200 g"},
        {"200 g de mais doux", "Maïs doux = 200 g"},
        {"1 cote de veau", "Côte de veau = 1 u"},
        {"25 cl de creme fraîche", "Crème fraîche = 25 cl"},
        // "pates" may be pasta or pâtés; "pâtés" and "pâté" alone are foods the base lacks.
        {"200 g de pates", ""},
        {"2 pâtés", ""},
        {"200 g de pâté", ""},
        {"Poivre, mais doux", "Poivre"},
        // What a head makes of another food is no more that food without accents.
        {"50 g de pate de pistache", ""},
        {"2 c. à soupe de creme de pistache", ""},
        {"1 tranche de pâté de lapin", ""},
    });
}

// Short names and abbreviations cooks write for foods the base holds; what follows them may still
// make another food the base lacks.
TEST(QualiteAnalyse, ShortNamesAndAbbreviationsCooksWrite) {
    verifieLignes({
        {"1 kg de pdt", "Pomme de terre = 1 kg"},
        {"4 PDT", "Pomme de terre = 4 u"},
        {"500 g de pdts", "Pomme de terre = 500 g"},
        {"600 g de grenailles", "Pomme de terre nouvelle = 600 g"},
        {"1 kg de pommes de terre grenailles", "Pomme de terre nouvelle = 1 kg"},
        {"30 g de fécule", "Fécule de pomme de terre = 30 g"},
        {"30 g de fecule", "Fécule de pomme de terre = 30 g"},
        {"1 c. à soupe de fécule de maïs", "Fécule de maïs = 1 c. à soupe"},
        {"2 c. à soupe de fécule de riz", ""},
        // Cocoa alone is as often the share of a chocolate ("70 % de cacao").
        {"Chocolat noir à 70 % de cacao, 200 g", "Chocolat noir = 200 g"},
        {"2 c. à soupe de cacao amer", "Cacao en poudre = 2 c. à soupe"},
        {"Cacao amer pour le dessus", "Cacao en poudre"},
        {"50 g de beurre de cacao", ""},
        {"125 g de mozza", "Mozzarella = 125 g"},
        {"2 mozzas", "Mozzarella = 2 u"},
        {"150 g de choco noir", "Chocolat noir = 150 g"},
        // Other spellings and the names of Québec and the Indian Ocean.
        {"100 g d'emmenthal râpé", "Emmental = 100 g"},
        {"200 g de féta", "Feta = 200 g"},
        {"250 g de Philadelphia", "Fromage frais = 250 g"},
        {"1 c. à soupe de cari", "Curry = 1 c. à soupe"},
        {"2 c. à café de poudre de cari", "Curry = 2 c. à café"},
        {"1 c. à soupe de pâte de cari", "Pâte de curry = 1 c. à soupe"},
    });
}

// The French pound, 500 g, in every way it is written: in figures or words, halved by a fraction, a
// character or "demi", and after the name.
TEST(QualiteAnalyse, PoundWrittenEveryWayIsOneMeasure) {
    verifieLignes({
        {"une livre de beurre", "Beurre = 1 livre / 500 g"},
        {"1 livre de beurre", "Beurre = 1 livre / 500 g"},
        {"2 livres de beurre", "Beurre = 2 livre / 1000 g"},
        {"1/2 livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"½ livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"une demi-livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"une demi livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"demi-livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"1 demi-livre de beurre", "Beurre = 0.5 livre / 250 g"},
        {"1 livre et demie de beurre", "Beurre = 1.5 livre / 750 g"},
        {"1,5 livre de beurre", "Beurre = 1.5 livre / 750 g"},
        {"1 livre 1/2 de beurre", "Beurre = 1.5 livre / 750 g"},
        {"Beurre : 1 livre", "Beurre = 1 livre / 500 g"},
        {"Beurre, une demi-livre", "Beurre = 0.5 livre / 250 g"},
    });
}

// Regional names of foods the base holds, and parts of a food written otherwise.
TEST(QualiteAnalyse, RegionalNamesAndPartsOfFoods) {
    verifieLignes({
        {"1 tasse de fèves germées", "Pousse de soja = 1 tasse"},
        {"200 g de fève germée", "Pousse de soja = 200 g"},
        {"500 g de mil", "Millet = 500 g"},
        {"1 chou-chou", "Chayote = 1 u"},
        {"2 chouchous", "Chayote = 2 u"},
        {"100 g de sucre de canne", "Sucre roux = 100 g"},
        {"1 l de sirop de sucre de canne", "Sirop de sucre de canne = 1 l"},
        {"Yaourt grec, 2 cs", "Yaourt à la grecque = 2 c. à soupe"},
        {"2 yaourts grecs", "Yaourt à la grecque = 2 u"},
        {"6 hauts de cuisse de poulet", "Haut de cuisse de poulet = 6 u"},
        {"1 sachet de pousses d'épinards", "Pousse d'épinard = 1 sachet"},
    });
}

// A quantity written in words after the name and a colon or a comma, Belgian and Swiss tens and
// hyphenated fractions included.
TEST(QualiteAnalyse, NumbersInWordsAfterTheName) {
    verifieLignes({
        {"Lait : septante-cinq centilitres", "Lait = 75 cl"},
        {"Lait, nonante centilitres", "Lait = 90 cl"},
        {"Farine : deux cents grammes", "Farine de blé = 200 g"},
        {"Beurre : vingt-cinq grammes", "Beurre = 25 g"},
        {"Trois-quarts de tasse de sucre", "Sucre en poudre = 0.75 tasse"},
        {"deux-tiers de tasse de lait", "Lait = 0.667 tasse"},
        {"septante grammes de beurre", "Beurre = 70 g"},
    });
}

// A food's name followed by what makes it another food the base lacks gives no food: a drying or
// preserving that changes its values ("crevettes séchées"), a second noun or a place ("pomme cannelle",
// "poivre de la Jamaïque", "piment végétarien"); the forms the base holds keep their food.
TEST(QualiteAnalyse, QualifiersThatMakeAnotherFoodGiveNoWrongFood) {
    verifieLignes({
        {"1 poignée de crevettes séchées", ""},
        {"100 g de crevette séchée", ""},
        {"Crevettes séchées : 50 g", ""},
        {"2 c. à soupe d'oignon déshydraté", ""},
        {"30 g de champignons lyophilisés", ""},
        {"3 figues sechees", "Figue sèche = 3 u"},
        {"100 g de tomates séchées", "Tomate séchée = 100 g"},
        {"20 g de cèpes séchés", "Cèpe séché = 20 g"},
        {"1 c. à café de thym séché", "Thym = 1 c. à café"},
        {"1 c. à café d'origan séché", "Origan = 1 c. à café"},
        {"3 feuilles de laurier séchées", "Laurier = 3 feuille"},
        {"1 sachet de levure de boulanger déshydratée", "Levure de boulanger = 1 sachet"},
        {"1 écorce d'orange séchée", "Écorce d'orange = 1 u"},
        {"1 c. à soupe de fond de veau déshydraté", "Fond de veau = 1 c. à soupe"},
        {"200 g d'oignons confits", ""},
        {"1 citron confit", "Citron confit = 1 u"},
        {"1 piment végétarien", ""},
        {"3 piments végétariens épépinés", ""},
        {"1 pomme cannelle bien mûre", ""},
        {"2 pommes-cannelle", ""},
        {"4 grains de poivre de la Jamaïque", ""},
        {"1/2 c. à café de poivre de Jamaïque moulu", ""},
        {"1 tasse de beurre de pinottes", ""},
        {"1 c. à soupe de poudre de crevettes", ""},
        {"2 c. à soupe de poudre de noix de coco", ""},
        {"Poudre de cannelle", "Cannelle"},
        {"2 c. à soupe de poudre de cacao", "Cacao en poudre = 2 c. à soupe"},
        {"1 botte de brèdes chouchou", ""},
        {"1 botte de brèdes de citrouille", ""},
        {"1 boîte de pêches au sirop", ""},
        {"4 poires au sirop", ""},
        {"50 cl de lait caillé", ""},
        {"200 g de crabe farci", ""},
        {"1 sachet de soupe à l'oignon", ""},
        {"1 c. à café de poivre de Guinée", ""},
        {"1 kg de bananes plantain", ""},
        // A food after "au", "aux" or "à la" right after another food is part of it.
        {"1 tablette de chocolat aux noisettes", "Chocolat noir = 1 tablette"},
        {"1 boîte de thon à l'huile", "Thon = 1 boîte"},
        {"500 g d'épinards à la crème", "Épinard = 500 g"},
        {"1 c. à café de sel, 1 c. à soupe d'huile", "Sel = 1 c. à café ; Huile de tournesol = 1 c. à soupe"},
        // A food's name that is also a colour, after another food.
        {"1 poivron orange", "Poivron jaune = 1 u"},
        {"250 g de champignons marron", "Champignon de Paris = 250 g"},
        {"1 citron, 1 orange", "Citron = 1 u ; Orange = 1 u"},
        {"2 c. à soupe de beurre d'arachide", ""},
    });
}

// A container named in a comment as the measure of the line is not an ingredient.
TEST(QualiteAnalyse, ContainerUsedAsAMeasureIsNoIngredient) {
    verifieLignes({
        {"3 pots de farine (le pot de yaourt sert de mesure)", "Farine de blé = 3 pot"},
        {"2 pots de sucre (mesurés avec le pot de yaourt)", "Sucre en poudre = 2 pot"},
        {"1 pot d'huile (pot de yaourt vide)", "Huile de tournesol = 1 pot"},
        {"2 verres de lait (verre à moutarde)", "Lait = 2 verre"},
        {"1 pot de yaourt nature", "Yaourt nature = 1 pot"},
    });
}

// Regional names of foods the base holds, and a compound name with its complement in the plural or
// turned into an adjective.
TEST(QualiteAnalyse, RegionalNamesOfTheFrancophoneWorld) {
    verifieLignes({
        {"1 tasse de crème sure", "Crème aigre = 1 tasse"},
        {"1/2 tasse d'atocas séchés", "Canneberge séchée = 0.5 tasse"},
        {"1 tasse de fromage suisse râpé", "Emmental = 1 tasse"},
        {"1 c. à thé de poivre de Cayenne", "Piment de Cayenne = 1 c. à café"},
        {"1 pincée de cayenne", "Piment de Cayenne = 1 pincée"},
        {"1 c. à café de safran péi", "Curcuma = 1 c. à café"},
        {"Safran pays : 1 cc", "Curcuma = 1 c. à café"},
        {"300 g de chou palmiste", "Cœur de palmier = 300 g"},
        {"1 kg de letchis", "Litchi = 1 kg"},
        {"2 pommes-lianes", "Fruit de la passion = 2 u"},
        {"1 tasse de pinottes", "Cacahuète = 1 tasse"},
        {"500 g de fèves jaunes", "Haricot beurre = 500 g"},
        {"2 bringelles", "Aubergine = 2 u"},
        {"2 c. à soupe de concentré de tomates", "Concentré de tomate = 2 c. à soupe"},
        {"Tomates concentrées : 2 cs", "Concentré de tomate = 2 c. à soupe"},
        {"70 g de tomate concentrée", "Concentré de tomate = 70 g"},
        {"1 chou de Chine", "Chou chinois = 1 u"},
        {"2 citrons galets", "Citron vert = 2 u"},
        {"3 pommes d'amour bien mûres", "Tomate = 3 u"},
        {"2 pommes de terre douces", "Patate douce = 2 u"},
        {"250 g de pois mange-tout", "Pois gourmand = 250 g"},
        {"2 tasses de pois verts", "Petit pois = 2 tasse"},
        {"1 tasse de yogourt nature", "Yaourt nature = 1 tasse"},
        {"1/2 tasse de yogourt grec", "Yaourt à la grecque = 0.5 tasse"},
        {"2 c. à soupe d'huile de canola", "Huile de colza = 2 c. à soupe"},
        {"1 c. à thé d'essence de vanille", "Extrait de vanille = 1 c. à café"},
        {"1 tasse de brisures de chocolat", "Pépite de chocolat = 1 tasse"},
        // Honey named after the flower it comes from, that is also a food.
        {"3 c. à soupe de miel de thym", "Miel = 3 c. à soupe"},
        {"1 c. à soupe de miel de bleuet", "Miel = 1 c. à soupe"},
        {"Miel de litchi : 2 c. à soupe", "Miel = 2 c. à soupe"},
        {"1 gigot", "Gigot d'agneau = 1 u"},
    });
}

// Names used in the Maghreb, Québec and Switzerland for foods the base holds, including a herb
// whose origin makes it another herb.
TEST(QualiteAnalyse, RegionalNamesOfTheMaghrebQuebecAndSwitzerland) {
    verifieLignes({
        {"1 c. à café de kamoun", "Cumin = 1 c. à café"},
        {"Kammoun : 1 cc", "Cumin = 1 c. à café"},
        {"1 c. à café de karouia", "Carvi = 1 c. à café"},
        {"12 feuilles de malsouka", "Feuille de brick = 12 u"},
        {"6 feuilles de dioul", "Feuille de brick = 6 u"},
        {"8 feuilles de warka", "Feuille de brick = 8 u"},
        {"1 bouquet de persil arabe", "Coriandre = 1 bouquet"},
        {"1 botte de persil chinois", "Coriandre = 1 botte"},
        {"1 bouquet de persil", "Persil = 1 bouquet"},
        {"1 tasse de gruau", "Flocon d'avoine = 1 tasse"},
        {"150 g de raisinets", "Groseille = 150 g"},
        {"80 g de viande séchée", "Viande des Grisons = 80 g"},
    });
}

// "Demi" inside a compound name written as a fraction is part of the name, not a quantity.
TEST(QualiteAnalyse, HalfWrittenAsAFractionInsideAName) {
    verifieLignes({
        {"40 g de beurre 1/2 sel", "Beurre demi-sel = 40 g"},
        {"40 g de beurre ½ sel", "Beurre demi-sel = 40 g"},
        {"Beurre 1/2-sel : 50 g", "Beurre demi-sel = 50 g"},
        {"25 cl de lait 1/2 écrémé", "Lait demi-écrémé = 25 cl"},
        {"1 l de lait ½ écrémé", "Lait demi-écrémé = 1 l"},
        {"1/2 c. à café de sel", "Sel = 0.5 c. à café"},
    });
}

// The fat content that names a cream, however it is spaced, gives that cream and no sibling.
TEST(QualiteAnalyse, CreamNamedByItsFatContent) {
    verifieLignes({
        {"Crème 35% : 0,5 L", "Crème liquide = 0.5 l"},
        {"250 ml de crème 35 %", "Crème liquide = 250 ml"},
        {"1 tasse de crème à 35 %", "Crème liquide = 1 tasse"},
        {"1/2 tasse de crème 15%", "Crème légère = 0.5 tasse"},
        {"20 cl de crème à 15%", "Crème légère = 20 cl"},
    });
}

// Spoons written without their "à".
TEST(QualiteAnalyse, SpoonsWrittenWithoutTheirPreposition) {
    verifieLignes({
        {"1 c. soupe de moutarde de Dijon", "Moutarde de Dijon = 1 c. à soupe"},
        {"2 cuil. soupe d'huile d'olive", "Huile d'olive = 2 c. à soupe"},
        {"1 c. table de beurre", "Beurre = 1 c. à soupe"},
        {"1/2 c. thé de muscade", "Noix de muscade = 0.5 c. à café"},
        {"1 c. café de cumin", "Cumin = 1 c. à café"},
    });
}

// A measure word kept with its count when the food has no dose of that name.
TEST(QualiteAnalyse, MeasureWordsWithoutADoseOfTheFood) {
    verifieLignes({
        {"1 botte d'aneth", "Aneth = 1 botte"},
        {"2 bottes d'aneth", "Aneth = 2 botte"},
        {"1 paquet de boudoirs", "Biscuit à la cuillère = 1 paquet"},
        {"1 verre à thé d'huile", "Huile de tournesol = 1 verre à thé / 92 g"},
        {"1 ti morceau de gingembre pilé", "Gingembre frais = 1 morceau"},
        {"1 morceau de gingembre", "Gingembre frais = 1 morceau"},
    });
}

// A food written with what qualifies it but without its "de", in either order or past a measure word
// ("bouillon cube volaille", "cube bouillon poule", "huile olive"), is the food the base names "X de Y":
// the qualifying word is no second food.
TEST(QualiteAnalyse, QualifierWrittenWithoutItsPreposition) {
    verifieLignes({
        {"1 bouillon cube volaille", "Bouillon de volaille = 1 u"},
        {"2 cubes bouillon volaille", "Bouillon de volaille = 2 cube"},
        {"1 cube bouillon poule", "Bouillon de volaille = 1 cube"},
        {"1 l de bouillon légumes", "Bouillon de légumes = 1 l"},
        {"1 l bouillon poulet", "Bouillon de volaille = 1 l"},
        {"50 cl de fond volaille", "Fond de volaille = 50 cl"},
        {"2 c. à soupe d'huile olive", "Huile d'olive = 2 c. à soupe"},
        {"1 kg de pommes terre", "Pomme de terre = 1 kg"},
        {"25 cl de lait coco", "Lait de coco = 25 cl"},
        // Names the base writes so, and foods side by side that make no name together, stay as they are.
        {"2 cubes bouillon de bœuf", "Bouillon de bœuf = 2 cube"},
        {"sel poivre", "Sel ; Poivre"},
        {"2 tomates oignon", "Tomate = 2 u ; Oignon"},
    });
}

// A tin of a food whose tinned form the base holds as another entry, the food's own name with a word
// that says its state ("haricot rouge cuit"), is that entry: the tin is a dose of it, not of the dry
// food (or is one of the dry food's that stands for another form). A name the base has no such entry
// for, or several, keeps its food; so does any other measure, which says no state.
TEST(QualiteAnalyse, TinOfAFoodIsItsTinnedForm) {
    verifieLignes({
        {"1 boîte de haricots rouges (400 g)", "Haricot rouge cuit = 1 boîte / 400 g"},
        {"2 boîtes de haricots rouges", "Haricot rouge cuit = 2 boîte"},
        {"1 boîte (540 ml) de pois chiches", "Pois chiche cuit = 1 boîte"},
        {"1 boite de haricots blancs", "Haricot blanc cuit = 1 boîte"},
        {"1 boîte de pois chiches", "Pois chiche cuit = 1 boîte"},
        {"1 petite boîte de châtaignes", "Châtaigne cuite = 1 boîte"},
        {"400 g de haricots rouges en boîte", "Haricot rouge cuit = 400 g"},
        {"1 conserve de pois chiches", "Pois chiche cuit = 1 boîte"},
        {"250 g de pois chiches en conserve", "Pois chiche cuit = 250 g"},
        // The dry food without a tin, a tin of a synonym, or of a food with no tinned entry.
        {"200 g de haricots rouges", "Haricot rouge = 200 g"},
        {"1 boîte de pois rouges", "Haricot rouge = 1 boîte"},
        {"1 boîte de thon", "Thon = 1 boîte"},
        {"1 boîte de sardines", "Sardine = 1 boîte"},
        {"1 boîte de maïs", "Maïs doux = 1 boîte"},
        {"1 boîte de pois chiches cuits", "Pois chiche cuit = 1 boîte"},
        {"1 boîte de tomate", "Tomate = 1 boîte"},
        // Other measures say no state: the food as named.
        {"le jus de 2 citrons", "Citron = 2 jus"},
        {"1 grappe de tomates", "Tomate = 1 grappe"},
        {"1 sachet d'amandes", "Amande = 1 sachet"},
        {"2 tranches de saumon", "Saumon = 2 tranche"},
    });
}

// A measure word that is a dose of other foods but not of the one named ("gousse" of garlic before
// cardamom) keeps its count and its name, without a weight the base does not give.
TEST(QualiteAnalyse, CountInADoseOfAnotherFoodIsKept) {
    verifieLignes({
        {"3 gousses de cardamome", "Cardamome = 3 gousse"},
        {"2 gousses de cardamome verte", "Cardamome = 2 gousse"},
        {"1 tête de brocoli", "Brocoli = 1 tête"},
        {"2 rondelles de gingembre", "Gingembre frais = 2 rondelle"},
        {"1 bâton de vanille", "Vanille = 1 bâton"},
        {"Cardamome : 4 gousses", "Cardamome = 4 gousse"},
        // The food's own doses and the measures keep their weight.
        {"2 gousses d'ail", "Ail = 2 gousse / 10 g"},
        {"1 bâton de cannelle", "Cannelle = 1 bâton"},
        {"1 botte d'aneth", "Aneth = 1 botte"},
    });
}

// A range written "entre ... et ..." gives the middle of its two numbers, as "2 à 3" does.
TEST(QualiteAnalyse, RangesBetweenTwoNumbers) {
    verifieLignes({
        {"entre 100 et 120 g de sucre", "Sucre en poudre = 110 g"},
        {"entre 2 et 4 carottes", "Carotte = 3 u"},
        {"entre 2 et 3 c. à soupe de miel", "Miel = 2.5 c. à soupe"},
        {"100 à 120 g de sucre", "Sucre en poudre = 110 g"},
    });
}

// Two numbers joined by "ou" are a range, whatever follows them (a measure, a dose, a count, a
// number in words); "ou" between two foods still gives both.
TEST(QualiteAnalyse, TwoNumbersJoinedByOrAsARange) {
    verifieLignes({
        {"2 ou 3 brins de romarin", "Romarin = 2.5 brin"},
        {"1 ou 2 gousses d'ail", "Ail = 1.5 gousse"},
        {"3 ou 4 c. à soupe d'huile d'olive", "Huile d'olive = 3.5 c. à soupe"},
        {"100 ou 150 g de sucre", "Sucre en poudre = 125 g"},
        {"5 ou 6 pommes de terre", "Pomme de terre = 5.5 u"},
        {"un ou deux oignons", "Oignon = 1.5 u"},
        {"2 ou 3 pincées de sel", "Sel = 2.5 pincée"},
        {"2 c. à soupe de beurre ou d'huile", "Beurre = 2 c. à soupe ; Huile de tournesol = 2 c. à soupe"},
        {"1 oignon ou 2 échalotes", "Oignon = 1 u ; Échalote = 2 u"},
    });
}

// A region named like a cheese, after "de la", qualifies the food before it.
TEST(QualiteAnalyse, RegionNamedLikeACheeseQualifiesTheFoodBefore) {
    verifieLignes({
        {"2 dl de double crème de la Gruyère", "Crème fraîche = 2 dl"},
        {"250 g de beurre de la Brie", "Beurre = 250 g"},
        {"100 g de gruyère râpé", "Gruyère = 100 g"},
    });
}

// A protected phrase hides only its own words: the same food named elsewhere in the recipe, before or
// after it, on another line or on the same one, is found.
TEST(QualiteAnalyse, ProtectedPhraseHidesOnlyItsOwnWords) {
    verifieLignes({
        {"2 dl de double crème de la Gruyère\r\n100 g de gruyère râpé", "Crème fraîche = 2 dl ; Gruyère = 100 g"},
        {"100 g de gruyère râpé\r\n2 dl de double crème de la Gruyère", "Gruyère = 100 g ; Crème fraîche = 2 dl"},
        {"250 g de beurre de la Brie\r\n1 brie", "Beurre = 250 g ; Brie = 1 u"},
        {"2 dl de double crème de la Gruyère et 50 g de gruyère", "Crème fraîche = 2 dl ; Gruyère = 50 g"},
        // The colour of a flesh is no fruit; the fruit named on its own still is.
        {"2 patates douces à chair orange", "Patate douce = 2 u"},
        {"1 melon à chair orange", "Melon = 1 u"},
        {"1 patate douce (chair orange)\r\n1 orange", "Patate douce = 1 u ; Orange = 1 u"},
        {"1 carotte, 1 orange", "Carotte = 1 u ; Orange = 1 u"},
    });
}

// A food offered in place of the one before it takes that one's quantity, whatever the article between.
TEST(QualiteAnalyse, FoodOfferedInPlaceOfAnotherSharesItsQuantity) {
    verifieLignes({
        {"100 g de beurre ou margarine", "Beurre = 100 g ; Margarine = 100 g"},
        {"30 g de beurre ou de margarine", "Beurre = 30 g ; Margarine = 30 g"},
        {"1 c. à soupe de persil ou de coriandre ciselés", "Persil = 1 c. à soupe ; Coriandre = 1 c. à soupe"},
        {"200 g de lardons ou bien de poitrine fumée", "Lardon = 200 g ; Poitrine fumée = 200 g"},
        {"1 kg de pommes de terre ou de patates douces", "Pomme de terre = 1 kg ; Patate douce = 1 kg"},
        {"50 cl de lait ou d'eau", "Lait = 50 cl ; Eau = 50 cl"},
        {"2 c. à soupe d'huile d'olive ou du beurre", "Huile d'olive = 2 c. à soupe ; Beurre = 2 c. à soupe"},
        // The quantity written after the second food.
        {"Crème fraîche ou yaourt grec (2 c. à soupe)", "Crème fraîche = 2 c. à soupe ; Yaourt à la grecque = 2 c. à soupe"},
        {"Crème fraîche ou yaourt grec, 2 cs", "Crème fraîche = 2 c. à soupe ; Yaourt à la grecque = 2 c. à soupe"},
        {"Beurre ou margarine : 50 g", "Beurre = 50 g ; Margarine = 50 g"},
        // Another food named after a quantity of its own keeps it.
        {"100 g de beurre ou 80 g de margarine", "Beurre = 100 g ; Margarine = 80 g"},
    });
}

// Measures sold for one kind of food: a head of celery or lettuce, a punnet of salad leaves.
TEST(QualiteAnalyse, HeadsAndPunnetsOfLeaves) {
    verifieLignes({
        {"1 pied de céleri", "Céleri = 1 pied / 400 g"},
        {"2 pieds de laitue", "Laitue = 2 pied / 600 g"},
        {"1 pied de salade", "Laitue = 1 pied"},
        {"1 barquette de doucette", "Mâche = 1 barquette / 125 g"},
        {"Roquette : 1 barquette", "Roquette = 1 barquette"},
        {"1 branche de céleri", "Céleri = 1 branche / 40 g"},
    });
}

// The quantity after the name, an "x" or a separator, with words that qualify the food in between.
TEST(QualiteAnalyse, QuantityAfterTheNameAndItsQualifiers) {
    verifieLignes({
        {"Citron jaune x 1", "Citron = 1 u"},
        {"Radis roses x 12", "Radis = 12 u"},
        {"Carottes nouvelles × 6", "Carotte = 6 u"},
        {"Beurre doux : 0,250 kg", "Beurre = 0.25 kg"},
        {"Oignons rouges émincés, 2", "Oignon rouge = 2 u"},
        {"Lait entier frais : 50 cl", "Lait entier = 50 cl"},
        {"Sucre vanillé - 1 sachet", "Sucre vanillé = 1 sachet"},
        {"Radis x 12", "Radis = 12 u"},
        {"Farine : 1,5 kg", "Farine de blé = 1.5 kg"},
        {"Lait, 0,5 l", "Lait = 0.5 l"},
    });
}

// A whole number and a half or a fraction joined by "et" before the measure.
TEST(QualiteAnalyse, NumberAndAHalfBeforeTheMeasure) {
    verifieLignes({
        {"1 et demi c. à soupe de miel", "Miel = 1.5 c. à soupe"},
        {"1 et demie cuillère à soupe de miel", "Miel = 1.5 c. à soupe"},
        {"2 et demi kg de pommes", "Pomme = 2.5 kg"},
        {"1 et 1/2 tasse d'huile d'olive", "Huile d'olive = 1.5 tasse"},
        {"une cuillère et demie de miel", "Miel = 1.5 cuillère"},
        {"2 et demi sachets de levure chimique", "Levure chimique = 2.5 sachet"},
    });
}

// A part of an egg named alone after a number is that part; the same words elsewhere are colours or
// other parts.
TEST(QualiteAnalyse, PartsOfAnEggNamedAlone) {
    verifieLignes({
        {"3 œufs + 2 jaunes", "Œuf = 3 u ; Jaune d'œuf = 2 u"},
        {"1 œuf + 2 blancs", "Œuf = 1 u ; Blanc d'œuf = 2 u"},
        {"2 jaunes + 1 œuf entier", "Jaune d'œuf = 2 u ; Œuf = 1 u"},
        {"4 blancs", "Blanc d'œuf = 4 u"},
        {"Jaunes : 3", "Jaune d'œuf = 3 u"},
        {"1 citron jaune", "Citron = 1 u"},
        {"1 c. à café de poivre blanc", "Poivre blanc = 1 c. à café"},
        {"2 blancs de poireaux", "Poireau = 2 u"},
        {"Le blanc de 2 poireaux", "Poireau = 2 u"},
        {"2 blancs de seiche", ""},
        {"1 verre de blanc sec", ""},
    });
}

// A food and its quantity that a word around them hid: a size before the measure, a short regional
// name, a group word before the food, a quantity after the name's qualifiers, a number after an elided
// article, the grinder named by its use, a Québec basket; vague words that give no number.
TEST(QualiteAnalyse, FoodAndQuantityHiddenByAWordAround) {
    verifieLignes({
        {"1 tasse de riz à grain long", "Riz long = 1 tasse"},
        {"2 tasses de riz à grains longs", "Riz long = 2 tasse"},
        {"1 petit verre de calva", "Calvados = 1 petit verre"},
        {"1 grand verre de lait", "Lait = 1 verre"},
        {"1 kg de viande de boeuf", "Bœuf à braiser = 1 kg"},
        {"500 g de viande de porc", "Échine de porc = 500 g"},
        {"Sucre roux de canne 500 g", "Sucre roux = 500 g"},
        {"le zeste d'1 citron", "Citron = 1 zeste"},
        {"le jus d’2 citrons", "Citron = 2 jus"},
        {"2 tours de moulin de poivre", "Poivre = 2 tours de moulin"},
        {"2 tours de moulin à poivre", "Poivre = 2 tours de moulin"},
        {"1 tour de moulin à poivre", "Poivre = 1 tour de moulin"},
        {"1 casseau de fraises", "Fraise = 1 casseau"},
        {"2 casseaux de framboises", "Framboise = 2 casseaux"},
        {"quelques brins de ciboulette", "Ciboulette"},
        {"quelques glaçons", "Glaçon"},
        {"plusieurs feuilles de basilic", "Basilic"},
        {"un peu de persil plat", "Persil"},
        {"un peu de beurre", "Beurre"},
    });
}

// Two foods on one line, each with its own quantity and measure: the second keeps its own, whatever
// the way its spoon is written.
TEST(QualiteAnalyse, TwoFoodsEachWithItsOwnQuantity) {
    verifieLignes({
        {"1 c à soupe de colombo en poudre et 1 c à café de curcuma", "Curcuma = 1 c. à café"},
        {"1 c à soupe de cumin et 1 c à café de curcuma", "Cumin = 1 c. à soupe ; Curcuma = 1 c. à café"},
        {"2 c a soupe de sucre et 1 c a cafe de sel", "Sucre en poudre = 2 c. à soupe ; Sel = 1 c. à café"},
        {"1 c à table de miel et 1 c à thé de cannelle", "Miel = 1 c. à soupe ; Cannelle = 1 c. à café"},
        {"1 c à dessert de miel", "Miel = 1 c. à dessert"},
        {"100 g de beurre et 50 g de sucre", "Beurre = 100 g ; Sucre en poudre = 50 g"},
        {"2 gousses d'ail et 1 oignon", "Ail = 2 gousse ; Oignon = 1 u"},
        {"1 œuf + 2 jaunes", "Œuf = 1 u ; Jaune d'œuf = 2 u"},
        {"sel, poivre", "Sel ; Poivre"},
        {"sel et poivre", "Sel ; Poivre"},
    });
}

// Two foods offered one for the other that share a word: the head before "ou" or "et" ("huile de
// tournesol ou de colza"), or the complement after ("cuisses ou hauts de cuisse de poulet"); each is
// found, with the quantity written once for both.
TEST(QualiteAnalyse, FoodsSharingAHeadOrAComplement) {
    verifieLignes({
        {"2 cs d'huile de tournesol ou de colza", "Huile de tournesol = 2 c. à soupe ; Huile de colza = 2 c. à soupe"},
        {"500 g de farine de blé ou d'épeautre", "Farine de blé = 500 g ; Farine d'épeautre = 500 g"},
        {"500 g de farine de blé ou épeautre", "Farine de blé = 500 g ; Farine d'épeautre = 500 g"},
        {"200 g de farine de riz ou de maïs", "Farine de riz = 200 g ; Farine de maïs = 200 g"},
        {"250 g de farine de blé et de seigle", "Farine de blé = 250 g ; Farine de seigle"},
        {"2 c. à soupe de jus de citron ou de citron vert",
         "Jus de citron = 2 c. à soupe ; Jus de citron vert = 2 c. à soupe"},
        {"1 c. à soupe de sirop d'érable ou d'agave", "Sirop d'érable = 1 c. à soupe ; Sirop d'agave = 1 c. à soupe"},
        {"4 cuisses ou hauts de cuisse de poulet", "Cuisse de poulet = 4 u ; Haut de cuisse de poulet = 4 u"},
        {"6 ailes ou pilons de poulet", "Aile de poulet = 6 u ; Pilon de poulet = 6 u"},
        {"4 escalopes de veau ou de dinde", "Escalope de veau = 4 u ; Escalope de dinde = 4 u"},
        {"4 filets ou pavés de saumon", "Saumon = 4 pavé"},
        {"4 filets ou pavés de cabillaud", "Cabillaud = 4 pavé"},
        // Words that make no food of the base together stay apart.
        {"1 kg de pommes de terre ou de patates douces", "Pomme de terre = 1 kg ; Patate douce = 1 kg"},
        {"Huile d'olive et vinaigre balsamique", "Huile d'olive ; Vinaigre balsamique"},
        {"1 c. à soupe de miel ou de sirop d'érable", "Miel = 1 c. à soupe ; Sirop d'érable = 1 c. à soupe"},
    });
}

// A measure followed by the cut or the part of the food before its name: the measure is the food's.
TEST(QualiteAnalyse, MeasureOfACutOrAPartOfTheFood) {
    verifieLignes({
        {"1,5 lb de cubes de bœuf à ragoût", "Bœuf à braiser = 1.5 lb"},
        {"1 kg de cubes de porc", "Échine de porc = 1 kg"},
        {"500 g de morceaux de poulet", "Poulet = 500 g"},
        {"200 g de tranches de jambon", "Jambon blanc = 200 g"},
        {"200 g de dés de jambon", "Jambon blanc = 200 g"},
        {"300 g de lamelles de bœuf", "Bœuf à braiser = 300 g"},
        {"1 pincée de filaments de safran", "Safran = 1 pincée"},
        {"1 pincée de pistils de safran", "Safran = 1 pincée"},
        {"1 poignée de feuilles de basilic", "Basilic = 1 poignée"},
        {"2 carottes coupées en dés", "Carotte = 2 u"},
        {"Carottes en dés 200 g", "Carotte = 200 g"},
    });
}

// A weight in kilograms and grams written after the name ("1 kg 500"), and a dose named in brackets
// after the food it is taken from ("½ citron (jus)").
TEST(QualiteAnalyse, KilogramsAndGramsAfterTheNameAndADoseInBrackets) {
    verifieLignes({
        {"Pommes de terre : 1 kg 500", "Pomme de terre = 1.5 kg"},
        {"Farine, 1 kg 200", "Farine de blé = 1.2 kg"},
        {"1 kg 500 de pommes de terre", "Pomme de terre = 1.5 kg"},
        {"½ citron (jus)", "Citron = 0.5 jus"},
        {"1 orange (zeste)", "Orange = 1 zeste"},
        {"2 citrons (jus et zeste)", "Citron = 2 u"},
    });
}

// A dose taken from a counted food, with the way it is taken between them ("le zeste râpé d'une
// orange"): the dose is counted, not the whole food.
TEST(QualiteAnalyse, DoseTakenFromACountedFood) {
    verifieLignes({
        {"Le zeste râpé d'une orange bio", "Orange = 1 zeste"},
        {"le zeste râpé d'1 citron", "Citron = 1 zeste"},
        {"le jus pressé d'un citron", "Citron = 1 jus"},
        {"le zeste finement râpé d'un citron vert", "Citron vert = 1 zeste"},
        {"le zeste de 2 citrons", "Citron = 2 zeste"},
        {"Carottes râpées 200 g", "Carotte = 200 g"},
        {"100 g de gruyère râpé", "Gruyère = 100 g"},
        {"2 carottes râpées", "Carotte = 2 u"},
    });
}

// The same with a head qualified without "de": the second qualifier after "ou" or "et" makes, with the
// head, another food of the base ("poivre noir ou blanc"); a word that makes none stays apart.
TEST(QualiteAnalyse, FoodsSharingAHeadBeforeTheirQualifiers) {
    verifieLignes({
        {"1 pincée de poivre noir ou blanc", "Poivre = 1 pincée ; Poivre blanc = 1 pincée"},
        {"1 pâte brisée ou feuilletée", "Pâte brisée = 1 u ; Pâte feuilletée = 1 u"},
        {"50 cl de lait entier ou demi-écrémé", "Lait entier = 50 cl ; Lait demi-écrémé = 50 cl"},
        {"1 chou rouge ou blanc", "Chou rouge = 1 u ; Chou blanc = 1 u"},
        {"2 oignons rouges ou blancs", "Oignon rouge = 2 u ; Oignon blanc = 2 u"},
        {"Beurre doux ou margarine", "Beurre ; Margarine"},
        {"Crème fraîche ou yaourt grec, 2 cs", "Crème fraîche = 2 c. à soupe ; Yaourt à la grecque = 2 c. à soupe"},
        {"1 oignon rouge et 1 carotte", "Oignon rouge = 1 u ; Carotte = 1 u"},
    });
}

// A piece or a container whose weight is written in brackets after the name, with "environ" before or
// after it: the piece weighs that.
TEST(QualiteAnalyse, WeightOfAPieceInBracketsAfterTheName) {
    verifieLignes({
        {"1 morceau de giraumon (environ 500 g)", "Potiron = 1 morceau / 500 g"},
        {"1 morceau de potiron (500 g)", "Potiron = 1 morceau / 500 g"},
        {"1 morceau de potiron (500 g environ)", "Potiron = 1 morceau / 500 g"},
        {"1 tranche de potiron (environ 300 g)", "Potiron = 1 tranche / 300 g"},
        {"1 barquette de fraises (environ 250 g)", "Fraise = 1 barquette / 250 g"},
        {"1 poulet (environ 1,5 kg)", "Poulet = 1 u / 1500 g"},
    });
}

// The weight of each piece written after words that qualify the piece ("1 dorade royale de 800 g",
// "1 bar de ligne de 1,2 kg") is the weight of the pieces, as it is right after the name.
TEST(QualiteAnalyse, WeightOfAPieceAfterItsQualifiers) {
    verifieLignes({
        {"1 dorade royale de 800 g", "Dorade = 1 u / 800 g"},
        {"1 bar de ligne de 1,2 kg", "Bar = 1 u / 1200 g"},
        {"2 dorades bien fraîches de 400 g", "Dorade = 2 u / 800 g"},
        {"1 poulet fermier de 1,5 kg", "Poulet = 1 u / 1500 g"},
        {"1 poulet de 1,5 kg", "Poulet = 1 u / 1500 g"},
        // A weight after a linking word is another food's or another measure's.
        {"1 poulet et 200 g de lardons", "Poulet = 1 u ; Lardon = 200 g"},
    });
}

// A compound name written with each of its nouns and adjectives in the plural, as cooks write it,
// where the base gives another plural or none: the compound food, never its head's group or another
// member of it.
TEST(QualiteAnalyse, CompoundNamesWrittenInThePlural) {
    verifieLignes({
        {"1 à 2 piments oiseaux", "Piment oiseau = 1.5 u"},
        {"3 sucres en morceaux", "Sucre en morceaux = 3 u"},
        {"2 piments d'Espelette", "Piment d'Espelette = 2 u"},
        {"2 piments de Cayenne séchés", "Piment de Cayenne = 2 u"},
        {"500 g de pommes de terre nouvelles", "Pomme de terre nouvelle = 500 g"},
        {"200 g de haricots verts extra-fins", "Haricot vert = 200 g"},
        {"250 g de tomates cerises", "Tomate cerise = 250 g"},
        {"300 g de choux de Bruxelles", "Chou de Bruxelles = 300 g"},
        {"2 piments rouges", "Piment rouge = 2 u"},
    });
}

// A measure named again in brackets after the measure it explains, and a brand followed by its food in
// brackets: the bracket adds no food; the food in brackets after a brand is the food, with the
// quantity written before the brand.
TEST(QualiteAnalyse, MeasureOrFoodRestatedInBrackets) {
    verifieLignes({
        {"2 pots de farine (pot de yaourt)", "Farine de blé = 2 pot"},
        {"1 pot de sucre (pot de yaourt)", "Sucre en poudre = 1 pot"},
        {"3 verres de lait (verre à moutarde)", "Lait = 3 verre"},
        {"1 boîte de lait Gloria (lait concentré non sucré)", "Lait concentré non sucré = 1 boîte"},
        {"1 boîte de lait Nestlé (lait concentré sucré)", "Lait concentré sucré = 1 boîte"},
        {"1 boîte de lait concentré non sucré", "Lait concentré non sucré = 1 boîte"},
    });
}

// A brand the base does not know, with its food in brackets and no food before it: the food is the
// bracket's, with the quantity written before the brand; a brand the base knows stays its food.
TEST(QualiteAnalyse, BrandFollowedByItsFoodInBrackets) {
    verifieLignes({
        {"1 cube Maggi (bouillon de volaille)", "Bouillon de volaille = 1 cube"},
        {"1 Maggi (bouillon de boeuf)", "Bouillon de bœuf = 1 u"},
        {"1 sachet Alsa (levure chimique)", "Levure chimique = 1 sachet"},
        {"2 sachets Vahiné (sucre vanillé)", "Sucre vanillé = 2 sachet"},
        {"1 tablette Nestlé Dessert (chocolat noir)", "Chocolat noir = 1 tablette"},
        {"2 c. à soupe de Maïzena (fécule de maïs)", "Fécule de maïs = 2 c. à soupe"},
        {"2 c. à soupe de Maïzena", "Fécule de maïs = 2 c. à soupe"},
        {"1 pot de Nutella", "Pâte à tartiner = 1 pot"},
        {"Sel (fin)", "Sel"},
    });
}

// Foods the base lacks whose name holds another food's: no food, never the other one; the base's own
// roes and eggs stay themselves, and the couscous grain is named as cooks name it.
TEST(QualiteAnalyse, RoesAndCouscousGrainAreNotTheFoodTheirNameHolds) {
    verifieLignes({
        {"1 pot d'œufs de lump", ""},
        {"1 pot d'oeufs de lump", ""},
        {"50 g d'œufs de truite", ""},
        {"100 g d'œufs de cabillaud", ""},
        {"50 g d'œufs de saumon", "Œufs de saumon = 50 g"},
        {"12 œufs de caille", "Œuf de caille = 12 u"},
        {"3 œufs de ferme", "Œuf = 3 u"},
        {"500 g de semoule de couscous moyenne", "Graine de couscous = 500 g"},
        {"250 g de semoule de couscous fine", "Graine de couscous = 250 g"},
        {"200 g de semoule fine", "Semoule = 200 g"},
    });
}

// The weight or volume of the content written in brackets (or after « de ») past the words that qualify
// the food, food words among them ("pur beurre", "au lait", "à l'huile"): the written weight counts,
// before the weight of the package or piece, and the qualifying words add no food.
TEST(QualiteAnalyse, ContentWeightInBracketsAfterTheFoodsQualifiers) {
    verifieLignes({
        {"1 pâte sablée pur beurre (300 g)", "Pâte sablée = 1 u / 300 g"},
        {"1 pâte feuilletée pur beurre (env. 280 g)", "Pâte feuilletée = 1 u / 280 g"},
        {"1 pâte brisée pur beurre (280 g environ)", "Pâte brisée = 1 u / 280 g"},
        {"1 pâte brisée pur beurre de 280 g", "Pâte brisée = 1 u / 280 g"},
        {"1 sachet de mozzarella râpée (200 g)", "Mozzarella = 1 sachet / 200 g"},
        {"1 sachet de gruyère râpé (150 g)", "Gruyère = 1 sachet / 150 g"},
        {"1 paquet d'emmental râpé (env. 200 g)", "Emmental = 1 paquet / 200 g"},
        {"1 boîte de thon à l'huile (140 g)", "Thon = 1 boîte / 140 g"},
        {"1 brique de lait de coco bio (25 cl)", "Lait de coco = 1 brique / 250 g"},
        {"Beurre mou (50 g)", "Beurre = 50 g"},
        // A count in brackets is no weight: the package's own weight stays.
        {"300 g de tomates pelées (1 boîte)", "Tomates pelées = 300 g"},
    });
}

// A count of a measure word no food of the base has as a dose (« talon », « cul », « larme »,
// « tronçon », « lamelle », « pointe de couteau »): the count and the measure are kept, without a weight
// when none is known; a plain word that no « de » and food follow stays as it was.
TEST(QualiteAnalyse, CountOfAMeasureWordNoFoodHasIsKept) {
    verifieLignes({
        {"1 talon de jambon cru", "Jambon cru = 1 talon / 0 g"},
        {"2 talons de jambon cru", "Jambon cru = 2 talon / 0 g"},
        {"1 cul de jambon cru", "Jambon cru = 1 cul / 0 g"},
        {"1 larme de cognac", "Cognac = 1 larme / 0 g"},
        {"2 larmes d'armagnac", "Armagnac = 2 larme / 0 g"},
        {"1 tronçon de poireau", "Poireau = 1 tronçon / 0 g"},
        {"3 tronçons de concombre", "Concombre = 3 tronçon / 0 g"},
        {"3 lamelles de gingembre frais", "Gingembre frais = 3 lamelle / 0 g"},
        {"2 lamelles de truffe", "Truffe = 2 lamelle / 0 g"},
        {"2 pointes de couteau de curcuma", "Curcuma = 2 pointe de couteau / 0.6 g"},
        {"2 quartiers de tomate", "Tomate = 2 quartier / 0 g"},
        {"1 soupçon de cannelle", "Cannelle = 1 soupçon / 0.55 g"},
        // The cut named between a weight and the food stays the cut of that weight.
        {"200 g de lamelles de jambon cru", "Jambon cru = 200 g"},
        {"2 tomates cerises", "Tomate cerise = 2 u / 30 g"},
    });
}

// Spoons and containers abbreviated in any case, spacing and dotting, and the words that say how full
// a spoon is: the spoon or the container, with its weight.
TEST(QualiteAnalyse, SpoonsAndContainersAbbreviatedAnyWay) {
    verifieLignes({
        {"1 cuil à s. de câpres", "Câpre = 1 c. à soupe"},
        {"2 cuil. à s de miel", "Miel = 2 c. à soupe / 42 g"},
        {"1 cuill à c. de sel", "Sel = 1 c. à café / 6 g"},
        {"1 cuil à c de sel", "Sel = 1 c. à café / 6 g"},
        {"1 CUIL. A S. de miel", "Miel = 1 c. à soupe / 21 g"},
        {"2 c à s de miel", "Miel = 2 c. à soupe / 42 g"},
        {"1 c a c de sel", "Sel = 1 c. à café / 6 g"},
        {"2 c.a.s de miel", "Miel = 2 c. à soupe / 42 g"},
        {"1 c.a.c de sel", "Sel = 1 c. à café / 6 g"},
        {"2 CàS de miel", "Miel = 2 c. à soupe / 42 g"},
        {"2 cs. de miel", "Miel = 2 c. à soupe / 42 g"},
        {"1 cc. de sel", "Sel = 1 c. à café / 6 g"},
        {"Miel : 2 cuil. à s.", "Miel = 2 c. à soupe / 42 g"},
        {"3 c à soupe rase de farine", "Farine de blé = 3 c. à soupe"},
        {"2 c. à soupe bombées de farine", "Farine de blé = 2 c. à soupe"},
        {"1 c. à café pleine de sel", "Sel = 1 c. à café / 6 g"},
        {"1 c. à soupe à ras de miel", "Miel = 1 c. à soupe / 21 g"},
        {"1 bte de thon", "Thon = 1 boîte / 140 g"},
        {"2 btes de thon", "Thon = 2 boîte / 280 g"},
        {"1 Bte de thon", "Thon = 1 boîte / 140 g"},
        {"1 sach. de levure chimique", "Levure chimique = 1 sachet / 11 g"},
        {"1 pqt de pâtes", "Pâtes = 1 paquet / 250 g"},
        // A word that only begins like an abbreviation stays a word.
        {"2 cuillères à soupe de miel", "Miel = 2 c. à soupe / 42 g"},
    });
}

// A count of halves ("2 demi-litres", "3 demi-citrons") is that many halves, never the count and a
// half; a number and a half written with « et » or a fraction stays the number and a half.
TEST(QualiteAnalyse, CountOfHalvesIsThatManyHalves) {
    verifieLignes({
        {"2 demi-litres de lait", "Lait = 1 litre"},
        {"deux demi-litres de lait", "Lait = 1 litre"},
        {"3 demi-citrons", "Citron = 1.5 u"},
        {"4 demi-livres de beurre", "Beurre = 2 livre / 1000 g"},
        {"2 demi-baguettes", "Baguette = 1 u"},
        {"1 demi-litre de lait", "Lait = 0.5 litre"},
        {"un demi-citron", "Citron = 0.5 u"},
        {"une demi-douzaine d'oeufs", "Œuf = 6 u"},
        {"2 et demi litres de lait", "Lait = 2.5 litre"},
        {"2 ½ litres de lait", "Lait = 2.5 litre"},
        {"2 litres et demi de lait", "Lait = 2.5 litre"},
        {"1 litre et demi de lait", "Lait = 1.5 litre"},
        // A food whose name begins with « demi- » is no count of halves.
        {"250 g de beurre demi-sel", "Beurre demi-sel = 250 g"},
        {"1 l de lait demi-écrémé", "Lait demi-écrémé = 1 l"},
    });
}

// Names a cook writes for foods the base holds under another name; cocoa alone is the powder unless it
// is the share of a chocolate, and the cocoa beans are neither beans nor the powder.
TEST(QualiteAnalyse, OtherNamesOfFoodsTheBaseHolds) {
    verifieLignes({
        {"2 c. à soupe de ghee", "Beurre clarifié = 2 c. à soupe"},
        {"50 g de ghee fondu", "Beurre clarifié = 50 g"},
        {"2,5 dl de crème double", "Crème fraîche = 2.5 dl"},
        {"20 cl de crème double épaisse", "Crème fraîche = 20 cl"},
        {"6 côtes d'agneau", "Côtelette d'agneau = 6 u"},
        {"4 côtes d'agneau marinées", "Côtelette d'agneau = 4 u"},
        {"1 côte d'agneau", "Côtelette d'agneau = 1 u"},
        {"4 côtes de porc", "Côte de porc = 4 u"},
        {"2 côtes de veau", "Côte de veau = 2 u"},
        {"1 gigot d'agneau", "Gigot d'agneau = 1 u"},
        {"2 c. à soupe de cacao", "Cacao en poudre = 2 c. à soupe"},
        {"30 g de cacao", "Cacao en poudre = 30 g"},
        {"Cacao pour saupoudrer", "Cacao en poudre"},
        {"200 g de chocolat noir à 70 % de cacao", "Chocolat noir = 200 g"},
        {"200 g de chocolat noir 64% cacao", "Chocolat noir = 200 g"},
        {"Chocolat noir à 70 % de cacao, 200 g", "Chocolat noir = 200 g"},
        {"200 g de chocolat noir à 70 % de cacao\r\n30 g de cacao", "Chocolat noir = 200 g ; Cacao en poudre = 30 g"},
        {"50 g de beurre de cacao", ""},
        {"30 g de fèves de cacao", ""},
        {"1 c. à soupe d'éclats de fèves de cacao", ""},
        {"500 g de fèves", "Fève = 500 g"},
    });
}

// « d' » or « l' » written without its apostrophe, glued to a name that starts with a vowel or an h:
// the name after the letter; words that are foods themselves, or other words, stay as they are.
TEST(QualiteAnalyse, ArticleGluedToANameWithoutItsApostrophe) {
    verifieLignes({
        {"2 gousse dail", "Ail = 2 gousse"},
        {"3 gousses dail hachées", "Ail = 3 gousse"},
        {"2 doignons", "Oignon = 2 u"},
        {"1 c. à soupe dhuile d olive", "Huile d'olive = 1 c. à soupe"},
        {"1 c. à soupe dhuile", "Huile de tournesol = 1 c. à soupe"},
        {"Un filet dhuile dolive", "Huile d'olive = 1 filet"},
        {"20 cl deau", "Eau = 20 cl"},
        {"1 litre deau froide", "Eau = 1 litre"},
        {"25 cl de lait et leau", "Lait = 25 cl ; Eau"},
        {"1 dechalote", "Échalote = 1 u"},
        {"200 g dabricots secs", "Abricot sec = 200 g"},
        {"200 g dabricots", "Abricot = 200 g"},
        {"4 doeufs", "Œuf = 4 u"},
        {"1 kg depaule dagneau", "Épaule d'agneau = 1 kg"},
        // Real words made of « d » or « l » and a vowel are left alone.
        {"1 dinde", "Dinde = 1 u"},
        {"200 g de dattes", "Datte = 200 g"},
        {"25 cl de lait", "Lait = 25 cl"},
        {"2 feuilles de laurier", "Laurier = 2 feuille"},
        {"1 dorade", "Dorade = 1 u"},
        {"200 g de lentilles vertes", "Lentille verte = 200 g"},
        {"10 litchis", "Litchi = 10 u"},
        {"Beurrer le dos de la cuillère", ""},
        {"Couper en lanières", ""},
    });
}

// « mais » written for « maïs » where a food is expected (after a number or « de », or alone at the
// start of its line); the conjunction elsewhere names no food.
TEST(QualiteAnalyse, CornWrittenWithoutItsDiaeresis) {
    verifieLignes({
        {"1 boîte de mais", "Maïs doux = 1 boîte"},
        {"200 g de mais", "Maïs doux = 200 g"},
        {"1 boite de mais", "Maïs doux = 1 boîte"},
        {"Mais : 150 g", "Maïs doux = 150 g"},
        {"2 c. à soupe de mais", "Maïs doux = 2 c. à soupe"},
        {"200 g de mais doux", "Maïs doux = 200 g"},
        {"Poivre, mais pas trop", "Poivre"},
        {"Sel et poivre, mais doucement", "Sel ; Poivre"},
        {"Mais la table est sale", ""},
        {"Mais attention au sel", "Sel"},
        {"Saler mais pas trop", ""},
    });
}

// A later word of a compound name typed with one slip: the longer name is the food, never the shorter
// one it begins with; a slip that makes no longer name keeps the shorter food.
TEST(QualiteAnalyse, TypingSlipInALaterWordOfAName) {
    verifieLignes({
        {"250 g de tomates ceries", "Tomate cerise = 250 g"},
        {"250 g tomates ceries", "Tomate cerise = 250 g"},
        {"300 g de haricot vers", "Haricot vert = 300 g"},
        {"1 kg de pomme de tere", "Pomme de terre = 1 kg"},
        {"1 kg de pommes de tere", "Pomme de terre = 1 kg"},
        {"50 g de sucre glasse", "Sucre glace = 50 g"},
        {"200 g de petits poids", "Petit pois = 200 g"},
        // Slips that make no longer name, and words that only look like one.
        {"250 g de tomates cerises", "Tomate cerise = 250 g"},
        {"4 tomates bien mûres", "Tomate = 4 u"},
        {"2 tomates coeur", "Tomate = 2 u"},
        {"50 g de sucre glace", "Sucre glace = 50 g"},
        {"100 g de sucre roux", "Sucre roux = 100 g"},
    });
}

// A flavouring measured by the spoon whose only form with a weight for it is its extract: the extract;
// a food with a weight for the spoon, or forms that are other foods (a jam, a juice, a flour), stay.
TEST(QualiteAnalyse, SpoonOfAFlavouringIsItsExtract) {
    verifieLignes({
        {"1 c. à thé de vanille", "Extrait de vanille = 1 c. à café"},
        {"1 c. à café de vanille", "Extrait de vanille = 1 c. à café"},
        {"2 cuillères à café de vanille liquide", "Extrait de vanille = 2 c. à café"},
        {"1 c. à café d'extrait de vanille", "Extrait de vanille = 1 c. à café"},
        {"1 gousse de vanille", "Vanille = 1 gousse"},
        {"1 c. à café de vanille en poudre", "Vanille = 1 c. à café"},
        {"2 c. à soupe de citron", "Citron = 2 c. à soupe"},
        {"2 c. à soupe d'abricots", "Abricot = 2 c. à soupe"},
        {"1 c. à soupe de framboises", "Framboise = 1 c. à soupe"},
        {"2 c. à soupe de châtaignes", "Châtaigne = 2 c. à soupe"},
        {"1 c. à café de cannelle", "Cannelle = 1 c. à café"},
    });
}
