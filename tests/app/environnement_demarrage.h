// Start-up tests: each test starts the program on its own copy of the shipped default folder, with the
// boxes answered by a script and the program's end recorded instead of leaving the test.
#pragma once
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/EnregIngredient.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include "test_support.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace demarrage_test {

// Copies a folder tree.
inline bool copieArbre(const QString &source, const QString &cible)
{
    return CopieDossierParDefaut(source, cible);
}

// The shipped default folder of the build. When the build has none, a small one is made once from the
// readable sources of data/ (settings, rule files, icon lists) with drawn icons, a three-record
// ingredient base and a dozen recipes.
inline QString dossierDefaut()
{
#if defined(MIJOTIN_DOSSIER_DEFAUT_TEST)
    if (QFileInfo::exists(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT_TEST "/Parametres/ListeOptions.dat")))
        return QStringLiteral(MIJOTIN_DOSSIER_DEFAUT_TEST);
#elif defined(MIJOTIN_DOSSIER_DEFAUT)
    if (QFileInfo::exists(QStringLiteral(MIJOTIN_DOSSIER_DEFAUT "/Parametres/ListeOptions.dat")))
        return QStringLiteral(MIJOTIN_DOSSIER_DEFAUT);
#endif
    static QTemporaryDir reserve;
    static bool fait = false;
    const QString d = reserve.path() + QStringLiteral("/DossierDefaut");
    if (fait)
        return d;
    fait = true;
    const QString data = QStringLiteral(MIJOTIN_SOURCE_DIR "/data/");
    for (const char *sous : {"Parametres", "Structure", "Icones"}) {
        QDir(d).mkpath(QString::fromLatin1(sous));
        QDirIterator it(data + QString::fromLatin1(sous), QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), d + QLatin1Char('/') + QString::fromLatin1(sous) + QLatin1Char('/') + it.fileName());
        }
    }
    // One small picture per icon file named in the two lists.
    for (const char *liste : {"ListeIconesPlats.dat", "ListeIconesParams.dat"}) {
        const QStringList lignes = Codec1252::decode(testsupport::readBytes(d + QStringLiteral("/Icones/") + QString::fromLatin1(liste)))
                                       .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        for (const QString &ligne : lignes)
            for (const QString &champ : ligne.mid(ligne.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char('#')))
                if (champ.endsWith(QLatin1String(".png"))) {
                    QImage image(16, 16, QImage::Format_RGB32);
                    image.fill(Qt::darkGreen);
                    image.save(d + QStringLiteral("/Icones/") + champ);
                }
    }
    QDir(d).mkpath(QStringLiteral("Recettes"));
    QDir(d).mkpath(QStringLiteral("Tmp"));
    RemplitCheminsFichiers(d);
    int n = 0;
    for (const char *nom : {"Tomate", "Oignon", "Farine"}) {
        EnregIngredient e;
        e.ACTIF = true;
        e.NOMAFFICHE = QString::fromLatin1(nom);
        e.NOMSING = e.NOMSINGRECH = QString::fromLatin1(nom).toLower();
        EcritIngredient(++n, e);
    }
    VideFichier(CheminsFichiers.CheminRecettes);
    VideFichier(CheminsFichiers.CheminRecettes2);
    OublieCachesMagasin();
    NbRecettes = 0;
    for (int i = 1; i <= 12; ++i) {
        EntreeRecette e;
        e.Titre = QStringLiteral("Recette %1").arg(i);
        e.Categorie1 = QStringLiteral("Facile");
        e.NbIngredientsRecette = QStringLiteral("0");
        e.TypePlat = QString::number(1 + i % 14);
        AjouteRecetteMagasin(e, QStringLiteral("Couper la tomate.#Cuire 10 minutes."), false);
    }
    OublieCachesMagasin();
    NbRecettes = 0;
    return d;
}

// Reads a setting from a values file ("" when absent).
inline QString reglageFichier(const QString &cheminInit, const QString &cle)
{
    const QStringList lignes = Codec1252::decode(testsupport::readBytes(cheminInit)).split(QStringLiteral("\r\n"));
    for (const QString &l : lignes)
        if (l.startsWith(cle + QLatin1Char('=')))
            return l.mid(cle.size() + 1);
    return QString();
}

class Demarrage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        dossier = racine.path() + QStringLiteral("/Mijotin");
        ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
        InstalleFinMijotin();
        FinDemandee = [this](int code) { fins.push_back(code); };
        remetAZero();
    }

    void TearDown() override
    {
        frmPrincipal::detruit();
        VerrouDossier().libere();
        FinDemandee = TermineMijotin;
        InstalleGestionnaireFinProgramme(nullptr);
        remetAZero();
    }

    static void remetAZero()
    {
        OublieCachesMagasin();
        NbRecettes = 0;
        NbIngredients = 0;
        ModeAdministrateur = false;
        RecetteSauveeAvant = false;
        DernierArretNormal = true;
        TableTypesPlats = TableDesTypesPlats{};
    }

    // Runs the start-up; returns the code of a fatal end, or -1 when it ran to its end.
    int demarre()
    {
        ParametresDemarrage p;
        p.dossier = dossier;
        p.dossierDefaut = dossierDefaut();
        return ExecuteAvecFin([&] { issue = SequenceDemarrage(p); });
    }

    // A crash: the windows go away without their unload, the lock with the process.
    void simuleArretBrutal()
    {
        frmPrincipal::detruit();
        VerrouDossier().libere();
        remetAZero();
    }

    // The user closes the main window.
    bool fermeParUtilisateur()
    {
        frmPrincipal *p = frmPrincipal::existante();
        return p && p->close();
    }

    QString chemin(const QString &relatif) const { return CheminNatif(dossier + QLatin1Char('/'), relatif); }
    QString reglage(const char *cle) const
    {
        return reglageFichier(chemin(QStringLiteral("Parametres\\Init.dat")), QString::fromLatin1(cle));
    }

    QTemporaryDir racine;
    QString dossier;
    RepondeurScripte repondeur;
    std::vector<int> fins;
    IssueDemarrage issue = IssueDemarrage::Demarre;
};

}  // namespace demarrage_test
