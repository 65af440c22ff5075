// Quantity analysis: how much of an ingredient a phrase of recipe text calls for. The phrase holds
// "<INGREDIENT>" in place of the ingredient's name; term files tag its quantity words, QTE-FusionQte.dat
// joins quantities written in pieces, QTE-StructurePhrase.dat gives the understood phrase shapes and
// the calculation of each, evaluated by the expression evaluator.
#pragma once
#include "ingredients/MarquageTermes.h"
#include <QString>

// Quantity, unit, dose and the second (converted) quantity of an ingredient in a phrase. Returns false
// when no phrase structure matched, or when the calculation could not be evaluated (a division by zero,
// a result that is not a finite number, an operand that is not a number): then no output is touched.
// tauxPerte and the four dietetic values are replaced by those of a dose that carries its own values.
bool CalculeQuantite(const QString &phrase, int numIngredient, double &quantite, QString &unite, QString &nomDose,
                     double &quantite2, QString &unite2, double &tauxPerte, double &calories, double &lipides,
                     double &proteines, double &glucides);

// The singular name of the doses of the base named by this one word, in any case ("Boîtes" →
// "boîte"), and when asked without its accents ("boites"); "" when no dose is named so.
QString SingulierDeDose(const QString &mot, bool sansAccents);
// Whether the text begins with a number written in words ("septante-cinq centilitres", "Trois-quarts").
bool CommenceParNombreEnMots(const QString &texte);
// Whether the word is a number: in digits, a fraction of one character or a number word ("2", "½",
// "deux").
bool EstNombreEcrit(const QString &mot);

// The structure of QTE-StructurePhrase.dat matched in the tagged phrase: its position (1-based), the
// length of its structure line and its calculation. False when none matched.
bool ChercheStructurePhrase(const QString &phrase, int &position, int &longueur, QString &calcul);
// Applies the first surviving rule of QTE-FusionQte.dat (a whole number followed by a fraction...), then
// turns the remaining fraction marks into quantity marks.
void FusionneQuantites(QString &phrase, MarquesQuantite &marques);
// Computes the fused value into the first quantity mark of the span a..b; returns the indexes of the
// other marks of the span, which the caller removes.
std::vector<int> CalculeFusionQuantites(const QString &phrase, MarquesQuantite &marques, int a, int b,
                                        QString calcul);
