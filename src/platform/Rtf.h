// Rich Text Format: our own writer for the rich text box's content (printed and opened recipes,
// shopping lists, the whole-content copy between text boxes) and a reader for what it writes.
//
// Written: a font table, a colour table, bold, italic, underline, font and size, paragraphs (\par),
// line breaks inside a paragraph (\line), tabs, and JPEG or PNG pictures (\jpegblip, \pngblip) with
// their shown size in twips (\picwgoal, \pichgoal). Text is Windows-1252 (\ansicpg1252): bytes
// 0x80-0xFF as \'xx, characters the code page cannot hold as \uN followed by "?" for readers
// without Unicode (\uc1).
//
// Read: the same, plus \picscalex/\picscaley (a rescaled picture), \plain, \pard, \~, \_ and \uc;
// destinations it does not know ({\* ...}, \info, \stylesheet, ...) are skipped.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

class QTextCursor;
class QTextDocument;

// RTF of the document positions [debut, fin) (fin < 0: to the end of the document).
QByteArray EcritRtf(const QTextDocument &document, int debut = 0, int fin = -1);

// Reads RTF into the cursor's document at the cursor, replacing its selection. Returns false, and
// changes nothing, when the text does not begin with "{\rtf". Pictures that do not decode are left
// out; nesting deeper than the reader's limit is read as plain text of the outer group.
bool InsereRtf(QTextCursor &curseur, const QByteArray &rtf);
// Replaces the whole content of the document with the RTF; false (document unchanged) when it is not RTF.
bool LitRtf(QTextDocument &document, const QByteArray &rtf);

// Inserts a picture at the cursor (replacing its selection). `octets` are the JPEG or PNG bytes the
// picture came from, written as they are into the RTF; when empty (or another format) the picture is
// written as PNG. `taille` is the shown size in pixels; an empty size shows the picture at its own size.
// False when the image is null.
bool InsereImageDocument(QTextCursor &curseur, const QImage &image, const QByteArray &octets = QByteArray(),
                         const QSizeF &taille = QSizeF());
// The picture shown at a document position (the character there is an object replacement
// character with an image format); a null image otherwise.
QImage ImageALaPosition(const QTextDocument &document, int position);
