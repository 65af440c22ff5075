// The whole-collection commands of the main window on a started program: questions, results, stop,
// and the photo cipher commands.
#include "environnement_demarrage.h"
#include "app/frmTraitementEnCours.h"
#include "platform/Shell.h"
#include "recipes/Commissions.h"
#include "recipes/EntretienMagasin.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include "recipes/Photos.h"
#include <QAction>
#include <QTimer>

using namespace demarrage_test;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// Works on the program that ProgrammeDemarre has already started. A test plans its answers in
// repondeur, triggers a menu item by its name, then looks at the boxes shown, the store's files
// and the main window's panels.
class CommandesEntretien : public ProgrammeDemarre {
protected:
    // Clearing vues first makes vues[0] the first box of this command. The answers must be planned
    // before the call, because trigger() runs the command and its boxes before it returns.
    void lance(const char *item)
    {
        repondeur.vues.clear();
        p->action(QString::fromLatin1(item))->trigger();
    }
    // The two files whole, so that comparing two snapshots shows any changed byte. Element 1 is
    // compared alone where a command may rewrite the first file but must leave the second.
    std::vector<QByteArray> magasin() const
    {
        return {readBytes(CheminsFichiers.CheminRecettes), readBytes(CheminsFichiers.CheminRecettes2)};
    }
};
}

TEST_F(CommandesEntretien, TriDuMagasin)
{
    const std::vector<QByteArray> avant = magasin();
    repondeur.prevoitReponse(ReponseMessage::Non);
    lance("MenuSpecial_TriRecettes");
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.startsWith(QStringLiteral("Cette fonction permet de trier alphabétiquement")));
    EXPECT_EQ(magasin(), avant);

    // A recipe out of order at the end.
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Aaa premier"), {}, {}, {}, "0", "2"},
                                     QStringLiteral("Texte A"), false));
    // Counted after the addition: the sort may move recipes but must not lose or double one.
    const int nb = NbRecettes;
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuSpecial_TriRecettes");
    // The question is vues[0], the result vues[1]; a refused question gave one box only.
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_TRUE(repondeur.vues[1].texte.endsWith(QStringLiteral(" recettes déplacées."))) << repondeur.vues[1].texte.toStdString();
    EXPECT_EQ(NbRecettes, nb);
    // Starts empty, which is not greater than any key, so the first comparison passes. Equal keys
    // pass too, since two titles may share one.
    QString precedente;
    for (int n = 1; n <= NbRecettes; ++n) {
        const QString c = CleTriTitre(LitFicheRecette(n, false, false).Titre);
        EXPECT_LE(precedente, c) << n;
        precedente = c;
    }
    EXPECT_EQ(LitFicheRecette(1, false, false).Titre, QStringLiteral("Aaa premier"));

    // A second sort of a sorted store must move nothing, and its message then takes the singular.
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuSpecial_TriRecettes");
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_EQ(repondeur.vues[1].texte, QStringLiteral("0 recette déplacée."));
}

TEST_F(CommandesEntretien, GrammaireStatistiquesEtPersonnelles)
{
    // In a stored text "#" is a line break, so the second line here begins in lower case. This
    // recipe makes sure the search has at least one hit.
    ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Douteuse"), {}, {}, {}, "0", "2"},
                                     QStringLiteral("Bien#mal commencée"), true));
    // Taken from the store just before the command runs, so the test does not depend on how many
    // of the shipped recipes are hits as well.
    const size_t attendues = RecettesGrammaireDouteuse().size();
    ASSERT_GE(attendues, 1u);
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuSpecial_Grammaire");
    ASSERT_EQ(repondeur.vues.size(), 1u); // the question; the tree shows the hits
    EXPECT_EQ(frmListeRecettes::instance()->NumerosAffiches().size(), attendues);
    EXPECT_TRUE(p->textePanneau(2).contains(QStringLiteral("douteuse")));

    // No answer is planned: this command only shows its figures in one box.
    lance("MenuReserve_StatCompression");
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.startsWith(QStringLiteral("Il y a 0 recettes compressées (0 %) et ")
                                                   + QString::number(NbRecettes)))
        << repondeur.vues[0].texte.toStdString();

    // Run twice: the second pass reads what the first one wrote, and finding no personal recipe
    // proves that the first left none behind.
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuReserve_RecettesPerso");
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_TRUE(repondeur.vues[1].texte.contains(QStringLiteral("basculée"))) << repondeur.vues[1].texte.toStdString();
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuReserve_RecettesPerso");
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_EQ(repondeur.vues[1].texte, QStringLiteral("Aucune recette personnelle trouvée !"));
}

TEST_F(CommandesEntretien, ReindexationArreteeParLUtilisateur)
{
    const std::vector<QByteArray> avant = magasin();
    repondeur.prevoitReponse(ReponseMessage::Oui); // the question
    repondeur.prevoitReponse(ReponseMessage::Oui); // the stop button's confirmation
    // Queued before the command because lance() returns only once the job is over. The timer fires
    // when the job lets events through, and the progress window is looked up only then, as it does
    // not exist yet here.
    QTimer::singleShot(0, [] {
        if (frmTraitementEnCours *f = frmTraitementEnCours::existante())
            f->ArretTraitement_Click();
    });
    lance("MenuReserve_IndexerTout");
    // A job stopped by the user must leave both files byte for byte as they were.
    EXPECT_EQ(magasin(), avant);
    EXPECT_FALSE(p->TimerIndexationAleatoire()->isActive());

    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuReserve_IndexerTout");
    // A full run may change the first file, so only the second is compared.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), avant[1]);
    for (int n = 1; n <= NbRecettes; ++n)
        ASSERT_TRUE(LitFicheRecette(n, false, false).NbIngredientsRecette.startsWith(QLatin1Char(' '))) << n;

    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuReserve_SauveTout");
    EXPECT_EQ(magasin()[1], avant[1]); // every text already in the plain form
}

TEST_F(CommandesEntretien, PhotosOrphelinesEtChiffrement)
{
    ShellEnregistreur shell;
    const QString photos = dossier + QStringLiteral("/Photos/");
    QDir().mkpath(photos);
    ASSERT_TRUE(writeBytes(photos + QStringLiteral("Aucune recette de ce nom.jpg"), "x"));
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuSpecial_VerifiePhotos");
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_TRUE(shell.appels[0].cible.endsWith(QStringLiteral("Photos sans recette.txt")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/Photos sans recette/Aucune recette de ce nom.jpg")));

    // Two photos enciphered at once, each ".CRY" beside its photo, then one deciphered.
    const QString d = racine.path() + QStringLiteral("/choix");
    QDir().mkpath(d);
    // 3010 bytes in all, compared whole with the deciphered photo at the end.
    QByteArray jpeg("\xFF\xD8\xFF\xE0 photo");
    jpeg += QByteArray(3000, 'j');
    ASSERT_TRUE(writeBytes(d + QStringLiteral("/Crème brûlée.jpg"), jpeg));
    ASSERT_TRUE(writeBytes(d + QStringLiteral("/Tarte.jpg"), "tarte"));
    // Several files chosen at once come as the folder, then each name, separated by null
    // characters; a single choice, as further down, is one full path. The file choice is answered
    // first, the author second.
    repondeur.prevoitSaisie(d + QChar(0) + QStringLiteral("Crème brûlée.jpg") + QChar(0) + QStringLiteral("Tarte.jpg"));
    repondeur.prevoitSaisie(QStringLiteral("Anne"));
    lance("MenuReserve_CryptePhoto");
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("2 photos cryptées."));
    // The new name loses its accents and its space becomes an underscore: "Crème brûlée" gives
    // "Creme_brulee".
    EXPECT_TRUE(QFile::exists(d + QStringLiteral("/Creme_brulee.CRY")));
    EXPECT_TRUE(QFile::exists(d + QStringLiteral("/Tarte.CRY")));

    // An author Windows-1252 cannot hold is refused.
    repondeur.prevoitSaisie(d + QStringLiteral("/Tarte.jpg"));
    repondeur.prevoitSaisie(QStringLiteral("Аня"));
    // The earlier run left this file; unless it is removed, the check below would find it even
    // though the command wrote nothing.
    QFile::remove(d + QStringLiteral("/Tarte.CRY"));
    lance("MenuReserve_CryptePhoto");
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("/Tarte.CRY")));
    // The file choice and the author's input count as boxes too, so the warning is the third,
    // vues[2].
    ASSERT_EQ(repondeur.vues.size(), 3u);
    EXPECT_EQ(repondeur.vues[2].icone, IconeMessage::Exclamation);

    // Wrong password: nothing written, no success message.
    repondeur.prevoitSaisie(d + QStringLiteral("/Creme_brulee.CRY"));
    repondeur.prevoitSaisie(QStringLiteral("faux"));
    lance("MenuReserve_DecryptePhoto");
    EXPECT_FALSE(repondeur.textes().contains(QStringLiteral("Photo décryptée.")));
    EXPECT_TRUE(repondeur.textes().last().startsWith(QStringLiteral("Problème de lecture du fichier photo")));
    // The filter ignores case, so it lists the two ".jpg" originals and would also catch a ".JPG"
    // output or one with something added after the extension.
    EXPECT_EQ(QDir(d).entryList({QStringLiteral("*.JPG*")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Crème brûlée.jpg"), QStringLiteral("Tarte.jpg")}));

    repondeur.prevoitSaisie(d + QStringLiteral("/Creme_brulee.CRY"));
    repondeur.prevoitSaisie(MotDePassePhotos);
    lance("MenuReserve_DecryptePhoto");
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Photo décryptée."));
    // The output takes the name of the ".CRY" file, so it lands beside the accented original
    // without replacing it.
    EXPECT_EQ(readBytes(d + QStringLiteral("/Creme_brulee.JPG")), jpeg);
}

// The Help menu opens the manual and the FAQ the default folder ships.
TEST_F(CommandesEntretien, AideOuvreLeManuelEtLaFaq)
{
    ShellEnregistreur shell;
    // canonicalFilePath() is empty for a missing file, so without these two checks the path
    // comparisons below could pass on two empty strings.
    ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminManuel));
    ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminQuestionsFrequentes));
    lance("MenuAPropos_DocComplete");
    lance("MenuOptions_FAQ");
    EXPECT_TRUE(repondeur.vues.empty());
    ASSERT_EQ(shell.appels.size(), 2u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(QFileInfo(shell.appels[0].cible).canonicalFilePath(), QFileInfo(CheminsFichiers.CheminManuel).canonicalFilePath());
    EXPECT_EQ(QFileInfo(shell.appels[1].cible).canonicalFilePath(),
              QFileInfo(CheminsFichiers.CheminQuestionsFrequentes).canonicalFilePath());
    EXPECT_TRUE(shell.appels[1].cible.endsWith(QStringLiteral("Questions Fréquentes.pdf")));
}

// The rebuild of the category list says what it does while it runs, and the status bar is back to "Prêt"
// once the list is made: no panel keeps the job's text.
TEST_F(CommandesEntretien, ListeDesCategoriesRefaiteStatutPret)
{
    QStringList pendant;
    const auto statut = LiensFenetres.AfficheStatut;
    // Stands in for the status link while the command runs: it notes both texts as "p2|p3", then
    // passes the call on so that the real panels still change.
    LiensFenetres.AfficheStatut = [&pendant, statut](const QString &p2, const QString &p3, bool r) {
        pendant << p2 + QLatin1Char('|') + p3;
        statut(p2, p3, r);
    };
    repondeur.prevoitReponse(ReponseMessage::Oui);
    lance("MenuSpecial_ConstrCateg");
    // Put back before the test ends, because the replacement holds a reference to the local list.
    LiensFenetres.AfficheStatut = statut;
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.endsWith(QStringLiteral("Souhaitez-vous continuer ?")));
    // Nothing after the bar means that the second text was empty in that call.
    EXPECT_TRUE(pendant.contains(QStringLiteral("Crée la liste des catégories...|"))) << pendant.join(' ').toStdString();
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    EXPECT_NE(p->textePanneau(3), QStringLiteral("Crée la liste des catégories..."));
}
