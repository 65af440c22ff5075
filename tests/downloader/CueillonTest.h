// Shared set-up of the Cueillon tests: the shipped option definitions and parameter files.
#pragma once
#include "downloader/core/ParametresCueillon.h"
#include "platform/Codec1252.h"
#include "shared/TableOptions.h"
#include "test_support.h"

#include <QString>
#include <QStringList>

// The option definitions as they ship.
inline QString DefinitionsCueillonLivrees()
{
    return QStringLiteral(MIJOTIN_SOURCE_DIR) + QStringLiteral("/data/Cueillon/Telecharg-ListeOptions.dat");
}

// Table emptied, Cueillon's definitions declared as list 1 with their defaults.
inline void ChargeDefinitionsCueillon(const QString &dossierLogiciel)
{
    ChargeListeOptions(DefinitionsCueillonLivrees(), 1, nullptr, true);
    ValeursParDefautCueillon(dossierLogiciel);
}

// A parameter file as Mijotin writes it: KEY=value lines, Windows-1252, CR LF.
inline bool EcritFichierParametres(const QString &chemin, const QStringList &lignes)
{
    return testsupport::writeBytes(chemin, Codec1252::encode(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}
