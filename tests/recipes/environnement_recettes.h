// A scratch program folder for the recipe-store tests: the data-file paths point into it, the settings
// definitions are loaded, boxes are answered by a script and "ending the program" throws.
#pragma once
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Rapport.h"
#include "shared/TableOptions.h"
#include "test_support.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class DossierRecettes : public ::testing::Test {
public:
    struct Recette {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        bool operator==(const Recette &) const = default;
    };

protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        // Backup copies a test left running end before the paths move.
        AttendSauvegardeSecurite();
        RemplitCheminsFichiers(dossier.path());
        for (const char *d : {"Recettes", "Tmp", "Parametres", "Structure"})
            QDir(dossier.path()).mkpath(QString::fromLatin1(d));
        ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminListeOptions,
                                            testsupport::readBytes(testsupport::fixture("recipes/ListeOptions.dat"))));
        testsupport::writeBytes(CheminsFichiers.CheminInit, QByteArray());
        testsupport::writeBytes(CheminsFichiers.CheminRecettes, QByteArray());
        testsupport::writeBytes(CheminsFichiers.CheminRecettes2, QByteArray());
        SimulationPanneEcriture = nullptr;
        OublieCachesMagasin();
        NbRecettes = 0;
        RecetteSauveeAvant = false;
        DernierArretNormal = true;
        ModeAdministrateur = false;
        InstalleGestionnaireFinProgramme([](int code) { throw FinProgrammeDemandee{code}; });
        ChargeListeOptions(CheminsFichiers.CheminListeOptions, 1, nullptr, true);
    }

    void TearDown() override
    {
        AttendSauvegardeSecurite();
        SimulationPanneEcriture = nullptr;
        InstalleGestionnaireFinProgramme(nullptr);
        OublieCachesMagasin();
    }

    static EntreeRecette entree(const QString &titre, const QString &cat1 = QString(), const QString &type = "2",
                                const QString &codes = QString(), const QString &cat2 = QString())
    {
        return EntreeRecette{titre, codes, cat1, cat2, QStringLiteral("0"), type};
    }

    // Adds a recipe the way the program's callers do: entry appended, text appended, count + 1, index.
    static void ajoute(const EntreeRecette &e, const QString &texte, bool perso = false)
    {
        ASSERT_TRUE(EcritFicheRecette(e, 0, false, true));
        bool fait = false;
        double suivant = 1;
        ASSERT_TRUE(EcritTexteRecette(texte, CheminsFichiers.CheminRecettes2, fait, perso, false, 0, suivant));
        ASSERT_TRUE(fait);
        EXPECT_EQ(suivant, 0);
        ++NbRecettes;
        CreeIndexRecettes();
    }

    // What a new start of the program does with the store: an interrupted change finished or undone,
    // count, rebuild both indexes, check.
    static void recharge()
    {
        RattrapeJournalMagasin();
        OublieCachesMagasin();
        ASSERT_TRUE(ComptabiliseRecettes());
        const int n = CreeIndexRecettes();
        AccordeTextesEtEntrees(n);
        ASSERT_TRUE(ConstruitIndexTitre(false));
        // The store read whole: a restore of the last run is over.
        TermineRecuperation();
    }

    static std::vector<Recette> toutes()
    {
        std::vector<Recette> v;
        for (int i = 1; i <= NbRecettes; ++i) {
            Recette r;
            EXPECT_TRUE(LitRecette(i, r.e, r.texte, r.perso)) << i;
            v.push_back(r);
        }
        return v;
    }

    // The independent reader's view of the store.
    QJsonObject lecteurIndependant() const
    {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/recipes/lit_magasin.py"), dossier.path()});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QTemporaryDir dossier;
    RepondeurScripte repondeur;
};
