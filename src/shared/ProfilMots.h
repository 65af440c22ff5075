// Word profiles: the words of a text with their number of occurrences, and how much of one profile
// another covers. The duplicate-recipe search compares the profile of a recipe text with the profiles
// of the other recipes.
#pragma once
#include "shared/ListeAuto.h"
#include <QString>

// Builds the profile of the text: mots receives each upper-cased word once, nombres (in step) its
// occurrence count zero-padded to three digits ("007"; 1000 and more keep all their digits), and
// total the number of words counted, repeats included. Numbers ("250", "-2", a lone "-") are not
// counted. Both lists are emptied first and come out ordered by decreasing count.
// The empty text gives one word, the empty text, counted once.
void ProfilMots(const QString &texte, ListeAuto &mots, ListeAuto &nombres, int &total);

// Score from 0 to 100: for each word of profile 1 that profile 2 holds no more often, the count in
// profile 2 divided by total1, summed, times 100, rounded half to even and capped at 100.
// total1 of 0 or less gives 0.
int CompareProfils(const ListeAuto &mots1, const ListeAuto &nombres1, int total1, const ListeAuto &mots2,
                   const ListeAuto &nombres2);

// The score of a comparison whose covered counts add up to somme: somme / total1 as a whole percent,
// rounded half to even (computed exactly, so the result does not depend on the order of the words),
// capped at 100; 0 when total1 is 0 or less.
int ScoreProfils(qint64 somme, qint64 total1);
