// Scaffolding shared by the kill tests' child programs: reading `programme mode dossier ...` and the
// start-up's recovery, whose outcome the Python driver reads on standard output. Header-only, so the
// children built without the sanitizers use it without the test framework.
#pragma once
#include "platform/CheminsFichiers.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Rapport.h"
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace enfant_coupures {
// The child's log of its operations (<dossier>/ops.log), which the driver reads after the kill.
inline int g_journal = -1;

// Adds a line to the log in one write, so a kill leaves whole lines and at most a cut last one.
inline void trace(const QByteArray &ligne)
{
    const QByteArray l = ligne + "\n";
    if (::write(g_journal, l.constData(), size_t(l.size())) != l.size())
        std::_Exit(4);
}

// Reads the mode and the folder and points the program's files at that folder; false when missing.
inline bool LitArguments(int argc, char **argv, QString &mode, QString &dossier)
{
    if (argc < 3)
        return false;
    mode = QString::fromLocal8Bit(argv[1]);
    dossier = QString::fromLocal8Bit(argv[2]);
    RemplitCheminsFichiers(dossier);
    return true;
}

// Finishes or undoes the change a kill interrupted, as the start-up does, and prints "JOURNAL<line>"
// when there was one.
inline void RattrapeJournal()
{
    const QString ligne = RattrapeJournalMagasin();
    if (!ligne.isEmpty())
        std::fprintf(stdout, "JOURNAL%s\n", ligne.toUtf8().constData());
}

// The start-up's loading of the store after a kill: the journal, the count, the index of texts (texts
// and entries brought back to agreement, "DESACCORD <entries> <texts>" printed when they differed)
// and the title index. 0, or 3 after printing "COMPTE-ECHEC" when the store cannot be counted.
inline int RecupereMagasin()
{
    RattrapeJournal();
    if (!ComptabiliseRecettes()) {
        std::fprintf(stdout, "COMPTE-ECHEC\n");
        return 3;
    }
    const int n = CreeIndexRecettes();
    if (n != NbRecettes) {
        std::fprintf(stdout, "DESACCORD %d %d\n", NbRecettes, n);
        AccordeTextesEtEntrees(n);
    }
    ConstruitIndexTitre(false);
    TermineRecuperation();
    return 0;
}

// The main program of a child with the modes "recupere <dossier>" (the recovery above) and
// "travaille <dossier> <graine>" (its own work, until it is killed). 1 on a wrong command line.
template <class Travail>
inline int Lance(int argc, char **argv, Travail travaille)
{
    QString mode, dossier;
    if (!LitArguments(argc, argv, mode, dossier))
        return 1;
    if (mode == QLatin1String("recupere"))
        return RecupereMagasin();
    if (mode == QLatin1String("travaille") && argc >= 4)
        return travaille(dossier, unsigned(std::strtoul(argv[3], nullptr, 10)));
    return 1;
}
} // namespace enfant_coupures
