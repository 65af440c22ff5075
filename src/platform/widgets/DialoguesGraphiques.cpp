#include "DialoguesGraphiques.h"
#include "Fenetre.h"
#include "TexteSimple.h"
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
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

// The list of a file dialog in French whatever the system's language: Qt names a folder's type with a
// text its French translation lacks, and writes dates in the system's locale (English month names under
// a C or English system). Folders are typed "Dossier" and dates written in the program's French locale,
// the month by its name; everything else comes from the file system model as it is.
class ListeFichiersFrancaise : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *fichiers = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && fichiers && (index.column() == 2 || index.column() == 3)) {
            const QFileInfo info = fichiers->fileInfo(mapToSource(index));
            if (index.column() == 2 && info.isDir())
                return QStringLiteral("Dossier");
            if (index.column() == 3)
                return QLocale().toString(info.lastModified(), QStringLiteral("d MMM yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own file dialog (not the desktop's, whose language Qt does not choose), with the French list,
// centred on the window the user works in. `defaut` names a folder, or a file whose folder opens with
// the file chosen. The chosen paths; empty when the user cancelled.
QStringList choisitFichiers(const DemandeDialogue &d, QFileDialog::FileMode mode, QFileDialog::AcceptMode acces)
{
    BoitePlacee<QFileDialog> boite(fenetreParente());
    boite.setOption(QFileDialog::DontUseNativeDialog);
    boite.setProxyModel(new ListeFichiersFrancaise(&boite));
    boite.setWindowTitle(titreDe(d));
    boite.setFileMode(mode);
    boite.setAcceptMode(acces);
    if (!d.filtre.isEmpty())
        boite.setNameFilter(d.filtre);
    if (!d.defaut.isEmpty()) {
        const QFileInfo defaut(d.defaut);
        if (defaut.isDir()) {
            boite.setDirectory(defaut.absoluteFilePath());
        } else {
            // A bare name is proposed in the folder the dialog opens on.
            if (d.defaut.contains(QLatin1Char('/')))
                boite.setDirectory(defaut.absolutePath());
            boite.selectFile(defaut.fileName());
        }
    }
    if (boite.exec() != QDialog::Accepted)
        return {};
    return boite.selectedFiles();
}
}

ReponseMessage RepondeurGraphique::message(const DemandeDialogue &d)
{
    BoitePlacee<QMessageBox> boite(iconeQt(d.icone), titreDe(d), d.texte, QMessageBox::NoButton, fenetreParente());
    // A message often quotes a title or a file name: shown as it stands, never as markup.
    boite.setTextFormat(Qt::PlainText);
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
        // The prompt as it stands: not markup, and its "&" no mnemonic of the text field.
        boite.setLabelText(LibelleSimple(d.texte));
        for (QLabel *invite : boite.findChildren<QLabel *>())
            invite->setTextFormat(Qt::PlainText);
        boite.setTextValue(d.defaut);
        boite.setOkButtonText(QStringLiteral("OK"));
        boite.setCancelButtonText(QStringLiteral("Annuler"));
        if (boite.exec() != QDialog::Accepted)
            return std::nullopt;
        return boite.textValue();
    }
    case GenreDialogue::FichierOuvrir: {
        const QStringList f = choisitFichiers(d, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
        if (f.isEmpty() || f.first().isEmpty())
            return std::nullopt;
        return f.first();
    }
    case GenreDialogue::FichiersOuvrir: {
        const QStringList f = choisitFichiers(d, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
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
        const QStringList f = choisitFichiers(d, QFileDialog::AnyFile, QFileDialog::AcceptSave);
        if (f.isEmpty() || f.first().isEmpty())
            return std::nullopt;
        return f.first();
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
