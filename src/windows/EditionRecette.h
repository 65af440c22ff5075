// The printable copy of the shown recipe, Tmp\EditionRecette.rtf: printed (verb "print") or opened in
// the user's word processor (verb "open"). The copy is built from a clone of the text box's document,
// so the box on screen is never changed and the recipe never counts as edited.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;

// The copy's RTF: the title as a bold first paragraph, then the recipe's text without its "[" and "]"
// marks (they fence the ingredient paragraph in stored recipes), formatting and accents kept.
QByteArray RtfEditionRecette(const QTextDocument &document, const QString &titre);

// Writes Tmp\EditionRecette.rtf (crash-safe rewrite) and hands it to the shell with the "print" or
// "open" verb, in the busy state. A copy that could not be written is reported and nothing is
// launched, so an older copy is never printed in its place. True when the shell took the document.
bool EditeRecette(bool imprime, const QTextDocument &document, const QString &titre);

// Printing an RTF file written by the program: read into a document and printed through QPrinter once
// the preparation accepted the printer. The default preparation is the print dialog; tests install one
// that sends the printer to a PDF file (nullptr: back to the dialog).
using PreparationImpression = std::function<bool(QPrinter &imprimante)>;
void InstallePreparationImpression(PreparationImpression f);
// False when the file cannot be read or is not RTF (a cancelled dialog prints nothing and is no failure).
bool ImprimeFichierRtf(const QString &chemin);
// Makes ImprimeFichierRtf the shell's "print" verb.
void InstalleImpressionRtf();
