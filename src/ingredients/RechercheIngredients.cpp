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

enum Genre { Voulu, Obligatoire, Interdit };

// The choice prepared for the scan. The codes are "/"-separated items: an ingredient key "/X/" whose X
// holds no "/" occurs exactly where an item equals X, so one pass over the items, each compared with the
// keys of its length, counts every such key; a group "(g)" or "[g]" can only start at a "(" or a "[", which are few.
// Keys with a "/" inside are counted by a plain substring search.
class Comptage {
public:
    explicit Comptage(const SelectionIngredients &s)
    {
        ajouteIngredients(s.IngredientsVoulus, Voulu);
        ajouteIngredients(s.IngredientsObligatoires, Obligatoire);
        ajouteIngredients(s.IngredientsInterdits, Interdit);
        ajouteGroupes(s.GroupesVoulus, Voulu);
        ajouteGroupes(s.GroupesObligatoires, Obligatoire);
        ajouteGroupes(s.GroupesInterdits, Interdit);
        nIngredients_.resize(ingredients_.size());
        finIngredients_.resize(ingredients_.size());
        nParentheses_.resize(groupes_.size());
        nCrochets_.resize(groupes_.size());
        finParentheses_.resize(groupes_.size());
        finCrochets_.resize(groupes_.size());
    }

    // Counts every key in the codes of one recipe.
    void compte(Octets codes)
    {
        std::fill(nIngredients_.begin(), nIngredients_.end(), 0);
        std::fill(nParentheses_.begin(), nParentheses_.end(), 0);
        std::fill(nCrochets_.begin(), nCrochets_.end(), 0);
        const char *c = codes.data();
        const size_t longueur = codes.size();
        if (!milieux_.empty()) {
            // A counted occurrence takes its closing "/" with it: the same key cannot start there.
            std::fill(finIngredients_.begin(), finIngredients_.end(), 0);
            const char *precedent = static_cast<const char *>(std::memchr(c, '/', longueur));
            while (precedent) {
                const size_t reste = longueur - size_t(precedent + 1 - c);
                const char *barre = static_cast<const char *>(std::memchr(precedent + 1, '/', reste));
                if (!barre)
                    break;
                const size_t taille = size_t(barre - precedent - 1);
                // Only the keys of the item's length are compared (most items have none).
                for (int k : parLongueur_[std::min<size_t>(taille, 63)]) {
                    const std::string &m = milieux_[size_t(k)].first;
                    const int cle = milieux_[size_t(k)].second;
                    if (m.size() == taille && std::memcmp(m.data(), precedent + 1, taille) == 0
                        && precedent - c >= finIngredients_[size_t(cle)]) {
                        ++nIngredients_[size_t(cle)];
                        finIngredients_[size_t(cle)] = barre + 1 - c;
                    }
                }
                precedent = barre;
            }
        }
        for (int k : lents_)
            nIngredients_[size_t(k)] = occurrences(codes, ingredients_[size_t(k)].cle);
        if (!groupes_.empty()) {
            std::fill(finParentheses_.begin(), finParentheses_.end(), 0);
            std::fill(finCrochets_.begin(), finCrochets_.end(), 0);
            for (size_t p = 0; p < longueur; ++p) {
                const char x = c[p];
                if (x != '(' && x != '[')
                    continue;
                const char fermant = x == '(' ? ')' : ']';
                std::vector<int> &n = x == '(' ? nParentheses_ : nCrochets_;
                std::vector<qint64> &fin = x == '(' ? finParentheses_ : finCrochets_;
                for (size_t k = 0; k < groupes_.size(); ++k) {
                    const std::string &nom = groupes_[k].nom;
                    if (p + nom.size() + 2 <= longueur && c[p + nom.size() + 1] == fermant && qint64(p) >= fin[k]
                        && std::memcmp(c + p + 1, nom.data(), nom.size()) == 0) {
                        ++n[k];
                        fin[k] = qint64(p + nom.size() + 2);
                    }
                }
            }
        }
    }

    bool exclue() const
    {
        for (size_t k = 0; k < ingredients_.size(); ++k)
            if (ingredients_[k].genre == Interdit ? nIngredients_[k] > 0
                                                  : ingredients_[k].genre == Obligatoire && nIngredients_[k] == 0)
                return true;
        for (size_t k = 0; k < groupes_.size(); ++k) {
            const bool present = nParentheses_[k] > 0 || nCrochets_[k] > 0;
            if (groupes_[k].genre == Interdit ? present : groupes_[k].genre == Obligatoire && !present)
                return true;
        }
        return false;
    }

    // Required items count once each; a wanted ingredient by its occurrences; a wanted group by its
    // "(g)" occurrences, or its "[g]" ones when there are none.
    qint64 score() const
    {
        qint64 s = 0;
        for (size_t k = 0; k < ingredients_.size(); ++k)
            s += ingredients_[k].genre == Obligatoire ? 1 : ingredients_[k].genre == Voulu ? nIngredients_[k] : 0;
        for (size_t k = 0; k < groupes_.size(); ++k)
            s += groupes_[k].genre == Obligatoire ? 1
                 : groupes_[k].genre == Voulu     ? (nParentheses_[k] > 0 ? nParentheses_[k] : nCrochets_[k])
                                                  : 0;
        return s;
    }

private:
    struct Cle {
        std::string cle;
        Genre genre;
    };
    struct Groupe {
        std::string nom;
        Genre genre;
    };
    void ajouteIngredients(const QStringList &cles, Genre genre)
    {
        for (const QString &cle : cles) {
            const int k = int(ingredients_.size());
            ingredients_.push_back({Codec1252::encode(cle).toStdString(), genre});
            const std::string &c = ingredients_.back().cle;
            const bool simple = c.size() >= 2 && c.front() == '/' && c.back() == '/'
                                && c.find('/', 1) == c.size() - 1;
            if (simple)
                milieux_.push_back({c.substr(1, c.size() - 2), k});
            else
                lents_.push_back(k);
        }
        for (auto &l : parLongueur_)
            l.clear();
        for (size_t i = 0; i < milieux_.size(); ++i)
            parLongueur_[std::min<size_t>(milieux_[i].first.size(), 63)].push_back(int(i));
    }
    void ajouteGroupes(const QStringList &noms, Genre genre)
    {
        for (const QString &nom : noms)
            groupes_.push_back({Codec1252::encode(nom).toStdString(), genre});
    }

    std::vector<Cle> ingredients_;
    std::vector<Groupe> groupes_;
    std::vector<std::pair<std::string, int>> milieux_;
    std::vector<int> parLongueur_[64]; // indexes into milieux_ by X's length (63: 63 or more)
    std::vector<int> lents_;
    std::vector<int> nIngredients_, nParentheses_, nCrochets_;
    std::vector<qint64> finIngredients_, finParentheses_, finCrochets_;
};
}

bool ScoreRecettes(const SelectionIngredients &s, const std::vector<bool> &typesVoulus, bool seLimiter,
                   std::vector<ResultatIngredients> &resultats, const std::function<void(int r)> &avancement)
{
    resultats.clear();
    Comptage comptage(s);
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
        comptage.compte(e.CodesIngredients());
        if (comptage.exclue())
            return true;
        const qint64 score = comptage.score();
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
