/*
 * Runs one test case of this same program in a child process, judges it by its exit and its
 * output, and provides checks for that child to make on its windows. LanceSurEcran describes the
 * screen in a temporary file, names it in the environment and leaves the run to LanceCas. The size
 * also travels in a variable, which EcranDemande compares in the child with the real screen before
 * positions mean anything. Failures carry the measurements or the child's output.
 */
#include "ecran_test.h"
#include "test_support.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace testsupport {

::testing::AssertionResult LanceSurEcran(QSize taille, const QString &filtre, const char *variable,
                                         const QStringList &autres)
{
    // The folder is deleted on return, which is late enough because LanceCas waits for the child
    // that reads the file.
    QTemporaryDir dossier;
    const QString texte = QStringLiteral("%1x%2").arg(taille.width()).arg(taille.height());
    const QString configuration = dossier.filePath(texte + QStringLiteral(".json"));
    if (!writeBytes(configuration,
                    QStringLiteral("{\"screens\": [{\"name\": \"Ecran\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                   "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(taille.width())
                        .arg(taille.height())
                        .toUtf8()))
        return ::testing::AssertionFailure() << "cannot write " << configuration.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + configuration);
    env.insert(QString::fromLatin1(variable), texte);
    // Only the first "=" separates, so "A=b=c" sets A to "b=c"; a name already set above is
    // replaced.
    for (const QString &a : autres)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return LanceCas(filtre, env, texte);
}

::testing::AssertionResult LanceCas(const QString &filtre, const QProcessEnvironment &env, const QString &quoi,
                                    QString *sortie)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Both streams are merged so that a failure shows the child's messages along with the test
    // results.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filtre});
    const bool fini = p.waitForFinished(240000);
    const QString texte = QString::fromUtf8(p.readAll());
    if (sortie)
        *sortie = texte;
    // On a timeout the text holds what was written so far, and the QProcess destructor kills the
    // child.
    if (!fini)
        return ::testing::AssertionFailure() << quoi.toStdString() << ": the child did not end\n" << texte.toStdString();
    // The exit code is not enough: a filter matching no case also ends with 0, but reports 0 tests
    // passed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !texte.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure() << quoi.toStdString() << ":\n" << texte.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EcranDemande(const char *variable)
{
    const QByteArray taille = qgetenv(variable);
    // This is also the result when the case is run directly instead of through LanceSurEcran.
    if (taille.isEmpty())
        return ::testing::AssertionFailure() << variable << " is not set";
    QScreen *ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return ::testing::AssertionFailure() << "no screen";
    const QString vu = QStringLiteral("%1x%2").arg(ecran->size().width()).arg(ecran->size().height());
    if (vu != QString::fromLatin1(taille))
        return ::testing::AssertionFailure() << "screen " << vu.toStdString() << ", asked " << taille.constData();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult DansLaZone(const QWidget &fenetre, const QRect &zone)
{
    // The frame geometry includes the title bar and borders; touching the edge of the area still
    // counts as inside.
    const QRect cadre = fenetre.frameGeometry();
    if (zone.contains(cadre))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fenetre.objectName().toStdString() << " at " << cadre.x() << "," << cadre.y()
                                         << " " << cadre.width() << "x" << cadre.height() << " outside " << zone.x() << ","
                                         << zone.y() << " " << zone.width() << "x" << zone.height();
}

::testing::AssertionResult LegendesEntieres(const QList<QAbstractButton *> &boutons)
{
    for (QAbstractButton *b : boutons) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        // The style works out the room left for text from the button's current size and state;
        // anything but a check box is measured as a push button.
        const QRect texte = b->style()->subElementRect(
            qobject_cast<QCheckBox *>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &o, b);
        const int largeur = b->fontMetrics().horizontalAdvance(b->text());
        // An exact fit passes: 80 px of text in 80 px is whole, 81 is not. The first caption cut
        // short ends the check.
        if (largeur > texte.width())
            return ::testing::AssertionFailure() << '"' << b->text().toStdString() << "\" needs " << largeur << " px, has "
                                                 << texte.width() << " (button " << b->width() << ")";
    }
    return ::testing::AssertionSuccess();
}
}
