/*
 * Builds the word-search window and runs the search, with an optional replacement, from one
 * handler. The constructor lays out the controls and sets their starting values before it connects
 * the signals; the small click handlers then keep dependent options consistent. cmdRechMot_Click
 * checks the input, copies the choices into a criteria object, scans the recipes, writes the
 * collected changes, and only then fills the hit tree that belongs to frmListeRecettes. The scan
 * lets user events through, so m_enCours keeps a second search from starting inside the first.
 * When the shown recipe was among those rewritten, reafficheRecette shows it again at the end.
 */
#include "windows/FenetreRechParMots.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RechercheParMots.h"
#include "recipes/RecherchesMemorisees.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParCategories.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

using namespace twips;

namespace {
// A QPointer turns null by itself when the window is destroyed, so existe() then answers false and
// the next instance() builds a new window instead of returning a dangling pointer.
QPointer<frmRechParMots> g_instance;

// The shown recipe, when a replacement changed it, is shown again from the new store, so that nothing
// kept of its old text (the text as shown, a pending edit) can be written back over the replacement.
void reafficheRecette(const std::vector<int> &numeros)
{
    int n = 0;
    // Keys of recipe nodes are "R-" followed by the record number: "R-12" gives 12 below. With any
    // other key no recipe is on show and there is nothing to refresh.
    if (!RecetteAffichee.CleNoeudAffiche.startsWith(QLatin1String("R-")))
        return;
    n = RecetteAffichee.CleNoeudAffiche.mid(2).toInt();
    if (std::find(numeros.begin(), numeros.end(), n) == numeros.end())
        return;
    // Both flags are lowered before the node is clicked below, so the old text no longer counts as
    // a pending edit when the recipe is shown again.
    RecetteAffichee.TexteRecetteModifie = false;
    RecetteAffichee.CategoriesRecetteModifiees = false;
    frmListeRecettes *liste = frmListeRecettes::instance();
    Noeud noeud = liste->ListeRecettesAffichees->Item(RecetteAffichee.CleNoeudAffiche);
    if (!noeud) {
        // Not listed any more: nothing of it stays on show.
        RecetteAffichee = EtatRecetteAffichee{};
        liste->AfficheCadreListe();
        return;
    }
    noeud.setSelected(true);
    liste->ListeRecettesAffichees_NodeClick(noeud);
}

// Formats two samples as one hint line: dq("poulet", "riz") gives Ex : "poulet", "riz". The
// arguments are UTF-8 because the samples hold accented letters.
QString dq(const char *a, const char *b)
{
    return QStringLiteral("Ex : \"") + QString::fromUtf8(a) + QStringLiteral("\", \"") + QString::fromUtf8(b)
           + QLatin1Char('"');
}
}

// g_instance is assigned only when the constructor has returned, so code that runs during
// construction still sees existe() answer false and must not call instance().
frmRechParMots *frmRechParMots::instance()
{
    if (!g_instance)
        g_instance = new frmRechParMots;
    return g_instance;
}

// Lets a caller test for the window without creating it, which instance() would do.
bool frmRechParMots::existe()
{
    return !g_instance.isNull();
}

// The controls are children of the window or of its frames, so Qt deletes them with it.
frmRechParMots::~frmRechParMots() = default;

// Positions and sizes are in twips, relative to the parent: the window for the title bar and the
// two frames, a frame for everything else. The resize comes after all controls exist because
// resizing leads to Form_Resize, which uses Frame3.
frmRechParMots::frmRechParMots(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRechParMots"));
    setWindowTitle(QStringLiteral("Recherche par mots"));
    auto nomme = [](QWidget *w, const QString &nom) {
        w->setObjectName(nom);
        return w;
    };
    IconeFenetre = new Etiquette(this);
    place(IconeFenetre, 60, 30, 300, 300);
    LblNomFenetre = new Etiquette(QStringLiteral("Recherche par mots"), this);
    nomme(LblNomFenetre, QStringLiteral("LblNomFenetre"));
    place(LblNomFenetre, 420, 30, 3600, 300);
    DeplaceFenetre(LblNomFenetre, this);
    FenetreFerme = new QPushButton(QStringLiteral("X"), this);
    nomme(FenetreFerme, QStringLiteral("FenetreFerme"));
    place(FenetreFerme, 4300, 30, 300, 300);

    Frame1 = new QGroupBox(this);
    place(Frame1, 60, 400, 4600, 1900);
    Frame3 = new QGroupBox(this);
    place(Frame3, 60, 2350, 4600, 4805);
    const char *titres[5] = {"Mot ou groupe de mots à rechercher :", "Champs à inclure dans la recherche :",
                             "Etendue de la recherche :", "Condition entre les champs :", "Filtres particuliers"};
    // Only the first label belongs to Frame1. The index does not follow the vertical order:
    // Label2[3] is placed at 1600, above Label2[2] at 1960.
    for (int i = 0; i < 5; ++i) {
        Label2[i] = new Etiquette(QString::fromUtf8(titres[i]), i == 0 ? Frame1 : Frame3);
        nomme(Label2[i], QStringLiteral("Label2_") + QString::number(i));
    }
    place(Label2[0], 120, 120, 4300, 240);
    TextCherche = new QLineEdit(Frame1);
    nomme(TextCherche, QStringLiteral("TextCherche"));
    place(TextCherche, 120, 400, 4300, 315);
    TypeMotCherche[0] = new QRadioButton(QStringLiteral("Un ou plusieurs mots entiers (sans ordre)"), Frame1);
    TypeMotCherche[1] = new QRadioButton(QStringLiteral("Une chaine de caractères (dans l'ordre)"), Frame1);
    ExempleRech[0] = new Etiquette(dq("chocolat gâteau", "poulet poivron"), Frame1);
    ExempleRech[1] = new Etiquette(dq("gâteau au chocolat", "poulet basq"), Frame1);
    // Each choice has its example 260 twips under it, and the pairs are 520 apart: the buttons are
    // at 800 and 1320, the examples at 1060 and 1580.
    for (int i = 0; i < 2; ++i) {
        nomme(TypeMotCherche[i], QStringLiteral("TypeMotCherche_") + QString::number(i));
        nomme(ExempleRech[i], QStringLiteral("ExempleRech_") + QString::number(i));
        place(TypeMotCherche[i], 120, 800 + 520 * i, 4300, 255);
        place(ExempleRech[i], 400, 1060 + 520 * i, 4000, 240);
    }
    // Radio buttons exclude each other within one parent, so this pair in Frame1 is independent of
    // the Option1 pair in Frame3. Moving one into the other's frame would join the two groups.
    TypeMotCherche[1]->setChecked(true);

    place(Label2[1], 120, 120, 4300, 240);
    const char *zones[4] = {"Titre de la recette", "Nombre d'ingrédients", "Texte de la recette",
                            "Catégorie (1 ou 2) de la recette"};
    // Tops by index, not in visual order: the ingredient count (index 1) comes last at 1240, after
    // the three text zones. Its box is narrower, ending at 240 + 2300 = 2540, to leave room for
    // the combo at 2600.
    const int hauts[4] = {400, 1240, 680, 960};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(zones[i]), Frame3);
        nomme(Check1[i], QStringLiteral("Check1_") + QString::number(i));
        place(Check1[i], 240, hauts[i], i == 1 ? 2300 : 4200, 255);
    }
    // Ticked before the signals are connected, so no handler runs during construction.
    Check1[0]->setChecked(true);
    cmboNbIngredients = new QComboBox(Frame3);
    nomme(cmboNbIngredients, QStringLiteral("cmboNbIngredients"));
    place(cmboNbIngredients, 2600, 1200, 1800, 315);
    // Shown only while the ingredient-count filter is ticked, which it is not on creation.
    cmboNbIngredients->setVisible(false);
    place(Label2[3], 120, 1600, 2600, 240);
    Combo2 = new QComboBox(Frame3);
    nomme(Combo2, QStringLiteral("Combo2"));
    place(Combo2, 2800, 1560, 1000, 315);
    place(Label2[2], 120, 1960, 4300, 240);
    Option1[0] = new QRadioButton(QStringLiteral("Toutes les recettes de la base"), Frame3);
    Option1[1] = new QRadioButton(QStringLiteral("Seulement les recettes déjà listées"), Frame3);
    for (int i = 0; i < 2; ++i) {
        nomme(Option1[i], QStringLiteral("Option1_") + QString::number(i));
        place(Option1[i], 240, 2240 + 280 * i, 4200, 255);
    }
    Option1[0]->setChecked(true);
    place(Label2[4], 120, 2880, 4300, 240);
    CheckPhoto = new QCheckBox(QStringLiteral("Seulement les recettes avec photo"), Frame3);
    nomme(CheckPhoto, QStringLiteral("CheckPhoto"));
    place(CheckPhoto, 240, 3160, 4200, 255);
    Check5 = new QCheckBox(QStringLiteral("Seulement dans les recettes personnelles"), Frame3);
    nomme(Check5, QStringLiteral("Check5"));
    place(Check5, 240, 3440, 4200, 255);
    SeulmtRecettesAvecCom = new QCheckBox(QStringLiteral("Seulement les recettes commentées"), Frame3);
    nomme(SeulmtRecettesAvecCom, QStringLiteral("SeulmtRecettesAvecCom"));
    place(SeulmtRecettesAvecCom, 240, 3720, 4200, 255);
    RemplacerPar = new QCheckBox(QStringLiteral("Remplacer par :"), Frame3);
    nomme(RemplacerPar, QStringLiteral("RemplacerPar"));
    place(RemplacerPar, 240, 4040, 1700, 255);
    TxtRemplace = new QLineEdit(Frame3);
    nomme(TxtRemplace, QStringLiteral("TxtRemplace"));
    place(TxtRemplace, 2000, 4000, 2400, 315);
    TxtRemplace->setVisible(false);
    cmdRechMot = new QPushButton(QStringLiteral("Lancer la recherche"), Frame3);
    nomme(cmdRechMot, QStringLiteral("cmdRechMot"));
    place(cmdRechMot, 1200, 4380, 2200, 360);

    // A value set by the program raises the handler as a click of the user does.
    for (int i = 0; i < 4; ++i)
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    connect(Check5, &QCheckBox::toggled, this, &frmRechParMots::Check5_Click);
    connect(SeulmtRecettesAvecCom, &QCheckBox::toggled, this, &frmRechParMots::SeulmtRecettesAvecCom_Click);
    connect(RemplacerPar, &QCheckBox::toggled, this, &frmRechParMots::RemplacerPar_Click);
    connect(FenetreFerme, &QPushButton::clicked, this, &frmRechParMots::FenetreFerme_Click);
    connect(cmdRechMot, &QPushButton::clicked, this, &frmRechParMots::cmdRechMot_Click);
    // Enter in the search field takes the same path as the button, with the same checks and the
    // same guard.
    connect(TextCherche, &QLineEdit::returnPressed, this, &frmRechParMots::cmdRechMot_Click);
    resize(TwipsVersPixels(4725), TwipsVersPixels(7275));
    Form_Load();
}

// The lists are cleared before being filled, so a second call would not duplicate the entries.
void frmRechParMots::Form_Load()
{
    Combo2->clear();
    Combo2->addItems({QStringLiteral("Et"), QStringLiteral("Ou")});
    Combo2->setCurrentIndex(1);
    cmboNbIngredients->clear();
    // The order matters: cmdRechMot_Click passes the index of the selected class, not its text, to
    // BornesClasseIngredients.
    for (const char *classe : {"1-3 ingrédients", "4-6 ingrédients", "7-9 ingrédients", "10-13 ingrédients",
                               "Plus de 13 ingrédients"})
        cmboNbIngredients->addItem(QString::fromUtf8(classe));
    cmboNbIngredients->setCurrentIndex(0);
}

void frmRechParMots::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Nothing is laid out while the enclosing frame is minimised or RedimensionnementEnCours is set.
// Only Frame3 stretches; the other controls keep the places given by the constructor.
void frmRechParMots::Form_Resize()
{
    QWidget *fenetre = CadreFenetre(this);
    if (fenetre->isMinimized() || RedimensionnementEnCours)
        return;
    TailleMiniFenetre(fenetre, 4725, 7275);
    // At the minimum height of 7275 this gives 7275 - 2350 - 120 = 4805, the height the
    // constructor gave the frame.
    setH(Frame3, H(this) - T(Frame3) - 120);
}

// Index 1 shows or hides the class combo. Index 2 may not be unticked while Check5 is ticked: the
// box is ticked again after the message. That raises this handler once more, but the box is then
// ticked, so the condition fails and it stops there.
void frmRechParMots::Check1_Click(int index)
{
    if (index == 1) {
        cmboNbIngredients->setVisible(Check1[1]->isChecked());
    } else if (index == 2 && Check5->isChecked() && !Check1[2]->isChecked()) {
        MsgBox(QStringLiteral("L'option de recherche 'Seulement dans les recettes personnelles' nécessite une "
                              "recherche par contenu."),
               IconeMessage::Information, BoutonsMessage::Ok);
        Check1[2]->setChecked(true);
    }
}

// Ticking this filter also ticks the text zone; unticking it leaves the zone as it is.
// Check1_Click holds the other half of the rule.
void frmRechParMots::Check5_Click()
{
    if (Check5->isChecked())
        Check1[2]->setChecked(true);
}

// Ticks the text zone too, but Check1_Click does not stop the user from unticking it afterwards;
// cmdRechMot_Click refuses that combination when the search starts.
void frmRechParMots::SeulmtRecettesAvecCom_Click()
{
    if (SeulmtRecettesAvecCom->isChecked())
        Check1[2]->setChecked(true);
}

void frmRechParMots::RemplacerPar_Click()
{
    TxtRemplace->setVisible(RemplacerPar->isChecked());
    if (RemplacerPar->isChecked())
        TxtRemplace->setFocus();
}

// The window is hidden, not destroyed, so its fields keep their values for the next time it is
// shown.
void frmRechParMots::FenetreFerme_Click()
{
    CadreFenetre(this)->hide();
}

// cmdRechMot_Click does not go through this method: it reads the mode once and hands it to the
// scan in the criteria.
int frmRechParMots::RechMotChercheEquivalence(const QString &ChaineSource, const QStringList &MotsCherches) const
{
    return ChercheEquivalence(ChaineSource, MotsCherches, TypeMotCherche[1]->isChecked());
}

// Works in a fixed order: refusals, criteria, scan, rewrite of the store, hit tree, messages. A
// refusal returns before the job begins, so it leaves the hit tree's contents, the gauge and
// m_enCours untouched.
void frmRechParMots::cmdRechMot_Click()
{
    // The scan calls processEvents, which can deliver another click or Enter while this call is
    // still running; without this test a second search would start inside the first.
    if (m_enCours)
        return;
    // The mode, the replacement choice and the searched text are copied here, since the user can
    // still change the controls while the scan processes events.
    const bool modeChaine = TypeMotCherche[1]->isChecked();
    const bool remplacer = RemplacerPar->isChecked();
    const QString cherche = TextCherche->text();
    auto refus = [](const QString &texte) { MsgBox(texte, IconeMessage::Exclamation, BoutonsMessage::Ok); };
    if (!modeChaine && remplacer) {
        refus(QStringLiteral("Le rechercher/remplacer ne fonctionne pas sur une recherche par mot entier."));
        return;
    }
    if (SeulmtRecettesAvecCom->isChecked() && !Check1[2]->isChecked()) {
        refus(QStringLiteral("La recherche dans les commentaires de recettes nécessite de cocher la recherche "
                             "dans le texte."));
        return;
    }
    // The comparison is exact, so a change of case alone, such as "sel" to "Sel", is accepted.
    if (remplacer && TxtRemplace->text() == cherche) {
        refus(QStringLiteral("Les termes à rechercher et à remplacer sont identiques !"));
        return;
    }
    // Check1[1] is left out of the test because it only narrows the hits and gives no zone to look
    // in.
    if (!Check1[0]->isChecked() && !Check1[2]->isChecked() && !Check1[3]->isChecked()) {
        refus(QStringLiteral("Aucune zone de recherche n'est spécifiée !"));
        return;
    }
    // Typed text that holds no word would find nothing; a replacement the files cannot store would be
    // written with "?" in place of its characters.
    if (TermesSansMot(cherche, modeChaine)) {
        refus(modeChaine ? QStringLiteral("La chaine à rechercher ne contient que des espaces.")
                         : QStringLiteral("Le texte à rechercher ne contient aucun mot : les espaces et les "
                                          "caractères , . ; ( ) : [ ] ! ' # séparent les mots."));
        return;
    }
    if (remplacer && !donnees::VerifieTexteEnregistrable(TxtRemplace->text()))
        return;

    frmListeRecettes *liste = frmListeRecettes::instance();
    ArbreCles *arbre = liste->ListeRecettesAffichees;
    // Called before the recipe count and the records are read, so that the search works on the
    // store as this call leaves it.
    liens::SauveModifRecette(true);
    liste->AfficheCadreListe();
    if (NbRecettes == 0) {
        refus(QStringLiteral("Aucune recette enregistrée."));
        return;
    }

    CriteresRechercheMots c;
    c.texteCherche = cherche;
    c.modeChaine = modeChaine;
    c.titre = Check1[0]->isChecked();
    c.texte = Check1[2]->isChecked();
    c.categories = Check1[3]->isChecked();
    c.filtreIngredients = Check1[1]->isChecked();
    c.condition_Et = Combo2->currentText() == QLatin1String("Et");
    c.avecPhoto = CheckPhoto->isChecked();
    c.personnelles = Check5->isChecked();
    c.commentees = SeulmtRecettesAvecCom->isChecked();
    c.remplacer = remplacer;
    c.remplacement = TxtRemplace->text();
    if (Option1[1]->isChecked()) {
        // As many nodes as Combo3 has entries is taken to mean that the tree holds its type nodes
        // and no recipe: with 8 entries, 8 nodes are refused and 9 go on.
        if (arbre->Count() == liste->Combo3->count()) {
            refus(QStringLiteral("Aucune recette de listée. Il faut sélectionner une recherche sur toutes les recettes"));
            return;
        }
        c.modeListe = true;
        // The numbers are taken now because the tree they come from is refilled once there are
        // hits.
        c.listees = liste->NumerosAffiches();
        if (c.listees.empty()) {
            refus(QStringLiteral("La recherche précédente n'a donné aucun résultat !"));
            return;
        }
    }
    if (c.filtreIngredients)
        BornesClasseIngredients(cmboNbIngredients->currentIndex(), c.borneBasse, c.borneHaute);
    // The option is rounded to a whole number, halves going to the even one by default: 2.5 gives
    // 2. Zero, a negative value or one that is not a number gives 0, and the cap of 2e9 keeps the
    // conversion within the range of int.
    const double limite = std::nearbyint(donnees::ValeurNombre(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"))));
    c.limite = limite > 0 ? int(std::min(limite, 2e9)) : 0;

    // The job.
    m_enCours = true;
    int pourcentage = 0;
    liens::AfficheJaugeTraitement(pourcentage);
    liens::AfficheStatut(QStringLiteral("Recherche par mot en cours..."), QString(), true);
    // The tree stays hidden through the scan and the filling, and is shown again once its content
    // is final.
    arbre->hide();
    qint64 rafraichi = QDateTime::currentSecsSinceEpoch();
    liens::DebutTraitement();
    liens::AfficheTraitement(QStringLiteral("Stopper la recherche par mot"), QString());

    ResultatRechercheMots r;
    // The callback receives the recipes scanned, the percentage and the hits so far; returning
    // false asks the scan to stop. No later step tests for a stop, so whatever r holds by then is
    // still written and listed.
    ParcourtRechercheMots(
        c,
        [&](int k, int p, int hits) {
            // The clock counts whole seconds, so the gauge and the status are redrawn at most once
            // per second, while events are processed at each call so that a stop request is
            // noticed.
            const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
            if (maintenant - rafraichi >= 1) {
                pourcentage = p;
                liens::AfficheJaugeTraitement(pourcentage);
                liens::AfficheStatut(TexteSelonNombre(k, QStringLiteral("# recette scannée"),
                                                      QStringLiteral("# recettes scannées"))
                                         + QStringLiteral(", ")
                                         + TexteSelonNombre(hits, QStringLiteral("# correspondance"),
                                                            QStringLiteral("# correspondances")),
                                     QString(), true);
                rafraichi = maintenant;
            }
            QCoreApplication::processEvents();
            return !liens::ArretTraitementDemande();
        },
        r);

    // The changes found are written in one rewrite of the store.
    BilanRemplacement bilan;
    // Kept for the choice of the marked terms below, where having nothing to write must be told
    // apart from a rewrite that did not take place.
    const bool aEcrire = !r.changements.empty();
    if (aEcrire) {
        liens::AfficheStatut(QStringLiteral("Mise à jour des index après remplacement..."), QString(), true);
        bilan = AppliqueRemplacements(r);
        // The category window is refreshed only if it already exists; calling instance() without
        // the test would create it.
        if (bilan.categoriesChangees && frmRechParCategories::existe())
            frmRechParCategories::instance()->RemplitArbreCategories();
    }

    const int nbHits = int(r.trouvailles.size());
    // Without hits the tree is not refilled, so the previous list stays on show.
    if (nbHits > 0) {
        liste->RemplitArbreTypes();
        // One object serves the whole filling and is handed to each AjouteResultat call, so it
        // must be declared outside the loop.
        SuiteTitres titres;
        for (const TrouvailleMots &t : r.trouvailles)
            liste->AjouteResultat(t.numero, t.entree, titres);
    }
    pourcentage = 100;
    liens::AfficheJaugeTraitement(pourcentage);
    liens::FermeTraitement();
    liste->CompteRecettesAffichees();
    int nbAffichees = nbHits;
    // The status counts what the tree still lists: with 12 recipes left from an earlier search and
    // no hit now, it is given 12, while the message below says that nothing matched.
    if (nbHits == 0)
        nbAffichees = int(liste->NumerosAffiches().size());
    liens::AfficheStatut(QString(),
                         TexteSelonNombre(nbAffichees, QStringLiteral("# recette proposée"),
                                          QStringLiteral("# recettes proposées")),
                         true);
    arbre->show();
    liens::FinTraitement();
    if (nbHits > 0) {
        liste->MemoriseRecherche(QStringLiteral("Recherche sur \"") + cherche + QLatin1Char('"'), nbHits,
                                 RechercheParMots);
        // After a replacement the hits hold the new text (unless the rewrite was refused).
        const QString termes = remplacer && (bilan.ecrit || !aEcrire) ? TxtRemplace->text() : cherche;
        MarquesRecherche.TermesRecherche = termes;
        // Replacing by an empty text removes the searched words, which leaves nothing to mark in
        // the recipes.
        if (!termes.isEmpty()) {
            EffaceMarquesRecherche();
            if (modeChaine)
                MarquesRecherche.MarqueChaine = true;
            else
                MarquesRecherche.MarqueMotsEntiers = true;
        }
    } else {
        MsgBox(QStringLiteral("Aucune recette ne correspond à votre recherche."), IconeMessage::Information,
               BoutonsMessage::Ok);
    }
    const QString bilanTexte = TexteBilanRemplacement(c, r, bilan);
    if (!bilanTexte.isEmpty())
        MsgBox(bilanTexte, IconeMessage::Information, BoutonsMessage::Ok);
    // Unticked so that the next search does not replace again by accident. The signal also hides
    // TxtRemplace, whose text has already been used above.
    RemplacerPar->setChecked(false);
    liens::FinTraitement();
    // Done after the tree is filled, because the shown recipe is looked up there by its key.
    if (bilan.ecrit)
        reafficheRecette(bilan.numeros);
    // Released last, so the guard also covers the message boxes and the redisplay of the recipe.
    m_enCours = false;
}
