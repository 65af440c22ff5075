/*
 * Judges the characters of a file name by their Unicode class and words the first fault found. One
 * walker turns UTF-16 text into code points, and the searches built on it stop at the first
 * character that settles the question. DefautCaracteresNom runs its checks in a fixed order, so a
 * name with several faults is reported under the earliest one. TexteDefautNom classifies the name
 * again, then repeats the matching search to quote the character's code, so both must keep using
 * the same tests.
 */
#include "downloader/core/NomsLocaux.h"

#include "shared/FonctionsChaine.h"

#include <QStringList>

namespace {
// Calls f(code point, its position) for each character, a pair of surrogates as one; a lone surrogate
// is passed as itself. Stops when f returns false.
template<typename F>
void pourChaqueCaractere(const QString &texte, F f)
{
    for (qsizetype i = 0; i < texte.size(); ++i) {
        char32_t c = texte[i].unicode();
        const qsizetype debut = i;
        // A high surrogate is joined only to a low one right after it. The extra increment skips
        // the second half while debut keeps the place of the first: D83D DE00 is passed once, as
        // U+1F600.
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i], texte[i + 1]);
            ++i;
        }
        if (!f(c, debut))
            return;
    }
}

bool estSurrogateSeul(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Letters and symbols that fonts draw as an empty cell: their class says nothing of it.
bool estLettreBlanche(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x2800 || c == 0x3164 || c == 0xFFA0;
}

// A character that shows nothing by itself: blanks, controls, format characters, a mark with no
// letter to sit on, a letter drawn blank.
bool neMontreRien(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
        return true;
    default:
        return estLettreBlanche(c);
    }
}

// The first character of the name whose class the test accepts; 0 when there is none.
template<typename T>
char32_t premier(const QString &nom, T test)
{
    // 0 also means "not found", so callers can use the result as a condition. A NUL could not be
    // told from no match, but DefautCaracteresNom has already returned for it before searching.
    char32_t trouve = 0;
    pourChaqueCaractere(nom, [&](char32_t c, qsizetype) {
        if (!test(c))
            return true;
        trouve = c;
        return false;
    });
    return trouve;
}

bool estInvisible(char32_t c)
{
    return !estSurrogateSeul(c) && QChar::category(c) == QChar::Other_Format;
}

bool estSeparateur(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

QStringList parties(const QString &nom)
{
    QString n = nom;
    // A leading, trailing or doubled separator gives empty parts, which the loops over this result
    // skip.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n.split(QLatin1Char('/'));
}

QString code(char32_t c)
{
    // At least four hexadecimal digits, padded with zeros: 0xAD gives "U+00AD", 0x1F600 gives
    // "U+1F600".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

bool queDesEspaces(const QString &texte)
{
    for (const QChar c : texte)
        if (!c.isSpace())
            return false;
    return true;
}
}

bool NomVisible(const QString &nom)
{
    bool visible = false;
    pourChaqueCaractere(nom, [&](char32_t c, qsizetype) {
        // The walk ends at the first character that shows, so an accent after a letter does no
        // harm, while an accent alone leaves the name invisible.
        visible = !neMontreRien(c);
        return !visible;
    });
    return visible;
}

DefautNom DefautCaracteresNom(const QString &nom)
{
    if (nom.isEmpty())
        return DefautNom::Vide;
    // NUL is itself a control character, so it must be tested before the general check to get its
    // own fault.
    if (nom.contains(QChar(0)))
        return DefautNom::Nul;
    if (ContientCaractereControle(nom))
        return DefautNom::Controle;
    if (premier(nom, estSurrogateSeul))
        return DefautNom::Invalide;
    if (premier(nom, estInvisible))
        return DefautNom::Invisible;
    if (premier(nom, estSeparateur))
        return DefautNom::Separateur;
    // Each part is judged alone: "docs/   /a.txt" shows as a whole, yet its middle part does not.
    for (const QString &partie : parties(nom))
        if (!partie.isEmpty() && !NomVisible(partie))
            return DefautNom::Blancs;
    return DefautNom::Aucun;
}

QString TexteDefautNom(const QString &nom, const QString &sujet)
{
    switch (DefautCaracteresNom(nom)) {
    case DefautNom::Aucun:
        return QString();
    case DefautNom::Vide:
        return sujet + QStringLiteral(" est vide");
    case DefautNom::Nul:
        return sujet + QStringLiteral(" contient un caractère nul");
    case DefautNom::Controle:
        return sujet + QStringLiteral(" contient un caractère de contrôle");
    case DefautNom::Invalide:
        return sujet + QStringLiteral(" contient un code (%1) qui n'est pas un caractère")
                           .arg(code(premier(nom, estSurrogateSeul)));
    case DefautNom::Invisible:
        return sujet + QStringLiteral(" contient un caractère invisible ou qui change le sens de l'écriture (%1)")
                           .arg(code(premier(nom, estInvisible)));
    case DefautNom::Separateur:
        return sujet + QStringLiteral(" contient un saut de ligne ou de paragraphe (%1)")
                           .arg(code(premier(nom, estSeparateur)));
    case DefautNom::Blancs:
        break;
    }
    // "/" counts as a character that shows, so "   " is caught here, but "  /  " goes on to the
    // wording about a part of the path.
    if (!NomVisible(nom))
        return sujet + (queDesEspaces(nom) ? QStringLiteral(" n'est fait que d'espaces")
                                           : QStringLiteral(" n'est fait que de caractères qui ne s'affichent pas"));
    for (const QString &partie : parties(nom))
        if (!partie.isEmpty() && !NomVisible(partie) && !queDesEspaces(partie))
            return QStringLiteral("une partie de son chemin n'est faite que de caractères qui ne s'affichent pas");
    return QStringLiteral("une partie de son chemin n'est faite que d'espaces");
}
