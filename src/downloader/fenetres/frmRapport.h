// Cueillon's report window: one line per entry of a download run ("[En cours] ", "[OK] ", "[Erreur] ",
// "[Arrêt demandé] "), the transfer's gauge and the stop button.
#pragma once
#include "downloader/fenetres/JaugeFenetre.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class TelechargementSelection;

namespace cueillon {

class frmRapport : public QWidget {
    Q_OBJECT
public:
    explicit frmRapport(TelechargementSelection &run, QWidget *parent = nullptr);

    QListWidget *List1;
    QLabel *Jauge;
    QPushButton *ArretTelechargement;

    // The report's lines, in order.
    QStringList Lignes() const;

    // Stop button: the run asks for confirmation; Yes disables the button.
    void ArretTelechargement_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void debut();
    void ajouteLigne(const QString &ligne);
    void modifieDerniereLigne(const QString &ligne);

    TelechargementSelection &m_run;
    JaugeFenetre m_jauge;
};

}  // namespace cueillon
