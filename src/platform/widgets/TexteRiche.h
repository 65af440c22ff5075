// Rich text box: a QTextEdit with the properties the recipe windows work with.
//
// - Text gives and takes line breaks as CR LF. Positions (SelStart, SelLength) are 0-based and count
//   each CR LF as two characters, so positions computed on Text select exactly those characters.
//   A position that falls between the CR and the LF of a break stands for the place after the break.
//   A picture in the text counts as one character (U+FFFC in Text), and so does a line break inside
//   a paragraph read from RTF (\line, U+2028 in Text).
// - Setting SelStart puts the caret there with nothing selected; setting SelLength then selects that
//   many characters from SelStart. Positions beyond the text are taken as its end, negative ones as 0.
// - Selection attributes: colour (0x00BBGGRR, platform/Couleurs.h; an integer outside 0..0xFFFFFF
//   puts the default colour back), bold, italic, underline, font size and name. Read on a selection
//   whose characters differ, the colour is -1, a style is false, the size 0 and the name empty. With
//   nothing selected, they are those the next typed character takes.
// - TextRTF and SelRTF give and take the content as RTF (platform/Rtf.h); SaveFile writes it to a file.
// - A batch (DebutLot / FinLot, nested) makes any number of selection and attribute changes paint
//   once, at the end of the outermost batch; the caret and selection are shown then too.
// - Tag holds a text of the caller's (the recipe's origin) and is also shown as the tool tip.
// - Change is raised whenever the characters of the text change, with parUtilisateur false when the
//   change came through this class's own setters (Text, SelText, TextRTF, SelRTF, InsereImage) and
//   true for typing, pasting, undo and the like. Changes of attributes alone raise nothing.
// - MouseDown is raised for every mouse button pressed in the box; a right click neither moves the
//   caret nor opens a menu of the box's own (the window decides what it shows).
// - Typing and pasting give plain paragraphs only (Shift+Enter too, pasted formatting is dropped), so
//   the text never holds structures that would shift positions.
#pragma once
#include <QImage>
#include <QPoint>
#include <QSizeF>
#include <QTextCursor>
#include <QTextEdit>

class TexteRiche : public QTextEdit
{
    Q_OBJECT
public:
    explicit TexteRiche(QWidget *parent = nullptr);

    QString Text() const;
    // Plain text in the default attributes; caret at the start, nothing selected.
    void setText(const QString &texte);
    // Length of Text.
    int Length() const;

    int SelStart() const;
    void setSelStart(int debut);
    int SelLength() const;
    void setSelLength(int longueur);
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) with the text, in the attributes of the
    // selection's first character; the caret ends after the inserted text.
    void setSelText(const QString &texte);

    int SelColor() const;
    void setSelColor(int couleur);
    bool SelBold() const;
    void setSelBold(bool gras);
    bool SelItalic() const;
    void setSelItalic(bool italique);
    bool SelUnderline() const;
    void setSelUnderline(bool souligne);
    double SelFontSize() const;
    void setSelFontSize(double points);
    QString SelFontName() const;
    void setSelFontName(const QString &nom);

    QString TextRTF() const;
    // Replaces the whole content; text that is not RTF is taken as plain text (as the box did).
    void setTextRTF(const QString &rtf);
    QString SelRTF() const;
    void setSelRTF(const QString &rtf);
    // Writes the whole content as RTF, replacing the file through a temporary one; false on failure.
    bool SaveFile(const QString &chemin) const;

    // Inserts a picture at the caret (replacing the selection); see InsereImageDocument.
    bool InsereImage(const QImage &image, const QByteArray &octets = QByteArray(), const QSizeF &taille = QSizeF());

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag);

    void DebutLot();
    void FinLot();
    bool EnLot() const { return m_lot > 0; }

signals:
    void Change(bool parUtilisateur);
    void MouseDown(Qt::MouseButton bouton, Qt::KeyboardModifiers touches, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Scope of a change made by our own setters: the text changes it makes raise one Change(false),
    // at the end of the outermost scope.
    class ParCode
    {
    public:
        explicit ParCode(TexteRiche &t) : m_t(t) { ++m_t.m_parCode; }
        ~ParCode();
        ParCode(const ParCode &) = delete;
        ParCode &operator=(const ParCode &) = delete;

    private:
        TexteRiche &m_t;
    };

    // Document position of a Text position, and back.
    int versDocument(int position) const;
    int versTexte(int position) const;
    int longueurDocument() const;
    QTextCursor curseur() const;
    void appliqueCurseur(const QTextCursor &c);
    QTextCursor selectionOuCurseur() const;
    // Applies a format change to every character of the selection (or the caret's format).
    void fusionne(const QTextCharFormat &format);
    // The format of the selection's first character (the caret's format with nothing selected);
    // *uniforme tells whether every selected character has the same value by `egal`.
    template <typename F> QTextCharFormat formatCommun(F egal, bool *uniforme) const;
    void contenuModifie(int position, int retires, int ajoutes);

    QString m_tag;
    int m_lot = 0;
    QTextCursor m_curseurLot;  // the selection while a batch runs
    QTextCursor m_blocLot;     // holds the document's edit block open during a batch
    int m_parCode = 0;        // > 0 while our own setters change the text
    bool m_changeEnAttente = false;
    QString m_texteConnu;     // raw document text after the last change seen
};
