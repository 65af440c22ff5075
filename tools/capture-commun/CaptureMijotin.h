// What every reviewer's screenshot tool does around its own scene: starts Mijotin's start-up sequence on
// a fresh copy of the built default folder, lets events run, and saves the main window as a PNG.
#pragma once
#include <QString>
#include <QTemporaryDir>

class QWidget;
class frmPrincipal;
struct ParametresDemarrage;

class CaptureMijotin {
public:
    // outil: the tool's name, put before its error lines. Made right after the QApplication: sets the
    // application up as Mijotin's main() does.
    explicit CaptureMijotin(const char *outil);
    // Copies the default folder into a temporary folder and runs the start-up there; the main window is
    // placed at the top left with the given size (a size of 0: where and as large as the settings say). Null (after an error line) when it did not start.
    frmPrincipal *demarre(const QString &dossierDefaut, int largeur, int hauteur);
    // The program folder the tool runs on.
    const QString &dossier() const { return m_dossier; }
    void erreur(const QString &texte) const;
    // Lets events run for ms milliseconds: timers of the windows (analysis, layout) fire meanwhile.
    static void laisseTourner(int ms);
    // Saves a window as a PNG; false (after an error line) when the image could not be written.
    bool image(QWidget *fenetre, const QString &chemin) const;
    // Closes the program's windows and frees the folder.
    void ferme();
    // Saves the main window, then closes as ferme() does.
    bool enregistre(const QString &chemin);

private:
    const char *m_outil;
    QTemporaryDir m_racine;
    QString m_dossier;
    frmPrincipal *m_principale = nullptr;
};
