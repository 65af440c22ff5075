// The manual and the frequently-asked-questions document of the default folder: French HTML sources of
// data/documentation (pictures beside them in images/: screenshots taken by tools/capture-recette.sh,
// cropped, and tools/capture-ingredients.sh) laid out on A4 pages and written as PDF by Qt.
#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

// Where the sources are, relative to the sources folder; copieSources leaves this folder out.
inline const QString DossierSourcesDocumentation = QStringLiteral("documentation");

// Writes one HTML source as a PDF file; titre goes into the document's properties. False (with the
// fault in erreurs) when the source cannot be read, names a picture that is missing, or the PDF cannot be
// written.
bool EcritDocumentPdf(const QString &sourceHtml, const QString &pdf, const QString &titre, QStringList &erreurs);

// Documents/Manuel_de_la_Mijotin.pdf and Documents/Questions Fréquentes.pdf of the folder `cible`.
bool EcritDocumentsDossier(const QDir &sources, const QDir &cible, QStringList &erreurs);
