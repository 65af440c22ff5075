/*
 * Builds a printable RTF copy of a recipe, writes it to disk and launches it through LanceFichier
 * with the "print" or "open" verb. EditeRecette drives that path and takes the bytes from
 * RtfEditionRecette. Printing is the second half: once InstalleImpressionRtf has run,
 * ImprimeFichierRtf serves the print verb by reading the written file back into a fresh document,
 * so it needs nothing from the first half but the path. The two halves share no state;
 * g_preparation belongs to printing alone.
 */
#include "windows/EditionRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Rtf.h"
#include "platform/Shell.h"
#include "recipes/FichierBrut.h"
#include "shared/LanceFichier.h"
#include "windows/ServicesFenetres.h"
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {
// Empty until a preparation is installed; while it is empty, ImprimeFichierRtf falls back to the
// dialog.
PreparationImpression g_preparation;

bool dialogueImpression(QPrinter &imprimante)
{
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    return dialogue.exec() == QDialog::Accepted;
}
}

QByteArray RtfEditionRecette(const QTextDocument &document, const QString &titre)
{
    const std::unique_ptr<QTextDocument> copie(document.clone());
    QTextCursor c(copie.get());
    c.beginEditBlock();
    // The index moves on only when a character is kept, because a removal brings the next one to
    // the same position. With "[a]", both marks go at positions 0 and 1 and "a" stays.
    for (int p = 0; p < copie->characterCount();) {
        const QChar ch = copie->characterAt(p);
        if (ch == QLatin1Char('[') || ch == QLatin1Char(']')) {
            c.setPosition(p);
            c.setPosition(p + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            ++p;
        }
    }
    c.setPosition(0);
    QTextCharFormat gras = c.charFormat();
    // An empty document still counts one character, its final paragraph mark. Above one there is
    // real text, and a cursor at position 1 reports the format of the first character, so the
    // title takes the recipe's own font.
    if (copie->characterCount() > 1) {
        QTextCursor premier(copie.get());
        premier.setPosition(1);
        gras = premier.charFormat();
    }
    gras.setFontWeight(QFont::Bold);
    c.insertText(titre, gras);
    c.insertBlock();
    c.endEditBlock();
    return EcritRtf(*copie);
}

bool EditeRecette(bool imprime, const QTextDocument &document, const QString &titre)
{
    liens::DebutTraitement();
    const QString &chemin = CheminsFichiers.CheminEditionRecette;
    bool lance = false;
    if (!donnees::RemplaceContenuFichier(chemin, RtfEditionRecette(document, titre)))
        donnees::SignaleEchecEcriture(chemin);
    else
        lance = LanceFichier(QLatin1Char('"') + chemin + QLatin1Char('"'), true,
                             imprime ? QStringLiteral("print") : QStringLiteral("open"), QString(), QString(),
                             QStringLiteral("2"));
    // Reached after a failed write as well, so the busy state opened above is closed on both
    // paths.
    liens::FinTraitement();
    return lance;
}

void InstallePreparationImpression(PreparationImpression f) { g_preparation = std::move(f); }

bool ImprimeFichierRtf(const QString &chemin)
{
    QByteArray rtf;
    QTextDocument document;
    if (!donnees::LitFichierEntier(chemin, rtf) || !LitRtf(document, rtf))
        return false;
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(QStringLiteral("Mijotin"));
    // A cancelled dialog is the user's choice, not a failure to report.
    if (!(g_preparation ? g_preparation(imprimante) : dialogueImpression(imprimante)))
        return true;
    document.print(&imprimante);
    return true;
}

void InstalleImpressionRtf() { InstalleImpressionDocument(ImprimeFichierRtf); }
