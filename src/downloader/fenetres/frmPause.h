// Cueillon's pause window: shown alone while a download run waits, counting the seconds left, with a
// button that stops the downloads. The countdown itself belongs to the run.
#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class TelechargementSelection;

namespace cueillon {

class frmPause : public QWidget {
    Q_OBJECT
public:
    explicit frmPause(TelechargementSelection &run, QWidget *parent = nullptr);

    QLabel *LabelPause;
    QLabel *Label1;
    QLabel *lblTempsRestant;
    QPushButton *ArretTelechargement;

    // lblTempsRestant = "# seconde(s)" of the seconds left.
    void AfficheTemps(int tempsPause);
    // Stop button: the run asks for confirmation; Yes disables the button and ends the pause at once.
    void ArretTelechargement_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TelechargementSelection &m_run;
};

}  // namespace cueillon
