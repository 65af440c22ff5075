#include "windows/FenetreRechParCategories.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/CheminsFichiers.h"
#include "platform/Couleurs.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/Categories.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cmath>

using namespace twips;

namespace {
QPointer<frmRechParCategories> g_instance;
}

frmRechParCategories *frmRechParCategories::instance()
{
    if (!g_instance)
        g_instance = new frmRechParCategories;
    return g_instance;
}

bool frmRechParCategories::existe()
{
    return !g_instance.isNull();
}

frmRechParCategories::~frmRechParCategories() = default;

frmRechParCategories::frmRechParCategories(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRechParCategories"));
    setWindowTitle(QStringLiteral("Recherche par catégories"));
    IconeFenetre = new Etiquette(this);
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Recherche par catégories"), this);
    place(LblNomFenetre, 420, 30, 3600, 300);
    DeplaceFenetre(LblNomFenetre, this);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    place(FenetreFerme, 4300, 30, 300, 300);
    Frame4 = new QGroupBox(this);
    place(Frame4, 60, 400, 4600, 4500);
    ListeCat = new ArbreCles(Frame4);
    ListeCat->setObjectName(QStringLiteral("ListeCat"));
    place(ListeCat, 60, 120, 4480, 4300);
    ListeCat->setImageList(&frmListeRecettes::instance()->ImageListePrincipale);

    connect(ListeCat, &ArbreCles::NodeClick, this, &frmRechParCategories::ListeCat_NodeClick);
    connect(FenetreFerme, &QPushButton::clicked, this, [this] { CadreFenetre(this)->hide(); });
    resize(TwipsVersPixels(4725), TwipsVersPixels(5000));
}

void frmRechParCategories::RemplitArbreCategories()
{
    if (!QFileInfo(CheminsFichiers.CheminContenusCategories).isFile()) {
        RegenereIndexCategories();
        return;
    }
    remplitDepuisIndex();
}

void frmRechParCategories::remplitDepuisIndex()
{
    ListeCat->hide();
    ListeCat->Clear();
    ListeCat->Add(QStringLiteral("A-1"), QStringLiteral(" Pas de catégorie"), QStringLiteral("Cat"));
    Noeud toutes = ListeCat->Add(QStringLiteral("A-2"), QStringLiteral(" Toutes les catégories"), QStringLiteral("Cat"));
    for (int i = 1; i <= TableTypesPlats.Nb && i < int(TableTypesPlats.Lignes.size()); ++i) {
        const LigneTypePlat &l = TableTypesPlats.Lignes[size_t(i)];
        Noeud n = ListeCat->Add(l.Cle, l.Nom, l.Cle);
        n.setForeColor(RGB(std::abs(50 - 3 * i), 10 * i + 50, 50));
    }
    ContenuCategories contenu;
    LitIndexCategories(contenu);
    for (const LigneCategorie &c : contenu.lignes)
        ListeCat->Add(QStringLiteral("T-") + QString::number(c.type), Relation::Enfant, c.cle, c.nom,
                      QStringLiteral("Cat"));
    toutes.setText(toutes.Text() + SuffixeNombreCategories(contenu.total));
    for (int i = 1; i <= TableTypesPlats.Nb; ++i) {
        Noeud n = ListeCat->Item(i + 2);
        if (n.Children() > 0) {
            n.setText(n.Text() + SuffixeNombreCategories(n.Children()));
            n.setBold(true);
        }
    }
    ListeCat->show();
}

void frmRechParCategories::RegenereIndexCategories()
{
    if (QFileInfo(CheminsFichiers.CheminContenusCategories).isFile() && Interactif
        && MsgBox(QStringLiteral("Cette fonction regénère l'index des catégories et est particulièrement utile pour\r"
                                 " prendre en compte une catégorie que vous venez d'ajouter.\rSouhaitez-vous continuer ?"),
                  IconeMessage::Question, BoutonsMessage::OuiNon)
               != ReponseMessage::Oui)
        return;
    // The program's state: FinTraitement's "Prêt" replaces it once the list is made.
    liens::AfficheStatut(QStringLiteral("Crée la liste des catégories..."), QString(), true);
    liens::DebutTraitement();
    EcritIndexCategories();
    // Filled from whatever the index now holds: a failed rebuild (message already shown) still leaves
    // the fixed nodes and the dish types, and never loops back here.
    remplitDepuisIndex();
    liens::FinTraitement();
}

void frmRechParCategories::ListeCat_NodeClick(Noeud noeud)
{
    if (!noeud)
        return;
    const QString cle = noeud.Key();
    if (cle.startsWith(QLatin1String("T-"))) {
        noeud.setExpanded(true);
        return;
    }
    QString code;
    if (cle.startsWith(QLatin1String("A-1")))
        code = CodeSansCategorie;
    else if (cle.startsWith(QLatin1String("A-2")))
        code = CodeToutesCategories;
    else
        code = noeud.Parent().Key().mid(2);
    liens::SauveModifRecette(true);
    frmListeRecettes::instance()->AfficheCadreListe();
    ModifieValeurOption(QStringLiteral("DERNIERE_CATEGORIE_SELECTIONNEE"), QString::number(noeud.Index()));
    ListeCategories_Selection(noeud.Text(), code);
}

void frmRechParCategories::ListeCategories_Selection(const QString &TxtCategorie, const QString &NumType)
{
    frmListeRecettes *liste = frmListeRecettes::instance();
    ArbreCles *arbre = liste->ListeRecettesAffichees;
    liens::DebutTraitement();
    int pourcentage = 0;
    liens::AfficheJaugeTraitement(pourcentage);
    liste->RemplitArbreTypes();
    liste->AfficheCadreListe();
    arbre->hide();
    liste->update();
    QCoreApplication::processEvents();
    liens::AfficheStatut(QString(), QStringLiteral("Recherche par catégorie en cours..."), true);
    liens::AfficheTraitement(QString(), QString());

    const double limite = std::nearbyint(donnees::ValeurNombre(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"))));
    QElapsedTimer chrono;
    chrono.start();
    qint64 derniereJauge = QDateTime::currentSecsSinceEpoch();
    const int total = NbRecettes;
    const std::vector<RecetteTiree> trouvees = RecettesDeCategorie(
        TxtCategorie, NumType, limite > 0 ? int(std::min(limite, 2e9)) : 0, [&](int i) {
            const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
            if (maintenant - derniereJauge >= 1 && total > 0) {
                derniereJauge = maintenant;
                int p = int(std::lround(100.0 * (i + 1) / total));
                liens::AfficheJaugeTraitement(p);
            }
        });
    SuiteTitres titres;
    Noeud premiereRacine;
    int nombre = 0;
    for (const RecetteTiree &t : trouvees) {
        const Noeud n = liste->AjouteResultat(t.numero, t.entree, titres);
        if (!n)
            continue;
        ++nombre;
        if (!premiereRacine)
            premiereRacine = n.Parent();
    }
    pourcentage = 100;
    liens::AfficheJaugeTraitement(pourcentage);
    liens::FinTraitement();
    liens::FermeTraitement();
    arbre->show();

    QString description;
    if (NumType == CodeSansCategorie) {
        description = QStringLiteral("Recettes sans catégories");
    } else if (NumType == CodeToutesCategories) {
        description = QStringLiteral("Toutes catégories confondues");
    } else {
        description = QStringLiteral("Catégorie '") + TxtCategorie + QStringLiteral("'");
        if (nombre > 0) {
            const int ligne = ChercheNumeroType(NumType).toInt();
            const QString nomType = ligne >= 0 && ligne < int(TableTypesPlats.Lignes.size())
                                        ? TableTypesPlats.Lignes[size_t(ligne)].Nom
                                        : QString();
            liste->MemoriseRecherche(QStringLiteral("Catégorie '\"") + TxtCategorie + QStringLiteral("\"' - ") + nomType,
                                     nombre, RechercheParCategorie);
        }
    }
    liens::AfficheStatut(QString(),
                         description + QStringLiteral(" : ")
                             + TexteSelonNombre(nombre, QStringLiteral("# recette"), QStringLiteral("# recettes"))
                             + QStringLiteral(" en ") + QString::number(chrono.elapsed() / 1000) + QStringLiteral(" sec."),
                         true);
    liste->CompteRecettesAffichees();
    arbre->show();
    if (premiereRacine) {
        premiereRacine.setExpanded(true);
        premiereRacine.EnsureVisible();
    }
}

void frmRechParCategories::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmRechParCategories::Form_Resize()
{
    QWidget *fenetre = CadreFenetre(this);
    if (fenetre->isMinimized() || RedimensionnementEnCours)
        return;
    TailleMiniFenetre(fenetre, 4725, 5000);
    setH(Frame4, H(this) - T(Frame4) - 120);
    setW(Frame4, W(this) - 2 * L(Frame4));
    setH(ListeCat, H(Frame4) - 60 - T(ListeCat));
    setW(ListeCat, W(Frame4) - 2 * L(ListeCat));
}
