/*
 * Presents a Qt document as text with two-character line breaks, and its selection and formats as
 * properties. Positions pass through versDocument and versTexte; the selection passes through
 * curseur and appliqueCurseur, which use a stored cursor while a batch is open. Setters that
 * change characters hold a ParCode, so contenuModifie only notes the change and the end of the
 * outermost scope raises Change(false); other edits raise Change(true) at once. Each DebutLot
 * needs its FinLot, as painting stays off and the edit block open until the outermost one.
 */
#include "platform/widgets/TexteRiche.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Codec1252.h"
#include "platform/Couleurs.h"
#include "platform/Rtf.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

namespace {
// CR LF, lone CR and lone LF all become the one paragraph break of the document.
QString versParagraphes(QString texte)
{
    // The pairs go first: replacing lone CRs before them would turn each CR LF into two breaks.
    texte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texte;
}

QString versCrLf(QString texte)
{
    // Raw and selected text both mark a paragraph break with U+2029, a single character.
    texte.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return texte;
}

// Calls f(format, debut, fin) for every run of characters of one format inside [debut, fin).
template <typename F> void pourChaqueFragment(const QTextDocument *doc, int debut, int fin, F f)
{
    for (QTextBlock bloc = doc->findBlock(debut); bloc.isValid() && bloc.position() < fin; bloc = bloc.next())
        for (QTextBlock::iterator it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Runs that overlap the range are clipped to it: a run 10..20 within 15..30 is passed
            // as 15..20. Paragraph breaks belong to no fragment, so f is not called for them.
            const int a = std::max(frag.position(), debut);
            const int b = std::min(frag.position() + frag.length(), fin);
            if (a < b)
                f(frag.charFormat(), a, b);
        }
}
}

TexteRiche::TexteRiche(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // With this policy a right press still reaches mousePressEvent, which a menu of the box's own
    // would not allow for.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Tied to the document present now; one put in later with setDocument would not be watched.
    connect(document(), &QTextDocument::contentsChange, this, &TexteRiche::contenuModifie);
}

// ---------------------------------------------------------------------------------------------
// Positions

int TexteRiche::longueurDocument() const
{
    // characterCount includes the final paragraph mark, which is not part of the text.
    return std::max(0, document()->characterCount() - 1);
}

int TexteRiche::Length() const
{
    // Each break is one character in the document and two in Text: "ab", break, "c" is 4 there and
    // 5 here.
    return longueurDocument() + document()->blockCount() - 1;
}

int TexteRiche::versDocument(int position) const
{
    const QTextDocument *doc = document();
    position = std::clamp(position, 0, Length());
    // Block k starts at Text position (its document position + k): k breaks of two characters before it.
    int bas = 0, haut = doc->blockCount() - 1;
    while (bas < haut) {
        // Rounded up, as otherwise bas = milieu would make no progress once haut is bas + 1.
        const int milieu = (bas + haut + 1) / 2;
        if (doc->findBlockByNumber(milieu).position() + milieu <= position)
            bas = milieu;
        else
            haut = milieu - 1;
    }
    const QTextBlock bloc = doc->findBlockByNumber(bas);
    const int marque = bloc.position() + bloc.length() - 1;
    // Between the CR and the LF of a break: after the break.
    return std::min(position - bas, marque + 1);
}

int TexteRiche::versTexte(int position) const
{
    position = std::clamp(position, 0, longueurDocument());
    // The block number is the count of breaks before the position, each adding one character.
    return position + document()->findBlock(position).blockNumber();
}

QTextCursor TexteRiche::curseur() const
{
    // During a batch the widget's own cursor is out of date; code that reads textCursor() directly
    // would miss the selection set so far.
    return m_lot > 0 ? m_curseurLot : textCursor();
}

void TexteRiche::appliqueCurseur(const QTextCursor &c)
{
    if (m_lot > 0)
        m_curseurLot = c;
    else
        setTextCursor(c);
}

// ---------------------------------------------------------------------------------------------
// Text and selection

QString TexteRiche::Text() const
{
    return versCrLf(document()->toRawText());
}

void TexteRiche::setText(const QString &texte)
{
    ParCode parCode(*this);
    // The document's own setter: the new text takes the default attributes, not those of the caret.
    document()->setPlainText(versParagraphes(texte));
    appliqueCurseur(QTextCursor(document()));
}

int TexteRiche::SelStart() const
{
    return versTexte(curseur().selectionStart());
}

void TexteRiche::setSelStart(int debut)
{
    QTextCursor c = curseur();
    c.setPosition(versDocument(debut));
    appliqueCurseur(c);
}

int TexteRiche::SelLength() const
{
    const QTextCursor c = curseur();
    // Both ends are converted before subtracting, so a selected break counts as two characters.
    return versTexte(c.selectionEnd()) - versTexte(c.selectionStart());
}

void TexteRiche::setSelLength(int longueur)
{
    QTextCursor c = curseur();
    const int debut = c.selectionStart();
    // The length is added in Text positions, where breaks count double. In "ab", break, "cd", a
    // length of 1 from position 2 ends inside the break and so selects all of it; SelLength then
    // gives 2.
    const int fin = versDocument(versTexte(debut) + std::max(0, longueur));
    c.setPosition(debut);
    c.setPosition(fin, QTextCursor::KeepAnchor);
    appliqueCurseur(c);
}

QString TexteRiche::SelText() const
{
    return versCrLf(curseur().selectedText());
}

void TexteRiche::setSelText(const QString &texte)
{
    ParCode parCode(*this);
    QTextCursor c = curseur();
    QTextCharFormat format;
    if (c.hasSelection()) {
        QTextCursor premier(document());
        // A cursor's charFormat is that of the character before it, so the first selected
        // character is read from one position further.
        premier.setPosition(c.selectionStart() + 1);
        format = premier.charFormat();
    } else {
        format = c.charFormat();
    }
    // Text inserted with a picture's format would carry that picture's properties.
    if (format.isImageFormat())
        format = QTextCharFormat();
    c.insertText(versParagraphes(texte), format);
    appliqueCurseur(c);
}

// ---------------------------------------------------------------------------------------------
// Attributes

template <typename F> QTextCharFormat TexteRiche::formatCommun(F egal, bool *uniforme) const
{
    // With a selection, every run is compared with the first one. A selection holding only a
    // paragraph break has no run: the result is then an empty format, reported as uniform, which
    // the getters read as their defaults.
    const QTextCursor c = curseur();
    *uniforme = true;
    if (!c.hasSelection())
        return c.charFormat();
    QTextCharFormat premier;
    bool vu = false;
    pourChaqueFragment(document(), c.selectionStart(), c.selectionEnd(),
                       [&](const QTextCharFormat &f, int, int) {
                           if (!vu) {
                               premier = f;
                               vu = true;
                           } else if (*uniforme && !egal(premier, f)) {
                               *uniforme = false;
                           }
                       });
    return premier;
}

void TexteRiche::fusionne(const QTextCharFormat &format)
{
    QTextCursor c = curseur();
    // Only the properties present in the given format change. With nothing selected, the merge
    // affects just this cursor's typing format, so the cursor must be put back for it to count.
    c.mergeCharFormat(format);
    appliqueCurseur(c);
}

int TexteRiche::SelColor() const
{
    const int defaut = ValeurCouleurVB(palette().color(QPalette::Text));
    auto valeur = [defaut](const QTextCharFormat &f) {
        // A run without a colour of its own counts as the palette's text colour, so it matches a
        // run explicitly given that same colour.
        return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
                   ? ValeurCouleurVB(f.foreground().color())
                   : defaut;
    };
    bool uniforme;
    const QTextCharFormat f =
        formatCommun([&](const QTextCharFormat &a, const QTextCharFormat &b) { return valeur(a) == valeur(b); },
                     &uniforme);
    return uniforme ? valeur(f) : -1;
}

void TexteRiche::setSelColor(int couleur)
{
    const QColor c = CouleurVB(couleur);
    if (c.isValid()) {
        QTextCharFormat f;
        f.setForeground(c);
        fusionne(f);
        return;
    }
    // Back to the default colour: the property is taken off every run of the selection.
    QTextCursor cur = curseur();
    if (!cur.hasSelection()) {
        // A merge can add or change properties but not remove one, so the whole format is read,
        // stripped and set again.
        QTextCharFormat f = cur.charFormat();
        f.clearForeground();
        cur.setCharFormat(f);
        appliqueCurseur(cur);
        return;
    }
    // The runs are gathered first because setting formats can split or join the fragments being
    // walked. Each run then gets its own format back without the colour, which keeps its bold,
    // size and other attributes.
    QList<std::tuple<QTextCharFormat, int, int>> runs;
    pourChaqueFragment(document(), cur.selectionStart(), cur.selectionEnd(),
                       [&](const QTextCharFormat &f, int a, int b) { runs.append({f, a, b}); });
    for (auto &[f, a, b] : runs) {
        QTextCursor r(document());
        r.setPosition(a);
        r.setPosition(b, QTextCursor::KeepAnchor);
        f.clearForeground();
        r.setCharFormat(f);
    }
}

bool TexteRiche::SelBold() const
{
    // DemiBold and heavier count as bold; Medium does not.
    auto gras = [](const QTextCharFormat &f) { return f.fontWeight() > QFont::Medium; };
    bool uniforme;
    const QTextCharFormat f = formatCommun(
        [&](const QTextCharFormat &a, const QTextCharFormat &b) { return gras(a) == gras(b); }, &uniforme);
    return uniforme && gras(f);
}

void TexteRiche::setSelBold(bool gras)
{
    QTextCharFormat f;
    f.setFontWeight(gras ? QFont::Bold : QFont::Normal);
    fusionne(f);
}

bool TexteRiche::SelItalic() const
{
    bool uniforme;
    const QTextCharFormat f = formatCommun(
        [](const QTextCharFormat &a, const QTextCharFormat &b) { return a.fontItalic() == b.fontItalic(); },
        &uniforme);
    return uniforme && f.fontItalic();
}

void TexteRiche::setSelItalic(bool italique)
{
    QTextCharFormat f;
    f.setFontItalic(italique);
    fusionne(f);
}

bool TexteRiche::SelUnderline() const
{
    bool uniforme;
    const QTextCharFormat f = formatCommun(
        [](const QTextCharFormat &a, const QTextCharFormat &b) { return a.fontUnderline() == b.fontUnderline(); },
        &uniforme);
    return uniforme && f.fontUnderline();
}

void TexteRiche::setSelUnderline(bool souligne)
{
    QTextCharFormat f;
    f.setFontUnderline(souligne);
    fusionne(f);
}

double TexteRiche::SelFontSize() const
{
    const double defaut = document()->defaultFont().pointSizeF();
    auto taille = [defaut](const QTextCharFormat &f) {
        return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaut;
    };
    bool uniforme;
    // Sizes are floating point, so differences under a hundredth of a point count as equal.
    const QTextCharFormat f = formatCommun(
        [&](const QTextCharFormat &a, const QTextCharFormat &b) { return std::abs(taille(a) - taille(b)) < 0.01; },
        &uniforme);
    return uniforme ? taille(f) : 0;
}

void TexteRiche::setSelFontSize(double points)
{
    // Written this way round, the test refuses NaN as well as zero and negative sizes.
    if (!(points > 0))
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    fusionne(f);
}

QString TexteRiche::SelFontName() const
{
    const QString defaut = document()->defaultFont().family();
    auto nom = [defaut](const QTextCharFormat &f) {
        const QStringList familles = f.property(QTextFormat::FontFamilies).toStringList();
        // Only the first family of a run counts; its fallbacks are ignored.
        return familles.isEmpty() || familles.first().isEmpty() ? defaut : familles.first();
    };
    bool uniforme;
    const QTextCharFormat f = formatCommun(
        [&](const QTextCharFormat &a, const QTextCharFormat &b) { return nom(a) == nom(b); }, &uniforme);
    return uniforme ? nom(f) : QString();
}

void TexteRiche::setSelFontName(const QString &nom)
{
    if (nom.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({nom});
    fusionne(f);
}

// ---------------------------------------------------------------------------------------------
// Rich content

QString TexteRiche::TextRTF() const
{
    return QString::fromLatin1(EcritRtf(*document()));
}

void TexteRiche::setTextRTF(const QString &rtf)
{
    ParCode parCode(*this);
    if (!LitRtf(*document(), Codec1252::encode(rtf))) {
        // The scope opened by setText is nested in this one, so the fallback too raises
        // Change(false) only when this method ends.
        setText(rtf);
        return;
    }
    appliqueCurseur(QTextCursor(document()));
}

QString TexteRiche::SelRTF() const
{
    const QTextCursor c = curseur();
    return QString::fromLatin1(EcritRtf(*document(), c.selectionStart(), c.selectionEnd()));
}

void TexteRiche::setSelRTF(const QString &rtf)
{
    ParCode parCode(*this);
    QTextCursor c = curseur();
    if (!InsereRtf(c, Codec1252::encode(rtf)))
        c.insertText(versParagraphes(rtf));
    appliqueCurseur(c);
}

bool TexteRiche::SaveFile(const QString &chemin) const
{
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    const QByteArray rtf = EcritRtf(*document());
    // Returning before commit leaves the existing file as it was, since QSaveFile then discards
    // its temporary one.
    if (fichier.write(rtf) != rtf.size())
        return false;
    return fichier.commit();
}

bool TexteRiche::InsereImage(const QImage &image, const QByteArray &octets, const QSizeF &taille)
{
    ParCode parCode(*this);
    QTextCursor c = curseur();
    const bool ok = InsereImageDocument(c, image, octets, taille);
    appliqueCurseur(c);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Tag, batch, events

void TexteRiche::setTag(const QString &tag)
{
    m_tag = tag;
    // The tool tip takes the escaped form, while Tag gives back the text unchanged.
    setToolTip(BulleSimple(tag));
}

void TexteRiche::DebutLot()
{
    if (m_lot++ > 0)
        return;
    // Read from the widget, not through curseur(): m_lot is already above 0, so that would return
    // the stored cursor, not yet filled.
    m_curseurLot = textCursor();
    m_blocLot = QTextCursor(document());
    // One edit block: the document lays out and signals its changes once, when the block closes.
    m_blocLot.beginEditBlock();
    viewport()->setUpdatesEnabled(false);
}

void TexteRiche::FinLot()
{
    // A FinLot without its DebutLot is ignored, and an inner one only lowers the count.
    if (m_lot == 0 || --m_lot > 0)
        return;
    {
        // Closing the block signals the changes it held back, after the setters' own scopes have
        // ended. Without this scope they would be reported as the user's.
        ParCode parCode(*this);
        m_blocLot.endEditBlock();
    }
    m_blocLot = QTextCursor();
    // The selection goes to the widget before painting resumes, so the intermediate caret is not
    // shown.
    setTextCursor(m_curseurLot);
    m_curseurLot = QTextCursor();
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

TexteRiche::ParCode::~ParCode()
{
    if (--m_t.m_parCode == 0 && m_t.m_changeEnAttente) {
        // Cleared before the signal, as a slot may call a setter again and open a new scope.
        m_t.m_changeEnAttente = false;
        emit m_t.Change(false);
    }
}

void TexteRiche::contenuModifie(int, int retires, int ajoutes)
{
    // Equal counts are what a change of attributes alone reports; the text tells whether it changed.
    const QString texte = document()->toRawText();
    // Replacing "a" by "b" also removes and adds one character, but the text differs and the
    // change is reported.
    if (retires == ajoutes && texte == m_texteConnu)
        return;
    m_texteConnu = texte;
    if (m_parCode > 0)
        m_changeEnAttente = true;
    else
        emit Change(true);
}

void TexteRiche::mousePressEvent(QMouseEvent *event)
{
    // Raised before the caret moves, so a slot still reads the old selection. The position is in
    // the viewport's coordinates.
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void TexteRiche::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would make a line break inside the paragraph: the box knows paragraphs only.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent simple(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                         event->isAutoRepeat(), event->count());
        QTextEdit::keyPressEvent(&simple);
        // Qt looks at the event it sent, not at the copy, so the outcome is carried back.
        event->setAccepted(simple.isAccepted());
        return;
    }
    QTextEdit::keyPressEvent(event);
}
