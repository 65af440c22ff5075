#include "shared/Evaluateur.h"

#include <QRegularExpression>
#include <cmath>
#include <vector>

namespace {
// Deeper cuts than this (a chain of thousands of operators) are refused rather than risking the stack.
constexpr int ProfondeurMax = 2000;

struct Jeton {
    enum Genre { Texte, Operateur, Valeur } genre;
    QString texte;       // Texte: the characters; Operateur: the operator
    double valeur = 0;   // Valeur: a parenthesised group already evaluated
};
using Jetons = std::vector<Jeton>;

bool estOperateur(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

bool estBlanc(const Jeton &j)
{
    return j.genre == Jeton::Texte && j.texte.trimmed().isEmpty();
}

// The value a group carries on, as it would come back from its regional text form.
double arrondi15(double v)
{
    return QString::number(v, 'g', 15).toDouble();
}

// A number in the regional form: digits with at most one "," (and an optional exponent of digits),
// blanks around it allowed.
std::optional<double> lisNombreRegional(const QString &texte)
{
    static const QRegularExpression forme(QStringLiteral(R"(^\s*(\d+(,\d*)?|,\d+)([eE]\d+)?\s*$)"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    QString t = texte.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// True when the leading number of the text (blanks skipped, "." as decimal point) is 1 or more.
bool auMoinsUn(const QString &texte)
{
    int i = 0;
    while (i < texte.size() && texte[i].isSpace())
        ++i;
    for (; i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9'; ++i)
        if (texte[i] != u'0')
            return true;
    return false;
}

std::optional<double> evalueTexte(const QString &e, int profondeur);
std::optional<double> evalueJetons(const Jetons &j, qsizetype debut, qsizetype fin, int profondeur);

// Splits the text into operators, plain text and parenthesised groups (evaluated as they close).
std::optional<Jetons> decoupe(const QString &e, int profondeur)
{
    std::vector<Jetons> pile(1);
    for (QChar c : e) {
        if (c == u'(') {
            if (static_cast<int>(pile.size()) > ProfondeurMax)
                return std::nullopt;
            pile.emplace_back();
        } else if (c == u')') {
            if (pile.size() == 1)
                return std::nullopt;
            const Jetons interieur = std::move(pile.back());
            pile.pop_back();
            const std::optional<double> v =
                evalueJetons(interieur, 0, static_cast<qsizetype>(interieur.size()), profondeur + 1);
            if (!v)
                return std::nullopt;
            pile.back().push_back({Jeton::Valeur, QString(), arrondi15(*v)});
        } else if (estOperateur(c)) {
            pile.back().push_back({Jeton::Operateur, QString(c), 0});
        } else if (!pile.back().empty() && pile.back().back().genre == Jeton::Texte) {
            pile.back().back().texte.append(c);
        } else {
            pile.back().push_back({Jeton::Texte, QString(c), 0});
        }
    }
    if (pile.size() != 1)
        return std::nullopt;
    return std::move(pile.front());
}

// An operand: no operator left in it.
std::optional<double> evalueOperande(const Jetons &j, qsizetype debut, qsizetype fin, int profondeur)
{
    const Jeton *seul = nullptr;
    int nonBlancs = 0;
    for (qsizetype i = debut; i < fin; ++i) {
        if (!estBlanc(j[i])) {
            ++nonBlancs;
            seul = &j[i];
        }
    }
    if (nonBlancs == 0)
        return 0.0;
    if (nonBlancs == 1 && seul->genre == Jeton::Valeur)
        return seul->valeur;

    // Text, possibly run together with groups: the groups stand in their regional text form.
    QString texte;
    for (qsizetype i = debut; i < fin; ++i)
        texte += j[i].genre == Jeton::Valeur ? TexteNombreRegional(j[i].valeur) : j[i].texte;

    const qsizetype p = texte.toUpper().indexOf(QStringLiteral("DEC["));
    if (p >= 0) {
        const qsizetype q = texte.indexOf(u']', p + 4);
        if (q < 0)
            return std::nullopt;
        QString chiffres = texte.mid(p + 4, q - p - 4);
        if (auMoinsUn(chiffres))
            chiffres.prepend(QStringLiteral("0,"));
        return evalueTexte(texte.left(p) + chiffres + texte.mid(q + 1), profondeur + 1);
    }
    return lisNombreRegional(texte);
}

// Cuts at the first operator of the loosest kind present and evaluates both sides.
std::optional<double> evalueJetons(const Jetons &j, qsizetype debut, qsizetype fin, int profondeur)
{
    if (profondeur > ProfondeurMax)
        return std::nullopt;
    static const QString ordre = QStringLiteral("+-*/^");
    for (QChar op : ordre) {
        for (qsizetype i = debut; i < fin; ++i) {
            if (j[i].genre != Jeton::Operateur || j[i].texte[0] != op)
                continue;
            if (op == u'+' || op == u'-') {
                // A sign written right after another operator belongs to the operand that follows.
                qsizetype k = i - 1;
                while (k >= debut && estBlanc(j[k]))
                    --k;
                if (k >= debut && j[k].genre == Jeton::Operateur)
                    continue;
            }
            const std::optional<double> g = evalueJetons(j, debut, i, profondeur + 1);
            if (!g)
                return std::nullopt;
            const std::optional<double> d = evalueJetons(j, i + 1, fin, profondeur + 1);
            if (!d)
                return std::nullopt;
            double r = 0;
            switch (op.unicode()) {
            case u'+': r = *g + *d; break;
            case u'-': r = *g - *d; break;
            case u'*': r = *g * *d; break;
            case u'/':
                if (*d == 0)
                    return std::nullopt;
                r = *g / *d;
                break;
            default: r = std::pow(*g, *d); break;
            }
            if (!std::isfinite(r))
                return std::nullopt;
            return r;
        }
    }
    return evalueOperande(j, debut, fin, profondeur);
}

std::optional<double> evalueTexte(const QString &e, int profondeur)
{
    if (profondeur > ProfondeurMax)
        return std::nullopt;
    const std::optional<Jetons> j = decoupe(e, profondeur);
    if (!j)
        return std::nullopt;
    return evalueJetons(*j, 0, static_cast<qsizetype>(j->size()), profondeur);
}
}

std::optional<double> EvalueExpression(const QString &expression)
{
    return evalueTexte(expression, 0);
}

QString TexteNombreRegional(double valeur)
{
    if (!std::isfinite(valeur))
        return QString();
    if (valeur == 0)
        return QStringLiteral("0");
    // 15 significant digits, then written out without exponent.
    const QString e = QString::number(std::abs(valeur), 'e', 14);
    const qsizetype posE = e.indexOf(u'e');
    QString chiffres = e.left(posE);
    chiffres.remove(u'.');
    const int exposant = e.mid(posE + 1).toInt();
    while (chiffres.size() > 1 && chiffres.endsWith(u'0'))
        chiffres.chop(1);
    const int avantVirgule = exposant + 1;
    QString t;
    if (avantVirgule <= 0)
        t = QStringLiteral("0,") + QString(-avantVirgule, u'0') + chiffres;
    else if (avantVirgule >= chiffres.size())
        t = chiffres + QString(avantVirgule - chiffres.size(), u'0');
    else
        t = chiffres.left(avantVirgule) + u',' + chiffres.mid(avantVirgule);
    return valeur < 0 ? u'-' + t : t;
}
