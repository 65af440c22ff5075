#include "ingredients/RechercheIngredients.h"
#include "ingredients/BaseIngredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ListeAuto.h"
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The groups above a chosen record, nearest first, as record numbers.
std::vector<int> chaineGroupes(const EnregIngredient &x)
{
    ListeAuto chaine;
    if (x.ESTGROUPE) {
        if (x.SOUSGROUPE > -1)
            GroupeLePlusEleve(x.SOUSGROUPE, &chaine);
    } else if (x.GROUPE > 0) {
        int numero = -1;
        const EnregIngredient g = ChercheGroupeParNumero(x.GROUPE, numero);
        // A group number that names no group has nothing above it to conflict with.
        if (numero >= 1) {
            chaine.AjoutElement(QString::number(numero));
            if (g.SOUSGROUPE > -1)
                GroupeLePlusEleve(g.SOUSGROUPE, &chaine);
        }
    }
    std::vector<int> r;
    for (int i = 0; i < chaine.NbElementsListe(); ++i)
        r.push_back(chaine.RenvoieElement(i).toInt());
    return r;
}
}

void ResoutConflitsGroupes()
{
    LotIngredients lot;
    for (int k = 1; k <= NbIngredients; ++k) {
        const EnregIngredient x = LitIngredient(k);
        if (!(x.EtatIngredient > 0))
            continue;
        const std::vector<int> chaine = chaineGroupes(x);
        if (x.EtatIngredient != 1 && x.EtatIngredient != 2)
            continue; // a forbidden record never conflicts
        for (int numero : chaine) {
            EnregIngredient g = LitIngredient(numero);
            QString texte;
            if (g.EtatIngredient == 3)
                texte = QStringLiteral("Le groupe '") + g.NOMAFFICHE + QStringLiteral("' est interdit alors que l'ingrédient '")
                        + x.NOMAFFICHE + QStringLiteral("' est demandé !") + kCrLf
                        + QStringLiteral("La sélection a été modifiée.");
            else if (g.EtatIngredient == 1 || g.EtatIngredient == 2)
                texte = QStringLiteral("Le groupe '") + g.NOMAFFICHE + QStringLiteral("' est demandé ainsi que l'ingrédient '")
                        + x.NOMAFFICHE + QStringLiteral("'.") + kCrLf
                        + QStringLiteral("Il est inutile de cocher les deux : la sélection a été modifiée.");
            else
                continue;
            MsgBox(texte, IconeMessage::Exclamation);
            g.EtatIngredient = 0;
            EcritIngredient(numero, g);
        }
    }
}

bool SelectionIngredients::vide() const
{
    return IngredientsVoulus.isEmpty() && IngredientsObligatoires.isEmpty() && IngredientsInterdits.isEmpty()
           && GroupesVoulus.isEmpty() && GroupesObligatoires.isEmpty() && GroupesInterdits.isEmpty();
}

int SelectionIngredients::NbSelectionsPositives() const
{
    return int(IngredientsVoulus.size() + IngredientsObligatoires.size() + GroupesVoulus.size()
               + GroupesObligatoires.size());
}

QString CollecteSelection(SelectionIngredients &s, bool avecTermes)
{
    s = SelectionIngredients{};
    LotIngredients lot;
    for (int k = 1; k <= NbIngredients; ++k) {
        const EnregIngredient e = LitIngredient(k);
        if (!(e.EtatIngredient > 0))
            continue;
        if (!s.NomsSelection.isEmpty())
            s.NomsSelection += QStringLiteral(", ");
        s.NomsSelection += e.NOMAFFICHE;
        // The list of the state, its limit and the refusal of one item too many.
        QStringList *liste = nullptr;
        int limite = 0;
        const char *refus = nullptr;
        const int etat = e.EtatIngredient == 1 ? 1 : e.EtatIngredient == 2 ? 2 : e.EtatIngredient == 3 ? 3 : 0;
        if (e.ESTGROUPE) {
            switch (etat) {
            case 1: liste = &s.GroupesVoulus; limite = NbMaxVoulus; refus = "Trop de groupes à contrôler !"; break;
            case 2: liste = &s.GroupesObligatoires; limite = NbMaxObligatoiresOuInterdits; refus = "Trop de groupes obligatoires."; break;
            case 3: liste = &s.GroupesInterdits; limite = NbMaxObligatoiresOuInterdits; refus = "Trop de groupes à éviter."; break;
            }
        } else {
            switch (etat) {
            case 1: liste = &s.IngredientsVoulus; limite = NbMaxVoulus; refus = "Trop d'ingrédients à contrôler !"; break;
            case 2: liste = &s.IngredientsObligatoires; limite = NbMaxObligatoiresOuInterdits; refus = "Trop d'ingrédients obligatoires."; break;
            case 3: liste = &s.IngredientsInterdits; limite = NbMaxObligatoiresOuInterdits; refus = "Trop d'ingrédients à éviter."; break;
            }
        }
        if (liste) {
            if (liste->size() >= limite)
                return QString::fromUtf8(refus);
            liste->append(e.ESTGROUPE ? e.NOMAFFICHE : CleIngredient(e));
        }
        if (avecTermes) {
            s.Termes += QLatin1Char('/') + e.NOMAFFICHE;
            if (e.ESTGROUPE) {
                ListeAuto noms;
                ListeNomsGroupe(int(std::lround(e.GROUPE)), noms);
                for (int i = 0; i < noms.NbElementsListe(); ++i)
                    s.Termes += QLatin1Char('/') + noms.RenvoieElement(i);
            }
        }
    }
    return QString();
}

namespace {
using Octets = std::string_view;

std::vector<std::string> encode(const QStringList &l, const char *avant = "", const char *apres = "")
{
    std::vector<std::string> r;
    for (const QString &t : l)
        r.push_back(avant + Codec1252::encode(t).toStdString() + apres);
    return r;
}

bool contient(Octets texte, const std::string &cle)
{
    return ::memmem(texte.data(), texte.size(), cle.data(), cle.size()) != nullptr;
}

// Non-overlapping occurrences, as the count of a substring in a text.
int occurrences(Octets texte, const std::string &cle)
{
    if (cle.empty())
        return 0;
    int n = 0;
    const char *p = texte.data();
    const char *fin = p + texte.size();
    while (const void *t = ::memmem(p, size_t(fin - p), cle.data(), cle.size())) {
        ++n;
        p = static_cast<const char *>(t) + cle.size();
    }
    return n;
}

// A group stands in the codes as "(g)" inside an ingredient's item or as "[g]" on its own.
struct CleGroupe {
    std::string parentheses, crochets;
    bool dans(Octets codes) const { return contient(codes, parentheses) || contient(codes, crochets); }
};
std::vector<CleGroupe> clesGroupes(const QStringList &noms)
{
    std::vector<CleGroupe> r;
    for (const QString &g : noms) {
        const std::string nom = Codec1252::encode(g).toStdString();
        r.push_back({"(" + nom + ")", "[" + nom + "]"});
    }
    return r;
}
}

bool ScoreRecettes(const SelectionIngredients &s, const std::vector<bool> &typesVoulus, bool seLimiter,
                   std::vector<ResultatIngredients> &resultats, const std::function<void(int r)> &avancement)
{
    resultats.clear();
    const std::vector<std::string> voulus = encode(s.IngredientsVoulus);
    const std::vector<std::string> obligatoires = encode(s.IngredientsObligatoires);
    const std::vector<std::string> interdits = encode(s.IngredientsInterdits);
    const std::vector<CleGroupe> gVoulus = clesGroupes(s.GroupesVoulus);
    const std::vector<CleGroupe> gObligatoires = clesGroupes(s.GroupesObligatoires);
    const std::vector<CleGroupe> gInterdits = clesGroupes(s.GroupesInterdits);
    const int base = int(obligatoires.size() + gObligatoires.size());
    const bool sansPositif = s.NbSelectionsPositives() == 0;

    int dernier = 0;
    const bool lu = ParcourtEntreesBrutes([&](int r, const EntreeBrute &e) {
        dernier = r;
        if (avancement && (r & 1023) == 0)
            avancement(r);
        const Octets nbTexte = e.NbIngredientsRecette();
        const double nbValeur = donnees::ValeurNombre(nbTexte.data(), qsizetype(nbTexte.size()));
        // The count as the whole number the percentage divides by: a count that rounds to 0 ("0.4")
        // makes no candidate.
        const double nbEntier = std::nearbyint(nbValeur);
        if (!(nbEntier >= 1))
            return true;
        const Octets typeTexte = e.TypePlat();
        const int type = TypePlatValide(donnees::ValeurNombre(typeTexte.data(), qsizetype(typeTexte.size())));
        if (type == 0 || size_t(type) >= typesVoulus.size() || !typesVoulus[size_t(type)])
            return true;
        const Octets codes = e.CodesIngredients();
        for (const std::string &c : interdits)
            if (contient(codes, c))
                return true;
        for (const CleGroupe &g : gInterdits)
            if (g.dans(codes))
                return true;
        for (const std::string &c : obligatoires)
            if (!contient(codes, c))
                return true;
        for (const CleGroupe &g : gObligatoires)
            if (!g.dans(codes))
                return true;
        qint64 score = base;
        for (const std::string &c : voulus)
            score += occurrences(codes, c);
        for (const CleGroupe &g : gVoulus) {
            const int p = occurrences(codes, g.parentheses);
            score += p > 0 ? p : occurrences(codes, g.crochets);
        }
        if (seLimiter && nbValeur != double(score))
            return true;
        if (score >= 1 || (score == 0 && sansPositif)) {
            const double n = nbEntier > 2147483647.0 ? 2147483647.0 : nbEntier;
            resultats.push_back({qint64(std::trunc((double(score) / n) * 100.0)), r});
        }
        return true;
    });
    if (avancement && dernier > 0)
        avancement(dernier);
    return lu;
}

int NombreResultatsAffiches(double limite, int nbResultats)
{
    if (nbResultats <= 0)
        return 0;
    const double s = std::min(limite, double(nbResultats));
    return s < 1 ? 1 : int(s);
}

void TriMeilleursResultats(std::vector<ResultatIngredients> &t, int nombre, const std::function<void(int k)> &apresPosition)
{
    const int total = int(t.size());
    nombre = std::min(nombre, total);
    if (nombre <= 0)
        return;
    // A tournament tree over the positions: each inner node keeps the first position of the highest
    // percentage below it, which is the position the scan of a selection sort would find.
    int feuilles = 1;
    while (feuilles < total)
        feuilles *= 2;
    std::vector<int> arbre(size_t(2 * feuilles), -1);
    auto meilleur = [&t](int a, int b) {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (t[size_t(a)].pourcentage != t[size_t(b)].pourcentage)
            return t[size_t(a)].pourcentage > t[size_t(b)].pourcentage ? a : b;
        return a < b ? a : b;
    };
    for (int i = 0; i < total; ++i)
        arbre[size_t(feuilles + i)] = i;
    for (int i = feuilles - 1; i >= 1; --i)
        arbre[size_t(i)] = meilleur(arbre[size_t(2 * i)], arbre[size_t(2 * i + 1)]);
    auto remonte = [&](int position) {
        for (int i = (feuilles + position) / 2; i >= 1; i /= 2)
            arbre[size_t(i)] = meilleur(arbre[size_t(2 * i)], arbre[size_t(2 * i + 1)]);
    };
    // The first best position from `debut` to the end.
    auto premierMeilleur = [&](int debut) {
        int gauche = debut + feuilles, droite = total - 1 + feuilles + 1;
        int r = -1;
        while (gauche < droite) {
            if (gauche & 1)
                r = meilleur(r, arbre[size_t(gauche++)]);
            if (droite & 1)
                r = meilleur(r, arbre[size_t(--droite)]);
            gauche /= 2;
            droite /= 2;
        }
        return r;
    };
    for (int k = 0; k < nombre; ++k) {
        const int m = premierMeilleur(k);
        if (m != k && m >= 0) {
            std::swap(t[size_t(k)], t[size_t(m)]);
            remonte(k);
            remonte(m);
        }
        if (apresPosition)
            apresPosition(k + 1);
    }
}
