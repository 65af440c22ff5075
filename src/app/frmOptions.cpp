/*
 * Builds the options window and keeps its controls and the program's settings in step. There is
 * one window at a time, created on first request inside the main window's MDI area and held by
 * g_fenetre. A connected control writes its setting as soon as it changes, so there is no OK
 * button and nothing to save on closing. AppliqueReglages works the other way, loading stored
 * values into the controls, and passes through the same signals.
 */
#include "app/frmOptions.h"
#include "platform/widgets/TexteSimple.h"
#include "app/FenetresRecettes.h"
#include "app/frmPrincipal.h"
#include "app/Traitement.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/Parametres.h"
#include "shared/TableOptions.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A QPointer turns null by itself when the window is destroyed, even through its MDI frame, so
// instance() then builds a new window instead of returning a dangling pointer.
QPointer<frmOptions> g_fenetre;

// Yes/no settings are stored as the letters "O" and "N".
QString ouiNon(bool b)
{
    return b ? QStringLiteral("O") : QStringLiteral("N");
}

QCheckBox *caseACocher(QWidget *parent, const char *nom, const QString &libelle)
{
    auto *c = new QCheckBox(libelle, parent);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

// A check box writes its setting each time its value changes, by the user or by the program.
void relieReglage(QCheckBox *c, const char *reglage)
{
    // The lambda keeps its own copy of the name, since it runs long after this function has
    // returned. The box is also the connection's context, so the link ends with it.
    const QString nom = QString::fromLatin1(reglage);
    QObject::connect(c, &QCheckBox::toggled, c, [nom](bool coche) { ModifieValeurOption(nom, ouiNon(coche)); });
}

// The number is rewritten in plain form: "007" is stored as "7". The field itself keeps what was
// typed, so while it reads "12a" the setting stays at the last valid count, 12.
void relieNombre(QLineEdit *zone, const char *reglage)
{
    const QString nom = QString::fromLatin1(reglage);
    QObject::connect(zone, &QLineEdit::textChanged, zone, [nom](const QString &texte) {
        // Only a count that a search can use is kept; anything else leaves the last one in force.
        if (NombreResultatsValide(texte))
            ModifieValeurOption(nom, QString::number(texte.toInt()));
    });
}
}

bool NombreResultatsValide(const QString &texte)
{
    // Nine digits reach 999999999 at most, which fits a 32-bit int, so the toInt calls here and in
    // relieNombre cannot overflow.
    if (texte.isEmpty() || texte.size() > 9)
        return false;
    // Only the digits 0 to 9 pass: "-5", "+5" and " 5" are refused, as are digits of other
    // scripts.
    for (QChar c : texte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // "0" and "000" get through the digit test and are refused here.
    return texte.toInt() >= 1;
}

frmOptions *frmOptions::instance()
{
    if (!g_fenetre) {
        g_fenetre = new frmOptions();
        // The form becomes a child of the MDI frame. The frame has no border of its own, which is
        // why the constructor draws a title bar.
        QMdiSubWindow *sous = frmPrincipal::instance()->zone()->addSubWindow(g_fenetre, Qt::FramelessWindowHint);
        sous->setObjectName(QStringLiteral("frmOptions_Cadre"));
        sous->adjustSize();
        sous->setFixedSize(sous->sizeHint());
        sous->hide();
        // ActiveFenetres has already gone through its list if the window is born in the middle of
        // a job, so it takes the disabled state here; FinTraitement enables it with the others.
        if (TraitementEnCours())
            g_fenetre->setEnabled(false);
    }
    return g_fenetre;
}

// Null when the window has not been created; unlike instance(), asking never builds it.
frmOptions *frmOptions::existante()
{
    return g_fenetre;
}

void frmOptions::detruit()
{
    if (!g_fenetre)
        return;
    // The frame has to be found while g_fenetre still points to the form. The pointer is cleared
    // before the delete, so code running during the destruction finds no window through
    // existante().
    QWidget *cadre = CadreFenetre(g_fenetre);
    g_fenetre = nullptr;
    delete cadre;
}

frmOptions::frmOptions()
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options diverses"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(4, 4, 4, 8);

    // Title bar drawn by the window itself: icon, caption label that drags the window, close button.
    auto *titre = new QHBoxLayout();
    IconeFenetre = new Etiquette(this);
    IconeFenetre->setObjectName(QStringLiteral("IconeFenetre"));
    IconeFenetre->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    LblNomFenetre = new Etiquette(QStringLiteral("Options diverses"), this);
    LblNomFenetre->setObjectName(QStringLiteral("LblNomFenetre"));
    QFont gras = LblNomFenetre->font();
    gras.setBold(true);
    LblNomFenetre->setFont(gras);
    FenetreFerme = new QPushButton(this);
    FenetreFerme->setObjectName(QStringLiteral("FenetreFerme"));
    FenetreFerme->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FenetreFerme->setFlat(true);
    FenetreFerme->setFixedSize(20, 20);
    titre->addWidget(IconeFenetre);
    titre->addWidget(LblNomFenetre, 1);
    titre->addWidget(FenetreFerme);
    disposition->addLayout(titre);

    Frame7 = new QFrame(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);
    disposition->addWidget(Frame7);
    auto *grille = new QVBoxLayout(Frame7);

    const char *libelles[9] = {"Autres options :", "Liste des recherches précédentes :",
                               "Recherche par ingrédient :", "meilleures correspondances", "Proposer les",
                               "Recherche par mot/par catégorie :", "S'arrêter au bout de", "correspondances",
                               "Au démarrage :"};
    // The texts follow the index of Label10, not the order on screen: the layout below puts label
    // 4, the count field and then label 3 on one row, reading "Proposer les 100 meilleures
    // correspondances".
    for (int i = 0; i < 9; ++i) {
        Label10[i] = new Etiquette(QString::fromUtf8(libelles[i]), Frame7);
        Label10[i]->setObjectName(QStringLiteral("Label10_%1").arg(i));
    }
    // These five are the section headings; the other four are the words around the two count
    // fields.
    for (int i : {0, 1, 2, 5, 8}) {
        QFont f = Label10[i]->font();
        f.setBold(true);
        Label10[i]->setFont(f);
    }

    ColoreIngredientTempo = caseACocher(
        Frame7, "ColoreIngredientTempo", QStringLiteral("Coloration temporisée des ingrédients (pour ordinateurs anciens)"));
    ColoreIngredientTempo->setToolTip(
        QStringLiteral("Colore les ingrédients une fraction de seconde après avoir cliqué sur la recette."));
    chkInclurePhotoDansRecette = caseACocher(Frame7, "chkInclurePhotoDansRecette",
                                             QStringLiteral("Incruster la photo de la recette dans le texte"));
    ColoreIngredients = caseACocher(Frame7, "ColoreIngredients",
                                    QStringLiteral("Colorer les ingrédients correspondants de la recette"));
    MemoriserRecettes =
        caseACocher(Frame7, "MemoriserRecettes", QStringLiteral("Activer la mémorisation des recherches"));
    EffacerRecherches = caseACocher(Frame7, "EffacerRecherches", QStringLiteral("Effacer les recherches en quittant"));
    SeLimiterAuxIngredientsProposes = caseACocher(
        Frame7, "SeLimiterAuxIngredientsProposes",
        QStringLiteral("Ne pas retenir la recette si elle contient d'autres ingrédients que ceux sélectionnés"));
    // This starting text is set before relieNombre connects the field, so building the window does
    // not overwrite the stored count.
    NbResultats_RechIngred = new QLineEdit(QStringLiteral("100"), Frame7);
    NbResultats_RechIngred->setObjectName(QStringLiteral("NbResultats_RechIngred"));
    NbResultats_RechIngred->setMaximumWidth(60);
    NbResultats_RechMot = new QLineEdit(QStringLiteral("100"), Frame7);
    NbResultats_RechMot->setObjectName(QStringLiteral("NbResultats_RechMot"));
    NbResultats_RechMot->setMaximumWidth(60);
    // The index is the value stored in TYPE_AFFICHAGE_AU_DEMARRAGE, hence 1 and 2. Sharing the
    // parent Frame7 makes the two buttons exclusive.
    Option2[1] = new QRadioButton(QStringLiteral("Afficher 10 recettes au hasard"), Frame7);
    Option2[1]->setObjectName(QStringLiteral("Option2_1"));
    Option2[2] = new QRadioButton(QStringLiteral("Recettes de la dernière catégorie sélectionnée"), Frame7);
    Option2[2]->setObjectName(QStringLiteral("Option2_2"));

    grille->addWidget(Label10[0]);
    grille->addWidget(ColoreIngredientTempo);
    grille->addWidget(chkInclurePhotoDansRecette);
    grille->addWidget(ColoreIngredients);
    grille->addWidget(Label10[1]);
    grille->addWidget(MemoriserRecettes);
    grille->addWidget(EffacerRecherches);
    grille->addWidget(Label10[2]);
    auto *ligneIngr = new QHBoxLayout();
    ligneIngr->addWidget(Label10[4]);
    ligneIngr->addWidget(NbResultats_RechIngred);
    ligneIngr->addWidget(Label10[3]);
    ligneIngr->addStretch(1);
    grille->addLayout(ligneIngr);
    grille->addWidget(SeLimiterAuxIngredientsProposes);
    grille->addWidget(Label10[5]);
    auto *ligneMot = new QHBoxLayout();
    ligneMot->addWidget(Label10[6]);
    ligneMot->addWidget(NbResultats_RechMot);
    ligneMot->addWidget(Label10[7]);
    ligneMot->addStretch(1);
    grille->addLayout(ligneMot);
    grille->addWidget(Label10[8]);
    grille->addWidget(Option2[1]);
    grille->addWidget(Option2[2]);

    relieReglage(ColoreIngredientTempo, "COLORE_INGREDIENT_TEMPORISEE");
    relieReglage(MemoriserRecettes, "MEMORISE_RECHERCHES");
    relieReglage(EffacerRecherches, "EFFACER_RECHERCHES_EN_QUITTANT");
    relieReglage(SeLimiterAuxIngredientsProposes, "SE_LIMITER_INGREDIENTS_RECHERCHES");
    relieReglage(chkInclurePhotoDansRecette, "INCRUSTER_PHOTO_DANS_TEXTE");
    // A second link on the same box: once the setting is written, turning the option on also puts
    // away a photo window that is on screen. The photo window may not exist, hence the null test
    // before its frame is asked for.
    connect(chkInclurePhotoDansRecette, &QCheckBox::toggled, this, [](bool coche) {
        QWidget *photo = Fenetres().fenetre(QStringLiteral("frmPhoto"));
        if (coche && photo && CadreFenetre(photo)->isVisible())
            MasqueFenetre(photo);
    });
    relieNombre(NbResultats_RechIngred, "NB_RESULTATS_RECH_INGR");
    relieNombre(NbResultats_RechMot, "NB_RESULTATS_RECH_MOT");
    for (int i : {1, 2})
        connect(Option2[i], &QRadioButton::toggled, this, [i](bool choisi) {
            // Moving from one button to the other fires toggled on both. Without this test the
            // button being switched off would write its index too, and could replace the new
            // choice.
            if (choisi)
                ModifieValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE"), QString::number(i));
        });
    connect(FenetreFerme, &QPushButton::clicked, this, [this] { FenetreFerme_Click(); });
    DeplaceFenetre(LblNomFenetre);
}

frmOptions::~frmOptions() = default;

void frmOptions::AppliqueReglages(const ReglagesFenetres &r)
{
    // Setting a different text or state fires the connected signals, so the value is written back
    // to its setting. A stored count that NombreResultatsValide refuses is shown in the field but
    // not written again.
    NbResultats_RechIngred->setText(r.nbResultatsRechIngr);
    NbResultats_RechMot->setText(r.nbResultatsRechMot);
    chkInclurePhotoDansRecette->setChecked(r.incrusterPhotoDansTexte);
    int type = r.typeAffichageAuDemarrage;
    if (type != 1 && type != 2) {
        // No button of that index: the program would stop here at every start; the first one stands in.
        type = 1;
        // Written explicitly because setChecked below emits nothing when button 1 is already
        // checked, and the bad value would then stay stored. A stored 0 or 7 thus becomes 1.
        ModifieValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE"), QStringLiteral("1"));
    }
    Option2[type]->setChecked(true);
    SeLimiterAuxIngredientsProposes->setChecked(r.seLimiterIngredients);
    ColoreIngredientTempo->setChecked(r.coloreIngredientTemporisee);
    MemoriserRecettes->setChecked(r.memoriseRecherches);
    EffacerRecherches->setChecked(r.effacerRecherchesEnQuittant);
}

void frmOptions::FenetreFerme_Click()
{
    // The form is not deleted and g_fenetre keeps it, so the next instance() returns the same
    // window with its controls as they were.
    MasqueFenetre(this);
}
