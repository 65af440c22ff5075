// Evaluation of the small arithmetic expressions of the quantity rules, written in the French regional
// form: "," is the decimal separator.
//
// Grammar as the rules rely on it: parentheses first; then the expression is cut at the first "+",
// else at the first "-", else "*", "/", "^", and both sides are evaluated, so "+" binds loosest and
// a repeated operator groups to the right ('10-2-3' is 10-(2-3) = 11, '8/4/2' is 8/(4/2) = 4,
// '2^3^2' is 2^9). An empty operand counts as 0, so a leading "-" negates ('-3' is 0-3, '5--2' is 7).
// A "+" or "-" written directly after another operator is the sign of what follows ('2*-3' is -6).
// A parenthesised group is one operand with its value, rounded to 15 significant digits
// ('2*(1-3)' is -4, '(1-3)^2' is 4).
// "DEC[" digits "]" gives the digits as decimal places: 'DEC[5]' is 0,5 and 'DEC[05]' is 0,05; digits
// that read below 1 are kept as they are ('DEC[0]' is 0).
#pragma once
#include <QString>
#include <optional>

// The value of the expression, or nullopt when it cannot be evaluated: an operand that does not read
// as a number, unbalanced parentheses, a "DEC[" without "]", a division by zero or a result that is
// not a finite number. The empty expression is 0.
std::optional<double> EvalueExpression(const QString &expression);

// The number in the form the evaluator reads: "," as decimal separator, at most 15 significant
// digits, no exponent and no group separator ('0,5', '-2', '0,333333333333333', '100000000000000000000').
// A value that is not finite gives the empty text.
QString TexteNombreRegional(double valeur);
