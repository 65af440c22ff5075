#include "ingredients/RechercheIngredients.h"
#include "ingredients/BaseIngredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ListeAuto.h"
#include "shared/Tranches.h"
#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The groups above a chosen record, nearest first, as record numbers.
std::vector<int> chaineGroupes(const EnregIngredient &x)
{
    ListeAuto chaine;
    if (x.ESTGROUPE) {
        if (!EstGroupeRacine(x))
            GroupeLePlusEleve(x.SOUSGROUPE, &chaine);
    } else if (x.GROUPE > 0) {
        int numero = -1;
        const EnregIngredient g = ChercheGroupeParNumero(x.GROUPE, numero);
        // A group number that names no group has nothing above it to conflict with.
        if (numero >= 1) {
            chaine.AjoutElement(QString::number(numero));
            if (!EstGroupeRacine(g))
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

// Tranches of the scan: at least this many recipes each, at most this many tranches, shared out among
// at most this many threads.
constexpr int kRecettesParTrancheMin = 8192;
constexpr int kTranchesMax = 64;
constexpr int kFilsMax = 8;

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
        for (const Cle &k : ingredients_) {
            interdit_.push_back(k.genre == Interdit);
            obligatoire_.push_back(k.genre == Obligatoire);
        }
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
            qint64 precedent = -1; // the "/" before the item
            const auto barre = [&](qint64 j) {
                if (precedent >= 0) {
                    const size_t taille = size_t(j - precedent - 1);
                    const size_t t = std::min<size_t>(taille, 63);
                    // Only the keys of the item's length and last byte are compared (most items have
                    // none); an empty item's "last byte" is the "/" before it.
                    if ((filtre_[uchar(c[j - 1])] >> t) & 1) {
                        for (int k : parLongueur_[t]) {
                            const std::string &m = milieux_[size_t(k)].first;
                            const int cle = milieux_[size_t(k)].second;
                            if (m.size() == taille && (taille == 0 || m.back() == c[j - 1])
                                && std::memcmp(m.data(), c + precedent + 1, taille) == 0
                                && precedent >= finIngredients_[size_t(cle)]) {
                                ++nIngredients_[size_t(cle)];
                                finIngredients_[size_t(cle)] = j + 1;
                            }
                        }
                    }
                }
                precedent = j;
            };
            for (size_t b = 0; b < longueur; b += 64) {
                quint64 m = donnees::MasqueOctets64(c + b, qint64(std::min<size_t>(64, longueur - b)), '/');
                while (m) {
                    barre(qint64(b) + std::countr_zero(m));
                    m &= m - 1;
                }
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
        // Without branches per key: most recipes are dropped here, in no foreseeable pattern.
        bool x = false;
        for (size_t k = 0; k < ingredients_.size(); ++k)
            x |= (interdit_[k] & (nIngredients_[k] > 0)) | (obligatoire_[k] & (nIngredients_[k] == 0));
        if (x)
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
        filtre_.fill(0);
        for (size_t i = 0; i < milieux_.size(); ++i) {
            const std::string &m = milieux_[i].first;
            const size_t t = std::min<size_t>(m.size(), 63);
            parLongueur_[t].push_back(int(i));
            filtre_[uchar(m.empty() ? '/' : m.back())] |= quint64(1) << t;
        }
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
    std::array<quint64, 256> filtre_{}; // [last byte of X], bit t: some key of parLongueur_[t] ends so
    std::vector<int> lents_;
    std::vector<int> nIngredients_, nParentheses_, nCrochets_;
    std::vector<char> interdit_, obligatoire_; // by ingredient key, 1 or 0
    std::vector<qint64> finIngredients_, finParentheses_, finCrochets_;
};
}

bool ScoreRecettes(const SelectionIngredients &s, const std::vector<bool> &typesVoulus, bool seLimiter,
                   std::vector<ResultatIngredients> &resultats, const std::function<void(int r)> &avancement)
{
    resultats.clear();
    const bool sansPositif = s.NbSelectionsPositives() == 0;
    const int nbTypes = TableTypesPlats.Nb; // read once: the tranches' threads share it
    // A large store is scanned in tranches on several threads, each with its own counters and hits,
    // joined in recipe order afterwards.
    const int total = NbRecettes;
    const int tranches = std::clamp(total / kRecettesParTrancheMin, 1, kTranchesMax);
    const int fils = FilsDisponibles(kFilsMax);
    const std::thread::id appelant = std::this_thread::get_id();
    // What a tranche writes is made by its own thread and kept apart from the rest, so that no cache
    // line is shared between threads that write to it.
    struct alignas(64) EtatTranche {
        explicit EtatTranche(const Comptage &modele) : comptage(modele) {}
        Comptage comptage;
        std::vector<ResultatIngredients> resultats;
        int dernier = 0;
    };
    const Comptage modele(s); // prepared here, copied by the thread of each tranche
    std::vector<std::unique_ptr<EtatTranche>> etats(static_cast<size_t>(tranches));
    struct alignas(64) Compteur {
        std::atomic<int> vues{0}; // entries scanned, all tranches together, for the progress shown
    } compteur;
    const bool lu = ParcourtEntreesBrutesParTranches(tranches, fils, [&](int t, int r, const EntreeBrute &e) {
        std::unique_ptr<EtatTranche> &etat = etats[size_t(t)];
        if (!etat)
            etat = std::make_unique<EtatTranche>(modele);
        etat->dernier = r;
        if ((r & 1023) == 0) {
            if (tranches > 1)
                compteur.vues.fetch_add(1024, std::memory_order_relaxed);
            if (avancement && std::this_thread::get_id() == appelant)
                avancement(tranches == 1 ? r : std::min(total, compteur.vues.load(std::memory_order_relaxed)));
        }
        const Octets nbTexte = e.NbIngredientsRecette();
        const double nbValeur = donnees::ValeurNombre(nbTexte.data(), qsizetype(nbTexte.size()));
        // The count as the whole number the percentage divides by: a count that rounds to 0 ("0.4")
        // makes no candidate.
        const double nbEntier = std::nearbyint(nbValeur);
        if (!(nbEntier >= 1))
            return true;
        const Octets typeTexte = e.TypePlat();
        const int type = TypePlatValide(donnees::ValeurNombre(typeTexte.data(), qsizetype(typeTexte.size())), nbTypes);
        if (type == 0 || size_t(type) >= typesVoulus.size() || !typesVoulus[size_t(type)])
            return true;
        Comptage &comptage = etat->comptage;
        comptage.compte(e.CodesIngredients());
        if (comptage.exclue())
            return true;
        const qint64 score = comptage.score();
        if (seLimiter && nbValeur != double(score))
            return true;
        if (score >= 1 || (score == 0 && sansPositif)) {
            const double n = nbEntier > 2147483647.0 ? 2147483647.0 : nbEntier;
            etat->resultats.push_back({qint64(std::trunc((double(score) / n) * 100.0)), r});
        }
        return true;
    });
    // Hits in recipe order: the tranches one after the other.
    int dernier = 0;
    size_t nb = 0;
    for (const auto &etat : etats)
        if (etat) {
            nb += etat->resultats.size();
            dernier = std::max(dernier, etat->dernier);
        }
    resultats.reserve(nb);
    for (const auto &etat : etats)
        if (etat)
            resultats.insert(resultats.end(), etat->resultats.begin(), etat->resultats.end());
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
