/*
 * Runs the file, line and path functions, mostly on real files in a temporary folder, and compares
 * the bytes left on disk as well as the results returned. The common pattern is to write a known
 * file, call the function, read the file back and check that no temporary file stays. Byte, line
 * and record positions given to these functions count from 1, while the QByteArray offsets in the
 * expected values count from 0. Text goes to disk as one Windows-1252 byte per character. Where a
 * rewrite is made to fail, the tests check that the original keeps its bytes.
 */
#include "platform/NomsSansCasse.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "test_support.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
// Each test gets its own folder, so names such as s.txt can recur from test to test without
// meeting. The folder is removed when the fixture is destroyed.
class FonctionsFichier : public ::testing::Test {
protected:
    // Joins by plain text, so wildcards, a trailing slash or a backslash in the name reach the
    // tested function unchanged.
    QString chemin(const QString &nom) const { return dossier.path() + QLatin1Char('/') + nom; }
    QTemporaryDir dossier;
};

// The C++ standard fixes the sequence of std::mt19937, so a seed stands for the same bytes
// wherever the test runs.
QByteArray octetsAleatoires(int taille, unsigned graine)
{
    std::mt19937 alea(graine);
    QByteArray a(taille, '\0');
    for (char &c : a)
        c = char(alea() & 0xFF);
    return a;
}

// Lines are numbered from 1 and each ends with CR LF, the last included; 0 gives an empty array.
// lignes(20) is therefore exactly lignes(21) without its last line, which the removal test relies
// on.
QByteArray lignes(int nombre)
{
    QByteArray a;
    for (int i = 1; i <= nombre; ++i)
        a += "ligne " + QByteArray::number(i) + "\r\n";
    return a;
}

// Sets XDG_DATA_HOME (where the trash lives) for the life of the object.
class CorbeilleTemporaire {
public:
    // The initialisers read the environment before the body changes it. The change holds for the
    // whole process, so the object should live no longer than the test that needs it.
    explicit CorbeilleTemporaire(const QString &dossier)
        : ancien_(qgetenv("XDG_DATA_HOME")), avait_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dossier.toLocal8Bit());
    }
    // A variable that was unset is put back as unset: set to an empty text, it would be a
    // different state for code that asks whether it exists.
    ~CorbeilleTemporaire()
    {
        if (avait_)
            qputenv("XDG_DATA_HOME", ancien_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray ancien_;
    // Needed beside ancien_, as qgetenv returns an empty array both for an unset variable and for
    // an empty one.
    bool avait_;
};
}

// ---------------------------------------------------------------- files and folders

TEST_F(FonctionsFichier, ExistenceTailleEtDossiers)
{
    ASSERT_TRUE(writeBytes(chemin("f.txt"), "12345"));
    EXPECT_FALSE(FichierExiste(QString()));
    // A folder counts as existing too, so true does not mean that the path can be read as a file.
    EXPECT_TRUE(FichierExiste(dossier.path()));
    EXPECT_TRUE(FichierExiste(chemin("f.txt")));
    EXPECT_FALSE(FichierExiste(chemin("absent.txt")));
    EXPECT_EQ(TailleFichier(chemin("f.txt")), 5);
    // 0 stands for a missing file and for a folder as well as for an empty file, so the size
    // cannot serve as an existence check.
    EXPECT_EQ(TailleFichier(chemin("absent.txt")), 0);
    EXPECT_EQ(TailleFichier(dossier.path()), 0);

    EXPECT_TRUE(CreeRepertoire(chemin("Tmp")));
    EXPECT_TRUE(QFileInfo(chemin("Tmp")).isDir());
    EXPECT_TRUE(CreeRepertoire(chemin("Tmp"))); // already there
    EXPECT_FALSE(CreeRepertoire(chemin("a/b/c"))); // one level only
    // The refused path leaves nothing behind, not even its first level.
    EXPECT_FALSE(QFileInfo::exists(chemin("a")));
}

// What stands at a data file's path, as the messages tell it; a named pipe is looked at without waiting.
TEST_F(FonctionsFichier, EtatLectureDUnFichier)
{
    ASSERT_TRUE(writeBytes(chemin("plein.dat"), "x"));
    ASSERT_TRUE(writeBytes(chemin("vide.dat"), ""));
    ASSERT_TRUE(QDir().mkdir(chemin("dossier.dat")));
    // Opening a pipe for reading can wait until a writer comes, so a check made by a plain open
    // could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(chemin("tube.dat")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(chemin("plein.dat"), chemin("lien.dat")));
    EXPECT_EQ(EtatLectureFichier(chemin("plein.dat")), LectureFichier::Lisible);
    EXPECT_EQ(EtatLectureFichier(chemin("vide.dat")), LectureFichier::Lisible);
    // A symbolic link is judged by what it leads to.
    EXPECT_EQ(EtatLectureFichier(chemin("lien.dat")), LectureFichier::Lisible);
    EXPECT_EQ(EtatLectureFichier(chemin("dossier.dat")), LectureFichier::Dossier);
    EXPECT_EQ(EtatLectureFichier(chemin("tube.dat")), LectureFichier::NonOrdinaire);
    EXPECT_EQ(EtatLectureFichier(chemin("absent.dat")), LectureFichier::Absent);
    // A path that runs through an ordinary file is Absent, with no state of its own.
    EXPECT_EQ(EtatLectureFichier(chemin("plein.dat/sous.dat")), LectureFichier::Absent);
    EXPECT_EQ(EtatLectureFichier(QString()), LectureFichier::Absent);
    // Rights only hold for a user the system enforces them on (not root).
    QFile::setPermissions(chemin("plein.dat"), QFileDevice::Permissions());
    // This trial open tells whether the rights hold: root reads the file in spite of them, and the
    // check is then passed over.
    QFile essai(chemin("plein.dat"));
    if (!essai.open(QIODevice::ReadOnly))
        EXPECT_EQ(EtatLectureFichier(chemin("plein.dat")), LectureFichier::Refusee);
    QFile::setPermissions(chemin("plein.dat"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FonctionsFichier, CheminReseau)
{
    // Two leading backslashes make a network path; one backslash or two slashes do not.
    EXPECT_TRUE(EstCheminReseau(QStringLiteral("\\\\serveur\\partage")));
    EXPECT_FALSE(EstCheminReseau(QStringLiteral("\\dossier")));
    EXPECT_FALSE(EstCheminReseau(QStringLiteral("//serveur/partage")));
    EXPECT_FALSE(EstCheminReseau(QString()));
}

TEST_F(FonctionsFichier, SupprimeFichierDirect)
{
    // A file that is already absent counts as deleted, with or without the trash: the result tells
    // whether the file is gone, not whether this call removed it.
    EXPECT_TRUE(SupprimeFichier(chemin("absent.txt")));
    EXPECT_TRUE(SupprimeFichier(chemin("absent.txt"), true));
    ASSERT_TRUE(writeBytes(chemin("lecture-seule.txt"), "x"));
    QFile::setPermissions(chemin("lecture-seule.txt"), QFile::ReadOwner);
    EXPECT_TRUE(SupprimeFichier(chemin("lecture-seule.txt")));
    EXPECT_FALSE(QFileInfo::exists(chemin("lecture-seule.txt")));
    // A folder is not a file: it stays and the result says so.
    QDir(dossier.path()).mkdir(QStringLiteral("sous"));
    EXPECT_FALSE(SupprimeFichier(chemin("sous")));
    EXPECT_TRUE(QFileInfo(chemin("sous")).isDir());
}

TEST_F(FonctionsFichier, SupprimeFichierVersCorbeille)
{
    // Declared before corbeille and so destroyed after it: the environment is restored before the
    // folder it pointed to disappears.
    QTemporaryDir donnees;
    CorbeilleTemporaire corbeille(donnees.path());
    ASSERT_TRUE(writeBytes(chemin("photo.jpg"), "jpeg"));
    EXPECT_TRUE(SupprimeFichier(chemin("photo.jpg"), true));
    EXPECT_FALSE(QFileInfo::exists(chemin("photo.jpg")));
    // The trash keeps its files under Trash/files of the data folder; finding the bytes there
    // shows a move and not a deletion.
    EXPECT_EQ(readBytes(donnees.path() + QStringLiteral("/Trash/files/photo.jpg")), QByteArray("jpeg"));
    // This call returns non-zero for a missing file, where SupprimeFichier answers true.
    EXPECT_NE(SupprimeVersCorbeille({chemin("absent.jpg")}), 0);

    // A network path is deleted directly even when the trash is asked for.
    const QString ancien = QDir::currentPath();
    // On this system a backslash is an ordinary character in a name, so the network path is really
    // a relative file name. The current folder is moved so that the file lands in the temporary
    // one.
    ASSERT_TRUE(QDir::setCurrent(dossier.path()));
    const QString reseau = QStringLiteral("\\\\serveur\\partage\\x");
    ASSERT_TRUE(writeBytes(reseau, "r"));
    EXPECT_TRUE(SupprimeFichier(reseau, true));
    EXPECT_FALSE(QFileInfo::exists(reseau));
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder is removed.
    QDir::setCurrent(ancien);
    EXPECT_FALSE(QFileInfo::exists(donnees.path() + QStringLiteral("/Trash/files/") + reseau));
}

TEST_F(FonctionsFichier, RenommeFichier)
{
    ASSERT_TRUE(writeBytes(chemin("a.txt"), "A"));
    ASSERT_TRUE(writeBytes(chemin("b.txt"), "B"));
    // The same path twice is a success that changes nothing, although the target exists.
    EXPECT_TRUE(RenommeFichier(chemin("a.txt"), chemin("a.txt")));
    EXPECT_FALSE(RenommeFichier(chemin("a.txt"), chemin("b.txt"))); // never replaces
    EXPECT_EQ(readBytes(chemin("a.txt")), QByteArray("A"));
    EXPECT_EQ(readBytes(chemin("b.txt")), QByteArray("B"));
    EXPECT_TRUE(RenommeFichier(chemin("a.txt"), chemin("c.txt")));
    EXPECT_EQ(readBytes(chemin("c.txt")), QByteArray("A"));
    EXPECT_FALSE(QFileInfo::exists(chemin("a.txt")));
    EXPECT_FALSE(RenommeFichier(chemin("absent"), chemin("d.txt")));
    QDir(dossier.path()).mkdir(QStringLiteral("Ancien"));
    // Folders are renamed by the same call as files.
    EXPECT_TRUE(RenommeFichier(chemin("Ancien"), chemin("Nouveau")));
    EXPECT_TRUE(QFileInfo(chemin("Nouveau")).isDir());
}

TEST_F(FonctionsFichier, VideFichier)
{
    ASSERT_TRUE(writeBytes(chemin("v.txt"), "contenu"));
    EXPECT_TRUE(VideFichier(chemin("v.txt")));
    EXPECT_TRUE(QFileInfo::exists(chemin("v.txt")));
    EXPECT_EQ(TailleFichier(chemin("v.txt")), 0);
    EXPECT_TRUE(VideFichier(chemin("neuf.txt")));
    EXPECT_TRUE(QFileInfo::exists(chemin("neuf.txt")));
    // The file is created when missing, but not the folder it should stand in.
    EXPECT_FALSE(VideFichier(chemin("absent/x.txt")));
}

// ---------------------------------------------------------------- names regardless of case

TEST_F(FonctionsFichier, NomsSansCasse)
{
    QDir(dossier.path()).mkpath(QStringLiteral("Photos/Sous"));
    ASSERT_TRUE(writeBytes(chemin("Photos/Tarte.CRY"), "c"));
    // The answer carries the spelling found on disk, not the one asked for, and is joined with
    // slashes even when the request used backslashes.
    EXPECT_EQ(TrouveNomSansCasse(dossier.path(), QStringLiteral("photos")), chemin("Photos"));
    EXPECT_EQ(TrouveNomSansCasse(dossier.path(), QStringLiteral("PHOTOS\\tarte.cry")), chemin("Photos/Tarte.CRY"));
    EXPECT_EQ(TrouveNomSansCasse(dossier.path(), QStringLiteral("photos/sous")), chemin("Photos/Sous"));
    EXPECT_EQ(TrouveNomSansCasse(dossier.path(), QStringLiteral("Photos/Tarte.jpg")), QString());
    EXPECT_EQ(TrouveNomSansCasse(dossier.path(), QStringLiteral("T*.CRY")), QString()); // no wildcards here
    EXPECT_EQ(TrouveNomSansCasse(chemin("absent"), QStringLiteral("x")), QString());

    // The pattern must cover the whole name, so *.CRY refuses tarte.cryx, and ? stands for exactly
    // one character, so ?.txt refuses ab.txt. *.* is a special case: it accepts README, which has
    // no point.
    struct { const char *nom, *motif; bool attendu; } cas[] = {
        {"Tarte.CRY", "*.cry", true}, {"tarte.cry", "*.CRY", true}, {"tarte.cryx", "*.CRY", false},
        {"README", "*.*", true},      {"a.b.c", "*.*", true},      {"a.txt", "?.TXT", true},
        {"ab.txt", "?.txt", false},   {"Recette1.dat", "recette*.DAT", true}, {"x", "*", true},
        {"abc", "a*c*", true},        {"abc", "a*d", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CorrespondMotifSansCasse(QString::fromUtf8(c.nom), QString::fromUtf8(c.motif)), c.attendu)
            << c.nom << " " << c.motif;
    ASSERT_TRUE(writeBytes(chemin("Photos/b.cry"), "c"));
    ASSERT_TRUE(writeBytes(chemin("Photos/c.jpg"), "j"));
    EXPECT_EQ(NomsCorrespondantsSansCasse(chemin("Photos"), QStringLiteral("*.cry")),
              (QStringList{"Tarte.CRY", "b.cry"}));
    // With false the folder Sous is left out, though * fits it. The expected order goes by
    // character code: the capital T comes before b.
    EXPECT_EQ(NomsCorrespondantsSansCasse(chemin("Photos"), QStringLiteral("*"), false),
              (QStringList{"Tarte.CRY", "b.cry", "c.jpg"}));
}

TEST_F(FonctionsFichier, PremierFichierEtFichierSuivant)
{
    // A folder whose name fits the pattern, to show that the search returns folders as well as
    // files.
    QDir(dossier.path()).mkpath(QStringLiteral("Photos/Album.cry"));
    ASSERT_TRUE(writeBytes(chemin("Photos/a.CRY"), "12"));
    ASSERT_TRUE(writeBytes(chemin("Photos/b.cry"), "345"));
    ASSERT_TRUE(writeBytes(chemin("Photos/c.jpg"), "6"));
    ASSERT_TRUE(writeBytes(chemin("Photos/LISEZMOI"), "7"));
    QFile::setPermissions(chemin("Photos/b.cry"), QFile::ReadOwner);

    // The folder written with other letter case and "\" separators is found as Windows found it.
    const QString motif = dossier.path() + QStringLiteral("/photos\\*.CRY");
    EntreeRepertoire e;
    RechercheFichiers r;
    std::map<QString, EntreeRepertoire> vus;
    ASSERT_TRUE(PremierFichier(motif, e, r, false));
    // PremierFichier has already filled e with the first entry, so it is stored before
    // FichierSuivant overwrites it.
    do
        vus[e.nom] = e;
    while (FichierSuivant(r, e));
    // Running out of entries closes the search by itself, and a further call just answers false.
    EXPECT_FALSE(r.EstOuverte());
    EXPECT_FALSE(FichierSuivant(r, e));
    // The count is checked before the lookups, because operator[] on the map would quietly add an
    // empty entry for a missing name.
    ASSERT_EQ(vus.size(), 3u);
    EXPECT_EQ(vus[QStringLiteral("Album.cry")].attributs & ATTRIBUT_REPERTOIRE, ATTRIBUT_REPERTOIRE);
    // An exact comparison: a writable file carries the archive bit alone, a read-only one both
    // bits. For the folder above only its own bit is looked at.
    EXPECT_EQ(vus[QStringLiteral("a.CRY")].attributs, ATTRIBUT_ARCHIVE);
    EXPECT_EQ(vus[QStringLiteral("a.CRY")].taille, 2);
    EXPECT_EQ(vus[QStringLiteral("b.cry")].attributs, ATTRIBUT_ARCHIVE | ATTRIBUT_LECTURE_SEULE);

    // "*.*" lists every entry, names without a point too; "." and ".." are not listed.
    std::set<QString> tous;
    ASSERT_TRUE(PremierFichier(chemin("Photos/*.*"), e, r));
    do
        tous.insert(e.nom);
    while (FichierSuivant(r, e));
    EXPECT_EQ(tous, (std::set<QString>{"Album.cry", "LISEZMOI", "a.CRY", "b.cry", "c.jpg"}));

    // Closed at once: the entry is given, the search is over.
    ASSERT_TRUE(PremierFichier(chemin("Photos/C.JPG"), e, r, true));
    EXPECT_EQ(e.nom, QStringLiteral("c.jpg"));
    EXPECT_FALSE(r.EstOuverte());
    EXPECT_FALSE(FichierSuivant(r, e));

    EXPECT_FALSE(PremierFichier(chemin("Photos/*.png"), e, r));
    EXPECT_FALSE(PremierFichier(chemin("Absent/*.*"), e, r));
    // A path that ends with a separator has no pattern to search for.
    EXPECT_FALSE(PremierFichier(chemin("Photos/"), e, r));
}

// ---------------------------------------------------------------- line files

TEST_F(FonctionsFichier, LectureDesLignesEtFins)
{
    // CR LF, LF alone and CR alone each end a line. In the first case l1 and its CR LF take bytes
    // 1 to 4, so l2 starts at 5; l2 and LF take three, so l3 starts at 8; l3 and CR take three, so
    // l4 starts at 11. An end of line at the end of the file opens no further line, and an empty
    // file has none.
    struct { QByteArray contenu; QStringList lignes; std::vector<qint64> debuts; } cas[] = {
        {"l1\r\nl2\nl3\rl4", {"l1", "l2", "l3", "l4"}, {1, 5, 8, 11}},
        {"a\r\nbb\r\nccc\r\n", {"a", "bb", "ccc"}, {1, 4, 8}},
        {"\r\n\r\n", {"", ""}, {1, 3}},
        {"", {}, {}},
        {"seule", {"seule"}, {1}},
        {"\xE9\x80\r\n", {QString::fromUtf8("é€")}, {1}},
    };
    int n = 0;
    for (const auto &c : cas) {
        const QString f = chemin(QStringLiteral("l%1.txt").arg(n++));
        ASSERT_TRUE(writeBytes(f, c.contenu));
        LecteurLignes lecteur(f);
        ASSERT_TRUE(lecteur.EstOuvert());
        QStringList lues;
        std::vector<qint64> debuts;
        for (;;) {
            // Read before LitLigne, which moves it on to the next line. The position taken before
            // the last, failing call is dropped.
            const qint64 debut = lecteur.Position();
            QString l;
            if (!lecteur.LitLigne(l))
                break;
            lues << l;
            debuts.push_back(debut);
        }
        EXPECT_EQ(lues, c.lignes) << c.contenu.toStdString();
        EXPECT_EQ(debuts, c.debuts) << c.contenu.toStdString();
    }
}

TEST_F(FonctionsFichier, FinDeLigneAChevalSurLeTampon)
{
    // CR as the last byte of the first 64 KiB block and LF as the first of the next: one line end.
    QByteArray contenu(65535, 'x');
    // The 65535 letters put CR at byte 65536. A reader that forgot this CR at the change of block
    // would take the LF for a second end and return an empty line between the two, three lines
    // instead of two.
    contenu += "\r\ny\r";
    ASSERT_TRUE(writeBytes(chemin("g.txt"), contenu));
    QStringList l;
    ASSERT_TRUE(LitLignesFichier(chemin("g.txt"), l));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].size(), 65535);
    EXPECT_EQ(l[1], QStringLiteral("y"));
    QStringList absent;
    EXPECT_FALSE(LitLignesFichier(chemin("absent.txt"), absent));
}

TEST_F(FonctionsFichier, LitLigneNumero)
{
    ASSERT_TRUE(writeBytes(chemin("t.txt"), "un\r\ndeux\r\ntrois\r\n"));
    // The result is the number of the line reached. un and its CR LF take bytes 1 to 4, so deux
    // starts at 5; deux takes six, so trois starts at 11. With -1 or with 5, past the end, the
    // last line's number and start come back (3 and 11), but the text is left as it was.
    struct { int n; int resultat; qint64 debut; const char *ligne; } cas[] = {
        {-1, 3, 11, "inchangée"}, {1, 1, 1, "un"}, {2, 2, 5, "deux"}, {3, 3, 11, "trois"}, {5, 3, 11, "inchangée"},
    };
    for (const auto &c : cas) {
        qint64 debut = 0;
        QString ligne = QString::fromUtf8("inchangée");
        EXPECT_EQ(LitLigneNumero(chemin("t.txt"), c.n, debut, ligne), c.resultat) << c.n;
        EXPECT_EQ(debut, c.debut) << c.n;
        EXPECT_EQ(ligne, QString::fromUtf8(c.ligne)) << c.n;
    }
    qint64 debut = 99;
    QString ligne = QStringLiteral("x");
    EXPECT_EQ(LitLigneNumero(chemin("absent.txt"), 1, debut, ligne), 0);
    // A missing file gives 0 and changes neither output, so the result must be tested before they
    // are used.
    EXPECT_EQ(debut, 99);
    EXPECT_EQ(ligne, QStringLiteral("x"));
}

TEST_F(FonctionsFichier, EcritLigne)
{
    // At the head of a missing file: created holding the text and CR LF.
    EXPECT_TRUE(EcritLigne(chemin("r.txt"), QStringLiteral("1#5#res.tmp#sel"), false, true));
    EXPECT_EQ(readBytes(chemin("r.txt")), QByteArray("1#5#res.tmp#sel\r\n"));
    // Writing at the head moves the old content down, so the new line comes first and no .tmp file
    // may stay beside the result.
    EXPECT_TRUE(EcritLigne(chemin("r.txt"), QStringLiteral("tête"), false, true));
    EXPECT_EQ(readBytes(chemin("r.txt")), QByteArray("t\xEAte\r\n1#5#res.tmp#sel\r\n"));
    EXPECT_FALSE(QFileInfo::exists(chemin("r.txt.tmp")));
    EXPECT_TRUE(EcritLigne(chemin("r.txt"), QString::fromUtf8("fin €")));
    EXPECT_EQ(readBytes(chemin("r.txt")), QByteArray("t\xEAte\r\n1#5#res.tmp#sel\r\nfin \x80\r\n"));
    // true as the third argument replaces the whole content; with both arguments left out, as
    // above and below, the line is added at the end.
    EXPECT_TRUE(EcritLigne(chemin("r.txt"), QStringLiteral("seule"), true, false));
    EXPECT_EQ(readBytes(chemin("r.txt")), QByteArray("seule\r\n"));
    EXPECT_TRUE(EcritLigne(chemin("n.txt"), QStringLiteral("nouveau")));
    EXPECT_EQ(readBytes(chemin("n.txt")), QByteArray("nouveau\r\n"));
    EXPECT_FALSE(EcritLigne(chemin("absent/x.txt"), QStringLiteral("x")));
}

TEST_F(FonctionsFichier, SupprimeDerniereLigne)
{
    ASSERT_TRUE(writeBytes(chemin("m.txt"), lignes(21)));
    // The last line is removed and returned when the file holds more lines than the number given:
    // 21 against 20 here. The second call finds 20 against 20, leaves the file alone and returns
    // an empty text.
    EXPECT_EQ(SupprimeDerniereLigne(chemin("m.txt"), chemin("m.tmp"), 20), QStringLiteral("ligne 21"));
    EXPECT_EQ(readBytes(chemin("m.txt")), lignes(20));
    EXPECT_FALSE(QFileInfo::exists(chemin("m.tmp")));
    EXPECT_EQ(SupprimeDerniereLigne(chemin("m.txt"), chemin("m.tmp"), 20), QString());
    EXPECT_EQ(readBytes(chemin("m.txt")), lignes(20));
    // A last line without its end goes too.
    ASSERT_TRUE(writeBytes(chemin("s.txt"), "a\r\nb"));
    EXPECT_EQ(SupprimeDerniereLigne(chemin("s.txt"), chemin("s.tmp"), 1), QStringLiteral("b"));
    EXPECT_EQ(readBytes(chemin("s.txt")), QByteArray("a\r\n"));
    // When the removal cannot be made, the file stays whole and nothing is returned.
    ASSERT_TRUE(writeBytes(chemin("f.txt"), lignes(3)));
    EXPECT_EQ(SupprimeDerniereLigne(chemin("f.txt"), chemin("absent/f.tmp"), 2), QString());
    EXPECT_EQ(readBytes(chemin("f.txt")), lignes(3));
}

TEST_F(FonctionsFichier, TriFichierTexte)
{
    // Letter case does not count in the order, so A and a are equal keys, and ? marks a place
    // where either may stand. A tab (9) sorts before a space (32). The width is that of the
    // longest line as read: x, NUL, y counts 3, though only x is written back. That case gives its
    // length, 8, because a plain literal would end at the NUL.
    struct { QByteArray contenu; bool croissant; QList<QByteArray> attendu; int largeur; } cas[] = {
        {"b\r\nA\r\na\r\n", true, {"?", "?", "b"}, 1},
        {"abc\r\na\r\nab", true, {"a", "ab", "abc"}, 3},
        {"a b\r\na\tb\r\n", true, {"a\tb", "a b"}, 3},
        {"pomme\r\nAil\r\nsel\r\n", false, {"sel", "pomme", "Ail"}, 5},
        {QByteArray("z\r\nx\0y\r\n", 8), true, {"x", "z"}, 3},
        {"", true, {}, 0},
    };
    int n = 0;
    for (const auto &c : cas) {
        const QString f = chemin(QStringLiteral("tri%1.txt").arg(n++));
        ASSERT_TRUE(writeBytes(f, c.contenu));
        // -1 cannot be a width, so it shows that the call sets the value, to 0 for the empty file.
        int largeur = -1;
        ASSERT_TRUE(TriFichierTexte(f, chemin("tri.tmp"), c.croissant, largeur));
        EXPECT_EQ(largeur, c.largeur);
        const QList<QByteArray> lues = readBytes(f).split('\n');
        // Splitting at LF leaves an empty piece after the last line end, hence one more than
        // expected. It also leaves the CR on each line, which the comparison adds.
        ASSERT_EQ(lues.size(), c.attendu.size() + 1) << c.contenu.toStdString();
        for (int i = 0; i < c.attendu.size(); ++i) {
            if (c.attendu[i] != "?") {
                EXPECT_EQ(lues[i], c.attendu[i] + "\r") << i;
            }
        }
        EXPECT_FALSE(QFileInfo::exists(chemin("tri.tmp")));
    }
    // 'b', 'A', 'a' ascending: 'A' and 'a' in either order, then 'b'.
    ASSERT_TRUE(writeBytes(chemin("x.txt"), "b\r\nA\r\na\r\n"));
    int largeur = 0;
    ASSERT_TRUE(TriFichierTexte(chemin("x.txt"), chemin("x.tmp"), true, largeur));
    const QByteArray r = readBytes(chemin("x.txt"));
    EXPECT_TRUE(r == "A\r\na\r\nb\r\n" || r == "a\r\nA\r\nb\r\n") << r.toStdString();
}

TEST_F(FonctionsFichier, TriFichierTexteDonneLOrdreDuTriEnFichier)
{
    // The same lines sorted as fixed-width records inside a work file (TriRapideFichier) and by
    // TriFichierTexte end in the very same order, equal keys included.
    std::mt19937 alea(7);
    // Seven characters, so the modulo 7 below leaves out the closing NUL. So few characters in
    // lines of 0 to 4 give many repeated or case-equal keys, and it is among those that two sorts
    // could differ.
    const char lettres[] = "aAbB _\t";
    QStringList source;
    int largeur = 0;
    for (int i = 0; i < 600; ++i) {
        QString l;
        const int n = int(alea() % 5);
        for (int k = 0; k < n; ++k)
            l += QLatin1Char(lettres[alea() % 7]);
        source << l;
        // The records share one width, that of the longest line, so it must be known before the
        // first is written.
        largeur = std::max(largeur, int(l.size()));
    }
    for (bool croissant : {true, false}) {
        QByteArray texte;
        for (const QString &l : source)
            texte += l.toLatin1() + "\r\n";
        ASSERT_TRUE(writeBytes(chemin("cles.txt"), texte));
        QFile travail(chemin("travail.bin"));
        ASSERT_TRUE(travail.open(QIODevice::ReadWrite | QIODevice::Truncate));
        // Each line is filled up to the common width, so that record k starts at byte offset (k -
        // 1) times the width.
        for (const QString &l : source)
            travail.write(CompleteADroite(l, largeur).toLatin1());
        ASSERT_TRUE(TriRapideFichier(1, source.size(), travail, croissant, largeur));
        // The writes and the sort went through this same QFile and moved its position; reading
        // must begin at the first record.
        ASSERT_TRUE(travail.seek(0));
        QByteArray attendu;
        // The filling is cut off again and the line end added, so that both results are compared
        // as plain lines.
        for (int k = 0; k < source.size(); ++k)
            attendu += ChaineAvantNul(QString::fromLatin1(travail.read(largeur))).toLatin1() + "\r\n";
        travail.close();

        int l = 0;
        ASSERT_TRUE(TriFichierTexte(chemin("cles.txt"), chemin("cles.tmp"), croissant, l));
        EXPECT_EQ(l, largeur);
        EXPECT_EQ(readBytes(chemin("cles.txt")), attendu) << croissant;
    }
}

TEST_F(FonctionsFichier, TriFichierTexteSansTemporaireLaisseLeFichier)
{
    ASSERT_TRUE(writeBytes(chemin("t.txt"), "b\r\na\r\n"));
    int largeur = 0;
    // The folder absent does not exist, so the temporary file cannot be created, and the original
    // must then stay in its unsorted order.
    EXPECT_FALSE(TriFichierTexte(chemin("t.txt"), chemin("absent/t.tmp"), true, largeur));
    EXPECT_EQ(readBytes(chemin("t.txt")), QByteArray("b\r\na\r\n"));
    EXPECT_FALSE(TriFichierTexte(chemin("absent.txt"), chemin("t.tmp"), true, largeur));
    EXPECT_FALSE(QFileInfo::exists(chemin("absent.txt")));
}

// ---------------------------------------------------------------- paths

TEST(CheminsFichiers, RacineEtType)
{
    // A drive gives its letter and colon without the backslash, a network path its server with the
    // backslash after it if there is one, an address its scheme. The scheme is recognised in any
    // letter case and returned as written. An unknown one such as httpx has no root and is no
    // address.
    struct { const char *chemin, *racine; bool adresse; } cas[] = {
        {"C:\\dir\\f.txt", "C:", false},          {"c:", "c:", false},
        {"\\\\serveur\\partage\\x", "\\\\serveur\\", false}, {"\\\\serveur", "\\\\serveur", false},
        {"http://site/a", "http://", true},       {"HTTPS://x", "HTTPS://", true},
        {"mailto:a@b.fr", "mailto:", true},       {"Ftp://h/", "Ftp://", true},
        {"telnet://h", "telnet://", true},        {"news://h", "news://", true},
        {"/home/u/f", "/", false},                {"rel/f", "", false},
        {"", "", false},                          {"httpx://h", "", false},
    };
    for (const auto &c : cas) {
        // Starts as the opposite of the expected value, so a call that does not set it is caught.
        bool adresse = !c.adresse;
        EXPECT_EQ(RacineChemin(QString::fromUtf8(c.chemin), adresse), QString::fromUtf8(c.racine)) << c.chemin;
        EXPECT_EQ(adresse, c.adresse) << c.chemin;
        EXPECT_EQ(TypeChemin(QString::fromUtf8(c.chemin)), c.adresse) << c.chemin;
    }
}

TEST(CheminsFichiers, DecoupageDesChemins)
{
    // The folder keeps its last separator, except at the root of a drive, where C:\f.txt gives C:
    // alone; joining that to the name again needs a backslash in between. Slashes and backslashes
    // both separate, even mixed in one path. The last point starts the extension: a.b.c leaves
    // a.b.
    struct { const char *chemin, *dossier, *nom, *sansExtension; } cas[] = {
        {"C:\\dir\\f.txt", "C:\\dir\\", "f.txt", "f"},
        {"C:\\f.txt", "C:", "f.txt", "f"},
        {"http://site/a/b.html", "http://site/a/", "b.html", "b"},
        {"/home/u/Photo.jpg", "/home/u/", "Photo.jpg", "Photo"},
        {"dir/f.txt", "dir/", "f.txt", "f"},
        {"f.txt", "", "f.txt", "f"},
        {"\\\\serveur\\partage\\f", "\\\\serveur\\partage\\", "f", "f"},
        {"a/b\\c", "a/b\\", "c", "c"},
        {"dir/", "dir/", "", ""},
        {"a.b.c", "", "a.b.c", "a.b"},
        {"C:\\x\\sans", "C:\\x\\", "sans", "sans"},
    };
    for (const auto &c : cas) {
        const QString p = QString::fromUtf8(c.chemin);
        EXPECT_EQ(CheminDuFichier(p), QString::fromUtf8(c.dossier)) << c.chemin;
        EXPECT_EQ(NomFichierSansChemin(p), QString::fromUtf8(c.nom)) << c.chemin;
        EXPECT_EQ(NomFichierSansExtension(p), QString::fromUtf8(c.sansExtension)) << c.chemin;
    }
    // The extension comes in capitals and without its point, so jpg and Jpg both compare equal to
    // JPG. Quotation marks around the name do not end up in it, and a name that ends in a point
    // has none.
    struct { const char *nom, *extension; } ext[] = {
        {"Photo.jpg", "JPG"}, {"sans", ""}, {"\"a b.txt\"", "TXT"}, {"x.tar.gz", "GZ"}, {"a.", ""}, {"f.Cry", "CRY"},
    };
    for (const auto &c : ext)
        EXPECT_EQ(ExtensionFichier(QString::fromUtf8(c.nom)), QString::fromUtf8(c.extension)) << c.nom;
}

TEST(CheminsFichiers, SepareCommande)
{
    // The first space outside quotation marks cuts the line. Marks that enclose the whole program
    // name are dropped; marks inside it, as in the last case, stay in the name but still protect
    // their space.
    struct { const char *ligne, *programme, *parametres; } cas[] = {
        {"\"C:\\Program Files\\x.exe\" -a b", "C:\\Program Files\\x.exe", "-a b"},
        {"prog", "prog", ""},
        {"a b c", "a", "b c"},
        {"\"seul\"", "seul", ""},
        {"x\"a b\"y z", "x\"a b\"y", "z"},
    };
    for (const auto &c : cas) {
        // The ? shows that both outputs are set, parametres to an empty text when the line has
        // none.
        QString programme = QStringLiteral("?"), parametres = QStringLiteral("?");
        SepareCommande(QString::fromUtf8(c.ligne), programme, parametres);
        EXPECT_EQ(programme, QString::fromUtf8(c.programme)) << c.ligne;
        EXPECT_EQ(parametres, QString::fromUtf8(c.parametres)) << c.ligne;
    }
}

// ---------------------------------------------------------------- byte ranges

TEST_F(FonctionsFichier, EcritEtLitChaineA)
{
    EXPECT_TRUE(EcritChaineA(chemin("b.bin"), QStringLiteral("abc"), 1));
    EXPECT_TRUE(EcritChaineA(chemin("b.bin"), QString::fromUtf8("é"), 2));
    // The literal is split because c is a hex digit and would be read as part of the escape. é is
    // the one byte E9, so writing it at 2 replaces b and leaves c in place.
    EXPECT_EQ(readBytes(chemin("b.bin")), QByteArray("a\xE9" "c"));
    // Position 6 lies past the three bytes there are, so the file grows to 6. What fills bytes 4
    // and 5 is not checked.
    EXPECT_TRUE(EcritChaineA(chemin("b.bin"), QStringLiteral("Z"), 6));
    EXPECT_EQ(TailleFichier(chemin("b.bin")), 6);
    EXPECT_EQ(readBytes(chemin("b.bin")).right(1), QByteArray("Z"));
    EXPECT_EQ(LitChaineA(chemin("b.bin"), 2, 2), QString::fromUtf8("éc"));
    EXPECT_EQ(LitChaineA(chemin("absent"), 1, 2), QString());
    EXPECT_EQ(LitChaineA(chemin("b.bin"), 6, qint64(1) << 40), QStringLiteral("Z")); // a count past the end
    EXPECT_EQ(LitChaineA(chemin("b.bin"), 7, 1), QString());
    // Positions start at 1, so 0 is refused.
    EXPECT_FALSE(EcritChaineA(chemin("b.bin"), QStringLiteral("x"), 0));
}

TEST_F(FonctionsFichier, InsereChaineDansFichier)
{
    // The position is the one the first inserted byte takes: 4 puts XY after abc, and 7, one past
    // the six bytes, adds it at the end.
    struct { qint64 position; const char *attendu; } cas[] = {
        {1, "XYabcdef"}, {4, "abcXYdef"}, {6, "abcdeXYf"}, {7, "abcdefXY"},
    };
    for (const auto &c : cas) {
        ASSERT_TRUE(writeBytes(chemin("i.txt"), "abcdef"));
        EXPECT_TRUE(InsereChaineDansFichier(chemin("i.txt"), chemin("i.tmp"), QStringLiteral("XY"), c.position));
        EXPECT_EQ(readBytes(chemin("i.txt")), QByteArray(c.attendu)) << c.position;
        EXPECT_FALSE(QFileInfo::exists(chemin("i.tmp")));
    }
    // A missing file is treated as an empty one, whose only place for an insertion is 1.
    EXPECT_TRUE(InsereChaineDansFichier(chemin("neuf.txt"), chemin("neuf.tmp"), QStringLiteral("XY"), 1));
    EXPECT_EQ(readBytes(chemin("neuf.txt")), QByteArray("XY"));

    // The rewrite keeps the file's permissions.
    ASSERT_TRUE(writeBytes(chemin("p.txt"), "abc"));
    QFile::setPermissions(chemin("p.txt"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(InsereChaineDansFichier(chemin("p.txt"), chemin("p.tmp"), QStringLiteral("-"), 2));
    // Qt's User flags describe the rights of whoever runs the test and so depend on the account;
    // they are masked out, and the owner, group and other bits are compared.
    const QFile::Permissions sansUtilisateur = ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFile::permissions(chemin("p.txt")) & sansUtilisateur, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(FonctionsFichier, InsereChaineSansTemporaireLaisseLeFichier)
{
    ASSERT_TRUE(writeBytes(chemin("i.txt"), "abcdef"));
    // With no temporary file to build the new content in, the insertion is refused rather than
    // made in place.
    EXPECT_FALSE(InsereChaineDansFichier(chemin("i.txt"), chemin("absent/i.tmp"), QStringLiteral("XY"), 3));
    EXPECT_EQ(readBytes(chemin("i.txt")), QByteArray("abcdef"));
    // A temporary path that is a folder cannot be written either.
    QDir(dossier.path()).mkdir(QStringLiteral("dossier.tmp"));
    EXPECT_FALSE(InsereChaineDansFichier(chemin("i.txt"), chemin("dossier.tmp"), QStringLiteral("XY"), 3));
    EXPECT_EQ(readBytes(chemin("i.txt")), QByteArray("abcdef"));
    // The folder standing at that path is neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(chemin("dossier.tmp")).isDir());
}

TEST_F(FonctionsFichier, ChercheChaineDansFichier)
{
    // "XYZ" at 9999..10001 straddles the first 10,000-byte block.
    QByteArray contenu(9998, 'a');
    contenu += "XYZ";
    contenu += QByteArray(5000, 'b');
    contenu += "Cr\xC8me FIN";
    ASSERT_TRUE(writeBytes(chemin("c.bin"), contenu));
    const qint64 taille = contenu.size();
    // debut is both input and output: it ends as the start of the last block searched. The next
    // block begins 10000 less the length of the text further on, so 1 + 10000 - 3 = 9998 for XYZ
    // and 9996 for crème. This overlap is what finds a match across the edge of a block. A start
    // past the end is left as given. È in the file against è in the search shows that ignoring
    // case covers accented letters.
    struct { qint64 debut; const char *cherche; bool sansCasse; qint64 attendu; qint64 debutFinal; } cas[] = {
        {1, "XYZ", false, 9999, 9998},
        {1, "xyz", true, 9999, 9998},
        {1, "xyz", false, -1, 9998},
        {1, "FIN", false, taille - 2, 9998},
        {1, "crème", true, taille - 8, 1 + 10000 - 5},
        {10000, "XYZ", false, -1, 10000},
        {taille + 5, "a", false, -1, taille + 5},
        {1, "aaa", false, 1, 1},
    };
    for (const auto &c : cas) {
        qint64 debut = c.debut;
        EXPECT_EQ(ChercheChaineDansFichier(chemin("c.bin"), debut, QString::fromUtf8(c.cherche), c.sansCasse), c.attendu)
            << c.cherche << " " << c.debut;
        EXPECT_EQ(debut, c.debutFinal) << c.cherche << " " << c.debut;
    }
    qint64 debut = 1;
    EXPECT_EQ(ChercheChaineDansFichier(chemin("absent"), debut, QStringLiteral("x"), false), -1);
    EXPECT_FALSE(QFileInfo::exists(chemin("absent")));
}

TEST_F(FonctionsFichier, CopieBlocFichier)
{
    const QByteArray source = octetsAleatoires(25000, 1);
    ASSERT_TRUE(writeBytes(chemin("s.bin"), source));
    // Two and a half blocks, into a new file.
    EXPECT_TRUE(CopieBlocFichier(chemin("s.bin"), chemin("c.bin"), 1, 25000, 1));
    EXPECT_EQ(readBytes(chemin("c.bin")), source);
    // Appending a whole file to another: first 1, last its length, at the target's length + 1.
    EXPECT_TRUE(CopieBlocFichier(chemin("s.bin"), chemin("c.bin"), 1, 25000, TailleFichier(chemin("c.bin")) + 1));
    EXPECT_EQ(readBytes(chemin("c.bin")), source + source);
    // A middle range over the start of an existing file.
    EXPECT_TRUE(CopieBlocFichier(chemin("s.bin"), chemin("c.bin"), 12001, 24000, 1));
    // The range is 12000 bytes long and covers the first 12000 of the 50000 in the target. The
    // rest stays, so a copy does not shorten the file it writes into.
    EXPECT_EQ(readBytes(chemin("c.bin")), source.mid(12000, 12000) + source.mid(12000) + source);
    // first > last: false, nothing touched, no file created.
    EXPECT_FALSE(CopieBlocFichier(chemin("s.bin"), chemin("rien.bin"), 5, 4, 1));
    EXPECT_FALSE(QFileInfo::exists(chemin("rien.bin")));
    // A range past the end of the source fails.
    EXPECT_FALSE(CopieBlocFichier(chemin("s.bin"), chemin("d.bin"), 20001, 30000, 1));
    EXPECT_FALSE(CopieBlocFichier(chemin("absent.bin"), chemin("d.bin"), 1, 10, 1));

    // With channels the caller opened: they stay open.
    QFile s(chemin("s.bin")), c(chemin("canal.bin"));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    ASSERT_TRUE(c.open(QIODevice::ReadWrite | QIODevice::Truncate));
    EXPECT_TRUE(CopieBlocFichier(QString(), QString(), 101, 200, 1, &s, &c));
    // The 100 bytes go to 101, behind those of the first call, and are read from 1 although the
    // source stood further on: the positions given count, not where the channels were left.
    EXPECT_TRUE(CopieBlocFichier(QString(), QString(), 1, 100, 101, &s, &c));
    EXPECT_TRUE(s.isOpen());
    EXPECT_TRUE(c.isOpen());
    // QFile buffers its writes; closing puts them in the file before it is read by its path.
    c.close();
    EXPECT_EQ(readBytes(chemin("canal.bin")), source.mid(100, 100) + source.left(100));
}

TEST_F(FonctionsFichier, SupprimeBlocFichier)
{
    // A cut that reaches the end of the file is made, but answers false: nothing was left to copy.
    struct { qint64 premier, dernier; const char *attendu; bool resultat; } cas[] = {
        {3, 5, "abfgh", true}, {4, 0, "abc", true}, {1, 0, "", true}, {1, 8, "", false}, {6, 8, "abcde", false},
        {6, 20, "abcde", false}, {1, 1, "bcdefgh", true}, {8, 8, "abcdefg", false}, {9, 0, "abcdefgh", true},
        {7, 7, "abcdefh", true},
    };
    // An end of 0 means the end of the file and answers true, where the same cut with the end
    // written as 8 answers false. An end past the file, such as 20, is cut to it. A start of 9,
    // one past the eight bytes, removes nothing and succeeds. So false alone does not mean that
    // the file is unchanged.
    for (const auto &c : cas) {
        ASSERT_TRUE(writeBytes(chemin("s.txt"), "abcdefgh"));
        EXPECT_EQ(SupprimeBlocFichier(chemin("s.txt"), chemin("s.tmp"), c.premier, c.dernier), c.resultat)
            << c.premier << ".." << c.dernier;
        EXPECT_EQ(readBytes(chemin("s.txt")), QByteArray(c.attendu)) << c.premier << ".." << c.dernier;
        EXPECT_FALSE(QFileInfo::exists(chemin("s.tmp")));
    }
    const QByteArray grand = octetsAleatoires(30000, 2);
    ASSERT_TRUE(writeBytes(chemin("g.bin"), grand));
    EXPECT_TRUE(SupprimeBlocFichier(chemin("g.bin"), chemin("g.tmp"), 5001, 27000));
    // The cut takes 22000 bytes, 5001 to 27000, which leaves the first 5000 and the last 3000
    // joined together.
    EXPECT_EQ(readBytes(chemin("g.bin")), grand.left(5000) + grand.mid(27000));
    EXPECT_FALSE(SupprimeBlocFichier(chemin("absent.txt"), chemin("a.tmp"), 1, 2));
    EXPECT_FALSE(QFileInfo::exists(chemin("absent.txt")));
}

TEST_F(FonctionsFichier, SupprimeBlocEnEchecLaisseLOriginal)
{
    struct { const char *temporaire; qint64 premier, dernier; } cas[] = {
        {"s.tmp", 20, 0},           // the bytes before the cut do not all exist
        {"s.tmp", 5, 3},            // an inverted range
        {"s.tmp", 0, 3},            // positions start at 1
        {"absent/s.tmp", 2, 3},     // the temporary file cannot be written
        {"dossier.tmp", 2, 3},
        {"s.txt", 2, 3},            // the temporary path is the file itself
    };
    QDir(dossier.path()).mkdir(QStringLiteral("dossier.tmp"));
    for (const auto &c : cas) {
        // Written afresh for each case, so that a cut wrongly made in one does not alter the input
        // of the next.
        ASSERT_TRUE(writeBytes(chemin("s.txt"), "abcdefgh"));
        EXPECT_FALSE(SupprimeBlocFichier(chemin("s.txt"), chemin(QString::fromUtf8(c.temporaire)), c.premier, c.dernier))
            << c.temporaire << " " << c.premier << ".." << c.dernier;
        EXPECT_EQ(readBytes(chemin("s.txt")), QByteArray("abcdefgh")) << c.temporaire;
        // Looked for after each case, also those that name another temporary path, so a refused
        // call leaves no s.tmp whatever the reason.
        EXPECT_FALSE(QFileInfo(chemin("s.tmp")).exists());
    }
}

TEST_F(FonctionsFichier, RemplacementAtomique)
{
    ASSERT_TRUE(writeBytes(chemin("cible.txt"), "ancien"));
    ASSERT_TRUE(writeBytes(chemin("cible.tmp"), "nouveau"));
    // The temporary file takes the target's place, so its own name disappears and the old content
    // is gone.
    EXPECT_TRUE(RemplaceParFichierTemporaire(chemin("cible.tmp"), chemin("cible.txt")));
    EXPECT_EQ(readBytes(chemin("cible.txt")), QByteArray("nouveau"));
    EXPECT_FALSE(QFileInfo::exists(chemin("cible.tmp")));
    EXPECT_FALSE(RemplaceParFichierTemporaire(chemin("absent.tmp"), chemin("cible.txt")));
    // One path given for both is refused, as is the missing temporary file above; the target keeps
    // its last content through both.
    EXPECT_FALSE(RemplaceParFichierTemporaire(chemin("cible.txt"), chemin("cible.txt")));
    EXPECT_EQ(readBytes(chemin("cible.txt")), QByteArray("nouveau"));
}
