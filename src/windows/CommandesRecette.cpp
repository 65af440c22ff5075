/*
 * Carries out the commands on the recipe selected in the list window: deleting, retitling,
 * copying, pasting, printing, fencing its ingredients, showing its photo or comment, changing its
 * origin. Most start from NumeroRecetteSelectionnee, which turns the selected node into a recipe
 * number, or from boite, which gives the rich text box. Effects on other windows go through the
 * global LiensCommandes, whose links are each tested before the call. Text changes made by code
 * emit Change(true) by hand so that they count as the user's edits, and RelieBoutonsListeRecettes
 * ties the buttons to their commands.
 */
#include "windows/CommandesRecette.h"
#include "platform/widgets/TexteSimple.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/PageDietetique.h"
#include "recipes/RetouchesRecette.h"
#include "recipes/SuppressionRecette.h"
#include "shared/TableOptions.h"
#include "windows/EditionRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>

// Filled in by whoever owns the other windows. A link left unset is an empty std::function, and
// calling one throws std::bad_function_call, hence the test before each use.
LiensCommandesRecette LiensCommandes;

namespace {
const QString kPerso = QStringLiteral("Recette ajoutée par l'utilisateur");

// Null when TexteRecette1 is another kind of widget; callers must test the result.
TexteRiche *boite(frmListeRecettes &f) { return qobject_cast<TexteRiche *>(f.TexteRecette1); }

QString titreAffiche(const frmListeRecettes &f)
{
    if (LiensCommandes.TitreAffiche)
        return LiensCommandes.TitreAffiche();
    const Noeud n = f.ListeRecettesAffichees->SelectedItem();
    return n ? n.Text() : QString();
}

QString cleCommentaire() { return LiensCommandes.CleCommentaire ? LiensCommandes.CleCommentaire() : QString(); }

void statut(const QString &texte) { liens::AfficheStatut(texte, QString(), true); }

// The origin is put on the text box before MetAJourRecette runs, so the new value is already in
// place when the recipe is stored. Without a selected recipe only the box changes.
void reenregistre(frmListeRecettes &f, const QString &origine)
{
    if (TexteRiche *b = boite(f))
        b->setTag(origine);
    else
        f.TexteRecette1->setToolTip(BulleSimple(origine));
    const int n = NumeroRecetteSelectionnee(f);
    if (n > 0 && LiensCommandes.MetAJourRecette)
        LiensCommandes.MetAJourRecette(QStringLiteral("R-") + QString::number(n));
}
}

int NumeroRecetteSelectionnee(const frmListeRecettes &f)
{
    const Noeud n = f.ListeRecettesAffichees->SelectedItem();
    if (!n)
        return 0;
    int numero = 0;
    // DecodeCleNoeud returns the key's prefix and puts its number in numero. A node with any other
    // prefix gives 0 even if a number was decoded, so its number is not taken for a recipe's.
    return f.DecodeCleNoeud(n.Index(), numero) == QLatin1String("R-") ? numero : 0;
}

void cmdEffacerRecette_Click(frmListeRecettes &f)
{
    // The node and its number are taken before anything changes: the number drives the deletion,
    // and the node is needed afterwards to remove the hit.
    const Noeud noeud = f.ListeRecettesAffichees->SelectedItem();
    const int n = NumeroRecetteSelectionnee(f);
    if (n <= 0)
        return;
    const QString crlf = QStringLiteral("\r\n");
    if (MsgBox(QStringLiteral("Êtes-vous sûr(e) de supprimer la recette \"") + noeud.Text() + QStringLiteral("\" ?") + crlf
                   + crlf + QStringLiteral("De plus, cette fonction efface la liste des recherches précédemment effectuées.")
                   + crlf,
               IconeMessage::Question, BoutonsMessage::OuiNon)
        != ReponseMessage::Oui)
        return;
    // Edits pending on another shown recipe are settled while its number still names it.
    if (LiensCommandes.AvantSuppression && !LiensCommandes.AvantSuppression(n))
        return;
    // Each DebutTraitement needs its FinTraitement, on the failure return below as well as at the
    // end.
    liens::DebutTraitement();
    f.EffaceRecherchesMemorisees();
    liens::MasqueCommentaire();
    if (!SupprimeRecette(n, cleCommentaire(), statut)) {
        liens::FinTraitement();
        return; // the store is unchanged (its failure was shown): the hit and its pending edits stay
    }
    // Runs straight after the store has renumbered, before the list is touched, so edits pending
    // on the shown recipe are dropped while its old number might already name another one.
    if (LiensCommandes.ApresSuppression)
        LiensCommandes.ApresSuppression();
    statut(QStringLiteral("Repositionnement des index..."));
    // The hit has to go before the renumbering, since its key is the one the next recipe may take.
    f.ListeRecettesAffichees->Remove(noeud);
    f.AfficheCadreListe();
    // The deleted recipe's photo goes with it.
    if (LiensCommandes.MasquePhoto)
        LiensCommandes.MasquePhoto();
    // Brings the keys of the remaining hits in line with the store. After deleting recipe 5, the
    // hit R-6 becomes R-5 and R-9 becomes R-8, while R-3 keeps its key.
    for (const auto &[ancien, nouveau] : RenumerotationHits(f.NumerosAffiches(), n)) {
        Noeud h = f.ListeRecettesAffichees->Item(QStringLiteral("R-") + QString::number(ancien));
        if (h)
            h.setKey(QStringLiteral("R-") + QString::number(nouveau));
    }
    f.CompteRecettesAffichees();
    // The tree also holds nodes that are not recipes, counted here as one per entry of Combo3: 25
    // nodes with 3 entries give 22 recipes.
    const int h = f.ListeRecettesAffichees->Count() - f.Combo3->count();
    liens::AfficheStatut(QString(), TexteNombreRecettesProposees(h), true);
    if (LiensCommandes.AfficheTitreLogiciel)
        LiensCommandes.AfficheTitreLogiciel();
    liens::FinTraitement();
}

void cmdCalculsDietetiques_Click(frmListeRecettes &f)
{
    // click() is used because setChecked() would not emit clicked. The handler runs before click()
    // returns, so the page opens after the new analysis.
    if (!f.RechercherQuantites->isChecked())
        f.RechercherQuantites->click(); // its handler turns the quantities on and analyses again
    OuvrePageDietetique(DonneesDietetiques);
}

void CmdMaxi_Click(frmListeRecettes &)
{
    if (LiensCommandes.AfficheMaxi)
        LiensCommandes.AfficheMaxi();
}

// The first argument separates opening from printing: MenuRecette_ImprimerRecette_Click makes the
// same call with true.
void cmdEditerRecette_Click(frmListeRecettes &f) { EditeRecette(false, *f.TexteRecette1->document(), titreAffiche(f)); }

void RechercherQuantites_Click(frmListeRecettes &f)
{
    if (f.isVisible() && NumeroRecetteSelectionnee(f) > 0) {
        // The new value is the inverse of the stored one, not a reading of the check box; anything
        // other than "O", an empty option included, becomes "O".
        const bool oui = ValeurOption(QStringLiteral("RECHERCHE_QUANTITES")) == QLatin1String("O");
        ModifieValeurOption(QStringLiteral("RECHERCHE_QUANTITES"), oui ? QStringLiteral("N") : QStringLiteral("O"));
        if (LiensCommandes.AfficheAnalyseRecette)
            LiensCommandes.AfficheAnalyseRecette();
    }
    // Outside the test above, so the shopping-list ticks are refreshed even with no recipe
    // selected.
    if (LiensCommandes.CocheIngredientsCommissions)
        LiensCommandes.CocheIngredientsCommissions();
}

void MenuRecette_CopierSelection_Click(frmListeRecettes &f)
{
    TexteRiche *b = boite(f);
    if (!b || b->SelLength() == 0) {
        MsgBox(QStringLiteral("Pas de sélection !"), IconeMessage::Exclamation);
        return;
    }
    QGuiApplication::clipboard()->clear();
    // Takes the characters from the box's plain text, so the formatting is not copied.
    QGuiApplication::clipboard()->setText(b->Text().mid(b->SelStart(), b->SelLength()));
}

void MenuRecette_CopierRecette_Click(frmListeRecettes &f)
{
    QGuiApplication::clipboard()->clear();
    // Selects the whole text and lets the selection command do the copying; the text stays
    // selected afterwards. An empty recipe ends in that command's "Pas de sélection !" message.
    if (TexteRiche *b = boite(f)) {
        b->setSelStart(0);
        b->setSelLength(b->Length());
    }
    MenuRecette_CopierSelection_Click(f);
}

void MenuRecette_CollerPressePapier_Click(frmListeRecettes &f)
{
    if (TexteRiche *b = boite(f)) {
        b->setSelText(QGuiApplication::clipboard()->text());
        emit b->Change(true); // a paste is the user's edit of the recipe
    }
}

void MenuRecette_ImprimerRecette_Click(frmListeRecettes &f)
{
    EditeRecette(true, *f.TexteRecette1->document(), titreAffiche(f));
}

void MenuRecette_ModifierTitreRecette_Click(frmListeRecettes &f)
{
    Noeud noeud = f.ListeRecettesAffichees->SelectedItem();
    const int n = NumeroRecetteSelectionnee(f);
    if (n <= 0)
        return;
    bool ok = false;
    EntreeRecette e = LitFicheRecette(n, false, false, &ok);
    if (!ok)
        return;
    const QString reponse = InputBox(QStringLiteral("Vous pouvez entrer le titre à utiliser à la place de \"") + e.Titre
                                         + QStringLiteral("\"."),
                                     QStringLiteral("Modifier le titre"), e.Titre);
    QString titre;
    // titre is only used on Accepte. An unchanged title ends silently, without writing to the
    // store.
    switch (VerifieNouveauTitre(reponse, e.Titre, titre)) {
    case VerdictTitre::Inchange:
        return;
    case VerdictTitre::TropLong:
        MsgBox(QStringLiteral("Titre trop long."));
        return;
    case VerdictTitre::Accepte:
        break;
    }
    e.Titre = titre;
    RecetteSauveeAvant = true;
    // The node takes the new title only once the record is written, so a failed write leaves the
    // list showing the stored title.
    if (EcritFicheRecette(e, n, false, false))
        noeud.setText(titre);
}

void MenuRecette_IngrDansPremierParag_Click(frmListeRecettes &f)
{
    TexteRiche *b = boite(f);
    if (!b)
        return;
    // Acts as a switch: text already fenced loses its brackets, other text gains them. The
    // analysis may also return a cleaned text, which is put in the box first, before the positions
    // in c are used.
    const ClotureParagraphes c = ClotureIngredientsPremierParagraphe(b->Text());
    if (c.nettoye) {
        b->setText(c.texte);
        emit b->Change(true);
    }
    // Comes after the cleaning, so a cleaned text is kept even when the fencing is given up.
    if (!c.message.isEmpty()) {
        MsgBox(c.message, IconeMessage::Exclamation);
        return;
    }
    if (c.deja) {
        b->setSelStart(c.debut);
        b->setSelLength(1);
        b->setSelText(QString());
        // Length() is read again after the first removal. With "[abc]" and debut 0, the box holds
        // "abc]", its length is 4, and the character at 3 is the closing bracket.
        b->setSelStart(b->Length() - 1);
        b->setSelLength(1);
        b->setSelText(QString());
    } else {
        b->setSelStart(c.debut);
        b->setSelText(QStringLiteral("["));
        // Length() now includes the bracket just inserted: "abc" became "[abc", so the closing one
        // goes in at 4 and gives "[abc]".
        b->setSelStart(b->Length());
        b->setSelText(QStringLiteral("]"));
    }
    emit b->Change(true); // the fencing is an edit of the recipe, saved as the user's
}

void MenuRecette_PhotoRecette_Click(frmListeRecettes &f)
{
    const int n = NumeroRecetteSelectionnee(f);
    if (n <= 0 || !LiensCommandes.AffichePhotoRecette)
        return;
    const EntreeRecette e = LitFicheRecette(n, false, false);
    QString nom;
    // True means a photo was found and shown. Otherwise nom holds the file name the photo must
    // bear, which is offered to the user below.
    if (LiensCommandes.AffichePhotoRecette(e.Titre, nom)) {
        if (LiensCommandes.PhotoIncrusteeDansRecette && LiensCommandes.PhotoIncrusteeDansRecette())
            MsgBox(QStringLiteral("La photo est déjà incrustée dans la recette."), IconeMessage::Information);
        return;
    }
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(nom);
    const QString crlf = QStringLiteral("\r\n");
    // DossierLogiciel is joined to "Photos" with nothing between them, so it must end with a
    // separator; the final dot only closes the sentence.
    MsgBox(QStringLiteral("Pour afficher la photo de la recette, vous pouvez :") + crlf
               + QStringLiteral("- soit en télécharger depuis la fonction 'Gestion' puis 'Photos', ") + crlf
               + QStringLiteral("- soit nommer une photo que vous avez réalisée comme ceci :") + crlf + nom + crlf
               + QStringLiteral("Il faut la placer ensuite dans le répertoire ") + DossierLogiciel
               + QStringLiteral("Photos.") + crlf + crlf
               + QStringLiteral("Pour vous aider, le nom du fichier a été copié dans le presse-papier."),
           IconeMessage::Information);
}

void MenuRecette_Commentaire_Click(frmListeRecettes &f)
{
    const int n = NumeroRecetteSelectionnee(f);
    if (n <= 0 || !LiensCommandes.AfficheCommentaire)
        return;
    // The title is read from the stored record, not from the list node.
    LiensCommandes.AfficheCommentaire(cleCommentaire(), LitFicheRecette(n, false, false).Titre);
}

void MenuReserve_RecettesBaseUnique_Click(frmListeRecettes &f, QAction &item)
{
    item.setEnabled(false);
    reenregistre(f, QString());
}

void MenuReserve_RecettesPersoUnique_Click(frmListeRecettes &f, QAction &item)
{
    item.setEnabled(false);
    reenregistre(f, kPerso);
}

void MenuReserve_LegendePhoto_Click(QAction &item)
{
    ModifieValeurOption(QStringLiteral("PHOTO_LEGENDE"), item.isChecked() ? QStringLiteral("O") : QStringLiteral("N"));
}

// Call it once per window: a second call would run each command twice per click, and the quantity
// option would be inverted and then inverted back.
void RelieBoutonsListeRecettes(frmListeRecettes &f)
{
    frmListeRecettes *p = &f;
    // The window is also the context object, so Qt drops the connection when it is destroyed and
    // the captured pointer is not used afterwards.
    QObject::connect(f.cmdEffacerRecette, &QPushButton::clicked, p, [p] { cmdEffacerRecette_Click(*p); });
    QObject::connect(f.cmdCalculsDietetiques, &QPushButton::clicked, p, [p] { cmdCalculsDietetiques_Click(*p); });
    QObject::connect(f.CmdMaxi, &QPushButton::clicked, p, [p] { CmdMaxi_Click(*p); });
    QObject::connect(f.cmdEditerRecette, &QPushButton::clicked, p, [p] { cmdEditerRecette_Click(*p); });
    // Bound to clicked rather than toggled, so ticking the box with setChecked() does not invert
    // the option.
    QObject::connect(f.RechercherQuantites, &QCheckBox::clicked, p, [p] { RechercherQuantites_Click(*p); });
}
