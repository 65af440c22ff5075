// Commands on the shown recipe: deleting it from the list window (store, hit keys, status), fencing
// the ingredient paragraph, renaming, and the title and fencing rules on their own.
#include "environnement_fenetres.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Commissions.h"
#include "recipes/RetouchesRecette.h"
#include "recipes/TitresResultats.h"
#include "windows/CommandesRecette.h"
#include <QComboBox>
#include <QPushButton>

using Commandes = EnvironnementFenetres;

// Follows one deletion through everything that refers to recipes by number. When recipe 5 of 9
// goes, the later ones move down by one: the hits 3, 5, 7, 9 become 3, 6, 8 and the favourite 7
// becomes 6.
TEST_F(Commandes, SuppressionDepuisLaListeRenumeroteLesHits)
{
    for (int i = 1; i <= 9; ++i)
        ajoute(QStringLiteral("Recette %1").arg(i), QStringLiteral("2"));
    ASSERT_TRUE(MajFavori(true, 7));
    frmListeRecettes *f = frmListeRecettes::instance();
    remplitImages(f->ImageListePrincipale);
    f->RemplitComboTypes();
    f->RemplitArbreTypes();
    // One object serves the whole series of results, so it must be declared outside the loop.
    SuiteTitres titres;
    for (int n : {3, 5, 7, 9})
        f->AjouteResultat(n, LitFicheRecette(n, false, false), titres);
    f->ListeRecettesAffichees->show();
    // The delete button acts on the node selected in the list, here recipe 5.
    f->ListeRecettesAffichees->Item(QStringLiteral("R-5")).setSelected(true);

    // No: nothing changes.
    repondeur.prevoitReponse(ReponseMessage::Non);
    f->cmdEffacerRecette->click();
    EXPECT_EQ(NbRecettes, 9);
    // value(0) gives an empty string if there was no message, so the check fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(repondeur.textes().value(0),
              QStringLiteral("Êtes-vous sûr(e) de supprimer la recette \"Recette 5\" ?\r\n\r\nDe plus, cette fonction "
                             "efface la liste des recherches précédemment effectuées.\r\n"));

    // The deleted recipe's photo window closes; the caption shows the new count.
    const LiensCommandesRecette liensAvant = LiensCommandes;
    int photosMasquees = 0;
    std::vector<int> comptesTitre;
    // These callbacks hold local variables by reference while LiensCommandes is global, so the
    // saved links are put back straight after the click.
    LiensCommandes.MasquePhoto = [&] { ++photosMasquees; };
    LiensCommandes.AfficheTitreLogiciel = [&] { comptesTitre.push_back(NbRecettes); };
    repondeur.prevoitReponse(ReponseMessage::Oui);
    statuts.clear();
    f->cmdEffacerRecette->click();
    LiensCommandes = liensAvant;
    EXPECT_EQ(photosMasquees, 1);
    // The caption is refreshed once, and at that moment NbRecettes already reads 8.
    EXPECT_EQ(comptesTitre, std::vector<int>{8});
    EXPECT_EQ(NbRecettes, 8);
    EXPECT_EQ(f->NumerosAffiches(), (std::vector<int>{3, 6, 8}));
    // The key now follows the new number, while the text still names the recipe that used to be
    // number 7.
    EXPECT_EQ(f->ListeRecettesAffichees->Item(QStringLiteral("R-6")).Text(), QStringLiteral("Recette 7"));
    EXPECT_EQ(LitFicheRecette(6, false, false).Titre, QStringLiteral("Recette 7"));
    EXPECT_EQ(NumerosFavorites(), std::vector<int>{6});
    EXPECT_EQ(statuts.value(statuts.size() - 1), QStringLiteral("3 recettes proposées"));
    EXPECT_EQ(debuts, fins);
}

TEST_F(Commandes, IngredientsDansLePremierParagrapheEtTitre)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    auto *b = qobject_cast<TexteRiche *>(f->TexteRecette1);
    // Fatal, because the pointer is used throughout the rest of the test.
    ASSERT_NE(b, nullptr);
    int editions = 0;
    // Adding the bool counts the user's changes alone; changes made by the program add 0.
    QObject::connect(b, &TexteRiche::Change, [&](bool parUtilisateur) { editions += parUtilisateur; });
    b->setText(QStringLiteral("A\r\n\r\n\r\n\r\nB"));
    MenuRecette_IngrDansPremierParag_Click(*f);
    // The four line breaks are first reduced to two, then the second paragraph is put in brackets.
    EXPECT_EQ(b->Text(), QStringLiteral("A\r\n\r\n[B]"));
    EXPECT_GT(editions, 0) << "the fencing counts as the user's edit";
    MenuRecette_IngrDansPremierParag_Click(*f);
    // The command is a toggle: run on a fenced paragraph, it takes the brackets away again.
    EXPECT_EQ(b->Text(), QStringLiteral("A\r\n\r\nB"));
    EXPECT_TRUE(repondeur.vues.empty());

    // The refusals; the clean-up stays even when a check then stops the command.
    b->setText(QStringLiteral("\r\nSeul paragraphe\r\n"));
    MenuRecette_IngrDansPremierParag_Click(*f);
    // The line breaks around the text are removed before the paragraphs are counted, so a single
    // one remains and the command refuses.
    EXPECT_EQ(b->Text(), QStringLiteral("Seul paragraphe"));
    b->setText(QString());
    MenuRecette_IngrDansPremierParag_Click(*f);
    EXPECT_EQ(repondeur.textes(), (QStringList{QStringLiteral("Il n'y a qu'un seul paragraphe dans la recette !"),
                                               QStringLiteral("Le texte de la recette est vide !")}));

    // Copying an empty text: "Pas de sélection !".
    MenuRecette_CopierRecette_Click(*f);
    EXPECT_EQ(repondeur.textes().value(2), QStringLiteral("Pas de sélection !"));
}

// A paragraph counts as fenced only if its first bracket is closed by its very last character.
// Inner pairs are allowed, as in "[B [et] C]", but "[B] et [C]" closes too early. A blank line
// with nothing after it does not make a second paragraph.
TEST(RetouchesRecette, Cloture)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Cas {
        QString texte;
        bool deja;
        QString message;
    } cas[] = {
        {"A" + crlf + crlf + "[B]", true, {}},
        {"A" + crlf + crlf + "[B [et] C]", true, {}},
        {"A" + crlf + crlf + "[B] et [C]", false, {}},
        {"A" + crlf + crlf + "[B] et] C]", false, {}},
        {"A" + crlf + crlf, false, QStringLiteral("Il n'y a qu'un seul paragraphe dans la recette !")},
        {"A" + crlf + crlf + "B", false, {}},
    };
    for (const Cas &c : cas) {
        const ClotureParagraphes r = ClotureIngredientsPremierParagraphe(c.texte);
        EXPECT_EQ(r.deja, c.deja) << c.texte.toStdString();
        EXPECT_EQ(r.message, c.message) << c.texte.toStdString();
        if (c.message.isEmpty()) {
            // A zero-based index: one letter A and two CR LF pairs put the start of the second
            // paragraph at 1 + 4 = 5.
            EXPECT_EQ(r.debut, 5);
        }
    }
}

// Titles are trimmed before they are compared, with case taken into account, so " tarte" differs
// from "Tarte" and is accepted as "tarte". An empty title counts as unchanged and gives no error.
TEST(RetouchesRecette, NouveauTitre)
{
    QString t;
    EXPECT_EQ(VerifieNouveauTitre(QStringLiteral("  Tarte  "), QStringLiteral("Tarte"), t), VerdictTitre::Inchange);
    EXPECT_EQ(VerifieNouveauTitre(QString(), QStringLiteral("Tarte"), t), VerdictTitre::Inchange);
    EXPECT_EQ(VerifieNouveauTitre(QStringLiteral(" tarte"), QStringLiteral("Tarte"), t), VerdictTitre::Accepte);
    EXPECT_EQ(t, QStringLiteral("tarte"));
    // The limit is inclusive: 200 characters pass and 201 are too long.
    EXPECT_EQ(VerifieNouveauTitre(QString(200, QLatin1Char('x')), QStringLiteral("Tarte"), t), VerdictTitre::Accepte);
    EXPECT_EQ(VerifieNouveauTitre(QString(201, QLatin1Char('x')), QStringLiteral("Tarte"), t), VerdictTitre::TropLong);
}
