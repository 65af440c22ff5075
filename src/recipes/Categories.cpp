#include "recipes/Categories.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include <QFile>
#include <QFileInfo>

using namespace donnees;

bool EcritIndexCategories()
{
    ListeAuto cles;
    ListeAuto lignes;
    QString p1, p2;
    const bool lu = ParcourtEntrees([&](int, const EntreeRecette &e) {
        const QString t = NombreEnTexte(ValeurNombre(e.TypePlat));
        const QString a = t + QLatin1Char('/') + e.Categorie1;
        const QString b = t + QLatin1Char('/') + e.Categorie2;
        if (a != p1 && a != p2 && !e.Categorie1.isEmpty()) {
            cles.AjoutElement(SansAccents(a, true));
            lignes.AjoutElement(a);
            p1 = a;
        }
        if (!e.Categorie2.isEmpty() && b != p2 && b != a && b != p1) {
            cles.AjoutElement(SansAccents(b, true));
            lignes.AjoutElement(b);
            p2 = b;
        }
        return true;
    });
    if (!lu)
        return false;
    cles.TriRapideSuivi(lignes, true);
    QStringList sortie{QStringLiteral("Version 1")};
    QString precedente;
    for (int i = 0; i < lignes.NbElementsListe(); ++i) {
        const QString l = lignes.RenvoieElement(i);
        if (i > 0 && l == precedente)
            continue;
        sortie << l;
        precedente = l;
    }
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
