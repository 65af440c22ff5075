// An import of a text longer than a stored item's frame can announce, then a new start on the same
// folder: the import refuses the text and adds nothing, and the next start finds the store as the program
// left it, the recipes added before the import with it, without any repair or restore.
#include "environnement_demarrage.h"
#include "windows/FenetreImportRecette.h"
#include <QAction>
#include <QLineEdit>
#include <QListWidget>

using namespace demarrage_test;
using testsupport::readBytes;

TEST_F(ProgrammeDemarre, TexteTropLongRefuseSansRienAjouterNiRestaurer)
{
    // A recipe added since the start: a restore of the backups would take it away.
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Ajoutée avant l'import"), {}, QStringLiteral("Essai"), {},
                                                   QStringLiteral("0"), QStringLiteral("1")},
                                     QStringLiteral("Texte."), true));
    const int nombre = NbRecettes;
    const QByteArray entrees = readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat")));
    const QByteArray textes = readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat")));

    // About a megabyte of text lines read as one recipe: the delimiter setting is emptied.
    const QString fichier = dossier + QStringLiteral("/long.txt");
    QByteArray contenu = "#" + Codec1252::encode(TableTypesPlats.Lignes[1].Nom) + "\r\n>1Essai\r\n>2\r\nTr\xe8s long\r\n";
    for (int i = 0; i < 1001; ++i)
        contenu += QByteArray(999, 'x') + "\r\n";
    ASSERT_TRUE(testsupport::writeBytes(fichier, contenu));
    p->action(QStringLiteral("MenuSpecial_Import"))->trigger();
    frmImportRecette *import = frmImportRecette::instance();
    import->Text1->setText(fichier);
    import->Text4->setText(QString());
    repondeur.vues.clear();
    import->Command2_Click(1);
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("1 erreur. Les recettes n'ont pas été ajoutées.")});
    QStringList rapport;
    for (int i = 0; i < import->List1->count(); ++i)
        rapport << import->List1->item(i)->text();
    EXPECT_TRUE(rapport.contains(
        QStringLiteral("  ! Recette de plus de 999992 caractères, trop longue pour être enregistrée : Très long")))
        << rapport.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(NbRecettes, nombre);
    EXPECT_EQ(readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), entrees);
    EXPECT_EQ(readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat"))), textes);

    // The program closed and started again on the folder.
    ASSERT_TRUE(fermeParUtilisateur());
    simuleArretBrutal();
    repondeur.vues.clear();
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(repondeur.textes(), QStringList()) << "no repair and no restore";
    EXPECT_EQ(NbRecettes, nombre);
    EXPECT_EQ(readBytes(chemin(QStringLiteral("Recettes\\Recettes.dat"))), entrees);
    EXPECT_EQ(readBytes(chemin(QStringLiteral("Recettes\\Recettes2.dat"))), textes);
    EntreeRecette e;
    QString texte;
    bool perso = false;
    ASSERT_TRUE(LitRecette(nombre, e, texte, perso));
    EXPECT_EQ(e.Titre, QStringLiteral("Ajoutée avant l'import"));
    EXPECT_EQ(texte, QStringLiteral("Texte."));
}
