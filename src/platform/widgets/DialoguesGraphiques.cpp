#include "DialoguesGraphiques.h"
#include "Fenetre.h"
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A box belongs to the window the user works in, is centred on it and opens whole on the screen.
QWidget *fenetreParente() { return FenetreProprietaire(); }

// A box placed once it has its final size: a message box only takes it as it is shown, so it is centred
// at the end of its show event, before the window system maps it; the frame is counted once it is there.
template <class Boite>
class BoitePlacee : public Boite {
public:
    using Boite::Boite;

protected:
    void showEvent(QShowEvent *e) override
    {
        Boite::showEvent(e);
        CentreSur(this, this->parentWidget());
        GardeDansEcranAChaqueAffichage(this);
    }
};

QMessageBox::Icon iconeQt(IconeMessage i)
{
    switch (i) {
    case IconeMessage::Critique: return QMessageBox::Critical;
    case IconeMessage::Question: return QMessageBox::Question;
    case IconeMessage::Exclamation: return QMessageBox::Warning;
    case IconeMessage::Information: return QMessageBox::Information;
    case IconeMessage::Aucune: break;
    }
    return QMessageBox::NoIcon;
}

QString titreDe(const DemandeDialogue &d) { return d.titre.isEmpty() ? NomApplication() : d.titre; }
}

ReponseMessage RepondeurGraphique::message(const DemandeDialogue &d)
{
    BoitePlacee<QMessageBox> boite(iconeQt(d.icone), titreDe(d), d.texte, QMessageBox::NoButton, fenetreParente());
    struct Bouton {
        QString texte;
        QMessageBox::ButtonRole role;
        ReponseMessage reponse;
    };
    std::vector<Bouton> boutons;
    switch (d.boutons) {
    case BoutonsMessage::Ok:
        boutons = {{QStringLiteral("OK"), QMessageBox::AcceptRole, ReponseMessage::Ok}};
        break;
    case BoutonsMessage::OkAnnuler:
        boutons = {{QStringLiteral("OK"), QMessageBox::AcceptRole, ReponseMessage::Ok},
                   {QStringLiteral("Annuler"), QMessageBox::RejectRole, ReponseMessage::Annuler}};
        break;
    case BoutonsMessage::OuiNon:
        boutons = {{QStringLiteral("Oui"), QMessageBox::YesRole, ReponseMessage::Oui},
                   {QStringLiteral("Non"), QMessageBox::NoRole, ReponseMessage::Non}};
        break;
    case BoutonsMessage::OuiNonAnnuler:
        boutons = {{QStringLiteral("Oui"), QMessageBox::YesRole, ReponseMessage::Oui},
                   {QStringLiteral("Non"), QMessageBox::NoRole, ReponseMessage::Non},
                   {QStringLiteral("Annuler"), QMessageBox::RejectRole, ReponseMessage::Annuler}};
        break;
    }
    std::vector<QPushButton *> crees;
    for (const Bouton &b : boutons)
        crees.push_back(boite.addButton(b.texte, b.role));
    // The button the call names is the default one (the first unless told); closing the box answers with
    // the last (Non, Annuler or OK).
    boite.setDefaultButton(crees[std::size_t(std::clamp(d.boutonDefaut, 1, int(crees.size())) - 1)]);
    boite.setEscapeButton(crees.back());
    boite.exec();
    for (std::size_t i = 0; i < crees.size(); ++i)
        if (boite.clickedButton() == crees[i])
            return boutons[i].reponse;
    return boutons.back().reponse;
}

std::optional<QString> RepondeurGraphique::saisie(const DemandeDialogue &d)
{
    switch (d.genre) {
    case GenreDialogue::Saisie: {
        BoitePlacee<QInputDialog> boite(fenetreParente());
        boite.setWindowTitle(titreDe(d));
        boite.setLabelText(d.texte);
        boite.setTextValue(d.defaut);
        boite.setOkButtonText(QStringLiteral("OK"));
        boite.setCancelButtonText(QStringLiteral("Annuler"));
        if (boite.exec() != QDialog::Accepted)
            return std::nullopt;
        return boite.textValue();
    }
    case GenreDialogue::FichierOuvrir: {
        const QString f = QFileDialog::getOpenFileName(fenetreParente(), titreDe(d), d.defaut, d.filtre);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }
    case GenreDialogue::FichiersOuvrir: {
        const QStringList f = QFileDialog::getOpenFileNames(fenetreParente(), titreDe(d), d.defaut, d.filtre);
        if (f.isEmpty())
            return std::nullopt;
        if (f.size() == 1)
            return f.first();
        QString r = QFileInfo(f.first()).absolutePath();
        for (const QString &c : f)
            r += QChar(0) + QFileInfo(c).fileName();
        return r;
    }
    case GenreDialogue::FichierEnregistrer: {
        const QString f = QFileDialog::getSaveFileName(fenetreParente(), titreDe(d), d.defaut, d.filtre);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }
    case GenreDialogue::Message:
        break;
    }
    return std::nullopt;
}

void InstalleDialoguesGraphiques()
{
    static RepondeurGraphique repondeur;
    InstalleRepondeurDialogues(&repondeur);
}
