// frmCommentaireRecette, the small caption-less window in which the user writes a comment on the
// shown recipe. Comments live in the comment file (recipes/Commentaires.h), keyed by the recipe's
// comment key; a line break is stored as "*", so a "*" typed in a comment comes back as a line break.
// The window is dragged by its title label, and its place goes to COMMENTAIRE_POS_GAUCHE and
// COMMENTAIRE_POS_HAUT (twips) when the drag ends.
#pragma once
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmCommentaireRecette : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmCommentaireRecette *instance();
    static bool existe();
    ~frmCommentaireRecette() override;

    QLabel *IconeFenetre;
    QLabel *LblNomFenetre;
    QPushButton *FenetreFerme;
    QGroupBox *Frame1;
    QLabel *Label1;          // the recipe's title
    QPlainTextEdit *Text1;   // the comment
    QPushButton *AjouteCommentaire;
    QPushButton *Supprimer;

    // Fills and shows the window for the recipe of that comment key: the title, the comment (read
    // from the comment file when the one given is empty) with each "*" as a line break; the window
    // goes to its remembered place when there is one, else clear of the recipe's buttons
    // (DegageBoutonsRecette).
    void AfficheCommentaire(const QString &cle, const QString &titre, const QString &commentaire);
    // The key the window stores under.
    QString CleCommentaire() const { return m_cle; }

    // Stores the comment (an empty one deletes it and hides the window).
    void AjouteCommentaire_Click();
    void Supprimer_Click();
    void FenetreFerme_Click();
    // The drag by the title label ended: the window's place goes to the settings.
    void MemorisePosition();
    // A window the user never moved keeps its start-up place unless it covers the shown recipe's row of
    // buttons, which must stay within reach while the comment is open, or the hit list or the recipe's
    // ingredient column: it then goes where it leaves them in view (frmListeRecettes::DegageRecette).
    void DegageBoutonsRecette();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    explicit frmCommentaireRecette(QWidget *parent = nullptr);
    QString m_cle;
    bool m_deplacementInstalle = false;
};
