#include "downloader/core/NomsLocaux.h"

#include "shared/FonctionsChaine.h"

#include <QStringList>
#include <algorithm>

DefautNom DefautCaracteresNom(const QString &nom)
{
    if (nom.isEmpty())
        return DefautNom::Vide;
    if (nom.contains(QChar(0)))
        return DefautNom::Nul;
    if (ContientCaractereControle(nom))
        return DefautNom::Controle;
    QString n = nom;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &partie : n.split(QLatin1Char('/'))) {
        if (!partie.isEmpty() && std::all_of(partie.cbegin(), partie.cend(), [](QChar c) { return c.isSpace(); }))
            return DefautNom::Blancs;
    }
    return DefautNom::Aucun;
}
