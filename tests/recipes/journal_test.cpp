// Changes of several data files at once: the program dies (an exception thrown from the write hook, so
// that nothing after that point runs) before each step in turn; the next start finishes or undoes the
// change through the journal, and the store, comments, favourites and shopping list are then all as
// before or all as after, never a mix.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/Rapport.h"
#include "recipes/ReecritureMagasin.h"
#include "recipes/SuppressionRecette.h"
#include "shared/ClsCRC32.h"
#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <zlib.h>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
struct Mort {};

QString cle(const QString &texte)
{
    return clsCRC32::CRCdeChaine(texte);
}

// A journal in the program's format: header, operation, one line per file, then "fin" and zlib's CRC-32
// of everything before it in hexadecimal.
QByteArray journalFait(const QList<QByteArray> &lignes)
{
    QByteArray b = "MIJOTIN-JOURNAL 1\noperation suppression\n";
    for (const QByteArray &l : lignes)
        b += l + "\n";
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size()));
    return b + "fin " + QByteArray::number(qulonglong(crc), 16) + "\n";
}

// A path as a journal line holds it.
QByteArray enLigne(const QString &chemin)
{
    return chemin.toUtf8().toPercentEncoding("/");
}

// "<device> <inode>" of a file (through links), as a journal line ends.
QByteArray identite(const QString &chemin)
{
    struct stat st {};
    ::stat(QFile::encodeName(chemin).constData(), &st);
    return QByteArray::number(qulonglong(st.st_dev)) + " " + QByteArray::number(qulonglong(st.st_ino));
}

QByteArray taille(const QString &chemin, qint64 plus = 0)
{
    return QByteArray::number(QFileInfo(chemin).size() + plus);
}
}

class Journal : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 5; ++i)
            ajoute(entree(QStringLiteral("Recette %1").arg(i)), QStringLiteral("Texte %1").arg(i), i == 4);
        for (int f : {2, 5, 3})
            ASSERT_TRUE(MajFavori(true, f));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sucre"), QString(), QStringLiteral("Recette 3"), 3));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("lait"), QString(), QStringLiteral("Recette 5"), 5));
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(EnregistreCommentaire(cle(QStringLiteral("Texte %1").arg(i)),
                                              QStringLiteral("Commentaire %1").arg(i), false));
        depart = etat();
    }

    std::vector<QByteArray> etat() const
    {
        std::vector<QByteArray> v;
        for (const QString *c : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                                 &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites,
                                 &CheminsFichiers.CheminCommissions})
            v.push_back(readBytes(*c));
        return v;
    }

    void remetEtat(const std::vector<QByteArray> &v)
    {
        const QString *c[] = {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                              &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites,
                              &CheminsFichiers.CheminCommissions};
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_TRUE(writeBytes(*c[i], v[i]));
        QFile::remove(CheminsFichiers.CheminIndexTitreRecette);
        QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
        recharge();
    }

    // Runs the change once whole, then once dying before each of its write steps in turn.
    void verifie(const char *nom, const std::function<void()> &change)
    {
        SCOPED_TRACE(nom);
        remetEtat(depart);
        try {
            change();
        } catch (const FinProgrammeDemandee &) {
        }
        recharge();
        const std::vector<QByteArray> apres = etat();
        ASSERT_NE(apres, depart);
        int interruptions = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE("mort avant l'étape " + std::to_string(k));
            remetEtat(depart);
            int etapes = 0;
            SimulationPanneEcriture = [&](EtapeEcriture, const QString &) {
                if (++etapes == k)
                    throw Mort{};
                return false;
            };
            bool mort = false;
            try {
                change();
            } catch (const Mort &) {
                mort = true;
            } catch (const FinProgrammeDemandee &) {
            }
            SimulationPanneEcriture = nullptr;
            if (!mort)
                break;
            ++interruptions;
            const QString rapport = RattrapeJournalMagasin();
            recharge();
            const std::vector<QByteArray> e = etat();
            EXPECT_TRUE(e == depart || e == apres) << rapport.toStdString();
            EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
            // The store reads back whole: as many texts as entries, each text under its own title.
            for (const Recette &r : toutes())
                EXPECT_TRUE(r.texte.mid(6).startsWith(r.e.Titre.mid(8))) << r.e.Titre.toStdString();
            ASSERT_LT(k, 80);
        }
        EXPECT_GT(interruptions, 3);
    }

    std::vector<QByteArray> depart;
};

TEST_F(Journal, UneMortAChaqueEtapeLaisseToutAvantOuToutApres)
{
    verifie("suppression", [] { SupprimeRecette(3, cle(QStringLiteral("Texte 3"))); });
    verifie("modification d'un texte", [] {
        QString c = cle(QStringLiteral("Texte 2"));
        MetAJourRecette(QStringLiteral("R-2"), true, QStringLiteral("Texte 2 revu"), false, c);
    });
    verifie("ajout", [] { AjouteRecetteMagasin(entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6"), false); });
    verifie("réécriture", [] {
        std::map<int, ModificationRecette> m;
        m[1] = {false, entree(QStringLiteral("Recette 1 bis")), QStringLiteral("Texte 1 bis"), false};
        m[2].supprimee = true;
        m[4] = {false, entree(QStringLiteral("Recette 4 ter")), QStringLiteral("Texte 4 ter"), true};
        ReecritMagasin(m, QStringLiteral("remplacement"));
    });
    verifie("restauration", [this] {
        writeBytes(CheminsFichiers.CheminRecettesSauvegarde, readBytes(CheminsFichiers.CheminRecettes).left(
                                                                 LitPositionTitre(3, false) - 1));
        writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, readBytes(CheminsFichiers.CheminRecettes2).left(
                                                                  qint64(LitEnregIndexTexte(3).Position) - 1));
        writeBytes(CheminsFichiers.CheminCommentaireSauvegarde, QByteArray());
        RecupereSauvegarde(false);
    });
}

TEST_F(Journal, UnJournalLaisseEstTermineOuAnnuleEtSignale)
{
    // A deletion whose journal was written, then nothing renamed: finished at the start.
    auto prepareSuppression = [&] {
        remetEtat(depart);
        SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
            if (e == EtapeEcriture::Renommage && c == CheminsFichiers.CheminRecettes)
                throw Mort{};
            return false;
        };
        EXPECT_THROW(SupprimeRecette(3, cle(QStringLiteral("Texte 3"))), Mort);
        SimulationPanneEcriture = nullptr;
        ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    };
    prepareSuppression();
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : terminée"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    recharge();
    EXPECT_EQ(NbRecettes, 4);
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{2, 4}));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 3"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 4"))), QStringLiteral("Commentaire 4"));

    // The same with one work file lost: undone, the other work files removed.
    prepareSuppression();
    QFile::remove(CheminsFichiers.CheminRecettes2 + ".tmp");
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : annulée"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminFavorites + ".tmp"));
    recharge();
    EXPECT_EQ(etat(), depart);

    // An add cut after its entry: both files back to their old lengths.
    remetEtat(depart);
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        if (e == EtapeEcriture::Ajout && c == CheminsFichiers.CheminRecettes2)
            throw Mort{};
        return false;
    };
    EXPECT_THROW(AjouteRecetteMagasin(entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6"), false), Mort);
    SimulationPanneEcriture = nullptr;
    EXPECT_NE(readBytes(CheminsFichiers.CheminRecettes), depart[0]);
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « ajout » interrompue : annulée"));
    EXPECT_EQ(etat(), depart);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));

    // No journal: nothing to say. A damaged one is dropped.
    EXPECT_EQ(RattrapeJournalMagasin(), QString());
    writeBytes(CheminsFichiers.CheminJournalMagasin, "MIJOTIN-JOURNAL 1\noperation x\nfin 0\n");
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Journal des recettes illisible : supprimé"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
}

TEST_F(Journal, UnRenommageRefuseAnnuleOuTermineLeChangement)
{
    // Refused on the first file: nothing changed. Refused on a later one: the change is finished.
    for (const QString *cible : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                                 &CheminsFichiers.CheminFavorites}) {
        remetEtat(depart);
        SimulationPanneEcriture = [&](EtapeEcriture e, const QString &c) {
            return e == EtapeEcriture::Renommage && c == *cible;
        };
        const bool fait = SupprimeRecette(3, cle(QStringLiteral("Texte 3")));
        SimulationPanneEcriture = nullptr;
        EXPECT_EQ(fait, cible != &CheminsFichiers.CheminRecettes);
        EXPECT_EQ(NbRecettes, fait ? 4 : 5);
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
        const std::vector<Recette> v = toutes();
        recharge();
        EXPECT_TRUE(toutes() == v);
        EXPECT_EQ(NumerosFavorites(), fait ? (std::vector<int>{2, 4}) : (std::vector<int>{2, 5, 3}));
    }
}

// A journal is obeyed only when every file it names is one a change of the store writes, in the program
// folder, each work file the one beside its target. Otherwise it is removed and reported, and nothing it
// names is touched: neither a file outside the folder (reached by "..", by an absolute path or through a
// link in place of the file) nor a file of the folder that it names wrongly.
TEST_F(Journal, UnJournalQuiNommeUnAutreFichierEstRefuseSansRienToucher)
{
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    const QString dehors = ailleurs.filePath(QStringLiteral("x"));
    const QByteArray contenuDehors = QByteArray("Fichier hors du dossier\r\n").repeated(20);
    const QString &entrees = CheminsFichiers.CheminRecettes;
    const QString &favorites = CheminsFichiers.CheminFavorites;
    const QString structure = DossierLogiciel + QStringLiteral("Structure");
    const QByteArray reglages = "REGLAGE=1\r\n";

    struct Cas {
        const char *nom;
        std::function<QList<QByteArray>()> lignes;
    };
    const Cas cas[] = {
        {"ajout à défaire sur ../", [&] {
             return QList<QByteArray>{"ajout " + enLigne(QDir(DossierLogiciel).relativeFilePath(dehors)) + " 3 "
                                      + taille(dehors, 1000) + " " + identite(dehors)};
         }},
        {"fichier de travail hors du dossier", [&] {
             return QList<QByteArray>{"remplace Recettes/Recettes.dat " + enLigne(dehors) + " " + taille(dehors, 1)
                                      + " " + identite(dehors)};
         }},
        {"cible hors du dossier", [&] {
             const QString travail = entrees + QStringLiteral(".tmp");
             writeBytes(travail, "nouveau contenu\r\n");
             return QList<QByteArray>{"remplace " + enLigne(dehors) + " Recettes/Recettes.dat.tmp " + taille(travail)
                                      + " " + identite(travail)};
         }},
        {"fichier de travail lié hors du dossier", [&] {
             // The work file of the base is a link to a complete file outside the folder.
             const QString travail = ailleurs.filePath(QStringLiteral("IngredIndex.dat.tmp"));
             writeBytes(travail, "base venue du journal");
             EXPECT_TRUE(QFile::link(travail, structure + QStringLiteral("/IngredIndex.dat.tmp")));
             return QList<QByteArray>{"remplace Structure/IngredIndex.dat Structure/IngredIndex.dat.tmp "
                                      + taille(travail) + " " + identite(travail)};
         }},
        {"remontée par .. dans un dossier lié", [&] {
             // Structure is the user's link to a folder of its own elsewhere: Structure/../Structure is, for
             // the system, a folder beside that one, outside the program folder.
             EXPECT_TRUE(QDir(structure).removeRecursively());
             EXPECT_TRUE(QDir().mkpath(ailleurs.filePath(QStringLiteral("lie"))));
             EXPECT_TRUE(QDir().mkpath(ailleurs.filePath(QStringLiteral("Structure"))));
             EXPECT_TRUE(QFile::link(ailleurs.filePath(QStringLiteral("lie")), structure));
             writeBytes(ailleurs.filePath(QStringLiteral("Structure/IngredIndex.dat")), contenuDehors);
             const QString travail = ailleurs.filePath(QStringLiteral("Structure/IngredIndex.dat.tmp"));
             writeBytes(travail, "base venue du journal");
             return QList<QByteArray>{"remplace Structure/../Structure/IngredIndex.dat "
                                      "Structure/../Structure/IngredIndex.dat.tmp "
                                      + taille(travail) + " " + identite(travail)};
         }},
        {"fichier de travail d'un autre fichier du magasin", [&] {
             return QList<QByteArray>{"remplace Recettes/Recettes.dat Tmp/Favorites.dat " + taille(favorites) + " "
                                      + identite(favorites)};
         }},
        {"fichier que le magasin n'écrit pas", [&] {
             const QString travail = CheminsFichiers.CheminInit + QStringLiteral(".tmp");
             writeBytes(travail, "X=2\r\n");
             return QList<QByteArray>{"remplace Parametres/Init.dat Parametres/Init.dat.tmp " + taille(travail) + " "
                                      + identite(travail)};
         }},
        {"ajout à un fichier qui ne grandit pas", [&] {
             return QList<QByteArray>{"ajout Tmp/Favorites.dat 0 " + taille(favorites, 10) + " " + identite(favorites)};
         }},
        {"ajout et remplacement mêlés", [&] {
             const QString &textes = CheminsFichiers.CheminRecettes2;
             return QList<QByteArray>{"ajout Recettes/Recettes2.dat " + taille(textes) + " " + taille(textes) + " "
                                          + identite(textes),
                                      "remplace Recettes/Recettes.dat Recettes/Recettes.dat.tmp 0 " + identite(entrees)};
         }},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        remetEtat(depart);
        writeBytes(dehors, contenuDehors);
        writeBytes(CheminsFichiers.CheminInit, reglages);
        writeBytes(CheminsFichiers.CheminJournalMagasin, journalFait(k.lignes()));
        const QString ligne = RattrapeJournalMagasin();
        EXPECT_TRUE(ligne.startsWith(QStringLiteral(" - Journal des recettes refusé (fichier non admis « ")))
            << ligne.toStdString();
        EXPECT_TRUE(ligne.endsWith(QStringLiteral(" ») : supprimé"))) << ligne.toStdString();
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
        EXPECT_EQ(readBytes(dehors), contenuDehors);
        const QString baseDehors = ailleurs.filePath(QStringLiteral("Structure/IngredIndex.dat"));
        EXPECT_EQ(readBytes(baseDehors), QFile::exists(baseDehors) ? contenuDehors : QByteArray());
        EXPECT_EQ(readBytes(CheminsFichiers.CheminInit), reglages);
        EXPECT_EQ(etat(), depart);
        // A work file outside the folder is not the folder's: it stays.
        for (const char *travail : {"IngredIndex.dat.tmp", "Structure/IngredIndex.dat.tmp"})
            if (QFileInfo::exists(ailleurs.filePath(QString::fromLatin1(travail))))
                EXPECT_EQ(readBytes(ailleurs.filePath(QString::fromLatin1(travail))), QByteArray("base venue du journal"));
        QFile::remove(structure + QStringLiteral("/IngredIndex.dat.tmp"));
        if (QFileInfo(structure).isSymLink()) {
            QFile::remove(structure);
            QDir(DossierLogiciel).mkpath(QStringLiteral("Structure"));
        }
    }
}

// Folders of the program folder that the user made links to another place are the user's choice: a
// journal naming the store's files inside them, by their names in the program folder, is obeyed, and the
// work files a stop left there are cleared as in any folder.
TEST_F(Journal, DossiersLiesParLUtilisateurSuivis)
{
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    for (const char *sous : {"Recettes", "Tmp"}) {
        const QString place = DossierLogiciel + QString::fromLatin1(sous);
        const QString cible = ailleurs.filePath(QString::fromLatin1(sous));
        ASSERT_TRUE(QDir().rename(place, cible));
        ASSERT_TRUE(QFile::link(cible, place));
    }
    // A deletion stopped once its journal is written: the next start finishes it.
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        if (e == EtapeEcriture::Renommage && c == CheminsFichiers.CheminRecettes)
            throw Mort{};
        return false;
    };
    EXPECT_THROW(SupprimeRecette(2, cle(QStringLiteral("Texte 2"))), Mort);
    SimulationPanneEcriture = nullptr;
    ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    // A work file of an index cache that a stop left in the linked Tmp.
    const QString laisse = CheminsFichiers.CheminIndexTxtRecette + QStringLiteral(".tmp");
    writeBytes(laisse, "reste d'un changement");
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : terminée"));
    recharge();
    EXPECT_EQ(NbRecettes, 4);
    EXPECT_EQ(LitFicheRecette(2, false, false).Titre, QStringLiteral("Recette 3"));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 2"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 3"))), QStringLiteral("Commentaire 3"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    for (const QString *c : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                             &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites})
        EXPECT_FALSE(QFile::exists(*c + QStringLiteral(".tmp"))) << c->toStdString();
    EXPECT_FALSE(QFile::exists(laisse));
    EXPECT_TRUE(QFileInfo(DossierLogiciel + QStringLiteral("Recettes")).isSymLink());
    EXPECT_TRUE(QFile::exists(ailleurs.filePath(QStringLiteral("Recettes/Recettes.dat"))));
}

// A change asked to journal a file that no journal may name fails before anything is written, not even
// the work files of the files it may name.
TEST_F(Journal, UnChangementNeJournaliseQueLesFichiersDuMagasin)
{
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    const QString dehors = ailleurs.filePath(QStringLiteral("x"));
    const QString &init = CheminsFichiers.CheminInit;
    const QString &favorites = CheminsFichiers.CheminFavorites;
    const QString parDessus = DossierLogiciel + QDir(DossierLogiciel).relativeFilePath(dehors);
    const QString autreTravail = DossierLogiciel + QStringLiteral("Tmp/Autre.tmp");
    struct Cas {
        const char *nom;
        std::function<void(TransactionMagasin &)> change;
        QString refuse;
    };
    const Cas cas[] = {
        {"fichier de réglages", [&](TransactionMagasin &t) { t.remplace(init, QByteArray("X=2\r\n")); }, init},
        {"hors du dossier", [&](TransactionMagasin &t) { t.remplace(dehors, QByteArray("nouveau")); }, dehors},
        {"hors du dossier par ..", [&](TransactionMagasin &t) { t.remplace(parDessus, QByteArray("nouveau")); }, parDessus},
        {"fichier de travail d'un autre nom",
         [&](TransactionMagasin &t) { t.remplace(favorites, QByteArray("[1]\r\n"), autreTravail); }, autreTravail},
        {"avec un fichier du magasin", [&](TransactionMagasin &t) {
             t.remplace(favorites, QByteArray("[1]\r\n"));
             t.remplace(init, QByteArray("X=2\r\n"));
         }, init},
        {"ajout aux favorites", [&](TransactionMagasin &t) { t.ajoute(favorites, "[1]\r\n"); }, favorites},
        {"ajout hors du dossier", [&](TransactionMagasin &t) { t.ajoute(dehors, "nouveau"); }, dehors},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        writeBytes(dehors, "ancien");
        writeBytes(init, "X=1\r\n");
        {
            TransactionMagasin t(QStringLiteral("essai"));
            k.change(t);
            EXPECT_FALSE(QFile::exists(k.refuse + QStringLiteral(".tmp")));
            EXPECT_FALSE(t.valide());
            EXPECT_EQ(t.cheminEchec(), k.refuse);
        }
        EXPECT_EQ(readBytes(dehors), QByteArray("ancien"));
        EXPECT_EQ(readBytes(init), QByteArray("X=1\r\n"));
        EXPECT_EQ(etat(), depart);
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
        for (const QString &f : {dehors + QStringLiteral(".tmp"), init + QStringLiteral(".tmp"),
                                 favorites + QStringLiteral(".tmp"), autreTravail})
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    }
}

// The work files the store's changes write before their journal exists stay behind when the program is
// killed then: the start removes them, those exact names only, once the journal has had what it needs.
TEST_F(Journal, LesFichiersDeTravailLaissesSontRetiresApresLeJournal)
{
    const auto chemin = [](const char *relatif) { return CheminNatif(DossierLogiciel, QString::fromUtf8(relatif)); };
    const QStringList laisses = {
        chemin("Recettes\\Recettes.dat.tmp"),
        chemin("Recettes\\Recettes2.dat.tmp"),
        chemin("Recettes\\Commentaire.dat.tmp"),
        chemin("Tmp\\Favorites.dat.tmp"),
        chemin("Tmp\\Commissions2.tmp"),
        chemin("Structure\\IngredIndex.dat.tmp"),
        chemin("Tmp\\Recettes (sauvegarde).dat.tmp"),
        chemin("Tmp\\Recettes2 (sauvegarde).dat.tmp"),
        chemin("Tmp\\Commentaire (sauvegarde).dat.tmp"),
        chemin("Tmp\\IndexTitreRecette.tmp.tmp"),
        chemin("Tmp\\IndexTxtRecette.tmp.tmp"),
    };
    // Other names, or the same names in other folders: the user's or other parts' files.
    const QStringList autres = {
        chemin("Recettes\\Recettes3.dat.tmp"), chemin("Tmp\\Recettes2.dat.tmp"),   chemin("Recettes\\Commissions2.tmp"),
        chemin("Tmp\\ImportRecettes.tmp"),     chemin("Recettes\\notes.tmp"),      chemin("Tmp\\Favorites.dat.bak"),
        chemin("Parametres\\Init.dat.tmp"),    chemin("Structure\\ListeCategories.dat.tmp"),
    };
    for (const QString &f : laisses + autres)
        ASSERT_TRUE(writeBytes(f, "reste d'un changement"));
    EXPECT_EQ(RattrapeJournalMagasin(), QString());
    for (const QString &f : laisses)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString &f : autres)
        EXPECT_EQ(readBytes(f), QByteArray("reste d'un changement")) << f.toStdString();
    EXPECT_EQ(etat(), depart);

    // A deletion stopped after its journal: its work files (the shopping list's among them) finish it.
    remetEtat(depart);
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        if (e == EtapeEcriture::Renommage && c == CheminsFichiers.CheminRecettes)
            throw Mort{};
        return false;
    };
    EXPECT_THROW(SupprimeRecette(3, cle(QStringLiteral("Texte 3"))), Mort);
    SimulationPanneEcriture = nullptr;
    ASSERT_TRUE(QFile::exists(chemin("Tmp\\Commissions2.tmp")));
    ASSERT_TRUE(writeBytes(chemin("Tmp\\IndexTxtRecette.tmp.tmp"), "reste"));
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : terminée"));
    for (const QString &f : laisses)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    recharge();
    EXPECT_EQ(NbRecettes, 4);
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{2, 4}));
    const QByteArray courses = readBytes(CheminsFichiers.CheminCommissions);
    EXPECT_FALSE(courses.contains("sucre"));
    EXPECT_TRUE(courses.contains("4\r\nRecette 5\r\nlait")) << courses.toStdString();
}

// n bytes that follow no pattern a write could get right by chance, the same for the same seed.
static QByteArray octetsPseudoAleatoires(qsizetype n, quint32 graine)
{
    QByteArray octets(n, Qt::Uninitialized);
    for (char &c : octets) {
        graine = graine * 1103515245u + 12345u;
        c = char(graine >> 24);
    }
    return octets;
}

// The work file receives every kind of write in order: small copied ones, pieces left in the caller's
// memory (many small ones from all over a source, and neighbouring ones), large blocks, and ranges of
// another file (large ones copied by the kernel, small ones through memory); it holds exactly those
// bytes. A source shorter than the range asked, or a refused write, leaves the target as it was.
TEST(EcritureSure, ToutesLesSortesDEcritureDansLOrdre)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QByteArray source = octetsPseudoAleatoires(qsizetype(3) << 20, 12345);
    const QString cheminSource = d.filePath(QStringLiteral("source.dat"));
    writeBytes(cheminSource, source);
    donnees::FichierBrut f;
    ASSERT_TRUE(f.ouvreLecture(cheminSource));

    const QString cible = d.filePath(QStringLiteral("cible.dat"));
    writeBytes(cible, "ancien");
    QByteArray attendu;
    {
        donnees::EcritureSure e(cible);
        for (int i = 0; i < 100; ++i) {
            const QByteArray b = QByteArray::number(i) + ";";
            ASSERT_TRUE(e.ecrit(b));
            attendu += b;
        }
        for (int i = 0; i < 5000; ++i) {
            const qint64 debut = (qint64(i) * 7919 * 613) % (source.size() - 400), n = 1 + (i * 37) % 400;
            ASSERT_TRUE(e.ecritSansCopie(source.constData() + debut, n));
            attendu += source.mid(debut, n);
            if (i % 500 == 0) {
                ASSERT_TRUE(e.ecrit("|", 1));
                attendu += '|';
            }
        }
        ASSERT_TRUE(e.ecritSansCopie(source.constData(), 1000));
        ASSERT_TRUE(e.ecritSansCopie(source.constData() + 1000, 2000));
        attendu += source.left(3000);
        const QByteArray gros = source.mid(100, qsizetype(2) << 20);
        ASSERT_TRUE(e.ecrit(gros));
        attendu += gros;
        ASSERT_TRUE(e.copie(f, 12345, qint64(3) << 19));
        attendu += source.mid(12345, qsizetype(3) << 19);
        ASSERT_TRUE(e.copie(f, 7, 100));
        attendu += source.mid(7, 100);
        ASSERT_TRUE(e.ecritSansCopie(source.constData() + 5, (qint64(9) << 20) / 8));
        attendu += source.mid(5, (qsizetype(9) << 20) / 8);
        ASSERT_TRUE(e.ecrit("fin"));
        attendu += "fin";
        EXPECT_EQ(e.position(), attendu.size());
        ASSERT_TRUE(e.valide());
    }
    EXPECT_TRUE(readBytes(cible) == attendu);

    for (int cas = 0; cas < 2; ++cas) {
        SCOPED_TRACE(cas);
        writeBytes(cible, "ancien");
        donnees::EcritureSure e(cible);
        if (cas == 0) {
            EXPECT_FALSE(e.copie(f, source.size() - 10, qint64(2) << 20));
        } else {
            SimulationPanneEcriture = [](EtapeEcriture etape, const QString &) { return etape == EtapeEcriture::Ecriture; };
            for (int i = 0; i < 100 && e.ecritSansCopie(source.constData() + i * 50, 40); ++i) {
            }
            e.ecrit(source.left(qsizetype(2) << 20));
            SimulationPanneEcriture = nullptr;
        }
        EXPECT_FALSE(e.valide());
        EXPECT_EQ(readBytes(cible), QByteArray("ancien"));
        EXPECT_FALSE(QFile::exists(cible + QStringLiteral(".tmp")));
    }
}

// Pieces written by several threads, each tranche of the new bytes at its place and in any order: small
// pieces from all over a source, large ones across the tranches' bounds, empty ones, between ordinary
// writes, the large ones taken from memory or read from the source's file; the file holds them in their
// order. A refused write or a piece that cannot be written fails the whole change and leaves the target
// as it was.
TEST(EcritureSure, MorceauxEcritsParPlusieursFils)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QByteArray source = octetsPseudoAleatoires(qsizetype(5) << 20, 777);
    const QString cible = d.filePath(QStringLiteral("cible.dat"));
    std::vector<std::pair<const char *, qint64>> morceaux;
    QByteArray attendu = "debut";
    const auto morceau = [&](qint64 debut, qint64 n) {
        morceaux.emplace_back(source.constData() + debut, n);
        attendu += source.mid(debut, n);
    };
    for (int i = 0; i < 30000; ++i) {
        morceau((qint64(i) * 7919 * 613) % (source.size() - 900), (i * 37) % 900);
        if (i % 5000 == 0)
            morceau(i, (qint64(9) << 20) / 4 + i);
    }
    for (int i = 0; i < 3; ++i)
        morceau(qint64(i) * 1000, qint64(4) << 20);
    morceau(0, 0);
    attendu += "fin";
    ASSERT_GT(attendu.size(), qsizetype(24) << 20);
    const QString cheminSource = d.filePath(QStringLiteral("source.dat"));
    writeBytes(cheminSource, source);
    donnees::FichierBrut f;
    ASSERT_TRUE(f.ouvreLecture(cheminSource));
    for (const bool parLeFichier : {false, true}) {
        SCOPED_TRACE(parLeFichier);
        writeBytes(cible, "ancien");
        donnees::EcritureSure e(cible);
        ASSERT_TRUE(e.ecrit("debut"));
        ASSERT_TRUE(parLeFichier ? e.ecritEnParallele(morceaux, 4, &f, source.constData(), source.size())
                                 : e.ecritEnParallele(morceaux, 4));
        ASSERT_TRUE(e.ecritEnParallele({}, 4));
        ASSERT_TRUE(e.ecrit("fin"));
        EXPECT_EQ(e.position(), attendu.size());
        ASSERT_TRUE(e.valide());
        EXPECT_TRUE(readBytes(cible) == attendu);
    }

    for (int cas = 0; cas < 2; ++cas) {
        SCOPED_TRACE(cas);
        writeBytes(cible, "ancien");
        donnees::EcritureSure e(cible);
        ASSERT_TRUE(e.ecrit("debut"));
        if (cas == 0) {
            SimulationPanneEcriture = [](EtapeEcriture etape, const QString &) { return etape == EtapeEcriture::Ecriture; };
            EXPECT_FALSE(e.ecritEnParallele(morceaux, 4));
            SimulationPanneEcriture = nullptr;
        } else {
            std::vector<std::pair<const char *, qint64>> faux = morceaux;
            faux[100].second = -1;
            EXPECT_FALSE(e.ecritEnParallele(faux, 4));
        }
        EXPECT_FALSE(e.ecrit("fin"));
        EXPECT_FALSE(e.valide());
        EXPECT_EQ(readBytes(cible), QByteArray("ancien"));
        EXPECT_FALSE(QFile::exists(cible + QStringLiteral(".tmp")));
    }
}
