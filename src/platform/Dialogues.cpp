/*
 * Turns every request for a box into a DemandeDialogue and hands it to the responder held in one
 * global pointer. Message boxes reach its message method; input and file boxes go through
 * repondSaisie to its saisie method. With no responder, the text is printed on the error stream
 * and a fixed answer comes back at once. RepondeurScripte is a responder that records the requests
 * and answers from two queues.
 */
#include "Dialogues.h"
#include <QCoreApplication>
#include <cstdio>

namespace {
// Not owned and not deleted here: a responder has to be uninstalled before it is destroyed, as the
// destructor of RepondeurScripte does.
RepondeurDialogues *g_repondeur = nullptr;

DemandeDialogue demande(GenreDialogue g, const QString &texte, const QString &titre)
{
    DemandeDialogue d;
    d.genre = g;
    d.texte = texte;
    d.titre = titre.isEmpty() ? NomApplication() : titre;
    return d;
}

std::optional<QString> repondSaisie(const DemandeDialogue &d)
{
    if (g_repondeur)
        return g_repondeur->saisie(d);
    std::fprintf(stderr, "%s\n", d.texte.toLocal8Bit().constData());
    // The same value as a cancelled box, so callers need no separate case for a missing responder.
    return std::nullopt;
}

// The answer of a box's default button.
ReponseMessage reponseBoutonDefaut(BoutonsMessage boutons, int boutonDefaut)
{
    // A number the box has no button for falls back to the first one: boutonDefaut 3 gives Annuler
    // for OuiNonAnnuler, but Oui for OuiNon.
    switch (boutons) {
    case BoutonsMessage::Ok:
        return ReponseMessage::Ok;
    case BoutonsMessage::OkAnnuler:
        return boutonDefaut == 2 ? ReponseMessage::Annuler : ReponseMessage::Ok;
    case BoutonsMessage::OuiNon:
        return boutonDefaut == 2 ? ReponseMessage::Non : ReponseMessage::Oui;
    case BoutonsMessage::OuiNonAnnuler:
        return boutonDefaut == 2 ? ReponseMessage::Non : boutonDefaut == 3 ? ReponseMessage::Annuler : ReponseMessage::Oui;
    }
    return ReponseMessage::Ok;
}
}

void InstalleRepondeurDialogues(RepondeurDialogues *r) { g_repondeur = r; }
RepondeurDialogues *RepondeurDialoguesActuel() { return g_repondeur; }

QString NomApplication()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("Mijotin") : n;
}

ReponseMessage MsgBox(const QString &texte, IconeMessage icone, BoutonsMessage boutons, const QString &titre,
                      int boutonDefaut)
{
    DemandeDialogue d = demande(GenreDialogue::Message, texte, titre);
    d.icone = icone;
    d.boutons = boutons;
    d.boutonDefaut = boutonDefaut;
    if (g_repondeur)
        return g_repondeur->message(d);
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    return reponseBoutonDefaut(boutons, boutonDefaut);
}

QString InputBox(const QString &invite, const QString &titre, const QString &defaut, bool *annule)
{
    DemandeDialogue d = demande(GenreDialogue::Saisie, invite, titre);
    d.defaut = defaut;
    const std::optional<QString> r = repondSaisie(d);
    if (annule)
        *annule = !r.has_value();
    return r.value_or(QString());
}

QString DialogueFichierOuvrir(const QString &titre, const QString &filtre, const QString &dossierOuNom)
{
    // The title also serves as the text, as in the two other file dialogs, so that the error
    // stream and RepondeurScripte::textes have something to show.
    DemandeDialogue d = demande(GenreDialogue::FichierOuvrir, titre, titre);
    d.filtre = filtre;
    d.defaut = dossierOuNom;
    return repondSaisie(d).value_or(QString());
}

QString DialogueFichiersOuvrir(const QString &titre, const QString &filtre, const QString &dossier)
{
    DemandeDialogue d = demande(GenreDialogue::FichiersOuvrir, titre, titre);
    d.filtre = filtre;
    d.defaut = dossier;
    return repondSaisie(d).value_or(QString());
}

QString DialogueFichierEnregistrer(const QString &titre, const QString &filtre, const QString &dossierOuNom)
{
    DemandeDialogue d = demande(GenreDialogue::FichierEnregistrer, titre, titre);
    d.filtre = filtre;
    d.defaut = dossierOuNom;
    return repondSaisie(d).value_or(QString());
}

ReponseMessage RepondeurScripte::message(const DemandeDialogue &d)
{
    // Recorded before the answer is chosen, so boxes answered by default are listed too.
    vues.push_back(d);
    // Planned answers are used in order, one a box, and are not compared with the buttons of d;
    // the test has to plan one that the box offers.
    if (!reponses.empty()) {
        const ReponseMessage r = reponses.front();
        reponses.pop_front();
        return r;
    }
    return reponseBoutonDefaut(d.boutons, d.boutonDefaut);
}

std::optional<QString> RepondeurScripte::saisie(const DemandeDialogue &d)
{
    vues.push_back(d);
    if (!saisies.empty()) {
        // A planned nullopt uses up its place in the queue, which lets a test cancel one box and
        // answer the next.
        std::optional<QString> r = saisies.front();
        saisies.pop_front();
        return r;
    }
    return std::nullopt;
}

QStringList RepondeurScripte::textes() const
{
    QStringList l;
    for (const DemandeDialogue &d : vues)
        l << d.texte;
    return l;
}
