/*
 * Rebuilds a combo from the dish-type table.
 */
#include "windows/TypesPlats.h"
#include "platform/widgets/ComboImage.h"
#include "recipes/EtatLogiciel.h"

void RemplitComboTypesPlats(ComboImage *combo)
{
    combo->clear();
    // Row 0 is skipped; the size test stops an Nb larger than Lignes from reading past its end.
    for (int n = 1; n <= TableTypesPlats.Nb && n < int(TableTypesPlats.Lignes.size()); ++n) {
        const LigneTypePlat &l = TableTypesPlats.Lignes[size_t(n)];
        combo->AjouteElement(l.Cle, l.Nom, l.Cle);
    }
}
