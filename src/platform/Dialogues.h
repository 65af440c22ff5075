// The one dialog service: every message box, input box and file dialog of both programs goes through it.
// The windows build installs the real boxes (InstalleDialoguesGraphiques); tests install a scripted
// responder that records every box and returns the planned answer, so no test ever blocks on a dialog.
#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

enum class IconeMessage { Aucune, Critique, Question, Exclamation, Information };
enum class BoutonsMessage { Ok, OkAnnuler, OuiNon, OuiNonAnnuler };
enum class ReponseMessage { Ok, Annuler, Oui, Non };

enum class GenreDialogue { Message, Saisie, FichierOuvrir, FichierEnregistrer, FichiersOuvrir };

// One box as the program asked for it.
struct DemandeDialogue {
    GenreDialogue genre = GenreDialogue::Message;
    QString texte;          // message or prompt
    QString titre;          // the application's name unless the caller gave another
    IconeMessage icone = IconeMessage::Aucune;
    BoutonsMessage boutons = BoutonsMessage::Ok;
    QString defaut;         // input boxes: proposed text; file dialogs: proposed file name or folder
    QString filtre;         // file dialogs: "Description (*.ext)"
    int boutonDefaut = 1;   // message boxes: the button Enter presses, 1 = the first (Oui / OK), 2 = the second
};

// What answers the boxes: the real windows, or a test's script.
class RepondeurDialogues {
public:
    virtual ~RepondeurDialogues() = default;
    virtual ReponseMessage message(const DemandeDialogue &d) = 0;
    // Input boxes and file dialogs: the text typed or the chosen path; nullopt when cancelled.
    virtual std::optional<QString> saisie(const DemandeDialogue &d) = 0;
};

// Installs the responder used by every later box (nullptr: none). The caller keeps ownership.
void InstalleRepondeurDialogues(RepondeurDialogues *r);
RepondeurDialogues *RepondeurDialoguesActuel();

// A message box; boutonDefaut is the button Enter presses (1 = the first, 2 = the second: Non of Oui/Non).
// Without any responder (a command-line tool), the text goes to the error stream and the answer is the
// default button's.
ReponseMessage MsgBox(const QString &texte, IconeMessage icone = IconeMessage::Aucune,
                      BoutonsMessage boutons = BoutonsMessage::Ok, const QString &titre = QString(),
                      int boutonDefaut = 1);
// An input box: the typed text, or "" when cancelled (as the program's callers expect);
// *annule tells the two apart when given.
QString InputBox(const QString &invite, const QString &titre = QString(), const QString &defaut = QString(),
                 bool *annule = nullptr);
// File dialogs: the chosen path, or "" when cancelled.
QString DialogueFichierOuvrir(const QString &titre, const QString &filtre, const QString &dossierOuNom = QString());
QString DialogueFichierEnregistrer(const QString &titre, const QString &filtre, const QString &dossierOuNom = QString());
// Open dialog with several files chosen at once: one file as its path; several as the folder, then each
// name, separated by character 0; "" when cancelled.
QString DialogueFichiersOuvrir(const QString &titre, const QString &filtre, const QString &dossier = QString());

// The name that titles every box ("Mijotin" or "Cueillon").
QString NomApplication();

// Test responder: records every box; answers from the planned queues, else the default button's answer
// (Ok/Oui unless the box names another) and cancel.
class RepondeurScripte : public RepondeurDialogues {
public:
    RepondeurScripte() { InstalleRepondeurDialogues(this); }
    ~RepondeurScripte() override { if (RepondeurDialoguesActuel() == this) InstalleRepondeurDialogues(nullptr); }
    RepondeurScripte(const RepondeurScripte &) = delete;
    RepondeurScripte &operator=(const RepondeurScripte &) = delete;

    void prevoitReponse(ReponseMessage r) { reponses.push_back(r); }
    void prevoitSaisie(std::optional<QString> s) { saisies.push_back(std::move(s)); }

    ReponseMessage message(const DemandeDialogue &d) override;
    std::optional<QString> saisie(const DemandeDialogue &d) override;

    // Texts of every box shown so far, in order.
    QStringList textes() const;

    std::vector<DemandeDialogue> vues;
    std::deque<ReponseMessage> reponses;
    std::deque<std::optional<QString>> saisies;
};
