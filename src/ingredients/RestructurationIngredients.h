// Restructuring the ingredient base: group-number holes closed, records marked for deletion removed
// for good (with the synonyms and doses attached to them), every reference renumbered, the file
// re-sorted, and the recipes' ingredient codes corrected. The base is worked on in memory and written
// once through a work file; the recipe entries go through the store's one rewrite.
#pragma once
#include <QString>

struct BilanRestructuration {
    int supprimes = 0;  // records removed
    int adaptes = 0;    // records kept whose fields changed
    int corrigees = 0;  // recipes whose codes changed
    int retries = 0;    // records whose place changed in the sort
    int trous = 0;      // group-number holes met
};

// The whole run with its questions and warnings; false when the user stopped it or a write failed
// (then nothing changed on disk). The report box is shown at the end; bilan receives the counts.
bool RestructureBaseIngredients(BilanRestructuration *bilan = nullptr);
// The report's text for the counts.
QString TexteBilanRestructuration(const BilanRestructuration &b);
