// Tests that need a screen of a given size: the offscreen platform takes its screens from a
// configuration file, so a test re-runs one of its own (disabled) cases in a child process started on
// such a screen, and that case checks where the windows land.
#pragma once
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QAbstractButton;
class QWidget;

namespace testsupport {
// Runs the test case `filtre` of this test program (disabled cases included) on one offscreen screen of
// `taille`, with the environment variable `variable` set to "<width>x<height>"; success when the child
// ends well and reports its one test passed; `autres` are further "NAME=value" settings of its
// environment. The child's output comes with a failure.
::testing::AssertionResult LanceSurEcran(QSize taille, const QString &filtre, const char *variable,
                                         const QStringList &autres = {});
// Runs the test case `filtre` of this test program (disabled cases included) in a child process with the
// environment `env`; success when the child ends well and reports its one test passed. The child's output
// goes to `sortie`, and comes with a failure after `quoi`.
::testing::AssertionResult LanceCas(const QString &filtre, const QProcessEnvironment &env, const QString &quoi,
                                    QString *sortie = nullptr);
// In the child: true when the primary screen has the size the variable names.
::testing::AssertionResult EcranDemande(const char *variable);
// The frame of a window lies whole inside the area.
::testing::AssertionResult DansLaZone(const QWidget &fenetre, const QRect &zone);
// Every caption shows whole: the text's width is at most that of the part of its button that the style
// keeps for text (beside the box of a check box).
::testing::AssertionResult LegendesEntieres(const QList<QAbstractButton *> &boutons);
}
