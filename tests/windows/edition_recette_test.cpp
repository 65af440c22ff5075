// The printable copy Tmp\EditionRecette.rtf: read back by unrtf (bold title, text without the "[ ]"
// marks, accents intact), the shown box left untouched, a failed write reported and never followed
// by a launch, and printing through QPrinter into a PDF read back by pdftotext.
#include "environnement_fenetres.h"
#include "platform/Shell.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/FichierBrut.h"
#include "windows/EditionRecette.h"
#include <QPrinter>
#include <QProcess>

namespace {
// The accented letter and the apostrophe make the title a check of the encoding as well as of the
// bold run.
const QString kTitre = QStringLiteral("Tarte à l'oignon");

// Runs an external reader and returns its standard output as UTF-8. It waits up to a minute; a
// failure is recorded together with the reader's error output, and the text is returned all the
// same.
QString lit(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

class EditionRecette : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        // A recipe as the display shows it: the ingredient paragraph fenced, two brackets in a row.
        boite.setText(QStringLiteral("[Pâte brisée, 3 oignons émincés, crème fraîche]\r\n\r\n"
                                     "Faire revenir les oignons [[doucement]] puis cuire 30 min à 180 °C."));
        // Filling the box may count as an edit, so the flag is cleared here; if it is set after
        // EditeRecette, the printing touched the document.
        boite.document()->setModified(false);
    }
    TexteRiche boite;
};

TEST_F(EditionRecette, CopieOuverteTitreEnGrasSansCrochets)
{
    // Records the launches asked of the shell, so the test can check the verb and the target of
    // the call.
    ShellEnregistreur shell;
    int changements = 0;
    // Connected once the text is in place, so the counter sees only changes made during
    // EditeRecette. It would catch even a change that was undone before the end, which comparing
    // the text before and after cannot.
    QObject::connect(boite.document(), &QTextDocument::contentsChanged, [&] { ++changements; });
    const QString avant = boite.Text();
    // With false the copy is written and opened; the tests further down pass true to print it
    // instead.
    ASSERT_TRUE(EditeRecette(false, *boite.document(), kTitre));

    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(shell.appels[0].cible, CheminsFichiers.CheminEditionRecette);
    EXPECT_EQ(debuts, 1);
    EXPECT_EQ(fins, 1);
    // The box on screen is never touched: same text, brackets included, and no edit seen.
    EXPECT_EQ(boite.Text(), avant);
    EXPECT_EQ(changements, 0);
    EXPECT_FALSE(boite.document()->isModified());

    const QStringList lu = lit(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/platform/lit_rtf_unrtf.py"),
                                                          CheminsFichiers.CheminEditionRecette})
                               .split(QLatin1Char('\n'));
    ASSERT_GE(lu.size(), 3);
    EXPECT_EQ(lu[0], kTitre);
    const QString texte = lu.mid(1).join(QLatin1Char('\n'));
    // The title heads the body and the fenced ingredient paragraph follows without its brackets.
    EXPECT_TRUE(texte.startsWith(kTitre + QStringLiteral("\nPâte brisée, 3 oignons émincés, crème fraîche\n")))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Faire revenir les oignons doucement puis cuire 30 min à 180 °C.")))
        << texte.toStdString();
    EXPECT_FALSE(texte.contains(QLatin1Char('[')) || texte.contains(QLatin1Char(']')));
}

TEST_F(EditionRecette, EchecDEnregistrementSignaleSansLancement)
{
    ShellEnregistreur shell;
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminEditionRecette, "{\\rtf1 ancienne recette}"));
    // Makes the last step, the renaming into place, fail. The earlier copy must then still be
    // whole under its own name, which the byte comparison below checks.
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &) { return e == EtapeEcriture::Renommage; };
    EXPECT_FALSE(EditeRecette(true, *boite.document(), kTitre));
    SimulationPanneEcriture = nullptr;
    EXPECT_TRUE(shell.appels.empty());
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.textes().value(0).contains(QStringLiteral("n'a pas pu être enregistré")));
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminEditionRecette), QByteArray("{\\rtf1 ancienne recette}"));
    // The end of processing is signalled on failure too; otherwise the program would stay in its
    // busy state.
    EXPECT_EQ(fins, 1);
}

TEST_F(EditionRecette, ImpressionDansUnPdf)
{
    const QString pdf = dossier.filePath(QStringLiteral("recette.pdf"));
    int preparations = 0;
    // This hook takes the place of the printer choice: it points the printer at a PDF file and
    // returns true to let the printing go on. The counter shows that it was asked once for the one
    // document.
    InstallePreparationImpression([&](QPrinter &imprimante) {
        ++preparations;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(pdf);
        return true;
    });
    InstalleImpressionRtf();
    EXPECT_TRUE(EditeRecette(true, *boite.document(), kTitre));
    // Both hooks are global and the first one captures local variables by reference, so they are
    // taken out before the test returns.
    InstallePreparationImpression(nullptr);
    InstalleImpressionDocument(nullptr);
    EXPECT_EQ(preparations, 1);
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join('\n').toStdString();
    // The dash makes pdftotext write to standard output instead of a file.
    const QString texte = lit(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(texte.startsWith(kTitre + QLatin1Char('\n'))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Pâte brisée, 3 oignons émincés"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QLatin1Char('[')));

    // A file that is not RTF is never printed.
    testsupport::writeBytes(CheminsFichiers.CheminEditionRecette, "pas du RTF");
    EXPECT_FALSE(ImprimeFichierRtf(CheminsFichiers.CheminEditionRecette));
}
