// What the windows show follows the store and the jobs: the welcome panel's recipe count after an add, a
// delete and an import, and the status bar once the import's similar-text search is over.
#include "environnement_demarrage.h"
#include "platform/Shell.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/TexteRiche.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreListeRecettes.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace demarrage_test;

namespace {
QString compte(int n)
{
    return QStringLiteral("Mijotin - %1 recettes").arg(n);
}

class AffichageAJour : public ProgrammeDemarre {
protected:
    void TearDown() override
    {
        ModeAdministrateur = false;
        ProgrammeDemarre::TearDown();
    }
    ShellEnregistreur shell;
};
}

TEST_F(AffichageAJour, CompteDAccueilEtBarreDEtat)
{
    frmListeRecettes *liste = frmListeRecettes::instance();
    QLabel *infos = liste->LabelInfosMijotin;
    const int depart = NbRecettes;
    ASSERT_GT(depart, 1);
    EXPECT_EQ(infos->text(), compte(depart));

    // Added through the new-recipe dialog: the new recipe is the one shown, the count follows.
    p->action(QStringLiteral("MenuAjout_AjoutRecette"))->trigger();
    frmAjoutRecette *a = frmAjoutRecette::instance();
    a->Text2[0]->setText(QStringLiteral("Soupe du soir"));
    a->TexteNouvelleRecette->setText(QStringLiteral("Faire chauffer."));
    a->Command10->click();
    ASSERT_EQ(NbRecettes, depart + 1);
    EXPECT_EQ(infos->text(), compte(depart + 1));

    // Deleted (the box answered Yes): back to the first count.
    ASSERT_EQ(liste->ListeRecettesAffichees->SelectedItem().Text(), QStringLiteral("Soupe du soir"));
    repondeur.vues.clear();
    liste->cmdEffacerRecette->click();
    ASSERT_EQ(NbRecettes, depart) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(infos->text(), compte(depart));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));

    // Imported, with the similar-text search of the administrator mode: the count follows, and once the
    // search is over the status bar says the program is ready again.
    ModeAdministrateur = true;
    const QString fichier = dossier + QStringLiteral("/import.txt");
    ASSERT_TRUE(testsupport::writeBytes(fichier, "#Sauce\r\n>1Cuisine familiale\r\n>2Essai\r\nSauce du jour\r\n"
                                                 "M\xe9langer la cr\xe8me et le citron.\r\n"));
    // Opened from its menu, as the cook does: the menu wires the window to the main window's caption.
    p->action(QStringLiteral("MenuSpecial_Import"))->trigger();
    frmImportRecette *import = frmImportRecette::instance();
    import->Text1->setText(fichier);
    repondeur.vues.clear();
    repondeur.prevoitReponse(ReponseMessage::Oui);  // compare with the stored texts
    repondeur.prevoitSaisie(QStringLiteral("90"));
    repondeur.prevoitSaisie(QStringLiteral("20"));
    repondeur.prevoitReponse(ReponseMessage::Non);  // no ingredient search
    import->Command2_Click(1);
    ASSERT_EQ(NbRecettes, depart + 1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(infos->text(), compte(depart + 1));
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    EXPECT_EQ(p->textePanneau(3), QStringLiteral("1 recette importée"));
    EXPECT_TRUE(p->isEnabled());
    EXPECT_TRUE(import->isEnabled());
}
