// The list file: line ends, marker and parameter block, filters, display, and the search against a
// real server on 127.0.0.1.
#include "CueillonTest.h"
#include "ServeurHttpTest.h"
#include "downloader/core/ListeFichiers.h"
#include "downloader/core/ParametresCueillon.h"
#include "platform/Dialogues.h"
#include "platform/TransfertHttp.h"
#include "shared/TableOptions.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder with Tmp and Photos, Cueillon's definitions loaded, REP_TMP pointing at Tmp.
struct Environnement {
    // Deleted with its contents when the object goes out of scope, so files written by one test
    // are not seen by the next. The option values live outside this struct, in the table behind
    // ModifieValeurOption.
    QTemporaryDir racine;
    // Ends with "/" because callers append relative names directly, as in dossier() +
    // "Tmp/Liste.tmp".
    QString dossier() const { return racine.path() + QStringLiteral("/"); }
    QString liste() const { return dossier() + QStringLiteral("Tmp/Liste.tmp"); }
    // Both folders exist before the definitions are loaded. Tests can then write into Tmp and
    // Photos straight away, without creating them.
    Environnement()
    {
        QDir().mkpath(dossier() + QStringLiteral("Tmp"));
        QDir().mkpath(dossier() + QStringLiteral("Photos"));
        ChargeDefinitionsCueillon(dossier());
    }
    // Writes to the option table that the tested functions read, so a value stays in force for the
    // following calls until it is set again. Tests with several blocks build on this: a later
    // block changes just the options that differ.
    void option(const char *cle, const QString &valeur) { ModifieValeurOption(QString::fromLatin1(cle), valeur); }
    // Reads back through LitListe, so the result is decoded text without line ends. Where the
    // exact bytes or the CR LF matter, the tests use readBytes on the list instead.
    QStringList lignes() const
    {
        LignesListe l;
        LitListe(liste(), l);
        return l.lignes;
    }
};

// Reference model for ConvertitFinsDeLigne, working on the whole content at once so that block
// limits play no part. A CR is added before each LF that does not already follow one: "\n\n\r\n"
// becomes "\r\n\r\n\r\n", the first two LF gaining a CR and the third keeping its own.
QByteArray convertiAttendu(const QByteArray &source)
{
    QByteArray r;
    for (qsizetype i = 0; i < source.size(); ++i) {
        // The test for i == 0 comes first, since a leading LF has no byte before it to read. The
        // previous byte is taken from source, not from r, so an added CR cannot be mistaken for an
        // original one.
        if (source[i] == '\n' && (i == 0 || source[i - 1] != '\r'))
            r += '\r';
        r += source[i];
    }
    return r;
}

}  // namespace

// The conversion has to give the same bytes wherever a block ends, so the cases put line ends
// exactly on the 65536-byte limit, next to small and empty contents.
TEST(ListeFichiers, ConvertitFinsDeLigneAuxBornesDesBlocs)
{
    QTemporaryDir d;
    const QString source = d.filePath(QStringLiteral("Liste.tmp"));
    // Indexes 0 to 65534 hold 'a', so the CR lands on index 65535 and its LF on 65536. A converter
    // that forgot the last byte of the previous block would write a second CR here.
    QByteArray frontiere(65535, 'a');
    frontiere += "\r\nb\n";  // a CR ending the first block of 65536 bytes, its LF opening the next
    // The LF is at index 65536 and follows a 'c', so it must gain a CR even though it is the whole
    // of the second block.
    QByteArray derniereSeule(65536, 'c');
    derniereSeule += '\n';   // a last byte alone in its block
    const QByteArray cas[] = {QByteArray("a\nb"), QByteArray("a\r\nb\n"), QByteArray("\n"), QByteArray("x"),
                              QByteArray("\n\n\r\n"), QByteArray(), frontiere, derniereSeule};
    for (const QByteArray &c : cas) {
        ASSERT_TRUE(testsupport::writeBytes(source, c));
        // The second path is a work file: the converted text ends up under the first name, and the
        // work file must be gone afterwards.
        ASSERT_TRUE(ConvertitFinsDeLigne(source, source + QStringLiteral("2")));
        EXPECT_EQ(testsupport::readBytes(source), convertiAttendu(c)) << c.size();
        EXPECT_FALSE(QFile::exists(source + QStringLiteral("2")));
    }
    // A source that does not exist is reported by the return value.
    EXPECT_FALSE(ConvertitFinsDeLigne(d.filePath(QStringLiteral("absent")), d.filePath(QStringLiteral("absent2"))));
}

TEST(ListeFichiers, LignesReluesEtReecritesDansLeurCodage)
{
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("l.txt"));
    // E8 followed by "m" is not valid UTF-8, so the file is read as Windows-1252, where 80 is the
    // euro sign. When editing these literals, keep a character that is not a hexadecimal digit
    // after each escape, because C++ extends \x over all the digits that follow.
    ASSERT_TRUE(testsupport::writeBytes(chemin, "cr\xE8me\tb\r\n\x80\r\n\r\nfin"));
    LignesListe l;
    ASSERT_TRUE(LitListe(chemin, l));
    EXPECT_FALSE(l.utf8);
    // The empty line is kept as an entry of its own, and the last line counts although no line end
    // follows it.
    EXPECT_EQ(l.lignes, (QStringList{QStringLiteral("crème\tb"), QStringLiteral("€"), QString(), QStringLiteral("fin")}));
    ASSERT_TRUE(EcritListe(chemin, l));
    // Writing ends each line with CR LF, the last one included, so the file gains two bytes after
    // "fin". The accented bytes come back unchanged.
    EXPECT_EQ(testsupport::readBytes(chemin), QByteArray("cr\xE8me\tb\r\n\x80\r\n\r\nfin\r\n"));

    ASSERT_TRUE(testsupport::writeBytes(chemin, "cr\xC3\xA8me \xE2\x82\xAC \xC5\x93\xE2\x80\x94\nx\n"));
    // The same LignesListe is read into again: the earlier lines must be replaced, not added to,
    // and utf8 must switch from false to true.
    ASSERT_TRUE(LitListe(chemin, l));
    EXPECT_TRUE(l.utf8);
    EXPECT_EQ(l.lignes, (QStringList{QString::fromUtf8("crème € œ—"), QStringLiteral("x")}));
    ASSERT_TRUE(EcritListe(chemin, l));
    EXPECT_EQ(testsupport::readBytes(chemin), QByteArray("cr\xC3\xA8me \xE2\x82\xAC \xC5\x93\xE2\x80\x94\r\nx\r\n"));
    // A byte-order mark is kept.
    ASSERT_TRUE(testsupport::writeBytes(chemin, "\xEF\xBB\xBFx\xC3\xA9\n"));
    ASSERT_TRUE(LitListe(chemin, l));
    // The mark is not part of the first line's text, yet the rewritten file starts with it again.
    // Otherwise a comparison on the first column would fail for the first entry.
    EXPECT_EQ(l.lignes, QStringList{QString::fromUtf8("xé")});
    ASSERT_TRUE(EcritListe(chemin, l));
    EXPECT_EQ(testsupport::readBytes(chemin), QByteArray("\xEF\xBB\xBFx\xC3\xA9\r\n"));
}

TEST(ListeFichiers, MarqueEtBlocDeParametres)
{
    Environnement e;
    RepondeurScripte r;
    // Set to the opposite of what the block holds, so that the "O" read back below can come from
    // the block alone.
    e.option("PAUSE_SELON_TAILLE", QStringLiteral("N"));
    ASSERT_TRUE(testsupport::writeBytes(e.liste(), "xxx Cueillon V1 xxx\r\n-PARAMETRES-\r\nPAUSE_SELON_TAILLE=O\r\n"
                                                   "DUREE_PAUSE_SELON_TAILLE=30=trente\r\n-FIN PARAMETRES-\r\n"
                                                   "a.CRY\t10\r\nb.CRY\t20\r\n"));
    // Besides loading the options, the call rewrites the list file without its marker and block,
    // leaving the two entries as its first lines.
    EXPECT_TRUE(RecupereParametres(e.liste()));
    EXPECT_EQ(e.lignes(), (QStringList{QStringLiteral("a.CRY\t10"), QStringLiteral("b.CRY\t20")}));
    EXPECT_EQ(ValeurOption(QStringLiteral("PAUSE_SELON_TAILLE")), QStringLiteral("O"));
    // A parameter line is split at its first "=": the key is what comes before it, and the rest, a
    // second "=" included, is the value.
    EXPECT_EQ(ValeurOption(QStringLiteral("DUREE_PAUSE_SELON_TAILLE")), QStringLiteral("30=trente"));
    EXPECT_FALSE(QFile::exists(e.dossier() + QStringLiteral("Tmp/FichierParam2.tmp")));
    EXPECT_TRUE(r.vues.empty());

    // Marker without a block: the second line is the first entry.
    ASSERT_TRUE(testsupport::writeBytes(e.liste(), "xxx Cueillon V1 xxx\r\nc.CRY\t30\r\n"));
    EXPECT_TRUE(RecupereParametres(e.liste()));
    EXPECT_EQ(e.lignes(), QStringList{QStringLiteral("c.CRY\t30")});

    // No marker, or an empty list: the search fails with its message.
    for (const QByteArray &contenu : {QByteArray("a.CRY\t10\r\n"), QByteArray()}) {
        // A responder for each case, so each must produce exactly one message. It receives the
        // messages although r is still alive, and r stays out of these checks.
        RepondeurScripte r2;
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), contenu));
        EXPECT_FALSE(RecupereParametres(e.liste()));
        EXPECT_EQ(r2.textes(), QStringList{QStringLiteral("La recherche n'a pas aboutie.")});
        EXPECT_EQ(r2.vues.front().icone, IconeMessage::Critique);
    }
}

// A downloaded list may change some options and not others. The test offers all the keys at once
// and then sorts them into those that took the new value and those that kept the old one.
TEST(ListeFichiers, BlocDeParametresLimiteALaPresentationAuxFiltresTaillesEtPauses)
{
    Environnement e;
    RepondeurScripte r;
    // The block sets every key of the program to a value of its own; the parameter file's values are kept
    // apart to see which ones the block could change.
    QByteArray bloc;
    // Has to be filled before RecupereParametres runs, because the option table holds a single
    // value for each key and the old one could not be read afterwards.
    QHash<QString, QString> avant;
    for (const QString &cle : ClesParametresCueillon()) {
        avant.insert(cle, ValeurOption(cle));
        // The text "liste" also goes to keys that hold numbers or O/N. The accepted ones store it
        // as it stands, which is what the loop below compares.
        bloc += cle.toLatin1() + "=liste\r\n";
    }
    bloc += "LANCER_APRES_TELECHARGEMENT=O\r\n";  // twice: reported once
    ASSERT_TRUE(testsupport::writeBytes(e.liste(), "xxx Cueillon V1 xxx\r\n-PARAMETRES-\r\n" + bloc +
                                                   "-FIN PARAMETRES-\r\na.CRY\t10\r\n"));
    QStringList ignorees;
    // The optional second argument receives the refused keys. A refusal is not a failure: the call
    // still returns true, shows no message and leaves the entries in the list.
    EXPECT_TRUE(RecupereParametres(e.liste(), &ignorees));
    EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e.lignes(), QStringList{QStringLiteral("a.CRY\t10")});

    // Written out by hand as the reference. A key added to ClesParametresCueillon counts as
    // refused in this test until it is also listed here, so letting a list set a new option takes
    // a deliberate change in both places.
    const QStringList autorisees = {
        "AFFICHE_RESULTAT", "NUM_COLONNE_AFFICHEE", "TITRE_TELECHARGEMENT", "COMPARER_LISTE_A_REPERTOIRE",
        "COL_COMPARAISON_REP", "COMPARER_LISTE_A_IDENTIFIANT", "COL_COMPARAISON_IDENT", "IDENTIFIANT_A_COMPARER",
        "COL_COMPARAISON_VERSION", "VERSION_A_COMPARER", "SUPPR_LIENS_DIFF_TXT", "SUPPR_LIENS_DIFF_TXT2",
        "CONSERVER_UNE_SEULE_EXTENSION", "CALCULER_TAILLE_SELECTION", "COLONNE_TAILLE", "PAUSE_SELON_TAILLE",
        "TAILLE_DECLENCHE_PAUSE", "DUREE_PAUSE_SELON_TAILLE", "PAUSE_ENTRE_CHAQUE_TELECHARGEMENT",
        "NB_FICHIERS_TELECHARGES_AVANT_PAUSE", "DUREE_PAUSE_ENTRE_TELECHARGEMENT"};
    QStringList attendues;
    for (const QString &cle : ClesParametresCueillon()) {
        if (autorisees.contains(cle)) {
            EXPECT_EQ(ValeurOption(cle), QStringLiteral("liste")) << cle.toStdString();
        } else {
            // A refused key must keep the value noted in avant, not fall back to a default or
            // become empty.
            EXPECT_EQ(ValeurOption(cle), avant.value(cle)) << cle.toStdString();
            attendues << cle;
        }
    }
    // Among those refused: every folder, every address, the work folder and what is opened after the run.
    for (const char *cle : {"CHEMIN_DESTINATION_FICHIER_SOURCE", "CHEMIN_A_COMPARER", "REP_TMP", "FICHIER_LISTE_NOM",
                            "ADRESSE_BASE_FICHIERS_SOURCES", "ADRESSE_BASE_LIENS_INTERNET", "LANCER_APRES_TELECHARGEMENT",
                            "COMPARER_LISTE_A_VERSION", "NUM_COLONNE_NOUVEAUFICHIER", "DECOMPRESSER_LIEN_ZIP"})
        EXPECT_TRUE(attendues.contains(QString::fromLatin1(cle))) << cle;
    // The lists are compared in order. The block was written by walking ClesParametresCueillon and
    // attendues is filled by the same walk, so the refused keys must be reported as they are met
    // in the file; the repeated LANCER_APRES_TELECHARGEMENT adds nothing at the end.
    EXPECT_EQ(ignorees, attendues);
    EXPECT_EQ(LigneParametreListeIgnore(QStringLiteral("REP_TMP")),
              QString::fromUtf8("[Attention] Paramètre de la liste ignoré : REP_TMP"));
}

TEST(ListeFichiers, DossierDeTravailHorsDuDossierDuProgrammeRefuse)
{
    Environnement e;
    QTemporaryDir ailleurs;
    ServeurHttpTest serveur;
    ASSERT_TRUE(serveur.demarre());
    // The server holds the list, so the search cannot fail for want of it. The request log staying
    // empty further down then shows that the folder is checked before anything is fetched.
    serveur.ajoute(QStringLiteral("/liste.txt"), QByteArray("a.CRY\t1\r\n"));
    e.option("FICHIER_LISTE_NOM", serveur.adresse(QStringLiteral("/liste.txt")));
    e.option("REP_TMP", ailleurs.path() + QStringLiteral("/"));
    e.option("FICHIER_LISTE_LOCAL_SUPPR", QStringLiteral("O"));
    // A file of the user's with the very name the program gives its own list: neither the refused
    // search nor the closing may overwrite or delete it.
    ASSERT_TRUE(testsupport::writeBytes(ailleurs.filePath(QStringLiteral("Liste.tmp")), "a moi"));
    RepondeurScripte r;
    TransfertHttp inet;
    bool trouvee = false;
    const ResultatRecherche res = RechercheListe(inet, nullptr, ConnexionCueillon(), trouvee);
    EXPECT_FALSE(res.lancee);
    EXPECT_FALSE(res.traitement.resultat);
    EXPECT_EQ(r.textes(), QStringList{MessageDossierTravailRefuse(ailleurs.path() + QStringLiteral("/"))});
    // The check above builds its text with MessageDossierTravailRefuse itself; this one spells the
    // sentence out, so a change of wording is noticed too.
    EXPECT_EQ(r.textes().value(0), QString::fromUtf8("Le dossier de travail ") + ailleurs.path() +
                                       QString::fromUtf8("/ est refusé : il n'est pas dans le dossier du programme."));
    EXPECT_TRUE(serveur.requetes.isEmpty());
    // Closing cleans only the program's own work folder.
    QTemporaryDir application;
    // REP_TMP still points at the outside folder and FICHIER_LISTE_LOCAL_SUPPR is still O when the
    // closing runs. It must succeed all the same and leave "a moi" untouched.
    EXPECT_TRUE(EnregistreParamsCueillon(application.path(), ConnexionCueillon()));
    EXPECT_EQ(testsupport::readBytes(ailleurs.filePath(QStringLiteral("Liste.tmp"))), QByteArray("a moi"));
}

TEST(ListeFichiers, VersionsComparees)
{
    struct Cas { const char *version; bool plusRecente; };
    const Cas cas[] = {{"5.0.78", false}, {"5.0.79", true}, {"5.1.0", true}, {"4.9.99", false}, {"6", true},
                       {"5.0", false}, {"5.0.78.9", false}, {"", false}, {"70000.0.0", true}, {"5.0.4294967296", true}};
    for (const Cas &c : cas)
        EXPECT_EQ(VersionPlusRecente(QString::fromUtf8(c.version), QStringLiteral("5.0.78")), c.plusRecente) << c.version;
    // Parts beyond 16 bits compare as numbers.
    EXPECT_TRUE(VersionPlusRecente(QStringLiteral("1.65537.0"), QStringLiteral("1.65536.0")));
    EXPECT_FALSE(VersionPlusRecente(QStringLiteral("1.65536.0"), QStringLiteral("1.65537.0")));
}

// The blocks share one Environnement, so options set in one remain for the next. The list is
// written afresh before each call, because TraitementFichier replaces it with the filtered lines.
TEST(ListeFichiers, FiltreDossierPuisIdentifiant)
{
    Environnement e;
    const QString photos = e.dossier() + QStringLiteral("Photos/");
    testsupport::writeBytes(photos + QStringLiteral("a.CRY"), "x");
    testsupport::writeBytes(photos + QStringLiteral("B.cry"), "x");
    testsupport::writeBytes(photos + QStringLiteral("autre.jpg"), "x");
    // A folder whose name matches both "*.CRY" and a line of the list, to check that just files
    // count as already present.
    QDir().mkpath(photos + QStringLiteral("dossier.CRY"));
    e.option("COMPARER_LISTE_A_REPERTOIRE", QStringLiteral("O"));
    e.option("COL_COMPARAISON_REP", QStringLiteral("1"));
    e.option("CHEMIN_A_COMPARER", e.dossier() + QStringLiteral("Photos"));
    e.option("EXTENSION_A_COMPARER", QStringLiteral("*.CRY"));
    // Columns are numbered from 1 and separated by tabs: column 1 is the file name compared with
    // the folder, column 3 the text shown.
    e.option("NUM_COLONNE_AFFICHEE", QStringLiteral("3"));
    const QByteArray liste = "a.CRY\t10\tPhoto A\nb.CRY\t20\tPhoto B\nc.CRY\t30\tPhoto C\ndossier.CRY\t1\tDossier\n"
                             "autre.jpg\t5\tAutre\n";
    {
        RepondeurScripte r;
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), liste));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        EXPECT_TRUE(r.vues.empty());
        EXPECT_TRUE(t.resultat);
        EXPECT_TRUE(trouvee);
        // Present: a.CRY and autre.jpg is not "*.CRY"; "b.CRY" differs from "B.cry" in case; a folder does not count.
        EXPECT_EQ(t.entrees, (QStringList{"Photo B", "Photo C", "Dossier", "Autre"}));
        EXPECT_TRUE(t.entreesAffichees);
        EXPECT_TRUE(t.selectionneToutVisible);
        // The file is left with the same lines as the entries shown, in the same order and now
        // with CR LF ends, so the position of an entry is also that of its line.
        EXPECT_EQ(testsupport::readBytes(e.liste()),
                  QByteArray("b.CRY\t20\tPhoto B\r\nc.CRY\t30\tPhoto C\r\ndossier.CRY\t1\tDossier\r\nautre.jpg\t5\tAutre\r\n"));
    }
    {
        // The identifier filter failing after a successful folder filter: nothing is shown.
        RepondeurScripte r;
        e.option("COMPARER_LISTE_A_IDENTIFIANT", QStringLiteral("O"));
        e.option("COL_COMPARAISON_IDENT", QStringLiteral("3"));
        // Differs from "Photo B" by case alone. The folder filter, still on, leaves four lines,
        // but the identifier comparison is case-sensitive and finds none of them.
        e.option("IDENTIFIANT_A_COMPARER", QStringLiteral("photo b"));
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), liste));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Le logiciel n'a pas été trouvé")});
        EXPECT_FALSE(t.resultat);
        EXPECT_FALSE(t.affichage);
        EXPECT_TRUE(t.entrees.isEmpty());
    }
    {
        // One line left: shown, without "Sélectionner tout".
        RepondeurScripte r;
        // With the exact case one line passes both filters. Selecting everything is offered for
        // the four entries of the first block, not for a single one.
        e.option("IDENTIFIANT_A_COMPARER", QStringLiteral("Photo B"));
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), liste));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        EXPECT_TRUE(r.vues.empty());
        EXPECT_EQ(t.entrees, QStringList{"Photo B"});
        EXPECT_FALSE(t.selectionneToutVisible);
    }
    {
        // Every file already present.
        RepondeurScripte r;
        // Switched off so that the outcome is the folder filter's own: its single line, a.CRY, is
        // present in Photos, and the message is the one about new files rather than the
        // identifier's.
        e.option("COMPARER_LISTE_A_IDENTIFIANT", QStringLiteral("N"));
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), "a.CRY\t10\tPhoto A\n"));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Il n'y a pas eu de nouveaux fichiers.")});
        EXPECT_EQ(r.vues.front().icone, IconeMessage::Information);
        EXPECT_FALSE(t.resultat);
        EXPECT_FALSE(trouvee);
    }
    {
        // An empty folder keeps every line.
        RepondeurScripte r;
        // Tmp holds the list file itself, but nothing that matches "*.CRY", so for the filter it
        // is empty and the five lines remain.
        e.option("CHEMIN_A_COMPARER", e.dossier() + QStringLiteral("Tmp"));
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), liste));
        bool trouvee = false;
        EXPECT_EQ(TraitementFichier(e.liste(), trouvee).entrees.size(), 5);
    }
}

TEST(ListeFichiers, FiltreVersion)
{
    Environnement e;
    e.option("COMPARER_LISTE_A_VERSION", QStringLiteral("O"));
    e.option("COL_COMPARAISON_VERSION", QStringLiteral("1"));
    e.option("VERSION_A_COMPARER", QStringLiteral("5.0.78"));
    e.option("NUM_COLONNE_AFFICHEE", QStringLiteral("4"));
    {
        RepondeurScripte r;
        // Against 5.0.78 the equal version and 4.9.99 are dropped, while 5.0.79, 5.1.0 and 6 stay
        // in the order of the file, without sorting.
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), "5.0.78\ta\t1\tV78\n5.0.79\tb\t1\tV79\n5.1.0\tc\t1\tV510\n"
                                                       "4.9.99\td\t1\tV4\n6\te\t1\tV6\n"));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        // One message for the whole list, although three lines are kept. Unlike the folder filter,
        // this one also speaks up when it succeeds.
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Une nouvelle version a été trouvée !")});
        EXPECT_TRUE(t.resultat);
        EXPECT_EQ(t.entrees, (QStringList{"V79", "V510", "V6"}));
    }
    {
        RepondeurScripte r;
        ASSERT_TRUE(testsupport::writeBytes(e.liste(), "5.0.78\ta\t1\tV78\n"));
        bool trouvee = false;
        const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Il n'y a pas eu de nouvelle version.")});
        EXPECT_FALSE(t.resultat);
    }
}

TEST(ListeFichiers, ModeLiensDUnePageHtml)
{
    Environnement e;
    e.option("COMPARER_CONSERVER_LIENS_HTTP", QStringLiteral("O"));
    e.option("ADRESSE_BASE_LIENS_INTERNET", QStringLiteral("http://127.0.0.1/Zip/dir/sub/"));
    // Compared without regard to case, and against the address: "photos" keeps the link shown as
    // "Trois" because it leads to Photos3.zip.
    e.option("SUPPR_LIENS_DIFF_TXT", QStringLiteral("photos"));
    e.option("NUM_COLONNE_AFFICHEE", QStringLiteral("2"));
    RepondeurScripte r;
    // The page takes the place of the downloaded list. TraitementFichier turns it into lines of
    // the form address, tab, text, which is why column 2 is the one shown.
    ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("downloader/page_liens.html")), e.liste()));
    bool trouvee = false;
    const ResultatTraitement t = TraitementFichier(e.liste(), trouvee);
    EXPECT_TRUE(r.vues.empty());
    EXPECT_TRUE(trouvee);
    // The link to Photos2.zip has no text of its own and is shown by its address. In the others
    // the character references are decoded: "&eacute;t&#233;" gives "été" and "&amp;" gives "&".
    EXPECT_EQ(t.entrees, (QStringList{QStringLiteral("Photos de cuisine été"),
                                      QStringLiteral("http://127.0.0.1/Zip/dir/Photos2.zip"), QStringLiteral("Trois"),
                                      QStringLiteral("Quatre & cinq")}));
    EXPECT_EQ(e.lignes().first(), QStringLiteral("http://127.0.0.1/Zip/dir/sub/Photos1.zip\tPhotos de cuisine été"));

    // No link kept: an empty list and the message.
    RepondeurScripte r2;
    e.option("SUPPR_LIENS_DIFF_TXT", QStringLiteral("introuvable"));
    // QFile::copy does not overwrite an existing file, so the list left by the first pass has to
    // go before the page can be copied again.
    ASSERT_TRUE(QFile::remove(e.liste()));
    ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("downloader/page_liens.html")), e.liste()));
    bool trouvee2 = false;
    const ResultatTraitement t2 = TraitementFichier(e.liste(), trouvee2);
    EXPECT_EQ(r2.textes(), QStringList{QStringLiteral("Aucun résultat trouvé pour cette recherche.")});
    EXPECT_FALSE(trouvee2);
    EXPECT_TRUE(e.lignes().isEmpty());
    EXPECT_FALSE(t2.affichage);
}

TEST(ListeFichiers, RechercheSurUnVraiServeur)
{
    Environnement e;
    QTemporaryDir site;
    // The photo list as the server gives it: LF line ends, marker and parameter block.
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/MijotinPhotos/FichiersPhotos.txt")),
                                        "xxx Cueillon V1 xxx\n-PARAMETRES-\nPAUSE_ENTRE_CHAQUE_TELECHARGEMENT=O\n"
                                        "NB_FICHIERS_TELECHARGES_AVANT_PAUSE=2\n-FIN PARAMETRES-\n"
                                        "Tarte aux pommes.CRY\t1234\nGratin.CRY\t2048\nSoupe \xE0 l'oignon.CRY\t999\n"));
    // The Doc line has the highest version, 9.0.0, but another identifier. It must not appear as
    // the new version, which checks that the two filters are combined.
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/VersionsLogicielsv2.txt")),
                                        "5.0.78\tZip/Setup78.exe\t100\tMijotin 5.0.78\tMIJOTIN (Logiciel)\tSetup.exe\n"
                                        "5.1.2\tZip/Setup512.exe\t200\tMijotin 5.1.2\tMIJOTIN (Logiciel)\tSetup.exe\n"
                                        "9.0.0\tZip/Doc.pdf\t300\tDocumentation 9\tMIJOTIN (Doc)\tDoc.pdf\n"));
    ASSERT_TRUE(testsupport::writeBytes(site.filePath(QStringLiteral("Zip/SansMarque.txt")), "a.CRY\t1\n"));
    // Same name as the second line of the photo list; the content plays no part in the comparison.
    testsupport::writeBytes(e.dossier() + QStringLiteral("Photos/Gratin.CRY"), "deja la");
    ServeurPython serveur;
    ASSERT_TRUE(serveur.demarre(site.path()));
    TransfertHttp inet;
    ConnexionCueillon connexion;

    {
        // Photos: the block's keys are loaded, the photo already present is filtered out.
        RepondeurScripte r;
        e.option("FICHIER_LISTE_NOM", serveur.adresse(QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt")));
        e.option("RECUPERE_PARAMETRES_LISTE", QStringLiteral("O"));
        e.option("COMPARER_LISTE_A_REPERTOIRE", QStringLiteral("O"));
        e.option("COL_COMPARAISON_REP", QStringLiteral("1"));
        e.option("CHEMIN_A_COMPARER", e.dossier() + QStringLiteral("Photos"));
        e.option("EXTENSION_A_COMPARER", QStringLiteral("*.CRY"));
        bool trouvee = false;
        const ResultatRecherche res = RechercheListe(inet, nullptr, connexion, trouvee);
        EXPECT_TRUE(r.vues.empty()) << r.textes().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(res.recue);
        EXPECT_TRUE(res.traitement.resultat);
        // No column to show was set here, and the entries are the file names of column 1. The
        // single byte E0 sent by the server arrives as "à".
        EXPECT_EQ(res.traitement.entrees,
                  (QStringList{QStringLiteral("Tarte aux pommes.CRY"), QString::fromUtf8("Soupe à l'oignon.CRY")}));
        // This value was not set by the test: it comes from the block inside the downloaded list,
        // converted from LF ends on the way.
        EXPECT_EQ(ValeurOption(QStringLiteral("NB_FICHIERS_TELECHARGES_AVANT_PAUSE")), QStringLiteral("2"));
        EXPECT_TRUE(QFile::exists(e.liste()));
    }
    {
        // A new version: identifier then version.
        Environnement v;
        RepondeurScripte r;
        // This list has no marker and is still accepted: loading the definitions for v ended the
        // "O" that the photo search had given RECUPERE_PARAMETRES_LISTE. The transfer and
        // connection objects, on the other hand, are reused.
        v.option("FICHIER_LISTE_NOM", serveur.adresse(QStringLiteral("/Zip/VersionsLogicielsv2.txt")));
        v.option("COMPARER_LISTE_A_IDENTIFIANT", QStringLiteral("O"));
        v.option("COL_COMPARAISON_IDENT", QStringLiteral("5"));
        v.option("IDENTIFIANT_A_COMPARER", QStringLiteral("MIJOTIN (Logiciel)"));
        v.option("COMPARER_LISTE_A_VERSION", QStringLiteral("O"));
        v.option("COL_COMPARAISON_VERSION", QStringLiteral("1"));
        v.option("VERSION_A_COMPARER", QStringLiteral("5.0.78"));
        v.option("NUM_COLONNE_AFFICHEE", QStringLiteral("4"));
        bool trouvee = false;
        const ResultatRecherche res = RechercheListe(inet, nullptr, connexion, trouvee);
        EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Une nouvelle version a été trouvée !")});
        EXPECT_EQ(res.traitement.entrees, QStringList{QStringLiteral("Mijotin 5.1.2")});

        // A list missing on the server, a list without its marker, no list address.
        RepondeurScripte r2;
        v.option("FICHIER_LISTE_NOM", serveur.adresse(QStringLiteral("/Zip/Absente.txt")));
        EXPECT_FALSE(RechercheListe(inet, nullptr, connexion, trouvee).traitement.resultat);
        v.option("FICHIER_LISTE_NOM", serveur.adresse(QStringLiteral("/Zip/SansMarque.txt")));
        // Turned on again so that the marker is required; the same kind of plain list that passed
        // above now makes the search fail.
        v.option("RECUPERE_PARAMETRES_LISTE", QStringLiteral("O"));
        EXPECT_FALSE(RechercheListe(inet, nullptr, connexion, trouvee).traitement.resultat);
        // The file name had been in use since the successful search, so this also shows that a
        // refused list does not leave an earlier one behind to be taken for its result.
        EXPECT_FALSE(QFile::exists(v.liste()));
        v.option("FICHIER_LISTE_NOM", QString());
        // Without an address the search does not start at all, hence the check on lancee rather
        // than on the processing result.
        EXPECT_FALSE(RechercheListe(inet, nullptr, connexion, trouvee).lancee);
        // One message for each of the three failed searches, in the order they were run.
        EXPECT_EQ(r2.textes(), (QStringList{QStringLiteral("Echec lors de la recherche !"),
                                            QStringLiteral("La recherche n'a pas aboutie."),
                                            QStringLiteral("Aucun fichier liste spécifié !")}));
    }
}
