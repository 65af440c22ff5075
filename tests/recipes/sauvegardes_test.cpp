// The start-up trace, the backup copies (refresh and restore) and the merge of delivered recipe pairs.
#include "environnement_recettes.h"
#include "recipes/Parametres.h"
#include "recipes/JournalMagasin.h"
#include "recipes/Rapport.h"
#include <QRegularExpression>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// Gives a file the modification date the test needs: two writes in a row may get the same date from the
// file system, and the copies are decided on dates alone.
bool date(const QString &chemin, const QDateTime &quand)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(quand, QFileDevice::FileModificationTime);
}
const QDateTime ancienne(QDate(2020, 1, 1), QTime(12, 0));
const QDateTime recente(QDate(2021, 6, 1), QTime(9, 30));
}

class Sauvegardes : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        // Deleting "to the trash" stays inside the scratch folder.
        ancienXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (dossier.path() + "/xdg").toLocal8Bit());
        ChargeParametres(19200, 14400);
    }
    void TearDown() override
    {
        if (ancienXdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", ancienXdg);
        DossierRecettes::TearDown();
    }
    QByteArray ancienXdg;
};

TEST_F(Sauvegardes, RapportHorodate)
{
    // The hour read on both sides of the write: the line holds one of them even across an hour's turn.
    const QByteArray heureAvant = QDateTime::currentDateTime().toString(" HH:").toLatin1();
    EcritRapport(QStringLiteral(" - Chargement"), true);
    const QByteArray heureApres = QDateTime::currentDateTime().toString(" HH:").toLatin1();
    EcritRapport(QStringLiteral(" - Ouverture fichier ini"), false);
    const QList<QByteArray> lignes = readBytes(CheminsFichiers.CheminRapport).split('\n');
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[0].endsWith(" - Chargement\r"));
    EXPECT_TRUE(lignes[1].endsWith(" - Ouverture fichier ini\r"));
    EXPECT_TRUE(lignes[0].contains(heureAvant) || lignes[0].contains(heureApres)) << lignes[0].constData();
    // French form "dd/MM/yyyy HH:mm:ss" whatever the locale, the text right after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - Chargement\r$"))
                    .match(QString::fromLatin1(lignes[0]))
                    .hasMatch())
        << lignes[0].constData();
    EcritRapport(QStringLiteral(" - Chargement"), true);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRapport).count('\n'), 1);
    // A missing Tmp folder is created, not a failure.
    QDir(dossier.path() + "/Tmp").removeRecursively();
    EcritRapport(QStringLiteral(" - Chargement"), true);
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminRapport));
}

// A backup is current when its size and its date are those of its live file: one of the same date but of
// another size is written again; one of the same size and date is left as it is.
TEST_F(Sauvegardes, CopiesRafraichiesSeulementQuandTailleOuDateDifferent)
{
    writeBytes(CheminsFichiers.CheminRecettes, "T\r\n\r\n\r\n\r\n0\r\n1\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2, "(1)x");
    QStringList legendes;
    LegendeDemarrage = [&](const QString &t) { legendes << t; };
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), readBytes(CheminsFichiers.CheminRecettes));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(1)x"));
    // Commentaire.dat absent: its copy is neither made nor deleted.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminCommentaireSauvegarde));
    EXPECT_EQ(legendes, QStringList{QStringLiteral("Sauvegarde automatique")});
    // The copy carries the live file's date, so an unchanged file is not copied again.
    EXPECT_EQ(QFileInfo(CheminsFichiers.CheminRecettes2Sauvegarde).lastModified(),
              QFileInfo(CheminsFichiers.CheminRecettes2).lastModified());
    const struct {
        const char *nom;
        QByteArray copie;
        bool rafraichie;
    } copies[] = {{"taille différente", "(13)ancienne copie", true}, {"même taille", "(1)y", false}};
    for (const auto &cas : copies) {
        SCOPED_TRACE(cas.nom);
        writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, cas.copie);
        QFile f(CheminsFichiers.CheminRecettes2Sauvegarde);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QFileInfo(CheminsFichiers.CheminRecettes2).lastModified(), QFileDevice::FileModificationTime));
        f.close();
        SauvegardeSecurite();
        EXPECT_TRUE(AttendSauvegardeSecurite());
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), cas.rafraichie ? QByteArray("(1)x") : cas.copie);
    }
    LegendeDemarrage = nullptr;

    // After a crash the question tells the backup's date and recipe count against the store's, and what Yes
    // loses; its default button is No, which leaves the copies as they were.
    DernierArretNormal = false;
    writeBytes(CheminsFichiers.CheminRecettes2, "(2)xy");
    QByteArray entrees;
    for (int i = 0; i < 1234; ++i)
        entrees += "T\r\n\r\n\r\n\r\n0\r\n1\r\n";
    writeBytes(CheminsFichiers.CheminRecettesSauvegarde, entrees + "coupée\r\n");
    const QDateTime quand(QDate(2026, 12, 13), QTime(15, 4, 30));
    for (const QString &copie : {CheminsFichiers.CheminRecettesSauvegarde, CheminsFichiers.CheminRecettes2Sauvegarde}) {
        QFile c(copie);
        ASSERT_TRUE(c.open(QIODevice::ReadWrite));
        ASSERT_TRUE(c.setFileTime(copie == CheminsFichiers.CheminRecettesSauvegarde ? quand : quand.addDays(-3),
                                  QFileDevice::FileModificationTime));
    }
    NbRecettes = 1240;
    repondeur.vues.clear();
    SauvegardeSecurite();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte,
              QStringLiteral("Le logiciel n'a pas quitté correctement la dernière fois.\r\n\r\nVoulez-vous récupérer "
                             "la sauvegarde ?\r\n\r\nLa sauvegarde date du 13/12/2026 à 15:04 et contient 1 234 "
                             "recettes ; le magasin actuel en contient 1 240.\r\nLes modifications faites depuis seront "
                             "perdues."));
    EXPECT_EQ(repondeur.vues[0].boutons, BoutonsMessage::OuiNon);
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Question);
    EXPECT_EQ(repondeur.vues[0].boutonDefaut, 2);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(1)y"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), QByteArray("(2)xy"));
    NbRecettes = 0;
}

// A store emptied at this start (or damaged to nothing) never replaces backups that hold recipes: both
// recipe backups stay one pair, the comment backup likewise; the report says so.
TEST_F(Sauvegardes, MagasinVideNeRemplacePasLesCopies)
{
    writeBytes(CheminsFichiers.CheminRecettesSauvegarde, "T\r\n\r\n\r\n\r\n0\r\n1\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, "(1)x");
    writeBytes(CheminsFichiers.CheminCommentaireSauvegarde, "K\r\nc\r\n");
    writeBytes(CheminsFichiers.CheminCommentaire, QByteArray());
    const struct {
        QByteArray entrees, textes;
    } cas[] = {{QByteArray(), QByteArray()}, {"U\r\n\r\n\r\n\r\n0\r\n1\r\n", QByteArray()}};
    for (const auto &c : cas) {
        writeBytes(CheminsFichiers.CheminRecettes, c.entrees);
        writeBytes(CheminsFichiers.CheminRecettes2, c.textes);
        SauvegardeSecurite();
        EXPECT_TRUE(AttendSauvegardeSecurite());
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), QByteArray("T\r\n\r\n\r\n\r\n0\r\n1\r\n"));
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(1)x"));
        EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaireSauvegarde), QByteArray("K\r\nc\r\n"));
    }
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRapport).contains(" - Magasin vide : les sauvegardes des recettes sont gard"));
    // A store that holds recipes is copied as before.
    writeBytes(CheminsFichiers.CheminRecettes, "U\r\n\r\n\r\n\r\n0\r\n1\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2, "(1)u");
    for (const QString &copie : {CheminsFichiers.CheminRecettesSauvegarde, CheminsFichiers.CheminRecettes2Sauvegarde})
        ASSERT_TRUE(date(copie, ancienne));
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(1)u"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaireSauvegarde), QByteArray("K\r\nc\r\n"));
}

// The two recipe backups always come from one moment: when the date of only one of them still matches its
// live file's (a folder copied with its dates, a "touch -r"), both are written again all the same.
TEST_F(Sauvegardes, CopiesDesRecettesRafraichiesEnsemble)
{
    const QByteArray deux = "A\r\n\r\n\r\n\r\n0\r\n1\r\nB\r\n\r\n\r\n\r\n0\r\n1\r\n";
    const QByteArray un = "A\r\n\r\n\r\n\r\n0\r\n1\r\n";
    const auto memeDate = [](const QString &copie, const QString &fichier) {
        return date(copie, QFileInfo(fichier).lastModified());
    };
    for (const bool entreesAJour : {true, false}) {
        SCOPED_TRACE(entreesAJour ? "entrées à la date" : "textes à la date");
        writeBytes(CheminsFichiers.CheminRecettes, deux);
        writeBytes(CheminsFichiers.CheminRecettes2, "(1)a(1)b");
        writeBytes(CheminsFichiers.CheminRecettesSauvegarde, un);
        writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, "(1)a");
        if (entreesAJour) {
            ASSERT_TRUE(memeDate(CheminsFichiers.CheminRecettesSauvegarde, CheminsFichiers.CheminRecettes));
            ASSERT_TRUE(date(CheminsFichiers.CheminRecettes2Sauvegarde, ancienne));
        } else {
            ASSERT_TRUE(memeDate(CheminsFichiers.CheminRecettes2Sauvegarde, CheminsFichiers.CheminRecettes2));
            ASSERT_TRUE(date(CheminsFichiers.CheminRecettesSauvegarde, ancienne));
        }
        SauvegardeSecurite();
        EXPECT_TRUE(AttendSauvegardeSecurite());
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), deux);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(1)a(1)b"));
    }
}

TEST_F(Sauvegardes, RestaurationDesCopies)
{
    // A backup missing: nothing is touched, the program ends.
    writeBytes(CheminsFichiers.CheminRecettes, "live");
    writeBytes(CheminsFichiers.CheminRecettes2, "live2");
    const QByteArray copie1 = "Copie\r\n\r\n\r\n\r\n0\r\n1\r\n";
    writeBytes(CheminsFichiers.CheminRecettesSauvegarde, copie1);
    writeBytes(CheminsFichiers.CheminIndexTxtRecette, "index");
    EXPECT_THROW(RecupereSauvegarde(true), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Fichiers sauvegardes des recettes non trouvé"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), QByteArray("live"));
    EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminInit).contains("DERNIER_ARRET_NORMAL=O\r\n"));

    // Both backups: moved into place (the comment one too), indexes deleted, two messages.
    writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, "(6)copie2");
    writeBytes(CheminsFichiers.CheminCommentaireSauvegarde, "0000000A\r\nc\r\n");
    repondeur.vues.clear();
    DernierArretNormal = false;
    repondeur.prevoitReponse(ReponseMessage::Oui);
    EXPECT_THROW(SauvegardeSecurite(), FinProgrammeDemandee);
    ASSERT_EQ(repondeur.vues.size(), 2u);
    // The files the backups replace are kept in Tmp first, and the last box says where.
    const QStringList copies = QDir(dossier.path() + "/Tmp").entryList({QStringLiteral("Recettes* (avant récupération *).dat")},
                                                                       QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 2);
    const QString copie = dossier.path() + "/Tmp/" + copies[0], copie2 = dossier.path() + "/Tmp/" + copies[1];
    EXPECT_EQ(readBytes(copie), QByteArray("live"));
    EXPECT_EQ(readBytes(copie2), QByteArray("live2"));
    EXPECT_EQ(repondeur.textes()[1], QStringLiteral("Sauvegarde récupérée. Relancez le logiciel\r\n\r\nLes fichiers de "
                                                    "recettes tels qu'ils étaient sont conservés sous :\r\n")
                                         + copie + QStringLiteral("\r\n") + copie2
                                         + QStringLiteral("\r\nSeules les 3 copies les plus récentes de chaque fichier "
                                                          "sont gardées dans ce dossier : les plus anciennes sont "
                                                          "supprimées."));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), copie1);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), QByteArray("(6)copie2"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaire), QByteArray("0000000A\r\nc\r\n"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));
    // The backups are copied, not moved: a crash right after the restore still finds them.
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), copie1);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(6)copie2"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminCommentaireSauvegarde), QByteArray("0000000A\r\nc\r\n"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));

    // No start has read the store whole since: the store found damaged again is not restored a second
    // time; the message says what does not read and where the store as it was before the restore is kept,
    // and no copy of it goes to make room for others.
    writeBytes(CheminsFichiers.CheminRecettes, "abîmé");
    writeBytes(CheminsFichiers.CheminRecettes2, "abîmé");
    repondeur.vues.clear();
    EXPECT_THROW(RecupereSauvegarde(false), FinProgrammeDemandee);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.textes()[0],
              QStringLiteral("Le fichier ") + QDir::toNativeSeparators(CheminsFichiers.CheminRecettes)
                  + QStringLiteral(" est endommagé : ses lignes ne forment pas des recettes entières de six lignes.\r\n\r\n"
                                   "La sauvegarde a déjà été remise en place au démarrage précédent : elle ne l'est pas "
                                   "une seconde fois. Les fichiers de recettes n'ont pas été modifiés.\r\n\r\nLes "
                                   "fichiers de recettes tels qu'ils étaient avant cette récupération sont conservés "
                                   "sous :\r\n")
                  + copie + QStringLiteral("\r\n") + copie2 + QStringLiteral("\r\n\r\nRelancez le logiciel"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), QByteArray("abîmé"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), QByteArray("abîmé"));
    QString phrase;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, phrase));
    EXPECT_EQ(readBytes(copie), QByteArray("live"));
    EXPECT_EQ(readBytes(copie2), QByteArray("live2"));
    // Once a start has read the store whole, a restore may come again.
    TermineRecuperation();
    EXPECT_THROW(RecupereSauvegarde(false), FinProgrammeDemandee);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), copie1);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), QByteArray("(6)copie2"));
    // Backups that hold what the files hold already are not put back.
    TermineRecuperation();
    repondeur.vues.clear();
    EXPECT_THROW(RecupereSauvegarde(false), FinProgrammeDemandee);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.textes()[0].startsWith(QStringLiteral("La sauvegarde est identique aux fichiers de recettes")))
        << repondeur.textes()[0].toStdString();
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecuperation));

    // A restore that fails on any of its files leaves every live file as it was.
    for (const QString &cible : {CheminsFichiers.CheminRecettes2, CheminsFichiers.CheminRecettes,
                                 CheminsFichiers.CheminCommentaire}) {
        for (EtapeEcriture etape : {EtapeEcriture::Creation, EtapeEcriture::Synchronisation, EtapeEcriture::Renommage}) {
            writeBytes(CheminsFichiers.CheminRecettes, "vivant");
            writeBytes(CheminsFichiers.CheminRecettes2, "vivant2");
            writeBytes(CheminsFichiers.CheminCommentaire, "vivant3");
            ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
            SauveParametres();
            TermineRecuperation();
            SimulationPanneEcriture = [&](EtapeEcriture e, const QString &c) { return e == etape && c == cible; };
            EXPECT_THROW(RecupereSauvegarde(false), FinProgrammeDemandee);
            SimulationPanneEcriture = nullptr;
            const bool aucun = readBytes(CheminsFichiers.CheminRecettes) == "vivant"
                               && readBytes(CheminsFichiers.CheminRecettes2) == "vivant2"
                               && readBytes(CheminsFichiers.CheminCommentaire) == "vivant3";
            const bool tous = readBytes(CheminsFichiers.CheminRecettes) == copie1
                              && readBytes(CheminsFichiers.CheminRecettes2) == "(6)copie2"
                              && readBytes(CheminsFichiers.CheminCommentaire) == "0000000A\r\nc\r\n";
            // A rename refused after the first one is retried: the restore is then whole.
            EXPECT_TRUE(aucun || tous) << int(etape) << " " << cible.toStdString();
            // Only a whole restore counts as a normal stop: otherwise the next start asks again, and never
            // refreshes the backups from the store they were to replace.
            EXPECT_TRUE(readBytes(CheminsFichiers.CheminInit).contains(tous ? "DERNIER_ARRET_NORMAL=O\r\n"
                                                                              : "DERNIER_ARRET_NORMAL=N\r\n"))
                << int(etape) << " " << cible.toStdString();
            EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
            EXPECT_TRUE(QFile::exists(CheminsFichiers.CheminRecettesSauvegarde));
        }
    }
}

// A text file whose frames do not all read never reaches the backups, nor does a damaged backup come back
// over the store: the safety copy keeps both backups as they were (the report says why), and the restore
// refuses, touches nothing, and leaves the mark of an unclean stop.
TEST_F(Sauvegardes, TextesEndommagesNiCopiesNiRestaures)
{
    const QByteArray entrees = "A\r\n\r\n\r\n\r\n0\r\n1\r\nB\r\n\r\n\r\n\r\n0\r\n1\r\nC\r\n\r\n\r\n\r\n0\r\n1\r\n";
    const QByteArray bons = "(3)aaa(4)bbbb(3)ccc", abimes = "(3)aaaxx)bbbb(3)ccc";
    writeBytes(CheminsFichiers.CheminRecettes, entrees);
    writeBytes(CheminsFichiers.CheminRecettes2, abimes);
    writeBytes(CheminsFichiers.CheminRecettesSauvegarde, "ancienne\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, bons);
    // The backups older than the store: only the damage keeps them from being refreshed.
    for (const QString &copie : {CheminsFichiers.CheminRecettesSauvegarde, CheminsFichiers.CheminRecettes2Sauvegarde})
        ASSERT_TRUE(date(copie, ancienne));
    for (const QString &fichier : {CheminsFichiers.CheminRecettes, CheminsFichiers.CheminRecettes2})
        ASSERT_TRUE(date(fichier, recente));
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), QByteArray("ancienne\r\n"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), bons);
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRapport).contains(" - Textes des recettes endommag"));
    // Mended, it is copied as any store.
    writeBytes(CheminsFichiers.CheminRecettes2, bons);
    ASSERT_TRUE(date(CheminsFichiers.CheminRecettes2, recente));
    SauvegardeSecurite();
    EXPECT_TRUE(AttendSauvegardeSecurite());
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), entrees);

    writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, abimes);
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    SauveParametres();
    repondeur.vues.clear();
    EXPECT_THROW(RecupereSauvegarde(true), FinProgrammeDemandee);
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.textes()[0], QStringLiteral("La copie de sauvegarde ")
                                         + QDir::toNativeSeparators(CheminsFichiers.CheminRecettes2Sauvegarde)
                                         + QStringLiteral(" est endommagée : le texte de la recette n° 2 ne se lit pas."
                                                          "\r\n\r\nLa sauvegarde n'a pas été remise en place. Les "
                                                          "fichiers de recettes n'ont pas été modifiés.\r\n\r\n"
                                                          "Relancez le logiciel"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), bons);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    EXPECT_TRUE(QDir(dossier.path() + "/Tmp").entryList({QStringLiteral("* (avant *")}).isEmpty());
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminInit).contains("DERNIER_ARRET_NORMAL=N\r\n"));
}

// The store kept aside again and again (a damaged store at every start) leaves only the three most recent
// copies of each file in Tmp, whatever their mention; a keeping cut short leaves only its fixed-name work
// files, which the start-up removes, and never a dated copy cut short.
TEST_F(Sauvegardes, CopiesDeCoteLimiteesAuxPlusRecentes)
{
    writeBytes(CheminsFichiers.CheminRecettes, "T\r\n\r\n\r\n\r\n0\r\n1\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2, "(1)x");
    const QDir tmp(dossier.path() + "/Tmp");
    // An older copy of another mention, and a file of the user's that only looks alike.
    writeBytes(tmp.filePath(QStringLiteral("Recettes2 (avant réparation 2001-01-01 10h00m00).dat")), "vieux");
    writeBytes(tmp.filePath(QStringLiteral("Recettes2 (à moi).dat")), "garde");
    QStringList dernieres;
    QString phrase;
    for (int i = 0; i < 5; ++i) {
        writeBytes(CheminsFichiers.CheminRecettes2, "(1)" + QByteArray::number(i));
        ASSERT_TRUE(ConserveMagasinDeCote(QStringLiteral("avant récupération"), false, phrase));
        EXPECT_TRUE(phrase.endsWith(QStringLiteral("Seules les 3 copies les plus récentes de chaque fichier sont "
                                                   "gardées dans ce dossier : les plus anciennes sont supprimées.")));
        dernieres << phrase.split(QStringLiteral("\r\n"))[2];
    }
    const QStringList textes = tmp.entryList({QStringLiteral("Recettes2 (*).dat")}, QDir::Files, QDir::Name);
    ASSERT_EQ(textes.size(), 4) << textes.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(textes.contains(QStringLiteral("Recettes2 (à moi).dat")));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(readBytes(dernieres[i]), "(1)" + QByteArray::number(i)) << dernieres[i].toStdString();
    EXPECT_EQ(tmp.entryList({QStringLiteral("Recettes (avant *).dat")}, QDir::Files).size(), 3);
    EXPECT_TRUE(tmp.entryList({QStringLiteral("*.copie.tmp")}, QDir::Files).isEmpty());

    // Work files left by a keeping cut short go at the start-up, with nothing else.
    writeBytes(donnees::TravailCopieDeCote(CheminsFichiers.CheminRecettes2, tmp.path()), "coupé");
    writeBytes(donnees::TravailCopieDeCote(CheminsFichiers.CheminRecettes, tmp.path()), "coupé");
    RattrapeJournalMagasin();
    EXPECT_TRUE(tmp.entryList({QStringLiteral("*.copie.tmp")}, QDir::Files).isEmpty());
    EXPECT_EQ(tmp.entryList({QStringLiteral("Recettes2 (*).dat")}, QDir::Files).size(), 4);
}

TEST_F(Sauvegardes, PairesLivreesFusionneesUneParDemarrage)
{
    ajoute(entree(QStringLiteral("Existante")), QStringLiteral("texte"));
    const QString d = dossier.path() + "/";
    writeBytes(d + "index-3.dat", "Livree A\r\n/(x)/\r\n\r\n\r\n1\r\n3\r\nLivree B\r\n\r\n\r\n\r\n0\r\n2");
    writeBytes(d + "recettes-3.dat", "(5)aaaaa[3]bbb");
    writeBytes(d + "index-7.dat", "X\r\n\r\n\r\n\r\n0\r\n2\r\n");
    writeBytes(d + "recettes-7.dat", "(1)x");
    writeBytes(d + "index-2.dat", "seul\r\n"); // without its texts: nothing happens
    bool nouveau = false;
    repondeur.prevoitReponse(ReponseMessage::Oui);
    RechercheFichiersRecettes(nouveau);
    EXPECT_TRUE(nouveau);
    EXPECT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.textes()[0],
              QStringLiteral("Un nouveau fichier de recettes a été trouvé.\r\n\r\nSouhaitez-vous l'ajouter à la base "
                             "actuelle (il sera supprimé dans le cas contraire) ?"));
    EXPECT_FALSE(QFile::exists(d + "index-3.dat"));
    EXPECT_FALSE(QFile::exists(d + "recettes-3.dat"));
    EXPECT_TRUE(QFile::exists(d + "index-7.dat"));
    EXPECT_TRUE(QFile::exists(d + "index-2.dat"));
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRapport).contains(" - Nouveau fichier de recettes trouv\xE9\r\n"));
    recharge();
    ASSERT_EQ(NbRecettes, 3);
    const auto v = toutes();
    EXPECT_EQ(v[1].e.Titre, QStringLiteral("Livree A"));
    EXPECT_EQ(v[1].e.TypePlat, QStringLiteral("3"));
    EXPECT_EQ(v[2].e.Titre, QStringLiteral("Livree B"));
    EXPECT_EQ(v[2].texte, QStringLiteral("bbb"));
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());

    // Next start: pair 7 offered, answer No: deleted, nothing merged.
    nouveau = false;
    repondeur.prevoitReponse(ReponseMessage::Non);
    RechercheFichiersRecettes(nouveau);
    EXPECT_TRUE(nouveau);
    EXPECT_FALSE(QFile::exists(d + "index-7.dat"));
    recharge();
    EXPECT_EQ(NbRecettes, 3);
}

TEST_F(Sauvegardes, PaireLivreeDesaccordeeRefuseeEtMagasinIntact)
{
    ajoute(entree(QStringLiteral("Existante")), QStringLiteral("texte"));
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    const QString d = dossier.path() + "/";
    struct Cas {
        const char *entrees;
        const char *textes;
    };
    const Cas cas[] = {
        {"A\r\n\r\n\r\n\r\n0\r\n2\r\nB\r\n\r\n\r\n\r\n0\r\n2\r\n", "(1)a"}, // two entries, one text
        {"A\r\n\r\n\r\n\r\n0\r\n2\r\n", "(1)a(1)b"},                        // one entry, two texts
        {"A\r\n\r\n\r\n", "(1)a"},                                          // truncated entry
        {"A\r\n\r\n\r\n\r\n0\r\n2\r\n", "(9)a"},                            // text cut short
        {"A\r\n\r\n\r\n\r\n0\r\n2\r\n", "\xFF\xFE"},                        // foreign bytes
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.textes);
        writeBytes(d + "index-1.dat", c.entrees);
        writeBytes(d + "recettes-1.dat", c.textes);
        repondeur.vues.clear();
        bool nouveau = false;
        RechercheFichiersRecettes(nouveau);
        EXPECT_FALSE(nouveau);
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.textes()[0], QStringLiteral("Le nouveau fichier de recettes 'index-1.dat' est incomplet "
                                                        "ou endommagé : il n'a pas été ajouté."));
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);
        EXPECT_TRUE(QFile::exists(d + "index-1.dat"));
    }
}
