// frmMaxi, the enlarged view of the shown recipe: a copy of the recipe's formatted text in a larger font
// the user chooses (TAILLE_POLICE_ECRAN_MAXI), editable and saved as the recipe window's text is. The
// recipe list window is hidden while the enlarged view is shown; an edit made here is copied into the
// list window's text, so the two texts stay equal and one save stores it.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class TexteRiche;

class frmMaxi : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use; its size list is filled then.
    static frmMaxi *instance();
    static bool existe();
    ~frmMaxi() override;

    QPushButton *Command11;  // save
    QPushButton *Command1;   // back to the recipe list
    QLabel *Label1;
    QComboBox *Combo1;       // font sizes 10, 12, ..., 80
    TexteRiche *TexteRecetteMaxi;

    // Shows the recipe enlarged: the list window hidden, the formatted content of its text copied here,
    // the chosen size (TAILLE_POLICE_ECRAN_MAXI as it is now, or the size typed in the box) set over the
    // whole text, nothing selected.
    void AfficheAgrandi(QTextEdit *texteRecette);
    // The formatted content of the recipe's text copied here, in the chosen or typed size, nothing selected.
    void RecopieTexte(QTextEdit *texteRecette);
    // True while the enlarged view is on screen.
    static bool visible();

    // The size list, with the entry of TAILLE_POLICE_ECRAN_MAXI chosen (none when it is not one of them).
    void Form_Load();
    // The chosen or typed size set over the whole text, and kept as TAILLE_POLICE_ECRAN_MAXI.
    void Combo1_Click();
    // Back to the list window; the size is remembered.
    void Command1_Click();
    // The pending edits of the recipe saved.
    void Command11_Click();
    void Form_Resize();
    void TexteRecetteMaxi_Change(bool parUtilisateur);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit frmMaxi(QWidget *parent = nullptr);
    // The size the box shows when it is one the text can take (an entry or a typed size), else 0.
    double TailleChoisie() const;
};
