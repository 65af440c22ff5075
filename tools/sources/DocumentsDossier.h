// The manual and the frequently-asked-questions document of the default folder: French HTML sources of
// data/documentation (pictures beside them in images/: screenshots taken by tools/capture-fenetres.sh
// (scene "principale"), tools/capture-recette.sh, cropped, and tools/capture-ingredients.sh) laid out on
// A4 pages and written as PDF by Qt.
#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

// Where the sources are, relative to the sources folder; copieSources leaves this folder out.
inline const QString DossierSourcesDocumentation = QStringLiteral("documentation");

class QTextDocument;

// A table of the document, laid out on pages, that runs from one page to the next starts on a new page
// when it fits on one: a row is never cut between two pages. A table taller than a page is left as it is.
void GardeTableauxEntiers(QTextDocument &document);

// Text drawn without the fonts' ligatures, so that the PDF's text copies and searches as plain letters
// ("fichier", never "ﬁchier").
void SansLigatures(QTextDocument &document);

// Writes one HTML source as a PDF file; titre goes into the document's properties. False (with the
// fault in erreurs) when the source cannot be read, names a picture that is missing, or the PDF cannot be
// written.
bool EcritDocumentPdf(const QString &sourceHtml, const QString &pdf, const QString &titre, QStringList &erreurs);

// Documents/Manuel_de_la_Mijotin.pdf and Documents/Questions Fréquentes.pdf of the folder `cible`.
bool EcritDocumentsDossier(const QDir &sources, const QDir &cible, QStringList &erreurs);
