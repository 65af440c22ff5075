// Writing the store: the bytes of an entry and of a framed text, one entry or one text replaced, several
// entries in one rewrite, recipes appended (one or a batch, under a journal) and a recipe removed.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/Rapport.h"
#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace {
const QString kPerso = QStringLiteral("[Perso]");

// Appends a field as one line of the entry file: a line break inside it (CR LF, CR or LF) becomes a blank.
void ajouteLigneEntree(QByteArray &b, std::string_view c)
{
    if (c.find_first_of("\r\n") == std::string_view::npos) {
        b.append(c.data(), qsizetype(c.size()));
    } else {
        for (size_t k = 0; k < c.size(); ++k) {
            if (c[k] != '\r' && c[k] != '\n')
                b += c[k];
            else if (!(c[k] == '\n' && k > 0 && c[k - 1] == '\r'))
                b += ' ';
        }
    }
    b += "\r\n";
}

// Appends a framed text item: "(" length ")" then the text's bytes.
void ajouteTexteEncadre(QByteArray &b, std::string_view corps)
{
    char cadre[24];
    cadre[0] = '(';
    char *fin = std::to_chars(cadre + 1, cadre + sizeof cadre - 1, corps.size()).ptr;
    *fin++ = ')';
    b.append(cadre, fin - cadre);
    b.append(corps.data(), qsizetype(corps.size()));
}

std::string_view vue(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// True when a text body of that many bytes fits in a frame. Otherwise says so (naming the recipe when its
// title is known) and the caller writes nothing: a longer frame would make the store unreadable.
bool corpsEncadrable(qsizetype taille, std::string_view titre = {})
{
    if (taille <= LongueurMaxiCorpsTexte)
        return true;
    const QString limite = QString::number(LongueurMaxiCorpsTexte);
    MsgBox(titre.empty() ? QStringLiteral("Le texte de la recette ne peut pas être enregistré : il dépasse ") + limite
                               + QStringLiteral(" caractères.")
                         : QStringLiteral("La recette « ") + Codec1252::decode(QByteArray(titre.data(), qsizetype(titre.size())))
                               + QStringLiteral(" » ne peut pas être enregistrée : son texte dépasse ") + limite
                               + QStringLiteral(" caractères."),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
    return false;
}

QByteArray octetsEntree(const EntreeRecette &e)
{
    QByteArray b;
    for (const QString *f : {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                             &e.TypePlat})
        ajouteLigneEntree(b, vue(Codec1252::encode(*f)));
    return b;
}

bool entreeEnregistrable(const EntreeRecette &e)
{
    for (const QString *f : {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                             &e.TypePlat})
        if (!VerifieTexteEnregistrable(*f))
            return false;
    return true;
}

// Byte range [debut, fin) (0-based) of entry n of the entry file: the six lines from line 6(n-1).
bool bornesEntree(const FichierBrut &f, int n, qint64 &debut, qint64 &fin)
{
    const qint64 premiere = qint64(n - 1) * 6;
    qint64 ligne = 0;
    debut = fin = -1;
    const bool lu = ParcourtLignes(f, [&](qint64 d, qint64, qint64 suivant, const char *) {
        if (ligne == premiere)
            debut = d;
        if (ligne == premiere + 5) {
            fin = suivant;
            return false;
        }
        ++ligne;
        return true;
    });
    return lu && debut >= 0 && fin >= 0;
}

// The rewritten entry file put in place of the old one, whose handle is let go of. False (the failure
// reported) when it could not be.
bool remplaceEntrees(EcritureSure &e, FichierBrut &source, const QString &chemin)
{
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    source.ferme();
    rafraichitPartages();
    return true;
}

// The title index rebuilt whole after the entry file changed; failing that, removed, so that the next
// start rebuilds it rather than trust records that no longer match the file.
void refaitOuOublieIndexTitre()
{
    if (!ConstruitIndexTitre(false)) {
        ::unlink(QFile::encodeName(CheminsFichiers.CheminIndexTitreRecette).constData());
        g_copieTitre = {};
    }
}

// Whether the content index and its memory copy were about the text file as it was before an append:
// the texts already there do not move, so what both say of them still holds after it. apres() then
// points them at the file as it is now, or forgets them.
struct SuiviAjoutTextes {
    explicit SuiviAjoutTextes(const IdentiteFichier &avant)
        : index(g_etatIndex.valide && avant == g_etatIndex.textes),
          copie(g_copieTexte.valide && avant == g_copieTexte.donnees)
    {
    }
    void apres(const QString &chemin) const
    {
        const IdentiteFichier maintenant = IdentiteDe(chemin);
        if (index)
            g_etatIndex.textes = maintenant;
        else
            oublieEtatIndex();
        if (copie)
            g_copieTexte.donnees = maintenant;
        else
            g_copieTexte = {};
    }
    bool index, copie;
};
} // namespace

bool EcritFicheRecette(const EntreeRecette &entree, int n, bool supprime, bool ajout)
{
    AttendSauvegardeSecurite();
    const QString &chemin = CheminsFichiers.CheminRecettes;
    if (!supprime && !entreeEnregistrable(entree))
        return false;
    if (ajout) {
        if (!ConstruitIndexTitre(true))
            return false;
        const bool suivie = g_copieTitre.valide;
        if (!AjouteAuFichier(chemin, OctetsEntreeRecette(entree))) {
            g_copieTitre = {};
            SignaleEchecEcriture(chemin);
            return false;
        }
        if (suivie)
            g_copieTitre.donnees = IdentiteDe(chemin);
        return true;
    }
    if (n < 1)
        return false;
    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    qint64 debut, fin;
    if (!bornesEntree(source, n, debut, fin))
        return false;
    const qint64 longueur = source.taille();
    const qint64 ancienne = fin - debut;
    const QByteArray nouvelle = supprime ? QByteArray() : OctetsEntreeRecette(entree);
    EcritureSure e(chemin);
    e.copie(source, 0, debut);
    e.ecrit(nouvelle);
    e.copie(source, fin, longueur - fin);
    if (!remplaceEntrees(e, source, chemin))
        return false;
    // The title index follows; should that fail, rebuild it whole, and failing that drop it so that the
    // next start rebuilds it.
    if (!DecaleIndexTitre(n, supprime ? -ancienne : qint64(nouvelle.size()) - ancienne, supprime))
        refaitOuOublieIndexTitre();
    return true;
}

bool EcritTexteRecette(const QString &texte, const QString &chemin, bool &fait, bool personnelle, bool remplace,
                       double position, double &suivant, TransactionMagasin *transaction)
{
    AttendSauvegardeSecurite();
    fait = false;
    if (remplace && (position == 0 || suivant == 0)) {
        MsgBox(QStringLiteral("Paramètres de position de recette obligatoires !"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
        return false;
    }
    if (!VerifieTexteEnregistrable(texte))
        return false;
    const QByteArray item = OctetsTexteRecette(texte, personnelle);
    if (!corpsEncadrable(item.size() - item.indexOf(')') - 1))
        return false;

    const bool magasin = chemin == CheminsFichiers.CheminRecettes2;
    if (!remplace) {
        suivant = 0;
        // Appends keep the content index valid for what it already covers.
        const SuiviAjoutTextes suivi(magasin ? IdentiteDe(chemin) : IdentiteFichier{});
        if (!AjouteAuFichier(chemin, item)) {
            SignaleEchecEcriture(chemin);
            return false;
        }
        if (magasin)
            suivi.apres(chemin);
        fait = true;
        return true;
    }

    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    const qint64 longueur = source.taille();
    const qint64 p = qint64(position);
    const qint64 s = qint64(suivant);
    if (p < 1 || p > longueur + 1 || (s > 0 && (s < p || s > longueur + 1))) {
        MsgBox(QStringLiteral("Paramètres de position de recette obligatoires !"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
        return false;
    }
    if (transaction) {
        EcritureSure &e = transaction->remplace(chemin);
        e.copie(source, 0, p - 1);
        e.ecrit(item);
        if (s > 0)
            e.copie(source, s - 1, longueur - (s - 1));
        fait = true;
        return true;
    }
    EcritureSure e(chemin);
    e.copie(source, 0, p - 1);
    e.ecrit(item);
    if (s > 0)
        e.copie(source, s - 1, longueur - (s - 1));
    if (magasin)
        oublieEtatIndex();
    if (!e.valide()) {
        SignaleEchecEcriture(chemin);
        return false;
    }
    fait = true;
    return true;
}

QByteArray OctetsEntreeRecette(const EntreeRecette &entree)
{
    return octetsEntree(entree);
}

QByteArray OctetsTexteRecette(const QString &texteStocke, bool personnelle)
{
    QByteArray item;
    ajouteTexteEncadre(item, vue(Codec1252::encode(personnelle && !texteStocke.startsWith(kPerso) ? kPerso + texteStocke
                                                                                                 : texteStocke)));
    return item;
}

bool EntreeEnregistrable(const EntreeRecette &entree)
{
    return entreeEnregistrable(entree);
}

bool AjouteRecetteMagasin(const EntreeRecette &entree, const QString &texteStocke, bool personnelle)
{
    return AjouteRecettesMagasin({RecetteAAjouter{entree, texteStocke, personnelle}});
}

bool AjouteRecettesMagasin(const std::vector<RecetteAAjouter> &recettes)
{
    for (const RecetteAAjouter &r : recettes)
        if (!entreeEnregistrable(r.entree) || !VerifieTexteEnregistrable(r.texteStocke))
            return false;
    // Every field and text in its stored bytes, then added as such.
    std::vector<std::array<QByteArray, 7>> octets(recettes.size());
    std::vector<RecetteBruteAAjouter> brutes(recettes.size());
    for (size_t i = 0; i < recettes.size(); ++i) {
        const RecetteAAjouter &r = recettes[i];
        const EntreeRecette &e = r.entree;
        const QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2, &e.NbIngredientsRecette,
                                    &e.TypePlat};
        for (int k = 0; k < 6; ++k) {
            octets[i][size_t(k)] = Codec1252::encode(*champs[k]);
            brutes[i].champs[k] = vue(octets[i][size_t(k)]);
        }
        octets[i][6] = Codec1252::encode(r.personnelle && !r.texteStocke.startsWith(kPerso) ? kPerso + r.texteStocke
                                                                                             : r.texteStocke);
        brutes[i].texte = vue(octets[i][6]);
    }
    return AjouteRecettesMagasinBrutes(brutes);
}

bool AjouteRecettesMagasinBrutes(const std::vector<RecetteBruteAAjouter> &recettes)
{
    if (recettes.empty())
        return true;
    for (const RecetteBruteAAjouter &r : recettes)
        if (!corpsEncadrable(qsizetype(r.texte.size()), r.champs[0]))
            return false;
    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    const IdentiteFichier avantEntrees = IdentiteDe(cheminEntrees);
    const IdentiteFichier avantTextes = IdentiteDe(cheminTextes);
    QByteArray entrees, textes;
    qsizetype tailleEntrees = 0, tailleTextes = 0;
    for (const RecetteBruteAAjouter &r : recettes) {
        for (const std::string_view &c : r.champs)
            tailleEntrees += qsizetype(c.size()) + 2;
        tailleTextes += qsizetype(r.texte.size()) + 12;
    }
    entrees.reserve(tailleEntrees);
    textes.reserve(tailleTextes);
    // The title-index records of the new entries first (the positions they will take).
    std::vector<qint64> positions;
    positions.reserve(recettes.size());
    for (const RecetteBruteAAjouter &r : recettes) {
        positions.push_back(avantEntrees.taille + entrees.size() + 1);
        for (const std::string_view &c : r.champs)
            ajouteLigneEntree(entrees, c);
        ajouteTexteEncadre(textes, r.texte);
    }
    if (!ajouteEnregsTitre(avantEntrees, positions))
        return false;
    const bool titreSuivi = g_copieTitre.valide;
    const SuiviAjoutTextes suiviTextes(avantTextes);
    // Both appends or neither: a journal cuts both back should the program die between them.
    TransactionMagasin t(QStringLiteral("ajout"));
    t.ajoute(cheminEntrees, entrees);
    t.ajoute(cheminTextes, textes);
    if (!t.valide()) {
        g_copieTitre = {};
        oublieEtatIndex();
        g_copieTexte = {};
        SignaleEchecEcriture(t.cheminEchec());
        return false;
    }
    // What the caches say of the recipes already there still holds: nothing before the ends moved.
    if (titreSuivi)
        g_copieTitre.donnees = IdentiteDe(cheminEntrees);
    else
        g_copieTitre = {};
    suiviTextes.apres(cheminTextes);
    NbRecettes += int(recettes.size());
    RecetteSauveeAvant = true;
    CreeIndexRecettes();
    return true;
}

bool SupprimeRecetteMagasin(int n, const std::function<bool(TransactionMagasin &)> &complements)
{
    if (n < 1 || n > NbRecettes)
        return false;
    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    FichierBrut entrees, textes;
    if (!entrees.ouvreLecture(cheminEntrees) || !textes.ouvreLecture(cheminTextes))
        return false;
    qint64 debut, fin;
    if (!bornesEntree(entrees, n, debut, fin))
        return false;
    const qint64 longueurTextes = textes.taille();
    const qint64 p = qint64(r.Position) - 1;
    const qint64 t = qint64(r.Taille);
    int h;
    qint64 b;
    char tete[8];
    const qint64 k = textes.litA(p, tete, std::min<qint64>(8, std::max<qint64>(0, longueurTextes - p)));
    if (p < 0 || t < 3 || p + t > longueurTextes || k <= 0 || !EnTeteTexteRecette(tete, k, h, b) || h + b != t) {
        MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                              "sauvegarde."),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        return false;
    }
    // Entry, text and the files that refer to the recipe replace their files together.
    TransactionMagasin transaction(QStringLiteral("suppression"));
    EcritureSure &e1 = transaction.remplace(cheminEntrees);
    e1.copie(entrees, 0, debut);
    e1.copie(entrees, fin, entrees.taille() - fin);
    EcritureSure &e2 = transaction.remplace(cheminTextes);
    e2.copie(textes, 0, p);
    e2.copie(textes, p + t, longueurTextes - (p + t));
    if (complements && !complements(transaction))
        return false;
    oublieEtatIndex();
    if (!transaction.valide()) {
        SignaleEchecEcriture(transaction.cheminEchec());
        return false;
    }
    entrees.ferme();
    textes.ferme();
    rafraichitPartages();
    if (!DecaleIndexTitre(n, -(fin - debut), true))
        refaitOuOublieIndexTitre();
    --NbRecettes;
    RecetteSauveeAvant = true;
    CreeIndexRecettes();
    return true;
}

bool EcritFichesRecettes(const std::vector<std::pair<int, EntreeRecette>> &fiches)
{
    if (fiches.empty())
        return true;
    AttendSauvegardeSecurite();
    const QString &chemin = CheminsFichiers.CheminRecettes;
    std::vector<std::pair<int, const EntreeRecette *>> triees;
    for (const auto &[n, e] : fiches) {
        if (n < 1 || !entreeEnregistrable(e))
            return false;
        triees.push_back({n, &e});
    }
    // The last one given for a number wins.
    std::stable_sort(triees.begin(), triees.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<int, const EntreeRecette *>> uniques;
    for (const auto &t : triees) {
        if (!uniques.empty() && uniques.back().first == t.first)
            uniques.back() = t;
        else
            uniques.push_back(t);
    }
    FichierBrut source;
    if (!source.ouvreLecture(chemin))
        return false;
    // Byte ranges of the entries to replace, found in one pass over the lines.
    std::vector<std::pair<qint64, qint64>> bornes(uniques.size(), {-1, -1});
    size_t k = 0;
    qint64 ligne = 0;
    const bool lu = ParcourtLignes(source, [&](qint64 d, qint64, qint64 suivant, const char *) {
        while (k < uniques.size() && ligne >= qint64(uniques[k].first) * 6)
            ++k; // an entry whose lines were not all there
        if (k >= uniques.size())
            return false;
        const qint64 premiere = qint64(uniques[k].first - 1) * 6;
        if (ligne == premiere)
            bornes[k].first = d;
        if (ligne == premiere + 5) {
            bornes[k].second = suivant;
            ++k;
        }
        ++ligne;
        return true;
    });
    if (!lu)
        return false;
    for (const auto &b : bornes)
        if (b.first < 0 || b.second < 0)
            return false;
    const qint64 longueur = source.taille();
    EcritureSure e(chemin);
    qint64 copie = 0;
    for (size_t i = 0; i < uniques.size(); ++i) {
        e.copie(source, copie, bornes[i].first - copie);
        e.ecrit(octetsEntree(*uniques[i].second));
        copie = bornes[i].second;
    }
    e.copie(source, copie, longueur - copie);
    if (!remplaceEntrees(e, source, chemin))
        return false;
    refaitOuOublieIndexTitre();
    return true;
}
