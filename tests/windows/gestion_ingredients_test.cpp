// The ingredient manager, the ingredient editor and the value editor, offscreen, on a small base
// written record by record; every box is answered by the scripted responder.
#include "environnement_fenetres.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/CategoriesIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "ingredients/RestructurationIngredients.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ComboImage.h"
#include "shared/FonctionsChaine.h"
#include "windows/CommandesIngredient.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/SaisieVariables.h"
#include "verifie_base_ingredients.h"
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

using verifbase::litBaseExterne;

namespace {

// Starts from the program's blank record and gives it one name as displayed, singular and search
// name; the plural is left as the blank record has it.
EnregIngredient enreg(const QString &nom)
{
    EnregIngredient e = NouvelEnregIngredient();
    e.NOMAFFICHE = e.NOMSING = nom;
    e.NOMSINGRECH = nom;
    return e;
}
// GROUPE is the group's own number and SOUSGROUPE the number of its parent, -1 for a top group.
// NUMDEFAUT is a record number, not a group number: Racines holds 4 because Carotte is record 4.
EnregIngredient groupe(const QString &nom, float numero, float parent, float cat, int defaut = -1)
{
    EnregIngredient e = enreg(nom);
    e.ESTGROUPE = true;
    e.GROUPE = numero;
    e.SOUSGROUPE = parent;
    e.CAT = cat;
    e.NUMDEFAUT = defaut;
    return e;
}
// For a plain ingredient GROUPE is the number of the group it belongs to, 0 for none. The 40
// calories and the loss rate of 12.5 are read back by the editor tests.
EnregIngredient ingredient(const QString &nom, float groupeNum, float cat, bool defaut = false)
{
    EnregIngredient e = enreg(nom);
    e.GROUPE = groupeNum;
    e.CAT = cat;
    e.DEFAUT = defaut;
    e.CALCRU = 40;
    e.TAUXPERTE = 12.5;
    return e;
}
// Builds a synonym or a dose. RATTACHE is the record number of the node it hangs on, so it has to
// change whenever that node moves. ESTGROUPE is set only for the synonym of a group; a dose of a
// group does not carry it. Such records have no displayed name, which is why tests look them up by
// NOMSING.
EnregIngredient attache(const QString &nom, int rattache, bool estDose, bool deGroupe, float groupeNum, float cat)
{
    EnregIngredient e = enreg(nom);
    e.NOMAFFICHE.clear();
    e.ESTSYNO = !estDose;
    e.ESTDOSE = estDose;
    e.ESTGROUPE = deGroupe && !estDose;
    e.RATTACHE = rattache;
    e.GROUPE = groupeNum;
    e.CAT = cat;
    if (estDose)
        e.POIDSM = 5;
    return e;
}

// A character typed in a box, as the keyboard delivers it.
void tape(QWidget *w, QChar c)
{
    // The key code is 0 and the character travels as the event's text, which is what a line edit
    // inserts. The release is sent too, so code that listens to it runs as well.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

// A base of nine records with a case of each kind: a top group, a sub-group with a default
// ingredient, ingredients with and without a group, synonyms and doses of both. Tests name records
// by number, so a change in the order here changes the numbers they expect.
class GestionIngredients : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        // Records in their sorted places: groups, grouped ingredients, ungrouped, synonyms, doses.
        const std::vector<EnregIngredient> base = {
            groupe(QStringLiteral("Légumes"), 1, -1, 1),                    // 1
            groupe(QStringLiteral("Racines"), 2, 1, 1, 4),                  // 2
            ingredient(QStringLiteral("Poireau"), 1, 1),                    // 3
            ingredient(QStringLiteral("Carotte"), 2, 1, true),              // 4
            ingredient(QStringLiteral("Sel"), 0, 2),                        // 5
            attache(QStringLiteral("Légume"), 1, false, true, 1, 1),        // 6 synonym of a group
            attache(QStringLiteral("Daucus"), 4, false, false, 2, 1),       // 7 synonym of Carotte
            attache(QStringLiteral("Botte"), 1, true, false, 1, 1),         // 8 dose of a group
            attache(QStringLiteral("Pincée"), 5, true, false, 0, 2),        // 9 dose of Sel
        };
        // Records are numbered from 1 while the vector starts at 0.
        for (size_t k = 0; k < base.size(); ++k)
            ASSERT_TRUE(EcritIngredient(int(k) + 1, base[k]));
        NbIngredients = int(base.size());
        ASSERT_TRUE(InitialiseBaseIngredients());
        // The row index is the category number used in CAT. Row 3, named dispo, is a vacant row,
        // so the editor offers two categories and not three.
        TableCategoriesIngredients = {};
        TableCategoriesIngredients.Lignes[1] = {QStringLiteral("Légumes"), QStringLiteral("Légumes"), QStringLiteral("1")};
        TableCategoriesIngredients.Lignes[2] = {QStringLiteral("Condiments"), QStringLiteral("Condiments"), QStringLiteral("2")};
        TableCategoriesIngredients.Lignes[3] = {QStringLiteral("dispo"), QStringLiteral("-"), QStringLiteral("3")};
        TableCategoriesIngredients.Nb = 3;
    }
    void TearDown() override
    {
        if (SaisieVariables::existe())
            delete SaisieVariables::instance();
        if (frmEditionIngredient::existe())
            delete frmEditionIngredient::instance();
        if (frmGestionIngredient::existe())
            delete frmGestionIngredient::instance();
        // A test may have installed a link that captures its own local variables, so the links are
        // emptied after the three windows are gone.
        LiensIngredients = {};
        EnvironnementFenetres::TearDown();
    }
    // The whole base file as bytes: comparing two such copies shows that a refused action wrote
    // nothing at all.
    static QByteArray baseBrute() { return testsupport::readBytes(CheminsFichiers.CheminIngredIndex); }
    static frmGestionIngredient *g() { return frmGestionIngredient::instance(); }
    static frmEditionIngredient *ed() { return frmEditionIngredient::instance(); }
    // Opens a record (0: new node) in the editor, the way a node click does.
    static frmEditionIngredient *ouvre(int n)
    {
        // The manager is shown before the editor is opened, as it is when a user clicks a node.
        g()->show();
        OuvreEditionIngredient(n);
        return ed();
    }
    // Stores the value and then signals the change, as the value editor does after an entry. The
    // signal is what enables the save button and starts the refresh timer; storing alone would
    // leave the editor unaware.
    static void propriete(const char *nom, const QString &valeur)
    {
        ModifieValeurOption(QString::fromLatin1(nom), valeur);
        SignaleModifVariable(NumeroOption(QString::fromLatin1(nom)));
    }
    // Lists the direct children as text and picture key, with a third part for a bold node. Only
    // loaded children appear, so a branch must be expanded first.
    static QStringList enfants(const Noeud &n)
    {
        QStringList r;
        for (Noeud c = n.Child(); c; c = c.Next())
            r << c.Text() + QLatin1Char('|') + c.Image() + (c.Bold() ? QStringLiteral("|gras") : QString());
        return r;
    }
};

// The search finds Carotte, record 4, but shows the top of its branch: Carotte is in Racines,
// Racines in Légumes, so the one node is record 1. Children are loaded when the node is expanded,
// and a marker per node remembers whether that was done.
TEST_F(GestionIngredients, SearchShowsTopGroupsAndLoadsChildrenOnce)
{
    g()->RechercheTexteIngredient(QStringLiteral("carot"));
    ASSERT_EQ(g()->ListeIngredients->Count(), 1);
    Noeud racine = g()->ListeIngredients->Item(1);
    EXPECT_EQ(racine.Key(), QStringLiteral("I- 1"));
    EXPECT_EQ(racine.Image(), QStringLiteral("I-2"));
    ASSERT_EQ(g()->MarqueursNoeuds.NbElementsListe(), 1);
    // Markers count from 0 and nodes from 1, so marker 0 belongs to node 1. The two lists must
    // keep the same length.
    EXPECT_EQ(g()->MarqueursNoeuds.RenvoieElement(0), QStringLiteral("NON TRAITE"));

    // The first argument is the node's index in the tree, the second its record number. They are
    // equal here only by chance: Racines, loaded last, is node 5 but record 2.
    g()->DeveloppeNoeudIngredient(1, 1);
    EXPECT_EQ(enfants(racine), (QStringList{QStringLiteral("Légume|I-3"), QStringLiteral("Botte|I-4"),
                                            QStringLiteral("Poireau|I-1"), QStringLiteral("Racines|I-2")}));
    EXPECT_EQ(g()->MarqueursNoeuds.RenvoieElement(0), QStringLiteral("FAIT"));
    EXPECT_EQ(g()->MarqueursNoeuds.NbElementsListe(), 5);
    g()->DeveloppeNoeudIngredient(1, 1);
    // The second expansion found the marker set and added nothing: one root and four children.
    EXPECT_EQ(g()->ListeIngredients->Count(), 5);
    // The sub-group's default ingredient is bold.
    g()->DeveloppeNoeudIngredient(5, 2);
    EXPECT_EQ(enfants(g()->ListeIngredients->Item(QStringLiteral("I- 2"))), QStringList{QStringLiteral("Carotte|I-1|gras")});
}

TEST_F(GestionIngredients, SearchCasesAndInactiveNodes)
{
    // A dose of an ungrouped ingredient shows that ingredient, once.
    g()->RechercheTexteIngredient(QStringLiteral("PINC"));
    // Pincée hangs on record 5, so the search shows Sel. The capitals show that the letter case
    // does not matter.
    ASSERT_EQ(g()->ListeIngredients->Count(), 1);
    EXPECT_EQ(g()->ListeIngredients->Item(1).Text(), QStringLiteral("Sel"));
    g()->RechercheTexteIngredient(QStringLiteral("introuvable"));
    EXPECT_EQ(g()->ListeIngredients->Count(), 0);
    EXPECT_EQ(g()->MarqueursNoeuds.NbElementsListe(), 0);

    EnregIngredient sel = LitIngredient(5);
    // ACTIF false is the deletion mark: the record stays in the base until a restructuring takes
    // it out.
    sel.ACTIF = false;
    ASSERT_TRUE(EcritIngredient(5, sel));
    g()->RechercheTexteIngredient(QStringLiteral("sel"));
    Noeud n = g()->ListeIngredients->Item(1);
    EXPECT_EQ(n.Image(), QStringLiteral("I-5"));
    EXPECT_EQ(n.ForeColor(), 255);

    // Clicking it and answering No leaves it marked and opens nothing; Yes takes the mark back.
    repondeur.prevoitReponse(ReponseMessage::Non);
    // Clicking a marked node asks a question first. The answer No must leave both the record and
    // the screen as they were, the answer Yes restores the mark and then opens the editor.
    g()->ListeIngredients_NodeClick(n);
    EXPECT_FALSE(LitIngredient(5).ACTIF);
    EXPECT_FALSE(frmEditionIngredient::existe() && ed()->isVisible());
    repondeur.prevoitReponse(ReponseMessage::Oui);
    g()->ListeIngredients_NodeClick(n);
    EXPECT_TRUE(LitIngredient(5).ACTIF);
    EXPECT_EQ(n.Image(), QStringLiteral("I-1"));
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(ed()->NumIngredient, 5);
}

TEST_F(GestionIngredients, RightClickOffersTheMenuForIngredientsAndGroupsOnly)
{
    QStringList vus;
    LiensIngredients.MenuIngredient = [&vus](const QPoint &, bool groupe, const QString &nom) {
        vus << (groupe ? QStringLiteral("G:") : QStringLiteral("I:")) + nom;
    };
    g()->RechercheTexteIngredient(QStringLiteral("e"));
    // Selecting the top group loads its children, which the keys used below, I- 8 and I- 3, need
    // in order to exist.
    g()->SelectionneNoeudIngredient(1);
    g()->ListeIngredients_MouseUp(Qt::RightButton, QPoint());
    g()->ListeIngredients->Item(QStringLiteral("I- 8")).setSelected(true);
    g()->ListeIngredients_MouseUp(Qt::RightButton, QPoint());
    g()->ListeIngredients->Item(QStringLiteral("I- 3")).setSelected(true);
    g()->ListeIngredients_MouseUp(Qt::RightButton, QPoint());
    // Three right clicks give two menus: Botte, record 8, is a dose and gets none.
    EXPECT_EQ(vus, (QStringList{QStringLiteral("G:Légumes"), QStringLiteral("I:Poireau")}));
}

// The lines the editor shows for each kind of node.
TEST_F(GestionIngredients, PropertyLinesOfTheSixKinds)
{
    // The dietetic section as it appears for an ingredient, and for a group that has no default
    // ingredient.
    const QStringList nomsDiet = {QStringLiteral("D-CRU"), QStringLiteral("CALCRU"), QStringLiteral("LIPCRU"),
                                  QStringLiteral("PROCRU"), QStringLiteral("GLUCRU"), QStringLiteral("APPROX")};
    struct Cas {
        int numero;
        int type;
        QStringList lignes;
    };
    const QStringList noms = {QStringLiteral("D-NOMS"), QStringLiteral("NOMSING"), QStringLiteral("NOMPLUR")};
    // Groups 1 and 2 show different lines although both are groups: Racines has a default
    // ingredient, so its own dietetic and weight lines are left out, while Légumes has none and
    // shows them. Synonyms and doses have no displayed name line, and end with the line naming the
    // node they hang on.
    const Cas cas[] = {
        {3, TypeIngredient,
         QStringList{QStringLiteral("NOMAFFICHE")} + noms + QStringList{QStringLiteral("NOMGROUPE")} + nomsDiet
             + QStringList{QStringLiteral("D-POIDS"), QStringLiteral("POIDSM"), QStringLiteral("POIDSC"),
                           QStringLiteral("DEFAUT"), QStringLiteral("TAUXPERTE")}},
        {1, TypeGroupe,
         QStringList{QStringLiteral("NOMAFFICHE")} + noms
             + QStringList{QStringLiteral("SOUSGROUPE"), QStringLiteral("POSSEDE_INGREDIENT_DEFAUT")} + nomsDiet
             + QStringList{QStringLiteral("D-POIDS"), QStringLiteral("POIDSM"), QStringLiteral("POIDSC"),
                           QStringLiteral("TAUXPERTE")}},
        {2, TypeGroupe,
         QStringList{QStringLiteral("NOMAFFICHE")} + noms
             + QStringList{QStringLiteral("SOUSGROUPE"), QStringLiteral("POSSEDE_INGREDIENT_DEFAUT")}},
        {7, TypeSynonymeIngredient, noms + QStringList{QStringLiteral("SYNO")}},
        {6, TypeSynonymeGroupe, noms + QStringList{QStringLiteral("SYNO")}},
        {9, TypeDoseIngredient,
         noms + QStringList{QStringLiteral("DOSE_GERE_DIETETIQUE"), QStringLiteral("D-INFOSDOSE"),
                            QStringLiteral("POIDSM_DOSE"), QStringLiteral("POIDSC_DOSE"), QStringLiteral("TAUXPERTE"),
                            QStringLiteral("DOSE")}},
        {8, TypeDoseGroupe,
         noms + QStringList{QStringLiteral("DOSE_GERE_DIETETIQUE"), QStringLiteral("D-INFOSDOSE"),
                            QStringLiteral("POIDSM_DOSE"), QStringLiteral("POIDSC_DOSE"), QStringLiteral("TAUXPERTE"),
                            QStringLiteral("DOSE")}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.numero);
        ouvre(c.numero);
        EXPECT_EQ(ed()->edition.typeNoeud, c.type);
        // Combo rows count from 0 and the kinds from 1.
        EXPECT_EQ(ed()->CboTypeIngredient->currentIndex() + 1, c.type);
        EXPECT_EQ(ed()->ComboCategorie->isVisibleTo(ed()), TypeAvecCategorie(c.type));
        QStringList arbre;
        for (int k = 1; k <= ed()->ProprietesIngredient->Count(); ++k)
            arbre << ed()->ProprietesIngredient->Item(k).Key();
        EXPECT_EQ(arbre, c.lignes);
        // Opening a record is not a change, so there is nothing to save yet. The kind of a stored
        // record is not changed through this box either; the conversion commands do that.
        EXPECT_FALSE(ed()->AjoutIngredients->isEnabled());
        EXPECT_FALSE(ed()->CboTypeIngredient->isEnabled());
    }
    // A dose that has its own dietetic values: the weight section only holds the weight of 1 ml.
    ouvre(9);
    // This answer changes which lines are shown, so the tree is rebuilt at once and the weight
    // section shrinks to one child.
    propriete("DOSE_GERE_DIETETIQUE", QStringLiteral("O"));
    EXPECT_TRUE(ed()->AjoutIngredients->isEnabled());
    EXPECT_EQ(enfants(ed()->ProprietesIngredient->Item(QStringLiteral("D-POIDS"))),
              QStringList{QStringLiteral("1 ml (ou 1 cm3) pèse : |N-1")});
    // Values shown from the record; the texts follow a change after the refresh.
    ouvre(3);
    EXPECT_EQ(ed()->ProprietesIngredient->Item(QStringLiteral("CALCRU")).Text(), QStringLiteral("Calories : 40"));
    EXPECT_EQ(ed()->ProprietesIngredient->Item(QStringLiteral("NOMGROUPE")).Text(), QStringLiteral("Nom du groupe : Légumes"));
    EXPECT_EQ(ValeurOption(QStringLiteral("TAUXPERTE")), QStringLiteral("12.5"));
    // The fixture never set this value; the editor shows it empty instead of showing a number for
    // an unknown value.
    EXPECT_EQ(ValeurOption(QStringLiteral("GLUCUIT")), QString());
    propriete("CALCRU", QStringLiteral("41"));
    // The tree texts are refreshed by a timer. The test checks that it was started and then calls
    // its handler itself, so it need not wait.
    EXPECT_TRUE(ed()->TimerMAJProprietes->isActive());
    ed()->TimerMAJProprietes_Timer();
    EXPECT_EQ(ed()->ProprietesIngredient->Item(QStringLiteral("CALCRU")).Text(), QStringLiteral("Calories : 41"));
    // A key that has no line in the tree must be passed over without an error.
    ed()->ModifieNoeud(QStringLiteral("INCONNU"), QStringLiteral("x"));
    // A new node starts blank as a plain ingredient whose kind can be chosen.
    ouvre(0);
    EXPECT_TRUE(ed()->CboTypeIngredient->isEnabled());
    EXPECT_EQ(ValeurOption(QStringLiteral("NOMAFFICHE")), QString());
    EXPECT_EQ(ValeurOption(QStringLiteral("CALCRU")), QString());
    EXPECT_EQ(ed()->ComboCategorie->count(), 2); // the vacant row is not offered
    EXPECT_FALSE(ed()->SupprimeIngredient->isVisibleTo(ed()));
    // Changing the kind keeps what was typed.
    propriete("NOMSING", QStringLiteral("Brin"));
    // The switch sets the flags of the new kind and hides the category, since a dose is not given
    // one here; the singular name is common to both kinds and survives.
    ed()->SelectionneType(TypeDoseIngredient);
    EXPECT_EQ(ValeurOption(QStringLiteral("ESTDOSE")), QStringLiteral("O"));
    EXPECT_EQ(ValeurOption(QStringLiteral("NOMSING")), QStringLiteral("Brin"));
    EXPECT_FALSE(ed()->ComboCategorie->isVisibleTo(ed()));
    EXPECT_TRUE(repondeur.vues.empty());
}

// Save cases of a new node: each refusal changes nothing in the file.
TEST_F(GestionIngredients, SaveRefusalsLeaveTheBaseUntouched)
{
    // A case gives the kind, the values typed in, the category (0 for none) and a part of the
    // expected message. The values go just far enough to reach one check, so a case also shows
    // which check answers first.
    struct Cas {
        int type;
        std::vector<std::pair<const char *, QString>> proprietes;
        int categorie;
        const char *message;
    };
    const QString top = QStringLiteral("Topinambour");
    // Several cases sit close to a limit: 41 letters where 40 are allowed, a loss rate of 150
    // where 100 is the end of the range, and a snowman, which Windows-1252 cannot hold. The name
    // sel in small letters clashes with Sel, so names are compared without regard to case.
    const Cas cas[] = {
        {TypeIngredient, {{"NOMSING", top}}, 1, "Le nom affiché n'a pas été indiqué !"},
        {TypeIngredient, {{"NOMAFFICHE", top}}, 1, "Le nom au singulier n'a pas été indiqué !"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", QStringLiteral("sel")}}, 1,
         "Un autre ingrédient (ou synonyme) porte déjà le même nom singulier/pluriel"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}}, 0, "La catégorie sélectionnée n'a pas été trouvée !"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"NOMGROUPE", QStringLiteral("Fruits")}}, 1,
         "Le nom du groupe n'existe pas !"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"NOMGROUPE", QStringLiteral("Légumes")}}, 2,
         "Le groupe de l'ingrédient est dans une autre catégorie !"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"DEFAUT", QStringLiteral("O")}}, 1,
         "Vous avez spécifié que l'ingrédient est par défaut sans indiquer le groupe."},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", QStringLiteral("Racines")}}, 1,
         "Le nom singulier est déjà attribué à un groupe d'ingrédient !"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"NOMPLUR", QStringLiteral("Racines")}}, 1,
         "Le nom pluriel est déjà attribué à un groupe d'ingrédient !"},
        {TypeIngredient, {{"NOMAFFICHE", QString(41, QLatin1Char('a'))}, {"NOMSING", top}}, 1,
         "Un nom ne peut pas dépasser 40 caractères"},
        {TypeIngredient, {{"NOMAFFICHE", QStringLiteral("Topi☃")}, {"NOMSING", top}}, 1,
         "contient un caractère qui ne peut pas être enregistré"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"CALCRU", QStringLiteral("-3")}}, 1,
         "doit être un nombre positif"},
        {TypeIngredient, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"TAUXPERTE", QStringLiteral("150")}}, 1,
         "Le taux de perte doit être un nombre compris entre 0 et 100."},
        {TypeSynonymeIngredient, {{"NOMSING", top}}, 0, "L'ingrédient auquel est rattaché ce synonymé n'a pas été indiqué !"},
        {TypeSynonymeIngredient, {{"NOMSING", top}, {"SYNO", QStringLiteral("Navet")}}, 0,
         "Le nom de l'ingrédient auquel est rattaché ce synonyme n'existe pas (doit coïncider avec le nom affiché) !"},
        {TypeSynonymeGroupe, {{"NOMSING", top}, {"SYNO", QStringLiteral("Sel")}}, 0,
         "Le nom du groupe auquel est rattaché ce synonyme n'existe pas (doit coïncider avec le nom affiché) !"},
        {TypeDoseIngredient, {{"NOMSING", top}, {"DOSE", QStringLiteral("Sel")}}, 0,
         "Le poids ou la contenance de cette dose n'est pas indiqué !"},
        {TypeDoseIngredient, {{"NOMSING", top}, {"POIDSM_DOSE", QStringLiteral("3")}}, 0,
         "L'ingrédient auquel est rattachée cette dose n'a pas été indiqué !"},
        {TypeDoseIngredient, {{"NOMSING", top}, {"DOSE", QStringLiteral("Légumes")}, {"POIDSM_DOSE", QStringLiteral("3")}}, 0,
         "Le nom de l'ingrédient auquel est rattaché cette dose n'existe pas (doit coïncider avec le nom affiché) !"},
        {TypeDoseIngredient, {{"NOMSING", top}, {"DOSE", QStringLiteral("Sel")}, {"POIDSM_DOSE", QStringLiteral("-3")}}, 0,
         "La valeur \"-3\" de \"Cette dose pèse (g)\" doit être un nombre positif."},
        {TypeDoseIngredient,
         {{"NOMSING", top}, {"DOSE", QStringLiteral("Sel")}, {"POIDSM_DOSE", QStringLiteral("3")}, {"POIDSC_DOSE", QStringLiteral("x")}},
         0, "La valeur \"x\" de \"Cette dose contient (ml)\" doit être un nombre positif."},
        {TypeDoseGroupe, {{"NOMSING", top}, {"DOSE", QStringLiteral("Sel")}, {"POIDSC_DOSE", QStringLiteral("3")}}, 0,
         "Le nom du groupe auquel est rattaché cette dose n'existe pas (doit coïncider avec le nom affiché) !"},
        {TypeGroupe, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"SOUSGROUPE", QStringLiteral("Fruits")}}, 1,
         "Le groupe auquel est rattaché ce sous-groupe n'a pas été trouvé."},
        {TypeGroupe, {{"NOMAFFICHE", top}, {"NOMSING", top}, {"SOUSGROUPE", QStringLiteral("Légumes")}}, 2,
         "Le groupe rattaché est dans une autre catégorie !"},
        {TypeGroupe, {{"NOMAFFICHE", top}, {"NOMSING", QStringLiteral("Légumes")}}, 1,
         "Le nom singulier est déjà attribué à un groupe d'ingrédient !"},
    };
    const QByteArray avant = baseBrute();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.message);
        // Each case starts again from a new blank node, so values typed in the case before do not
        // reach it.
        ouvre(0);
        ed()->SelectionneType(c.type);
        for (const auto &[nom, valeur] : c.proprietes)
            propriete(nom, valeur);
        ed()->SelectionneCategorie(c.categorie);
        repondeur.vues.clear();
        ed()->AjoutIngredients_Click();
        // Exactly one box: the first failed check ends the save, with no second message after it.
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_TRUE(repondeur.vues[0].texte.contains(QString::fromUtf8(c.message))) << repondeur.vues[0].texte.toStdString();
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        EXPECT_EQ(baseBrute(), avant);
        EXPECT_EQ(NbIngredients, 9);
        // The editor stays open after a refusal, so the user can correct the entry.
        EXPECT_TRUE(ed()->isVisible());
    }
}

TEST_F(GestionIngredients, NewIngredientIsSavedSortedAndAnalysed)
{
    ouvre(0);
    propriete("NOMAFFICHE", QStringLiteral("Topinambour"));
    // The blanks around the name are trimmed before it is stored. Once trimmed it equals the
    // plural typed next, which is why the plural is dropped.
    propriete("NOMSING", QStringLiteral(" topinambour "));
    propriete("NOMPLUR", QStringLiteral("topinambour"));
    propriete("NOMGROUPE", QStringLiteral("Racines"));
    propriete("DEFAUT", QStringLiteral("O"));
    propriete("CALCRU", QStringLiteral("73"));
    propriete("TAUXPERTE", QStringLiteral("100"));
    ed()->SelectionneCategorie(1);
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    // Ten records in all, and four plain ingredients instead of three: Poireau, Carotte,
    // Topinambour and Sel.
    EXPECT_EQ(NbIngredients, 10);
    EXPECT_EQ(NbIngredientsSimples, 4);
    EXPECT_FALSE(ed()->isVisible());
    int n = -1;
    const EnregIngredient t = ChercheIngredientParNom(QStringLiteral("Topinambour"), n);
    // The save puts the record in its sorted place. Carotte stays at 4, Topinambour takes 5 and
    // Sel with what follows moves one record further.
    ASSERT_EQ(n, 5); // grouped ingredients of group 2, by name: Carotte, Topinambour
    EXPECT_EQ(t.NOMSING, QStringLiteral("topinambour"));
    EXPECT_EQ(t.NOMPLUR, QString()); // the plural equal to the singular is not kept
    EXPECT_EQ(ValeurOption(QStringLiteral("NOMPLUR")), QString());
    EXPECT_EQ(t.CALCRU, 73);
    EXPECT_EQ(t.TAUXPERTE, 100);
    EXPECT_TRUE(t.DEFAUT);
    EXPECT_EQ(t.GROUPE, 2);
    // It took the default of its group from Carotte.
    EXPECT_EQ(LitIngredient(2).NUMDEFAUT, 5);
    EXPECT_FALSE(LitIngredient(4).DEFAUT);
    // A save leaves this setting at N, so that the setting itself tells that the base has been
    // changed.
    EXPECT_EQ(ValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL")), QStringLiteral("N"));
    // The manager shows the new node selected under its groups.
    Noeud choisi = g()->ListeIngredients->SelectedItem();
    ASSERT_TRUE(choisi);
    EXPECT_EQ(choisi.Key(), QStringLiteral("I- 5"));
    EXPECT_EQ(g()->NomIngredientRech->text(), QStringLiteral("topinambour"));
    // The analysis knows it at once.
    const ResultatAnalyse r = AnalyseRecette(QStringLiteral("Éplucher 1 topinambour et une carotte."), OptionsAnalyse{});
    // The analysis gives record numbers, so finding 5 shows that it worked with the base as
    // renumbered by the save.
    EXPECT_TRUE(r.ingredients.contains(5)) << r.codes.toStdString();
}

// Saving an existing node is more than rewriting one record: its group, category and place are
// carried over to the records that depend on it. The three parts of this test run one after
// another on the same base, so the later ones start from the numbers the first one leaves.
TEST_F(GestionIngredients, ExistingNodesSaveTheirBranch)
{
    // Carotte leaves Racines for Légumes: Racines forgets its default; its synonym follows the group.
    ouvre(4);
    propriete("NOMGROUPE", QStringLiteral("Légumes"));
    // Carotte was the default of Racines; taking this off lets it leave without becoming the
    // default of its new group.
    propriete("DEFAUT", QStringLiteral("N"));
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    int n = -1;
    const EnregIngredient carotte = ChercheIngredientParNom(QStringLiteral("Carotte"), n);
    EXPECT_EQ(carotte.GROUPE, 1);
    EXPECT_EQ(n, 3); // Carotte now sorts before Poireau in group 1
    EXPECT_EQ(LitIngredient(2).NUMDEFAUT, -1);
    EXPECT_EQ(LitIngredient(7).NOMSING, QStringLiteral("Daucus"));
    EXPECT_EQ(LitIngredient(7).GROUPE, 1);
    // Carotte moved from record 4 to 3, so its synonym has to point to 3; with the old number it
    // would hang on Poireau.
    EXPECT_EQ(LitIngredient(7).RATTACHE, 3);

    // A group dose reopens as a group dose and saves unchanged.
    const EnregIngredient botte = LitIngredient(8);
    ouvre(8);
    EXPECT_EQ(ed()->edition.typeNoeud, TypeDoseGroupe);
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    // Compared as a whole record, so a field altered by opening or saving would show.
    EXPECT_EQ(LitIngredient(8), botte);

    // A group's category reaches its sub-groups, their ingredients and its synonyms.
    TableCategoriesIngredients.Lignes[1][2] = QStringLiteral("1");
    ouvre(1);
    ed()->SelectionneCategorie(2);
    // The handler is called directly after the selection, as a choice made by the user would do.
    ed()->ComboCategorie_Click();
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(LitIngredient(k).CAT, 2.0f) << k;

    // A group cannot go under itself or under its own sub-group.
    for (const char *parent : {"Légumes", "Racines"}) {
        repondeur.vues.clear();
        // Taken again on each pass, so the comparison concerns this refusal alone. Putting Légumes
        // under Racines would close a loop, since Racines already hangs under Légumes.
        const QByteArray avant = baseBrute();
        ouvre(1);
        propriete("SOUSGROUPE", QString::fromUtf8(parent));
        ed()->AjoutIngredients_Click();
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.vues[0].texte,
                  QStringLiteral("Un groupe ne peut pas être rattaché à lui-même ni à l'un de ses sous-groupes !"));
        EXPECT_EQ(baseBrute(), avant);
    }
}

// Carotte leaves Racines for Légumes and sorts before Poireau, whose synonym Porreau now points one
// record further: Daucus, the synonym of Carotte, is put back in order, follows it into Légumes and
// stays under its node.
TEST_F(GestionIngredients, MovedIngredientKeepsItsSynonymsInOrder)
{
    // The new synonym is written at the end and then sorted. Synonyms go by the record they hang
    // on: Légume on 1, Porreau on 3, Daucus on 4, so Porreau lands at record 7.
    ASSERT_TRUE(EcritIngredient(10, attache(QStringLiteral("Porreau"), 3, false, false, 1, 1)));
    NbIngredients = 10;
    ASSERT_EQ(ReclasseIngredient(10), 7);
    ASSERT_TRUE(InitialiseBaseIngredients());
    // An independent reader checks the base before the move as well, so errors found afterwards
    // must come from the move.
    ASSERT_TRUE(litBaseExterne(dossier.path()).value("erreurs").toArray().isEmpty());

    ouvre(4);
    propriete("NOMGROUPE", QStringLiteral("Légumes"));
    propriete("DEFAUT", QStringLiteral("N"));
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    const QJsonObject l = litBaseExterne(dossier.path());
    EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
    QStringList synonymes;
    // Walks the zone of synonyms as the program counts it, and writes each one with its target
    // record and its group.
    for (int k = ZonesIngredients.PremierSynonyme; k <= ZonesIngredients.DernierSynonyme; ++k) {
        const EnregIngredient e = LitIngredient(k);
        synonymes << QStringLiteral("%1>%2 g%3").arg(e.NOMSING).arg(e.RATTACHE).arg(e.GROUPE);
    }
    // Carotte 3, Poireau 4.
    EXPECT_EQ(synonymes, (QStringList{QStringLiteral("Légume>1 g1"), QStringLiteral("Daucus>3 g1"),
                                      QStringLiteral("Porreau>4 g1")}));
    QStringList enfants;
    // Asked for record 3, which is Carotte after the move. If the synonyms were out of order or
    // held old numbers, another synonym or none would appear.
    for (const EnfantNoeudIngredient &e : EnfantsNoeudIngredient(3))
        enfants << e.texte;
    EXPECT_EQ(enfants, QStringList{QStringLiteral("Daucus")});
}

TEST_F(GestionIngredients, DeletionMarks)
{
    // An ingredient with synonyms, a group with ingredients: refused.
    ouvre(4);
    // Carotte has Daucus as a synonym and Légumes has ingredients, so both deletions are refused;
    // marking them would leave records hanging on a node about to go.
    ed()->SupprimeIngredient_Click();
    ouvre(1);
    ed()->SupprimeIngredient_Click();
    EXPECT_EQ(repondeur.textes(),
              (QStringList{QStringLiteral("Vous ne pouvez pas supprimer cet ingrédient car il possède des synonymes."),
                           QStringLiteral("Vous ne pouvez pas supprimer ce groupe car il possède des ingrédients.")}));
    EXPECT_TRUE(LitIngredient(4).ACTIF);
    EXPECT_TRUE(LitIngredient(1).ACTIF);

    // After a failed save only ACTIF changes in the stored record.
    repondeur.vues.clear();
    // Kept from before the typing, to be compared with the stored record once ACTIF has been
    // changed in this copy.
    EnregIngredient sel = LitIngredient(5);
    ouvre(5);
    // An empty displayed name makes the save fail, so the typed name Autre is still in the editor
    // when the deletion is asked. The mark must be set on the stored record and must not carry
    // Autre along.
    propriete("NOMAFFICHE", QString());
    propriete("NOMSING", QStringLiteral("Autre"));
    ed()->AjoutIngredients_Click();
    ed()->SupprimeIngredient_Click();
    ASSERT_EQ(repondeur.vues.size(), 2u);
    EXPECT_EQ(repondeur.vues[1].icone, IconeMessage::Information);
    EXPECT_TRUE(repondeur.vues[1].texte.startsWith(QStringLiteral("L'ingrédient est marqué pour la suppression.\r\n\r\n")));
    sel.ACTIF = false;
    EXPECT_EQ(LitIngredient(5), sel);
    EXPECT_FALSE(ed()->isVisible());
    QFile journal(CheminsFichiers.CheminModifIngredients);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // The deletion is also noted in the journal of ingredient changes.
    EXPECT_TRUE(journal.readAll().contains(">Suppression\r\n"));
}

TEST_F(GestionIngredients, LeavingAnEditedNodeAsks)
{
    EXPECT_TRUE(ConfirmeAbandonIngredient()); // no editor: nothing asked
    g()->RechercheTexteIngredient(QStringLiteral("sel"));
    ouvre(5);
    // This edit is what makes the editor ask; a node opened and left unchanged would not need a
    // question.
    propriete("CALCRU", QStringLiteral("1"));
    repondeur.prevoitReponse(ReponseMessage::Non);
    g()->NomIngredientRech->setText(QStringLiteral("carotte"));
    g()->RechIngredients_Click();
    EXPECT_EQ(repondeur.textes(),
              QStringList{QStringLiteral("Souhaitez-vous vraiment abandonner les modifications sur l'ingrédient actuel ?")});
    EXPECT_TRUE(ed()->isVisible());
    // The new search text stands in the box, but the answer No stopped the search, so the tree
    // still shows the former result.
    EXPECT_EQ(g()->ListeIngredients->Item(1).Text(), QStringLiteral("Sel"));
    repondeur.prevoitReponse(ReponseMessage::Non);
    g()->NouvelIngredient_Click();
    EXPECT_EQ(ed()->NumIngredient, 5);
    repondeur.prevoitReponse(ReponseMessage::Oui);
    g()->NouvelIngredient_Click();
    // Only the answer Yes replaces record 5 by a new node, whose number is 0.
    EXPECT_EQ(ed()->NumIngredient, 0);
    EXPECT_EQ(repondeur.vues.size(), 3u);
}

TEST(SaisieNumerique, FilterReachesItsFixedPoint)
{
    // In each row the first pair holds the text and the type, and the first half of the second
    // pair the expected result. In "1,5," the commas become points and the second point is
    // dropped, leaving 1.5. Under NUM, "12.5" loses its point and becomes 125, which is why typing
    // goes through SaisieNumeriqueAcceptee instead.
    const std::pair<const char *, const char *> cas[][2] = {
        {{"1,5,", "NUM/NEG/VIRG"}, {"1.5", ""}},
        {{"1.5.2", "NUM/NEG/VIRG"}, {"1.52", ""}},
        {{"-1-2", "NUM/NEG"}, {"-12", ""}},
        {{"-1", "NUM"}, {"1", ""}},
        {{"12.5", "NUM"}, {"125", ""}},
        {{"a1 b2", "NUM/NEG/VIRG"}, {"12", ""}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FiltreSaisieNumerique(QString::fromLatin1(c[0].first), QString::fromLatin1(c[0].second)),
                  QString::fromLatin1(c[1].first));
}

// What a number box takes as it is typed, for each type: the text kept, or refused (nullopt).
TEST(SaisieNumerique, AccepteOuRefuseSelonLeType)
{
    // The third column is the text kept, or nullptr for a refusal. Empty text and a lone minus are
    // taken, because they are steps on the way to a number: without them a field could not be
    // emptied or a negative number begun.
    const struct {
        const char *texte, *type, *pris;
    } cas[] = {
        {"12", "NUM", "12"},         {"12.5", "NUM", nullptr},   {"12,5", "NUM", nullptr},
        {"-12", "NUM", nullptr},     {"12a", "NUM", nullptr},    {"", "NUM", ""},
        {"-12", "NUM/NEG", "-12"},   {"1-2", "NUM/NEG", nullptr}, {"1.5", "NUM/NEG", nullptr},
        {"1,5", "NUM/NEG/VIRG", "1.5"}, {"-1.5", "NUM/NEG/VIRG", "-1.5"}, {"1.5,", "NUM/NEG/VIRG", nullptr},
        {"1.5.", "NUM/NEG/VIRG", nullptr}, {"1 5", "NUM/NEG/VIRG", nullptr}, {"-", "NUM/NEG/VIRG", "-"},
    };
    for (const auto &c : cas) {
        // An empty optional means refused, which is not the same as accepted and empty, the result
        // for "" under NUM.
        const std::optional<QString> pris = SaisieNumeriqueAcceptee(QString::fromLatin1(c.texte), QString::fromLatin1(c.type));
        EXPECT_EQ(pris.has_value(), c.pris != nullptr) << c.texte << " " << c.type;
        // Guards the dereference: a wrong refusal has already been reported by the line above.
        if (pris && c.pris) {
            EXPECT_EQ(*pris, QString::fromLatin1(c.pris)) << c.texte << " " << c.type;
        }
    }
    // Types without decimals must speak of a whole number, and the type with decimals must not.
    EXPECT_TRUE(RefusSaisieNumerique(QStringLiteral("NUM")).contains(QStringLiteral("nombre entier")));
    EXPECT_TRUE(RefusSaisieNumerique(QStringLiteral("NUM/NEG")).contains(QStringLiteral("nombre entier")));
    EXPECT_FALSE(RefusSaisieNumerique(QStringLiteral("NUM/NEG/VIRG")).contains(QStringLiteral("entier")));
}

// In the value editor a keystroke or a pasted text the field does not take is refused where it is typed:
// the box and the stored value stay as they were, never rewritten into another number ("12.5" into
// "125"), and the refusal says what the field takes. A value stored already that its type would not take
// is shown as stored and can be shortened.
TEST_F(GestionIngredients, ValueEditorRefusesWhatTheFieldDoesNotTake)
{
    ouvre(3);
    SaisieVariables *s = SaisieVariables::instance();
    // avant is the value stored before, saisie what is typed or pasted at the end of it, and apres
    // what both the box and the setting must hold afterwards.
    struct Cas {
        const char *variable, *avant, *saisie;
        bool colle;
        const char *apres;
        bool refuse;
    };
    // The loss rates take digits alone, so a point, a comma, a minus or a letter is refused.
    // Calories take a leading minus and one decimal point, and a typed comma turns into a point. A
    // paste is judged as a whole: "1,5,2" is refused entirely and not cut down to 1.5.
    const Cas cas[] = {
        {"TAUXPERTE", "12", ".", false, "12", true},
        {"TAUXPERTE", "12", ",", false, "12", true},
        {"TAUXPERTE", "12", "-", false, "12", true},
        {"TAUXPERTE", "12", "a", false, "12", true},
        {"TAUXPERTE", "12", "5", false, "125", false},
        {"TAUXPERTE", "", "12.5", true, "", true},
        {"TAUXPERTE", "", "-5", true, "", true},
        {"TAUXPERTE", "", "35", true, "35", false},
        {"TAUXPERTE_DOSE", "4", ".", false, "4", true},
        {"CALCRU", "1.5", ",", false, "1.5", true},
        {"CALCRU", "1", ",", false, "1.", false},
        {"CALCRU", "1", "-", false, "1", true},
        {"CALCRU", "", "-", false, "-", false},
        {"CALCRU", "1", "x", false, "1", true},
        {"CALCRU", "", "1,5", true, "1.5", false},
        {"CALCRU", "", "1,5,2", true, "", true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.variable) + " \"" + c.avant + "\" + \"" + c.saisie + "\"");
        const QString variable = QString::fromLatin1(c.variable);
        ModifieValeurOption(variable, QString::fromLatin1(c.avant));
        // Prepared after the value is stored, because opening the editor is what fills the box
        // from the setting.
        PrepareSaisieOption(NumeroOption(variable), s, 100, 100);
        ASSERT_TRUE(s->FrameSaisieNum->isVisibleTo(s));
        // The cursor goes to the end without selecting; a selected text would be replaced by the
        // first character typed.
        s->SaisieNum->end(false);
        // The last refusal would otherwise remain from the case before and hide a missing one.
        s->DernierRefus.clear();
        if (c.colle) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.saisie));
            s->SaisieNum->paste();
        } else {
            for (QChar ch : QString::fromLatin1(c.saisie))
                tape(s->SaisieNum, ch);
        }
        EXPECT_EQ(s->SaisieNum->text(), QString::fromLatin1(c.apres));
        // Box and setting are checked apart, since a refused character could be kept out of one
        // and still reach the other.
        EXPECT_EQ(ValeurOption(variable), QString::fromLatin1(c.apres));
        EXPECT_EQ(s->DernierRefus.isEmpty(), !c.refuse) << s->DernierRefus.toStdString();
        if (c.refuse) {
            EXPECT_EQ(s->DernierRefus, RefusSaisieNumerique(TypeOptionNumero(NumeroOption(variable))));
        }
    }

    // A loss rate of 12.5 stored by the program: shown so, shortened by the cook, never made 125.
    ModifieValeurOption(QStringLiteral("TAUXPERTE"), QStringLiteral("12.5"));
    PrepareSaisieOption(NumeroOption(QStringLiteral("TAUXPERTE")), s, 100, 100);
    EXPECT_EQ(s->SaisieNum->text(), QStringLiteral("12.5"));
    s->SaisieNum->end(false);
    QStringList vus;
    // Two backspaces take 12.5 to "12." and then to "12". The middle text is not one that could be
    // typed in a whole-number field, yet it must be let through, or the value could never be
    // shortened.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent efface(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(s->SaisieNum, &efface);
        vus << s->SaisieNum->text() + QLatin1Char('=') + ValeurOption(QStringLiteral("TAUXPERTE"));
    }
    EXPECT_EQ(vus, (QStringList{QStringLiteral("12.=12."), QStringLiteral("12=12")}));
    // Once the text is an ordinary whole number again, the usual rule holds and the point is
    // refused.
    tape(s->SaisieNum, QLatin1Char('.'));
    EXPECT_EQ(s->SaisieNum->text(), QStringLiteral("12"));
    EXPECT_TRUE(s->DernierRefus.contains(QStringLiteral("nombre entier")));
}

TEST_F(GestionIngredients, ValueEditorStoresOneFinalValuePerChange)
{
    ouvre(3);
    SaisieVariables *s = SaisieVariables::instance();
    // A loss rate written by the program is shown as it is.
    PrepareSaisieOption(NumeroOption(QStringLiteral("TAUXPERTE")), s, 100, 100);
    EXPECT_TRUE(s->FrameSaisieNum->isVisibleTo(s));
    EXPECT_EQ(s->SaisieNum->text(), QStringLiteral("12.5"));
    EXPECT_EQ(ValeurOption(QStringLiteral("TAUXPERTE")), QStringLiteral("12.5"));
    // Showing a stored value is not a change, so the save button stays off.
    EXPECT_FALSE(ed()->AjoutIngredients->isEnabled());

    PrepareSaisieOption(NumeroOption(QStringLiteral("CALCRU")), s, 100, 100);
    s->SaisieNum->clear();
    QStringList stockes;
    const int k = NumeroOption(QStringLiteral("CALCRU"));
    // The setting is read after every keystroke. The comma is stored as a point at once, then the
    // second comma and the letter change nothing, so the value never passes through a form that
    // has to be corrected.
    for (QChar c : QStringLiteral("1,5,x")) {
        tape(s->SaisieNum, c);
        stockes << ValeurOptionNumero(k);
    }
    EXPECT_EQ(stockes, (QStringList{QStringLiteral("1"), QStringLiteral("1."), QStringLiteral("1.5"),
                                    QStringLiteral("1.5"), QStringLiteral("1.5")}));
    EXPECT_EQ(s->SaisieNum->text(), QStringLiteral("1.5"));
    EXPECT_TRUE(ed()->AjoutIngredients->isEnabled());

    PrepareSaisieOption(NumeroOption(QStringLiteral("APPROX")), s, 100, 100);
    EXPECT_TRUE(s->FrameChoix->isVisibleTo(s));
    // APPROX is a yes or no setting, so the editor shows two buttons in place of a text box.
    EXPECT_TRUE(s->ChoixNon->isChecked());
    s->ChoixOui->click();
    EXPECT_EQ(ValeurOption(QStringLiteral("APPROX")), QStringLiteral("O"));

    PrepareSaisieOption(NumeroOption(QStringLiteral("NOMSING")), s, 100, 100);
    EXPECT_EQ(s->SaisieTxt->text(), QStringLiteral("Poireau"));
    s->SaisieTxt->end(false);
    tape(s->SaisieTxt, QLatin1Char('x'));
    EXPECT_EQ(ValeurOption(QStringLiteral("NOMSING")), QStringLiteral("Poireaux"));
    // Losing the focus to another window closes the value editor; what was typed is already stored
    // by then.
    s->Form_Deactivate();
    EXPECT_FALSE(s->isVisible());

    // A section line opens nothing and hides the value editor.
    PrepareSaisieOption(k, s, 100, 100);
    // Keys that begin with D- head a section and hold no value of their own, so there is nothing
    // to edit.
    ed()->ProprietesIngredient_NodeClick(ed()->ProprietesIngredient->Item(QStringLiteral("D-NOMS")));
    EXPECT_FALSE(s->isVisible());
    ed()->ProprietesIngredient_NodeClick(ed()->ProprietesIngredient->Item(QStringLiteral("NOMPLUR")));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->NumVariableSelectionnee, NumeroOption(QStringLiteral("NOMPLUR")));
}

// Opening the editor fills it as the user would: an "O/N" value that is neither "O" nor "N" opens on
// "Non" and is stored as "N"; a decimal comma where the type takes one is written "." and stored so; any
// other numeric text is shown as stored, whatever its type would take when typed, and, as any unchanged
// value, stores nothing and signals nothing.
TEST_F(GestionIngredients, ValueEditorOpensAsTheUserFillsIt)
{
    ouvre(3);
    SaisieVariables *s = SaisieVariables::instance();
    // montre is what the editor shows on opening, apres what is stored afterwards, and signale
    // whether the opening itself counted as a change.
    struct Cas {
        const char *variable, *stocke, *montre, *apres;
        bool signale;
    };
    // The comma in "1,5" is rewritten for CALCRU, whose type takes decimals, but "12,5" stays as
    // it is for TAUXPERTE, whose type does not. "1,5x" is left alone in both, since turning it
    // into a number would mean guessing.
    const Cas cas[] = {
        {"APPROX", "", "Non", "N", true},
        {"APPROX", "x", "Non", "N", true},
        {"APPROX", "N", "Non", "N", false},
        {"APPROX", "O", "Oui", "O", false},
        {"CALCRU", "1,5", "1.5", "1.5", true},
        {"CALCRU", "1,5x", "1,5x", "1,5x", false},
        {"CALCRU", "12.5", "12.5", "12.5", false},
        {"TAUXPERTE", "1,5x", "1,5x", "1,5x", false},
        {"TAUXPERTE", "12.5", "12.5", "12.5", false},
        {"TAUXPERTE", "12,5", "12,5", "12,5", false},
        {"NOMSING", "Poireau", "Poireau", "Poireau", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.stocke);
        const QString variable = QString::fromLatin1(c.variable);
        ModifieValeurOption(variable, QString::fromLatin1(c.stocke));
        // Switched off by hand before each opening, so that its state afterwards tells whether a
        // change was signalled.
        ed()->AjoutIngredients->setEnabled(false);
        PrepareSaisieOption(NumeroOption(variable), s, 100, 100);
        if (s->FrameChoix->isVisibleTo(s))
            EXPECT_EQ((s->ChoixOui->isChecked() ? s->ChoixOui : s->ChoixNon)->text(), QString::fromLatin1(c.montre));
        else
            EXPECT_EQ((s->FrameSaisieNum->isVisibleTo(s) ? s->SaisieNum : s->SaisieTxt)->text(), QString::fromLatin1(c.montre));
        EXPECT_EQ(ValeurOption(variable), QString::fromLatin1(c.apres));
        EXPECT_EQ(ed()->AjoutIngredients->isEnabled(), c.signale);
    }
}


// The popup commands on the selected node: what each one prepares in the editor.
TEST_F(GestionIngredients, CreationCommandsPresetTheEditor)
{
    // selection is the record selected in the tree, 0 for none, and categorie the one expected in
    // the editor, -1 where the test does not check it.
    struct Cas {
        int selection;
        CommandeIngredient commande;
        int type;
        const char *variable;
        const char *valeur;
        int categorie;
    };
    // What is set in advance comes from the selected node: its name goes to the line that names
    // the group or the target. With the command Autre, or with nothing selected, that line stays
    // empty.
    const Cas cas[] = {
        {2, CommandeIngredient::CreeIngredient, TypeIngredient, "NOMGROUPE", "Racines", 1},
        {1, CommandeIngredient::CreeSousGroupe, TypeGroupe, "SOUSGROUPE", "Légumes", 1},
        {1, CommandeIngredient::CreeSynonymeGroupe, TypeSynonymeGroupe, "SYNO", "Légumes", -1},
        {5, CommandeIngredient::CreeSynonymeIngr, TypeSynonymeIngredient, "SYNO", "Sel", -1},
        {5, CommandeIngredient::CreeDoseIngr, TypeDoseIngredient, "DOSE", "Sel", -1},
        {1, CommandeIngredient::CreeDoseGroupe, TypeDoseGroupe, "DOSE", "Légumes", -1},
        {1, CommandeIngredient::Autre, TypeIngredient, "NOMGROUPE", "", -1},
        {0, CommandeIngredient::CreeDoseGroupe, TypeDoseGroupe, "DOSE", "", -1},
    };
    g()->RechercheTexteIngredient(QStringLiteral("e"));
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.variable + QStringLiteral("=") + QString::fromUtf8(c.valeur)).toStdString());
        g()->SelectionneNoeudIngredient(1); // the sub-group's node is loaded with its parent's children
        if (c.selection > 0)
            g()->SelectionneNoeudIngredient(c.selection);
        else if (Noeud n = g()->ListeIngredients->SelectedItem())
            n.setSelected(false);
        ExecuteCommandeIngredient(c.commande);
        EXPECT_TRUE(ed()->isVisible());
        EXPECT_EQ(ed()->NumIngredient, 0);
        EXPECT_EQ(ed()->edition.typeNoeud, c.type);
        // The value must be in the setting and also in the text of its line, so the editor was
        // redrawn after the setting was filled.
        EXPECT_EQ(ValeurOption(QString::fromLatin1(c.variable)), QString::fromUtf8(c.valeur));
        if (c.categorie > 0)
            EXPECT_EQ(ed()->ComboCategorie->currentData().toInt(), c.categorie);
        EXPECT_TRUE(ed()->ProprietesIngredient->Item(QString::fromLatin1(c.variable)).Text().endsWith(QString::fromUtf8(c.valeur)));
    }
    EXPECT_TRUE(repondeur.vues.empty());

    // A new ingredient of the selected group, saved from there.
    g()->SelectionneNoeudIngredient(1);
    // Légumes is selected first because that loads its children, and Racines among them.
    g()->SelectionneNoeudIngredient(2);
    ExecuteCommandeIngredient(CommandeIngredient::CreeIngredient);
    propriete("NOMAFFICHE", QStringLiteral("Navet"));
    propriete("NOMSING", QStringLiteral("navet"));
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    int n = -1;
    EXPECT_EQ(ChercheIngredientParNom(QStringLiteral("Navet"), n).GROUPE, 2);
    // Navet goes into group 2 after Carotte, which is record 4.
    EXPECT_EQ(n, 5);
}

TEST_F(GestionIngredients, ConversionCommands)
{
    EnregIngredient poireau = LitIngredient(3);
    // The weight is set so that the conversion to a dose has a value to carry over.
    poireau.POIDSM = 80;
    ASSERT_TRUE(EcritIngredient(3, poireau));
    g()->RechercheTexteIngredient(QStringLiteral("e"));
    // Empties the list of boxes, selects the record, runs the command and returns the texts shown.
    // Planned answers are not touched, so they can be set before the call.
    auto lance = [this](int selection, CommandeIngredient c) {
        repondeur.vues.clear();
        g()->SelectionneNoeudIngredient(selection);
        ExecuteCommandeIngredient(c);
        return repondeur.textes();
    };
    // Refusals: the editor is not opened.
    EXPECT_EQ(lance(1, CommandeIngredient::DevientIngredient), QStringList{QStringLiteral("Ce groupe possède au moins un sous-groupe !")});
    EXPECT_EQ(lance(2, CommandeIngredient::DevientIngredient),
              QStringList{QStringLiteral("Ce groupe possède au moins un autre ingrédient/synonyme/dose !")});
    // Carotte has the synonym Daucus and Sel the dose Pincée. A synonym or dose can have nothing
    // hanging on it, so these conversions are refused.
    EXPECT_EQ(lance(4, CommandeIngredient::DevientSynonyme), QStringList{QStringLiteral("Cet ingrédient possède au moins un synonyme !")});
    EXPECT_EQ(lance(5, CommandeIngredient::DevientDose), QStringList{QStringLiteral("Cet ingrédient possède au moins une dose !")});
    EXPECT_FALSE(frmEditionIngredient::existe() && ed()->isVisible());

    // A dose of a grouped ingredient becomes a dose of its group, its weight the dose's weight.
    EXPECT_TRUE(lance(3, CommandeIngredient::DevientDose).isEmpty());
    // The command works on the stored record itself: the number stays 3 and no new node is
    // created. Nothing is written until the save.
    EXPECT_EQ(ed()->NumIngredient, 3);
    EXPECT_EQ(ed()->edition.typeNoeud, TypeDoseGroupe);
    EXPECT_EQ(ValeurOption(QStringLiteral("DOSE")), QStringLiteral("Légumes"));
    EXPECT_EQ(ValeurOption(QStringLiteral("POIDSM_DOSE")), QStringLiteral("80"));
    // The weight has moved to the dose's own setting, and the ingredient's weight is emptied so
    // that it is not held twice.
    EXPECT_EQ(ValeurOption(QStringLiteral("POIDSM")), QString());
    // The conversion is itself a change, so it can be saved with nothing typed.
    EXPECT_TRUE(ed()->AjoutIngredients->isEnabled());
    // Leaving it for another command asks first.
    repondeur.prevoitReponse(ReponseMessage::Non);
    EXPECT_EQ(lance(3, CommandeIngredient::DevientGroupe),
              QStringList{QStringLiteral("Souhaitez-vous vraiment abandonner les modifications sur l'ingrédient actuel ?")});
    EXPECT_EQ(ed()->edition.typeNoeud, TypeDoseGroupe);
    ed()->AjoutIngredients_Click();
    // The one box is the question answered No above; the save added no message.
    ASSERT_TRUE(repondeur.vues.size() == 1) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(NbDoses, 3);
    EXPECT_EQ(NbIngredientsSimples, 2);
    int n = -1;
    // Looked up by the singular name over the whole base, because a dose has no displayed name to
    // search for.
    for (int k = 1; k <= NbIngredients; ++k)
        if (LitIngredient(k).NOMSING == QLatin1String("Poireau"))
            n = k;
    // With Poireau gone from the ingredients the targets move up: Botte is record 7 and Poireau 8,
    // both on record 1, ahead of Pincée, which hangs on Sel.
    ASSERT_EQ(n, 8); // doses of record 1 first: Botte, Poireau
    EXPECT_EQ(LitIngredient(n).RATTACHE, 1);
    EXPECT_EQ(LitIngredient(n).POIDSM, 80);
}

TEST_F(GestionIngredients, IngredientBecomesGroupAndBack)
{
    g()->RechercheTexteIngredient(QStringLiteral("e"));
    g()->SelectionneNoeudIngredient(1);
    g()->SelectionneNoeudIngredient(3);
    ExecuteCommandeIngredient(CommandeIngredient::DevientGroupe);
    // Tells the save that the record changes kind, from ingredient to group.
    EXPECT_TRUE(ed()->IngredientDevenuGroupe);
    EXPECT_EQ(ValeurOption(QStringLiteral("SOUSGROUPE")), QStringLiteral("Légumes"));
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(NbGroupes, 3);
    EXPECT_EQ(LitIngredient(3).NOMAFFICHE, QStringLiteral("Poireau"));
    // The new group takes the next number, 3, and sits in record 3, since groups come first and in
    // the order of their numbers. Légumes, its former group, becomes its parent, and Carotte keeps
    // record 4.
    EXPECT_EQ(LitIngredient(3).GROUPE, 3);
    EXPECT_EQ(LitIngredient(3).SOUSGROUPE, 1);
    EXPECT_EQ(LitIngredient(4).NOMAFFICHE, QStringLiteral("Carotte"));

    // Back to an ingredient: the group numbers close up again.
    g()->RechercheTexteIngredient(QStringLiteral("e"));
    g()->SelectionneNoeudIngredient(1);
    g()->SelectionneNoeudIngredient(3);
    ExecuteCommandeIngredient(CommandeIngredient::DevientIngredient);
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ValeurOption(QStringLiteral("NOMGROUPE")), QStringLiteral("Légumes"));
    ed()->AjoutIngredients_Click();
    ASSERT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    // Removing the last group number leaves 1 and 2, so Racines keeps its number and Carotte still
    // points to it.
    EXPECT_EQ(NbGroupes, 2);
    EXPECT_EQ(NbIngredientsSimples, 3);
    EXPECT_EQ(LitIngredient(3).NOMAFFICHE, QStringLiteral("Poireau"));
    EXPECT_EQ(LitIngredient(3).GROUPE, 1);
    EXPECT_FALSE(LitIngredient(3).ESTGROUPE);
    EXPECT_EQ(LitIngredient(2).GROUPE, 2);
    EXPECT_EQ(LitIngredient(4).GROUPE, 2);

    // A group with a synonym cannot become an ingredient; an inactive node is left alone.
    EnregIngredient syno = LitIngredient(6);
    ASSERT_TRUE(syno.ESTSYNO && syno.ESTGROUPE);
    // Légume now hangs on Racines. Carotte and its synonym are then moved to group 1, so that
    // Racines has no ingredient left and the synonym is the one reason to refuse.
    syno.RATTACHE = 2;
    ASSERT_TRUE(EcritIngredient(6, syno));
    EnregIngredient carotte = LitIngredient(4);
    carotte.GROUPE = 1;
    ASSERT_TRUE(EcritIngredient(4, carotte));
    EnregIngredient daucus = LitIngredient(7);
    daucus.GROUPE = 1;
    ASSERT_TRUE(EcritIngredient(7, daucus));
    g()->RechercheTexteIngredient(QStringLiteral("racines"));
    g()->SelectionneNoeudIngredient(1);
    g()->SelectionneNoeudIngredient(2);
    ExecuteCommandeIngredient(CommandeIngredient::DevientIngredient);
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Ce groupe possède au moins un synonyme !")});
    EnregIngredient sel = LitIngredient(5);
    sel.ACTIF = false;
    ASSERT_TRUE(EcritIngredient(5, sel));
    repondeur.vues.clear();
    // The editor is still open from the commands before, so it is hidden here; otherwise the last
    // check could not tell whether this command opened it.
    ed()->hide();
    g()->RechercheTexteIngredient(QStringLiteral("sel"));
    g()->SelectionneNoeudIngredient(5);
    ExecuteCommandeIngredient(CommandeIngredient::DevientSynonyme);
    EXPECT_TRUE(repondeur.vues.empty());
    EXPECT_FALSE(ed()->isVisible());
}

// Replaces the small base by one prepared for restructuring: a marked sub-group with a marked
// ingredient inside, a sub-group under it that must survive, and four recipes that name some of
// these records.
class Restructuration : public GestionIngredients {
protected:
    void SetUp() override
    {
        GestionIngredients::SetUp();
        // Racines and its default ingredient Carotte are marked; Primeurs hangs under Racines.
        EnregIngredient racines = groupe(QStringLiteral("Racines"), 2, 1, 1, 5);
        // Marked for deletion but still present, as the editor's delete button leaves a record.
        racines.ACTIF = false;
        EnregIngredient carotte = ingredient(QStringLiteral("Carotte"), 2, 1, true);
        carotte.ACTIF = false;
        const std::vector<EnregIngredient> base = {
            groupe(QStringLiteral("Légumes"), 1, -1, 1),                 // 1
            racines,                                                     // 2
            groupe(QStringLiteral("Primeurs"), 3, 2, 1),                 // 3
            ingredient(QStringLiteral("Poireau"), 1, 1),                 // 4
            carotte,                                                     // 5
            ingredient(QStringLiteral("Radis"), 3, 1),                   // 6
            ingredient(QStringLiteral("Sel"), 0, 2),                     // 7
            attache(QStringLiteral("Légume"), 1, false, true, 1, 1),     // 8
            attache(QStringLiteral("Daucus"), 5, false, false, 2, 1),    // 9
            attache(QStringLiteral("Botte"), 1, true, false, 1, 1),      // 10
            attache(QStringLiteral("Pincée"), 7, true, false, 0, 2),     // 11
        };
        // The base of the parent fixture has nine records; its file is removed so that the new one
        // starts empty.
        QFile::remove(CheminsFichiers.CheminIngredIndex);
        for (size_t k = 0; k < base.size(); ++k)
            ASSERT_TRUE(EcritIngredient(int(k) + 1, base[k]));
        NbIngredients = int(base.size());
        ASSERT_TRUE(InitialiseBaseIngredients());
        // The codes of a recipe are separated by slashes. Groups in round brackets give the path
        // down to an ingredient, and square brackets name a group used as such. The second column
        // is the number of ingredients kept with the recipe.
        const std::pair<const char *, const char *> recettes[] = {
            {"/(Légumes)(Racines)Carotte/Sel/", "2"},
            {"/[Racines]/", "1"},
            {"/(Légumes)Poireau/(Légumes)(Racines)(Primeurs)Radis/", "2"},
            {"/Sel/", "1"},
        };
        int i = 0;
        for (const auto &[codes, nombre] : recettes) {
            ++i;
            ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QStringLiteral("Recette ") + QString::number(i), QString::fromUtf8(codes),
                                                           QString(), QString(), QString::fromLatin1(nombre), QStringLiteral("1")},
                                             QStringLiteral("Texte ") + QString::number(i), false));
        }
    }
    void TearDown() override
    {
        // The simulated failure is global, so it is taken off here even when a test stops before
        // doing so itself.
        SimulationPanneEcriture = nullptr;
        GestionIngredients::TearDown();
    }
};

TEST_F(Restructuration, RemovesRenumbersSortsAndCorrectsRecipes)
{
    BilanRestructuration bilan;
    // A counter of writes to the base, read before the run so that a later value can be compared
    // with it.
    const quint64 ecritures = EcrituresBaseIngredients();
    const donnees::IdentiteFichier textesAvant = donnees::IdentiteDe(CheminsFichiers.CheminRecettes2);
    const QByteArray octetsTextes = testsupport::readBytes(CheminsFichiers.CheminRecettes2);
    ASSERT_TRUE(RestructureBaseIngredients(&bilan));
    // Only the entries change: the text file is the very same file, never rewritten.
    EXPECT_TRUE(donnees::IdentiteDe(CheminsFichiers.CheminRecettes2) == textesAvant);
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminRecettes2), octetsTextes);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    EXPECT_GT(EcrituresBaseIngredients(), ecritures); // the search window's choice tree is rebuilt
    // Questions: the run, the synonym carried away with Carotte, the recipes; then the report.
    ASSERT_EQ(repondeur.vues.size(), 4u) << repondeur.textes().join(QLatin1Char('|')).toStdString();
    // Daucus is not marked but hangs on Carotte, so it has to go with it, and the user is asked
    // about it by name.
    EXPECT_TRUE(repondeur.vues[1].texte.contains(QStringLiteral("- Daucus (synonyme de Carotte)")));
    EXPECT_TRUE(repondeur.vues[2].texte.startsWith(QStringLiteral("Souhaitez-vous réindexer les recettes suite à la suppression de 3 ingrédients ?")));
    EXPECT_EQ(repondeur.vues[3].texte, TexteBilanRestructuration(bilan));
    EXPECT_TRUE(repondeur.vues[3].texte.startsWith(QStringLiteral("Restructuration achevée.\r\n - 3 ingrédients supprimés définitivement\r\n")));
    // Racines and Carotte were marked and Daucus follows, which makes three. Three recipes name a
    // removed record or a path through one; the fourth holds only Sel.
    EXPECT_EQ(bilan.supprimes, 3);
    EXPECT_EQ(bilan.corrigees, 3);

    const QJsonObject l = litBaseExterne(dossier.path());
    EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
    QStringList lignes;
    for (const QJsonValue v : l.value("enregs").toArray()) {
        const QJsonObject e = v.toObject();
        // A line gives the singular name, group, parent group and target record, which are the
        // four things that renumbering can change.
        lignes << QStringLiteral("%1 g%2 s%3 r%4").arg(e.value("sing").toString()).arg(e.value("groupe").toDouble())
                      .arg(e.value("sousgroupe").toDouble()).arg(e.value("rattache").toInt());
    }
    // Primeurs goes from group 3 to 2 and, its parent Racines gone, becomes a top group; Radis
    // follows to group 2. Sel moves from record 7 to 5, so the target of Pincée changes from 7 to
    // 5.
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("Légumes g1 s-1 r0"), QStringLiteral("Primeurs g2 s-1 r0"),
                                   QStringLiteral("Poireau g1 s-1 r0"), QStringLiteral("Radis g2 s-1 r0"),
                                   QStringLiteral("Sel g0 s-1 r0"), QStringLiteral("Légume g1 s-1 r1"),
                                   QStringLiteral("Botte g1 s-1 r1"), QStringLiteral("Pincée g0 s-1 r5")}));
    EXPECT_EQ(NbIngredients, 8);
    EXPECT_EQ(NbGroupes, 2);
    EXPECT_EQ(ValeurOption(QStringLiteral("NBRE_INGREDIENTS")), QStringLiteral("8"));

    // The first recipe loses Carotte and counts one ingredient. The second named nothing but
    // Racines and ends up empty with 0. In the third Radis gets the shorter path of Primeurs, and
    // the count stays 2.
    const std::pair<const char *, const char *> attendues[] = {
        {"/Sel/", "1"}, {"", "0"}, {"/(Légumes)Poireau/(Primeurs)Radis/", "2"}, {"/Sel/", "1"}};
    for (int r = 1; r <= 4; ++r) {
        EntreeRecette e;
        QString texte;
        bool perso = false;
        ASSERT_TRUE(LitRecette(r, e, texte, perso));
        EXPECT_EQ(e.CodesIngredients, QString::fromUtf8(attendues[r - 1].first)) << r;
        EXPECT_EQ(e.NbIngredientsRecette, QString::fromUtf8(attendues[r - 1].second)) << r;
        EXPECT_EQ(texte, QStringLiteral("Texte ") + QString::number(r));
    }
    // The analysis writes the codes the corrected recipes hold.
    const ResultatAnalyse a = AnalyseRecette(QStringLiteral("Un radis et du sel."), OptionsAnalyse{});
    // Corrected recipes and new analyses must write the same path, or a search by ingredient would
    // find one sort and miss the other.
    EXPECT_EQ(a.codes, QStringLiteral("/(Primeurs)Radis/Sel/"));
}

// A store of many recipes, whose entries are looked through by several threads at once, each taking a
// part: every entry gets its own correction, those at the ends of the parts and of the store included,
// and every other entry stays byte for byte.
TEST_F(Restructuration, CorrectsEachEntryOfALargeStore)
{
    constexpr int kAjoutees = 40000;
    const char *const avant[] = {"/(Légumes)(Racines)Carotte/Sel/", "/(Légumes)(Racines)(Primeurs)Radis/", "/Sel/"};
    const char *const apres[] = {"/Sel/", "/(Primeurs)Radis/", "/Sel/"};
    std::vector<RecetteAAjouter> ajout(kAjoutees);
    for (int i = 0; i < kAjoutees; ++i) {
        // The term i / 3 shifts the pattern at each group of three: k runs 0, 1, 2, then 1, 2, 0,
        // then 2, 0, 1. A correction put on a neighbouring entry therefore shows up, which a plain
        // cycle could hide for a shift of three.
        const int k = (i * 7 + i / 3) % 3;
        ajout[size_t(i)].entree = EntreeRecette{QStringLiteral("R") + QString::number(i), QString::fromUtf8(avant[k]),
                                                QString(), QString(), QStringLiteral("2"), QStringLiteral("1")};
        ajout[size_t(i)].texteStocke = QStringLiteral("T");
    }
    ASSERT_TRUE(AjouteRecettesMagasin(ajout));
    ASSERT_EQ(NbRecettes, 4 + kAjoutees);
    BilanRestructuration bilan;
    ASSERT_TRUE(RestructureBaseIngredients(&bilan));
    // The entry file read as lines: six per recipe.
    const QList<QByteArray> lignes = testsupport::readBytes(CheminsFichiers.CheminRecettes).split('\n');
    // Splitting after the last line break leaves one empty piece at the end, hence the + 1.
    ASSERT_EQ(lignes.size(), qsizetype(4 + kAjoutees) * 6 + 1);
    int corrigees = 3; // the fixture's own
    for (int i = 0; i < kAjoutees; ++i) {
        const int k = (i * 7 + i / 3) % 3;
        // The four recipes of the fixture come first, so entry i begins at line (4 + i) * 6.
        const qsizetype r = qsizetype(4 + i) * 6;
        ASSERT_EQ(lignes[r], "R" + QByteArray::number(i) + "\r") << i;
        ASSERT_EQ(lignes[r + 1], Codec1252::encode(QString::fromUtf8(apres[k])) + "\r") << i;
        // This line is the ingredient count. Entries with k = 2 keep the count 2 although their
        // codes name Sel alone: nothing was removed from them, so the stored count must not be
        // worked out again.
        ASSERT_EQ(lignes[r + 4], QByteArray(k == 0 ? "1\r" : "2\r")) << i; // Carotte's item gone
        // Entries of the third kind are unchanged and not counted; the two others are.
        corrigees += k == 2 ? 0 : 1;
    }
    EXPECT_EQ(bilan.corrigees, corrigees);
}

TEST_F(Restructuration, RecordsNamedInNoRecipeLeaveTheEntryFileAlone)
{
    // Only Navet, which no recipe names, is marked: the recipes are looked through, none changes.
    for (const int k : {2, 5}) {
        // Takes the marks off Racines and Carotte, which recipes do name.
        EnregIngredient e = LitIngredient(k);
        e.ACTIF = true;
        ASSERT_TRUE(EcritIngredient(k, e));
    }
    EnregIngredient navet = ingredient(QStringLiteral("Navet"), 1, 1);
    navet.ACTIF = false;
    ASSERT_TRUE(EcritIngredient(12, navet));
    NbIngredients = 12;
    ASSERT_TRUE(InitialiseBaseIngredients());
    const donnees::IdentiteFichier entreesAvant = donnees::IdentiteDe(CheminsFichiers.CheminRecettes);
    BilanRestructuration bilan;
    ASSERT_TRUE(RestructureBaseIngredients(&bilan));
    EXPECT_EQ(bilan.supprimes, 1);
    EXPECT_EQ(bilan.corrigees, 0);
    // The same file and not merely equal bytes: with nothing to correct, the entry file must not
    // be written again.
    EXPECT_TRUE(donnees::IdentiteDe(CheminsFichiers.CheminRecettes) == entreesAvant);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + QStringLiteral(".tmp")));
    EXPECT_EQ(NbIngredients, 11);
    EXPECT_EQ(ValeurOption(QStringLiteral("NBRE_INGREDIENTS")), QStringLiteral("11"));
    // A record takes 332 bytes, so eleven make 3652; a longer file would mean that the old tail
    // was left behind.
    EXPECT_EQ(baseBrute().size(), 11 * 332);
}

// A group numbered 0 or below has no place among the group numbers: instead of going first and putting
// every other group one record off its number, it takes a free number, and the user is told. Épices
// (0) takes 4 and Vieux (-3, marked) takes 5 before it goes.
TEST_F(Restructuration, GroupNumberedZeroOrBelowTakesAFreeNumber)
{
    EnregIngredient vieux = groupe(QStringLiteral("Vieux"), -3, -1, 2);
    vieux.ACTIF = false;
    // Both are added after the last record. The numbers 1 to 3 are in use, so the free ones are
    // given from 4 upwards.
    ASSERT_TRUE(EcritIngredient(12, groupe(QStringLiteral("Épices"), 0, -1, 2)));
    ASSERT_TRUE(EcritIngredient(13, vieux));
    NbIngredients = 13;
    ASSERT_TRUE(InitialiseBaseIngredients());
    ASSERT_EQ(NbGroupes, 5);
    BilanRestructuration bilan;
    ASSERT_TRUE(RestructureBaseIngredients(&bilan));
    const QStringList textes = repondeur.textes();
    EXPECT_TRUE(textes.contains(QStringLiteral("Le groupe « Épices » portait le numéro 0, qui n'est pas un numéro de "
                                               "groupe : il prend le numéro 4.")))
        << textes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textes.contains(QStringLiteral("Le groupe « Vieux » portait le numéro -3, qui n'est pas un numéro de "
                                               "groupe : il prend le numéro 5.")));
    const QJsonObject l = litBaseExterne(dossier.path());
    EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
    QStringList groupes;
    for (int k = 1; k <= NbGroupes; ++k)
        groupes << QStringLiteral("%1 g%2").arg(LitIngredient(k).NOMAFFICHE).arg(LitIngredient(k).GROUPE);
    // Racines, number 2, is removed and the numbers close up: Primeurs goes from 3 to 2 and Épices
    // from 4 to 3. Vieux had taken 5 and is gone.
    EXPECT_EQ(groupes, (QStringList{QStringLiteral("Légumes g1"), QStringLiteral("Primeurs g2"), QStringLiteral("Épices g3")}));
    // Racines, Carotte, Daucus and Vieux.
    EXPECT_EQ(bilan.supprimes, 4);
}

// The only missing number, 4, still has its ingredient Thym: Épices (0) finds no free number and goes
// after every other group, which all keep their records; the user is told.
TEST_F(Restructuration, GroupNumberedZeroWithoutAFreeNumberGoesLast)
{
    ASSERT_TRUE(EcritIngredient(12, groupe(QStringLiteral("Épices"), 0, -1, 2)));
    // No group record has the number 4, yet this ingredient refers to it. Giving 4 to Épices would
    // place Thym in a group it was never part of.
    ASSERT_TRUE(EcritIngredient(13, ingredient(QStringLiteral("Thym"), 4, 2)));
    NbIngredients = 13;
    ASSERT_TRUE(InitialiseBaseIngredients());
    ASSERT_TRUE(RestructureBaseIngredients());
    const QStringList textes = repondeur.textes();
    EXPECT_TRUE(textes.contains(QStringLiteral("Un groupe a été supprimé et des ingrédients y sont attachés !")));
    EXPECT_TRUE(textes.contains(QStringLiteral("Le groupe « Épices » portait le numéro 0, qui n'est pas un numéro de groupe "
                                               ": aucune place libre n'a été trouvée, il prend le numéro 5.")))
        << textes.join(QLatin1Char('|')).toStdString();
    QStringList groupes;
    for (int k = 1; k <= NbGroupes; ++k)
        groupes << QStringLiteral("%1 g%2").arg(LitIngredient(k).NOMAFFICHE).arg(LitIngredient(k).GROUPE);
    // Racines (2) is removed: the numbers above it close up.
    EXPECT_EQ(groupes, (QStringList{QStringLiteral("Légumes g1"), QStringLiteral("Primeurs g2"), QStringLiteral("Épices g4")}));
}

TEST_F(Restructuration, RefusalsAndInterruptionLeaveTheOldBase)
{
    const QByteArray avant = baseBrute();
    // The first question is whether to run at all; No must end the run before anything is written.
    repondeur.prevoitReponse(ReponseMessage::Non);
    EXPECT_FALSE(RestructureBaseIngredients());
    EXPECT_EQ(baseBrute(), avant);

    // The base cannot be renamed into place: the old base stays whole and loads with its count.
    SimulationPanneEcriture = [](EtapeEcriture etape, const QString &cible) {
        // Fails on the renaming of the base alone, leaving writes to other files undisturbed.
        return etape == EtapeEcriture::Renommage && cible == CheminsFichiers.CheminIngredIndex;
    };
    repondeur.vues.clear();
    // Answers in the order of the questions: run the restructuring, accept the loss of the
    // synonym, leave the recipes uncorrected.
    repondeur.prevoitReponse(ReponseMessage::Oui);
    repondeur.prevoitReponse(ReponseMessage::Oui);
    repondeur.prevoitReponse(ReponseMessage::Non); // recipes left as they are
    EXPECT_FALSE(RestructureBaseIngredients());
    SimulationPanneEcriture = nullptr;
    EXPECT_EQ(baseBrute(), avant);
    // The counts in memory have to go back to the old base as well; with the new number the
    // program would read the old file with the wrong length.
    EXPECT_EQ(NbIngredients, 11);
    EXPECT_EQ(ValeurOption(QStringLiteral("NBRE_INGREDIENTS")), QStringLiteral("11"));
    // The count is wiped and read again from what is stored, which shows that the old base can
    // still be loaded after the failure.
    NbIngredients = 0;
    ASSERT_TRUE(InitialiseBaseIngredients());
    EXPECT_EQ(NbIngredients, 11);
    EXPECT_TRUE(litBaseExterne(dossier.path()).value("erreurs").toArray().isEmpty());
    EntreeRecette e;
    QString texte;
    bool perso = false;
    ASSERT_TRUE(LitRecette(2, e, texte, perso));
    EXPECT_EQ(e.CodesIngredients, QStringLiteral("/[Racines]/"));

    // The base cannot be flushed to disk in the change that also replaces the corrected entries: neither
    // file changes, and the count stays the old base's.
    const QByteArray entreesAvant = testsupport::readBytes(CheminsFichiers.CheminRecettes);
    SimulationPanneEcriture = [](EtapeEcriture etape, const QString &cible) {
        // This time the step that fails is the flush to disk, and no answer is planned, so the
        // recipes are corrected in the same change. Base and entries must be replaced together or
        // not at all: new codes beside the old base would not match its groups.
        return etape == EtapeEcriture::Synchronisation && cible == CheminsFichiers.CheminIngredIndex;
    };
    repondeur.vues.clear();
    EXPECT_FALSE(RestructureBaseIngredients());
    SimulationPanneEcriture = nullptr;
    EXPECT_TRUE(repondeur.textes().join(QLatin1Char('|')).contains(QStringLiteral("n'a pas pu être enregistré")))
        << repondeur.textes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(baseBrute(), avant);
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminRecettes), entreesAvant);
    EXPECT_EQ(ValeurOption(QStringLiteral("NBRE_INGREDIENTS")), QStringLiteral("11"));
    // Neither a journal nor temporary files remain, so a later start has no half-finished change
    // to deal with.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIngredIndex + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + QStringLiteral(".tmp")));

    // From the manager: the editor is closed first and the tree shows the new base.
    repondeur.vues.clear();
    g()->NomIngredientRech->setText(QStringLiteral("radis"));
    g()->RechIngredients_Click();
    // Radis is open in the editor under its old number 6. That number belongs to another record
    // after the run, so the editor has to be closed.
    ouvre(6);
    g()->Restructurer_Click();
    EXPECT_FALSE(ed()->isVisible());
    EXPECT_EQ(NbIngredients, 8);
    ASSERT_EQ(g()->ListeIngredients->Count(), 1);
    // The earlier search for radis is run again on the new base. Its top group used to be Légumes;
    // with Racines gone it is Primeurs, now record 2.
    EXPECT_EQ(g()->ListeIngredients->Item(1).Key(), QStringLiteral("I- 2"));
    EXPECT_EQ(g()->ListeIngredients->Item(1).Text(), QStringLiteral("Primeurs"));
}
}

