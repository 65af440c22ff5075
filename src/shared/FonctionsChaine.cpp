/*
 * Searches, cuts, rewrites and formats QStrings for callers that count positions from 1. The
 * position routines go through instr and instrRev, which turn those positions into Qt's 0-based
 * offsets and give 0 for "absent"; line and segment bounds are built by adding or subtracting one
 * delimiter from their result. Case-blind work searches an upper-cased copy and applies the
 * offsets to the original text, which holds because Majuscules keeps the length. Numbers are
 * written by NombreEnTexte, which the duration and count texts also use, and read back by
 * LitNombre. No state is kept between calls.
 */
#include "shared/FonctionsChaine.h"
#include "shared/TriRapide.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// 1-based position of `cherche` at or after `debut` (1-based); 0 when absent.
int instr(int debut, const QString &texte, const QString &cherche)
{
    // Without this, a start of 0 would reach indexOf as -1, which Qt takes as counted from the end
    // of the text.
    if (debut < 1)
        debut = 1;
    if (debut > texte.size() + 1)
        return 0;
    const qsizetype p = texte.indexOf(cherche, debut - 1);
    return p < 0 ? 0 : int(p) + 1;
}

// 1-based position of the last `cherche` lying wholly within positions debutMin..fin; 0 when absent.
int instrRev(const QString &texte, const QString &cherche, int debutMin, int fin)
{
    if (fin > texte.size())
        fin = int(texte.size());
    // Last start from which `cherche` still ends at or before fin: with CR LF at positions 2 and
    // 3, fin = 3 gives 2 and finds it, fin = 2 gives 1 and does not. A value below 1 must stop
    // here, since lastIndexOf would read the negative offset as counted from the end.
    const int debutMax = fin - int(cherche.size()) + 1;
    if (cherche.isEmpty() || debutMax < 1 || debutMax < debutMin)
        return 0;
    const qsizetype p = texte.lastIndexOf(cherche, debutMax - 1);
    if (p < 0 || p + 1 < debutMin)
        return 0;
    return int(p) + 1;
}
}

// Maps one UTF-16 unit at a time instead of using QString::toUpper, which may lengthen the text
// ("ß" becomes "SS") and would shift the offsets that RemplaceTexte and SupprimeEntreMarques carry
// back to the original. Letters stored as surrogate pairs stay as they are.
QString Majuscules(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        c = QChar(QChar::toUpper(c.unicode()));
    return r;
}

QString Minuscules(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        c = QChar(QChar::toLower(c.unicode()));
    return r;
}

int NbOccurrences(const QString &texte, const QString &cherche)
{
    // An empty search text would be found again at the same place for ever, as the step below is
    // its length.
    if (cherche.isEmpty())
        return 0;
    int n = 0;
    qsizetype p = texte.indexOf(cherche);
    while (p >= 0) {
        ++n;
        p = texte.indexOf(cherche, p + cherche.size());
    }
    return n;
}

QString TexteSelonNombre(qint64 nombre, const QString &singulier, const QString &pluriel)
{
    QString r = (nombre == 0 || nombre == 1) ? singulier : pluriel;
    r.replace(QLatin1Char('#'), NombreEnTexte(double(nombre)));
    return r;
}

// The tests run in a fixed order and the first that succeeds wins, so the result need not be the
// leftmost occurrence: "le" in "le, un le" gives 8, by the test on the end of the text. Where the
// pattern starts with a blank, p is the blank's position, hence p + 1.
int ChercheMot(const QString &texte, const QString &mot)
{
    const QString t = Majuscules(texte);
    const QString m = Majuscules(mot);
    const QString blanc = QStringLiteral(" ");
    if (t == m)
        return 1;
    int p = instr(1, t, blanc + m + blanc);
    if (p > 0)
        return p + 1;
    if (t.endsWith(blanc + m))
        return int(t.size() - m.size()) + 1;
    if (t.startsWith(m + blanc))
        return 1;
    p = instr(1, t, blanc + m + QLatin1Char(','));
    if (p > 0)
        return p + 1;
    p = instr(1, t, blanc + m + QLatin1Char('.'));
    if (p > 0)
        return p + 1;
    return 0;
}

int CompareIntervalles(int p1, int l1, int p2, int l2)
{
    // Last position of each span, in 64 bits so that a large position plus a length cannot
    // overflow int.
    const qint64 e1 = qint64(p1) + l1 - 1;
    const qint64 e2 = qint64(p2) + l2 - 1;
    // Identical spans satisfy this test and the next one, so the first span wins that tie.
    if (e1 <= e2 && p1 >= p2)
        return 1;
    if (e2 <= e1 && p2 >= p1)
        return 2;
    if (qint64(p1) + l1 <= p2 || p2 < p1)
        return 0;
    // Here the spans overlap and the first starts first. Equal lengths go to the second: (1,5)
    // against (4,5) gives 2.
    return l2 <= l1 ? 2 : 1;
}

int FinAvantDelimiteur(const QString &texte, const QString &delimiteur, int debut)
{
    const int p = instr(debut, texte, delimiteur);
    return p > 0 ? p - 1 : int(texte.size());
}

int DebutApresDelimiteur(const QString &texte, const QString &delimiteur, int position)
{
    const int p = instrRev(texte, delimiteur, 1, position);
    return p > 0 ? p + int(delimiteur.size()) : 1;
}

// The LF of a line end already counts as the next line, here and in FinLigne: in "ab", CR LF,
// "cd", position 4 gives 5 and 6, while position 3, the CR, gives 1 and 2. On an LF the start is
// therefore one past the position asked for.
int DebutLigne(const QString &texte, int position)
{
    return DebutApresDelimiteur(texte, kCrLf, position);
}

int FinLigne(const QString &texte, int position)
{
    return FinAvantDelimiteur(texte, kCrLf, position);
}

int DebutSegment(const QString &texte, int position)
{
    int r = DebutApresDelimiteur(texte, QStringLiteral(", "), position);
    for (const QChar sep : {QLatin1Char(';'), QLatin1Char(':')}) {
        // r is also the lower limit of the search, so a separator can only move the start to the
        // right. In "a, b;c" at position 6, the comma gives 4, then ";" at 5 gives 6.
        if (r < position) {
            const int p = instrRev(texte, QString(sep), r, position);
            if (p > 0)
                r = p + 1;
        }
    }
    return r;
}

int FinSegment(const QString &texte, int position)
{
    // Each later search sees only the text kept so far, so the nearest delimiter wins whatever its
    // kind: "a;b, c" from position 1 is cut to 3, then to 1.
    int e = FinAvantDelimiteur(texte, QStringLiteral(", "), position);
    if (e > 0)
        e = FinAvantDelimiteur(texte.left(e), QStringLiteral(";"), position);
    if (e > 0)
        e = FinAvantDelimiteur(texte.left(e), QStringLiteral(":"), position);
    return e;
}

bool EstNombre(const QString &texte)
{
    if (texte.isEmpty())
        return false;
    bool point = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c == QLatin1Char('-') && i == 0)
            continue;
        return false;
    }
    return true;
}

QString ExtraitChamp(const QString &ligne, int n, const QString &separateur, int &nbChamps, int &position)
{
    nbChamps = 0;
    position = 0;
    QString resultat;
    if (n < 0 || separateur.isEmpty())
        return resultat;
    // p is the position of the last separator met and q that of the one before. For field 2 of
    // "a;b;c" the loop ends with q = 2 and p = 4, so mid(2, 1) gives "b" at position 3.
    int p = 0, q = 0;
    bool finDeLigne = false;
    // With n = 0 the loop runs to the end of the line and counts its fields. With n > 0 it stops
    // at field n, so nbChamps is then n and not the total of the line.
    while (n == 0 || nbChamps < n) {
        const int s = instr(p + 1, ligne, separateur);
        if (s == 0) {
            finDeLigne = true;
            break;
        }
        ++nbChamps;
        q = p;
        p = s;
    }
    if (finDeLigne) {
        // What follows the last separator is a field only when it is not empty: field 3 of "a;b;"
        // is absent, leaving nbChamps at 2 and position at 0.
        if (p < ligne.size()) {
            ++nbChamps;
            if (nbChamps == n) {
                resultat = ligne.mid(p);
                position = p + 1;
            }
        }
    } else {
        resultat = ligne.mid(q, p - 1 - q);
        position = q + 1;
    }
    return resultat;
}

QString ExtraitChamp(const QString &ligne, int n, const QString &separateur)
{
    int nb = 0, pos = 0;
    return ExtraitChamp(ligne, n, separateur, nb, pos);
}

int NbChamps(const QString &ligne, const QString &separateur)
{
    int nb = 0, pos = 0;
    ExtraitChamp(ligne, 0, separateur, nb, pos);
    return nb;
}

void TriChaines(QStringList &tableau, int bas, int haut, bool croissant)
{
    // Bounds outside the list leave it unsorted, without any signal to the caller.
    if (bas < 0 || haut >= tableau.size())
        return;
    // The sort handles indices only: one lambda builds the upper-cased key of an entry, the other
    // swaps two entries in the list itself.
    trirapide::trie(
        bas, haut, croissant, [&](int k) { return Majuscules(tableau.at(k)); },
        [&](int a, int b) { tableau.swapItemsAt(a, b); });
}

void SupprimeEspacesFin(QString &texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte[n - 1] == QLatin1Char(' '))
        --n;
    texte.truncate(n);
}

void SupprimeEspacesDebut(QString &texte)
{
    qsizetype n = 0;
    while (n < texte.size() && texte[n] == QLatin1Char(' '))
        ++n;
    texte.remove(0, n);
}

void SupprimeEntreMarques(QString &texte, const QString &marqueDebut, const QString &marqueFin, bool sansCasse)
{
    if (marqueDebut.isEmpty() || marqueFin.isEmpty())
        return;
    const QString debut = sansCasse ? Majuscules(marqueDebut) : marqueDebut;
    const QString fin = sansCasse ? Majuscules(marqueFin) : marqueFin;
    for (;;) {
        // Rebuilt on every round, since the removal below shifts what follows. Searching again
        // from the start also catches a start marker formed by the joining of the two sides of a
        // removed span.
        const QString t = sansCasse ? Majuscules(texte) : texte;
        const qsizetype d = t.indexOf(debut);
        if (d < 0)
            return;
        // Looking past the whole start marker lets both markers be the same text: with "*" twice,
        // "a*b*c" becomes "ac".
        const qsizetype f = t.indexOf(fin, d + debut.size());
        if (f < 0)
            return;
        texte.remove(d, f + fin.size() - d);
    }
}

QString CompleteADroite(const QString &texte, int largeur)
{
    // A text already longer than the width is returned whole, not cut. ChaineAvantNul takes this
    // padding off again.
    if (largeur > texte.size())
        return texte + QString(largeur - texte.size(), QChar(0));
    return texte;
}

QString ChaineAvantNul(const QString &texte)
{
    const qsizetype p = texte.indexOf(QChar(0));
    return p < 0 ? texte : texte.left(p);
}

bool EstCaractereControle(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool ContientCaractereControle(const QString &texte)
{
    return std::any_of(texte.cbegin(), texte.cend(), EstCaractereControle);
}

QString ControlesVisibles(const QString &texte)
{
    // At least four hexadecimal digits, more for code points above U+FFFF; toUpper is there
    // because arg writes them in lower case.
    const auto code = [](char32_t c) { return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); };
    QString t;
    t.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        const char16_t u = c.unicode();
        if (u < 0x20) {
            t += QChar(char16_t(0x2400 + u));
        } else if (u == 0x7F) {
            t += QChar(char16_t(0x2421));
        } else if (u >= 0x80 && u <= 0x9F) {
            t += QStringLiteral("<%1>").arg(int(u), 2, 16).toUpper();
        } else if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            // A pair is judged as one code point, since its halves have no useful category of
            // their own. This branch must come before the test for surrogates, which would show
            // both halves of every valid pair as codes.
            const char32_t point = QChar::surrogateToUcs4(c, texte[i + 1]);
            if (QChar::category(point) == QChar::Other_Format)
                t += code(point);
            else
                t += QStringView(texte).mid(i, 2);
            // Skips the low half, on top of the loop's own step.
            ++i;
        } else if (c.isSurrogate() || c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line
                   || c.category() == QChar::Separator_Paragraph) {
            t += code(u);
        } else {
            t += c;
        }
    }
    return t;
}

void CompleteAGauche(QString &texte, const QString &caractere, int largeur)
{
    if (caractere.isEmpty() || largeur <= texte.size())
        return;
    // Only the first character of `caractere` is used, so the result is exactly `largeur` wide.
    texte.prepend(QString(largeur - texte.size(), caractere.at(0)));
}

QString TempsRestant(const QDateTime &debut, double fraction, const QDateTime &maintenant)
{
    const qint64 ecoule = debut.secsTo(maintenant);
    // Written as a negation so that a NaN fraction is refused too.
    if (!(fraction > 0) || ecoule <= 1)
        return QString();
    // Time per unit of work, times the work left: 30 s for a fraction of 0.25 gives 30 / 0.25 *
    // 0.75 = 90 s.
    double reste = std::rint(double(ecoule) / fraction * (1.0 - fraction));
    // A fraction close to 0 would give an absurd figure; keep it within range.
    const double plafond = double(std::numeric_limits<qint64>::max() / 4);
    // The negated test also catches NaN and infinity; converting a double outside the range of
    // qint64 is undefined. A fraction above 1 gives a negative figure, which the next test brings
    // to 0.
    if (!(reste < plafond))
        reste = plafond;
    if (reste < 0)
        reste = 0;
    return FormatDuree(qint64(reste));
}

QString TempsEcoule(const QDateTime &debut, double fraction, const QDateTime &maintenant)
{
    return TempsRestant(debut, fraction, maintenant);
}

bool CapitaliseMots(QString &texte, const QString &separateur)
{
    // Decides what happens to letters that are not initials: with "-" as separator "ROUGE-VIF"
    // becomes "Rouge-Vif", but "rOUGE" becomes "ROUGE", as mixed text keeps its other letters.
    const bool toutEnCapitales = texte == Majuscules(texte);
    QString r;
    r.reserve(texte.size());
    bool capitale = true;
    qsizetype i = 0;
    while (i < texte.size()) {
        if (!separateur.isEmpty() && QStringView(texte).mid(i).startsWith(separateur)) {
            r += separateur;
            capitale = true;
            i += separateur.size();
            continue;
        }
        QChar c = texte[i];
        if (capitale) {
            c = QChar(QChar::toUpper(c.unicode()));
            capitale = false;
        } else if (toutEnCapitales) {
            c = QChar(QChar::toLower(c.unicode()));
        }
        r += c;
        ++i;
    }
    if (r == texte)
        return false;
    texte = r;
    return true;
}

QString SansAccents(const QString &texte, bool sansCasse)
{
    // One pass over the text: each accented letter of the list (any case when sansCasse, as a
    // case-blind replacement compares upper-cased characters) becomes its plain lower-case letter.
    const auto plate = [](char16_t c) -> char16_t {
        switch (c) {
        case u'é': case u'ë': case u'è': case u'ê': return u'e';
        case u'â': case u'à': case u'ä': return u'a';
        case u'ï': case u'î': return u'i';
        case u'ô': case u'ö': return u'o';
        case u'ù': case u'ü': case u'û': return u'u';
        case u'ç': return u'c';
        default: return 0;
        }
    };
    QString r = texte;
    for (QChar &ch : r) {
        const char16_t c = ch.unicode();
        // The listed letters and their capitals all lie at 0xC0 or above, so plain ASCII text
        // passes quickly.
        if (c < 0xC0)
            continue;
        // Case-blind: a letter whose capital is the capital of a listed letter.
        const char16_t p = sansCasse ? plate(char16_t(QChar::toLower(QChar::toUpper(c)))) : plate(c);
        if (p)
            ch = QChar(p);
    }
    return r;
}

// Each character gets its own pass over the result of the previous ones, so a replacement holding
// a forbidden character may be changed again: with ":-", a "*" becomes ":-" and then ":--".
void NomFichierValide(QString &texte, const QString &remplacement)
{
    static const char16_t kInterdits[] = u"\"\\/?<>|*:";
    for (const char16_t *c = kInterdits; *c; ++c)
        RemplaceTexte(texte, QString(QChar(*c)), remplacement, false, -1);
}

void DecomposeDuree(qint64 secondes, qint64 &heures, qint64 &minutes, qint64 &resteSecondes)
{
    heures = secondes / 3600;
    minutes = (secondes - 3600 * heures) / 60;
    resteSecondes = secondes - 3600 * heures - 60 * minutes;
}

QString FormatDuree(qint64 secondes)
{
    // Days are split off and put back as hours, so hours may exceed 23: 90065 s gives "25 h, 01
    // min et 05 sec". Minutes are padded only behind hours, and left out when zero: 3605 s gives
    // "1 h, 05 sec".
    const qint64 jours = secondes / 86400;
    qint64 h = 0, m = 0, s = 0;
    DecomposeDuree(secondes - 86400 * jours, h, m, s);
    QString texteMinutes = NombreEnTexte(double(m));
    if (h > 0)
        CompleteAGauche(texteMinutes, QStringLiteral("0"), 2);
    QString texteSecondes = NombreEnTexte(double(s));
    CompleteAGauche(texteSecondes, QStringLiteral("0"), 2);
    const qint64 heuresTotales = jours * 24 + h;
    QString r;
    if (heuresTotales > 0)
        r += NombreEnTexte(double(heuresTotales)) + QStringLiteral(" h, ");
    if (m > 0)
        r += texteMinutes + QStringLiteral(" min et ");
    r += texteSecondes + QStringLiteral(" sec");
    return r;
}

QString NombreSigne(qint64 valeur)
{
    return valeur < 0 ? QString::number(valeur) : QLatin1Char(' ') + QString::number(valeur);
}

QString NombreSigne(double valeur)
{
    const QString texte = NombreEnTexte(valeur);
    return texte.startsWith(QLatin1Char('-')) ? texte : QLatin1Char(' ') + texte;
}

QString NombreEnTexte(double valeur)
{
    if (valeur == 0)
        return QStringLiteral("0"); // also for -0, which has no sign in the program's texts
    char tampon[64];
    // to_chars ignores the locale, so the decimal sign is "." everywhere. Fifteen digits hide
    // binary rounding (0.1 + 0.2 gives "0.3"); the exponent form appears from 1E+15 upwards and
    // below 0.0001.
    const auto res = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::general, 15);
    if (res.ec != std::errc())
        return QString();
    QString r = QString::fromLatin1(tampon, res.ptr - tampon);
    r.replace(QLatin1Char('e'), QLatin1Char('E'));
    // The program's number texts: "0.5" for a half, but "-.5" for its negative.
    if (r.startsWith(QLatin1String("-0.")))
        r.remove(1, 1);
    return r;
}

namespace {
// Reads the longest number at the start of the text (C form, "." as decimal point); 0 when none.
double valeurDebut(const QByteArray &a)
{
    double v = 0;
    const auto res = std::from_chars(a.constData(), a.constData() + a.size(), v, std::chars_format::general);
    // Reached for "-" or "." alone, which EstNombre accepts, and for a value outside the range of
    // double.
    if (res.ec != std::errc())
        return 0;
    return v;
}

// The exponent forms NombreEnTexte writes: optional "-", digits, optional "." and digits, "E", sign, digits.
bool estFormeExposant(const QString &t)
{
    qsizetype i = 0;
    const auto chiffres = [&]() {
        const qsizetype d = i;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            ++i;
        return i > d;
    };
    if (i < t.size() && t[i] == QLatin1Char('-'))
        ++i;
    if (!chiffres())
        return false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        // The result is ignored on purpose of form: digits after the point are optional, so
        // "1.E+20" passes.
        chiffres();
    }
    if (i >= t.size() || (t[i] != QLatin1Char('E') && t[i] != QLatin1Char('e')))
        return false;
    ++i;
    // The sign is required, so "1E5" is refused and LitNombre gives 0 for it.
    if (i >= t.size() || (t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-')))
        return false;
    ++i;
    return chiffres() && i == t.size();
}
}

double LitNombre(const QString &texte)
{
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The whole text is checked first because from_chars would stop at the first foreign character
    // and read "1 kg" as 1. Since commas have become points, "1,234.5" holds two of them and gives
    // 0.
    if (EstNombre(t) || estFormeExposant(t))
        return valeurDebut(t.toLatin1());
    return 0;
}

bool RemplaceTexte(QString &texte, const QString &cherche, const QString &remplacement, bool sansCasse, int maximum)
{
    if (cherche.isEmpty())
        return false;
    const QString t = sansCasse ? Majuscules(texte) : texte;
    const QString c = sansCasse ? Majuscules(cherche) : cherche;
    QString r;
    bool remplace = false;
    qsizetype depuis = 0;
    qsizetype p = t.indexOf(c);
    while (p >= 0) {
        // Stops at once for a limit of 0, and also when the countdown below reaches 0; -1 is never
        // counted down. "aXbXc" with "-" for "X" and a limit of 1 gives "a-bXc", the rest being
        // copied after the loop.
        if (maximum < 1 && maximum != -1)
            break;
        r += QStringView(texte).mid(depuis, p - depuis);
        r += remplacement;
        depuis = p + c.size();
        remplace = true;
        if (maximum >= 1)
            --maximum;
        p = t.indexOf(c, depuis);
    }
    if (remplace) {
        r += QStringView(texte).mid(depuis);
        texte = r;
    }
    return remplace;
}
