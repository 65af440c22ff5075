/*
 * Prepares two edits to a recipe without applying them: the caller gets back a cleaned text with a
 * fence position or a refusal, or a trimmed title with a verdict. Nothing is stored here, and the
 * fencing check works on the cleaned text, so its positions don't fit the original one.
 */
#include "recipes/RetouchesRecette.h"
#include "shared/FonctionsChaine.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

ClotureParagraphes ClotureIngredientsPremierParagraphe(const QString &texte)
{
    ClotureParagraphes r;
    QString t = texte;
    if (t.isEmpty()) {
        r.message = QStringLiteral("Le texte de la recette est vide !");
        return r;
    }
    while (t.startsWith(kCrLf))
        t.remove(0, 2);
    while (t.endsWith(kCrLf))
        t.chop(2);
    // One pass isn't enough for long runs: four breaks become three, then two on the next turn.
    const QString triple = kCrLf + kCrLf + kCrLf, double_ = kCrLf + kCrLf;
    while (t.contains(triple))
        t.replace(triple, double_);
    // Set before the later refusals, so they still carry the cleaned text.
    r.nettoye = t != texte;
    r.texte = t;
    const qsizetype p = t.indexOf(double_);
    if (p < 0) {
        r.message = QStringLiteral("Il n'y a qu'un seul paragraphe dans la recette !");
        return r;
    }
    const qsizetype e = p + 4; // 0-based start of the second paragraph
    if (e >= t.size()) {
        r.message = QStringLiteral("Le deuxième paragraphe est trop court.");
        return r;
    }
    r.debut = int(e);
    if (t.at(e) == QLatin1Char('[') && t.endsWith(QLatin1Char(']'))) {
        // Already fenced unless a "]" inside closes more than it opened (the one just before the
        // closing bracket is not looked at).
        bool apparie = true;
        int profondeur = 0;
        for (qsizetype i = e + 1; i < t.size() - 2; ++i) {
            if (t.at(i) == QLatin1Char('['))
                ++profondeur;
            else if (t.at(i) == QLatin1Char(']')) {
                // "[a] b [c]" stops at the first "]" with depth 0, so it isn't fenced as a whole;
                // "[a [b] c]" is.
                if (profondeur == 0) {
                    apparie = false;
                    break;
                }
                --profondeur;
            }
        }
        r.deja = apparie;
    }
    return r;
}

VerdictTitre VerifieNouveauTitre(const QString &reponse, const QString &ancien, QString &nouveau)
{
    // Filled whatever the verdict; the 200-character limit applies after trimming.
    nouveau = reponse;
    SupprimeEspacesFin(nouveau);
    SupprimeEspacesDebut(nouveau);
    if (nouveau.isEmpty() || nouveau == ancien)
        return VerdictTitre::Inchange;
    return nouveau.size() > 200 ? VerdictTitre::TropLong : VerdictTitre::Accepte;
}
