// The dish-type combos of the recipe windows: one item per row of TableTypesPlats.
#pragma once

class ComboImage;

// Empties the combo, then adds one item per dish type 1 to the count: key and picture key "T-n", text
// the type's name (pictures from the combo's image list).
void RemplitComboTypesPlats(ComboImage *combo);
