/*
 * Finds files by name without regard to letter case, either part by part along a path or by
 * wildcard pattern in one folder. Both lookups list a folder through entrees, in name order, and
 * compare letters through replie, so they agree on which letters count as equal. Nothing is
 * cached: a call reads the folders as they are at that moment.
 */
#include "platform/NomsSansCasse.h"
#include <QDir>
#include <QFileInfo>

namespace {
// Simple one-to-one case mapping, so that both sides keep their length.
QChar replie(QChar c)
{
    return QChar(QChar::toUpper(c.unicode()));
}

bool correspond(const QString &nom, qsizetype i, const QString &motif, qsizetype j)
{
    // Iterative wildcard match with backtracking on the last "*".
    qsizetype etoile = -1, reprise = 0;
    while (i < nom.size()) {
        if (j < motif.size() && motif[j] == QLatin1Char('*')) {
            etoile = j++;
            reprise = i;
        } else if (j < motif.size() && (motif[j] == QLatin1Char('?') || replie(motif[j]) == replie(nom[i]))) {
            ++i;
            ++j;
        } else if (etoile >= 0) {
            // The last star takes in one more character and the rest of the pattern is tried
            // again. With "abcb" and "*b", the first "b" matches but leaves "cb" over, so the star
            // grows until it covers "abc".
            j = etoile + 1;
            i = ++reprise;
        } else {
            return false;
        }
    }
    // Stars left at the end may stand for nothing: "abc" matches "abc**".
    while (j < motif.size() && motif[j] == QLatin1Char('*'))
        ++j;
    return j == motif.size();
}

QStringList entrees(const QString &dossier)
{
    QDir d(dossier.isEmpty() ? QStringLiteral(".") : dossier);
    return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}

bool CorrespondMotifSansCasse(const QString &nom, const QString &motif)
{
    if (correspond(nom, 0, motif, 0))
        return true;
    // "name.*" also matches "name" (Windows: the extension part may be empty, point included).
    if (motif.endsWith(QLatin1String(".*")) && !nom.contains(QLatin1Char('.')))
        return correspond(nom, 0, motif.left(motif.size() - 2), 0);
    return false;
}

QString TrouveNomSansCasse(const QString &dossier, const QString &nom)
{
    QString courant = dossier;
    if (!QFileInfo(courant.isEmpty() ? QStringLiteral(".") : courant).isDir())
        return {};
    QString rel = nom;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parties = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parties.isEmpty())
        return {};
    for (const QString &partie : parties) {
        const QString base =
            courant.isEmpty() || courant.endsWith(QLatin1Char('/')) ? courant : courant + QLatin1Char('/');
        QString trouve;
        // An exact spelling wins over another entry that differs only in case. "." and ".." have
        // to be accepted here, since entrees does not list them.
        if (partie == QLatin1String(".") || partie == QLatin1String("..") || QFileInfo::exists(base + partie)) {
            trouve = partie;
        } else {
            // Wildcard characters in the sought name are ordinary characters here.
            for (const QString &e : entrees(courant)) {
                // Equal lengths keep partie[k] within bounds in the loop below; replie maps one
                // character to one, so names of different length cannot be equal.
                if (e.size() != partie.size())
                    continue;
                bool egal = true;
                for (qsizetype k = 0; k < e.size() && egal; ++k)
                    egal = replie(e[k]) == replie(partie[k]);
                if (egal) {
                    trouve = e;
                    break;
                }
            }
        }
        if (trouve.isEmpty())
            return {};
        // The spelling found on disk goes into the path, so the next part is looked up in the real
        // folder.
        courant = base + trouve;
    }
    return courant;
}

QStringList NomsCorrespondantsSansCasse(const QString &dossier, const QString &motif, bool avecDossiers)
{
    QStringList noms;
    const QString base = dossier.isEmpty() || dossier.endsWith(QLatin1Char('/')) ? dossier : dossier + QLatin1Char('/');
    for (const QString &e : entrees(dossier)) {
        if (!CorrespondMotifSansCasse(e, motif))
            continue;
        if (!avecDossiers && QFileInfo(base.isEmpty() ? e : base + e).isDir())
            continue;
        noms << e;
    }
    return noms;
}
