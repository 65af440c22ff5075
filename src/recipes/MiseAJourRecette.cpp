/*
 * Converts the recipe window's text to its stored form and writes it together with the data that
 * depends on it. SauveModifRecette checks that the recipe is still the one edited, saves the
 * categories, then hands the text to MetAJourRecette. That drops the pictures, checks the length,
 * converts with FormeStockee, checks the result and only then writes. The CRC of the stored text
 * serves both as comment key and as proof of identity, so replacing a text also moves its comment.
 */
#include "recipes/MiseAJourRecette.h"
#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/Commentaires.h"
#include "recipes/FichierBrut.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/RecettesHasard.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include <cmath>

namespace {
bool blancOuDiese(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('#');
}
}

QString FormeStockee(const QString &texteSaisi)
{
    QString t = texteSaisi;
    // A line holding a single blank: "Sel", that line and "Poivre" give "Sel## Poivre" here, then
    // "Sel##Poivre" once the blanks around "#" are removed.
    t.replace(QLatin1String("\r\n \r\n"), QLatin1String("## "));
    t.replace(QLatin1String("\r\n"), QLatin1String("#"));
    // The emptiness test comes first because back() needs a character; a text of nothing but
    // blanks and "#" ends up empty.
    while (!t.isEmpty() && blancOuDiese(t.back()))
        t.chop(1);
    qsizetype debut = 0;
    while (debut < t.size() && blancOuDiese(t[debut]))
        ++debut;
    t.remove(0, debut);
    RemplaceMotsRecette(t);
    while (t.contains(QLatin1String("  ")))
        t.replace(QLatin1String("  "), QLatin1String(" "));
    // A blank before each colon written straight after a word (scan positions are 1-based).
    qsizetype s = 1;
    // A colon without a blank takes two passes. With "a:b", p and k are 2, the insert gives "a :b"
    // and s becomes 2; the colon is then found at p 3 behind its blank, and s jumps to 5. Stopping
    // when k is below 2 covers an absent colon and keeps t[p - 2] inside the text.
    for (;;) {
        const qsizetype p = t.indexOf(QLatin1Char(':'), s - 1) + 1; // absolute, 0 when absent
        const qsizetype k = p == 0 ? 0 : p - s + 1;
        if (k < 2)
            break;
        if (t[p - 2] != QLatin1Char(' ')) {
            t.insert(p - 1, QLatin1Char(' '));
            s += 1;
        } else {
            s += k + 1;
        }
    }
    // Double blanks are already reduced and the colon loop inserts only where no blank stood, so
    // one replacement per side is enough.
    t.replace(QLatin1String("# "), QLatin1String("#"));
    t.replace(QLatin1String(" #"), QLatin1String("#"));
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

QString TexteSansImages(const QString &texteSaisi)
{
    const QChar image = QChar::ObjectReplacementCharacter;
    if (!texteSaisi.contains(image))
        return texteSaisi;
    QString t = texteSaisi;
    // Must precede the bare removal, which would otherwise leave the picture's line break behind.
    t.replace(QString(image) + QStringLiteral("\r\n"), QString());
    t.remove(image);
    return t;
}

QString FormeAffichee(const QString &texteStocke)
{
    QString t = texteStocke;
    t.replace(QLatin1Char('#'), QLatin1String("\r\n"));
    return t;
}

bool MetAJourRecette(const QString &cleNoeud, bool existante, const QString &texteBoite, bool personnelle,
                     QString &cleCommentaire, bool *refuse)
{
    // Raised before the checks so that both early returns below report a refusal; once it is
    // lowered, later failures leave it false.
    if (refuse)
        *refuse = true;
    const QString texteSaisi = TexteSansImages(texteBoite);
    if (texteSaisi.size() > TailleMaxiRecette) {
        MsgBox(QStringLiteral("Taille maximale de la recette dépassée !") + QLatin1Char('\r')
                   + QStringLiteral("Enlever ") + QString::number(texteSaisi.size() - TailleMaxiRecette)
                   + QStringLiteral(" caractères"),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        return false;
    }
    const QString t = FormeStockee(texteSaisi);
    if (!donnees::VerifieTexteEnregistrable(t))
        return false;
    if (refuse)
        *refuse = false;
    // SauveParametres stores this flag as RECETTE_SAUVEE_AVANT, which makes the next
    // ChargeParametres ask for an index rebuild. It stays up even when the write below fails.
    RecetteSauveeAvant = true;
    int n = 0;
    DecodeCleNoeud(cleNoeud, n);
    double position = 0;
    double suivant = 0;
    if (existante) {
        if (n < 1 || n > NbRecettes)
            return false;
        const EnregIndexTexte r = LitEnregIndexTexte(n);
        position = r.Position;
        // End of the old text: Position 100 and Taille 40 give 140. For a new recipe both values
        // stay 0.
        suivant = r.Position + r.Taille;
    }
    bool fait = false;
    if (!existante) {
        EcritTexteRecette(t, CheminsFichiers.CheminRecettes2, fait, personnelle, false, position, suivant);
        if (!fait)
            return false;
        CreeIndexRecettes();
        return true;
    }
    // The comment follows the text it is keyed by: both files are replaced together.
    TransactionMagasin transaction(QStringLiteral("modification"));
    EcritTexteRecette(t, CheminsFichiers.CheminRecettes2, fait, personnelle, true, position, suivant, &transaction);
    if (!fait)
        return false;
    // Computed on the stored form, not the typed text, because recetteToujoursLa compares the CRC
    // of what it reads back.
    const QString nouvelle = clsCRC32::CRCdeChaine(t);
    // An unreadable comment file is left as it is; the text is stored all the same.
    RecleCommentaires(transaction, {{cleCommentaire, nouvelle}});
    if (!transaction.valide()) {
        donnees::SignaleEchecEcriture(transaction.cheminEchec());
        return false;
    }
    // Changed only after valide() succeeded, so on failure the caller still holds the old text's
    // key.
    cleCommentaire = nouvelle;
    CreeIndexRecettes();
    return true;
}

namespace {
// True when recipe n is still the one whose stored text has the key empreinte.
bool recetteToujoursLa(int n, const QString &empreinte)
{
    if (n < 1 || n > NbRecettes)
        return false;
    // Without a key to compare, a number in range is enough.
    if (empreinte.isEmpty())
        return true;
    const EnregIndexTexte e = LitEnregIndexTexte(n);
    bool stocke = false, personnelle = false;
    const QString texte = LitTexteRecette(qint64(std::llround(e.Position)), e.Taille, stocke, personnelle);
    return stocke && clsCRC32::CRCdeChaine(texte) == empreinte;
}
}

bool SauveModifRecette(bool automatique, bool sauvegardeAutomatique, EditionRecette &edition)
{
    edition.TypeChange = false;
    edition.TexteRefuse = false;
    edition.RecetteAbsente = false;
    if (automatique && !sauvegardeAutomatique)
        return false;
    bool sauve = false;
    int n = 0;
    DecodeCleNoeud(edition.CleNoeudAffiche, n);
    // One check guards both parts, since the categories are written by recipe number too.
    if ((edition.CategoriesRecetteModifiees || edition.TexteRecetteModifie) && !recetteToujoursLa(n, edition.EmpreinteTexte)) {
        // Written under that number, the edits would land in another recipe.
        edition.RecetteAbsente = true;
        edition.CategoriesRecetteModifiees = edition.TexteRecetteModifie = false;
        return false;
    }
    if (edition.CategoriesRecetteModifiees) {
        // A failure here leaves the flag up and does not keep the text from being tried.
        if (MajCategoriesRecette(n, edition.CleTypeChoisi, edition.Categorie1, edition.Categorie2, edition.TypeChange)) {
            sauve = true;
            edition.CategoriesRecetteModifiees = false;
        }
    }
    if (edition.TexteRecetteModifie) {
        if (MetAJourRecette(edition.CleNoeudAffiche, true, edition.TexteSaisi, edition.Personnelle,
                            edition.CleCommentaire, &edition.TexteRefuse)) {
            edition.TexteAffiche = edition.TexteSaisi;
            sauve = true;
            edition.TexteRecetteModifie = false;
        } else if (edition.TexteRefuse) {
            // The user was told what to change; the edit is no longer pending, so leaving the recipe
            // does not bring the refusal back at every move.
            edition.TexteRecetteModifie = false;
        }
    }
    return sauve;
}
