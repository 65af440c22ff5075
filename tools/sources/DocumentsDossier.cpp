#include "sources/DocumentsDossier.h"
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {
// The tables of a document, in the order of the text.
void tableauxDe(QTextFrame *cadre, QList<QTextTable *> &tableaux)
{
    for (QTextFrame *enfant : cadre->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(enfant))
            tableaux.append(t);
        tableauxDe(enfant, tableaux);
    }
}

// Lays the document out again whole: after an edit the layout is finished lazily, and a page count or a
// block's place read before that would be out of date.
void RefaitMiseEnPage(QTextDocument &document)
{
    const QSizeF page = document.pageSize();
    document.setPageSize(QSizeF());
    document.setPageSize(page);
}

// Takes back the page break before a block, or before the table the block opens.
void SansSautAvant(const QTextBlock &b)
{
    QTextCursor curseur(b);
    if (QTextTable *t = curseur.currentTable()) {
        if (t->cellAt(0, 0).firstCursorPosition().block() != b)
            return;
        QTextTableFormat format = t->format();
        format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        t->setFormat(format);
        return;
    }
    QTextBlockFormat format = b.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    curseur.setBlockFormat(format);
}

// Keeps each paragraph on one page, and each heading on the page of what follows it. A page is painted
// with every line of each paragraph it touches, the lines of the other pages only hidden by the page's
// clip: their text would still be in the page, and copying it would give the lines at a page's end twice.
// A paragraph whose first line does not fit, a list item or a one-line block moves whole to the next page;
// a longer paragraph is cut into two where its page ends. Paragraphs in tables are left to the tables' own
// rule.
void GardeParagraphesEntiers(QTextDocument &document)
{
    const double hauteurPage = document.pageSize().height();
    if (hauteurPage <= 0)
        return;
    // Each pass mends one paragraph, then lays out again; the bound only guards against a loop.
    for (int passe = 0; passe < 10000; ++passe) {
        bool change = false;
        for (QTextBlock b = document.begin(); b.isValid() && !change; b = b.next()) {
            QTextCursor curseur(b);
            if (curseur.currentTable())
                continue;
            const QRectF cadre = document.documentLayout()->blockBoundingRect(b);
            const double finPage = (std::floor(cadre.top() / hauteurPage) + 1) * hauteurPage;
            if (cadre.bottom() <= finPage) {
                // A heading goes with what follows it: when that starts on a later page, so does it.
                const QTextBlock suivant = b.next();
                if (b.blockFormat().headingLevel() > 0 && suivant.isValid()
                    && document.documentLayout()->blockBoundingRect(suivant).top() >= finPage
                    && !(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                    QTextBlockFormat format = b.blockFormat();
                    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                    curseur.setBlockFormat(format);
                    // What follows took a page break of these passes to reach its page: the heading's break
                    // now takes it there, and it must not leave the heading behind again.
                    SansSautAvant(suivant);
                    change = true;
                }
                continue;
            }
            const QTextLayout *lignes = b.layout();
            int k = 0;
            while (k < lignes->lineCount()
                   && cadre.top() + lignes->lineAt(k).y() + lignes->lineAt(k).height() <= finPage)
                ++k;
            if (k == 0 || k >= lignes->lineCount() || b.textList()) {
                QTextBlockFormat format = b.blockFormat();
                if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    continue; // already at the top of its page: taller than a page, it cannot do better
                format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                curseur.setBlockFormat(format);
            } else {
                curseur.setPosition(b.position() + lignes->lineAt(k).textStart());
                curseur.insertBlock();
            }
            change = true;
        }
        if (!change)
            return;
        RefaitMiseEnPage(document);
    }
}
}

void SansLigatures(QTextDocument &document)
{
    // The fonts' ligatures ("fi", "ff", "ffi"...) are shaping rules: without shaping, Latin text is drawn
    // letter by letter, and the PDF's text holds the letters themselves.
    QTextCharFormat format;
    format.setFontStyleStrategy(QFont::PreferNoShaping);
    QTextCursor tout(&document);
    tout.select(QTextCursor::Document);
    tout.mergeCharFormat(format);
    QFont police = document.defaultFont();
    police.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(police);
}

void GardeTableauxEntiers(QTextDocument &document)
{
    const double hauteurPage = document.pageSize().height();
    if (hauteurPage <= 0)
        return;
    QList<QTextTable *> tableaux;
    tableauxDe(document.rootFrame(), tableaux);
    // In the order of the text: moving a table down moves everything after it.
    for (QTextTable *t : tableaux) {
        const QRectF cadre = document.documentLayout()->frameBoundingRect(t);
        const int premiere = int(cadre.top() / hauteurPage);
        const int derniere = int((cadre.bottom() - 1) / hauteurPage);
        if (premiere == derniere || cadre.height() > hauteurPage)
            continue;
        QTextTableFormat format = t->format();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        t->setFormat(format);
    }
}

bool EcritDocumentPdf(const QString &sourceHtml, const QString &pdf, const QString &titre, QStringList &erreurs)
{
    QFile f(sourceHtml);
    if (!f.open(QIODevice::ReadOnly)) {
        erreurs.append(QStringLiteral("illisible : ") + sourceHtml);
        return false;
    }
    const QString html = QString::fromUtf8(f.readAll());
    // A picture the text names must exist: a missing one would silently leave a blank in the PDF.
    const QDir dossier = QFileInfo(sourceHtml).absoluteDir();
    static const QRegularExpression image(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    bool ok = true;
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const QString nom = it.next().captured(1);
        if (QImage(dossier.filePath(nom)).isNull()) {
            erreurs.append(QStringLiteral("image illisible : ") + nom + QStringLiteral(" (") + sourceHtml + QLatin1Char(')'));
            ok = false;
        }
    }
    if (!ok)
        return false;

    QPdfWriter ecrivain(pdf);
    ecrivain.setTitle(titre);
    ecrivain.setCreator(QStringLiteral("Mijotin"));
    ecrivain.setResolution(300);
    ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                       QPageLayout::Millimeter));
    QTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(dossier.absolutePath() + QLatin1Char('/')));
    document.setDefaultStyleSheet(QStringLiteral(
        "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }"
        "h1 { font-size: 20pt; color: #7a2e0e; } h2 { font-size: 14pt; color: #7a2e0e; }"
        "h3 { font-size: 11pt; } code, pre { font-family: 'DejaVu Sans Mono', monospace; }"
        "td, th { padding: 3px; }"));
    document.setHtml(html);
    document.setMetaInformation(QTextDocument::DocumentTitle, titre);
    SansLigatures(document);
    // Laid out at 96 logical pixels to the inch on the page's printable area, then drawn page by page,
    // scaled to the writer's resolution.
    const double echelle = ecrivain.resolution() / 96.0;
    const QRectF zone = ecrivain.pageLayout().paintRectPixels(ecrivain.resolution());
    const QSizeF page(zone.width() / echelle, zone.height() / echelle);
    document.setPageSize(page);
    GardeTableauxEntiers(document);
    RefaitMiseEnPage(document);
    GardeParagraphesEntiers(document);
    QPainter peintre(&ecrivain);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            ecrivain.newPage();
        peintre.save();
        peintre.scale(echelle, echelle);
        peintre.translate(0, -i * page.height());
        document.drawContents(&peintre, QRectF(0, i * page.height(), page.width(), page.height()));
        peintre.restore();
    }
    peintre.end();
    if (QFileInfo(pdf).size() <= 0) {
        erreurs.append(QStringLiteral("impossible d'écrire ") + pdf);
        return false;
    }
    return true;
}

bool EcritDocumentsDossier(const QDir &sources, const QDir &cible, QStringList &erreurs)
{
    const QDir src(sources.filePath(DossierSourcesDocumentation));
    if (!cible.mkpath(QStringLiteral("Documents"))) {
        erreurs.append(QStringLiteral("impossible de créer ") + cible.filePath(QStringLiteral("Documents")));
        return false;
    }
    const QDir documents(cible.filePath(QStringLiteral("Documents")));
    bool ok = EcritDocumentPdf(src.filePath(QStringLiteral("manuel.html")),
                               documents.filePath(QStringLiteral("Manuel_de_la_Mijotin.pdf")),
                               QStringLiteral("Manuel de Mijotin"), erreurs);
    ok = EcritDocumentPdf(src.filePath(QStringLiteral("questions-frequentes.html")),
                          documents.filePath(QStringLiteral("Questions Fréquentes.pdf")),
                          QStringLiteral("Mijotin - Questions fréquentes"), erreurs)
         && ok;
    return ok;
}
