// A scratch program folder for the window tests: paths, settings definitions, dish types, a store
// written through the program's own writers, the tree pictures, and boxes answered by a script.
#pragma once
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettes.h"
#include "shared/TableOptions.h"
#include "test_support.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParCategories.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/ServicesFenetres.h"
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds this function by argument-dependent lookup and uses it to show a QString in a
// failure message. It has to stay in the namespace of QString, the global one, and inline because
// the header is included by several test programs' sources.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Gives each test its own folder and puts the program's globals back to a known state. A derived
// fixture calls this SetUp first and this TearDown last, since its own links and windows build on
// what is prepared here.
class EnvironnementFenetres : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        RemplitCheminsFichiers(dossier.path());
        for (const char *d : {"Recettes", "Tmp", "Parametres", "Structure"})
            QDir(dossier.path()).mkpath(QString::fromLatin1(d));
        // The settings definitions come from the source tree and must be in the scratch folder
        // before ChargeListeOptions reads them further down.
        ASSERT_TRUE(testsupport::writeBytes(
            CheminsFichiers.CheminListeOptions,
            testsupport::readBytes(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/Parametres/ListeOptions.dat"))));
        testsupport::writeBytes(CheminsFichiers.CheminRecettes, QByteArray());
        testsupport::writeBytes(CheminsFichiers.CheminRecettes2, QByteArray());
        // The store caches are global and may still describe the folder of an earlier test, so
        // they are dropped once the two empty store files are in place.
        OublieCachesMagasin();
        NbRecettes = 0;
        NbIngredients = NbIngredientsSimples = NbSynonymes = NbGroupes = NbDoses = 0;
        ZonesIngredients = {};
        // A request to end the program becomes an exception carrying the exit code, so the test
        // process does not stop.
        InstalleGestionnaireFinProgramme([](int code) { throw FinProgrammeDemandee{code}; });
        ASSERT_TRUE(ChargeListeOptions(CheminsFichiers.CheminListeOptions, 1, nullptr, true));
        ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("100"));
        ModifieValeurOption(QStringLiteral("MEMORISE_RECHERCHES"), QStringLiteral("O"));

        // Rows start at 1, as the dish type numbers do, and the second column is the picture key:
        // type 2 is Plat de viande with T-2. Types above 3 have no filled row.
        TableTypesPlats = {};
        const char *noms[] = {"Entrée", "Plat de viande", "Dessert"};
        for (int i = 1; i <= 3; ++i)
            TableTypesPlats.Lignes[size_t(i)] = {QString::fromUtf8(noms[i - 1]), QStringLiteral("T-") + QString::number(i)};
        TableTypesPlats.Nb = 3;

        LiensFenetres = {};
        // Only non-empty texts of the second argument are kept, so statuts.last() is the last
        // message really shown.
        LiensFenetres.AfficheStatut = [this](const QString &, const QString &p3, bool) {
            if (!p3.isEmpty())
                statuts << p3;
        };
        LiensFenetres.DebutTraitement = [this] { ++debuts; };
        LiensFenetres.FinTraitement = [this] { ++fins; };
        NoeudIngredientCourant = IngredientCourant = -1;
    }

    void TearDown() override
    {
        // Windows are deleted before the links are emptied and the caches dropped. Only those that
        // exist are touched, because instance() would create a missing one.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 frmRechParIngredients::existe() ? frmRechParIngredients::instance() : nullptr,
                 frmRechParCategories::existe() ? frmRechParCategories::instance() : nullptr,
                 frmListeRecettes::existe() ? frmListeRecettes::instance() : nullptr,
                 frmInfoIngredient::existe() ? frmInfoIngredient::instance() : nullptr})
            delete w;
        // The links hold lambdas that capture this fixture, so they must not outlive it.
        LiensFenetres = {};
        InstalleGestionnaireFinProgramme(nullptr);
        OublieCachesMagasin();
    }

    // Appends a recipe through the store's writers.
    static void ajoute(const QString &titre, const QString &type, const QString &cat1 = QString(),
                       const QString &cat2 = QString(), const QString &nbIngredients = QStringLiteral("3"))
    {
        ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{titre, QString(), cat1, cat2, nbIngredients, type},
                                         QStringLiteral("Texte de ") + titre, false));
    }

    // The tree pictures the start-up loads from the icon lists.
    static void remplitImages(ListeImages &images)
    {
        // One plain picture serves for each key, since the tests look at keys and not at what is
        // drawn.
        QPixmap p(16, 16);
        p.fill(Qt::red);
        for (const char *cle : {"T-1", "T-2", "T-3", "Photo", "Eto-1", "Eto-2", "Eto-3", "Cat", "R-1", "R-2", "R-3", "R-4"})
            images.Add(QString::fromLatin1(cle), QIcon(p));
    }

    QTemporaryDir dossier;
    RepondeurScripte repondeur;
    QStringList statuts;
    int debuts = 0;
    int fins = 0;
};
