// The real dialog service of the windows build: message boxes, input boxes and file dialogs
// shown with Qt Widgets, French button texts and the application's name as title.
#pragma once
#include "platform/Dialogues.h"

class RepondeurGraphique : public RepondeurDialogues {
public:
    ReponseMessage message(const DemandeDialogue &d) override;
    std::optional<QString> saisie(const DemandeDialogue &d) override;
};

// Installs the graphical responder for the rest of the run. Call once, right after the
// QApplication is created.
void InstalleDialoguesGraphiques();
