/*
 * Scans HTML as plain text, by marker searches and quote tracking, and collects the addresses that
 * a page points to. A page file is decoded, its line ends are made uniform and its comments are
 * taken out; its script blocks are searched, then cut out before the rest is split into tags. Each
 * link found is made absolute against the base address and goes into parallel lists, where one
 * index stands for one link. Link texts are returned with their character references as written,
 * so a caller that wants readable text must pass them to the decoder at the end.
 */
#include "downloader/core/LiensHtml.h"

#include "platform/Codec1252.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/ListeAuto.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Both markers are searched without regard to case, but otherwise to the letter: a script tag with
// other attributes or spacing does not open a block here.
const QString MARQUE_SCRIPT = QStringLiteral("<Script Language=\"JAVASCRIPT\">");
const QString FIN_SCRIPT = QStringLiteral("</Script>");

bool estSeparateur(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Every text enclosed by the markers, in order, each pair counted once (see EntreMarques).
QStringList tousEntreMarques(const QString &texte, const QString &debut, const QString &fin, bool sansCasse,
                             int maximum = -1)
{
    QStringList resultat;
    const Qt::CaseSensitivity cs = sansCasse ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype pos = 0;
    while (maximum < 0 || resultat.size() < maximum) {
        const qsizetype a = texte.indexOf(debut, pos, cs);
        // An empty marker is found at whatever position the search starts from. With both markers
        // empty, pos would never advance and the loop would not end, hence the two isEmpty tests.
        if (a < 0 || debut.isEmpty())
            break;
        const qsizetype b = texte.indexOf(fin, a + debut.size(), cs);
        if (b < 0 || fin.isEmpty())
            break;
        resultat.append(texte.mid(a + debut.size(), b - a - debut.size()));
        // The search resumes after the closing marker, so that this one cannot also open the next
        // pair: with "|" as both markers, "|a|b|" gives only "a".
        pos = b + fin.size();
    }
    return resultat;
}

// Removes the comments of a script: "/*" to "*/" and "//" to the end of the line, but never inside a
// quoted string, so that an address such as "http://..." in a string stays whole.
QString sansCommentairesScript(const QString &script)
{
    QString sortie;
    sortie.reserve(script.size());
    const qsizetype n = script.size();
    QChar guillemet;  // null outside strings
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        // Inside a string everything is copied. A backslash takes the next character along with
        // it, so that an escaped quote does not close the string, and a line end closes it, so
        // that a stray apostrophe affects no more than its own line.
        if (!guillemet.isNull()) {
            sortie += c;
            if (c == QLatin1Char('\\') && i + 1 < n) {
                sortie += script[++i];
            } else if (c == guillemet || c == QLatin1Char('\n')) {
                guillemet = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            guillemet = c;
            sortie += c;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype fin = script.indexOf(QStringLiteral("*/"), i + 2);
            if (fin < 0) {
                sortie += script.mid(i);
                break;
            }
            i = fin + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('/')) {
            const qsizetype fin = script.indexOf(QLatin1Char('\n'), i + 2);
            if (fin < 0)
                break;
            i = fin - 1;  // the line end itself stays and becomes a blank below
        } else {
            sortie += c;
        }
    }
    return sortie;
}

QString sansEspacesAutour(QString texte)
{
    SupprimeEspacesDebut(texte);
    SupprimeEspacesFin(texte);
    return texte;
}

// Root of a link as an address sees it: a drive, a network path or a scheme; "/" alone is no root here.
bool aSaPropreRacine(const QString &lien)
{
    // A lone "/" is excluded so that RendAdresseAbsolue still resolves such a link against the
    // base instead of returning it unchanged.
    const QString racine = RacineChemin(lien);
    return !racine.isEmpty() && racine != QLatin1String("/");
}

// Adds one link to all the lists in a single place, which keeps their indexes aligned. An empty
// text must be passed for a link that has none; skipping it would shift the texts of all later
// links.
void ajouteLien(const QString &valeur, const char *genre, const QString &texte, const QString &adresseBase,
                ListeAuto &adresses, ListeAuto &genres, ListeAuto *textes)
{
    adresses.AjoutElement(RendAdresseAbsolue(adresseBase, valeur));
    genres.AjoutElement(QString::fromLatin1(genre));
    if (textes)
        textes->AjoutElement(texte);
}

// Codes 0x80 to 0x9F are control characters in Unicode, but pages use them with their Windows-1252
// meaning: 128 gives the euro sign. The other codes up to 255 are the same in both.
QChar caractereLatin1(int code)
{
    return code >= 0x80 && code <= 0x9F ? Codec1252::toUnicode(uchar(code)) : QChar(code);
}

}  // namespace

bool EntreMarques(const QString &texte, const QString &debut, const QString &fin, int numero, bool sansCasse,
                  QString &resultat)
{
    // Zero would pass the count test below with an empty list, and a negative number would lift
    // the limit of the search; either way last() could be called on an empty list.
    if (numero < 1)
        return false;
    // The search stops at the numero-th pair, so the last element is the one wanted. On failure
    // resultat keeps its former value.
    const QStringList trouves = tousEntreMarques(texte, debut, fin, sansCasse, numero);
    if (trouves.size() < numero)
        return false;
    resultat = trouves.last();
    return true;
}

// Alternates two scans, one for a "<" and one for its ">", each with its own quoted state. In <img
// alt="a>b"> the inner ">" is quoted, so the content is the whole of img alt="a>b". The scan ends
// at a tag that is never closed, and that tag is not returned.
void DecoupeBalises(const QString &page, QStringList &contenus, QList<int> *positions)
{
    contenus.clear();
    if (positions)
        positions->clear();
    const qsizetype n = page.size();
    qsizetype i = 0;
    while (i < n) {
        bool entreGuillemets = false;
        qsizetype ouvrant = -1;
        for (qsizetype j = i; j < n; ++j) {
            const QChar c = page[j];
            if (c == QLatin1Char('"'))
                entreGuillemets = !entreGuillemets;
            else if (c == QLatin1Char('<') && !entreGuillemets) {
                ouvrant = j;
                break;
            }
        }
        if (ouvrant < 0)
            break;
        entreGuillemets = false;
        qsizetype fermant = -1;
        for (qsizetype j = ouvrant + 1; j < n; ++j) {
            const QChar c = page[j];
            if (c == QLatin1Char('"'))
                entreGuillemets = !entreGuillemets;
            else if (c == QLatin1Char('>') && !entreGuillemets) {
                fermant = j;
                break;
            }
        }
        if (fermant < 0)
            break;
        contenus.append(page.mid(ouvrant + 1, fermant - ouvrant - 1));
        // Index plus one is the 1-based place of "<", and also the 0-based index of the first
        // character of the content; ExtraitLiensTexteHTML computes anchor texts from it.
        if (positions)
            positions->append(int(ouvrant + 1));
        i = fermant + 1;
    }
}

// Hops from one "=" to the next, reading a name before it and a value after it. Only the space
// counts as a blank here, so the caller must first turn tabs and line ends into spaces. The first
// attribute of that name wins, and an empty value cannot be told from an absent one by isEmpty.
QString ValeurAttribut(const QString &nomAttribut, const QString &attributs)
{
    const qsizetype n = attributs.size();
    qsizetype debutNom = 0;
    while (debutNom < n) {
        const qsizetype egal = attributs.indexOf(QLatin1Char('='), debutNom);
        if (egal < 0)
            break;
        // The name is the last word before "=": attributes without a value ("nowrap") before it are skipped.
        QString nom = sansEspacesAutour(attributs.mid(debutNom, egal - debutNom));
        // For "nowrap HREF = x", the text before "=" trims to "nowrap HREF", and the word after
        // its last space, "HREF", is the name.
        const qsizetype blanc = nom.lastIndexOf(QLatin1Char(' '));
        if (blanc >= 0)
            nom = nom.mid(blanc + 1);
        qsizetype j = egal + 1;
        while (j < n && attributs[j] == QLatin1Char(' '))
            ++j;
        QString valeur;
        qsizetype suite;
        if (j < n && (attributs[j] == QLatin1Char('"') || attributs[j] == QLatin1Char('\''))) {
            const QChar guillemet = attributs[j];
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside. Without a closing quote it runs to the end of the text, and suite,
            // then n + 1, ends the loop.
            qsizetype fin = attributs.indexOf(guillemet, j + 1);
            if (fin < 0)
                fin = n;
            valeur = attributs.mid(j + 1, fin - j - 1);
            suite = fin + 1;
        } else {
            qsizetype fin = attributs.indexOf(QLatin1Char(' '), j);
            if (fin < 0)
                fin = n;
            valeur = attributs.mid(j, fin - j);
            // The next name starts on the blank itself, which the trimming removes. When the value
            // reaches the end of the text, suite equals n and the loop stops.
            suite = fin;
        }
        if (nom.compare(nomAttribut, Qt::CaseInsensitive) == 0)
            return valeur;
        debutNom = suite;
    }
    return QString();
}

// Counts the parts of the path below its root, ignoring separators at both ends: "a/b/c/" gives 3.
// The result is at least 1, even for a bare root or an empty path, and doubled separators inside
// count twice, so "a//b" gives 3.
int NbNiveaux(const QString &chemin)
{
    QString reste = chemin.mid(RacineChemin(chemin).size());
    qsizetype debut = 0;
    while (debut < reste.size() && estSeparateur(reste[debut]))
        ++debut;
    qsizetype fin = reste.size();
    while (fin > debut && estSeparateur(reste[fin - 1]))
        --fin;
    reste = reste.mid(debut, fin - debut);
    int separateurs = 0;
    for (const QChar c : reste)
        if (estSeparateur(c))
            ++separateurs;
    return separateurs + 1;
}

// The result keeps its final separator: "a/b/c" and "a/b/c/" both give "a/b/". A path of one level
// is returned as received, so climbing repeatedly stops at the top instead of eating into the
// root.
QString DossierParent(const QString &chemin)
{
    QString c = chemin;
    if (!c.isEmpty() && estSeparateur(c.back()))
        c.chop(1);
    if (NbNiveaux(c) <= 1)
        return chemin;
    qsizetype dernier = c.size() - 1;
    while (dernier >= 0 && !estSeparateur(c[dernier]))
        --dernier;
    if (dernier < 0)
        return chemin;
    return c.left(dernier + 1);
}

// When depuisFichier is set, the file name is first taken off by CheminDuFichier; otherwise the
// last part of the path counts as a folder even if it looks like a file.
QString DernierDossier(const QString &chemin, bool depuisFichier)
{
    QString c = depuisFichier ? CheminDuFichier(chemin) : chemin;
    c = c.mid(RacineChemin(c).size());
    if (!c.isEmpty() && estSeparateur(c.front()))
        c.remove(0, 1);
    if (!c.isEmpty() && estSeparateur(c.back()))
        c.chop(1);
    qsizetype dernier = c.size() - 1;
    while (dernier >= 0 && !estSeparateur(c[dernier]))
        --dernier;
    // Without any separator, dernier is -1 and the whole remainder is returned; "a/b/c/" gives
    // "c".
    return c.mid(dernier + 1);
}

QString PremierDossier(const QString &chemin, bool depuisFichier)
{
    QString c = depuisFichier ? CheminDuFichier(chemin) : chemin;
    if (!c.isEmpty() && estSeparateur(c.back()))
        c.chop(1);
    const QString racine = RacineChemin(c);
    const QString reste = c.mid(racine.size());
    // Leading separators are stepped over, otherwise the search for the end of the first name
    // would stop at once. They stay in the result, which is the root followed by everything up to
    // the end of that name.
    qsizetype i = 0;
    while (i < reste.size() && estSeparateur(reste[i]))
        ++i;
    qsizetype fin = i;
    while (fin < reste.size() && !estSeparateur(reste[fin]))
        ++fin;
    return racine + reste.left(fin);
}

// Resolves by text alone. Below a root, "../x.gif" against "a/b/c/" goes up to "a/b/" and gives
// "a/b/x.gif". More "../" than there are levels are dropped without effect, since DossierParent
// then returns the base unchanged.
QString RendAdresseAbsolue(const QString &adresseBase, const QString &lien)
{
    if (aSaPropreRacine(lien))
        return lien;
    QString l = lien;
    QString base = adresseBase;
    // Removed before the loop, so that "./../x" still climbs. Only one "./" is dropped.
    if (l.startsWith(QLatin1String("./")))
        l.remove(0, 2);
    while (l.startsWith(QLatin1String("../"))) {
        l.remove(0, 3);
        base = DossierParent(base);
    }
    if (l.startsWith(QLatin1Char('/'))) {
        base = DossierParent(base);
        l.remove(0, 1);
    }
    // When no step up was taken, the whole base is used as a folder, its last part included: "a/b"
    // and "x" give "a/b/x".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + l;
}

void ExtraitLiensScript(const QString &page, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                        ListeAuto *textes)
{
    for (const QString &bloc : tousEntreMarques(page, MARQUE_SCRIPT, FIN_SCRIPT, true)) {
        // Comments must go before the line ends do: a "//" comment stops at its line end, and once
        // that is a blank it would swallow the rest of the script.
        QString script = sansCommentairesScript(bloc);
        RemplaceTexte(script, QStringLiteral("\r\n"), QStringLiteral(" "));
        RemplaceTexte(script, QStringLiteral("\n"), QStringLiteral(" "));
        // Each piece runs from after "location.href" to the next ";". In window.location.href =
        // 'a.html'; the piece is " = 'a.html'", which the steps below reduce to a.html. A piece
        // without "=" only reads the address and is skipped.
        for (const QString &affectation : tousEntreMarques(script, QStringLiteral("location.href"), QStringLiteral(";"), true)) {
            const qsizetype egal = affectation.indexOf(QLatin1Char('='));
            if (egal < 0)
                continue;
            QString valeur = sansEspacesAutour(affectation.mid(egal + 1));
            // Drops the first and last characters, so a value that opens with a quote is expected
            // to close with one. A lone quote leaves an empty value, which is not added.
            if (valeur.startsWith(QLatin1Char('"')) || valeur.startsWith(QLatin1Char('\'')))
                valeur = valeur.mid(1, valeur.size() - 2);
            if (!valeur.isEmpty())
                ajouteLien(valeur, GENRE_SCRIPT, QString(), adresseBase, adresses, genres, textes);
        }
    }
}

void ExtraitLiensTexteHTML(const QString &pageLue, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                           ListeAuto *textes)
{
    QString page = pageLue;
    // Done first, so that links inside HTML comments are not collected.
    SupprimeEntreMarques(page, QStringLiteral("<!--"), QStringLiteral("-->"), false);
    ExtraitLiensScript(page, adresseBase, adresses, genres, textes);
    // Scripts are removed only after they were searched, and before the tags are cut, because
    // their quotes and "<" signs would upset the quoted state of DecoupeBalises. Script links
    // therefore come first in the lists, ahead of those of the tags.
    SupprimeEntreMarques(page, MARQUE_SCRIPT, FIN_SCRIPT, true);
    RemplaceTexte(page, QStringLiteral("\r\n"), QStringLiteral(" "));
    RemplaceTexte(page, QStringLiteral("\n"), QStringLiteral(" "));

    QStringList balises;
    QList<int> positions;
    // The positions refer to this exact text, so page must not change from here on.
    DecoupeBalises(page, balises, &positions);
    for (qsizetype i = 0; i < balises.size(); ++i) {
        QString balise = balises[i];
        // Works on a copy: the raw content in balises[i] keeps its length, which the computation
        // of the anchor text needs.
        balise.replace(QLatin1Char('\t'), QLatin1Char(' '));
        balise = sansEspacesAutour(balise);
        const qsizetype blanc = balise.indexOf(QLatin1Char(' '));
        // A tag without a blank has no attributes, hence no link; closing tags such as "/A" leave
        // here as well.
        if (blanc < 0)
            continue;
        const QString nom = Majuscules(balise.left(blanc));
        QString attributs = balise.mid(blanc + 1);
        SupprimeEspacesDebut(attributs);

        QString valeur;
        const char *genre = nullptr;
        QString texte;
        if (nom == QLatin1String("BODY")) {
            valeur = ValeurAttribut(QStringLiteral("BACKGROUND"), attributs);
            genre = GENRE_BODY;
        } else if (nom == QLatin1String("A")) {
            valeur = ValeurAttribut(QStringLiteral("HREF"), attributs);
            genre = GENRE_A;
            if (i + 1 < balises.size() && Majuscules(sansEspacesAutour(balises[i + 1])) == QLatin1String("/A")) {
                // From just after this tag's ">" to just before the next tag's "<" (positions are 1-based).
                const qsizetype debut = positions[i] + balises[i].size() + 1;
                // In <A HREF=x>Go</A> the first tag has position 1 and 8 characters, so debut is
                // 10; the second has position 13, so fin is 12 and the text is the two characters
                // "Go".
                const qsizetype fin = positions[i + 1] - 1;
                texte = page.mid(debut, fin - debut);
            }
        } else if (nom == QLatin1String("IMG")) {
            valeur = ValeurAttribut(QStringLiteral("SRC"), attributs);
            genre = GENRE_IMG;
        } else if (nom == QLatin1String("FRAME")) {
            valeur = ValeurAttribut(QStringLiteral("SRC"), attributs);
            genre = GENRE_FRAME;
        } else {
            continue;
        }
        // Links that run code or point inside the same page lead to no file. The prefix
        // "JAVASCRIPT:" has 11 characters, whence the length compared.
        if (valeur.isEmpty() || Majuscules(valeur.left(11)) == QLatin1String("JAVASCRIPT:") ||
            valeur.startsWith(QLatin1Char('#')))
            continue;
        ajouteLien(valeur, genre, texte, adresseBase, adresses, genres, textes);
    }
}

bool ExtraitLiensHTML(const QString &fichier, const QString &adresseBase, ListeAuto &adresses, ListeAuto &genres,
                      ListeAuto *textes)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The page's lines are joined with a line break, so that a line end still separates words and ends
    // the "//" comments of its scripts.
    const QString texte = Codec1252::decodeForeign(f.readAll());
    // The pair is listed first so that it counts as one line end, not two. A lone "\r" also
    // becomes "\r\n", the form the later passes replace.
    static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\n|\r"));
    const QString page = texte.split(finDeLigne).join(QStringLiteral("\r\n"));
    ExtraitLiensTexteHTML(page, adresseBase, adresses, genres, textes);
    return true;
}

void DecodeEntitesHTML(QString &texte)
{
    // Decimal references: always moving forward, so that "&#x..." (left to the named pass) and
    // references that cannot be decoded are passed over instead of being met again and again.
    qsizetype pos = 0;
    for (;;) {
        const qsizetype a = texte.indexOf(QStringLiteral("&#"), pos);
        // The shortest reference, such as "&#9;", has four characters.
        if (a < 0 || texte.size() - a < 4)
            break;
        const qsizetype pointVirgule = texte.indexOf(QLatin1Char(';'), a + 2);
        if (pointVirgule < 0)
            break;
        const QString chiffres = texte.mid(a + 2, pointVirgule - a - 2);
        // Seven digits are enough for the highest code point, 1114111, and cannot overflow toUInt.
        // Zero stands for anything that cannot be decoded, "&#0;" included.
        bool valide = !chiffres.isEmpty() && chiffres.size() <= 7;
        for (const QChar c : chiffres)
            valide = valide && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const uint code = valide ? chiffres.toUInt() : 0;
        QString caractere;
        if (code >= 1 && code <= 255) {
            caractere = caractereLatin1(int(code));
        } else if (code > 255 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            // A code above 0xFFFF takes two QChar, which is why pos advances by the size of the
            // result. Surrogate codes are refused since they are not characters by themselves.
            const char32_t c = char32_t(code);
            caractere = QString::fromUcs4(&c, 1);
        }
        if (caractere.isEmpty()) {
            pos = a + 2;
            continue;
        }
        // Replaces all occurrences of this reference at once. Going on after the inserted
        // character keeps it from starting a new reference: "&#38;#233;" becomes "&#233;" and is
        // left so by this pass.
        texte.replace(texte.mid(a, pointVirgule - a + 1), caractere);
        pos = a + caractere.size();
    }

    // Indexed by code minus 161, so the order is that of the codes and a missing name needs a
    // nullptr to hold its place.
    static const char *const noms[] = {
        "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not",
        "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil",
        "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
        "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc",
        "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave",
        "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
        "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
        "eth", "ntilde", "ograve", "oacute", "ocirc", nullptr /* otilde: not in the table */, "ouml", "divide",
        "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
    static_assert(sizeof(noms) / sizeof(noms[0]) == 95, "one name per code 161..255");

    RemplaceTexte(texte, QStringLiteral("&#xe9;"), QString(QChar(0xE9)));
    // The named form becomes an ordinary space, while "&#160;" was decoded above to the no-break
    // space itself.
    RemplaceTexte(texte, QStringLiteral("&nbsp;"), QStringLiteral(" "));
    for (int code = 161; code <= 255; ++code) {
        const char *nom = noms[code - 161];
        if (!nom)
            continue;
        const QString entite = QLatin1Char('&') + QString::fromLatin1(nom) + QLatin1Char(';');
        // Code 173 is the soft hyphen, an invisible hint for line breaking, so its name is simply
        // removed.
        RemplaceTexte(texte, entite, code == 173 ? QString() : QString(QChar(code)));
        // The place of this step decides what a freshly decoded "&" can still form: "&amp;eacute;"
        // is decoded further, as 233 comes later, while "&amp;copy;" stays "&copy;", as 169 is
        // past.
        if (code == 180) {
            RemplaceTexte(texte, QStringLiteral("&amp;"), QStringLiteral("&"));
            RemplaceTexte(texte, QStringLiteral("&lt;"), QStringLiteral("<"));
            RemplaceTexte(texte, QStringLiteral("&gt;"), QStringLiteral(">"));
        }
    }
}
