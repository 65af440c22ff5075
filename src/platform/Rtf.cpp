/*
 * Converts a QTextDocument to RTF and back, with its fonts, sizes, colours, bold, italic,
 * underline and pictures. The writer walks blocks and fragments, builds the body while filling its
 * font and colour tables, then puts the header in front. The reader goes once through the bytes
 * with a stack of group states, gathers characters of one format in a buffer and inserts them at a
 * cursor whenever the format or paragraph changes. Pictures pass through InsereImageDocument,
 * which stores them as document resources that the writer and ImageALaPosition later find by name.
 */
#include "platform/Rtf.h"
#include "platform/Codec1252.h"
#include "platform/Twips.h"
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <algorithm>
#include <QSet>
#include <atomic>
#include <cctype>
#include <cmath>

namespace {
// Pictures are document resources named "mijotin-image:N"; the JPEG or PNG bytes they came from,
// when known, are kept beside them under the same name with "#octets", so that the RTF carries the
// original photo rather than a re-encoded one.
QUrl urlOctets(const QString &nomImage)
{
    return QUrl(nomImage + QStringLiteral("#octets"));
}

enum class GenreImage { Autre, Jpeg, Png };

// Decides from the leading signature bytes alone; an empty or shorter array gives Autre, which
// callers take to mean that there are no original bytes to keep.
GenreImage genreOctets(const QByteArray &b)
{
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8
        && static_cast<unsigned char>(b[2]) == 0xFF)
        return GenreImage::Jpeg;
    if (b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return GenreImage::Png;
    return GenreImage::Autre;
}

// A picture resource may be held as an image, a pixmap or encoded bytes; another type, or no
// resource at all, gives a null image that callers test for.
QImage imageDeRessource(const QVariant &v)
{
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.userType() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return QImage();
}

// Size shown for a picture, in pixels: the format's width and height, the missing one following the
// picture's proportions; the picture's own size when neither is set.
QSizeF tailleAffichee(const QTextImageFormat &f, const QImage &image)
{
    double l = f.width(), h = f.height();
    const double li = image.width(), hi = image.height();
    if (l <= 0 && h <= 0)
        return QSizeF(li, hi);
    // With only a height of 50 set on a 400 x 200 picture, the width becomes 50 * 400 / 200 = 100.
    // The test on hi avoids a division by zero for a null image.
    if (l <= 0)
        l = hi > 0 ? h * li / hi : h;
    if (h <= 0)
        h = li > 0 ? l * hi / li : l;
    return QSizeF(l, h);
}

// ---------------------------------------------------------------------------------------------
// Writer

struct EtatCaracteres {
    int police = -1;
    int demiPoints = 0;
    int couleur = 0;
    bool gras = false, italique = false, souligne = false;
    bool operator==(const EtatCaracteres &) const = default;
};

// Serves for one ecrit call: the body, the tables and the last written state build up in the
// members and are not reset, so EcritRtf makes a new object each time. It keeps a reference to the
// document, which must outlive it.
class Ecrivain
{
public:
    explicit Ecrivain(const QTextDocument &document) : m_doc(document)
    {
        // The document's own font takes number 0, the one named by \deff0 in the header and the
        // one Lecteur returns to on \plain.
        indexPolice(document.defaultFont().family());
    }

    // Writes the characters from debut up to but not including fin; a negative fin means the end
    // of the document. Bounds outside the document are clamped, and a fin before debut gives an
    // empty body.
    QByteArray ecrit(int debut, int fin)
    {
        // characterCount includes the separator that ends the last block, which is not text to
        // write: an empty document counts 1 and gives 0 here.
        const int derniere = std::max(0, m_doc.characterCount() - 1);
        debut = std::clamp(debut, 0, derniere);
        fin = fin < 0 ? derniere : std::clamp(fin, debut, derniere);

        for (QTextBlock bloc = m_doc.findBlock(debut); bloc.isValid() && bloc.position() <= fin; bloc = bloc.next()) {
            for (QTextBlock::iterator it = bloc.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // Keeps the part of the fragment inside the range. A fragment at 10 of length 5
                // with a range of 12 to 20 gives a = 12 and b = 15, so 3 characters from offset 2.
                const int a = std::max(frag.position(), debut);
                const int b = std::min(frag.position() + frag.length(), fin);
                if (a < b)
                    ecritFragment(frag, a - frag.position(), b - a);
            }
            // The paragraph mark closing this block, when it lies inside the range.
            const int marque = bloc.position() + bloc.length() - 1;
            // The last block has no next one and gets no \par; otherwise reading the text back
            // would add an empty paragraph at the end.
            if (marque >= debut && marque < fin && bloc.next().isValid())
                m_corps += "\\par\r\n";
        }

        QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int k = 0; k < m_polices.size(); ++k) {
            r += "{\\f" + QByteArray::number(k) + "\\fnil\\fcharset0 ";
            ecritTexte(r, m_polices[k]);
            r += ";}";
        }
        // The lone ";" is entry 0, the automatic colour, so the colours of m_couleurs start at
        // \cf1.
        r += "}\r\n{\\colortbl;";
        for (QRgb c : m_couleurs)
            r += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
                 + QByteArray::number(qBlue(c)) + ';';
        r += "}\r\n\\viewkind4\\pard ";
        r += m_corps;
        r += "}\r\n";
        return r;
    }

    // Turns text into pure ASCII RTF. It is static and takes its output as a parameter because it
    // serves both the body and the font names of the header.
    static void ecritTexte(QByteArray &out, QStringView texte)
    {
        for (QChar c : texte) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == 0x2028) {
                // The line separator is a break inside a paragraph, so it becomes \line and not
                // \par; the reader turns \line back into the same character.
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x7F) {
                out += static_cast<char>(u);
            } else if (const int octet = Codec1252::fromUnicode(c); octet >= 0) {
                // Two hexadecimal digits are required after \', hence the padding; "é" is written
                // \'e9.
                out += "\\'" + QByteArray::number(octet, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)) + '?';
            }
        }
    }

private:
    int indexPolice(const QString &famille)
    {
        int k = m_polices.indexOf(famille);
        if (k < 0) {
            m_polices << famille;
            k = m_polices.size() - 1;
        }
        return k;
    }

    // 0 = the reader's automatic colour (no colour set).
    int indexCouleur(const QTextCharFormat &f)
    {
        if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
            return 0;
        // The colour table has no transparency, so alpha is forced to opaque; colours that differ
        // only in alpha then share one entry.
        const QRgb c = f.foreground().color().rgb() | 0xFF000000u;
        int k = m_couleurs.indexOf(c);
        if (k < 0) {
            m_couleurs << c;
            k = m_couleurs.size() - 1;
        }
        // Shifted by one because entry 0 of the table is the automatic colour: the first colour
        // stored is \cf1.
        return k + 1;
    }

    // Reduces a character format to what the RTF can carry. Besides reading the format, it adds
    // the font and the colour to the tables when they are new, so the numbers in the result are
    // valid in the header written later.
    EtatCaracteres etatDe(const QTextCharFormat &f)
    {
        EtatCaracteres e;
        const QStringList familles = f.property(QTextFormat::FontFamilies).toStringList();
        e.police = indexPolice(familles.isEmpty() || familles.first().isEmpty() ? m_doc.defaultFont().family()
                                                                               : familles.first());
        // The size is looked for in the format, then in the default font, and is 12 points when
        // neither has one; pointSizeF is -1 for a font set in pixels.
        double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0;
        if (points <= 0)
            points = m_doc.defaultFont().pointSizeF();
        if (points <= 0)
            points = 12;
        // \fs counts half points: 10.5 points give 21. The minimum of 1 keeps a tiny size from
        // becoming 0, which the reader takes as no size set.
        e.demiPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
        e.couleur = indexCouleur(f);
        e.gras = f.fontWeight() > QFont::Medium;
        e.italique = f.fontItalic();
        e.souligne = f.fontUnderline();
        return e;
    }

    void ecritFragment(const QTextFragment &frag, int depuis, int longueur)
    {
        const QTextCharFormat f = frag.charFormat();
        const QString texte = frag.text().mid(depuis, longueur);
        if (f.isImageFormat()) {
            // Neighbouring pictures with the same format can share one fragment, so a picture is
            // written for each replacement character and not once per fragment.
            for (QChar c : texte)
                if (c == QChar::ObjectReplacementCharacter)
                    ecritImage(f.toImageFormat());
            return;
        }
        const EtatCaracteres e = etatDe(f);
        // Codes are written only when the state changes. m_etat starts with font -1, a number
        // etatDe cannot give, so the first text fragment gets its codes. \plain clears the earlier
        // attributes, which is why only those that are on need writing.
        if (!(e == m_etat)) {
            m_corps += "\\plain\\f" + QByteArray::number(e.police) + "\\fs" + QByteArray::number(e.demiPoints);
            if (e.couleur)
                m_corps += "\\cf" + QByteArray::number(e.couleur);
            if (e.gras)
                m_corps += "\\b";
            if (e.italique)
                m_corps += "\\i";
            if (e.souligne)
                m_corps += "\\ul";
            // This blank ends the last control word and is swallowed by the reader. Without it,
            // text starting with a digit would be read as part of the number, and a leading space
            // would be lost.
            m_corps += ' ';
            m_etat = e;
        }
        ecritTexte(m_corps, texte);
    }

    // Writes one \pict group outside the text state: m_etat stays as it was, since the group
    // changes no character attribute. A picture whose resource is missing or unreadable is left
    // out.
    void ecritImage(const QTextImageFormat &f)
    {
        const QImage image = imageDeRessource(m_doc.resource(QTextDocument::ImageResource, QUrl(f.name())));
        if (image.isNull())
            return;
        QByteArray octets = m_doc.resource(QTextDocument::UserResource, urlOctets(f.name())).toByteArray();
        GenreImage genre = genreOctets(octets);
        // Without original JPEG or PNG bytes, the decoded image is encoded as PNG, which loses no
        // picture quality.
        if (genre == GenreImage::Autre) {
            octets.clear();
            QBuffer tampon(&octets);
            tampon.open(QIODevice::WriteOnly);
            image.save(&tampon, "PNG");
            genre = GenreImage::Png;
        }
        const QSizeF taille = tailleAffichee(f, image);
        const double dpi = DpiLogique();
        m_corps += genre == GenreImage::Jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
        // \picw and \pich give the picture's own pixels, while the goal sizes below give the size
        // shown, in twips, so a reduced photo keeps its full resolution.
        m_corps += "\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height());
        // Goal width and height end with a blank: tools that rescale pictures append their scale words there.
        m_corps += "\\picwgoal" + QByteArray::number(PixelsVersTwips(taille.width(), dpi)) + "\\pichgoal"
                   + QByteArray::number(PixelsVersTwips(taille.height(), dpi)) + " \r\n";
        const QByteArray hex = octets.toHex();
        // Lines hold 128 digits, that is 64 bytes; the reader skips the line ends between them.
        for (qsizetype k = 0; k < hex.size(); k += 128) {
            m_corps += hex.mid(k, 128);
            m_corps += "\r\n";
        }
        m_corps += "}";
    }

    const QTextDocument &m_doc;
    QStringList m_polices;
    QList<QRgb> m_couleurs;
    QByteArray m_corps;
    EtatCaracteres m_etat;  // police -1: nothing written yet
};

// ---------------------------------------------------------------------------------------------
// Reader

constexpr int ProfondeurMaxi = 200;
// Bound on the decoded bytes of one picture; caractere drops further digits once it is reached.
constexpr qsizetype OctetsImageMaxi = 64 * 1024 * 1024;

enum class Destination { Texte, TablePolices, TableCouleurs, Image, Ignoree };

// What a group inherits from the one around it and gives back when it closes. The reader copies it
// at "{" and drops the copy at "}", so a change of format ends with its group.
struct EtatGroupe {
    int police = 0;
    double points = 0;  // 0: the document's size
    int couleur = 0;
    bool gras = false, italique = false, souligne = false;
    int uc = 1;
    Destination destination = Destination::Texte;
    bool ouvreImage = false;  // this group is the \pict group
};

// Holds references to the cursor and the bytes, which must outlive it. m_i is the one read
// position, moved on by lit, litControle, symbole and \bin. Text waits in m_tampon, so code that
// changes the format or writes to the document must call vide first.
class Lecteur
{
public:
    Lecteur(QTextCursor &curseur, const QByteArray &rtf) : m_c(curseur), m_s(rtf) {}

    // Reads until the outer group closes, ignoring what follows it. Text outside a group is
    // ignored too, since there is no state to give it a format or a destination.
    void lit()
    {
        const qsizetype n = m_s.size();
        while (m_i < n) {
            const char ch = m_s[m_i++];
            if (ch == '{') {
                ouvreGroupe();
            } else if (ch == '}') {
                if (!fermeGroupe())
                    break;  // end of the outer group
            } else if (ch == '\\') {
                litControle();
            } else if (ch == '\r' || ch == '\n') {
                // line ends of the RTF file itself carry nothing
            } else if (!m_pile.isEmpty() && (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t')) {
                // Raw bytes of the RTF text are ASCII in what we write; others are read as Windows-1252.
                const auto octet = static_cast<unsigned char>(ch);
                caractere(Codec1252::toUnicode(octet), octet);
            }
        }
        // Input that stops in the middle still gives its text and the picture in progress. The
        // buffer keeps its own format, so this works even with an empty stack.
        vide();
        if (m_image)
            finitImage();
    }

private:
    EtatGroupe &etat() { return m_pile.last(); }

    void ouvreGroupe()
    {
        vide();
        m_saut = 0;
        // Groups beyond the depth limit are only counted, so that their closing braces do not
        // close a stacked group. Their content is read with the state of the deepest group kept.
        if (m_pile.size() >= ProfondeurMaxi) {
            ++m_groupesIgnores;
            return;
        }
        if (m_pile.isEmpty())
            m_pile.append(EtatGroupe());
        else {
            EtatGroupe e = etat();
            // A group inside \pict inherits the picture destination but not this mark; otherwise
            // its closing brace would finish the picture too early.
            e.ouvreImage = false;
            m_pile.append(e);
        }
    }

    // Returns false when the outer group has just closed, or when no group was open, which ends
    // the loop in lit.
    bool fermeGroupe()
    {
        vide();
        m_saut = 0;
        if (m_groupesIgnores > 0) {
            --m_groupesIgnores;
            return true;
        }
        if (m_pile.isEmpty())
            return false;
        const EtatGroupe e = m_pile.takeLast();
        if (e.ouvreImage)
            finitImage();
        // Keeps a font whose name is closed by the brace and not by ";", as in {\f0 Arial}. After
        // a ";" the name is already empty and nothing is stored twice.
        if (e.destination == Destination::TablePolices && !m_nomPolice.isEmpty())
            retientPolice();
        return !m_pile.isEmpty();
    }

    // Reads what follows a backslash: a symbol, or a word with an optional number and one closing
    // blank. "\fs24 abc" gives the word "fs" and 24, and leaves "abc" as text.
    void litControle()
    {
        const qsizetype n = m_s.size();
        if (m_i >= n)
            return;
        const char ch = m_s[m_i];
        if (!std::isalpha(static_cast<unsigned char>(ch))) {
            ++m_i;
            symbole(ch);
            return;
        }
        QByteArray mot;
        while (m_i < n && std::isalpha(static_cast<unsigned char>(m_s[m_i])) && mot.size() < 32)
            mot += m_s[m_i++];
        while (m_i < n && std::isalpha(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;  // an over-long word is cut
        bool aParam = false, negatif = false;
        qint64 param = 0;
        // The minus sign belongs to the word only when a digit follows it; otherwise it stays in
        // the input as text.
        if (m_i < n && m_s[m_i] == '-' && m_i + 1 < n && std::isdigit(static_cast<unsigned char>(m_s[m_i + 1]))) {
            negatif = true;
            ++m_i;
        }
        while (m_i < n && std::isdigit(static_cast<unsigned char>(m_s[m_i]))) {
            aParam = true;
            // The cap holds however many digits come, so the sum cannot overflow and the result
            // fits in the int passed to motControle.
            param = std::min<qint64>(param * 10 + (m_s[m_i] - '0'), 1000000000);
            ++m_i;
        }
        if (negatif)
            param = -param;
        // A picture scale may come with decimals (tools that rescale pictures write a percentage as
        // a decimal number): they belong to the word, not to the picture data that follows.
        double fraction = 0;
        if ((mot == "picscalex" || mot == "picscaley") && m_i + 1 < n && m_s[m_i] == '.'
            && std::isdigit(static_cast<unsigned char>(m_s[m_i + 1]))) {
            double poids = 0.1;
            for (++m_i; m_i < n && std::isdigit(static_cast<unsigned char>(m_s[m_i])); ++m_i, poids /= 10)
                fraction += (m_s[m_i] - '0') * poids;
        }
        // One blank at most belongs to the word; a second one is text.
        if (m_i < n && m_s[m_i] == ' ')
            ++m_i;
        if (m_pile.isEmpty())
            return;
        // motControle takes whole numbers, so a scale with decimals is stored here: \picscalex87.5
        // gives 87 + 0.5. A whole number goes through motControle.
        if (fraction > 0 && etat().destination == Destination::Image) {
            (mot == "picscalex" ? m_echelleX : m_echelleY) = static_cast<double>(param) + fraction;
            return;
        }
        motControle(mot, aParam, static_cast<int>(param));
    }

    void symbole(char ch)
    {
        if (m_pile.isEmpty())
            return;
        switch (ch) {
        case '\\':
        case '{':
        case '}':
            caractere(QChar(ch), -1);
            break;
        case '\'':
            // Without two hexadecimal digits after it, the quote is dropped and the characters
            // that follow are read as usual. The -1 passed on keeps escapes out of the picture
            // data.
            if (m_i + 1 < m_s.size() && std::isxdigit(static_cast<unsigned char>(m_s[m_i]))
                && std::isxdigit(static_cast<unsigned char>(m_s[m_i + 1]))) {
                const int octet = m_s.mid(m_i, 2).toInt(nullptr, 16);
                m_i += 2;
                caractere(Codec1252::toUnicode(static_cast<unsigned char>(octet)), -1);
            }
            break;
        case '~':
            caractere(QChar(0x00A0), -1);
            break;
        case '_':
            caractere(QChar(0x2011), -1);
            break;
        case '*':
            // Hides the whole group, and the groups inside it by inheritance: motControle returns
            // early for this destination, so no word in there can bring the text back.
            etat().destination = Destination::Ignoree;
            break;
        case '\r':
        case '\n':
            motControle("par", false, 0);
            break;
        default:
            break;  // "\-" optional hyphen and the rest: nothing to show
        }
    }

    void motControle(const QByteArray &mot, bool aParam, int param)
    {
        EtatGroupe &e = etat();
        // A bare \b or \b1 switches the attribute on, \b0 switches it off.
        const bool actif = !aParam || param != 0;
        // Handled before the test for ignored groups, because raw bytes may hold braces or
        // backslashes that would upset the group count there as well. The jump stops at the end of
        // the input.
        if (mot == "bin") {
            // Binary data: skipped (this writer never writes it).
            m_i = std::min<qsizetype>(m_s.size(), m_i + std::max(0, param));
            return;
        }
        if (e.destination == Destination::Ignoree)
            return;

        // Destinations whose content is not text of the document.
        static const QSet<QByteArray> ignorees = {
            "info", "stylesheet", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
            "footerf", "footnote", "annotation", "object", "fldinst", "listtable", "listoverridetable", "rsidtbl",
            "generator", "themedata", "colorschememapping", "datastore", "latentstyles", "nonshppict", "filetbl",
            "revtbl", "xmlnstbl", "pgdsctbl", "operator", "author", "title", "comment", "bkmkstart", "bkmkend"};
        if (mot == "fonttbl") {
            e.destination = Destination::TablePolices;
            return;
        }
        if (mot == "colortbl") {
            e.destination = Destination::TableCouleurs;
            // -1 means that a component was not given, which is how an automatic entry is told
            // from black.
            m_rouge = m_vert = m_bleu = -1;
            return;
        }
        if (mot == "pict") {
            vide();
            e.destination = Destination::Image;
            e.ouvreImage = true;
            m_image = true;
            m_hex.clear();
            m_demiOctet = -1;
            // 0 stands for a size or scale not given, so nothing carries over from an earlier
            // picture.
            m_butL = m_butH = m_echelleX = m_echelleY = 0;
            return;
        }
        if (ignorees.contains(mot)) {
            e.destination = Destination::Ignoree;
            return;
        }

        // The font table, colour table and picture destinations use up their words here; the
        // formatting words further down act on document text only.
        switch (e.destination) {
        case Destination::Ignoree:
        case Destination::Texte:
            break;
        case Destination::TablePolices:
            // Inside the table \f starts a new entry; in the text the same word selects a font.
            if (mot == "f") {
                m_numPolice = param;
                m_nomPolice.clear();
            }
            return;
        case Destination::TableCouleurs:
            if (mot == "red")
                m_rouge = std::clamp(param, 0, 255);
            else if (mot == "green")
                m_vert = std::clamp(param, 0, 255);
            else if (mot == "blue")
                m_bleu = std::clamp(param, 0, 255);
            return;
        case Destination::Image:
            // The picture's kind is read from its bytes (PNG, JPEG, or what QImage recognises).
            if (mot == "picwgoal")
                m_butL = param;
            else if (mot == "pichgoal")
                m_butH = param;
            else if (mot == "picscalex")
                m_echelleX = param;
            else if (mot == "picscaley")
                m_echelleY = param;
            return;
        }

        if (m_saut > 0) {
            --m_saut;
            return;
        }
        if (mot == "par") {
            // The waiting text belongs to the paragraph being closed, so it goes in before the new
            // block.
            vide();
            m_c.insertBlock();
        } else if (mot == "line") {
            ajoute(QChar(0x2028));
        } else if (mot == "tab") {
            ajoute(QChar('\t'));
        } else if (mot == "u" && aParam) {
            // Undoes the signed form: -10179 + 65536 = 55357, or 0xD83D. The two halves of a
            // surrogate pair meet again in the buffer, as the fallback between them is skipped.
            ajoute(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            m_saut = e.uc;
        } else if (mot == "uc") {
            e.uc = std::clamp(param, 0, 10);
        } else if (mot == "plain") {
            vide();
            e.police = 0;
            e.points = 0;
            e.couleur = 0;
            e.gras = e.italique = e.souligne = false;
        } else if (mot == "f") {
            vide();
            e.police = param;
        } else if (mot == "fs") {
            vide();
            // Half points to points, 21 giving 10.5. Zero or less returns to the document's size,
            // and the cap keeps the result at 1638 points or below.
            e.points = param > 0 ? std::min(param, 3276) / 2.0 : 0;
        } else if (mot == "cf") {
            vide();
            e.couleur = std::max(0, param);
        } else if (mot == "b") {
            vide();
            e.gras = actif;
        } else if (mot == "i") {
            vide();
            e.italique = actif;
        } else if (mot == "ul") {
            vide();
            e.souligne = actif;
        } else if (mot == "ulnone") {
            vide();
            e.souligne = false;
        } else if (mot == "lquote") {
            ajoute(QChar(0x2018));
        } else if (mot == "rquote") {
            ajoute(QChar(0x2019));
        } else if (mot == "ldblquote") {
            ajoute(QChar(0x201C));
        } else if (mot == "rdblquote") {
            ajoute(QChar(0x201D));
        } else if (mot == "emdash") {
            ajoute(QChar(0x2014));
        } else if (mot == "endash") {
            ajoute(QChar(0x2013));
        } else if (mot == "bullet") {
            ajoute(QChar(0x2022));
        }
    }

    // A character of the text (octet: its raw byte in the RTF, read as picture data; -1 for escapes).
    void caractere(QChar c, int octet)
    {
        EtatGroupe &e = etat();
        switch (e.destination) {
        case Destination::Ignoree:
            return;
        case Destination::TablePolices:
            if (c == QLatin1Char(';'))
                retientPolice();
            else
                m_nomPolice += c;
            return;
        case Destination::TableCouleurs:
            if (c == QLatin1Char(';')) {
                // An entry without components gives an invalid colour, which formatCourant leaves
                // unset. As soon as one is given, the missing ones count as 0: "\red255;" is pure
                // red.
                m_couleurs << (m_rouge < 0 && m_vert < 0 && m_bleu < 0
                                   ? QColor()
                                   : QColor(std::max(0, m_rouge), std::max(0, m_vert), std::max(0, m_bleu)));
                m_rouge = m_vert = m_bleu = -1;
            }
            return;
        case Destination::Image:
            // m_hex receives decoded bytes, not digits. Two digits make a byte, the first waiting
            // in m_demiOctet: "F" then "8" give 15 * 16 + 8 = 0xF8. Blanks between digits are
            // passed over.
            if (octet >= 0 && std::isxdigit(octet) && m_hex.size() < OctetsImageMaxi) {
                const int v = std::isdigit(octet) ? octet - '0' : (std::tolower(octet) - 'a' + 10);
                if (m_demiOctet < 0)
                    m_demiOctet = v;
                else {
                    m_hex += static_cast<char>((m_demiOctet << 4) | v);
                    m_demiOctet = -1;
                }
            }
            return;
        case Destination::Texte:
            if (m_saut > 0) {
                --m_saut;
                return;
            }
            ajoute(c);
            return;
        }
    }

    void retientPolice()
    {
        QString nom = m_nomPolice.trimmed();
        m_polices.insert(m_numPolice, nom);
        m_nomPolice.clear();
    }

    // Sets only what differs from the document's default font, so plain text stays without font
    // properties and follows that font if it changes. Font or colour numbers missing from the
    // tables are left unset as well.
    QTextCharFormat formatCourant()
    {
        const EtatGroupe &e = etat();
        const QTextDocument *doc = m_c.document();
        QTextCharFormat f;
        const QString famille = m_polices.value(e.police);
        if (!famille.isEmpty() && famille != doc->defaultFont().family())
            f.setFontFamilies({famille});
        if (e.points > 0 && std::abs(e.points - doc->defaultFont().pointSizeF()) > 0.01)
            f.setFontPointSize(e.points);
        if (e.couleur < m_couleurs.size() && m_couleurs[e.couleur].isValid())
            f.setForeground(m_couleurs[e.couleur]);
        if (e.gras)
            f.setFontWeight(QFont::Bold);
        if (e.italique)
            f.setFontItalic(true);
        if (e.souligne)
            f.setFontUnderline(true);
        return f;
    }

    // The format is fixed by the first character of the buffer. A format word that did not call
    // vide beforehand would have no effect on the characters already waiting or on those added to
    // them.
    void ajoute(QChar c)
    {
        if (m_tampon.isEmpty())
            m_formatTampon = formatCourant();
        m_tampon += c;
    }

    void vide()
    {
        if (m_tampon.isEmpty())
            return;
        m_c.insertText(m_tampon, m_formatTampon);
        m_tampon.clear();
    }

    // Runs when the \pict group closes, or from lit when the input ends before that. Bytes that
    // QImage cannot read insert nothing.
    void finitImage()
    {
        m_image = false;
        const QImage image = QImage::fromData(m_hex);
        if (image.isNull())
            return;
        const double dpi = DpiLogique();
        // The goal size comes first and the scale applies to it. At 96 dpi, 2880 twips give 192
        // pixels, and \picscalex50 makes that 96. Without a goal the scale applies to the
        // picture's own pixels.
        double l = m_butL > 0 ? m_butL * dpi / TwipsParPouce : image.width();
        double h = m_butH > 0 ? m_butH * dpi / TwipsParPouce : image.height();
        if (m_echelleX > 0)
            l = l * m_echelleX / 100.0;
        if (m_echelleY > 0)
            h = h * m_echelleY / 100.0;
        l = std::clamp(l, 1.0, 100000.0);
        h = std::clamp(h, 1.0, 100000.0);
        // Bytes in another format that QImage can read are not kept as originals; the writer then
        // encodes that picture as PNG.
        const bool original = genreOctets(m_hex) != GenreImage::Autre;
        InsereImageDocument(m_c, image, original ? m_hex : QByteArray(), QSizeF(l, h));
        m_hex.clear();
    }

    QTextCursor &m_c;
    const QByteArray &m_s;
    qsizetype m_i = 0;
    QList<EtatGroupe> m_pile;
    int m_groupesIgnores = 0;
    int m_saut = 0;  // fallback characters still to skip after \u

    QHash<int, QString> m_polices;
    int m_numPolice = 0;
    QString m_nomPolice;
    QList<QColor> m_couleurs;  // by \cf number; an empty entry (usually the first) is the automatic colour
    int m_rouge = -1, m_vert = -1, m_bleu = -1;

    bool m_image = false;
    QByteArray m_hex;
    int m_demiOctet = -1;
    int m_butL = 0, m_butH = 0;
    double m_echelleX = 0, m_echelleY = 0;  // percentages; 0 when not given

    QString m_tampon;
    QTextCharFormat m_formatTampon;
};

// Blanks and line ends before the opening brace are accepted; lit passes over them too, as no
// group is open yet.
bool estRtf(const QByteArray &rtf)
{
    qsizetype i = 0;
    while (i < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[i])))
        ++i;
    return rtf.mid(i, 5) == "{\\rtf";
}
}

QByteArray EcritRtf(const QTextDocument &document, int debut, int fin)
{
    return Ecrivain(document).ecrit(debut, fin);
}

// Replaces the selection, if there is one, with the RTF content. The signature is tested first, so
// on false neither the document nor the selection has changed.
bool InsereRtf(QTextCursor &curseur, const QByteArray &rtf)
{
    if (curseur.isNull() || !estRtf(rtf))
        return false;
    // Groups the removal and the many insertions into one undo step.
    curseur.beginEditBlock();
    curseur.removeSelectedText();
    Lecteur(curseur, rtf).lit();
    curseur.endEditBlock();
    return true;
}

bool LitRtf(QTextDocument &document, const QByteArray &rtf)
{
    // Tested before clear, since InsereRtf would only refuse the data once the old content was
    // gone.
    if (!estRtf(rtf))
        return false;
    document.clear();
    QTextCursor curseur(&document);
    return InsereRtf(curseur, rtf);
}

bool InsereImageDocument(QTextCursor &curseur, const QImage &image, const QByteArray &octets, const QSizeF &taille)
{
    QTextDocument *doc = curseur.document();
    if (!doc || image.isNull())
        return false;
    static std::atomic<int> compteur{0};
    // The counter is shared by all documents of the process and atomic, so two pictures do not get
    // the same name even when documents are filled in different threads.
    const QString nom = QStringLiteral("mijotin-image:%1").arg(++compteur);
    doc->addResource(QTextDocument::ImageResource, QUrl(nom), image);
    // Stored only when recognised as JPEG or PNG, the same test ecritImage makes before it reuses
    // them.
    if (genreOctets(octets) != GenreImage::Autre)
        doc->addResource(QTextDocument::UserResource, urlOctets(nom), octets);
    QTextImageFormat f;
    f.setName(nom);
    // Both sides must be positive; otherwise the format carries no size and the picture shows at
    // its own.
    if (taille.width() > 0 && taille.height() > 0) {
        f.setWidth(taille.width());
        f.setHeight(taille.height());
    }
    curseur.insertImage(f);
    return true;
}

// Gives the picture whose character stands exactly at this position, and a null image for ordinary
// text, a position outside the document or a missing resource.
QImage ImageALaPosition(const QTextDocument &document, int position)
{
    const QTextBlock bloc = document.findBlock(position);
    for (QTextBlock::iterator it = bloc.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        // The end is exclusive: a fragment at 5 of length 1 holds position 5 but not 6. This also
        // keeps the index into the fragment's text below within bounds.
        if (position < frag.position() || position >= frag.position() + frag.length())
            continue;
        if (!frag.charFormat().isImageFormat()
            || frag.text().at(position - frag.position()) != QChar::ObjectReplacementCharacter)
            return QImage();
        return imageDeRessource(
            document.resource(QTextDocument::ImageResource, QUrl(frag.charFormat().toImageFormat().name())));
    }
    return QImage();
}
