/*
 * Prepares the ingredient editor from the record selected in the manager's tree, either for a new
 * record attached to it or to turn that record into another kind. ExecuteCommandeIngredient first
 * has the user agree to leave unsaved changes, then runs the creations, and only for the other
 * commands demands a selected, active record. Values travel to the editor through the option
 * table: the editor is opened, its kind selected, the options written, and AfficheProprietes(true)
 * called last.
 */
#include "windows/CommandesIngredient.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "ingredients/EditionIngredient.h"
#include "platform/Dialogues.h"
#include "platform/widgets/ArbreCles.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include <QComboBox>
#include <QPushButton>
#include <cmath>

namespace {

void modifie(const char *nom, const QString &valeur)
{
    ModifieValeurOption(QString::fromLatin1(nom), valeur);
}

// The record of the node selected in the manager's tree; 0 when none.
int numeroSelectionne()
{
    // Testing existe() first means instance() is not called when there is no manager window; the
    // answer is then 0, as for an empty selection.
    if (!frmGestionIngredient::existe())
        return 0;
    const Noeud n = frmGestionIngredient::instance()->ListeIngredients->SelectedItem();
    return n ? NumeroNoeudIngredient(n.Key()) : 0;
}

QString nomGroupe(float numero)
{
    // k receives the position of the group found. It starts at -1 and only a position above 0
    // counts as a hit, so an unknown number gives an empty name.
    int k = -1;
    const EnregIngredient g = ChercheGroupeParNumero(numero, k);
    return k > 0 ? g.NOMAFFICHE : QString();
}

// Returns true when the list holds something, after showing the message; the caller must then give
// up. The message is decoded as UTF-8 because its literals carry accents.
bool refuseSiListe(const ListeAuto &l, const char *message)
{
    if (l.NbElementsListe() == 0)
        return false;
    MsgBox(QString::fromUtf8(message), IconeMessage::Exclamation);
    return true;
}

// Opens the editor on a new record of the kind and writes the selected record's display name into
// the option named by variable, which is how the new record gets its attachment. Without a
// selection the editor stays open on the kind, with nothing filled in.
void creation(int type, const char *variable, bool avecCategorie)
{
    OuvreEditionIngredient(0);
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    ed->SelectionneType(type);
    const int n = numeroSelectionne();
    if (n <= 0)
        return;
    const EnregIngredient e = LitIngredient(n);
    modifie(variable, e.NOMAFFICHE);
    // CAT is rounded, not truncated, before the cast: a stored 2.9999 selects category 3.
    if (avecCategorie)
        ed->SelectionneCategorie(int(std::lround(e.CAT)));
    ed->AfficheProprietes(true);
}

// Opens the stored record n in the editor on a kind, ready to be saved.
frmEditionIngredient *transforme(int n, int type)
{
    OuvreEditionIngredient(n);
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    ed->SelectionneType(type);
    return ed;
}

// Last step of a conversion, to be called once its options are written. It turns back on the
// button that ExecuteCommandeIngredient turned off at the start.
void termine(frmEditionIngredient *ed)
{
    ed->AfficheProprietes(true);
    ed->AjoutIngredients->setEnabled(true);
}

}

void ExecuteCommandeIngredient(CommandeIngredient commande)
{
    if (!ConfirmeAbandonIngredient())
        return;
    // The question is asked once: the editor's pending changes are dropped from here on.
    if (frmEditionIngredient::existe())
        frmEditionIngredient::instance()->AjoutIngredients->setEnabled(false);
    // Commands handled here return at once and work without a selected record. Conversions fall to
    // the default and go on to the second switch.
    switch (commande) {
    case CommandeIngredient::Autre:
        OuvreEditionIngredient(0);
        return;
    case CommandeIngredient::CreeIngredient:
        return creation(TypeIngredient, "NOMGROUPE", true);
    case CommandeIngredient::CreeSousGroupe:
        return creation(TypeGroupe, "SOUSGROUPE", true);
    case CommandeIngredient::CreeSynonymeGroupe:
        return creation(TypeSynonymeGroupe, "SYNO", false);
    case CommandeIngredient::CreeSynonymeIngr:
        return creation(TypeSynonymeIngredient, "SYNO", false);
    case CommandeIngredient::CreeDoseIngr:
        return creation(TypeDoseIngredient, "DOSE", false);
    case CommandeIngredient::CreeDoseGroupe:
        return creation(TypeDoseGroupe, "DOSE", false);
    default:
        break;
    }
    const int n = numeroSelectionne();
    if (n <= 0)
        return;
    const EnregIngredient e = LitIngredient(n);
    if (!e.ACTIF)
        return;
    // Shared by the successive checks of a conversion. A check that finds an element returns, so
    // the list is empty whenever it reaches the next query.
    ListeAuto l;
    switch (commande) {
    case CommandeIngredient::DevientGroupe: {
        frmEditionIngredient *ed = transforme(n, TypeGroupe);
        modifie("ESTGROUPE", QStringLiteral("O"));
        modifie("ESTSYNO", QStringLiteral("N"));
        modifie("ESTDOSE", QStringLiteral("N"));
        // The ingredient's group becomes the parent of the new group.
        modifie("SOUSGROUPE", e.GROUPE <= 0 ? QString() : nomGroupe(e.GROUPE));
        // Of the conversions, only this one sets the flag; it goes on the instance that transforme
        // has just opened.
        ed->IngredientDevenuGroupe = true;
        return termine(ed);
    }
    case CommandeIngredient::DevientIngredient: {
        // Here the selected record stands for a group, and GROUPE is used as that group's number
        // in both member queries. All three checks come before transforme, so a refusal leaves the
        // editor unopened on this record.
        const int g = int(std::lround(e.GROUPE));
        ListeSousGroupes(g, l, false);
        if (refuseSiListe(l, "Ce groupe possède au moins un sous-groupe !"))
            return;
        ListeMembresGroupe(g, l, false, false, false);
        if (refuseSiListe(l, "Ce groupe possède au moins un autre ingrédient/synonyme/dose !"))
            return;
        // Its synonyms would be left attached to a record that is no longer a group.
        ListeSynonymesIngredient(n, l, true);
        if (refuseSiListe(l, "Ce groupe possède au moins un synonyme !"))
            return;
        frmEditionIngredient *ed = transforme(n, TypeIngredient);
        modifie("ESTGROUPE", QStringLiteral("N"));
        // The reverse of DevientGroupe: the parent group held in SOUSGROUPE becomes the
        // ingredient's own group, and a root group gives an ingredient without one.
        modifie("NOMGROUPE", EstGroupeRacine(e) ? QString() : nomGroupe(e.SOUSGROUPE));
        return termine(ed);
    }
    case CommandeIngredient::DevientSynonyme: {
        ListeSynonymesIngredient(n, l, true);
        if (refuseSiListe(l, "Cet ingrédient possède au moins un synonyme !"))
            return;
        ListeDosesIngredient(n, l, true);
        if (refuseSiListe(l, "Cet ingrédient possède au moins une dose !"))
            return;
        frmEditionIngredient *ed = transforme(n, TypeSynonymeIngredient);
        // Emptied because the command does not know which ingredient the synonym will belong to.
        modifie("SYNO", QString());
        return termine(ed);
    }
    case CommandeIngredient::DevientDose: {
        ListeSynonymesIngredient(n, l, false);
        if (refuseSiListe(l, "Cet ingrédient possède au moins un synonyme !"))
            return;
        ListeDosesIngredient(n, l, false);
        if (refuseSiListe(l, "Cet ingrédient possède au moins une dose !"))
            return;
        // The message does not end the command: the editor still opens, on TypeDoseIngredient with
        // DOSE empty.
        if (e.GROUPE == 0)
            MsgBox(QStringLiteral("Une dose doit être rattachée à un ingrédient ou un groupe !"), IconeMessage::Exclamation);
        // A grouped ingredient becomes a dose of its group.
        frmEditionIngredient *ed = transforme(n, e.GROUPE > 0 ? TypeDoseGroupe : TypeDoseIngredient);
        modifie("SYNO", QString());
        modifie("ESTGROUPE", QStringLiteral("N"));
        modifie("ESTSYNO", QStringLiteral("N"));
        modifie("ESTDOSE", QStringLiteral("O"));
        modifie("DOSE_GERE_DIETETIQUE", QStringLiteral("O"));
        // The weight must be copied before the next line empties POIDSM; in the other order
        // POIDSM_DOSE would receive an empty value.
        modifie("POIDSM_DOSE", ValeurOption(QStringLiteral("POIDSM")));
        modifie("POIDSM", QString());
        modifie("DOSE", e.GROUPE > 0 ? nomGroupe(e.GROUPE) : QString());
        return termine(ed);
    }
    default:
        return;
    }
}
