// The recipe shown in the recipe list window: its display (text, categories, dish type, ingredient tree,
// comment, photo, favourite mark), the analysis painted on it (guests, ingredients coloured in the text,
// quantities in the tree, search terms highlighted), the tracking of the user's edits and their saving.
//
// Pending edits are never dropped silently: whenever the window is about to leave the shown recipe
// (another hit, a new list, the program's end) SauveModifRecette(true) saves them when the main window's
// "save changes automatically" item is checked, and otherwise asks the user whether to save them.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QString>

class frmListeRecettes;

// State of the recipe shown in frmListeRecettes.
struct EtatRecetteAffichee {
    EntreeRecette FicheAffichee;      // entry of the shown recipe
    QString CleNoeudAffiche;          // "R-" + recipe number
    QString TexteNoeudAffiche;        // text of that hit node
    int IndexNoeudAffiche = 0;        // Index of that node in ListeRecettesAffichees
    QString CleCommentaire;           // CRC key of the stored text ("" when the comment was not loaded)
    QString TexteAffiche;             // text put into the box: an edit is a box differing from it
    int IndexTypeAffiche = 0;         // 1-based item of Combo3 of the recipe's dish type
    bool TexteRecetteModifie = false; // text edited and not saved
    bool CategoriesRecetteModifiees = false; // categories or dish type edited and not saved
    bool MiseAJourTexteEnCours = false;      // the program itself is changing the text box
};
extern EtatRecetteAffichee RecetteAffichee;

// Fills LiensFenetres.AfficheContenuRecette (the hit click) and LiensFenetres.SauveModifRecette, and
// makes the analysis colour the shown text (ColorationAnalyse).
void InstalleAffichageRecette();
// Connects the recipe pane's controls (text and category edits, dish type, save button, favourite box,
// ingredient tree, analysis timer) of the window being built.
void RelieAffichageRecette(frmListeRecettes *f);

// Shows the recipe of hit node (key "R-" + n, node text, node index). Without avecTexte only the entry,
// the categories and the dish type are refreshed.
void AfficheContenuRecette(const QString &cleNoeud, const QString &texteNoeud, int indexNoeud, bool avecPhoto,
                           bool avecCommentaire, bool avecTexte);
// Analysis of the shown text (when a hit is selected, the text box shown and MenuOptions_RechercheAuto
// checked), quantities as RECHERCHE_QUANTITES says, then the shopping-list ticks.
void AfficheQuantites();
// Origin of the shown recipe: the text box's Tag (and tool tip) and the recipe pane's caption.
void OrigineRecette(bool personnelle, int numero);

// Analyses the text box, shows the guests, rebuilds the ingredient tree (when the codes changed, or with
// quantities or forceArbre), colours the text, highlights the last search and stores changed codes.
void AfficheAnalyseRecette(int indexNoeud, bool appliqueRegles, bool forceArbre, bool chercheQuantites);
// Colours the hits of the last analysis in the text box, in one repaint.
void ColoreAnalyse();
// Highlights the terms of the last search by words in the text and the ingredients of the last search
// by ingredients in the tree.
void MarqueIngredientsArbre();

// Ticks, in the ingredient tree, the ingredients of the shown recipe that are on the shopping list.
void CocheIngredientsCommissions();

// Stores the text box as the text of recipe cleNoeud (existante: replaces it); busy state, status texts,
// origin caption and analysis timer as the window shows them. False when the text was refused.
bool MetAJourRecette(const QString &cleNoeud, bool existante);
// Saves the pending categories and text. automatique: the window is leaving the shown recipe (saved
// without asking when MenuOptions_SauveChangements is checked, else the user is asked). True when
// something was saved; a text refused with a message is no longer pending, one that could not be
// written stays pending.
bool SauveModifRecette(bool automatique);
// Stores the categories of Text2 and the dish type cleType ("T-" + number) into the entry of hit cleNoeud,
// whose node moves under its new dish type. False when nothing was written.
bool MajCategoriesRecette(const QString &cleType, const QString &cleNoeud, const QString &texteNoeud);
// True while the shown recipe has edits not saved.
bool ModifsRecetteEnAttente();
// Before the shown recipe is left: its pending edits saved or given up as the user says; false when they
// could not be saved (the caller then stays on the recipe).
bool QuitteRecetteAffichee();
// Before recipe n is deleted: when the shown recipe is another one, its pending edits are settled as when
// it is left (false when they could not be saved); the deferred analysis of the shown text is given up.
bool AvantSuppressionRecette(int n);
// A recipe was deleted and the recipes after it renumbered: the shown recipe is given up with the edits
// still pending on it (text, categories, dish type: the deleted recipe's), and is no longer taken for
// the recipe under its former number (a save, the deferred analysis).
void OublieRecetteSupprimee();
