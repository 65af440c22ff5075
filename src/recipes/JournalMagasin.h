// Changes that touch several data files at once (the store's entry and text files, and the comment,
// favourites and shopping-list files that refer to recipes by their text or number) are made all or
// nothing, even when the program is killed in the middle.
//
// A replacing change first writes every new file complete into a work file beside its target, flushed
// to disk; then a small journal Tmp\JournalMagasin.tmp (itself written through a work file and a rename)
// names the operation and, for each file, the target, the work file and the work file's size and
// identity (device, inode); only then are the work files renamed over their targets, the folders
// flushed and the journal removed. An appending change (an added recipe) records each file's length
// before and after the append instead.
//
// At start-up, before anything reads the recipes, RattrapeJournalMagasin looks for a journal: every work
// file still there and complete, or already renamed (the target has the work file's identity), and the
// change is finished; otherwise it is undone (remaining work files removed, appends cut back).
//
// A journal names only the files a change of the store writes, inside the program folder, each work file
// the one beside its target; a journal naming anything else is removed without anything it names being
// touched, and a change asked to journal another file fails before writing anything.
#pragma once
#include "recipes/FichierBrut.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TransactionMagasin {
public:
    // operation: the change's name, kept in the journal and in the start-up report ("suppression", ...).
    explicit TransactionMagasin(const QString &operation);
    ~TransactionMagasin();
    TransactionMagasin(const TransactionMagasin &) = delete;
    TransactionMagasin &operator=(const TransactionMagasin &) = delete;

    // The work file that will replace cible; temporaire is its path (in cible's folder), empty for
    // cible + ".tmp". The caller writes the new content through it.
    donnees::EcritureSure &remplace(const QString &cible, const QString &temporaire = QString());
    // The same with the whole new content at once.
    void remplace(const QString &cible, const QByteArray &contenu, const QString &temporaire = QString());
    // Bytes appended to cible when the change is validated. A change appends or replaces, never both.
    void ajoute(const QString &cible, const QByteArray &octets);
    bool estVide() const { return m_remplacements.empty() && m_ajouts.empty(); }

    // Makes the change. False when nothing was changed on disk; cheminEchec() then names the file that
    // could not be written, or that no journal may name (nothing is shown: the caller tells the user).
    bool valide();
    const QString &cheminEchec() const { return m_echec; }

private:
    struct Ajout {
        QString cible;
        QByteArray octets;
    };
    bool valideRemplacements();
    bool valideAjouts();
    QString m_operation;
    std::vector<std::unique_ptr<donnees::EcritureSure>> m_remplacements;
    std::vector<Ajout> m_ajouts;
    QString m_echec;
    QString m_refus; // the first file asked for that no journal may name
    bool m_fini = false;
};

// Start-up: finishes or undoes the change a journal left behind describes, removes the journal and both
// index caches (they are rebuilt from the files), then removes the work files of the store's changes
// that a stop left behind. Returns the line for the start-up report, "" when there was no journal.
QString RattrapeJournalMagasin();
