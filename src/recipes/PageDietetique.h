// The dietetic page Dietetique\CalculCalorique.html: the "<param" lines of the shown recipe's analysis
// are put between its markers "<dietetique>" and "</dietetique>", and the page is opened in the browser.
#pragma once
#include <QString>

// Replaces whatever stands between the first "<dietetique>" and the first "</dietetique>" of the page
// (case-sensitive) by the lines, in one crash-safe rewrite of the page (work file: the page's path
// followed by ".tmp"). A character the page's code page cannot hold is written as an HTML character
// reference. False, the page unchanged, when a marker is missing, the closing one comes first, or the
// page could not be read or written.
bool RemplitPageDietetique(const QString &page, const QString &donnees);

// The dietetic page command with the lines of the last analysis (DonneesDietetiques): no lines shows
// "Aucun poids d'ingrédient n'a été identifié !", a missing page "Calculs diététiques non installés."
// (exclamation icon); otherwise the page is filled (missing markers leave it unchanged) and opened
// with the "open" verb. A page that could not be rewritten is reported and not opened, so that the
// previous recipe's figures are never shown as this one's. True when the page was handed to the shell.
bool OuvrePageDietetique(const QString &donnees);
