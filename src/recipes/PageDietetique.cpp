/*
 * Puts the analysis lines into the dietetic page and opens it. OuvrePageDietetique checks the data
 * and the page, then RemplitPageDietetique replaces what lies between the markers. The page is
 * handled as raw bytes, so only the inserted text is encoded and the rest is kept as it was.
 */
#include "recipes/PageDietetique.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"

using namespace donnees;

namespace {
const QByteArray kOuvre("<dietetique>"), kFerme("</dietetique>");

// The span between the markers: [debut, fin) of the content; false when the page has no such span.
bool bornesDonnees(const QByteArray &contenu, qsizetype &debut, qsizetype &fin)
{
    const qsizetype o = contenu.indexOf(kOuvre);
    fin = contenu.indexOf(kFerme);
    debut = o + kOuvre.size();
    // A missing closing marker gives fin -1, which is below debut. For
    // "ab<dietetique>x</dietetique>", o is 2, debut 14 and fin 15.
    return o >= 0 && fin >= debut;
}

QByteArray encodePage(const QString &texte)
{
    QByteArray sortie;
    sortie.reserve(texte.size());
    for (int i = 0; i < texte.size(); ++i) {
        const int b = Codec1252::fromUnicode(texte.at(i));
        if (b >= 0) {
            sortie.append(char(b));
            continue;
        }
        char32_t c = texte.at(i).unicode();
        // A surrogate pair must become one reference: U+1F34E gives "&#x1F34E;", and the extra ++i
        // skips its second half.
        if (texte.at(i).isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte.at(i), texte.at(i + 1));
            ++i;
        }
        sortie += "&#x" + QByteArray::number(quint32(c), 16).toUpper() + ';';
    }
    return sortie;
}
}

bool RemplitPageDietetique(const QString &page, const QString &donnees)
{
    QByteArray contenu;
    if (!LitFichierEntier(page, contenu))
        return false;
    qsizetype debut, fin;
    if (!bornesDonnees(contenu, debut, fin))
        return false;
    // Both markers are kept, so the next fill finds them again.
    const QByteArray nouveau = contenu.left(debut) + encodePage(donnees) + contenu.mid(fin);
    return RemplaceContenuFichier(page, nouveau, page + QStringLiteral(".tmp"));
}

bool OuvrePageDietetique(const QString &donnees)
{
    if (donnees.isEmpty()) {
        MsgBox(QStringLiteral("Aucun poids d'ingrédient n'a été identifié !"), IconeMessage::Exclamation);
        return false;
    }
    const QString &page = CheminsFichiers.CheminCalculCalorique;
    if (!FichierExiste(page)) {
        MsgBox(QStringLiteral("Calculs diététiques non installés."), IconeMessage::Exclamation);
        return false;
    }
    QByteArray contenu;
    qsizetype debut, fin;
    // Tested apart from the fill, so that a page without markers is still opened while a failed
    // rewrite is reported.
    const bool marques = LitFichierEntier(page, contenu) && bornesDonnees(contenu, debut, fin);
    if (marques && !RemplitPageDietetique(page, donnees)) {
        SignaleEchecEcriture(page);
        return false;
    }
    return LanceFichier(QLatin1Char('"') + page + QLatin1Char('"'), true, QStringLiteral("open"), QString(),
                        QString(), QStringLiteral("2"));
}
