#include "app/FenetresMijotin.h"
#include "windows/AffichageRecette.h"
#include "windows/CommandesRecette.h"
#include "windows/EditionRecette.h"
#include "shared/TableOptions.h"
#include "app/FenetresRecettes.h"
#include "app/RecettesListees.h"
#include "app/Traitement.h"
#include "app/frmOptions.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "platform/Twips.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/Parametres.h"
#include "recipes/Photos.h"
#include "recipes/SuiviTraitement.h"
#include "windows/Favorites.h"
#include "windows/FenetreAjoutRecette.h"
#include "windows/FenetreCommentaire.h"
#include "windows/FenetreCommissions.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/SaisieVariables.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreMaxi.h"
#include "windows/FenetrePhoto.h"
#include "windows/FenetreRechParCategories.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/FenetreRechParMots.h"
#include "windows/FenetreStatistiques.h"
#include "windows/ServicesFenetres.h"
#include <QCoreApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

namespace {
// The window of type F: created when `cree` is set, else only when it exists already.
template <class F>
QWidget *fenetreUnique(bool cree)
{
    return cree || F::existe() ? F::instance() : nullptr;
}

// The ingredient windows are made on first use by the ingredient routines themselves (they come into the
// area then): the busy state reaches them once they exist.
bool faiteParLesIngredients(const QString &nom)
{
    return nom == QLatin1String("frmGestionIngredient") || nom == QLatin1String("frmEditionIngredient")
           || nom == QLatin1String("SaisieVariables");
}

// The window of that name, created when `cree` is set (never the ingredient windows); nullptr for another
// name.
QWidget *fenetreTouchee(const QString &nom, bool cree)
{
    if (nom == QLatin1String("frmAjoutRecette"))
        return fenetreUnique<frmAjoutRecette>(cree);
    if (nom == QLatin1String("frmImportRecette"))
        return fenetreUnique<frmImportRecette>(cree);
    if (nom == QLatin1String("frmCommissions"))
        return fenetreUnique<frmCommissions>(cree);
    if (nom == QLatin1String("frmRechParMots"))
        return fenetreUnique<frmRechParMots>(cree);
    if (nom == QLatin1String("frmStatistiques"))
        return fenetreUnique<frmStatistiques>(cree);
    if (nom == QLatin1String("frmListeRecettes"))
        return fenetreUnique<frmListeRecettes>(cree);
    if (nom == QLatin1String("frmRechParCategories"))
        return fenetreUnique<frmRechParCategories>(cree);
    if (nom == QLatin1String("frmRechParIngredients"))
        return fenetreUnique<frmRechParIngredients>(cree);
    if (nom == QLatin1String("frmCommentaireRecette"))
        return fenetreUnique<frmCommentaireRecette>(cree);
    if (nom == QLatin1String("frmPhoto"))
        return fenetreUnique<frmPhoto>(cree);
    if (nom == QLatin1String("frmMaxi"))
        return fenetreUnique<frmMaxi>(cree);
    if (nom == QLatin1String("frmGestionIngredient"))
        return fenetreUnique<frmGestionIngredient>(false);
    if (nom == QLatin1String("frmEditionIngredient"))
        return fenetreUnique<frmEditionIngredient>(false);
    if (nom == QLatin1String("SaisieVariables"))
        return fenetreUnique<SaisieVariables>(false);
    return nullptr;
}

class FenetresMijotin : public FenetresRecettes {
public:
    QWidget *fenetre(const QString &nom) override { return fenetreTouchee(nom, false); }

    QWidget *fenetreCreee(const QString &nom) override
    {
        QWidget *f = fenetreTouchee(nom, true);
        if (!faiteParLesIngredients(nom))
            adopte(f, nom);
        return f;
    }

    // Puts a window just made into the main window's area as a hidden child window; the busy state
    // reaches it too. Nothing when there is no area or the window already lives in it.
    void adopte(QWidget *f, const QString &nom)
    {
        if (!f || !zone_ || qobject_cast<QMdiSubWindow *>(f->parentWidget()))
            return;
        // These windows draw their own title line (a caption label that drags the window, a close
        // button), or none at all (the value editor): no frame title bar around them.
        static const QStringList titrePropre = {
            QStringLiteral("frmCommentaireRecette"), QStringLiteral("frmRechParCategories"),
            QStringLiteral("frmRechParIngredients"), QStringLiteral("frmRechParMots"),
            QStringLiteral("frmStatistiques"), QStringLiteral("frmGestionIngredient"), QStringLiteral("frmEditionIngredient"),
            QStringLiteral("SaisieVariables")};
        const Qt::WindowFlags cadre =
            titrePropre.contains(nom) ? Qt::SubWindow | Qt::FramelessWindowHint : Qt::WindowFlags();
        const QSize taille = f->size();
        QMdiSubWindow *sous = zone_->addSubWindow(f, cadre);
        // The hidden sub-window takes the window's own size plus its frame at once, so that it is
        // placed and docked by its real size before it is first shown.
        sous->resize(taille);
        if (sous->layout())
            sous->layout()->activate();
        sous->resize(taille + (sous->size() - f->size()));
        if (sous->layout())
            sous->layout()->activate();
        sous->setObjectName(nom + QStringLiteral("_Cadre"));
        sous->setWindowTitle(f->windowTitle());
        sous->hide();
        if (TraitementEnCours())
            f->setEnabled(false);
    }

    ListeImages *listeImagesPrincipale() override { return &frmListeRecettes::instance()->ImageListePrincipale; }
    ListeImages *listeImagesPlats() override { return &frmListeRecettes::instance()->ImagePlats; }

    void reinitialiseEtat() override
    {
        EffaceMarquesRecherche();
        IngredientCourant = -1;
        RatioPhoto = 0;
    }

    void chargeFenetres(QMdiArea *zone) override
    {
        zone_ = zone;
        for (const char *nom : {"frmListeRecettes", "frmRechParCategories", "frmRechParIngredients",
                                "frmCommentaireRecette"})
            fenetreCreee(QString::fromLatin1(nom));
        frmListeRecettes::instance()->ChargeListeRecherches();
    }

    void oublieFenetres() override
    {
        zone_ = nullptr;
        // The ingredient windows are child windows of the area, which owns them and would delete them
        // with the main window; they go first, each with its frame, in this order, because the editor
        // draws its kinds with the manager's pictures. A window made outside the area (none was there)
        // is its own frame.
        if (SaisieVariables::existe())
            delete CadreFenetre(SaisieVariables::instance());
        if (frmEditionIngredient::existe())
            delete CadreFenetre(frmEditionIngredient::instance());
        if (frmGestionIngredient::existe())
            delete CadreFenetre(frmGestionIngredient::instance());
    }

    void appliqueReglages(const ReglagesFenetres &r) override
    {
        frmListeRecettes *l = frmListeRecettes::instance();
        if (QWidget *cadre = CadreFenetre(l))
            cadre->setGeometry(TwipsVersPixels(r.listeRecettes.gauche), TwipsVersPixels(r.listeRecettes.haut),
                               TwipsVersPixels(r.listeRecettes.largeur), TwipsVersPixels(r.listeRecettes.hauteur));
        l->RechercherQuantites->setChecked(r.rechercheQuantites);
        l->DisposeCadres();
        // The enlarged view reads its font size from the settings when it is made: made once they are
        // loaded, in time for the start-up to place it.
        fenetreCreee(QStringLiteral("frmMaxi"));
    }

    void oublieNoeudIngredientCourant() override { NoeudIngredientCourant = -1; }

    void construitArbreSelection() override
    {
        frmRechParIngredients *f = frmRechParIngredients::instance();
        f->ConstruitArbreSelection(QString());
        if (f->OngletsIngredients->count() > 0)
            f->OngletsIngredients->setCurrentIndex(0);
    }

    void remplitTypesPlats() override
    {
        frmListeRecettes::instance()->RemplitComboTypes();
        frmRechParIngredients::instance()->RemplitChoixTypePlat();
    }

    void regenereIndexCategories() override { frmRechParCategories::instance()->RegenereIndexCategories(); }
    void remplitArbreCategories() override { frmRechParCategories::instance()->RemplitArbreCategories(); }
    void afficheCadreListe() override { frmListeRecettes::instance()->AfficheCadreListe(); }
    void proposeRecettesHasard(int typePlat) override { frmListeRecettes::instance()->ProposeRecettesHasard(typePlat); }

    int nbNoeudsCategories() override { return frmRechParCategories::instance()->ListeCat->Count(); }
    QString cleNoeudCategorie(int k) override { return frmRechParCategories::instance()->ListeCat->Item(k).Key(); }
    void afficheCategorie(int k) override
    {
        frmRechParCategories *f = frmRechParCategories::instance();
        Noeud noeud = f->ListeCat->Item(k);
        f->ListeCat_NodeClick(noeud);
        noeud.setSelected(true);
        noeud.EnsureVisible();
        MontreFenetre(f);
    }

    void afficheAjoutRecette() override
    {
        MasqueFenetre(fenetre(QStringLiteral("frmCommentaireRecette")));
        frmAjoutRecette *a = qobject_cast<frmAjoutRecette *>(fenetreCreee(QStringLiteral("frmAjoutRecette")));
        // Category 1 preset from the category tree's selected category, else from the shown recipe's.
        QString categorie;
        Noeud choisi = frmRechParCategories::existe() ? frmRechParCategories::instance()->ListeCat->SelectedItem() : Noeud();
        if (choisi && choisi.Key().startsWith(QLatin1String("R-")))
            categorie = choisi.Text();
        else if (frmListeRecettes::existe() && frmListeRecettes::instance()->Text2[0]->isVisible())
            categorie = frmListeRecettes::instance()->Text2[0]->text();
        a->AfficheTitreLogiciel = [] { AfficheTitreLogiciel(); };
        a->MenuCopie = [](const QPoint &ecran) {
            if (frmPrincipal *p = frmPrincipal::existante())
                p->menu(QStringLiteral("MenuCopie"))->popup(ecran);
        };
        a->Combo1[0]->setCurrentText(categorie);
        a->Combo1[1]->setCurrentText(QString());
        a->Text2[0]->clear();
        a->TexteNouvelleRecette->setText(QString());
        MontreFenetre(a);
        a->Text2[0]->setFocus();
    }

    void afficheListeCommissions() override
    {
        frmCommissions *c = qobject_cast<frmCommissions *>(fenetreCreee(QStringLiteral("frmCommissions")));
        c->ChargeArbreCommissions(-1);
        MontreFenetre(c);
        c->TreeviewCommissions->setFocus();
    }

    void disposeCadres() override { frmListeRecettes::instance()->DisposeCadres(); }
    void afficheFavorites() override { AfficheFavorites(); }
    void sauveSelectionIngredients() override { frmRechParIngredients::instance()->SauveSelection(); }
    void chargeSelectionIngredients() override { frmRechParIngredients::instance()->ChargeSelection(); }
    void retrouveIngredientSelection() override { frmRechParIngredients::instance()->RetrouveIngredientCourant(); }
    void afficheGestionIngredients() override
    {
        frmGestionIngredient *g = frmGestionIngredient::instance();
        MontreFenetre(g);
        g->NomIngredientRech->setFocus();
    }

    // The shown recipe's pending edits are saved, or given up when the user says so, before the end.
    bool fermetureAcceptee() override { return !frmListeRecettes::existe() || QuitteRecetteAffichee(); }
    bool sauveModifRecette(bool automatique) override
    {
        return frmListeRecettes::existe() && SauveModifRecette(automatique);
    }

private:
    QPointer<QMdiArea> zone_;
};

FenetresMijotin g_fenetres;

bool coche(const char *item)
{
    frmPrincipal *p = frmPrincipal::existante();
    return p && p->action(QString::fromLatin1(item))->isChecked();
}
}

void InstalleFenetresMijotin()
{
    InstalleImpressionRtf();
    // The commands on the shown recipe read and refresh the recipe display's state.
    LiensCommandes.TitreAffiche = [] { return RecetteAffichee.FicheAffichee.Titre; };
    LiensCommandes.CleCommentaire = [] { return RecetteAffichee.CleCommentaire; };
    LiensCommandes.AvantSuppression = [](int n) { return AvantSuppressionRecette(n); };
    LiensCommandes.ApresSuppression = [] { OublieRecetteSupprimee(); };
    LiensCommandes.AfficheAnalyseRecette = [] {
        AfficheAnalyseRecette(RecetteAffichee.IndexNoeudAffiche, false, true,
                              ValeurOption(QStringLiteral("RECHERCHE_QUANTITES")) == QLatin1String("O"));
    };
    LiensCommandes.CocheIngredientsCommissions = [] { CocheIngredientsCommissions(); };
    LiensCommandes.MetAJourRecette = [](const QString &cle) { MetAJourRecette(cle, true); };
    // The comment window, the photo window and the enlarged view, as the recipe commands reach them.
    LiensCommandes.AfficheCommentaire = [](const QString &cle, const QString &titre) {
        liens::AfficheCommentaire(cle, titre, QString());
    };
    LiensCommandes.AffichePhotoRecette = [](const QString &titre, QString &nomFichier) {
        g_fenetres.fenetreCreee(QStringLiteral("frmPhoto"));
        return AffichePhotoRecette(titre, nomFichier, true);
    };
    LiensCommandes.AfficheMaxi = [] {
        g_fenetres.fenetreCreee(QStringLiteral("frmMaxi"));
        frmMaxi::instance()->AfficheAgrandi(frmListeRecettes::instance()->TexteRecette1);
    };
    LiensCommandes.MasquePhoto = [] { MasqueFenetre(g_fenetres.fenetre(QStringLiteral("frmPhoto"))); };
    LiensCommandes.AfficheTitreLogiciel = [] { AfficheTitreLogiciel(); };
    LiensCommandes.PhotoIncrusteeDansRecette = [] {
        QCheckBox *c = frmOptions::instance()->chkInclurePhotoDansRecette;
        return c && c->isChecked();
    };
    // The enlarged view edits the shown recipe: it compares with, and marks, the same state.
    LiensFenetres.TexteAffiche = [] { return RecetteAffichee.TexteAffiche; };
    LiensFenetres.RecetteModifiee = [] { RecetteAffichee.TexteRecetteModifie = true; };
    InstalleFenetresRecettes(&g_fenetres);
    LiensFenetres.DebutTraitement = [] { DebutTraitement(); };
    LiensFenetres.FinTraitement = [] { FinTraitement(); };
    LiensFenetres.AfficheStatut = [](const QString &a, const QString &b, bool r) { AfficheStatut(a, b, r); };
    LiensFenetres.AfficheTraitement = [](const QString &bouton, const QString &confirmation) {
        frmTraitementEnCours::instance()->AfficheTraitement(bouton, confirmation);
    };
    LiensFenetres.AfficheJaugeTraitement = [](int &p) { AfficheJaugeTraitement(p); };
    // The store's long jobs (similar texts, statistics) draw on the same progress window.
    SuiviTraitementsLongs.jauge = [](int p) {
        AfficheJaugeTraitement(p);
        if (p == 0 || p == 100)
            QCoreApplication::processEvents();
    };
    SuiviTraitementsLongs.statut = [](const QString &t) { AfficheStatut(t, QString(), false); };
    SuiviTraitementsLongs.arret = [] { return ArretTraitementDemande; };
    SuiviTraitementsLongs.evenements = [] { QCoreApplication::processEvents(); };
    frmStatistiques::CalculeStatistiques = [] { CalculeStatistiques(); };
    LiensFenetres.FermeTraitement = [] {
        if (frmPrincipal *p = frmPrincipal::existante())
            p->show();
        frmTraitementEnCours::decharge();
    };
    LiensFenetres.ArretTraitementDemande = [] { return ArretTraitementDemande; };
    LiensFenetres.MenuOptionsRechPhotos = [] { return coche("MenuOptions_RechPhotos"); };
    LiensFenetres.MenuOptionsRechercheAuto = [] { return coche("MenuOptions_RechercheAuto"); };
    LiensFenetres.MenuReserveLegendePhoto = [] { return coche("MenuReserve_LegendePhoto"); };
    LiensFenetres.PhotoRecetteExiste = [](const QString &titre) { return ChercheFichierPhoto(titre).trouve; };
    LiensFenetres.AffichePhotoRecette = [](const QString &titre) {
        // Created in the main window's area before the photo routines reach it.
        g_fenetres.fenetreCreee(QStringLiteral("frmPhoto"));
        QString nomFichier;
        return AffichePhotoRecette(titre, nomFichier, true);
    };
    LiensFenetres.AfficheCommentaire = [](const QString &cle, const QString &titre, const QString &commentaire) {
        g_fenetres.fenetreCreee(QStringLiteral("frmCommentaireRecette"));
        frmCommentaireRecette::instance()->AfficheCommentaire(cle, titre, commentaire);
    };
    LiensFenetres.MasqueCommentaire = [] { MasqueFenetre(g_fenetres.fenetre(QStringLiteral("frmCommentaireRecette"))); };
    LiensFenetres.AvantAffichageRecette = [] {
        if (frmPrincipal *p = frmPrincipal::existante()) {
            p->action(QStringLiteral("MenuReserve_RecettesPersoUnique"))->setEnabled(false);
            p->action(QStringLiteral("MenuReserve_RecettesBaseUnique"))->setEnabled(false);
        }
        MasqueFenetre(g_fenetres.fenetre(QStringLiteral("frmCommentaireRecette")));
    };
    InstalleAffichageRecette();
    LiensFenetres.ActiveMenuOrigineRecette = [](bool personnelle) {
        if (frmPrincipal *p = frmPrincipal::existante())
            p->action(personnelle ? QStringLiteral("MenuReserve_RecettesBaseUnique")
                                  : QStringLiteral("MenuReserve_RecettesPersoUnique"))
                ->setEnabled(true);
    };
    LiensFenetres.ActiveMenuGenreListe = [](bool actif) {
        if (frmPrincipal *p = frmPrincipal::existante())
            p->action(QStringLiteral("MenuSpecial_GenreListe"))->setEnabled(actif);
    };
    // The shopping-list window: its activation box, and its tree kept in step with the recipe's ticks.
    LiensFenetres.AjoutIngredientCommeCommi = [] {
        return frmCommissions::existe() && frmCommissions::instance()->AjoutIngredientCommeCommi->isChecked();
    };
    LiensFenetres.ChargeArbreCommissions = [](int numero) {
        if (frmCommissions::existe())
            frmCommissions::instance()->ChargeArbreCommissions(numero);
    };
    LiensFenetres.MenuOptionsSauveChangements = [] { return coche("MenuOptions_SauveChangements"); };
    LiensFenetres.OptionColoreIngredients = [] {
        QCheckBox *c = frmOptions::instance()->ColoreIngredients;
        return c && c->isChecked();
    };
    LiensFenetres.MenuRecette = [](const QPoint &ecran) {
        if (frmPrincipal *p = frmPrincipal::existante())
            p->menu(QStringLiteral("MenuRecette"))->popup(ecran);
    };
    LiensIngredients.MenuIngredient = [](const QPoint &ecran, bool groupe, const QString &nom) {
        if (frmPrincipal *p = frmPrincipal::existante()) {
            p->PrepareMenuIngredient(groupe, nom);
            p->menu(QStringLiteral("MenuIngredient"))->popup(ecran);
        }
    };
    LiensIngredients.AfficheTitreLogiciel = [] { AfficheTitreLogiciel(); };
    LiensIngredients.FenetreCreee = [](QWidget *f) { g_fenetres.adopte(f, f->objectName()); };
    LiensFenetres.MenuSelection = [](const QPoint &ecran, bool chercheIngredientVisible) {
        if (frmPrincipal *p = frmPrincipal::existante()) {
            p->action(QStringLiteral("MenuSelection_ChercheIngredient"))->setVisible(chercheIngredientVisible);
            p->menu(QStringLiteral("MenuSelection"))->popup(ecran);
        }
    };
}
