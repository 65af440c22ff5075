#include "app/Traitement.h"
#include "app/FenetresRecettes.h"
#include "app/frmPrincipal.h"
#include "app/frmOptions.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/widgets/Jauge.h"
#include "recipes/MagasinRecettes.h"
#include <vector>
#include "recipes/FichierBrut.h"
#include "recipes/EtatLogiciel.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>

#ifndef MIJOTIN_VERSION_MAJEURE
#define MIJOTIN_VERSION_MAJEURE 1
#define MIJOTIN_VERSION_MINEURE 0
#define MIJOTIN_VERSION_REVISION 0
#endif

namespace {
bool g_occupe = false;
// The control that had the keys when the busy state began. Disabling the windows takes the keys away;
// the end of the job gives them back, as a window enabled again finds its active control.
QPointer<QWidget> g_focusAvantTraitement;

// The keys go back only where nothing else took them, to a control still shown and enabled, and only
// into a child window that is still the active one with no other shown above it (the job may have
// brought another one to the front: giving the keys back would bring the old one over it).
void RendFocus()
{
    QWidget *f = g_focusAvantTraitement;
    g_focusAvantTraitement = nullptr;
    if (!f || QApplication::focusWidget() || !f->isVisible() || !f->isEnabled())
        return;
    for (QWidget *w = f->parentWidget(); w; w = w->parentWidget())
        if (auto *sous = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *zone = sous->mdiArea()) {
                if (zone->activeSubWindow() != sous)
                    return;
                const QList<QMdiSubWindow *> pile = zone->subWindowList(QMdiArea::StackingOrder);
                for (qsizetype k = pile.indexOf(sous) + 1; k < pile.size(); ++k)
                    if (pile[k]->isVisible())
                        return;
            }
            break;
        }
    f->setFocus();
}
}

QStringList ListeFenetresOccupees()
{
    return {QStringLiteral("frmAjoutRecette"),    QStringLiteral("frmCommentaireRecette"),
            QStringLiteral("frmCommissions"),     QStringLiteral("frmEditionIngredient"),
            QStringLiteral("frmGestionIngredient"), QStringLiteral("frmImportRecette"),
            QStringLiteral("frmInfoIngredient"),  QStringLiteral("frmListeRecettes"),
            QStringLiteral("frmMaxi"),            QStringLiteral("frmOptions"),
            QStringLiteral("frmPhoto"),           QStringLiteral("frmRechParCategories"),
            QStringLiteral("frmRechParIngredients"), QStringLiteral("frmRechParMots"),
            QStringLiteral("frmStatistiques"),    QStringLiteral("SaisieVariables")};
}

void ActiveFenetres(bool actives)
{
    for (const QString &nom : ListeFenetresOccupees()) {
        // A window of the list that does not exist yet is created hidden, so that it takes the state too.
        QWidget *w = nom == QLatin1String("frmOptions") ? frmOptions::instance() : Fenetres().fenetreCreee(nom);
        // A disabled window disables its controls (the trees of the list and category windows with it).
        if (w)
            w->setEnabled(actives);
    }
}

bool TraitementEnCours()
{
    return g_occupe;
}

void DebutTraitement()
{
    if (!g_occupe)
        g_focusAvantTraitement = QApplication::focusWidget();
    g_occupe = true;
    frmPrincipal *p = frmPrincipal::instance();
    p->setEnabled(false);
    ActiveFenetres(false);
    p->setCursor(Qt::WaitCursor);
}

void FinTraitement()
{
    g_occupe = false;
    AfficheStatut(QStringLiteral("Prêt"), QString(), true);
    frmPrincipal *p = frmPrincipal::instance();
    p->setEnabled(true);
    p->unsetCursor();
    ActiveFenetres(true);
    RendFocus();
}

void AfficheStatut(const QString &texte2, const QString &texte3, bool rafraichir)
{
    frmPrincipal *p = frmPrincipal::instance();
    bool change = false;
    if (!texte2.isEmpty() && texte2 != p->textePanneau(2)) {
        p->ecritPanneau(2, texte2);
        change = true;
    }
    if (!texte3.isEmpty() && texte3 != p->textePanneau(3)) {
        p->ecritPanneau(3, texte3);
        change = true;
    }
    if (rafraichir && change)
        p->statusBar()->repaint();
}

void AfficheJaugeTraitement(int &pourcentage)
{
    QLabel *jauge = frmTraitementEnCours::instance()->Jauge;
    if (pourcentage == 0) {
        InitialiseJauge(jauge);
        return;
    }
    if (pourcentage == 100) {
        MasqueJauge(jauge);
        return;
    }
    if (pourcentage > 100)
        pourcentage = 100;
    AfficheJauge(jauge, pourcentage, NombreEnTexte(pourcentage) + QStringLiteral(" %"));
    QCoreApplication::processEvents();
}

void AfficheJaugeTraitement(int &&pourcentage)
{
    int p = pourcentage;
    AfficheJaugeTraitement(p);
}

int VersionMajeure()
{
    return MIJOTIN_VERSION_MAJEURE;
}

int VersionMineure()
{
    return MIJOTIN_VERSION_MINEURE;
}

int VersionRevision()
{
    return MIJOTIN_VERSION_REVISION;
}

QString TexteVersion()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajeure()).arg(VersionMineure()).arg(VersionRevision());
}

QString TitreLogiciel(int nbRecettes)
{
    return QStringLiteral("Mijotin (") + QString::number(nbRecettes) + QStringLiteral(" recette")
           + (nbRecettes > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(") - v.") + TexteVersion();
}

QString TexteInfosMijotin(int nbRecettes)
{
    return QStringLiteral("Mijotin - ") + QString::number(nbRecettes)
           + (nbRecettes > 1 ? QStringLiteral(" recettes") : QStringLiteral(" recette"));
}

void AfficheTitreLogiciel()
{
    frmPrincipal::instance()->setWindowTitle(TitreLogiciel(NbRecettes));
    Fenetres().ecritLibelle(QStringLiteral("frmListeRecettes"), QStringLiteral("LabelInfosMijotin"),
                            TexteInfosMijotin(NbRecettes));
}

bool IndexeRecettes(const ListeAuto &liste, bool avecProgression)
{
    if (avecProgression) {
        AfficheJaugeTraitement(0);
        frmTraitementEnCours::instance()->AfficheTraitement(QStringLiteral("Arrêter l'analyse"), QString());
    }
    bool change = false;
    QElapsedTimer dernier;
    dernier.start();
    const int nombre = liste.NbElementsListe();
    LotAnalyse lot;
    // Changed entries are stored together: one rewrite of the entry file for many recipes, where one
    // per recipe would copy the whole file each time. A batch is written every few thousand recipes and
    // at the end (a stop included), so what was analysed is kept.
    constexpr size_t kLot = 5000;
    std::vector<std::pair<int, EntreeRecette>> modifiees;
    auto ecritLot = [&] {
        if (modifiees.empty())
            return;
        if (modifiees.size() == 1) {
            EntreeRecette avant = LitFicheRecette(modifiees[0].first, false, false);
            if (EnregistreIngredientsRecette(modifiees[0].first, modifiees[0].second.CodesIngredients,
                                             int(LitNombre(modifiees[0].second.NbIngredientsRecette)), avant))
                change = true;
        } else if (EcritFichesRecettes(modifiees)) {
            RecetteSauveeAvant = true;
            change = true;
        } else {
            // An entry the file cannot hold: each is stored on its own, the others still go in.
            for (const auto &[n, e] : modifiees) {
                EntreeRecette avant = LitFicheRecette(n, false, false);
                if (EnregistreIngredientsRecette(n, e.CodesIngredients, int(LitNombre(e.NbIngredientsRecette)), avant))
                    change = true;
            }
        }
        modifiees.clear();
    };
    for (int k = 0; k < nombre; ++k) {
        // The stop request belongs to the job that showed the progress window; a background run has
        // none, and an old request must not stop it.
        if (avecProgression && ArretTraitementDemande)
            break;
        const double valeur = LitNombre(liste.RenvoieElement(k).trimmed());
        const int n = int(valeur);
        if (n >= 1 && n <= NbRecettes && double(n) == valeur) {
            const EnregIndexTexte r = LitEnregIndexTexte(n);
            bool ok = false;
            EntreeRecette entree = LitFicheRecette(n, false, false, &ok);
            if (r.Position >= 1 && r.Taille > 0 && ok) {
                bool stocke = false;
                bool personnelle = false;
                const QString texte = LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
                OptionsAnalyse options;
                options.appliquerRegles = true;
                const ResultatAnalyse a = lot.analyseTexteStocke(texte, options);
                if (entree.CodesIngredients != a.codes
                    || donnees::ValeurNombre(entree.NbIngredientsRecette) != a.nbIngredients) {
                    entree.CodesIngredients = a.codes;
                    entree.NbIngredientsRecette = QString::number(a.nbIngredients);
                    modifiees.push_back({n, entree});
                    if (modifiees.size() >= kLot)
                        ecritLot();
                }
            }
        }
        if (avecProgression && dernier.elapsed() >= 1000) {
            int p = int((k + 1) * 100.0 / nombre);
            AfficheStatut(QStringLiteral("Indexation : ") + NombreSigne(p)
                              + QStringLiteral(" %"),
                          QString(), true);
            AfficheJaugeTraitement(p);
            dernier.restart();
        }
    }
    ecritLot();
    if (avecProgression) {
        AfficheJaugeTraitement(100);
        frmPrincipal::instance()->show();
        frmTraitementEnCours::decharge();
    }
    return change;
}
