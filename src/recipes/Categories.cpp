#include "recipes/Categories.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/TriRapide.h"
#include "platform/Codec1252.h"
#include "shared/Tranches.h"
#include <QSet>
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <QFile>
#include <QFileInfo>

using namespace donnees;

namespace {
// The category index's walk of a large store: tranches of at least this many recipes, at most this many
// tranches and threads.
constexpr int kRecettesParTranche = 4096;
constexpr int kTranchesMax = 64;
constexpr int kFilsMax = 8;
}

bool EcritIndexCategories()
{
    // Each distinct "type/category" line is kept once, in order of first appearance, before anything
    // else is done with it: a large store repeats a few thousand lines hundreds of thousands of times.
    // The entries are compared as stored (the Windows-1252 bytes stand for their characters one for
    // one) and only the distinct lines are decoded.
    // The store is walked in tranches on several threads, each keeping its own distinct lines in order of
    // first appearance; the tranches are then joined in store order, which gives the order of one walk.
    struct alignas(64) EtatTranche {
        std::vector<std::string> brutes;
        std::unordered_set<std::string> vues;
        // The dish type as a number, written back as text ("02" gives "2"): worked out once for each
        // spelling met (a store holds a handful).
        std::vector<std::pair<std::string, std::string>> types;
        std::string a, b, p1, p2;
        void retiens(const std::string &l)
        {
            if (vues.insert(l).second)
                brutes.push_back(l);
        }
        const std::string &texteType(std::string_view type)
        {
            for (const auto &t : types)
                if (t.first == type)
                    return t.second;
            const QString t = NombreEnTexte(
                ValeurNombre(Codec1252::decode(QByteArray::fromRawData(type.data(), qsizetype(type.size())))));
            types.emplace_back(std::string(type), Codec1252::encode(t).toStdString());
            return types.back().second;
        }
    };
    const int tranches = std::clamp(NbRecettes / kRecettesParTranche, 1, kTranchesMax);
    const int fils = FilsDisponibles(kFilsMax);
    std::vector<std::unique_ptr<EtatTranche>> etats(static_cast<size_t>(tranches));
    const bool lu = ParcourtEntreesBrutesParTranches(tranches, fils, [&](int t, int, const EntreeBrute &e) {
        std::unique_ptr<EtatTranche> &et = etats[size_t(t)];
        if (!et)
            et = std::make_unique<EtatTranche>();
        const std::string &typeTexte = et->texteType(e.TypePlat());
        const std::string_view c1 = e.champs[2], c2 = e.champs[3];
        std::string &a = et->a, &b = et->b, &p1 = et->p1, &p2 = et->p2;
        a.assign(typeTexte).append(1, '/').append(c1);
        b.assign(typeTexte).append(1, '/').append(c2);
        if (a != p1 && a != p2 && !c1.empty()) {
            et->retiens(a);
            p1 = a;
        }
        if (!c2.empty() && b != p2 && b != a && b != p1) {
            et->retiens(b);
            p2 = b;
        }
        return true;
    });
    std::vector<std::string> brutes;
    std::unordered_set<std::string> vues;
    for (const std::unique_ptr<EtatTranche> &et : etats)
        if (et)
            for (std::string &l : et->brutes)
                if (vues.insert(l).second)
                    brutes.push_back(std::move(l));
    if (!lu)
        return false;
    // Bytes that stand for no character may decode alike: each decoded line is kept once as well.
    std::vector<QString> lignes;
    lignes.reserve(brutes.size());
    QSet<QString> decodees;
    for (const std::string &l : brutes) {
        const QString ligne = Codec1252::decode(QByteArray::fromRawData(l.data(), qsizetype(l.size())));
        if (!decodees.contains(ligne)) {
            decodees.insert(ligne);
            lignes.push_back(ligne);
        }
    }
    // Sorted on the lines without accents nor case, each comparison form computed once.
    std::vector<QString> cles(lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i)
        cles[i] = Minuscules(SansAccents(lignes[i], true));
    trirapide::trie(
        qsizetype(0), qsizetype(lignes.size()) - 1, true, [&](qsizetype k) -> const QString & { return cles[size_t(k)]; },
        [&](qsizetype a, qsizetype b) {
            std::swap(cles[size_t(a)], cles[size_t(b)]);
            std::swap(lignes[size_t(a)], lignes[size_t(b)]);
        });
    QStringList sortie{QStringLiteral("Version 1")};
    for (const QString &l : lignes)
        sortie << l;
    if (!RemplaceContenuFichier(CheminsFichiers.CheminContenusCategories, AssembleLignes(sortie))) {
        SignaleEchecEcriture(CheminsFichiers.CheminContenusCategories);
        return false;
    }
    return true;
}

bool EnTeteCategoriesValide(const QString &premiereLigne)
{
    return premiereLigne.size() >= 9 && premiereLigne.startsWith(QLatin1String("Version"))
           && premiereLigne.mid(8) == QLatin1String("1");
}

QString SuffixeNombreCategories(int n)
{
    return QStringLiteral(" [") + QString::number(n) + QStringLiteral(" catégorie")
           + (n >= 2 ? QStringLiteral("s") : QString()) + QStringLiteral("]");
}

bool LitIndexCategories(ContenuCategories &contenu)
{
    contenu = ContenuCategories{};
    const QString &chemin = CheminsFichiers.CheminContenusCategories;
    if (!QFileInfo::exists(chemin) && !EcritIndexCategories())
        return false;
    QByteArray octets;
    if (!LitFichierEntier(chemin, octets))
        return false;
    QStringList lignes = DecoupeLignes(octets);
    if (!lignes.isEmpty() && !EnTeteCategoriesValide(lignes.first())) {
        QFile::remove(chemin);
        if (!EcritIndexCategories() || !LitFichierEntier(chemin, octets))
            return false;
        lignes = DecoupeLignes(octets);
    }
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const int k = int(i);
        ++contenu.total;
        const QString &l = lignes[i];
        const qsizetype barre = l.indexOf(QLatin1Char('/'));
        const QString type = barre < 0 ? l : l.left(barre);
        const QString nom = barre < 0 ? QString() : l.mid(barre + 1);
        const double v = ValeurNombre(type);
        if (v > TableTypesPlats.Nb || v < 1 || v != double(int(v)))
            continue;
        LigneCategorie c;
        c.numero = k;
        c.type = int(v);
        c.nom = nom;
        c.cle = QStringLiteral("R- ") + QString::number(k);
        contenu.lignes.push_back(c);
        ++contenu.parType[size_t(c.type)];
    }
    return true;
}

QString ChercheNumeroType(const QString &typePlat)
{
    const QString cle = QStringLiteral("T-") + typePlat;
    for (int i = 1; i <= TableTypesPlats.Nb && i < int(TableTypesPlats.Lignes.size()); ++i)
        if (TableTypesPlats.Lignes[size_t(i)].Cle == cle)
            return QString::number(i);
    return {};
}

int TypePlatValide(const QString &typePlat)
{
    return TypePlatValide(ValeurNombre(typePlat));
}

int TypePlatValide(double v)
{
    return TypePlatValide(v, TableTypesPlats.Nb);
}

int TypePlatValide(double v, int nbTypes)
{
    if (v < 1 || v > nbTypes || v != double(int(v)))
        return 0;
    return int(v);
}

bool MajCategoriesRecette(int n, const QString &cleType, const QString &categorie1, const QString &categorie2,
                          bool &typeChange)
{
    typeChange = false;
    bool ok = false;
    EntreeRecette e = LitFicheRecette(n, false, false, &ok);
    if (!ok)
        return false;
    e.Categorie1 = categorie1;
    e.Categorie2 = categorie2;
    const QString nouveauType = cleType.mid(2);
    if (nouveauType != e.TypePlat) {
        e.TypePlat = nouveauType;
        typeChange = true;
    }
    RecetteSauveeAvant = true;
    if (!EcritFicheRecette(e, n, false, false)) {
        typeChange = false;
        return false;
    }
    return true;
}

std::vector<RecetteTiree> RecettesDeCategorie(const QString &categorie, const QString &code, int limite,
                                              const std::function<void(int i)> &apresEntree)
{
    std::vector<RecetteTiree> trouvees;
    if (limite <= 0)
        return trouvees;
    ParcourtEntrees([&](int i, const EntreeRecette &e) {
        const bool retenue = code == CodeToutesCategories || (code == CodeSansCategorie && e.Categorie1.isEmpty())
                             || (e.Categorie1 == categorie && e.TypePlat == code)
                             || (e.Categorie2 == categorie && e.TypePlat == code);
        if (retenue)
            trouvees.push_back({i, e});
        if (apresEntree)
            apresEntree(i);
        return int(trouvees.size()) < limite;
    });
    return trouvees;
}
