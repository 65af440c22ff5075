/*
 * Shows the selected recipe in the pane of the list window, analyses and colours its text, and
 * carries the user's edits back to the recipe store. A clicked hit loads the stored text, the
 * record and the ingredient tree, then starts the analysis, at once or when a timer fires; the
 * analysis rewrites the ingredient tree and may update the stored codes. RecetteAffichee is the
 * state shared by all of this: it keeps the values last shown, which the change handlers compare
 * with the controls, and two flags for unsaved text and unsaved categories. Those flags must be
 * settled by a save or a refusal before another recipe is shown, since showing one clears them.
 * The window and the menus are reached through hooks that may be unset, so they are tested before
 * use.
 */
#include "windows/AffichageRecette.h"
#include "windows/FenetreMaxi.h"
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "platform/Couleurs.h"
#include "platform/Dialogues.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Categories.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/RecettesHasard.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

// State of the recipe on screen. The values last shown serve as the reference for deciding whether
// a control was edited, so any routine that stores new values must also update them here.
EtatRecetteAffichee RecetteAffichee;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int CouleurCategorie = RGB(0, 90, 0);
constexpr int CouleurDetail = RGB(0, 0, 255);
constexpr int CouleurPoids = RGB(255, 0, 0);
constexpr int CouleurGroupe = RGB(0, 100, 0);
constexpr int CouleurPremiere = RGB(0, 0, 230);
constexpr int CouleurSuivante = RGB(70, 80, 255);
constexpr int CouleurTerme = RGB(255, 0, 0);
constexpr int CouleurIngredientCherche = RGB(102, 197, 211);

// Null while the list window does not exist; the handlers and save routines test this and leave,
// whereas AfficheContenuRecette uses instance() directly.
frmListeRecettes *fenetre()
{
    return frmListeRecettes::existe() ? frmListeRecettes::instance() : nullptr;
}

TexteRiche *boite(frmListeRecettes *f)
{
    return f->TexteRecette1;
}

// Key of an ingredient node: "I-" and the position written as a signed number ("I- 0", "I- 1", ...).
QString cleIngredient(int k)
{
    return QStringLiteral("I-") + NombreSigne(k);
}

// The count as stored: written by the analysis ("8") or as a number is printed (" 8").
QString libelleNbIngredients(const QString &nb)
{
    // The text is read as a number first, so both stored forms give the same label. 0 and 1 take
    // the singular, 2 and more the plural.
    const double v = donnees::ValeurNombre(nb);
    return NombreEnTexte(v) + (v <= 1 ? QStringLiteral(" ingrédient") : QStringLiteral(" ingrédients"));
}

// An unset hook counts as an unticked option, so SauveModifRecette then asks the user instead of
// saving silently.
bool sauveChangementsCoche()
{
    return LiensFenetres.MenuOptionsSauveChangements && LiensFenetres.MenuOptionsSauveChangements();
}

void activeGenreListe(bool actif)
{
    if (LiensFenetres.ActiveMenuGenreListe)
        LiensFenetres.ActiveMenuGenreListe(actif);
}

// Positions of the analysis are those of its reference text, which is the box's text with runs of blanks
// reduced (and the word rules applied when asked). The box shows exactly that text after a display, but
// not after the user typed double blanks: then each reference position is mapped to the box character
// it came from, so that the colours still fall on the right characters.
class CorrespondancePositions {
public:
    CorrespondancePositions(const QString &boite, const QString &reference)
    {
        // Identical texts leave m_actif false, and boite() then returns the positions unchanged
        // without building a table.
        if (boite == reference)
            return;
        // One entry per reference character, -1 meaning that no box character was found for it.
        m_table.assign(size_t(reference.size()) + 1, -1);
        qsizetype i = 0;
        for (qsizetype j = 0; j < reference.size(); ++j) {
            // Both texts are walked forward together, skipping box characters the reference lacks.
            // With the box "a", two blanks, "b" and the reference "a b", the entries are 0, 1 and
            // 3: the second blank is passed over and "b" maps to box position 3.
            while (i < boite.size() && boite[i] != reference[j])
                ++i;
            // One reference character that is not found uses up the rest of the box, so it and all
            // that follow keep -1 and are left uncoloured.
            if (i >= boite.size())
                break;
            m_table[size_t(j)] = int(i++);
        }
        m_table.back() = int(boite.size());
        m_actif = true;
    }
    // Box start and length of the reference span (0-based start); false when it cannot be mapped.
    bool boite(int debut, int longueur, int &debutBoite, int &longueurBoite) const
    {
        if (!m_actif) {
            debutBoite = debut;
            longueurBoite = longueur;
            return true;
        }
        // m_table.size() - 1 is the length of the reference, so a span running past its end is
        // refused before the table is read.
        if (debut < 0 || longueur <= 0 || size_t(debut + longueur) > m_table.size() - 1)
            return false;
        const int a = m_table[size_t(debut)];
        const int b = m_table[size_t(debut + longueur - 1)];
        if (a < 0 || b < 0)
            return false;
        debutBoite = a;
        // Measured from the first to the last mapped character, so extra blanks inside the span
        // are included. In the example above, reference span 0 of length 3 becomes box span 0 of
        // length 4.
        longueurBoite = b - a + 1;
        return true;
    }

private:
    bool m_actif = false;
    std::vector<int> m_table;
};

void colorie(TexteRiche *t, const CorrespondancePositions &c, int debut, int longueur, int couleur)
{
    int d = 0, l = 0;
    if (!c.boite(debut, longueur, d, l))
        return;
    // Colouring goes through the selection, which stays on this span afterwards; the callers put
    // the caret back to the start when they have finished.
    t->setSelStart(d);
    t->setSelLength(l);
    t->setSelColor(couleur);
}

// The recipe number of the selected hit; 0 when none (or a dish-type node).
int numeroSelectionne(frmListeRecettes *f)
{
    const Noeud n = f->ListeRecettesAffichees->SelectedItem();
    if (!n)
        return 0;
    int numero = 0;
    // Dish-type nodes have keys with another prefix, and their decoded number must not be taken
    // for a recipe number.
    if (DecodeCleNoeud(n.Key(), numero) != QLatin1String("R-"))
        return 0;
    return numero;
}

// ---- Handlers of the recipe pane ----

void TexteRecette1_Change()
{
    frmListeRecettes *f = fenetre();
    // AfficheContenuRecette raises this flag around its setText, so that loading a recipe does not
    // count as typing.
    if (!f || RecetteAffichee.MiseAJourTexteEnCours)
        return;
    // The Change signal alone is not proof of an edit; the text must differ from the one last
    // shown or analysed. Nothing here lowers the flag again: that is left to saving, refusing or
    // showing a recipe.
    if (boite(f)->Text() == RecetteAffichee.TexteAffiche)
        return;
    f->CmdSauveRecette->setEnabled(true);
    RecetteAffichee.TexteRecetteModifie = true;
}

void Text2_Change(int index)
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    // Index 0 and 1 are the two category boxes, each compared with its own field of the record
    // shown.
    const QString &attendu = index == 0 ? RecetteAffichee.FicheAffichee.Categorie1 : RecetteAffichee.FicheAffichee.Categorie2;
    if (f->Text2[index]->text() == attendu)
        return;
    f->CmdSauveRecette->setEnabled(true);
    activeGenreListe(true);
    RecetteAffichee.CategoriesRecetteModifiees = true;
}

void Combo3_Change()
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    // Counted from 1, like IndexTypeAffiche; 0 means that nothing is selected.
    const int index = f->Combo3->currentIndex() + 1;
    // The combo box signals a choice even when the user picks the entry already selected, which is
    // no change.
    if (index == RecetteAffichee.IndexTypeAffiche)
        return;
    f->CmdSauveRecette->setEnabled(true);
    activeGenreListe(true);
    RecetteAffichee.CategoriesRecetteModifiees = true;
    RecetteAffichee.IndexTypeAffiche = index;
}

void LstIngredientsRecette_NodeCheck(Noeud noeud)
{
    frmListeRecettes *f = fenetre();
    if (!f || !noeud)
        return;
    const bool coche = noeud.Checked();
    // A tick on a quantity line counts for its ingredient: the work moves up to the parent, then
    // the parent and all its quantity lines take the same state. Ticking one of two quantities
    // therefore ticks both, and they reach the shopping list joined by " ou ".
    Noeud p = noeud.Parent() ? noeud.Parent() : noeud;
    p.setChecked(coche);
    QStringList quantites;
    for (Noeud c = p.Child(); c; c = c.Next()) {
        c.setChecked(coche);
        if (c.Checked())
            quantites << c.Text();
    }
    const int numero = numeroSelectionne(f);
    if (p.Checked())
        AjouteIngredientCommissions(p.Text(), quantites.join(QStringLiteral(" ou ")),
                                    RecetteAffichee.FicheAffichee.Titre, numero);
    else
        SupprimeIngredientCommissions(p.Text(), RecetteAffichee.FicheAffichee.Titre, numero);
    // The shopping tree is reloaded after the list has changed, so that it shows the new content.
    if (LiensFenetres.ChargeArbreCommissions)
        LiensFenetres.ChargeArbreCommissions(numero);
}

// Moves a hit under its new dish type, selected; its index is read again into IndexNoeudAffiche,
// since removing it renumbers the nodes after it.
void deplaceNoeudRecette(frmListeRecettes *f, const QString &cleType, const QString &cleNoeud, const QString &texteNoeud)
{
    ArbreCles *a = f->ListeRecettesAffichees;
    Noeud ancien = a->Item(cleNoeud);
    // Both nodes are looked up before anything is removed: with an unknown dish type the hit stays
    // where it is instead of vanishing from the tree.
    if (!ancien || !a->Item(cleType))
        return;
    // Read before the removal, since the old node can no longer be asked afterwards.
    const QString image = ancien.Image();
    a->Remove(ancien);
    Noeud nouveau = a->Add(cleType, Relation::Enfant, cleNoeud, texteNoeud, image);
    if (nouveau) {
        nouveau.setSelected(true);
        nouveau.EnsureVisible();
        RecetteAffichee.IndexNoeudAffiche = nouveau.Index();
    }
}

// Shows the hit clicked, unless the recipe shown so far keeps edits that could not be saved: then its
// node is selected again and it stays on screen.
void afficheHitClique(const QString &cle, const QString &texte, int index)
{
    frmListeRecettes *f = fenetre();
    if (f && ModifsRecetteEnAttente()) {
        if (Noeud n = f->ListeRecettesAffichees->Item(RecetteAffichee.CleNoeudAffiche))
            n.setSelected(true);
        return;
    }
    AfficheContenuRecette(cle, texte, index, true, true, true);
}
}

// Plugs this pane into the hooks through which other code reaches it. ColoreAnalyse is handed over
// as a callback too; the display routines here do not call it themselves.
void InstalleAffichageRecette()
{
    LiensFenetres.AfficheContenuRecette = afficheHitClique;
    LiensFenetres.SauveModifRecette = [](bool automatique) { return SauveModifRecette(automatique); };
    ColorationAnalyse = ColoreAnalyse;
}

// Connects the controls of the pane to their handlers. The window is the context object of each
// connection, so Qt drops them when it is destroyed and no handler runs on a dead window.
void RelieAffichageRecette(frmListeRecettes *f)
{
    TexteRiche *t = boite(f);
    QObject::connect(t, &TexteRiche::Change, f, [](bool) { TexteRecette1_Change(); });
    QObject::connect(t, &TexteRiche::MouseDown, f, [t](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
        if (b == Qt::RightButton && LiensFenetres.MenuRecette)
            LiensFenetres.MenuRecette(t->viewport()->mapToGlobal(p));
    });
    // textEdited is sent for the user's typing but not for setText, so filling the boxes from a
    // record does not mark the categories as modified.
    for (int i = 0; i < 2; ++i)
        QObject::connect(f->Text2[i], &QLineEdit::textEdited, f, [i] { Text2_Change(i); });
    QObject::connect(f->Combo3, &QComboBox::activated, f, [] { Combo3_Change(); });
    QObject::connect(f->CmdSauveRecette, &QPushButton::clicked, f, [f] {
        if (!f->FrameContenuRecette->isHidden())
            SauveModifRecette(false);
    });
    QObject::connect(f->cmdRecetteFavorite, &QCheckBox::clicked, f, [f](bool coche) {
        if (!f->cmdRecetteFavorite->isHidden())
            MajFavori(coche, numeroSelectionne(f));
    });
    QObject::connect(f->LstIngredientsRecette, &ArbreCles::NodeCheck, f, LstIngredientsRecette_NodeCheck);
    QObject::connect(f->TimerMajRecette, &QTimer::timeout, f, [f] {
        // The timer is stopped on its first tick, which makes each start give a single analysis.
        f->TimerMajRecette->stop();
        // The deferred analysis reads the text box and stores what it finds into the entry of the
        // selected hit: it runs only while that hit is the recipe whose text the box holds.
        const Noeud choisi = f->ListeRecettesAffichees->SelectedItem();
        if (!choisi || choisi.Key() != RecetteAffichee.CleNoeudAffiche)
            return;
        AfficheQuantites();
    });
}

// ---- Display ----

void OrigineRecette(bool personnelle, int numero)
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    // The tag also carries data: the save routines treat a non-empty tag as a personal recipe. The
    // texts may change, but the original case must stay empty.
    boite(f)->setTag(personnelle ? QStringLiteral("Recette ajoutée par l'utilisateur") : QString());
    f->FrameContenuRecette->setTitle((personnelle ? QStringLiteral("Recette personnelle (n°") : QStringLiteral("Recette d'origine (n°"))
                                     + NombreEnTexte(numero) + QStringLiteral(")"));
}

// Shows a recipe in stages: text and comment, then record and categories, then ingredient tree,
// analysis, photo and favourite mark. Without avecTexte it stops after the categories, and the
// text box, the tree and the node remembered as shown stay as they were. The caller must have
// settled pending edits, since both modification flags are cleared on the way.
void AfficheContenuRecette(const QString &cleNoeud, const QString &texteNoeud, int indexNoeud, bool avecPhoto,
                           bool avecCommentaire, bool avecTexte)
{
    frmListeRecettes *f = frmListeRecettes::instance();
    EtatRecetteAffichee &R = RecetteAffichee;
    TexteRiche *t = boite(f);
    // The key is a two-character prefix followed by the number: "R-123" gives 123.
    const int n = int(std::lround(LitNombre(cleNoeud.mid(2))));
    // A pending deferred analysis of the text shown so far is given up: from here on the entry it would
    // store into (FicheAffichee) is this recipe's, even when the text box keeps the previous text.
    f->TimerMajRecette->stop();
    R.TexteRecetteModifie = false;

    if (avecTexte) {
        t->hide();
        const EnregIndexTexte e = LitEnregIndexTexte(n);
        bool stocke = false, personnelle = false;
        const QString stockee = LitTexteRecette(qint64(std::llround(e.Position)), e.Taille, stocke, personnelle);
        OrigineRecette(personnelle, n);
        R.CleCommentaire.clear();
        if (avecCommentaire) {
            // Computed on the text as stored, before the display form and the word rules change
            // it; the same key is later passed to the save as the fingerprint of the stored text.
            R.CleCommentaire = clsCRC32::CRCdeChaine(stockee);
            const QString commentaire = LitCommentaire(R.CleCommentaire);
            if (!commentaire.isEmpty() && LiensFenetres.AfficheCommentaire)
                LiensFenetres.AfficheCommentaire(R.CleCommentaire, texteNoeud, commentaire);
        }
        QString texte = FormeAffichee(stockee);
        f->CmdSauveRecette->hide();
        f->CmdSauveRecette->setEnabled(false);
        // Text changed by the word rules: shown as an edit waiting to be saved.
        if (RemplaceMotsRecette(texte)) {
            f->CmdSauveRecette->setEnabled(true);
            // From here on leaving the recipe asks for a save, or makes one, even though the user
            // has typed nothing.
            R.TexteRecetteModifie = true;
        }
        // Repeated because one pass only shortens long runs: four blanks become two, then one.
        // This keeps the box equal to the reference text of the analysis, so positions need no
        // mapping.
        while (texte.contains(QLatin1String("  ")))
            texte.replace(QLatin1String("  "), QLatin1String(" "));

        // Set before the box is filled, so that the change handler compares with the new recipe
        // and not the previous one.
        R.TexteAffiche = texte;
        R.MiseAJourTexteEnCours = true;
        // Plain text in the default attributes (black, no bold, no underline), caret at the start.
        t->setText(texte);
        R.MiseAJourTexteEnCours = false;
        f->CmdSauveRecette->show();

        R.CleNoeudAffiche = cleNoeud;
        R.TexteNoeudAffiche = texteNoeud;
        R.IndexNoeudAffiche = indexNoeud;
        if (LiensFenetres.ActiveMenuOrigineRecette)
            LiensFenetres.ActiveMenuOrigineRecette(personnelle);
    }

    R.FicheAffichee = LitFicheRecette(n, false, false);
    f->Text2[0]->setText(R.FicheAffichee.Categorie1);
    f->Text2[1]->setText(R.FicheAffichee.Categorie2);
    // The combo keys have a two-character prefix before the dish type, while the record holds the
    // type alone. The row is kept counted from 1, as Combo3_Change compares it.
    for (int k = 1; k <= f->Combo3->count(); ++k)
        if (f->Combo3->Cle(k - 1).mid(2) == R.FicheAffichee.TypePlat) {
            R.IndexTypeAffiche = k;
            f->Combo3->setCurrentIndex(k - 1);
            break;
        }
    activeGenreListe(false);
    R.CategoriesRecetteModifiees = false;
    if (!avecTexte)
        return;

    // Ingredient tree from the stored codes, sorted without regard to accents or case.
    ArbreCles *arbre = f->LstIngredientsRecette;
    arbre->hide();
    arbre->Clear();
    // Two parallel lists: noms holds the sort key, a tab and the name to show; genres tells an
    // ingredient from a category at the same row.
    ListeAuto noms, genres;
    const QStringList champs = R.FicheAffichee.CodesIngredients.split(QLatin1Char('/'));
    // Field 0 is what precedes the first "/", and the first empty field ends the list.
    // "/Farine/[Légumes]/" gives the ingredient Farine and the category Légumes, whose brackets
    // are cut off below.
    for (qsizetype i = 1; i < champs.size() && !champs[i].isEmpty(); ++i) {
        QString champ = champs[i];
        if (!champ.startsWith(QLatin1Char('['))) {
            SupprimeEntreMarques(champ, QStringLiteral("("), QStringLiteral(")"), false);
            if (champ.isEmpty())
                continue;
            noms.AjoutElement(SansAccents(champ.toLower(), false) + QLatin1Char('\t') + champ);
            genres.AjoutElement(QStringLiteral("Normal"));
        } else {
            const QString nom = champ.mid(1, champ.size() - 2);
            noms.AjoutElement(SansAccents(nom, false) + QLatin1Char('\t') + nom);
            genres.AjoutElement(QStringLiteral("Catégorie"));
        }
    }
    // genres is permuted along with noms; sorting noms alone would colour the wrong rows.
    noms.TriRapideSuivi(genres, true);
    for (int k = 0; k < noms.NbElementsListe(); ++k) {
        const QString element = noms.RenvoieElement(k);
        // The sort key is dropped at the tab: "farine", tab, "Farine" shows "Farine".
        Noeud nd = arbre->Add(cleIngredient(k), element.mid(element.indexOf(QLatin1Char('\t')) + 1));
        if (nd && genres.RenvoieElement(k) == QStringLiteral("Catégorie"))
            nd.setForeColor(CouleurCategorie);
    }
    CocheIngredientsCommissions();
    f->LabelNbPersonnes->setText(QStringLiteral("En cours..."));
    // The tree was hidden before being filled and comes back only when the record has an
    // ingredient count.
    if (!R.FicheAffichee.NbIngredientsRecette.isEmpty()) {
        f->LabelNbIngredients->setText(libelleNbIngredients(R.FicheAffichee.NbIngredientsRecette));
        arbre->show();
    } else {
        f->LabelNbIngredients->setText(QStringLiteral("Aucun ingrédient"));
    }

    f->FrameContenuRecette->show();
    f->FrameCuistot->hide();
    f->TimerMajRecette->stop();
    t->show();
    // With the option on, the analysis waits for the timer, so moving quickly through the hits
    // does not analyse each one; otherwise it runs now. Both ways end in AfficheQuantites.
    if (ValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE")) == QLatin1String("O"))
        f->TimerMajRecette->start();
    else
        AfficheQuantites();

    // The tests run from left to right, so the hook is checked before it is called. When it
    // returns true, the list window is activated again.
    if (avecPhoto && liens::MenuOptionsRechPhotos() && LiensFenetres.AffichePhotoRecette
        && LiensFenetres.AffichePhotoRecette(R.FicheAffichee.Titre))
        f->activateWindow();

    f->cmdRecetteFavorite->hide();
    f->cmdRecetteFavorite->setChecked(EstFavorite(n));
    f->cmdRecetteFavorite->show();
}

void AfficheQuantites()
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    const Noeud choisi = f->ListeRecettesAffichees->SelectedItem();
    if (!choisi || f->TexteRecette1->isHidden() || !liens::MenuOptionsRechercheAuto())
        return;
    AfficheAnalyseRecette(choisi.Index(), false, false,
                          ValeurOption(QStringLiteral("RECHERCHE_QUANTITES")) == QLatin1String("O"));
    // The analysis may have rebuilt the tree, which loses the ticks set earlier.
    CocheIngredientsCommissions();
}

// ---- Analysis display ----

void AfficheAnalyseRecette(int indexNoeud, bool appliqueRegles, bool forceArbre, bool chercheQuantites)
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    int numero = 0;
    // Only a recipe hit is analysed; for a dish-type node nothing is touched.
    if (f->DecodeCleNoeud(indexNoeud, numero) != QLatin1String("R-"))
        return;
    EtatRecetteAffichee &R = RecetteAffichee;
    TexteRiche *t = boite(f);
    // The base stays in memory for the analysis and the tree.
    LotIngredients lot;
    t->hide();
    QString texte = t->Text();
    // The analysed text becomes the new reference for detecting edits; the flag of unsaved text is
    // left as it is.
    R.TexteAffiche = texte;
    // The enlarged view shows the same text while it is on screen.
    const bool maxi = frmMaxi::visible();
    if (maxi)
        frmMaxi::instance()->TexteRecetteMaxi->setText(texte);

    // Restarted for each analysis, so that nothing of the previous recipe's data remains.
    DonneesDietetiques = kCrLf;
    ListeAuto liste;
    QString codes;
    int nombre = 0;
    // Fills codes, nombre and liste, the last holding ingredient record numbers as text. The
    // quantities are read further down from DerniereAnalyse, so no other analysis may come in
    // between.
    AnalyseTexteRecette(texte, appliqueRegles, codes, nombre, liste, 0, chercheQuantites, true);

    const QString convives = ChercheNbConvives(texte);
    if (convives == QLatin1String("?"))
        f->LabelNbPersonnes->setText(QStringLiteral("Nombre de convives inconnu."));
    else
        f->LabelNbPersonnes->setText(QStringLiteral("Pour ") + convives
                                     + (convives == QLatin1String("1") ? QStringLiteral(" convive.") : QStringLiteral(" convives.")));
    CompleteDonneesDietetiques(DonneesDietetiques, convives, R.FicheAffichee.Titre);

    // When the codes match the record and neither quantities nor a rebuild are asked for, the tree
    // built from the stored codes is already right and is kept.
    if (codes != R.FicheAffichee.CodesIngredients || chercheQuantites || forceArbre) {
        ArbreCles *arbre = f->LstIngredientsRecette;
        arbre->hide();
        arbre->Clear();
        for (int i = 0; i < nombre; ++i) {
            const int enr = liste.RenvoieElement(i).toInt();
            const EnregIngredient e = LitIngredient(enr);
            Noeud nd = arbre->Add(cleIngredient(i), ChaineAvantNul(e.NOMAFFICHE));
            if (!nd)
                continue;
            if (e.ESTGROUPE)
                nd.setForeColor(CouleurCategorie);
            if (!chercheQuantites)
                continue;
            if (const QuantiteIngredient *q = DerniereAnalyse.quantiteDe(enr)) {
                if (!q->detail.isEmpty()) {
                    // Quantity lines get an empty key, so MarqueIngredientsArbre, which looks for
                    // keys starting with "I-", passes over them.
                    arbre->Add(nd, Relation::Enfant, QString(), q->detail).setForeColor(CouleurDetail);
                    nd.setExpanded(true);
                }
                if (!q->poids.isEmpty()) {
                    arbre->Add(nd, Relation::Enfant, QString(), q->poids).setForeColor(CouleurPoids);
                    nd.setExpanded(true);
                }
            }
        }
        arbre->show();
    }

    // Must follow the colouring and the tree: ColoreAnalyse first turns the whole text black, and
    // a rebuilt tree has no marks.
    MarqueIngredientsArbre();
    t->setSelStart(0);
    t->setSelLength(0);
    if (maxi) {
        frmMaxi::instance()->TexteRecetteMaxi->setSelStart(0);
        frmMaxi::instance()->TexteRecetteMaxi->setSelLength(0);
    }
    t->show();

    Noeud hit = f->ListeRecettesAffichees->Item(indexNoeud);
    // The record is stored only if the node is still a recipe hit. The label and the icon are then
    // redrawn from FicheAffichee, and only when the call returns true.
    if (hit.Key().startsWith(QLatin1String("R-")) && EnregistreIngredientsRecette(numero, codes, nombre, R.FicheAffichee)) {
        f->LabelNbIngredients->setText(libelleNbIngredients(R.FicheAffichee.NbIngredientsRecette));
        const QString image = frmListeRecettes::ChoisitImageRecette(R.FicheAffichee.NbIngredientsRecette, R.FicheAffichee.Titre);
        if (hit.Image() != image)
            hit.setImage(image);
    }
    // An analysis still waiting on the timer would only repeat this one.
    f->TimerMajRecette->stop();
}

void ColoreAnalyse()
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    TexteRiche *t = boite(f);
    const ResultatAnalyse &a = DerniereAnalyse;
    // Built once for the whole pass, since every hit is given as a position in the reference text.
    const CorrespondancePositions c(t->Text(), a.texteReference);
    t->DebutLot();
    t->setSelStart(0);
    t->setSelLength(t->Length());
    // Clears the colours of the previous analysis, which would otherwise remain on words no longer
    // recognised.
    t->setSelColor(RGB(0, 0, 0));

    // The hits counted for one record, consecutive in the hit table: the leftmost gets the strong blue.
    // Sorted by position as a number (a 5-digit position must not sort before a 4-digit one).
    std::vector<std::pair<int, int>> lot; // (0-based position, hit index)
    // Colours the hits gathered for one record and empties the batch. Hits at positions 40 and 7
    // are held as 39 and 6, because the analysis counts from 1 and the box from 0; after sorting,
    // 6 comes first and gets the strong blue, 39 the lighter one.
    auto vide = [&] {
        std::sort(lot.begin(), lot.end());
        for (size_t i = 0; i < lot.size(); ++i) {
            const OccurrenceIngredient &o = a.occurrences[size_t(lot[i].second)];
            colorie(t, c, o.position - 1, o.longueur, i == 0 ? CouleurPremiere : CouleurSuivante);
        }
        lot.clear();
    };
    int precedent = -1;
    for (size_t k = 0; k < a.occurrences.size(); ++k) {
        const OccurrenceIngredient &o = a.occurrences[k];
        if (!o.garde())
            continue;
        // Hits below 1 wait in the batch, because their colour depends on which is leftmost; the
        // others are coloured green at once and do not close the batch.
        if (o.groupeSansDefaut < 1) {
            if (o.enregistrement != precedent) {
                if (!lot.empty())
                    vide();
                precedent = o.enregistrement;
            }
            lot.emplace_back(o.position - 1, int(k));
        } else {
            colorie(t, c, o.position - 1, o.longueur, CouleurGroupe);
        }
    }
    // The loop colours a batch only when the record changes, so the last one is still waiting
    // here.
    if (!lot.empty())
        vide();
    t->setSelStart(0);
    t->FinLot();
    // The enlarged view takes the coloured text.
    if (frmMaxi::visible())
        frmMaxi::instance()->RecopieTexte(t);
}

void MarqueIngredientsArbre()
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return;
    TexteRiche *t = boite(f);
    const MarquesDeRecherche &m = MarquesRecherche;
    if (m.MarqueChaine || m.MarqueMotsEntiers) {
        QStringList mots;
        DecoupeEnMots(mots, m.TermesRecherche, !m.MarqueChaine);
        // The terms are searched as they stand in an upper-case copy, so they must be in upper
        // case themselves, and the copy must keep the length of the text for its positions to fit
        // the box.
        const QString texte = Majuscules(t->Text());
        t->DebutLot();
        // The first and last entries of the cut list are left out; the terms lie between them.
        for (qsizetype i = 1; i + 1 < mots.size(); ++i) {
            const QString &w = mots[i];
            if (w.isEmpty())
                continue;
            // The search resumes one character beyond the end of the hit: a three-letter term
            // found at 10 is looked for again from 14. It moves forward each time, so the loop
            // ends.
            for (qsizetype p = texte.indexOf(w); p >= 0; p = texte.indexOf(w, p + w.size() + 1)) {
                t->setSelStart(int(p));
                t->setSelLength(int(w.size()));
                t->setSelBold(true);
                t->setSelColor(CouleurTerme);
            }
        }
        t->setSelStart(0);
        t->FinLot();
    }
    if (m.MarqueIngredients && LiensFenetres.OptionColoreIngredients && LiensFenetres.OptionColoreIngredients()) {
        // Terms are "/"-joined names, with or without a leading "/": each name is matched between marks.
        const QString termes = QStringLiteral("/") + m.TermesRecherche + QStringLiteral("/");
        ArbreCles *arbre = f->LstIngredientsRecette;
        for (int i = 1; i <= arbre->Count(); ++i) {
            Noeud n = arbre->Item(i);
            // Matching between slashes compares whole names: the terms "Ail/Oignon" become
            // "/Ail/Oignon/", which contains "/Ail/" but not "/Ai/".
            if (n.Key().startsWith(QLatin1String("I-")) && termes.contains(QLatin1Char('/') + n.Text() + QLatin1Char('/')))
                n.setBackColor(CouleurIngredientCherche);
        }
    }
    t->setSelStart(0);
}

// ---- Shopping list ----

void CocheIngredientsCommissions()
{
    frmListeRecettes *f = fenetre();
    if (!f || !LiensFenetres.AjoutIngredientCommeCommi || !LiensFenetres.AjoutIngredientCommeCommi())
        return;
    if (!QFile::exists(CheminsFichiers.CheminCommissions))
        return;
    if (!f->ListeRecettesAffichees->SelectedItem())
        return;
    const int numero = numeroSelectionne(f);
    ArbreCles *arbre = f->LstIngredientsRecette;
    // All ticks are cleared first, so an ingredient taken off the shopping list does not keep its
    // old one.
    for (int i = 1; i <= arbre->Count(); ++i)
        arbre->Item(i).setChecked(false);
    const QStringList sur = IngredientsEnCommissions(numero);
    for (int i = 1; i <= arbre->Count(); ++i) {
        Noeud n = arbre->Item(i);
        if (sur.contains(n.Text()))
            n.setChecked(true);
    }
}

// ---- Saving ----

bool MetAJourRecette(const QString &cleNoeud, bool existante)
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return false;
    TexteRiche *t = boite(f);
    const QString texte = t->Text();
    const bool personnelle = !t->Tag().isEmpty();
    // The length is counted without the images. A text over the limit still goes to the store
    // routine, but the busy state is not opened, and the return after the call skips
    // FinTraitement: the two must stay paired.
    const bool tropLong = TexteSansImages(texte).size() > TailleMaxiRecette;
    if (!tropLong) {
        liens::AfficheStatut(QStringLiteral("Mise à jour de la recette..."), QString(), true);
        liens::DebutTraitement();
    }
    // The five-argument overload, which does the storing; this two-argument one adds the window's
    // part around it.
    const bool fait = ::MetAJourRecette(cleNoeud, existante, texte, personnelle, RecetteAffichee.CleCommentaire);
    if (tropLong)
        return false;
    if (fait) {
        RecetteAffichee.TexteAffiche = texte;
        int n = 0;
        DecodeCleNoeud(cleNoeud, n);
        OrigineRecette(personnelle, n);
        liens::AfficheStatut(QStringLiteral("Mise à jour des index..."), QString(), true);
    }
    liens::FinTraitement();
    if (fait) {
        f->TimerMajRecette->stop();
        // Stopping and starting gives the full delay again before the new text is analysed.
        f->TimerMajRecette->start();
    }
    return fait;
}

bool MajCategoriesRecette(const QString &cleType, const QString &cleNoeud, const QString &texteNoeud)
{
    frmListeRecettes *f = fenetre();
    if (!f)
        return false;
    int n = 0;
    DecodeCleNoeud(cleNoeud, n);
    liens::DebutTraitement();
    liens::AfficheStatut(QStringLiteral("Mise à jour des catégories..."), QString(), true);
    bool typeChange = false;
    const bool fait = ::MajCategoriesRecette(n, cleType, f->Text2[0]->text(), f->Text2[1]->text(), typeChange);
    // The hit is moved only when the dish type really changed; new categories alone leave it in
    // place.
    if (typeChange)
        deplaceNoeudRecette(f, cleType, cleNoeud, texteNoeud);
    liens::FinTraitement();
    if (fait)
        f->CompteRecettesAffichees();
    return fait;
}

bool ModifsRecetteEnAttente()
{
    return RecetteAffichee.TexteRecetteModifie || RecetteAffichee.CategoriesRecetteModifiees;
}

// Saves the pending edits of the recipe shown. False also means that there was nothing to save or
// that the user refused, so a caller wanting to know whether it may leave must look at the flags,
// as QuitteRecetteAffichee does.
bool SauveModifRecette(bool automatique)
{
    frmListeRecettes *f = fenetre();
    EtatRecetteAffichee &R = RecetteAffichee;
    if (!f || !ModifsRecetteEnAttente())
        return false;
    if (automatique && !sauveChangementsCoche()) {
        // Leaving the recipe without the automatic save: the user decides, nothing is dropped unseen.
        const ReponseMessage r = MsgBox(QStringLiteral("La recette affichée a été modifiée.") + QLatin1Char('\r')
                                            + QStringLiteral("Voulez-vous enregistrer les modifications ?"),
                                        IconeMessage::Question, BoutonsMessage::OuiNon);
        if (r != ReponseMessage::Oui) {
            // A refusal gives the edits up: with both flags down, the recipe can be left without a
            // second question.
            R.TexteRecetteModifie = R.CategoriesRecetteModifiees = false;
            f->CmdSauveRecette->setEnabled(false);
            return false;
        }
    }
    TexteRiche *t = boite(f);
    // The save works on this copy of the controls and state, and reports through it: flags still
    // raised afterwards mean edits still unsaved.
    EditionRecette e;
    e.TexteRecetteModifie = R.TexteRecetteModifie;
    e.CategoriesRecetteModifiees = R.CategoriesRecetteModifiees;
    e.CleNoeudAffiche = R.CleNoeudAffiche;
    e.TexteSaisi = t->Text();
    e.Personnelle = !t->Tag().isEmpty();
    e.Categorie1 = f->Text2[0]->text();
    e.Categorie2 = f->Text2[1]->text();
    e.CleTypeChoisi = f->Combo3->CleSelectionnee();
    e.CleCommentaire = R.CleCommentaire;
    e.EmpreinteTexte = R.CleCommentaire;
    liens::AfficheStatut(QStringLiteral("Mise à jour de la recette..."), QString(), true);
    liens::DebutTraitement();
    const bool sauve = ::SauveModifRecette(false, false, e);
    if (e.RecetteAbsente) {
        // The busy state ends before the message box opens, as the user has to answer it.
        liens::FinTraitement();
        // These edits can no longer be stored, so they are dropped; left pending, they would keep
        // the user on this recipe.
        R.TexteRecetteModifie = R.CategoriesRecetteModifiees = false;
        f->CmdSauveRecette->setEnabled(false);
        activeGenreListe(false);
        MsgBox(QStringLiteral("La recette modifiée n'est plus sous son numéro : ses modifications ne sont pas "
                              "enregistrées, pour ne pas être écrites dans une autre recette."),
               IconeMessage::Exclamation);
        return false;
    }
    // The save may have given the recipe another comment key; the next save must start from that
    // one.
    R.CleCommentaire = e.CleCommentaire;
    // Worked out before the flags are overwritten below: a part is saved when it was pending in R
    // and is no longer in e. A refused text does not count, even if its flag is down.
    const bool categoriesSauvees = R.CategoriesRecetteModifiees && !e.CategoriesRecetteModifiees;
    const bool texteSauve = R.TexteRecetteModifie && !e.TexteRecetteModifie && !e.TexteRefuse;
    R.TexteRecetteModifie = e.TexteRecetteModifie;
    R.CategoriesRecetteModifiees = e.CategoriesRecetteModifiees;
    int n = 0;
    DecodeCleNoeud(R.CleNoeudAffiche, n);
    if (categoriesSauvees) {
        // The record shown takes the saved values, otherwise the change handlers would go on
        // comparing with the old ones.
        R.FicheAffichee.Categorie1 = e.Categorie1;
        R.FicheAffichee.Categorie2 = e.Categorie2;
        if (e.TypeChange) {
            // The two-character prefix of the combo key is cut off, as the record holds the bare
            // type.
            R.FicheAffichee.TypePlat = e.CleTypeChoisi.mid(2);
            deplaceNoeudRecette(f, e.CleTypeChoisi, R.CleNoeudAffiche, R.TexteNoeudAffiche);
        }
    }
    if (texteSauve) {
        R.TexteAffiche = e.TexteAffiche;
        OrigineRecette(e.Personnelle, n);
        liens::AfficheStatut(QStringLiteral("Mise à jour des index..."), QString(), true);
    }
    liens::FinTraitement();
    if (categoriesSauvees)
        f->CompteRecettesAffichees();
    if (texteSauve) {
        f->TimerMajRecette->stop();
        f->TimerMajRecette->start();
    }
    // The button stays enabled when a part could not be saved, so the user can try again.
    f->CmdSauveRecette->setEnabled(ModifsRecetteEnAttente());
    return sauve;
}

bool QuitteRecetteAffichee()
{
    SauveModifRecette(true);
    // The result of the save is not used, since it is false when there was nothing to save. What
    // counts is that no edit remains pending.
    return !ModifsRecetteEnAttente();
}

bool AvantSuppressionRecette(int n)
{
    frmListeRecettes *f = fenetre();
    // A deferred analysis must not write ingredients into a recipe while it is being deleted.
    if (f)
        f->TimerMajRecette->stop();
    // The edits of the recipe to be deleted disappear with it, so nothing is asked. For any other
    // recipe they are settled first, and false tells that some are still pending.
    if (RecetteAffichee.CleNoeudAffiche == QStringLiteral("R-") + QString::number(n))
        return true;
    return QuitteRecetteAffichee();
}

void OublieRecetteSupprimee()
{
    // Edits of another shown recipe were settled before the deletion: any left belong to the deleted one.
    EtatRecetteAffichee &R = RecetteAffichee;
    R.TexteRecetteModifie = R.CategoriesRecetteModifiees = false;
    // With an empty key no selected hit matches, so the timer handler cannot run an analysis for
    // the deleted recipe.
    R.CleNoeudAffiche.clear();
    R.TexteNoeudAffiche.clear();
    R.IndexNoeudAffiche = 0;
    R.CleCommentaire.clear();
    activeGenreListe(false);
    // The state above is reset even without a window; only the controls need one.
    if (frmListeRecettes *f = fenetre()) {
        f->TimerMajRecette->stop();
        f->CmdSauveRecette->setEnabled(false);
    }
}
