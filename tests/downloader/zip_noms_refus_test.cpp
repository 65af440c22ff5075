// Names an archive holds, judged by what a desktop shows of them; names of DOS packers; archives refused
// whole with their reason. The archives are made at run time by Python's zipfile, zip and 7z.
#include "downloader/core/CodePage437.h"
#include "downloader/core/ZipArchive.h"
#include "platform/Dialogues.h"
#include "platform/ErreursSysteme.h"
#include "test_support.h"
#include "zip_outils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace ziptest;

namespace {
// Makes archives in a temporary folder, opens them with Get_Contents, unpacks them and compares
// the result code, the message boxes, the report lines and the tree on disk with exact
// expectations. Get_Contents comes first, since the file count, the names and the selection given
// to UnPack depend on it. GoogleTest builds a new fixture for each test, so no folder is shared
// between tests. Without python3 every test here is skipped, even the last one, which runs no
// script.
class ZipNoms : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString chemin(const QString &rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    // Runs a Python script with the folder as its argument.
    bool python(const char *script) const
    {
        // With -c, the folder arrives in the script as sys.argv[1]. A failed assert or an uncaught
        // exception in the script gives a non-zero exit code, hence false here: the scripts' own
        // checks count as checks of the test.
        return lance(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), tmp.path()},
                     tmp.path()) == 0;
    }
    void SetUp() override
    {
        if (!programmeDisponible(QStringLiteral("python3")))
            GTEST_SKIP() << "python3 is not installed";
    }
};

// Expected report line of an archive refused as a whole. It takes the bare file name, not the
// path. The two-argument arg fills both places in one pass, so a percent sign in the name or the
// reason is not taken for a place to fill.
QString ligneRefus(const QString &archive, const QString &raison)
{
    return QStringLiteral("[Attention] %1 refusée : %2 ; aucun fichier n'en a été extrait").arg(archive, raison);
}
}

// The script writes 16 names to refuse, then 10 to accept. The accepted ones mark the limits of
// the rules: a combining accent is fine after a letter, and U+3164 is fine inside "korea", while a
// path part made only of such characters is refused.
TEST_F(ZipNoms, NamesThatShowOtherwiseThanTheyAreWrittenAreRefusedWithTheirReason)
{
    // Python's zipfile writes the names as given, non-ASCII ones in UTF-8 with the flag.
    ASSERT_TRUE(python(R"(
import sys, zipfile
noms = ['\u200b', '\ufeff', 'sous/\u200b\u200c/x.txt', 'sous/\u2800/x.txt', 'sous/\u3164/x.txt', '\u3164',
        'd/\u115f\u1160/f.txt', 'd/\uffa0/f.txt', 'd/\u0301\u0308/f.txt', 'd/\u00a0\u2003/f.txt',
        'lig\u2028ne.txt', 'para\u2029.txt', 'facture\u202efdp.desktop', '\u2066isole.txt', 'cou\u00adpure.txt',
        '\U000e0041tag.txt',
        '\u00e9t\u00e9.txt', 'M\u00fcsli.txt', '\u65e5\u672c/\u6599\u7406.txt', '\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt',
        '\u05e2\u05d1\u05e8\u05d9\u05ea.txt', '\u0627\u0644\u0639\u0631\u0628\u064a\u0629.txt', '\U0001d518\U0001d52b.txt',
        '\U0001f600.txt', 'e\u0301te\u0301.txt', 'ko\u3164rea.txt']
with zipfile.ZipFile(sys.argv[1] + '/n.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for n in noms:
        z.writestr(n, b'contenu')
)"));
    // The place is filled with the first offending character only: the folder made of U+200B and
    // U+200C is reported for U+200B. These characters are refused wherever they stand, even in the
    // middle of a readable name such as the one with U+00AD.
    const char *const invisible = "son nom contient un caractère invisible ou qui change le sens de l'écriture (%1)";
    // For one part of a longer path; a name that consists wholly of such characters has its own
    // wording, as the row for U+3164 alone shows.
    const char *const rien = "une partie de son chemin n'est faite que de caractères qui ne s'affichent pas";
    // The rows follow the order of the archive, because the messages and the report are compared
    // as ordered lists. In the displayed form the invisible or direction-changing characters and
    // the line separators become <U+XXXX>, while blank letters, lone accents and spaces are left
    // as they are.
    const struct {
        const char *affiche;
        QString raison;
    } refuses[] = {
        {"<U+200B>", QString::fromUtf8(invisible).arg("U+200B")},
        {"<U+FEFF>", QString::fromUtf8(invisible).arg("U+FEFF")},
        {"sous/<U+200B><U+200C>/x.txt", QString::fromUtf8(invisible).arg("U+200B")},
        {"sous/\u2800/x.txt", QString::fromUtf8(rien)},
        {"sous/\u3164/x.txt", QString::fromUtf8(rien)},
        {"\u3164", QString::fromUtf8("son nom n'est fait que de caractères qui ne s'affichent pas")},
        {"d/\u115f\u1160/f.txt", QString::fromUtf8(rien)},
        {"d/\uffa0/f.txt", QString::fromUtf8(rien)},
        {"d/\u0301\u0308/f.txt", QString::fromUtf8(rien)},
        {"d/\u00a0\u2003/f.txt", QString::fromUtf8("une partie de son chemin n'est faite que d'espaces")},
        {"lig<U+2028>ne.txt", QString::fromUtf8("son nom contient un saut de ligne ou de paragraphe (U+2028)")},
        {"para<U+2029>.txt", QString::fromUtf8("son nom contient un saut de ligne ou de paragraphe (U+2029)")},
        {"facture<U+202E>fdp.desktop", QString::fromUtf8(invisible).arg("U+202E")},
        {"<U+2066>isole.txt", QString::fromUtf8(invisible).arg("U+2066")},
        {"cou<U+00AD>pure.txt", QString::fromUtf8(invisible).arg("U+00AD")},
        {"<U+E0041>tag.txt", QString::fromUtf8(invisible).arg("U+E0041")},
    };
    // Each refused entry is announced twice, in a message box and in the report, with the same
    // displayed name and reason but a different sentence around them.
    QStringList messages, lignes;
    for (const auto &n : refuses) {
        messages << QString::fromUtf8("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : %2.")
                        .arg(QString::fromUtf8(n.affiche), n.raison);
        lignes << QString::fromUtf8("[Attention] %1 non décompressé : %2").arg(QString::fromUtf8(n.affiche), n.raison);
    }
    // Expected tree, folders being marked "<dossier>". Only the Japanese folder is listed: "sous"
    // and "d" hold nothing but refused entries and must not appear.
    QMap<QString, QByteArray> ecrits{{QString::fromUtf8("\u65e5\u672c"), "<dossier>"}};
    for (const char *bon : {"\u00e9t\u00e9.txt", "M\u00fcsli.txt", "\u65e5\u672c/\u6599\u7406.txt",
                            "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt", "\u05e2\u05d1\u05e8\u05d9\u05ea.txt",
                            "\u0627\u0644\u0639\u0631\u0628\u064a\u0629.txt", "\U0001d518\U0001d52b.txt", "\U0001f600.txt",
                            "e\u0301te\u0301.txt", "ko\u3164rea.txt"})
        ecrits.insert(QString::fromUtf8(bon), "contenu");

    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("n.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_EQ(zip.FileCount(), 26);
    // Numbering starts at 1, and FileName gives the raw name, not the escaped one of the messages.
    // U+202E reverses what follows on screen, so this .desktop file would be shown as
    // "facturepotksed.pdf".
    EXPECT_EQ(zip.FileName(13), QStringLiteral("facture\u202efdp.desktop"));
    int resultat = 99;
    zip.UnPack(QList<bool>(26, true), chemin("x"), resultat);
    // Refused entries do not stop the unpacking: the call reports a failure although the ten
    // accepted files are written after them.
    EXPECT_EQ(resultat, UnPackEntreeEnEchec);
    EXPECT_EQ(r.textes(), messages);
    EXPECT_EQ(zip.LignesRapport(), lignes) << zip.LignesRapport().join(QLatin1Char('\n')).toStdString();
    // No file and no folder of a refused path.
    EXPECT_EQ(arbre(chemin("x")), ecrits) << arbre(chemin("x")).keys().join(QLatin1Char('|')).toStdString();
}

TEST_F(ZipNoms, DosNamesWithoutTheUtf8FlagAreReadInCodePage437WhenWindows1252CannotReadThem)
{
    // Names written by a DOS packer: code page 437 bytes, no UTF-8 flag. zipfile writes ASCII names
    // without the flag; the bytes are then put in their place (a name is outside the CRC).
    ASSERT_TRUE(python(R"(
import sys, zipfile
noms = [(b'XPINARDS.TXT', b'\x90PINARDS.TXT', 0), (b'MXsli.txt', b'M\x81sli.txt', 0),
        (b'caXe.txt', b'ca\x8fe.txt', 0), (b'sous/Xn.txt', b'sous/\x9dn.txt', 0),
        (b'cafX.txt', b'caf\xe9.txt', 0), (b'pYte.txt', b'p\x8dte.txt', 3), (b'uXX.txt', b'u\xc3\xa9.txt', 3)]
with zipfile.ZipFile(sys.argv[1] + '/dos.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for faux, vrai, systeme in noms:
        i = zipfile.ZipInfo(faux.decode(), date_time=(1994, 5, 6, 7, 8, 10))
        i.create_system = systeme
        z.writestr(i, b'')
octets = open(sys.argv[1] + '/dos.zip', 'rb').read()
for faux, vrai, systeme in noms:
    assert octets.count(faux) == 2
    octets = octets.replace(faux, vrai)
open(sys.argv[1] + '/dos.zip', 'wb').write(octets)
with zipfile.ZipFile(sys.argv[1] + '/dos.zip') as z:
    assert all(i.flag_bits & 0x800 == 0 for i in z.infolist())
    open(sys.argv[1] + '/noms.txt', 'w', encoding='utf-8').write('\n'.join(i.filename for i in z.infolist()))
    z.testzip()
open(sys.argv[1] + '/cp437.txt', 'w', encoding='utf-8').write(bytes(range(256)).decode('cp437'))
)"));
    // Python reads names without the flag in code page 437: the oracle where Windows-1252 leaves a
    // byte undefined; a name Windows-1252 reads whole stays in Windows-1252, and UTF-8 from Unix stays UTF-8.
    const QStringList python = QString::fromUtf8(testsupport::readBytes(chemin("noms.txt"))).split(QLatin1Char('\n'));
    // The names are indexed up to 6 below, so a wrong split must stop the test here.
    ASSERT_EQ(python.size(), 7);
    // Bytes 0x90, 0x81, 0x8F, 0x9D and 0x8D have no character in Windows-1252, so those names
    // follow Python. 0xE9 has one and gives "é", where code page 437 would give a Greek letter. C3
    // A9 from Unix is valid UTF-8 and gives "é", not the two characters of Windows-1252. A lone
    // 0x8D from Unix is not valid UTF-8 and ends in code page 437 too.
    const QStringList attendus{python[0], python[1], python[2], python[3], QStringLiteral("caf\u00e9.txt"), python[5],
                               QStringLiteral("u\u00e9.txt")};
    // Checks the oracle itself on two known characters, 0x90 for "É" and 0x81 for "ü", before the
    // rest is trusted to it.
    EXPECT_EQ(attendus.mid(0, 2), (QStringList{QStringLiteral("\u00c9PINARDS.TXT"), QStringLiteral("M\u00fcsli.txt")}));
    // Compares the whole table, all 256 byte values in order, so that a wrong character is found
    // even if no name above uses it.
    EXPECT_EQ(CodePage437::decode([] {
                  QByteArray tout;
                  for (int b = 0; b < 256; ++b)
                      tout.append(char(b));
                  return tout;
              }()),
              QString::fromUtf8(testsupport::readBytes(chemin("cp437.txt"))));

    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("dos.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_EQ(zip.FileCount(), 7);
    QMap<QString, QByteArray> ecrits{{QStringLiteral("sous"), "<dossier>"}};
    // FileName counts from 1 and the list from 0, hence the shift. The entries were written empty,
    // so an empty array is the expected content.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(zip.FileName(i), attendus[i - 1]);
        ecrits.insert(attendus[i - 1], QByteArray());
    }
    int resultat = 99;
    zip.UnPack(QList<bool>(7, true), chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackTermine);
    // Falling back to another encoding is not an incident: no message box and no report line.
    EXPECT_TRUE(r.vues.empty());
    EXPECT_TRUE(zip.LignesRapport().isEmpty());
    EXPECT_EQ(arbre(chemin("x")), ecrits);
}

TEST_F(ZipNoms, ArchivesRefusedWholeSayWhy)
{
    // These two tools are needed on top of python3, to make genuine split archives.
    for (const char *p : {"zip", "7z"})
        if (!programmeDisponible(QString::fromLatin1(p)))
            GTEST_SKIP() << p << " is not installed";
    const QString src = chemin(QStringLiteral("src"));
    QDir().mkpath(src);
    // Random bytes do not compress, so the volumes keep a predictable number: 150000 exceeds two
    // volumes of 64k (131072) and spills into a third.
    testsupport::writeBytes(src + QStringLiteral("/gros.bin"), aleatoire(150000, 21));
    testsupport::writeBytes(src + QStringLiteral("/petit.txt"), "petit");
    // zip -s: decoupe.z01 (beginning with the split marker), decoupe.z02, decoupe.zip; 7z volumes of a
    // 7-Zip archive and of a ZIP archive.
    ASSERT_EQ(lance(QStringLiteral("zip"), {"-q", "-0", "-s", "64k", chemin("decoupe.zip"), "gros.bin", "petit.txt"}, src), 0);
    ASSERT_EQ(lance(QStringLiteral("7z"), {"a", "-bd", "-v64k", chemin("vol.7z"), "gros.bin"}, src, chemin("7z.txt")), 0);
    ASSERT_EQ(lance(QStringLiteral("7z"), {"a", "-bd", "-tzip", "-v64k", chemin("vol.zip"), "gros.bin", "petit.txt"}, src,
                    chemin("7z.txt")),
              0);
    ASSERT_TRUE(testsupport::readBytes(chemin("decoupe.z01")).startsWith("PK\x07\x08"));
    // Mutants of an ordinary archive, from Python.
    ASSERT_TRUE(python(R"(
import io, sys, zipfile
b = io.BytesIO()
with zipfile.ZipFile(b, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a.txt', b'aaaa')
    z.writestr('b.txt', b'bbbb')
o = b.getvalue()
d = sys.argv[1] + '/'
open(d + 'ffff.zip', 'wb').write(o[:-14] + b'\xff\xff\xff\xff' + o[-10:])
open(d + 'commentaire.zip', 'wb').write(o[:-2] + b'\x64\x00')
open(d + 'moins.zip', 'wb').write(o[:-14] + b'\x03\x00\x03\x00' + o[-10:])
open(d + 'page.zip', 'wb').write(b'<!DOCTYPE html>\n<html><head><title>Photos</title></head><body>Nouvelle adresse</body></html>\n')
open(d + 'vide.zip', 'wb').write(b'')
)"));
    const QString premier = QString::fromUtf8("c'est le premier fichier d'une archive découpée en plusieurs fichiers, que ce "
                                              "programme ne lit pas");
    // Shared by the second parts of both split archives: they hold neither a recognisable
    // beginning nor an end record.
    const QString morceau = QString::fromUtf8("ce n'est pas une archive ZIP, ou seulement un morceau du milieu d'une archive "
                                              "découpée en plusieurs fichiers (aucun répertoire de fin d'archive)");
    // The mutants patch the 22-byte end record, which has no comment. Bytes 8 to 11 hold the two
    // entry counts: FF FF gives 65535 and 03 00 gives 3, for two real entries. The last two bytes
    // hold the comment length: 64 00 gives 100, with nothing after it. In vol.zip.003 the end
    // record is present, but its directory offset counts from the start of the whole archive, past
    // 150000, while this volume holds only some 19000 bytes. absente.zip is never created.
    const struct {
        const char *archive;
        QString raison;
    } cas[] = {
        {"decoupe.z01", premier},
        {"decoupe.z02", morceau},
        {"decoupe.zip", QString::fromUtf8("ce n'est qu'une partie d'une archive découpée en plusieurs fichiers, que ce "
                                          "programme ne lit pas")},
        {"vol.7z.001", QString::fromUtf8("c'est une archive 7-Zip (ou le premier volume d'une archive 7-Zip découpée), que "
                                         "ce programme ne lit pas")},
        {"vol.7z.002", morceau},
        {"vol.zip.001", QString::fromUtf8("le répertoire de fin de l'archive manque : archive tronquée, ou premier volume "
                                          "d'une archive découpée en plusieurs fichiers")},
        {"vol.zip.003", QString::fromUtf8("son répertoire est annoncé hors du fichier : archive tronquée, ou dernier volume "
                                          "d'une archive découpée en plusieurs fichiers")},
        {"ffff.zip", QString::fromUtf8("elle annonce 65535 fichiers, plus que son répertoire n'en contient (archive "
                                       "endommagée)")},
        {"moins.zip", QString::fromUtf8("elle annonce 3 fichiers, plus que son répertoire n'en contient (archive "
                                        "endommagée)")},
        {"commentaire.zip", QString::fromUtf8("son enregistrement de fin annonce un commentaire de 100 octets alors qu'il "
                                              "n'en reste que 0 dans le fichier (archive tronquée ou endommagée)")},
        {"page.zip", QString::fromUtf8("c'est une page HTML et non une archive ZIP : le serveur a envoyé une page à la "
                                       "place de l'archive")},
        {"vide.zip", QString::fromUtf8("le fichier est vide")},
        {"absente.zip", QString::fromUtf8("le fichier n'a pas pu être lu (fichier ou dossier introuvable)")},
    };
    // The case of vol.zip.003 holds only if it is the last volume, the one with the end record; a
    // fourth would change the expected reason.
    ASSERT_TRUE(QFileInfo::exists(chemin("vol.zip.003")) && !QFileInfo::exists(chemin("vol.zip.004")));
    RepondeurScripte r;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.archive);
        // A new reader for each archive, so that no report line or entry is carried over from the
        // previous case.
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(chemin(QString::fromLatin1(c.archive)), erreur);
        EXPECT_EQ(erreur, 1);
        EXPECT_EQ(zip.FileCount(), 0);
        EXPECT_EQ(zip.LignesRapport(), QStringList{ligneRefus(QString::fromLatin1(c.archive), c.raison)});
        int resultat = 99;
        // Unpacking after a refusal must be turned down by the call itself; the selection is empty
        // as the file count is 0.
        zip.UnPack({}, chemin("x"), resultat);
        EXPECT_EQ(resultat, UnPackImpossible);
    }
    // Checked once for all the cases, which share this destination: not even the output folder may
    // be created.
    EXPECT_FALSE(QFileInfo::exists(chemin("x")));
    EXPECT_TRUE(r.vues.empty());
}

// The locator is 20 bytes (4 + 4 + 8 + 4) and the end record 22, so it lies at octets[-42:-22],
// exactly where a ZIP64 reader looks for one. Its signature alone therefore proves nothing: the
// archive must be read from its classic end record.
TEST_F(ZipNoms, AnEntryCommentEndingWithTheBytesOfAZip64LocatorLeavesAClassicArchive)
{
    // The last entry's comment ends the directory, right before the end record: its last 20 bytes are a
    // ZIP64 locator that points to no ZIP64 record (to offset 0, to the middle of the archive; one with a
    // disk count of 0, which unzip takes for no locator).
    ASSERT_TRUE(python(R"(
import struct, sys, zipfile
for nom, cible, disques in (('loc0.zip', 0, 1), ('loc1.zip', 1000, 1), ('loc2.zip', 0, 0)):
    with zipfile.ZipFile(sys.argv[1] + '/' + nom, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('a.txt', b'premier')
        i = zipfile.ZipInfo('b.txt', date_time=(2020, 1, 2, 3, 4, 6))
        i.comment = b'remarque ' + struct.pack('<IIQI', 0x07064b50, 0, cible, disques)
        z.writestr(i, b'second')
    octets = open(sys.argv[1] + '/' + nom, 'rb').read()
    assert octets[-42:-22] == struct.pack('<IIQI', 0x07064b50, 0, cible, disques)
    with zipfile.ZipFile(sys.argv[1] + '/' + nom) as z:
        assert z.testzip() is None and [i.filename for i in z.infolist()] == ['a.txt', 'b.txt']
)"));
    // Python read them all (above); 7-Zip reads them all; unzip reads the one whose locator counts no disk.
    if (programmeDisponible(QStringLiteral("unzip")))
        EXPECT_EQ(lance(QStringLiteral("unzip"), {"-tq", chemin("loc2.zip")}, tmp.path(), chemin("unzip.txt")), 0);
    for (const char *nom : {"loc0.zip", "loc1.zip", "loc2.zip"}) {
        SCOPED_TRACE(nom);
        // The other tools only confirm that the archive is valid; where one is missing its check
        // is left out and the test goes on.
        if (programmeDisponible(QStringLiteral("7z")))
            EXPECT_EQ(lance(QStringLiteral("7z"), {"t", chemin(QString::fromLatin1(nom))}, tmp.path(), chemin("7z.txt")), 0);
        RepondeurScripte r;
        Cls_Zip zip;
        int erreur = -1;
        zip.Get_Contents(chemin(QString::fromLatin1(nom)), erreur);
        ASSERT_EQ(erreur, 0);
        // The odd bytes are an ordinary comment, so they must not leave even a warning.
        EXPECT_TRUE(zip.LignesRapport().isEmpty());
        ASSERT_EQ(zip.FileCount(), 2);
        int resultat = 99;
        // One folder per archive, or files left by the previous one could hide an entry that was
        // not written.
        const QString dossier = chemin(QStringLiteral("x-") + QString::fromLatin1(nom));
        zip.UnPack(QList<bool>(2, true), dossier, resultat);
        EXPECT_EQ(resultat, UnPackTermine);
        EXPECT_EQ(arbre(dossier), (QMap<QString, QByteArray>{{"a.txt", "premier"}, {"b.txt", "second"}}));
        EXPECT_TRUE(r.vues.empty());
    }
}

// A file that cannot be written says why in French, from the system's error: in the report of an
// archive, and in the reason of a failed transfer.
TEST_F(ZipNoms, SystemErrorsReachTheReportInFrench)
{
    // A folder stands where the archive has a file named "dossier". It is not empty, so it cannot
    // give way to the file by a plain removal of an empty folder.
    QDir().mkpath(chemin("x/dossier/plein"));
    // The reverse obstacle: a file stands where the entry "fichier/b.txt" needs a folder.
    testsupport::writeBytes(chemin("x/fichier"), "fichier");
    // The valid entry comes last, to show that the two failures before it do not end the
    // unpacking.
    testsupport::writeBytes(chemin("a.zip"), construitZip({{"dossier", "donnees"}, {"fichier/b.txt", "b"}, {"bon.txt", "bon"}}));
    RepondeurScripte r;
    Cls_Zip zip;
    int erreur = -1;
    zip.Get_Contents(chemin("a.zip"), erreur);
    ASSERT_EQ(erreur, 0);
    int resultat = 99;
    zip.UnPack(QList<bool>(3, true), chemin("x"), resultat);
    EXPECT_EQ(resultat, UnPackEntreeEnEchec);
    // The message boxes keep the program's own texts; the report gives the reason.
    EXPECT_EQ(r.textes(), (QStringList{"error writing file", "Error While Attempting to Create Directories on Destination Drive.",
                                       "error writing file"}));
    // One line per failed entry, so two here against three message boxes: "fichier/b.txt" raises
    // one box for its folders and another for the file.
    EXPECT_EQ(zip.LignesRapport(),
              (QStringList{QString::fromUtf8("[Attention] dossier non décompressé : le fichier n'a pas pu être écrit (c'est un "
                                             "dossier)"),
                           QString::fromUtf8("[Attention] fichier/b.txt non décompressé : le fichier n'a pas pu être écrit (ses "
                                             "dossiers n'ont pas pu être créés)")}));
    EXPECT_EQ(testsupport::readBytes(chemin("x/bon.txt")), QByteArray("bon"));

    // The symbolic names are used because error numbers differ between systems. 4242 stands for a
    // number without a text of its own and checks the fallback, which shows the number. The text
    // for EISDIR is the one found in brackets in the first report line above.
    const struct {
        int numero;
        const char *texte;
    } systeme[] = {{ENOENT, "fichier ou dossier introuvable"}, {ENAMETOOLONG, "nom de fichier trop long"},
                   {ENOSPC, "plus de place sur le disque"}, {EACCES, "accès refusé"}, {EROFS, "système de fichiers en lecture seule"},
                   {EDQUOT, "quota de disque dépassé"}, {EISDIR, "c'est un dossier"}, {4242, "erreur du système n° 4242"}};
    for (const auto &s : systeme)
        EXPECT_EQ(TexteErreurSysteme(s.numero), QString::fromUtf8(s.texte)) << s.numero;
}
