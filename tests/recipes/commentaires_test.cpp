// Comments keyed by the checksum of the recipe text, re-keyed when the text is edited; the stored form
// of an edited text; saving a pending edit.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/MiseAJourRecette.h"
#include "shared/ClsCRC32.h"
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using testsupport::readBytes;
using testsupport::writeBytes;

class Commentaires : public DossierRecettes {};

namespace {
// Gives the file a modification time (ns since the epoch), as another program may leave it.
void dateModif(const QString &chemin, qint64 ns)
{
    const struct timespec t[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), t, 0), 0);
}
}

TEST_F(Commentaires, EnregistreRemplaceSupprimeEtRelit)
{
    // Missing file: created with the one pair, even for an empty text.
    EXPECT_EQ(LitCommentaire(QStringLiteral("AAAAAAAA")), QString());
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("AAAAAAAA"), QString(), true));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), QByteArray("AAAAAAAA\r\n\r\n"));

    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("AAAAAAAA"), QStringLiteral("Très bon\r\nà refaire"), false));
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("BBBBBBBB"), QStringLiteral("Un peu salé"), false));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire),
              QByteArray("AAAAAAAA\r\nTr\xE8s bon*\xE0 refaire\r\nBBBBBBBB\r\nUn peu sal\xE9\r\n"));
    EXPECT_EQ(LitCommentaire(QStringLiteral("AAAAAAAA")), QStringLiteral("Très bon*à refaire"));
    EXPECT_EQ(CommentaireVersAffichage(LitCommentaire(QStringLiteral("AAAAAAAA"))),
              QStringLiteral("Très bon\r\nà refaire"));

    // Saving an empty comment with the delete flag removes the pair; an unknown key with an empty text
    // adds nothing.
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("AAAAAAAA"), QString(), true));
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("CCCCCCCC"), QString(), false));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), QByteArray("BBBBBBBB\r\nUn peu sal\xE9\r\n"));

    // A character the file cannot hold is refused before anything is written.
    EXPECT_FALSE(EnregistreCommentaire(QStringLiteral("BBBBBBBB"), QStringLiteral("★"), false));
    EXPECT_EQ(LitCommentaire(QStringLiteral("BBBBBBBB")), QStringLiteral("Un peu salé"));
}

TEST_F(Commentaires, ReCleCommeLeTexteEtPartageeParDeuxTextesEgaux)
{
    writeBytes(CheminsFichiers.CheminCommentaire, "K1\r\nun\r\nK2\r\ndeux\r\nK1\r\ntrois\r\n");
    ASSERT_TRUE(RecopieFichier(QStringLiteral("K1"), QStringLiteral("K9")));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), QByteArray("K9\r\nun\r\nK2\r\ndeux\r\nK9\r\ntrois\r\n"));
    // Reading takes the first pair of the key.
    EXPECT_EQ(LitCommentaire(QStringLiteral("K9")), QStringLiteral("un"));
    // Equal keys: the file is not rewritten.
    const auto avant = QFileInfo(CheminsFichiers.CheminCommentaire).lastModified();
    QFile::remove(CheminsFichiers.CheminCommentaire + ".tmp");
    ASSERT_TRUE(RecopieFichier(QStringLiteral("K2"), QStringLiteral("K2")));
    EXPECT_EQ(QFileInfo(CheminsFichiers.CheminCommentaire).lastModified(), avant);
    QFile::remove(CheminsFichiers.CheminCommentaire);
    EXPECT_TRUE(RecopieFichier(QStringLiteral("K2"), QStringLiteral("K3")));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminCommentaire));
}

TEST_F(Commentaires, ModificationsParUnAutreProgrammeVuesALaLectureSuivante)
{
    const QString &chemin = CheminsFichiers.CheminCommentaire;
    const auto lit = [](const char *cle) { return LitCommentaire(QString::fromLatin1(cle)); };
    // An old file, trusted on its identity: the first pair of a key that occurs twice is the one read.
    ASSERT_TRUE(writeBytes(chemin, "K1\r\nun*deux\r\nK2\r\ndeux\r\nK1\r\ntrois\r\n"));
    const qint64 ancien = donnees::IdentiteDe(chemin).modifNs - 3600LL * 1000000000LL;
    dateModif(chemin, ancien);
    EXPECT_EQ(lit("K1"), QStringLiteral("un*deux"));
    EXPECT_EQ(lit("K2"), QStringLiteral("deux"));
    EXPECT_EQ(lit("K3"), QString());

    // Rewritten in place, same size, another date.
    ASSERT_TRUE(writeBytes(chemin, "K1\r\nUN*DEUX\r\nK2\r\ndeux\r\nK1\r\ntrois\r\n"));
    dateModif(chemin, ancien + 1);
    EXPECT_EQ(lit("K1"), QStringLiteral("UN*DEUX"));
    // A pair appended (the date put back): the size tells. A last key without its comment line has none.
    ASSERT_TRUE(writeBytes(chemin, readBytes(chemin) + "K3\r\nen plus\r\nK4"));
    dateModif(chemin, ancien + 1);
    EXPECT_EQ(lit("K3"), QStringLiteral("en plus"));
    EXPECT_EQ(lit("K4"), QString());
    // Another file of the same size and date renamed over it: the inode tells.
    const QString autre = chemin + QStringLiteral(".autre");
    ASSERT_TRUE(writeBytes(autre, "K1\r\nun*DEUX\r\nK2\r\ndeux\r\nK1\r\ntrois\r\nK3\r\nEN PLUS\r\nK4"));
    dateModif(autre, ancien + 1);
    ASSERT_EQ(std::rename(QFile::encodeName(autre).constData(), QFile::encodeName(chemin).constData()), 0);
    EXPECT_EQ(lit("K1"), QStringLiteral("un*DEUX"));
    EXPECT_EQ(lit("K3"), QStringLiteral("EN PLUS"));

    // A file just written may change again within its clock's grain without its identity moving: a
    // rewrite of the same size with the very same date is still seen.
    ASSERT_TRUE(writeBytes(chemin, "K1\r\nabc\r\n"));
    const qint64 date = donnees::IdentiteDe(chemin).modifNs;
    EXPECT_EQ(lit("K1"), QStringLiteral("abc"));
    ASSERT_TRUE(writeBytes(chemin, "K1\r\nxyz\r\n"));
    dateModif(chemin, date);
    EXPECT_EQ(lit("K1"), QStringLiteral("xyz"));

    // This module's own writes are seen at once, and so is the file's removal.
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("K2"), QStringLiteral("deux\r\nlignes"), false));
    EXPECT_EQ(lit("K2"), QStringLiteral("deux*lignes"));
    ASSERT_TRUE(RecopieFichier(QStringLiteral("K2"), QStringLiteral("K1")));
    EXPECT_EQ(lit("K1"), QStringLiteral("xyz"));
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("K1"), QString(), true));
    EXPECT_EQ(lit("K1"), QString());
    EXPECT_EQ(readBytes(chemin), QByteArray());
    ASSERT_TRUE(EnregistreCommentaire(QStringLiteral("K5"), QStringLiteral("cinq"), false));
    EXPECT_EQ(lit("K5"), QStringLiteral("cinq"));
    ASSERT_TRUE(QFile::remove(chemin));
    EXPECT_EQ(lit("K5"), QString());
}

TEST_F(Commentaires, CommentaireRetrouveApresLaModificationDuTexte)
{
    ajoute(entree(QStringLiteral("Gratin")), QStringLiteral("Éplucher les pommes de terre"), true);
    ConstruitIndexTitre(false);
    EntreeRecette e;
    QString texte;
    bool perso;
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    // The key is the checksum of the stored text without "[Perso]".
    QString cle = clsCRC32::CRCdeChaine(texte);
    EXPECT_EQ(cle, clsCRC32::CRCdeChaine(QStringLiteral("Éplucher les pommes de terre")));
    ASSERT_TRUE(EnregistreCommentaire(cle, CommentaireVersStockage(QStringLiteral("Excellent\r\nAvec du lard")),
                                      false));

    ASSERT_TRUE(MetAJourRecette(QStringLiteral("R-1"), true,
                                QStringLiteral("Éplucher les pommes de terre\r\nAjouter la crème"), true, cle));
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    EXPECT_EQ(texte, QStringLiteral("Éplucher les pommes de terre#Ajouter la crème"));
    EXPECT_TRUE(perso);
    EXPECT_EQ(cle, clsCRC32::CRCdeChaine(texte));
    EXPECT_EQ(LitCommentaire(cle), QStringLiteral("Excellent*Avec du lard"));
    EXPECT_TRUE(RecetteSauveeAvant);
}

TEST_F(Commentaires, FormeStockeeDUnTexteSaisi)
{
    struct Cas {
        const char *saisi;
        const char *stocke;
    };
    const Cas cas[] = {
        {"a\r\nb", "a#b"},
        {"a\r\n \r\nb", "a##b"},
        {"\r\n\r\n  Titre\r\n\r\n", "Titre"},
        {"Cuisson:20 min", "Cuisson :20 min"},
        {"Cuisson : 20 min", "Cuisson : 20 min"},
        {"a  b   c", "a b c"},
        {"ligne \r\n suite", "ligne#suite"},
        {"a:b:c", "a :b:c"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(FormeStockee(QString::fromUtf8(c.saisi)), QString::fromUtf8(c.stocke)) << c.saisi;
    EXPECT_EQ(FormeAffichee(QStringLiteral("a##b")), QStringLiteral("a\r\n\r\nb"));
}

// A text refused with its message (too long, a character the files cannot hold) is not saved and is no
// longer pending: the user edits it again to save it.
TEST_F(Commentaires, TexteRefuseNEstPlusEnAttente)
{
    ajoute(entree(QStringLiteral("R")), QStringLiteral("court"));
    QString cle = clsCRC32::CRCdeChaine(QStringLiteral("court"));
    const QByteArray avant = readBytes(CheminsFichiers.CheminRecettes2);
    EXPECT_TRUE(MetAJourRecette(QStringLiteral("R-1"), true, QString(32000, QLatin1Char('a')), false, cle));
    EXPECT_FALSE(MetAJourRecette(QStringLiteral("R-1"), true, QString(32001, QLatin1Char('b')), false, cle));
    EXPECT_EQ(repondeur.textes().last(),
              QStringLiteral("Taille maximale de la recette dépassée !\rEnlever 1 caractères"));

    EditionRecette ed;
    ed.CleNoeudAffiche = QStringLiteral("R-1");
    ed.TexteRecetteModifie = true;
    ed.TexteSaisi = QString(32005, QLatin1Char('c'));
    ed.CleCommentaire = cle;
    // Automatic save while the option is off: nothing happens.
    EXPECT_FALSE(SauveModifRecette(true, false, ed));
    EXPECT_TRUE(ed.TexteRecetteModifie);
    // A refused text is not a successful save, and the edit is no longer pending.
    const QByteArray refuse = readBytes(CheminsFichiers.CheminRecettes2);
    for (const QString &saisi : {QString(32005, QLatin1Char('c')), QStringLiteral("Gâteau ☃")}) {
        ed.TexteSaisi = saisi;
        ed.TexteRecetteModifie = true;
        repondeur.vues.clear();
        EXPECT_FALSE(SauveModifRecette(false, false, ed));
        EXPECT_FALSE(ed.TexteRecetteModifie);
        EXPECT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), refuse);
    }
    ed.TexteRecetteModifie = true;
    ed.TexteSaisi = QStringLiteral("Nouveau texte");
    ed.CategoriesRecetteModifiees = true;
    ed.Categorie1 = QStringLiteral("Entrées");
    ed.CleTypeChoisi = QStringLiteral("T-4");
    EXPECT_TRUE(SauveModifRecette(true, true, ed));
    EXPECT_FALSE(ed.TexteRecetteModifie);
    EXPECT_FALSE(ed.CategoriesRecetteModifiees);
    EXPECT_TRUE(ed.TypeChange);
    EntreeRecette e;
    QString texte;
    bool perso;
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    EXPECT_EQ(texte, QStringLiteral("Nouveau texte"));
    EXPECT_EQ(e.Categorie1, QStringLiteral("Entrées"));
    EXPECT_EQ(e.TypePlat, QStringLiteral("4"));
    EXPECT_NE(readBytes(CheminsFichiers.CheminRecettes2), avant);
}
