// ZIP reading and unpacking: archives of zip, 7z and Python's zipfile unpack like unzip unpacks them;
// built archives cover passwords, names, broken entries and the file writing.
#include "downloader/core/ZipArchive.h"
#include "downloader/core/ZipCrc32.h"
#include "downloader/core/ZipEncrypt.h"
#include "downloader/core/ZipFichiers.h"
#include "platform/Dialogues.h"
#include "test_support.h"
#include "zip_outils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace ziptest;

namespace {
// Reads the archive and unpacks every entry into the folder; the unpacking's result
// (or 100 + the reading's error flag when the directory could not be read).
int deballe(const QString &archive, const QString &dossier)
{
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(archive, erreur);
    // An error flag of 1 comes out as 101, the value that the ZIP64 and split-archive tests look
    // for.
    if (erreur != 0)
        return 100 + erreur;
    int resultat = 99;
    // One flag per entry, all set. A list of another length is refused as a whole, as
    // DirectoryReading checks.
    zip.UnPack(QList<bool>(zip.FileCount(), true), dossier, resultat);
    return resultat;
}

// Gives each test its own temporary folder, removed with the fixture when the test ends. Archives
// and unpacked folders go there, so a test can list the whole folder to look for files written
// outside their target.
class Zip : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString chemin(const QString &rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    // Returns the full path. A name used twice in one test replaces the earlier archive, which the
    // loops below rely on.
    QString ecritArchive(const QString &nom, const QByteArray &octets) const
    {
        testsupport::writeBytes(chemin(nom), octets);
        return chemin(nom);
    }
};

const char *const SCRIPT_PYTHON = R"(
import io, random, sys, zipfile
class Flux(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
r = random.Random(5)
texte = b' '.join(r.choice([b'farine', b'beurre', b'sucre', b'cuire']) for _ in range(40000))
bruit = bytes(r.getrandbits(8) for _ in range(30000))
with open(sys.argv[1], 'wb') as sortie:
    with zipfile.ZipFile(Flux(sortie), 'w', compression=zipfile.ZIP_DEFLATED) as zf:
        zf.comment = b'Archive de test'
        for nom, donnees, methode in [('texte.txt', texte, zipfile.ZIP_DEFLATED),
                                      ('stocke.bin', bruit, zipfile.ZIP_STORED),
                                      ('vide.txt', b'', zipfile.ZIP_DEFLATED),
                                      ('vide-stocke.txt', b'', zipfile.ZIP_STORED),
                                      ('sous/caf\u00e9 cr\u00e8me.txt', texte[:5000], zipfile.ZIP_DEFLATED),
                                      ('sous/grand.bin', (bruit + texte) * 20, zipfile.ZIP_DEFLATED)]:
            info = zipfile.ZipInfo(nom, date_time=(2020, 3, 4, 5, 6, 8))
            info.compress_type = methode
            with zf.open(info, 'w') as f:
                f.write(donnees)
        zf.writestr(zipfile.ZipInfo('dossier vide/', date_time=(2020, 3, 4, 5, 6, 8)), b'')
)";
}

// unzip is the reference: for each archive both programs unpack into a folder of their own, and
// the two trees must match in paths and in content. The whole test is skipped when one of the four
// tools is absent.
TEST_F(Zip, ArchivesOfOutsidePackersUnpackLikeUnzip)
{
    for (const char *p : {"zip", "unzip", "7z", "python3"})
        if (!programmeDisponible(QString::fromLatin1(p)))
            GTEST_SKIP() << p << " is not installed";
    const QString corpus = chemin(QStringLiteral("corpus"));
    creeCorpus(corpus);
    ASSERT_EQ(lance(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(SCRIPT_PYTHON),
                                                chemin(QStringLiteral("python.zip"))},
                    tmp.path()),
              0);

    struct Cas {
        const char *nom;
        QString programme;
        QStringList arguments; // run in the corpus folder
        QString motDePasse;
        QString sortieStandard; // archive written to the standard output
        QString methodeAttendue;
    };
    // The packers run in the corpus folder, so the archive is named by its absolute path. That
    // also keeps it out of the files being packed.
    const QString a = tmp.path() + QLatin1Char('/');
    // The cases differ in what the reader meets: stored and deflated data, encryption from two
    // packers, an archive streamed to the standard output, Deflate64, and data descriptors from
    // Python.
    const std::vector<Cas> cas = {
        {"zip stored", "zip", {"-r", "-q", "-0", a + "stocke.zip", "."}, "", "", "No Compression"},
        {"zip deflated", "zip", {"-r", "-q", "-9", a + "deflate.zip", "."}, "", "", "Deflated"},
        {"zip password", "zip", {"-r", "-q", "-P", "secret", a + "chiffre.zip", "."}, "secret", "", "Deflated"},
        {"zip password streamed", "zip", {"-r", "-q", "-P", "s3cr3t", "-", "."}, "s3cr3t", a + "flux.zip", "Deflated"},
        {"7z deflate64", "7z", {"a", "-tzip", "-mm=Deflate64", "-mx=9", a + "d64.zip", "*"}, "", "", "Enhanced Deflating"},
        {"7z zipcrypto", "7z", {"a", "-tzip", "-mem=ZipCrypto", "-pPASS", a + "zc.zip", "*"}, "PASS", "", "Deflated"},
        {"python streamed", "", {}, "", "", "Deflated"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QString archive = c.sortieStandard;
        if (!c.programme.isEmpty()) {
            ASSERT_EQ(lance(c.programme, c.arguments, corpus, c.sortieStandard), 0);
            // Each of these commands ends with the archive and then what to pack, so the archive
            // is the last argument but one. The streamed case passes a dash there and has its path
            // in sortieStandard instead.
            if (archive.isEmpty())
                archive = c.arguments.at(c.arguments.size() - 2);
        } else {
            archive = chemin(QStringLiteral("python.zip"));
        }
        const QString nous = chemin(QStringLiteral("nous-%1").arg(QString::fromLatin1(c.nom)));
        const QString lui = chemin(QStringLiteral("unzip-%1").arg(QString::fromLatin1(c.nom)));
        QStringList argsUnzip = {QStringLiteral("-o"), QStringLiteral("-qq")};
        if (!c.motDePasse.isEmpty())
            argsUnzip << QStringLiteral("-P") << c.motDePasse;
        argsUnzip << archive << QStringLiteral("-d") << lui;
        ASSERT_EQ(lance(QStringLiteral("unzip"), argsUnzip, tmp.path()), 0);

        RepondeurScripte r;
        // The answer is prepared even without a password; the check on r.textes() then shows that
        // it was not asked for.
        r.prevoitSaisie(c.motDePasse);
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(archive, erreur);
        ASSERT_EQ(erreur, 0);
        bool methodeVue = false;
        // Entries are numbered from 1. One match is enough, because packers store folders, empty
        // files and data that do not shrink, whatever method was requested.
        for (int i = 1; i <= zip.FileCount(); ++i)
            methodeVue = methodeVue || zip.Method(i) == c.methodeAttendue;
        EXPECT_TRUE(methodeVue) << qPrintable(c.methodeAttendue);
        int resultat = 99;
        zip.UnPack(QList<bool>(zip.FileCount(), true), nous, resultat);
        EXPECT_EQ(resultat, UnPackTermine);
        // Only the password prompt, once, when there is a password.
        EXPECT_EQ(r.textes(), c.motDePasse.isEmpty() ? QStringList() : QStringList{QStringLiteral("Give Password")});

        const QMap<QString, QByteArray> attendu = arbre(lui), obtenu = arbre(nous);
        // Guards against two empty trees that would compare equal.
        EXPECT_GT(attendu.size(), 5);
        // The paths are compared on their own first: value() gives empty bytes for an absent path,
        // which would pass for an empty file such as vide.txt in the loop below.
        EXPECT_EQ(obtenu.keys(), attendu.keys());
        // EXPECT_TRUE on the comparison keeps megabytes of content out of a failure's output; the
        // key tells which file differs.
        for (auto it = attendu.cbegin(); it != attendu.cend(); ++it)
            EXPECT_TRUE(obtenu.value(it.key()) == it.value()) << qPrintable(it.key());
        // Among these archives, only Python's has a comment and an accented name, which zipfile
        // writes in UTF-8 with flag bit 11.
        if (c.programme.isEmpty()) {
            EXPECT_EQ(zip.CommentsPack(), QStringLiteral("Archive de test"));
            EXPECT_TRUE(obtenu.contains(QStringLiteral("sous/caf\u00e9 cr\u00e8me.txt")));
        }
    }
}

// A password that differs in the case of one letter, an empty one and no answer at all must end
// alike: the refusal code, one prompt, one message and no file.
TEST_F(Zip, WrongOrMissingPasswordStopsTheUnpacking)
{
    if (!programmeDisponible(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    const QString corpus = chemin(QStringLiteral("c"));
    testsupport::writeBytes(corpus + QStringLiteral("/a.txt"), texte(5000, 1));
    testsupport::writeBytes(corpus + QStringLiteral("/b.txt"), texte(5000, 2));
    // zip draws each entry's encryption header at random, and a wrong password passes its one-byte check
    // once in 256 entries (the format cannot tell sooner): such an archive is made again.
    const auto refuseSecret = [&] {
        // Unpacks into a folder of its own, essai, so that whatever a wrong password lets through
        // there cannot appear in sortie, which is checked to be empty below.
        RepondeurScripte r;
        r.prevoitSaisie(QStringLiteral("Secret"));
        return deballe(chemin("p.zip"), chemin(QStringLiteral("essai"))) == UnPackMotDePasseRefuse;
    };
    int essais = 0;
    do {
        // zip adds to an archive that exists, so the old one is removed to have both entries
        // enciphered again with new headers.
        QFile::remove(chemin("p.zip"));
        ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-P", "secret", chemin("p.zip"), "a.txt", "b.txt"}, corpus), 0);
    } while (!refuseSecret() && ++essais < 10);
    // An archive that refuses the wrong password leaves the loop with essais below 10; ten in a
    // row that do not refuse it bring essais to 10 and stop the test here.
    ASSERT_LT(essais, 10);
    for (const std::optional<QString> &saisie : {std::optional<QString>(QStringLiteral("Secret")),
                                                 std::optional<QString>(QString()), std::optional<QString>()}) {
        // A new responder for each answer, so that the dialogs counted below belong to this
        // unpacking alone.
        RepondeurScripte r;
        r.prevoitSaisie(saisie);
        const QString sortie = chemin(QStringLiteral("sortie"));
        EXPECT_EQ(deballe(chemin("p.zip"), sortie), UnPackMotDePasseRefuse);
        EXPECT_EQ(r.textes(), (QStringList{"Give Password", "Password is incorrect"}));
        // Stops the test when the count is wrong, because the lines below index both dialogs.
        ASSERT_EQ(r.vues.size(), 2u);
        EXPECT_EQ(r.vues[0].genre, GenreDialogue::Saisie);
        EXPECT_EQ(r.vues[0].titre, QStringLiteral("Password requered"));
        EXPECT_EQ(r.vues[1].icone, IconeMessage::Aucune);
        EXPECT_TRUE(arbre(sortie).isEmpty());
    }
}

TEST_F(Zip, TraditionalEncryptionCheckByteFollowsTheDataDescriptorFlag)
{
    // The check byte is the CRC's high byte, or the DOS time's high byte when flag bit 3 is set;
    // the time here differs from the CRC in that byte.
    EntreeTest sansDescripteur{"a.txt", texte(3000, 3)};
    sansDescripteur.motDePasse = "mdp";
    EntreeTest avecDescripteur{"b.txt", aleatoire(3000, 4)};
    avecDescripteur.motDePasse = "mdp";
    avecDescripteur.descripteur = true;
    // Stored data with a descriptor: the local header holds zero for both sizes and the data do
    // not mark their own end, so the length has to come from the central directory.
    avecDescripteur.methode = 0;
    // Were the two bytes equal, the test could not tell which of them the reader compares.
    ASSERT_NE(quint8(crcZlib(avecDescripteur.donnees) >> 24), quint8(avecDescripteur.heure >> 8));
    const QString archive = ecritArchive("c.zip", construitZip({sansDescripteur, avecDescripteur}));
    RepondeurScripte r;
    r.prevoitSaisie(QStringLiteral("mdp"));
    EXPECT_EQ(deballe(archive, chemin("x")), UnPackTermine);
    EXPECT_EQ(r.textes(), QStringList{"Give Password"}); // asked once for both entries
    EXPECT_EQ(testsupport::readBytes(chemin("x/a.txt")), sansDescripteur.donnees);
    EXPECT_EQ(testsupport::readBytes(chemin("x/b.txt")), avecDescripteur.donnees);
}

TEST_F(Zip, NamesThatLeaveTheFolderAreRefused)
{
    // Each name gets out in its own way: through parent folders at the start or after a first
    // folder, from the root, with a drive letter with or without a backslash behind it, through a
    // network path, or with backslashes as separators. The last one, sous/.., comes back to the
    // destination folder itself.
    const QList<QByteArray> refuses = {"../x.txt", "/abs.txt", "C:\\x.txt", "a/../../x.txt", "c:x.txt",
                                       "\\\\serveur\\partage\\x.txt", "..\\y.txt", "sous/.."};
    std::vector<EntreeTest> entrees;
    for (const QByteArray &n : refuses)
        entrees.push_back({n, "dehors"});
    // Placed behind the refused names, to check that a refusal does not stop the entries after it.
    entrees.push_back({"sous/bon.txt", "dedans"});
    const QString archive = ecritArchive("t.zip", construitZip(entrees));
    // Three folders deep, so that a file climbing one level out of the target would still land in
    // the temporary folder and be seen in the listing below.
    const QString cible = chemin("a/b/cible");
    QDir().mkpath(cible);
    RepondeurScripte r;
    EXPECT_EQ(deballe(archive, cible), UnPackEntreeEnEchec);
    // One message per refused entry, in archive order, with the name as it was written,
    // backslashes included.
    QStringList attendus;
    for (const QByteArray &n : refuses)
        attendus << QStringLiteral("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : son chemin sortirait "
                                   "du dossier de destination.")
                        .arg(QString::fromLatin1(n));
    EXPECT_EQ(r.textes(), attendus);
    for (const DemandeDialogue &v : r.vues)
        EXPECT_EQ(v.icone, IconeMessage::Exclamation);
    // Only the safe entry was written, inside the target; nothing appeared anywhere else.
    const QMap<QString, QByteArray> tout = arbre(tmp.path());
    QStringList fichiers;
    // Folders are left aside here: the list holds only files, among them the archive itself.
    for (auto it = tout.cbegin(); it != tout.cend(); ++it)
        if (it.value() != "<dossier>")
            fichiers << it.key();
    EXPECT_EQ(fichiers, (QStringList{"a/b/cible/sous/bon.txt", "t.zip"}));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs.txt")));
    // The writing routine, called directly, refuses such a path too and returns 1.
    EXPECT_EQ(EcritFichierArchive(QStringLiteral("../x"), cible, "x", 0, 0), 1);
    // Two dots inside a longer name, or one at its start, belong to an ordinary name and must not
    // be taken for a parent folder.
    EXPECT_TRUE(CheminArchiveSur(QStringLiteral("a/..b/c..d/.x")));
}

TEST_F(Zip, EntryNamesInUtf8OrWindows1252)
{
    // UTF-8 with flag bit 11 from any host, or without it from a Unix host when the bytes are UTF-8;
    // anything else in the Windows code page.
    EntreeTest utf8{"caf\xc3\xa9.txt", "u"};
    // Bit 11 declares the name as UTF-8 and is enough by itself, even with the MS-DOS host set on
    // the next line.
    utf8.flags = 0x0800;
    // The high byte 0 is the MS-DOS host and the low byte 20 is version 2.0.
    utf8.versionMadeBy = 20;
    EntreeTest unix{"unix-\xc3\xa9t\xc3\xa9.txt", "x"};
    EntreeTest dos{"dos-\xc3\xa9.txt", "d"};
    dos.versionMadeBy = 20;
    // The second name also comes from a Unix host, the default, but 0xE8 followed by m is not
    // valid UTF-8. It falls back to Windows-1252, where 0xE8 is è and 0x80 is the euro sign.
    const QString archive = ecritArchive("n.zip", construitZip({utf8, {"cr\xe8me\x80.txt", "w", 0}, unix, dos}));
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(archive, erreur);
    ASSERT_EQ(erreur, 0);
    EXPECT_EQ(zip.FileName(1), QStringLiteral("caf\u00e9.txt"));
    EXPECT_EQ(zip.FileName(2), QStringLiteral("cr\u00e8me\u20ac.txt"));
    EXPECT_EQ(zip.FileName(3), QStringLiteral("unix-\u00e9t\u00e9.txt"));
    // The bytes C3 A9 are those of the first name's é, but with neither the flag nor a Unix host
    // they are read as two Windows-1252 characters, Ã and ©.
    EXPECT_EQ(zip.FileName(4), QStringLiteral("dos-\u00c3\u00a9.txt"));
    int resultat = 99;
    zip.UnPack({true, true, true, true}, chemin("n"), resultat);
    EXPECT_EQ(resultat, UnPackTermine);
    // The decoded name is also the name given to the file on disk, not only the one that FileName
    // returns.
    EXPECT_EQ(testsupport::readBytes(chemin("n/cr\u00e8me\u20ac.txt")), QByteArray("w"));
    EXPECT_EQ(testsupport::readBytes(chemin("n/unix-\u00e9t\u00e9.txt")), QByteArray("x"));
}

TEST_F(Zip, BrokenEntriesLeaveNoFileAndGiveAResult)
{
    struct Cas {
        const char *nom;
        EntreeTest entree;
        // Left empty when the wording is not checked; the loop then only looks at whether
        // something was said.
        QStringList messages;
        int resultat;
    };
    const QByteArray t = texte(20000, 5);
    EntreeTest crc{"f.txt", t};
    // One flipped bit. The data and the size stay right, so only the comparison of the CRC can
    // reveal this entry.
    crc.crc = crcZlib(t) ^ 1;
    EntreeTest taille{"f.txt", t};
    // The data and the CRC are right here, and only the announced size is one byte too large.
    taille.tailleDeclaree = quint32(t.size() + 1);
    EntreeTest videCrc{"f.txt", QByteArray(), 0};
    // The CRC of no data is 0, so an empty stored entry with another value must fail although
    // there is nothing to decode.
    videCrc.crc = 0x1234;
    EntreeTest corrompu{"f.txt", t};
    QByteArray brut = deflateBrut(t);
    // Changes four bits in the middle of the stream. The damage may show as a decoding error, a
    // wrong size or a wrong CRC, so this case gives no wording.
    brut[brut.size() / 2] = char(brut[brut.size() / 2] ^ 0x55);
    corrompu.brut = brut;
    EntreeTest tronque{"f.txt", t};
    // Takes off the last byte. construitZip writes the shortened length in its headers, so the
    // archive is consistent and only the stream ends too soon.
    tronque.brut = deflateBrut(t).left(deflateBrut(t).size() - 1);
    EntreeTest signature{"f.txt", t};
    // One above the real signature. The central header remains correct, so the entry is listed and
    // fails only when its local header is read.
    signature.signatureLocale = 0x04034b51;
    // construitZip compresses only for method 8, so the text is stored as it is under number 6.
    EntreeTest implose{"f.txt", t, 6};
    EntreeTest nlen{"f.txt", "abc"}; // a stored block whose NLEN is wrong: right bytes, corrupt stream
    // A final stored block with LEN 3 as 03 00, then NLEN 00 00 where the complement FC FF
    // belongs. The literal is split so that abc is not read as more hexadecimal digits, and the
    // length 8 is given because of the zero bytes.
    nlen.brut = QByteArray("\x01\x03\x00\x00\x00" "abc", 8);
    const std::vector<Cas> cas = {
        {"crc", crc, {"CRC calculation failed"}, UnPackEntreeEnEchec},
        {"size", taille, {"Error in decompressed size"}, UnPackEntreeEnEchec},
        {"empty with a crc", videCrc, {"CRC error"}, UnPackEntreeEnEchec},
        {"corrupt stream", corrompu, {}, UnPackEntreeEnEchec},
        {"truncated stream", tronque, {}, UnPackEntreeEnEchec},
        {"local signature", signature, {"Error in zipfile"}, UnPackEntreeEnEchec},
        {"imploded", implose, {}, UnPackImpossible},
        {"stored block length", nlen, {"Error in compressed data"}, UnPackEntreeEnEchec},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const QString dossier = chemin(QStringLiteral("sortie-%1").arg(QString::fromLatin1(c.nom)));
        // An earlier version of the file stays as it was.
        testsupport::writeBytes(dossier + QStringLiteral("/f.txt"), "ancien");
        // A good entry follows the broken one and must be unpacked whatever happened before it.
        const QString archive = ecritArchive(QStringLiteral("%1.zip").arg(QString::fromLatin1(c.nom)),
                                             construitZip({c.entree, {"bon.txt", "bon"}}));
        RepondeurScripte r;
        EXPECT_EQ(deballe(archive, dossier), c.resultat);
        // A failure without fixed wording must still say something, whereas the unsupported method
        // shows no dialog and is known by its result code alone.
        if (!c.messages.isEmpty())
            EXPECT_EQ(r.textes(), c.messages);
        else if (c.resultat == UnPackImpossible)
            EXPECT_TRUE(r.textes().isEmpty());
        else
            EXPECT_FALSE(r.textes().isEmpty());
        const QMap<QString, QByteArray> a = arbre(dossier);
        // Any name beyond these two would be a work file left behind by the failed entry.
        EXPECT_EQ(a.keys(), (QStringList{"bon.txt", "f.txt"}));
        EXPECT_EQ(a.value("f.txt"), QByteArray("ancien"));
        EXPECT_EQ(a.value("bon.txt"), QByteArray("bon"));
    }
}

TEST_F(Zip, DirectoryReading)
{
    struct Cas {
        const char *nom;
        QByteArray octets;
        int erreur;
        int nombre;
    };
    // Base of the damaged variants: a file, a folder and a comment. The comment means that the end
    // record has to be searched for instead of being the last 22 bytes.
    const QByteArray normal = construitZip({{"a.txt", "a"}, {"b/", "", 0}}, "un commentaire");
    QByteArray coupe = normal;
    coupe.chop(3); // the comment no longer fits its length
    QByteArray repertoireFaux = normal;
    // Spoils the third byte of the first central signature: the end record still points here, but
    // what it points at is not a central header.
    repertoireFaux[int(normal.indexOf("PK\x01\x02")) + 2] = 'X';
    // Bytes after the end record are accepted, while a comment shorter than its declared length is
    // not. The archive without entries is just the 22-byte end record, and 4 + 17 = 21 bytes are
    // one too few. In the last case the directory is cut out, so its declared size runs past the
    // place where the end record now stands.
    const std::vector<Cas> cas = {
        {"normal", normal, 0, 2},
        {"with trailing bytes", normal + "garbage", 0, 2},
        {"no entries", construitZip({}), 0, 0},
        {"shorter than an end record", QByteArray("PK\x05\x06", 4) + QByteArray(17, '\0'), 1, 0},
        {"not a zip", aleatoire(5000, 6), 1, 0},
        {"comment cut", coupe, 1, 0},
        {"bad central signature", repertoireFaux, 1, 0},
        {"directory past the end record", normal.left(normal.indexOf("PK\x01\x02")) + normal.mid(normal.indexOf("PK\x05\x06")), 1, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(ecritArchive("d.zip", c.octets), erreur);
        EXPECT_EQ(erreur, c.erreur);
        EXPECT_EQ(zip.FileCount(), c.nombre);
    }
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("absent.zip"), erreur);
    EXPECT_EQ(erreur, 1);
    // The object that has just failed on an absent file now reads a good archive, so a failure
    // must not keep it from being used again.
    zip.Get_Contents(ecritArchive("d.zip", normal), erreur);
    EXPECT_EQ(zip.CommentsPack(), QStringLiteral("un commentaire"));
    int resultat = 0;
    zip.UnPack({true}, chemin("x"), resultat); // one flag for two entries
    EXPECT_EQ(resultat, UnPackImpossible);
    // No archive has been read into this object, so unpacking is refused even with an empty list
    // of flags.
    Cls_Zip vide;
    vide.UnPack({}, chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackImpossible);
    // Packing an empty list reports 0 and creates no archive.
    vide.Pack(chemin("p.zip"), {}, 8, 6, false, resultat);
    EXPECT_EQ(resultat, 0);
    EXPECT_FALSE(QFileInfo::exists(chemin("p.zip")));
}

// Each property is checked against the value that construitZip wrote; the defaults of EntreeTest
// supply the date, the host and the version.
TEST_F(Zip, EntryProperties)
{
    EntreeTest chiffre{"dossier/c.bin", "secret"};
    chiffre.motDePasse = "x";
    chiffre.methode = 0;
    const QString archive = ecritArchive("p.zip", construitZip({{"a.txt", texte(1000, 7)}, {"dossier/", "", 0}, chiffre}));
    Cls_Zip zip;
    // Asked before an archive has been read, the name is empty, as it is for a number out of range
    // further down.
    EXPECT_EQ(zip.FileName(1), QString());
    int erreur = -1;
    zip.Get_Contents(archive, erreur);
    ASSERT_EQ(erreur, 0);
    EXPECT_TRUE(zip.CanUnpack());
    EXPECT_EQ(zip.FileCount(), 3);
    EXPECT_EQ(zip.Method(1), QStringLiteral("Deflated"));
    EXPECT_EQ(zip.Method(3), QStringLiteral("No Compression"));
    EXPECT_EQ(zip.CRC32(1), crcZlib(texte(1000, 7)));
    EXPECT_EQ(zip.UnCompressed_Size(1), 1000);
    // deflateBrut is called with the same default level as inside construitZip, so it gives a
    // stream of the same length.
    EXPECT_EQ(zip.Compressed_Size(1), deflateBrut(texte(1000, 7)).size());
    // The 6 bytes of the stored word secret and the 12-byte encryption header, which the
    // compressed size includes.
    EXPECT_EQ(zip.Compressed_Size(3), 6 + 12);
    EXPECT_FALSE(zip.IsDir(1));
    EXPECT_TRUE(zip.IsDir(2));
    EXPECT_FALSE(zip.Encrypted(1));
    EXPECT_TRUE(zip.Encrypted(3));
    // Stored as hour 13, minute 45 and 15 units of two seconds, hence 30 seconds.
    EXPECT_EQ(zip.FileDateTime(1), QDateTime(QDate(2021, 6, 17), QTime(13, 45, 30)));
    EXPECT_EQ(zip.SystemMadeBy(1), QStringLiteral("UNIX"));
    // The low byte 30 reads as 3.0. The version needed, 20 with a high byte of 0, reads below as
    // 2.0 on MS-DOS.
    EXPECT_EQ(zip.VersionMadeBy(1), QStringLiteral("3.0"));
    EXPECT_EQ(zip.SystemNeeded(1), QStringLiteral("MS-DOS and OS/2 (FAT / VFAT / FAT32 file systems)"));
    EXPECT_EQ(zip.VersionNeeded(1), QStringLiteral("2.0"));
    // Just before the first entry, just after the last one, and a negative number: each must give
    // an empty value instead of reading outside the list.
    for (int n : {0, 4, -1}) {
        EXPECT_EQ(zip.FileName(n), QString());
        EXPECT_EQ(zip.Method(n), QString());
        EXPECT_EQ(zip.CRC32(n), 0u);
        EXPECT_FALSE(zip.IsDir(n));
        EXPECT_FALSE(zip.FileDateTime(n).isValid());
    }
    // Method and system names by number.
    const std::vector<std::pair<int, const char *>> methodes = {
        {1, "Shrunk"}, {2, "Reduce Factor 1"}, {5, "Reduce Factor 4"}, {6, "Imploded"}, {7, "Tokenized"},
        {9, "Enhanced Deflating"}, {10, "PKWARE Imploding"}, {11, "Reserved"}, {12, "BZip2"}, {14, "Unknown"}};
    // The content is stored as the plain x under each number; that is enough, because only the
    // directory is read and the entry is never unpacked.
    for (const auto &[m, nom] : methodes) {
        Cls_Zip z;
        z.Get_Contents(ecritArchive("m.zip", construitZip({{"f", "x", m}})), erreur);
        EXPECT_EQ(z.Method(1), QString::fromLatin1(nom));
    }
}

TEST_F(Zip, WritingFoldersFilesAndTimes)
{
    EntreeTest sansDate{"sans-date.txt", "s"};
    // A date of 0 has month 0 and day 0, which no calendar date has, so the entry carries no
    // usable time.
    sansDate.date = 0;
    sansDate.heure = 0;
    // Covers folders implied by a path, a folder with its own entry, an entry without a date and a
    // name that uses backslashes as separators.
    const QByteArray octets = construitZip({{"un/deux/f.txt", "profond"}, {"vide/", "", 0}, sansDate,
                                            {"dos\\sous\\g.txt", "barre inverse"}});
    const QString archive = ecritArchive("w.zip", octets);
    const QString cible = chemin("cible");
    // Five seconds of margin, since the time that a file system keeps may be rounded down.
    const QDateTime avant = QDateTime::currentDateTime().addSecs(-5);
    RepondeurScripte r;
    EXPECT_EQ(deballe(archive, cible), UnPackTermine);
    EXPECT_EQ(testsupport::readBytes(cible + "/un/deux/f.txt"), QByteArray("profond"));
    EXPECT_EQ(testsupport::readBytes(cible + "/dos/sous/g.txt"), QByteArray("barre inverse"));
    EXPECT_TRUE(QFileInfo(cible + "/vide").isDir());
    EXPECT_EQ(QFileInfo(cible + "/un/deux/f.txt").lastModified(), QDateTime(QDate(2021, 6, 17), QTime(13, 45, 30)));
    // Without a valid date in the archive, the file keeps the time of its writing.
    EXPECT_GE(QFileInfo(cible + "/sans-date.txt").lastModified(), avant);

    // A second unpacking replaces what the first wrote; nothing else is left in the folders.
    testsupport::writeBytes(cible + "/un/deux/f.txt", "modifie");
    // The slash added to the target must make no difference to the paths.
    EXPECT_EQ(deballe(archive, cible + "/"), UnPackTermine);
    EXPECT_EQ(testsupport::readBytes(cible + "/un/deux/f.txt"), QByteArray("profond"));
    // A complete listing, so a work file or an extra folder left by either unpacking would show
    // here.
    EXPECT_EQ(arbre(cible).keys(), (QStringList{"dos", "dos/sous", "dos/sous/g.txt", "sans-date.txt", "un", "un/deux",
                                                "un/deux/f.txt", "vide"}));
    // Both unpackings went without a dialog. The same responder serves below, so vues[0] is then
    // the first message of the failing one.
    EXPECT_TRUE(r.vues.empty());

    // An entry whose folder cannot be made (a file stands in its way).
    testsupport::writeBytes(chemin("bloque/un"), "fichier");
    // un is a file here while the first entry needs it as a folder. The message about the folder
    // comes first, and one about the file that could not be written follows among the others.
    EXPECT_EQ(deballe(archive, chemin("bloque")), UnPackEntreeEnEchec);
    ASSERT_FALSE(r.vues.empty());
    EXPECT_EQ(r.vues[0].texte, QStringLiteral("Error While Attempting to Create Directories on Destination Drive."));
    EXPECT_EQ(r.vues[0].titre, QStringLiteral("SETUP"));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Exclamation);
    EXPECT_TRUE(r.textes().contains(QStringLiteral("error writing file")));
}

TEST_F(Zip, PathAndDateRoutines)
{
    // Backslashes become slashes and the last separator is kept, so a file name can be appended
    // directly. A bare file name gives an empty folder.
    EXPECT_EQ(DossierDuChemin(QStringLiteral("a\\b/c.txt")), QStringLiteral("a/b/"));
    EXPECT_EQ(DossierDuChemin(QStringLiteral("c.txt")), QString());
    EXPECT_EQ(SeparateurChemin(), QStringLiteral("/"));
    // DOS time counts seconds in twos, so 29 gives 58. The date comes before the time in the
    // arguments, here as in the two writing routines below.
    EXPECT_EQ(DateHeureDOS(((1999 - 1980) << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29),
              QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_FALSE(DateHeureDOS(0, 0).isValid());
    EXPECT_TRUE(CreeDossiers(chemin("x\\y\\z")));
    EXPECT_TRUE(QFileInfo(chemin("x/y/z")).isDir());
    // The folder p does not exist yet and is made on the way. The result 0 means success, the
    // opposite of the 1 given for a path that leaves the folder.
    EXPECT_EQ(EcritFichierArchive(QStringLiteral("p/q.txt"), chemin("x"), "contenu", ((2010 - 1980) << 9) | (1 << 5) | 2,
                                  (3 << 11) | (4 << 5) | 5),
              0);
    EXPECT_EQ(QFileInfo(chemin("x/p/q.txt")).lastModified(), QDateTime(QDate(2010, 1, 2), QTime(3, 4, 10)));
    // A time of 0 is valid, midnight, unlike a date of 0. Only the file's date changes: its
    // content is read back two lines below.
    EXPECT_TRUE(DateFichier(chemin("x/p/q.txt"), ((2011 - 1980) << 9) | (2 << 5) | 3, 0));
    EXPECT_EQ(QFileInfo(chemin("x/p/q.txt")).lastModified(), QDateTime(QDate(2011, 2, 3), QTime(0, 0)));
    EXPECT_EQ(testsupport::readBytes(chemin("x/p/q.txt")), QByteArray("contenu"));

    Cls_CRC32Init crc;
    const QByteArray m = melange(100000, 8);
    // Checked against zlib on 100000 bytes of mixed data.
    EXPECT_EQ(crc.CalcCRC32File(m), crcZlib(m));
    // Starts the running value again, since the bytes below are added to it one at a time.
    crc.ResetCRC32();
    for (char c : QByteArray("123456789"))
        crc.CalcCRC32Byte(quint8(c));
    // The usual check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(crc.CRC32(), 0xCBF43926u);
    EXPECT_EQ(crc.GetcrcTable(1), 0x77073096u);
    // The table has 256 values, numbered 0 to 255; the next index gives 0 instead of reading past
    // the end.
    EXPECT_EQ(crc.GetcrcTable(256), 0u);
}

namespace {
// Flags and host of each central header of an archive, as stored.
std::vector<std::pair<quint16, quint8>> drapeauxEtHotes(const QByteArray &zip)
{
    std::vector<std::pair<quint16, quint8>> r;
    // A central header has 46 fixed bytes, hence the limit. The flags are at offset 8, low byte
    // first, and the host at offset 5, the high byte of the version made by. The casts to quint8
    // keep a byte above 0x7F from being extended with its sign.
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0 && i + 46 <= zip.size(); i = zip.indexOf("PK\x01\x02", i + 4))
        r.emplace_back(quint16(quint8(zip[i + 8]) | (quint8(zip[i + 9]) << 8)), quint8(zip[i + 5]));
    return r;
}
}

TEST_F(Zip, FolderEntryWithADeflatedEmptyBodyIsAFolder)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // A name ending in a slash makes a folder entry; asking for Deflate is what gives these two a
    // body. An ordinary file in the first folder checks that it is still usable as one.
    const char *const script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as zf:
    for nom in ('dossier/', 'dossier/sous/'):
        zf.writestr(zipfile.ZipInfo(nom, date_time=(2022, 1, 2, 3, 4, 6)), b'', compress_type=zipfile.ZIP_DEFLATED)
    zf.writestr('dossier/f.txt', b'contenu', compress_type=zipfile.ZIP_DEFLATED)
)";
    ASSERT_EQ(lance(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), chemin("d.zip")},
                    tmp.path()),
              0);
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("d.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_EQ(zip.FileCount(), 3);
    // Python compresses the folder's empty body: an empty Deflate stream of 2 bytes, not nothing.
    EXPECT_EQ(zip.Method(1), QStringLiteral("Deflated"));
    EXPECT_EQ(zip.Compressed_Size(1), 2);
    EXPECT_TRUE(zip.IsDir(1));
    EXPECT_TRUE(zip.IsDir(2));
    EXPECT_FALSE(zip.IsDir(3));
    // The 2-byte body must neither raise a message nor turn the folder into a file, as the markers
    // in the tree show below.
    RepondeurScripte r;
    int resultat = 99;
    zip.UnPack(QList<bool>(3, true), chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackTermine);
    EXPECT_TRUE(r.vues.empty());
    const QMap<QString, QByteArray> a = arbre(chemin("x"));
    EXPECT_EQ(a.keys(), (QStringList{"dossier", "dossier/f.txt", "dossier/sous"}));
    EXPECT_EQ(a.value("dossier/sous"), QByteArray("<dossier>"));
    EXPECT_EQ(a.value("dossier/f.txt"), QByteArray("contenu"));
}

TEST_F(Zip, ZipOnLinuxUtf8NamesAndAnAccentedPassword)
{
    if (!programmeDisponible(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    const QString corpus = chemin(QStringLiteral("c"));
    testsupport::writeBytes(corpus + QStringLiteral("/caf\u00e9 cr\u00e8me.txt"), texte(4000, 1));
    testsupport::writeBytes(corpus + QStringLiteral("/\u00e9t\u00e9/p\u00e2te \u00e0 cr\u00eapes.txt"), texte(9000, 2));
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-r", "-P", QStringLiteral("cr\u00e8me"), chemin("p.zip"), "."}, corpus),
              0);
    // zip keeps the names' UTF-8 bytes without flag bit 11, from a Unix host.
    const auto drapeaux = drapeauxEtHotes(testsupport::readBytes(chemin("p.zip")));
    // Two files and the folder été, which zip -r records as an entry of its own.
    ASSERT_EQ(drapeaux.size(), 3u);
    for (const auto &[flags, hote] : drapeaux) {
        // Without the flag, the reader has to recognise UTF-8 from the host and the bytes, the
        // rule that EntryNamesInUtf8OrWindows1252 checks on built archives.
        EXPECT_EQ(flags & 0x0800, 0);
        EXPECT_EQ(hote, 3);
    }
    RepondeurScripte r;
    r.prevoitSaisie(QStringLiteral("cr\u00e8me"));
    EXPECT_EQ(deballe(chemin("p.zip"), chemin("x")), UnPackTermine);
    EXPECT_EQ(r.textes(), QStringList{"Give Password"});
    // The whole trees are compared, so the accented names, the folder and the contents must all
    // come back as they were packed.
    EXPECT_EQ(arbre(chemin("x")), arbre(corpus));
}

TEST_F(Zip, PasswordTriedInWindows1252ThenInUtf8)
{
    // The same word in both encodings: è is the single byte E8 in the first and the pair C3 A8 in
    // the second, so the two forms give different keys.
    const QByteArray en1252 = "cr\xe8me", enUtf8 = "cr\xc3\xa8me";
    // An entry enciphered with the UTF-8 bytes whose header passes the one-byte check with the
    // Windows-1252 bytes too (one header in 256 does): the data decide.
    EntreeTest piege{"piege.txt", texte(3000, 4)};
    piege.motDePasse = enUtf8;
    bool trouve = false;
    // Tries header seeds until one fits. With about one chance in 256 for each, 4999 tries are
    // ample. It starts at 1 because a seed of 0 makes construitZip use its own.
    for (unsigned graine = 1; graine < 5000 && !trouve; ++graine) {
        piege.graineEnTete = graine;
        const QByteArray z = construitZip({piege});
        unsigned char enTete[Cls_Encrypt::TailleEnTete];
        // The encryption header follows the 30 fixed bytes of the local header and the name, since
        // construitZip writes no extra field.
        std::memcpy(enTete, z.constData() + 30 + piege.nom.size(), sizeof enTete);
        Cls_Encrypt cles;
        // Deciphers the header in place with the wrong form of the password, so enTete holds plain
        // bytes afterwards.
        cles.ZipPrepareKey(enTete, en1252);
        // The last header byte is compared with the CRC's high byte, because this entry has no
        // descriptor. A match means that the header cannot tell the wrong form from the right one.
        trouve = enTete[11] == quint8(crcZlib(piege.donnees) >> 24);
    }
    ASSERT_TRUE(trouve);
    EntreeTest u1{"u1.txt", texte(2000, 5)}, u2{"u2.bin", aleatoire(2000, 6), 0};
    u1.motDePasse = u2.motDePasse = enUtf8;
    EntreeTest w1{"w1.txt", texte(2000, 7)}, w2{"w2.bin", aleatoire(2000, 8), 0};
    w1.motDePasse = w2.motDePasse = en1252;
    // Takes its check byte from the time, so the Windows-1252 form is tried against both kinds of
    // check.
    w2.descripteur = true;

    struct Cas {
        const char *nom;
        std::vector<EntreeTest> entrees;
        QString saisie;
        int resultat;
    };
    // One typed word has to serve entries enciphered with either form, even in the same archive.
    // In the third case an entry that only fits UTF-8 comes before the ambiguous one; in the
    // fourth the ambiguous one comes first, and w1 then needs the other form. Without its accent
    // the word is wrong for both.
    const std::vector<Cas> cas = {
        {"Windows-1252", {w1, w2}, QStringLiteral("cr\u00e8me"), UnPackTermine},
        {"UTF-8", {u1, u2}, QStringLiteral("cr\u00e8me"), UnPackTermine},
        {"the form that worked first", {u1, piege, u2}, QStringLiteral("cr\u00e8me"), UnPackTermine},
        {"a header that fits both forms", {piege, u1, w1}, QStringLiteral("cr\u00e8me"), UnPackTermine},
        {"both forms wrong", {u1, w1}, QStringLiteral("creme"), UnPackMotDePasseRefuse},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const QString dossier = chemin(QString::fromLatin1(c.nom));
        const QString archive = ecritArchive(QStringLiteral("m.zip"), construitZip(c.entrees));
        RepondeurScripte r;
        r.prevoitSaisie(c.saisie);
        EXPECT_EQ(deballe(archive, dossier), c.resultat);
        if (c.resultat == UnPackTermine) {
            // Trying the second form must not ask the user again.
            EXPECT_EQ(r.textes(), QStringList{"Give Password"});
            for (const EntreeTest &e : c.entrees)
                EXPECT_EQ(testsupport::readBytes(dossier + QLatin1Char('/') + QString::fromLatin1(e.nom)), e.donnees)
                    << e.nom.constData();
        } else {
            EXPECT_EQ(r.textes(), (QStringList{"Give Password", "Password is incorrect"}));
            EXPECT_TRUE(arbre(dossier).isEmpty());
        }
    }
}

TEST_F(Zip, EntriesOfUnknownMethodsAreLeftOutWithAReportLine)
{
    if (!programmeDisponible(QStringLiteral("7z")))
        GTEST_SKIP() << "7z is not installed";
    const QString corpus = chemin(QStringLiteral("c"));
    const QByteArray d = texte(20000, 4);
    // The digits at the start of the names follow the order in which the files are added, which
    // the entry numbers and the report lines below rely on.
    for (const char *nom : {"1-bzip2.txt", "2-lzma.txt", "3-aes.txt"})
        testsupport::writeBytes(corpus + QLatin1Char('/') + QLatin1String(nom), texte(20000, 3));
    testsupport::writeBytes(corpus + QStringLiteral("/4-deflate.txt"), d);
    // One entry of each method, added one after the other to the same archive.
    const QString archive = chemin("m.zip");
    // Four runs on one archive path: 7z adds to an archive that exists, and each run has its own
    // method or encryption.
    for (const QStringList &args : {QStringList{"-mm=BZip2", "1-bzip2.txt"}, QStringList{"-mm=LZMA", "2-lzma.txt"},
                                    QStringList{"-mem=AES256", "-psecret", "3-aes.txt"},
                                    QStringList{"-mm=Deflate", "4-deflate.txt"}})
        ASSERT_EQ(lance(QStringLiteral("7z"), QStringList{"a", "-tzip", archive} + args, corpus), 0);
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(archive, erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_EQ(zip.FileCount(), 4);
    EXPECT_EQ(zip.Method(1), QStringLiteral("BZip2"));
    EXPECT_EQ(zip.Method(4), QStringLiteral("Deflated"));
    RepondeurScripte r;
    int resultat = 99;
    zip.UnPack(QList<bool>(4, true), chemin("x"), resultat);
    // Entries left out for their method do not count as failures here; only the report lines tell
    // of them.
    EXPECT_EQ(resultat, UnPackTermine);
    EXPECT_TRUE(r.vues.empty()); // no password asked for an entry that cannot be unpacked anyway
    EXPECT_EQ(arbre(chemin("x")), (QMap<QString, QByteArray>{{"4-deflate.txt", d}}));
    EXPECT_EQ(zip.LignesRapport(),
              (QStringList{"[Attention] 1-bzip2.txt non décompressé : méthode de compression BZip2 non prise en charge",
                           "[Attention] 2-lzma.txt non décompressé : méthode de compression LZMA non prise en charge",
                           "[Attention] 3-aes.txt non décompressé : méthode de compression AES non prise en charge"}));

    // The imploded, tokenized and PKWARE-imploded methods keep their result code; the others are unpacked.
    const QString construite = ecritArchive("i.zip", construitZip({{"i.txt", "x", 6}, {"bon.txt", "bon"}, {"n.txt", "x", 77}}));
    // The same object reads another archive, and the report lines checked below are those of this
    // archive alone.
    zip.Get_Contents(construite, erreur);
    zip.UnPack(QList<bool>(3, true), chemin("y"), resultat);
    // The code comes from method 6, yet bon.txt, which follows it, is still written. The entry
    // with method 77 is reported by its number.
    EXPECT_EQ(resultat, UnPackImpossible);
    EXPECT_EQ(arbre(chemin("y")), (QMap<QString, QByteArray>{{"bon.txt", "bon"}}));
    EXPECT_EQ(zip.LignesRapport(),
              (QStringList{"[Attention] i.txt non décompressé : méthode de compression Imploded non prise en charge",
                           "[Attention] n.txt non décompressé : méthode de compression n° 77 non prise en charge"}));
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(Zip, UnpackingMemoryDoesNotGrowWithTheEntries)
{
    if (!programmeDisponible(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    const QString c = chemin(QStringLiteral("gros"));
    QDir().mkpath(c);
    // 200 MB of zeros (a sparse file: nothing to write), 32 MB that Deflate halves (sixteen byte values),
    // enciphered, and 16 MB stored.
    constexpr qint64 ZEROS = qint64(200) << 20;
    {
        QFile f(c + QStringLiteral("/zeros.bin"));
        // Resizing an empty file makes it 200 MB long without writing data; the added part reads
        // as zeros.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(ZEROS));
    }
    QByteArray moitie = aleatoire(32 << 20, 9);
    // Keeps 4 random bits of each byte, so 32 MB cannot shrink much below 16 MB. The compressed
    // data alone are then larger than the 6 MB of heap allowed further down.
    for (char &o : moitie)
        o = char(o & 0x0F);
    testsupport::writeBytes(c + QStringLiteral("/moitie.bin"), moitie);
    testsupport::writeBytes(c + QStringLiteral("/stocke.bin"), aleatoire(16 << 20, 10));
    const QString archive = chemin("g.zip");
    // Three runs on one archive, because the level and the password hold for a whole run. Their
    // order also fixes the entry numbers used below.
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-1", archive, "zeros.bin"}, c), 0);
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-1", "-P", "mdp", archive, "moitie.bin"}, c), 0);
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-0", archive, "stocke.bin"}, c), 0);

    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(archive, erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_EQ(zip.FileCount(), 3);
    EXPECT_EQ(zip.Method(2), QStringLiteral("Deflated"));
    EXPECT_TRUE(zip.Encrypted(2));
    // Makes sure that the entry is still large once compressed; otherwise holding its compressed
    // data whole would go unnoticed.
    EXPECT_GT(zip.Compressed_Size(2), 12 << 20);
    EXPECT_EQ(zip.Method(3), QStringLiteral("No Compression"));
    RepondeurScripte r;
    r.prevoitSaisie(QStringLiteral("mdp"));
    const QString sortie = chemin(QStringLiteral("sortie"));
    int resultat = 99;
    // Started just before the unpacking and stopped just after it. What the test holds by then,
    // such as the 32 MB of moitie, is in the starting figure and does not count in the peak.
    MesureMemoire m;
    zip.UnPack(QList<bool>(3, true), sortie, resultat);
    m.arrete();
    EXPECT_EQ(resultat, UnPackTermine); // sizes and CRCs checked
    EXPECT_EQ(QFileInfo(sortie + QStringLiteral("/zeros.bin")).size(), ZEROS);
    EXPECT_EQ(QFileInfo(sortie + QStringLiteral("/moitie.bin")).size(), 32 << 20);
    EXPECT_EQ(QFileInfo(sortie + QStringLiteral("/stocke.bin")).size(), 16 << 20);
    // The resident size also counts pages that are not heap blocks, hence the wider bound. It is
    // still far below the 200 MB that the first entry unpacks to.
    const qint64 borne = MesureMemoire::surLeTas() ? (qint64(6) << 20) : (qint64(32) << 20);
    EXPECT_LT(m.pic(), borne) << "peak " << m.pic() << " bytes";
    // Without the sanitizer the largest block is -1, so this comparison holds by itself and only
    // checks something when the heap is measured.
    EXPECT_LT(m.plusGrandBloc(), qint64(2) << 20) << "largest block " << m.plusGrandBloc() << " bytes";

    // Sizes an archive declares are never trusted to size a buffer: 4 GB announced for a few bytes
    // (one byte short of the value that sends a reader to the ZIP64 fields), and a compressed size past
    // the end of the file.
    EntreeTest annonce{"annonce.txt", texte(5000, 11)};
    annonce.tailleDeclaree = 0xFFFFFFFEu;
    QByteArray faux = construitZip({annonce, {"grand.bin", texte(5000, 12), 0}});
    // Finds the second central header: the inner search gives the first signature and the outer
    // one starts 4 bytes after it.
    const qsizetype central = faux.indexOf("PK\x01\x02", faux.indexOf("PK\x01\x02") + 4);
    // Offset 20 of a central header is the compressed size, low byte first: F0 F1 F2 F3 reads as
    // 0xF3F2F1F0, about 4.1 billion bytes announced in a small file.
    for (int i = 0; i < 4; ++i)
        faux[central + 20 + i] = char(0xF0 | i);
    zip.Get_Contents(ecritArchive("faux.zip", faux), erreur);
    // The directory itself is well formed, so reading it succeeds; the false sizes have to be met
    // during the unpacking.
    ASSERT_EQ(erreur, 0);
    MesureMemoire m2;
    zip.UnPack(QList<bool>(2, true), chemin("faux"), resultat);
    m2.arrete();
    EXPECT_EQ(resultat, UnPackEntreeEnEchec);
    EXPECT_LT(m2.pic(), borne);
    EXPECT_LT(m2.plusGrandBloc(), qint64(2) << 20);
    // Both entries fail, and neither may leave a partial file.
    EXPECT_TRUE(arbre(chemin("faux")).isEmpty());
}

TEST_F(Zip, Zip64ArchivesAreRefusedBeforeAnythingIsWritten)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // 65,536 tiny entries (the end record can only count 65,535: the real count is in the ZIP64
    // records), and one small entry whose local header carries a ZIP64 block.
    const char *const script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + '/grande.zip', 'w', zipfile.ZIP_STORED) as z:
    for i in range(65536):
        z.writestr('f%05d' % i, b'x')
with zipfile.ZipFile(sys.argv[1] + '/force.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('petit.txt', 'w', force_zip64=True) as f:
        f.write(b'bonjour')
with zipfile.ZipFile(sys.argv[1] + '/grande.zip') as z:
    print(len(z.infolist()))
# The same entries without the ZIP64 records: only the end record, counting 65,535.
octets = open(sys.argv[1] + '/grande.zip', 'rb').read()
fin = octets.rindex(b'PK\x05\x06')
assert octets[fin + 8:fin + 12] == b'\xff\xff\xff\xff'
open(sys.argv[1] + '/compte-plein.zip', 'wb').write(octets[:octets.rindex(b'PK\x06\x06', 0, fin)] + octets[fin:])
)";
    const QString sortie = chemin(QStringLiteral("python.txt"));
    // The script prints how many entries Python reads back from the large archive, and that output
    // goes to a file so that the count can be checked before the refusals are.
    ASSERT_EQ(lance(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), tmp.path()},
                    tmp.path(), sortie),
              0);
    ASSERT_EQ(testsupport::readBytes(sortie).trimmed(), QByteArray("65536"));
    // Three ways to go past the plain format. The last archive has no ZIP64 record left, so only
    // its 65536 central headers for a count of 65535 give it away.
    for (const char *nom : {"grande.zip", "force.zip", "compte-plein.zip"}) {
        SCOPED_TRACE(nom);
        RepondeurScripte r;
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(chemin(QString::fromLatin1(nom)), erreur);
        EXPECT_EQ(erreur, 1);
        EXPECT_EQ(zip.FileCount(), 0);
        EXPECT_EQ(zip.LignesRapport(),
                  QStringList{QStringLiteral("[Attention] %1 refusée : archive au format ZIP64 (plus de 65 535 fichiers ou "
                                             "plus de 4 Go), que ce programme ne lit pas ; aucun fichier n'en a été "
                                             "extrait")
                                  .arg(QLatin1String(nom))});
        // 100 plus the reading error 1. deballe returns before it calls UnPack, so the destination
        // folder is not created either.
        EXPECT_EQ(deballe(chemin(QString::fromLatin1(nom)), chemin(QStringLiteral("x"))), 101);
        EXPECT_FALSE(QFileInfo::exists(chemin(QStringLiteral("x"))));
        EXPECT_TRUE(r.vues.empty());
    }
}

TEST_F(Zip, EmptyOrNulNamesAreRefusedWithTheirReason)
{
    // The length 11 is given because the second name holds a zero byte, where a plain literal
    // would end.
    const QString archive = ecritArchive("n.zip", construitZip({{"", "vide"}, {QByteArray("un\0deux.txt", 11), "nul"},
                                                                {"bon.txt", "bon"}}));
    RepondeurScripte r;
    EXPECT_EQ(deballe(archive, chemin("x")), UnPackEntreeEnEchec);
    // An empty name has nothing to show, so its message is worded differently. The zero byte
    // appears as the picture character U+2400, which keeps the rest of the name visible.
    EXPECT_EQ(r.textes(),
              (QStringList{QStringLiteral("Un fichier de l'archive ZIP n'a pas été décompressé : son nom est vide."),
                           QString::fromUtf8("Le fichier « un\u2400deux.txt » de l'archive ZIP n'a pas été décompressé : "
                                             "son nom contient un caractère nul.")}));
    EXPECT_EQ(arbre(chemin("x")), (QMap<QString, QByteArray>{{"bon.txt", "bon"}}));
}

namespace {
// Runs a Python script with the folder as its argument; false when Python failed.
bool python(const QString &script, const QString &dossier)
{
    // The folder is both the script's argument and its working directory. A failed assert in the
    // script gives an exit code other than 0, and so false.
    return lance(QStringLiteral("python3"), {QStringLiteral("-c"), script, dossier}, dossier) == 0;
}
}

// A count of 65535 is also what an archive with ZIP64 records shows in its end record, so this
// full but ordinary archive lies right beside the refused ones. The script asserts that it holds
// no ZIP64 record and that both count fields are FF FF.
TEST_F(Zip, AnOrdinaryArchiveOfExactly65535EntriesIsReadWhole)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // The end record counts 65,535 (its largest value) and no ZIP64 record is written.
    ASSERT_TRUE(python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + '/ffff.zip', 'w', zipfile.ZIP_STORED) as z:
    for i in range(65535):
        z.writestr('f%05d' % i, b'%d' % i)
octets = open(sys.argv[1] + '/ffff.zip', 'rb').read()
assert b'PK\x06\x06' not in octets and b'PK\x06\x07' not in octets
assert octets[-14:-10] == b'\xff\xff\xff\xff'
)"),
                       tmp.path()));
    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("ffff.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    EXPECT_TRUE(zip.LignesRapport().isEmpty());
    ASSERT_EQ(zip.FileCount(), 65535);
    // First, middle and last. Entry i is the file numbered i - 1, and its content is that number
    // in digits: entry 32768 holds 32767, so 5 bytes.
    for (int i : {1, 32768, 65535}) {
        EXPECT_EQ(zip.FileName(i), QStringLiteral("f%1").arg(i - 1, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(zip.UnCompressed_Size(i), QByteArray::number(i - 1).size());
    }
    // Entries from the whole directory, the last one included (the files are few, to stay quick).
    QList<bool> choix(65535, false);
    QMap<QString, QByteArray> attendu;
    // Steps of 4681 spread a few files over the whole directory: 14 times 4681 is 65534, so the
    // last step falls on the last entry.
    for (int i = 0; i < 65535; i += 4681) {
        choix[i] = true;
        attendu.insert(QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0')), QByteArray::number(i));
    }
    choix[65534] = true;
    attendu.insert(QStringLiteral("f65534"), "65534");
    int resultat = 99;
    zip.UnPack(choix, chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackTermine);
    EXPECT_TRUE(zip.LignesRapport().isEmpty());
    EXPECT_TRUE(r.vues.empty());
    // The multiples 0 to 14 of the step, fifteen in all; inserting f65534 again adds no key.
    EXPECT_EQ(attendu.size(), 15);
    EXPECT_EQ(arbre(chemin("x")), attendu);
}

TEST_F(Zip, NamesWithControlCharactersOrOnlyBlanksAreRefusedWithTheirReason)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // Python's zipfile writes the names as given (non-ASCII ones in UTF-8 with the flag).
    ASSERT_TRUE(python(QStringLiteral(R"(
import sys, zipfile
noms = ['ligne\nsuivante.txt', 'retour\r.txt', 'esc\x1b[0m.pdf', 'tab\tulation.txt', 'cloche\x07.txt',
        'un\x01.txt', 'del\x7f.txt', 'c1\x85.txt', 'dossier\x1b/x.txt', '   ', 'sous/  /x.txt', 'bon.txt']
with zipfile.ZipFile(sys.argv[1] + '/c.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for n in noms:
        z.writestr(n, b'contenu')
)"),
                       tmp.path()));
    // affiche is the name as the user must see it. A control character below 0x20 becomes its
    // picture character (0x0A gives U+240A), 0x7F becomes U+2421, and 0x85 is shown by its code
    // between angle brackets. raison ends both the dialog and the report line.
    const struct {
        const char *affiche;
        const char *raison;
    } refuses[] = {
        {"ligne\u240Asuivante.txt", "son nom contient un caractère de contrôle"},
        {"retour\u240D.txt", "son nom contient un caractère de contrôle"},
        {"esc\u241B[0m.pdf", "son nom contient un caractère de contrôle"},
        {"tab\u2409ulation.txt", "son nom contient un caractère de contrôle"},
        {"cloche\u2407.txt", "son nom contient un caractère de contrôle"},
        {"un\u2401.txt", "son nom contient un caractère de contrôle"},
        {"del\u2421.txt", "son nom contient un caractère de contrôle"},
        {"c1<85>.txt", "son nom contient un caractère de contrôle"},
        {"dossier\u241B/x.txt", "son nom contient un caractère de contrôle"},
        {"   ", "son nom n'est fait que d'espaces"},
        {"sous/  /x.txt", "une partie de son chemin n'est faite que d'espaces"},
    };
    QStringList messages, lignes;
    // The expected dialogs and report lines are built from the same table in archive order, since
    // both must give the same name and the same reason.
    for (const auto &n : refuses) {
        messages << QString::fromUtf8("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : %2.")
                        .arg(QString::fromUtf8(n.affiche), QString::fromUtf8(n.raison));
        lignes << QString::fromUtf8("[Attention] %1 non décompressé : %2")
                      .arg(QString::fromUtf8(n.affiche), QString::fromUtf8(n.raison));
    }
    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("c.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    // Eleven refused names and the good one, which comes last and so has all the refusals before
    // it.
    ASSERT_EQ(zip.FileCount(), 12);
    // FileName keeps the control character as stored; only the texts shown to the user replace it.
    EXPECT_EQ(zip.FileName(1), QStringLiteral("ligne\nsuivante.txt"));
    EXPECT_EQ(zip.FileName(8), QStringLiteral("c1\u0085.txt"));
    int resultat = 99;
    zip.UnPack(QList<bool>(12, true), chemin("x"), resultat);
    // One code for the whole run, although the last entry was unpacked.
    EXPECT_EQ(resultat, UnPackEntreeEnEchec);
    EXPECT_EQ(r.textes(), messages);
    EXPECT_EQ(zip.LignesRapport(), lignes);
    // Only the good entry was written: no folder of a refused path either.
    EXPECT_EQ(arbre(chemin("x")), (QMap<QString, QByteArray>{{"bon.txt", "contenu"}}));
    // Close to the refused names but accepted: blanks beside other characters in a part, and
    // letters outside ASCII.
    for (const char *bon : {"tab.txt", "a b.txt", "sous/  x.txt", "\u00e9t\u00e9.txt"})
        EXPECT_TRUE(CheminArchiveSur(QString::fromUtf8(bon))) << bon;
}

TEST_F(Zip, TheLastSegmentOfASplitArchiveIsRefusedBeforeAnythingIsWritten)
{
    if (!programmeDisponible(QStringLiteral("zip")))
        GTEST_SKIP() << "zip is not installed";
    const QString src = chemin(QStringLiteral("src"));
    QDir().mkpath(src);
    // Two pieces of 65536 bytes hold 131072, so 150000 stored bytes need a third one.
    testsupport::writeBytes(src + QStringLiteral("/gros.bin"), aleatoire(150000, 21));
    testsupport::writeBytes(src + QStringLiteral("/petit.txt"), "petit");
    // Split in pieces of 64 KB: decoupe.z01, decoupe.z02 and the last one, decoupe.zip, which holds
    // the directory and the whole of petit.txt.
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-0", "-s", "64k", chemin("decoupe.zip"), "gros.bin", "petit.txt"}, src), 0);
    // These two checks make sure that zip did split the archive, and that its last piece names an
    // entry that could be taken out by itself.
    ASSERT_TRUE(QFileInfo::exists(chemin("decoupe.z01")));
    ASSERT_TRUE(testsupport::readBytes(chemin("decoupe.zip")).contains("petit.txt"));
    // The same command on files that fit one piece writes an ordinary archive, which is read.
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-0", "-s", "64k", chemin("entier.zip"), "petit.txt"}, src), 0);

    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("decoupe.zip"), erreur);
    // Refused at reading, although the directory and petit.txt are whole in this piece.
    EXPECT_EQ(erreur, 1);
    EXPECT_EQ(zip.FileCount(), 0);
    EXPECT_EQ(zip.LignesRapport(),
              QStringList{QString::fromUtf8("[Attention] decoupe.zip refusée : ce n'est qu'une partie d'une archive "
                                            "découpée en plusieurs fichiers, que ce programme ne lit pas ; aucun "
                                            "fichier n'en a été extrait")});
    EXPECT_EQ(deballe(chemin("decoupe.zip"), chemin("x")), 101);
    EXPECT_FALSE(QFileInfo::exists(chemin("x")));
    EXPECT_TRUE(r.vues.empty());

    // Made with the same -s option, so the refusal above comes from the split itself and not from
    // the option.
    EXPECT_EQ(deballe(chemin("entier.zip"), chemin("y")), UnPackTermine);
    EXPECT_EQ(arbre(chemin("y")), (QMap<QString, QByteArray>{{"petit.txt", "petit"}}));
    EXPECT_TRUE(r.vues.empty());
}

TEST_F(Zip, ANameTooLongForTheFileSystemLeavesNothingBehind)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // 65,535 bytes, the longest name an entry can have: 32,767 nested one-letter folders and a file;
    // then one part longer than a file system keeps (255 bytes).
    ASSERT_TRUE(python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + '/long.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('d/' * 32767 + 'f', b'profond')
    z.writestr('a/b/' + 'x' * 300 + '.txt', b'large')
    z.writestr('bon/bon.txt', b'bon')
)"),
                       tmp.path()));
    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("long.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    // 32767 times the two characters d/ make 65534, and the final f makes 65535.
    ASSERT_EQ(zip.FileName(1).size(), 65535);
    int resultat = 99;
    zip.UnPack(QList<bool>(3, true), chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackEntreeEnEchec);
    // Neither d nor a/b remains from the two failures, and the entry behind them is unpacked.
    EXPECT_EQ(arbre(chemin("x")), (QMap<QString, QByteArray>{{"bon", "<dossier>"}, {"bon/bon.txt", "bon"}}));
    // The names are shown cut short.
    const QString profond = QStringLiteral("d/").repeated(60) + QStringLiteral("…");
    // Both names are cut after 120 characters: 60 times d/ above, and here the 4 of a/b/ and 116
    // more.
    const QString large = QStringLiteral("a/b/") + QString(116, QLatin1Char('x')) + QStringLiteral("…");
    const QString raison = QString::fromUtf8("son nom est trop long pour le système de fichiers");
    EXPECT_EQ(r.textes(),
              (QStringList{QString::fromUtf8("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : %2.").arg(profond, raison),
                           QString::fromUtf8("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : %2.").arg(large, raison)}));
    EXPECT_EQ(zip.LignesRapport(),
              (QStringList{QString::fromUtf8("[Attention] %1 non décompressé : %2").arg(profond, raison),
                           QString::fromUtf8("[Attention] %1 non décompressé : %2").arg(large, raison)}));
    // The limit holds for one part of a path: 255 characters pass and 256 do not.
    EXPECT_TRUE(NomTropLong(QString(256, QLatin1Char('n')), chemin("x")));
    EXPECT_FALSE(NomTropLong(QString(255, QLatin1Char('n')), chemin("x")));
}

TEST_F(Zip, AnEntryThatFailsLeavesNoFolderMadeForIt)
{
    EntreeTest mauvais{"p/q/r.txt", "donnees"};
    mauvais.crc = crcZlib("donnees") ^ 1;
    // garde has an entry of its own in this archive, while s is only implied by this path. After
    // the failure garde must stay and s must go.
    EntreeTest mauvaisDansDossier{"garde/s/t.txt", "donnees"};
    mauvaisDansDossier.crc = 1;
    const QString archive =
        ecritArchive("f.zip", construitZip({mauvais, {"garde/", "", 0}, mauvaisDansDossier, {"bon/bon.txt", "bon"}}));
    // There before the unpacking, so removing the folders of failed entries must not touch it.
    testsupport::writeBytes(chemin("x/avant/a.txt"), "a");
    RepondeurScripte r;
    EXPECT_EQ(deballe(archive, chemin("x")), UnPackEntreeEnEchec);
    EXPECT_EQ(r.textes(), (QStringList{"CRC calculation failed", "CRC calculation failed"}));
    // The folders that the archive names itself and those that were there stay.
    EXPECT_EQ(arbre(chemin("x")), (QMap<QString, QByteArray>{{"avant", "<dossier>"},
                                                             {"avant/a.txt", "a"},
                                                             {"bon", "<dossier>"},
                                                             {"bon/bon.txt", "bon"},
                                                             {"garde", "<dossier>"}}));

    // A path that cannot be made whole (a part too long) leaves none of the folders made for it.
    testsupport::writeBytes(chemin("y/u/v"), "fichier");
    // Drops the dialogs of the unpacking, so that the next check sees only the one from
    // CreeDossiers.
    r.vues.clear();
    // n and n/m can be made but the part of 300 characters cannot, so the call fails halfway and
    // has to take back what it made. The folder y, which was there, stays.
    EXPECT_FALSE(CreeDossiers(chemin("y/n/m/") + QString(300, QLatin1Char('x')) + QStringLiteral("/z")));
    EXPECT_EQ(r.textes(), QStringList{"Error While Attempting to Create Directories on Destination Drive."});
    EXPECT_EQ(arbre(chemin("y")), (QMap<QString, QByteArray>{{"u", "<dossier>"}, {"u/v", "fichier"}}));
}

// Entries are unpacked several at a time: what the user is told, what is written and what is left must
// read as if they had been unpacked one after the other, whatever the entries' sizes and places.
TEST_F(Zip, ManyEntriesGiveTheirMessagesAndFilesInTheirOrder)
{
    struct Cas {
        const char *nom;
        std::vector<int> mauvaises; // entries given a wrong CRC (odd) or a wrong size (even)
        int refusee;                // entry whose name leaves the folder, -1 for none
        int chiffree;               // entry under a password (answered right), -1 for none
    };
    // The failures lie at both ends, side by side (3 and 4, 17 and 18) and on either side of a
    // refusal or a prompt, where messages could most easily change places.
    const std::vector<Cas> cas = {
        {"all good", {}, -1, -1},
        {"first and last fail", {0, 59}, -1, -1},
        {"failures scattered", {3, 4, 17, 18, 41}, -1, -1},
        {"refused name between failures", {5, 40}, 20, -1},
        {"password in the middle", {2, 50}, -1, 30},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<EntreeTest> entrees;
        QStringList attendus;
        QMap<QString, QByteArray> arbreAttendu;
        // Every seventh entry, from 0, has 300000 bytes; the others have 50 + 97 i, from 147 for i
        // = 1 to 5773 for i = 59.
        for (int i = 0; i < 60; ++i) {
            // Sizes from a few bytes to a few hundred KB, so that workers finish out of order.
            const QByteArray d = melange(i % 7 == 0 ? 300000 : 50 + i * 97, unsigned(i + 1));
            // Neighbouring entries go to different folders, five in turn, so each folder receives
            // 12 of the 60 names.
            const QString nom = QStringLiteral("d%1/f%2.bin").arg(i % 5).arg(i);
            EntreeTest e{nom.toUtf8(), d};
            if (i == c.refusee) {
                e.nom = "../dehors.bin";
                // Stands for the long refusal text; the message received is replaced by the same
                // mark before the comparison.
                attendus << QStringLiteral("<refus>");
            } else if (i == c.chiffree) {
                e.motDePasse = "cle";
                e.methode = 0;
                // The prompt has its place among the messages: in the last case it comes after the
                // failure of entry 2 and before that of entry 50.
                attendus << QStringLiteral("Give Password");
                arbreAttendu.insert(nom, d);
            } else if (std::find(c.mauvaises.begin(), c.mauvaises.end(), i) != c.mauvaises.end()) {
                // Odd numbers get a false CRC and even ones a false size. The two wordings make a
                // change of order visible.
                if (i % 2) {
                    e.crc = crcZlib(d) ^ 1;
                    attendus << QStringLiteral("CRC calculation failed");
                } else {
                    e.tailleDeclaree = quint32(d.size() + 1);
                    attendus << QStringLiteral("Error in decompressed size");
                }
            } else {
                arbreAttendu.insert(nom, d);
            }
            entrees.push_back(e);
        }
        // A folder is expected only when a file in it is, since failed entries leave no folder of
        // their own.
        for (int k = 0; k < 5; ++k)
            if (std::any_of(arbreAttendu.keyBegin(), arbreAttendu.keyEnd(),
                            [k](const QString &n) { return n.startsWith(QStringLiteral("d%1/").arg(k)); }))
                arbreAttendu.insert(QStringLiteral("d%1").arg(k), "<dossier>");
        const QString archive = ecritArchive(QStringLiteral("%1.zip").arg(QString::fromLatin1(c.nom)), construitZip(entrees));
        RepondeurScripte r;
        // Prepared in each case; where no entry has a password, a prompt would show as an extra
        // message.
        r.prevoitSaisie(QStringLiteral("cle"));
        const QString dossier = chemin(QStringLiteral("sortie-%1").arg(QString::fromLatin1(c.nom)));
        // A refused name counts as a failed entry, while an entry whose password was answered
        // right does not.
        const bool echecs = !c.mauvaises.empty() || c.refusee >= 0;
        EXPECT_EQ(deballe(archive, dossier), echecs ? UnPackEntreeEnEchec : UnPackTermine);
        QStringList vus = r.textes();
        for (QString &v : vus)
            if (v.contains(QStringLiteral("dehors")))
                v = QStringLiteral("<refus>");
        // Compared as lists, so the order counts as well as the texts.
        EXPECT_EQ(vus, attendus);
        EXPECT_EQ(arbre(dossier), arbreAttendu);
    }
}

// What stands at an entry's name: a file is replaced whole, a link is replaced (its target untouched), a
// folder is never replaced; no work file is left in any case.
TEST_F(Zip, WhatStandsAtAnEntrysNameIsReplacedOrKept)
{
    struct Cas {
        const char *nom;
        const char *present; // "fichier", "lien", "dossier"
        bool remplace;
    };
    const std::vector<Cas> cas = {{"file", "fichier", true}, {"link", "lien", true}, {"folder", "dossier", false}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const QString dossier = chemin(QStringLiteral("x-%1").arg(QString::fromLatin1(c.nom)));
        const QString cible = dossier + QStringLiteral("/a.txt");
        const QString ailleurs = chemin(QStringLiteral("ailleurs-%1.txt").arg(QString::fromLatin1(c.nom)));
        // Written in all three cases, though only the link points at it, so that one check at the
        // end serves them all.
        testsupport::writeBytes(ailleurs, "cible du lien");
        const QString present = QString::fromLatin1(c.present);
        if (present == QLatin1String("fichier"))
            testsupport::writeBytes(cible, "ancien");
        else if (present == QLatin1String("lien")) {
            // QFile::link does not make folders, so the folder has to exist first.
            QDir().mkpath(dossier);
            ASSERT_TRUE(QFile::link(ailleurs, cible));
        } else
            testsupport::writeBytes(cible + QStringLiteral("/dedans.txt"), "garde");
        // b.txt follows, to show that the outcome of a.txt does not affect the next entry.
        const QString archive = ecritArchive(QStringLiteral("r-%1.zip").arg(QString::fromLatin1(c.nom)),
                                             construitZip({{"a.txt", "nouveau"}, {"b.txt", "b"}}));
        RepondeurScripte r;
        EXPECT_EQ(deballe(archive, dossier), c.remplace ? UnPackTermine : UnPackEntreeEnEchec);
        const QFileInfo info(cible);
        if (c.remplace) {
            // The name must now be a plain file. Writing through the link would have left it a
            // link and changed the content of ailleurs.
            EXPECT_FALSE(info.isSymLink());
            EXPECT_EQ(testsupport::readBytes(cible), QByteArray("nouveau"));
        } else {
            EXPECT_TRUE(info.isDir());
            EXPECT_EQ(testsupport::readBytes(cible + QStringLiteral("/dedans.txt")), QByteArray("garde"));
        }
        EXPECT_EQ(testsupport::readBytes(ailleurs), QByteArray("cible du lien"));
        EXPECT_EQ(testsupport::readBytes(dossier + QStringLiteral("/b.txt")), QByteArray("b"));
        // The names of work files start with a dot, so the listing only sees them with
        // QDir::Hidden.
        EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral(".cueillon-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Files of one folder are written one after the other by the same worker, which keeps what one file
// learnt for the next (the folder, the last date, whether the last name existed): every mix of names
// that exist, are new or are folders, and of dates that change and come back, gives each file its own
// outcome and date. A folder entry after failed files shows its box after their messages.
TEST_F(Zip, FilesOfOneFolderInTurnEachGetTheirOwnOutcomeAndDate)
{
    // Two dates and two times, so that neighbouring files can share both, one or neither.
    const quint16 jour1 = ((2019 - 1980) << 9) | (2 << 5) | 3, jour2 = ((2022 - 1980) << 9) | (11 << 5) | 28;
    // The last field counts units of two seconds: heure1 is 08:15:20 and heure2 is 23:59:58.
    const quint16 heure1 = (8 << 11) | (15 << 5) | 10, heure2 = (23 << 11) | (59 << 5) | 29;
    struct Cas {
        const char *nom;
        const char *present; // "", "fichier", "dossier"
        quint16 date, heure;
    };
    // a and b share their date and time, d changes only the day, e goes back to the first one, and
    // h has no date at all. c and j are folders standing where a file should go, each followed by
    // a file that must still be written.
    const std::vector<Cas> cas = {
        {"a", "fichier", jour1, heure1}, {"b", "", jour1, heure1},  {"c", "dossier", jour1, heure1},
        {"d", "fichier", jour2, heure1}, {"e", "", jour1, heure1},  {"g", "", jour2, heure2},
        {"h", "fichier", 0, 0},          {"i", "fichier", jour1, heure2}, {"j", "dossier", jour2, heure2},
        {"k", "", jour2, heure2},
    };
    const QString cible = chemin("cible");
    std::vector<EntreeTest> entrees;
    for (const Cas &c : cas) {
        const QString nom = cible + "/f/" + c.nom;
        if (QByteArray(c.present) == "fichier")
            testsupport::writeBytes(nom, "ancien " + QByteArray(c.nom));
        else if (QByteArray(c.present) == "dossier")
            testsupport::writeBytes(nom + "/dedans", "garde");
        // The repeated name makes each content different, so bytes written under a neighbour's
        // name would show.
        EntreeTest e{QByteArray("f/") + c.nom, "nouveau " + QByteArray(c.nom).repeated(100)};
        e.date = c.date;
        e.heure = c.heure;
        entrees.push_back(e);
    }
    // A file that fails on its CRC, then a folder entry that cannot be made because bloque is a
    // file. They come last so that the order of their messages can be checked after those of c and
    // j.
    EntreeTest faux{"f/crc-faux", "contenu"};
    faux.crc = 1234;
    entrees.push_back(faux);
    entrees.push_back({"bloque/x/", "", 0});
    testsupport::writeBytes(cible + "/bloque", "un fichier barre le dossier");
    const QDateTime avant = QDateTime::currentDateTime().addSecs(-5);

    RepondeurScripte r;
    EXPECT_EQ(deballe(ecritArchive("suite.zip", construitZip(entrees)), cible), UnPackEntreeEnEchec);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const QString nom = cible + "/f/" + c.nom;
        // What stood there stays with its content, and there is no unpacked file whose date could
        // be checked.
        if (QByteArray(c.present) == "dossier") {
            EXPECT_TRUE(QFileInfo(nom).isDir());
            EXPECT_EQ(testsupport::readBytes(nom + "/dedans"), QByteArray("garde"));
            continue;
        }
        EXPECT_EQ(testsupport::readBytes(nom), "nouveau " + QByteArray(c.nom).repeated(100));
        // Only h: it must have the time of its writing and not the date kept from the file before
        // it.
        if (c.date == 0)
            EXPECT_GE(QFileInfo(nom).lastModified(), avant);
        else
            EXPECT_EQ(QFileInfo(nom).lastModified(), DateHeureDOS(c.date, c.heure));
    }
    EXPECT_FALSE(QFileInfo::exists(cible + "/f/crc-faux"));
    EXPECT_TRUE(QDir(cible + "/f").entryList({QStringLiteral(".cueillon-*")}, QDir::Files | QDir::Hidden).isEmpty());
    // One writing error for c and one for j, the two folders in the way, then the CRC failure and
    // last the box of the folder entry.
    EXPECT_EQ(r.textes(), (QStringList{"error writing file", "error writing file", "CRC calculation failed",
                                       "Error While Attempting to Create Directories on Destination Drive."}));
}

// Entries of every size around the 64 KB through which the archive is read, stored or compressed, some
// with an extra field larger than the room read after a header, unpack as Python's zipfile reads them.
TEST_F(Zip, EntriesAroundTheReadingWindowUnpackLikePython)
{
    if (!programmeDisponible(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    // Sizes around 65536 and up to 300000, with both methods, three extra field lengths and two
    // kinds of content: 11 x 2 x 3 x 2 = 132 entries. A small file follows each one, so a reader
    // that loses its place would spoil the next entry. The extra field is an identifier, its
    // length with the low byte first, and then random bytes.
    const char *const script = R"(
import random, sys, zipfile
r = random.Random(9)
mots = [b'farine', b'beurre', b'sucre', b'cuire']
with zipfile.ZipFile(sys.argv[1], 'w') as zf:
    n = 0
    for taille in [0, 1, 999, 65000, 65535, 65536, 65537, 70000, 131072, 131073, 300000]:
        for methode in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
            for extra in (0, 3000, 60000):
                for texte in (False, True):
                    n += 1
                    info = zipfile.ZipInfo('s%d/%03d-%d.bin' % (n % 3, n, taille), date_time=(2020, 1, 2, 3, 4, 6))
                    info.compress_type = methode
                    if extra:
                        info.extra = b'\xfe\xca' + extra.to_bytes(2, 'little') + r.randbytes(extra)
                    donnees = (b' '.join(r.choice(mots) for _ in range(taille // 5 + 1))[:taille] if texte
                               else r.randbytes(taille))
                    zf.writestr(info, donnees)
                    zf.writestr('s%d/%03d-petit.txt' % (n % 3, n), r.randbytes(r.randint(0, 700)))
    zf.extractall(sys.argv[2])
)";
    const QString archive = chemin("fenetre.zip");
    ASSERT_EQ(lance(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), archive,
                                                chemin("python")},
                    tmp.path()),
              0);
    RepondeurScripte r;
    EXPECT_EQ(deballe(archive, chemin("nous")), UnPackTermine);
    EXPECT_TRUE(r.vues.empty());
    const QMap<QString, QByteArray> attendu = arbre(chemin("python")), obtenu = arbre(chemin("nous"));
    // 264 files and three folders are expected; the bound keeps two nearly empty trees from
    // passing as equal.
    EXPECT_GT(attendu.size(), 250);
    EXPECT_EQ(obtenu.keys(), attendu.keys());
    for (auto it = attendu.cbegin(); it != attendu.cend(); ++it)
        EXPECT_TRUE(obtenu.value(it.key()) == it.value()) << qPrintable(it.key());
}
