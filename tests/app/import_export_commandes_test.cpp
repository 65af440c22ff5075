// The import and export commands of a started program: an import of a text longer than a stored item's
// frame can announce, then a new start on the same folder (the import refuses the text and adds nothing,
// and the next start finds the store as the program left it, the recipes added before the import with it,
// without any repair or restore); an export that names the recipe the file could not hold.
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

TEST_F(ProgrammeDemarre, ExportNommeLaRecetteQueLeFichierNePeutPasContenir)
{
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Soupe"), {}, QStringLiteral("Essai"), {},
                                                   QStringLiteral("0"), QStringLiteral("1")},
                                     QStringLiteral("Faire chauffer."), true));
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Tiret"), {}, QStringLiteral("Essai"), {},
                                                   QStringLiteral("0"), QStringLiteral("1")},
                                     QStringLiteral("-"), true));
    const QString fichier = dossier + QStringLiteral("/export.txt");
    repondeur.vues.clear();
    repondeur.prevoitSaisie(fichier);
    p->action(QStringLiteral("MenuSpecial_Export"))->trigger();
    const QStringList textes = repondeur.textes();
    ASSERT_EQ(textes.size(), 3) << textes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(textes[1], QStringLiteral("Le fichier a été créé et contient 1 recette."));
    EXPECT_EQ(textes[2], QStringLiteral("1 recette n'a pas été exportée : le format d'importation ne peut pas contenir un "
                                        "titre vide, un texte vide ni un texte égal au délimiteur.\r\n - Recette n° ")
                             + QString::number(NbRecettes) + QStringLiteral(" « Tiret » : texte égal au délimiteur"));
    EXPECT_EQ(repondeur.vues[2].icone, IconeMessage::Exclamation);
    EXPECT_TRUE(testsupport::readBytes(fichier).contains("\r\nSoupe\r\nFaire chauffer.\r\n-\r\n"));
    EXPECT_FALSE(testsupport::readBytes(fichier).contains("Tiret"));
}
