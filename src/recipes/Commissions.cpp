/*
 * Keeps the shopping list and the favourites in step with the recipe store. Nothing is cached
 * between calls: each operation loads the whole file, edits it in memory and replaces it, except
 * additions, which append straight to the file. Recipe renumbering is written once per list and
 * takes the old-to-new mapping as a function, so a single deletion and a wider reordering share
 * the same code. The result is then either written at once or handed to a transaction that covers
 * several files.
 */
#include "recipes/Commissions.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include <QFileInfo>
#include <algorithm>

using namespace donnees;

namespace {
// Entries are found by counting lines in fours, so a line break inside a title or an ingredient
// would shift every entry after it. CR LF is replaced first so that the pair gives one space, not
// two.
QString uneLigne(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool litEntrees(std::vector<EntreeCommissions> &v)
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminCommissions, contenu))
        return false;
    const QStringList l = DecoupeLignes(contenu);
    // QStringList::value gives an empty string past the end, so a cut-off last entry is still
    // loaded: six lines make two entries, the second without ingredient or quantity.
    for (qsizetype i = 0; i < l.size(); i += 4)
        v.push_back({l.value(i), l.value(i + 1), l.value(i + 2), l.value(i + 3)});
    return true;
}

QByteArray contenuCommissions(const std::vector<EntreeCommissions> &v)
{
    QStringList l;
    for (const EntreeCommissions &e : v)
        l << e.NumeroRecette << e.TitreRecette << e.Ingredient << e.Quantite;
    return AssembleLignes(l);
}

bool ecritEntrees(const std::vector<EntreeCommissions> &v)
{
    if (!RemplaceContenuFichier(CheminsFichiers.CheminCommissions, contenuCommissions(v),
                                CheminsFichiers.CheminCommissions2)) {
        SignaleEchecEcriture(CheminsFichiers.CheminCommissions);
        return false;
    }
    return true;
}

QString marque(int n, bool temporaire)
{
    // The delimiters on both sides make a plain text search exact: "/1/" is not found inside
    // "/12/". The two forms also keep marks already converted during a re-sort apart from those
    // still to convert.
    return temporaire ? QStringLiteral("[%1]").arg(n) : QStringLiteral("/%1/").arg(n);
}

int numeroDeMarque(const QString &ligne)
{
    // Drops the first and last characters whatever they are, so both forms of mark are read:
    // "/12/" has size 4 and mid(1, 2) gives "12". A line too short to hold a mark gives 0, which
    // is no recipe number.
    return ligne.size() >= 2 ? ValeurEntiere(ligne.mid(1, ligne.size() - 2)) : 0;
}

bool ecritFavorites(const QStringList &lignes)
{
    if (!RemplaceContenuFichier(CheminsFichiers.CheminFavorites, AssembleLignes(lignes))) {
        SignaleEchecEcriture(CheminsFichiers.CheminFavorites);
        return false;
    }
    return true;
}

bool litFavorites(QStringList &lignes)
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminFavorites, contenu))
        return false;
    lignes = DecoupeLignes(contenu);
    return true;
}
}

bool AjouteIngredientCommissions(const QString &ingredient, const QString &quantite, const QString &titre,
                                 int numero)
{
    // The order must match the one litEntrees reads back: number, title, ingredient, quantity.
    const QStringList lignes{QString::number(numero), uneLigne(titre), uneLigne(ingredient), uneLigne(quantite)};
    // All four lines are checked before the append, so a refused text leaves the file untouched.
    for (const QString &l : lignes)
        if (!VerifieTexteEnregistrable(l))
            return false;
    if (!AjouteAuFichier(CheminsFichiers.CheminCommissions, AssembleLignes(lignes))) {
        SignaleEchecEcriture(CheminsFichiers.CheminCommissions);
        return false;
    }
    return true;
}

bool SupprimeIngredientCommissions(const QString &ingredient, const QString &titre, int numero)
{
    std::vector<EntreeCommissions> v;
    if (!litEntrees(v))
        return true;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (ValeurNombre(it->NumeroRecette) == numero && it->TitreRecette == titre && it->Ingredient == ingredient) {
            // The erase invalidates the iterator, hence the immediate return. Identical later
            // entries stay in the list.
            v.erase(it);
            return ecritEntrees(v);
        }
    return true;
}

namespace {
// The recipe number a deletion of recipe n gives to recipe m (0 for n itself).
int apresSuppression(int m, int n)
{
    // With n = 5, recipe 5 gives 0, recipe 8 becomes 7 and recipe 3 stays 3.
    return m == n ? 0 : (m > n ? m - 1 : m);
}

// The shopping list renumbered; false when nothing changes.
bool commissionsRenumerotees(std::vector<EntreeCommissions> &v, const std::function<int(int)> &nouveauNumero)
{
    std::vector<EntreeCommissions> garde;
    bool change = false;
    for (EntreeCommissions e : v) {
        const double m = ValeurNombre(e.NumeroRecette);
        // The bounds come first so that the conversions to integer are defined; the last test
        // refuses fractions such as 2.5. An entry whose number fails is kept unchanged and never
        // reaches nouveauNumero.
        if (m >= 1 && m <= 2147483647.0 && m == double(qint64(m))) {
            const int nouveau = nouveauNumero(int(m));
            if (nouveau == 0) {
                change = true;
                continue;
            }
            if (nouveau != int(m)) {
                e.NumeroRecette = QString::number(nouveau);
                change = true;
            }
        }
        garde.push_back(e);
    }
    v = std::move(garde);
    return change;
}

// The favourites renumbered; false when nothing changes.
bool favoritesRenumerotees(QStringList &lignes, const std::function<int(int)> &nouveauNumero);
}

bool SupprimeRecetteCommissions(int n)
{
    std::vector<EntreeCommissions> v;
    if (!litEntrees(v))
        return true;
    commissionsRenumerotees(v, [n](int m) { return apresSuppression(m, n); });
    return ecritEntrees(v);
}

std::vector<EntreeCommissions> LitCommissions()
{
    std::vector<EntreeCommissions> v;
    litEntrees(v);
    return v;
}

bool SupprimeEntreeCommissions(int ordinal, int &numero)
{
    std::vector<EntreeCommissions> v;
    if (!litEntrees(v) || ordinal < 1 || size_t(ordinal) > v.size())
        return false;
    // Read before the erase, after which this index would designate the following entry. The
    // ordinal is 1-based, so ordinal 3 is v[2]. numero is already set if the rewrite then fails.
    numero = int(ValeurNombre(v[size_t(ordinal) - 1].NumeroRecette));
    v.erase(v.begin() + (ordinal - 1));
    return ecritEntrees(v);
}

bool SupprimeEntreesRecetteCommissions(int numero)
{
    std::vector<EntreeCommissions> v;
    if (!litEntrees(v))
        return true;
    const size_t avant = v.size();
    std::erase_if(v, [numero](const EntreeCommissions &e) { return ValeurNombre(e.NumeroRecette) == numero; });
    // When no entry matched, the file is not rewritten and the call succeeds.
    return v.size() == avant || ecritEntrees(v);
}

std::vector<int> NumerosRecettesCommissions()
{
    std::vector<int> numeros;
    for (const EntreeCommissions &e : LitCommissions()) {
        const int n = int(ValeurNombre(e.NumeroRecette));
        if (std::find(numeros.begin(), numeros.end(), n) == numeros.end())
            numeros.push_back(n);
    }
    return numeros;
}

// Each recipe node is added just before its first ingredient, so a parent always precedes its
// children. Entries for recipes 5, 7, 5 give R-5, I-1, R-7, I-2, I-3, with I-3 under R-5. The
// ordinals are those SupprimeEntreeCommissions expects, and they hold only until the list changes.
std::vector<NoeudCommissions> NoeudsArbreCommissions(int numeroADeplier)
{
    std::vector<NoeudCommissions> noeuds;
    QStringList recettesVues;
    int ordinal = 0;
    for (const EntreeCommissions &e : LitCommissions()) {
        ++ordinal;
        const QString cleRecette = QStringLiteral("R-") + e.NumeroRecette;
        if (!recettesVues.contains(e.NumeroRecette)) {
            recettesVues << e.NumeroRecette;
            noeuds.push_back({cleRecette, e.TitreRecette, QString(), false});
        }
        if (ValeurNombre(e.NumeroRecette) == numeroADeplier)
            for (NoeudCommissions &n : noeuds)
                if (n.cle == cleRecette)
                    n.deplie = true;
        QString texte = e.Ingredient;
        if (!e.Quantite.isEmpty())
            texte += QStringLiteral(" (") + e.Quantite + QStringLiteral(")");
        noeuds.push_back({QStringLiteral("I-") + QString::number(ordinal), texte, cleRecette, false});
    }
    return noeuds;
}

QStringList IngredientsEnCommissions(int numero)
{
    QStringList l;
    for (const EntreeCommissions &e : LitCommissions())
        if (ValeurNombre(e.NumeroRecette) == numero)
            l << e.Ingredient;
    return l;
}

bool EstFavorite(int numero)
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminFavorites, contenu))
        return false;
    return contenu.contains(Codec1252::encode(marque(numero, false)));
}

bool MajFavori(bool ajoute, int numero, bool temporaire)
{
    const QByteArray m = Codec1252::encode(marque(numero, temporaire));
    if (ajoute) {
        if (!AjouteAuFichier(CheminsFichiers.CheminFavorites, m + "\r\n")) {
            SignaleEchecEcriture(CheminsFichiers.CheminFavorites);
            return false;
        }
        return true;
    }
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminFavorites, contenu))
        return true;
    const qsizetype p = contenu.indexOf(m);
    if (p < 0)
        return true;
    // The 2 covers the CR LF after the mark. The minimum handles a last line without one: for
    // "/7/" at the very end, 3 bytes are removed instead of 5.
    contenu.remove(p, std::min<qsizetype>(m.size() + 2, contenu.size() - p));
    if (!RemplaceContenuFichier(CheminsFichiers.CheminFavorites, contenu)) {
        SignaleEchecEcriture(CheminsFichiers.CheminFavorites);
        return false;
    }
    return true;
}

namespace {
bool favoritesRenumerotees(QStringList &lignes, const std::function<int(int)> &nouveauNumero)
{
    QStringList sortie;
    bool change = false;
    for (const QString &l : lignes) {
        const int m = numeroDeMarque(l);
        // A line without a usable number keeps m as its new number, so it is copied unchanged
        // below.
        const int nouveau = m >= 1 ? nouveauNumero(m) : m;
        if (m >= 1 && nouveau == 0) {
            change = true;
            continue;
        }
        if (nouveau == m) {
            sortie << l;
        } else {
            // A renumbered mark takes the "/n/" form even if the line held "[n]"; an unchanged
            // line keeps its form.
            sortie << marque(nouveau, false);
            change = true;
        }
    }
    lignes = std::move(sortie);
    return change;
}
}

bool RenumeroteFavorites(int numero)
{
    QStringList lignes;
    if (!litFavorites(lignes))
        return true;
    favoritesRenumerotees(lignes, [numero](int m) { return apresSuppression(m, numero); });
    return ecritFavorites(lignes);
}

void RenumeroteListesRecettes(TransactionMagasin &transaction, const std::function<int(int)> &nouveauNumero,
                              bool videCommissions)
{
    QStringList lignes;
    // The order of the && matters: the list must be loaded before it is renumbered, and the
    // transaction receives it only if something changed.
    if (litFavorites(lignes) && favoritesRenumerotees(lignes, nouveauNumero))
        transaction.remplace(CheminsFichiers.CheminFavorites, AssembleLignes(lignes));
    std::vector<EntreeCommissions> v;
    if (videCommissions) {
        // An absent or already empty list adds nothing to the transaction.
        if (litEntrees(v) && !v.empty())
            transaction.remplace(CheminsFichiers.CheminCommissions, QByteArray(), CheminsFichiers.CheminCommissions2);
        return;
    }
    if (litEntrees(v) && commissionsRenumerotees(v, nouveauNumero))
        transaction.remplace(CheminsFichiers.CheminCommissions, contenuCommissions(v), CheminsFichiers.CheminCommissions2);
}

bool ConvertitMarquesFavorites()
{
    QStringList lignes;
    if (!litFavorites(lignes))
        return true;
    for (QString &l : lignes)
        if (l.startsWith(QLatin1Char('[')))
            l = QLatin1Char('/') + l.mid(1, l.size() - 2) + QLatin1Char('/');
    return ecritFavorites(lignes);
}

std::vector<int> NumerosFavorites()
{
    std::vector<int> v;
    QStringList lignes;
    // A line without a number still adds a 0 here, so callers must check the range, as
    // RecettesFavorites does.
    if (litFavorites(lignes))
        for (const QString &l : lignes)
            v.push_back(numeroDeMarque(l));
    return v;
}

std::vector<std::pair<int, EntreeRecette>> RecettesFavorites()
{
    std::vector<std::pair<int, EntreeRecette>> v;
    const std::vector<int> numeros = NumerosFavorites();
    // With no favourites, the title index and title file are not opened at all.
    if (numeros.empty())
        return v;
    // Both stay open for the whole loop rather than being reopened for each entry, and are closed
    // in reverse order.
    OuvreIndexTitre();
    OuvreFichierTitre();
    for (int m : numeros)
        if (m >= 1 && m <= NbRecettes)
            v.emplace_back(m, LitFicheRecette(m, true, true));
    FermeFichierTitre();
    FermeIndexTitre();
    return v;
}
