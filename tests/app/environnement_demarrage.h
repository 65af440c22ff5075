// Start-up tests: each test starts the program on its own copy of the shipped default folder, with the
// boxes answered by a script and the program's end recorded instead of leaving the test.
#pragma once
#include "app/Demarrage.h"
#include "app/DossierProgramme.h"
#include "app/FenetresMijotin.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/frmPrincipal.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Rapport.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include "test_support.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/widgets/ArbreCles.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/SaisieVariables.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace demarrage_test {

// Copies a folder tree.
inline bool copieArbre(const QString &source, const QString &cible)
{
    return CopieDossierParDefaut(source, cible);
}

// The shipped default folder of the build (target dossier_defaut).
inline QString dossierDefaut()
{
    return QStringLiteral(MIJOTIN_DOSSIER_DEFAUT);
}

// Reads a setting from a values file ("" when absent).
inline QString reglageFichier(const QString &cheminInit, const QString &cle)
{
    const QStringList lignes = Codec1252::decode(testsupport::readBytes(cheminInit)).split(QStringLiteral("\r\n"));
    for (const QString &l : lignes)
        if (l.startsWith(cle + QLatin1Char('=')))
            return l.mid(cle.size() + 1);
    return QString();
}

// Shows the first recipe of the hit tree, as a click on it does; false when none is shown.
inline bool afficheUneRecette()
{
    frmListeRecettes *l = frmListeRecettes::instance();
    for (int i = 1; i <= l->ListeRecettesAffichees->Count(); ++i) {
        Noeud n = l->ListeRecettesAffichees->Item(i);
        if (n.Key().startsWith(QLatin1String("R-"))) {
            // As a click does: the hit is selected, then shown.
            n.setSelected(true);
            l->ListeRecettesAffichees_NodeClick(n);
            QCoreApplication::processEvents();
            return l->FrameContenuRecette->isVisible();
        }
    }
    return false;
}

// Opens the search by ingredients and moves the mouse over its ingredients, tab after tab, at the bottom
// right corner of its tree, until the values of one show beside it; true when they do.
inline bool MontreInfoIngredientAuCoin(frmPrincipal *p)
{
    frmRechParIngredients *ingredients = frmRechParIngredients::instance();
    p->MenuRech_RechIngredients_Click();
    QCoreApplication::processEvents();
    ArbreCles *arbre = ingredients->ListeIngredients;
    const QPoint coin(arbre->viewport()->width() - 2, arbre->viewport()->height() - 2);
    const auto infoVue = [] { return frmInfoIngredient::existe() && frmInfoIngredient::instance()->isVisible(); };
    for (int onglet = 1; onglet < ingredients->OngletsIngredients->count() && !infoVue(); ++onglet) {
        ingredients->OngletsIngredients->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
        for (int k = 1; k <= arbre->Count() && !infoVue(); ++k)
            ingredients->ListeIngredients_MouseMove(arbre->Item(k), coin);
    }
    return infoVue();
}

// Clicks the ingredient editor's properties, one after the other, until the value editor of one shows beside
// the property tree; true when it does.
inline bool OuvreSaisieValeur(frmEditionIngredient *ed)
{
    const auto valeurVue = [] { return SaisieVariables::existe() && SaisieVariables::instance()->isVisible(); };
    for (int k = 1; k <= ed->ProprietesIngredient->Count() && !valeurVue(); ++k) {
        Noeud propriete = ed->ProprietesIngredient->Item(k);
        if (!propriete.Key().startsWith(QLatin1String("D-")))
            ed->ProprietesIngredient_NodeClick(propriete);
    }
    return valeurVue();
}

// The program's real boxes, each closed as soon as it is up and has the activation (and its frame, where
// `cadreAttendu` says a window manager gives one), or after a deadline only a hang reaches: where it
// opened, and whether it was the active window. An input box is answered with the next planned text;
// without one it is cancelled, or accepted when `entree` (the cook presses Enter). A message box is
// answered by its escape button, or its default one when `entree`.
class BoitesReelles : public RepondeurGraphique {
public:
    struct Vue {
        QString texte;
        QRect cadre;
        bool active = false;
    };

    explicit BoitesReelles(bool entree = false, bool cadreAttendu = false)
        : avant_(RepondeurDialoguesActuel()), entree_(entree), cadreAttendu_(cadreAttendu)
    {
        InstalleRepondeurDialogues(this);
    }
    ~BoitesReelles() override { InstalleRepondeurDialogues(avant_); }
    BoitesReelles(const BoitesReelles &) = delete;
    BoitesReelles &operator=(const BoitesReelles &) = delete;

    ReponseMessage message(const DemandeDialogue &d) override
    {
        fermeUneFoisActive(d.texte);
        return RepondeurGraphique::message(d);
    }
    std::optional<QString> saisie(const DemandeDialogue &d) override
    {
        if (d.genre != GenreDialogue::Saisie)
            return std::nullopt;
        fermeUneFoisActive(d.texte);
        return RepondeurGraphique::saisie(d);
    }

    std::vector<Vue> vues;
    std::deque<QString> textes;

private:
    void fermeUneFoisActive(const QString &texte)
    {
        auto *minuterie = new QTimer;
        auto *depuis = new QElapsedTimer;
        depuis->start();
        minuterie->setInterval(5);
        QObject::connect(minuterie, &QTimer::timeout, [this, texte, minuterie, depuis] {
            auto *boite = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            const bool prete = boite && boite->isVisible() && boite->isActiveWindow()
                               && (!cadreAttendu_ || boite->frameGeometry() != boite->geometry());
            if (!boite || !boite->isVisible() || (!prete && depuis->elapsed() < 60000))
                return;
            minuterie->stop();
            minuterie->deleteLater();
            delete depuis;
            vues.push_back({texte, boite->frameGeometry(), boite->isActiveWindow()});
            auto *saisie = qobject_cast<QInputDialog *>(boite);
            auto *message = qobject_cast<QMessageBox *>(boite);
            if (saisie && !textes.empty()) {
                saisie->setTextValue(textes.front());
                textes.pop_front();
                saisie->accept();
            } else if (entree_ && message && message->defaultButton()) {
                message->defaultButton()->click();
            } else if (entree_ && !message) {
                boite->accept();
            } else {
                boite->reject();
            }
        });
        minuterie->start();
    }

    RepondeurDialogues *avant_;
    bool entree_;
    bool cadreAttendu_;
};

class Demarrage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        dossier = racine.path() + QStringLiteral("/Mijotin");
        ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
        InstalleFinMijotin();
        InstalleFenetresMijotin();
        FinDemandee = [this](int code) { fins.push_back(code); };
        remetAZero();
    }

    void TearDown() override
    {
        frmPrincipal::detruit();
        VerrouDossier().libere();
        FinDemandee = TermineMijotin;
        InstalleGestionnaireFinProgramme(nullptr);
        remetAZero();
    }

    static void remetAZero()
    {
        OublieCachesMagasin();
        NbRecettes = 0;
        NbIngredients = 0;
        ModeAdministrateur = false;
        RecetteSauveeAvant = false;
        DernierArretNormal = true;
        TableTypesPlats = TableDesTypesPlats{};
    }

    // Runs the start-up; returns the code of a fatal end, or -1 when it ran to its end.
    int demarre()
    {
        ParametresDemarrage p;
        p.dossier = dossier;
        p.dossierDefaut = dossierDefaut();
        const int fin = ExecuteAvecFin([&] { issue = SequenceDemarrage(p); });
        // The backups the start-up began are on disk before the test looks at the files.
        AttendSauvegardeSecurite();
        return fin;
    }

    // A crash: the windows go away without their unload, the lock with the process.
    void simuleArretBrutal()
    {
        frmPrincipal::detruit();
        VerrouDossier().libere();
        remetAZero();
    }

    // The user closes the main window.
    bool fermeParUtilisateur()
    {
        frmPrincipal *p = frmPrincipal::existante();
        return p && p->close();
    }

    // The user closes the main window and the next start begins from nothing left in memory.
    bool fermeEtOublie()
    {
        if (!fermeParUtilisateur())
            return false;
        frmPrincipal::detruit();
        remetAZero();
        return true;
    }

    QString chemin(const QString &relatif) const { return CheminNatif(dossier + QLatin1Char('/'), relatif); }
    QString reglage(const char *cle) const
    {
        return reglageFichier(chemin(QStringLiteral("Parametres\\Init.dat")), QString::fromLatin1(cle));
    }

    QTemporaryDir racine;
    QString dossier;
    RepondeurScripte repondeur;
    std::vector<int> fins;
    IssueDemarrage issue = IssueDemarrage::Demarre;
};

// A program started on its copy of the default folder, its main window at hand.
class ProgrammeDemarre : public Demarrage {
protected:
    void SetUp() override
    {
        Demarrage::SetUp();
        ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        p = frmPrincipal::existante();
        ASSERT_NE(p, nullptr);
    }
    // A left-button drag on a window's title label, each event made just before it is sent, as the mouse
    // makes them.
    static void glisse(QLabel *etiquette, QPoint de, QPoint a)
    {
        auto souris = [etiquette](QEvent::Type type, QPointF local, Qt::MouseButtons boutons) {
            QMouseEvent e(type, local, etiquette->mapToGlobal(local), Qt::LeftButton, boutons, Qt::NoModifier);
            QCoreApplication::sendEvent(etiquette, &e);
        };
        souris(QEvent::MouseButtonPress, de, Qt::LeftButton);
        souris(QEvent::MouseMove, a, Qt::LeftButton);
        // The label moved with its window: the mouse is back on the point it pressed.
        souris(QEvent::MouseButtonRelease, de, Qt::NoButton);
        QCoreApplication::processEvents();
    }
    frmPrincipal *p = nullptr;
};

}  // namespace demarrage_test
