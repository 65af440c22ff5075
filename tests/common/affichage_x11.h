// A virtual X display run by a real window manager, for the tests of what a window manager does to the
// windows (their frames and title bars, where it puts them): an Xvfb server of the size asked and openbox
// on it. A test runs one of its own (disabled) cases in a child process on that display.
#pragma once
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {
class AffichageVirtuel {
public:
    // Starts the server and the window manager and waits until the window manager runs (a deadline only
    // a hang reaches).
    explicit AffichageVirtuel(QSize taille);
    // Ends the window manager, then the server.
    ~AffichageVirtuel();
    AffichageVirtuel(const AffichageVirtuel &) = delete;
    AffichageVirtuel &operator=(const AffichageVirtuel &) = delete;

    // "" when the display runs; else why it does not (a program missing, a server that would not start).
    const QString &echec() const { return m_echec; }
    // The display's name (":12").
    const QString &nom() const { return m_nom; }

    // Runs the test case `filtre` of this test program (disabled cases included) on the display, through
    // Qt's X11 platform, with `autres` ("NAME=value") added to its environment; success when the child
    // ends well and reports its one test passed. `sortie` receives what the child wrote.
    ::testing::AssertionResult lance(const QString &filtre, const QStringList &autres = {},
                                     QString *sortie = nullptr) const;

private:
    QProcess m_serveur;
    QProcess m_gestionnaire;
    QString m_nom;
    QString m_echec;
};
}
