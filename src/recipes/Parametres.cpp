#include "recipes/Parametres.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include "shared/Tranches.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace donnees;

std::function<std::optional<EtatFenetrePrincipale>()> EtatPrincipalePourSauvegarde;
ReglagesFenetres ReglagesCharges;

namespace {
QString g_echecChargement;
bool g_lusEnEntier = false;
QString g_copieEndommages;

// The settings the program itself reads and writes. Definitions that do not declare every one of them
// are not the program's (a truncated or foreign file): loading them would show a box per missing name,
// and saving them would drop every value they do not declare.
const char *const kReglagesProgramme[] = {
    "LOGICIEL_HAUTEUR", "LOGICIEL_LARGEUR", "LOGICIEL_POS_GAUCHE", "LOGICIEL_POS_HAUT",
    "LISTERECETTE_HAUTEUR", "LISTERECETTE_LARGEUR", "LISTERECETTE_POS_GAUCHE", "LISTERECETTE_POS_HAUT",
    "COMMENTAIRE_POS_HAUT", "COMMENTAIRE_POS_GAUCHE", "PHOTO_HAUTEUR", "PHOTO_LARGEUR", "PHOTO_POS_GAUCHE",
    "PHOTO_POS_HAUT", "TAILLE_POLICE_ECRAN_MAXI", "NB_RESULTATS_RECH_INGR", "NB_RESULTATS_RECH_MOT",
    "INCRUSTER_PHOTO_DANS_TEXTE", "RECHERCHE_INGREDIENT_AUTO", "AFFICHER_PHOTOS",
    "DERNIERE_CATEGORIE_SELECTIONNEE", "TYPE_AFFICHAGE_AU_DEMARRAGE", "SAUVE_MODIF_RECETTE_AUTO",
    "SE_LIMITER_INGREDIENTS_RECHERCHES", "COLORE_INGREDIENT_TEMPORISEE", "RECHERCHE_QUANTITES",
    "NBRE_INGREDIENTS", "MEMORISE_RECHERCHES", "EFFACER_RECHERCHES_EN_QUITTANT", "PHOTO_LEGENDE",
    "TAILLE_FICHIER_INGREDIENTS", "TAILLE_FICHIER_CONTENU_RECETTES", "TAILLE_FICHIER_TITRE_RECETTES",
    "DERNIER_ARRET_NORMAL", "RECETTE_SAUVEE_AVANT", "NB_DEMARRAGES",
};

int arrondi(double v)
{
    return int(std::nearbyint(v));
}

void defaut(const char *cle, const QString &valeur)
{
    const QString nom = QString::fromLatin1(cle);
    if (ValeurOption(nom).isEmpty())
        ModifieValeurOption(nom, valeur);
}

bool oui(const char *cle)
{
    return ValeurOption(QString::fromLatin1(cle)) == QLatin1String("O");
}

// Row of a list-1 variable, without any message; 0 when unknown.
int rangListe1(const QString &nom)
{
    for (int k = 1; k <= TableOptions.Nb; ++k)
        if (TableOptions.Entrees[k].Nom == nom)
            return ValeurNombre(TableOptions.Entrees[k].Liste) == 1 ? k : -k;
    return 0;
}

// After the values load stopped at a bad line (its message already shown), the other lines are still
// taken, so that the next save keeps them.
void repriseValeurs(const QString &chemin)
{
    QStringList lignes;
    if (!LitLignesFichier(chemin, lignes))
        return;
    for (const QString &ligne : lignes) {
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal < 0)
            continue;
        const QString nom = ligne.left(egal);
        const int k = rangListe1(nom);
        if (k != 0)
            TableOptions.Entrees[std::abs(k)].Valeur = ligne.mid(egal + 1);
    }
}

// The first setting of the program that list 1 does not declare; "" when it declares them all.
QString reglageNonDeclare()
{
    for (const char *cle : kReglagesProgramme) {
        const QString nom = QString::fromLatin1(cle);
        if (rangListe1(nom) <= 0)
            return nom;
    }
    return QString();
}

// Control characters never occur in a definitions file: such a file is binary, not definitions.
bool contenuBinaire(const QByteArray &octets)
{
    for (const char c : octets) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n')
            return true;
    }
    return false;
}

// Loads list 1 from the definitions file; the reason in French when it cannot be used (the caller then
// empties the table), else "".
QString chargeDefinitions()
{
    const QString &chemin = CheminsFichiers.CheminListeOptions;
    const QString nom = QStringLiteral("Le fichier des options ") + QDir::toNativeSeparators(chemin);
    const LectureFichier etat = EtatLectureFichier(chemin);
    QByteArray octets;
    if (etat != LectureFichier::Lisible || !LitFichierEntier(chemin, octets))
        return DescriptionFichierIllisible(chemin, etat == LectureFichier::Lisible ? LectureFichier::ErreurLecture : etat);
    if (contenuBinaire(octets))
        return nom + QStringLiteral(" n'est pas un fichier texte : il ne contient pas de définitions d'options.");
    // A bad line has shown its own message; the definitions read before it are not the whole list.
    if (!ChargeListeOptions(chemin, 1, nullptr, true))
        return nom + QStringLiteral(" est endommagé : une de ses lignes est incorrecte.");
    const QString manquant = reglageNonDeclare();
    if (!manquant.isEmpty())
        return nom + QStringLiteral(" est incomplet : la variable ") + manquant + QStringLiteral(" n'y est pas définie.");
    return QString();
}

// A stored size against the file's size now; true when a size is stored and differs.
bool tailleChangee(const char *cle, const QString &chemin)
{
    const QString stockee = ValeurOption(QString::fromLatin1(cle));
    return !stockee.isEmpty() && ValeurNombre(stockee) != double(TailleFichier(chemin));
}
}

bool ChargeParametres(int largeurEcran, int hauteurEcran)
{
    ReglagesFenetres r;
    g_lusEnEntier = false;
    g_copieEndommages.clear();
    g_echecChargement = chargeDefinitions();
    if (g_echecChargement.isEmpty()) {
        // Values that exist but cannot be read must not be replaced by defaults at the next save.
        const LectureFichier etat = EtatLectureFichier(CheminsFichiers.CheminInit);
        if (etat != LectureFichier::Lisible && etat != LectureFichier::Absent)
            g_echecChargement = DescriptionFichierIllisible(CheminsFichiers.CheminInit, etat);
    }
    if (!g_echecChargement.isEmpty()) {
        // An empty table: nothing can be saved from it.
        SupprimeOptionsListe(0);
        return false;
    }
    g_lusEnEntier = ChargeValeursOptions(CheminsFichiers.CheminInit, 1) || !FichierExiste(CheminsFichiers.CheminInit);
    if (!g_lusEnEntier) {
        // The damaged file as it is, before the next save writes the settings over it.
        QStringList copies;
        if (ConserveCopiesDeCote({CheminsFichiers.CheminInit}, QFileInfo(CheminsFichiers.CheminRapport).absolutePath(),
                                 QStringLiteral("endommagé"), copies, kCopiesDeCoteGardees))
            g_copieEndommages = copies.value(0);
        repriseValeurs(CheminsFichiers.CheminInit);
    }

    // Main window, against the screen.
    QString v = ValeurOption(QStringLiteral("LOGICIEL_HAUTEUR"));
    r.principale.hauteur = v.isEmpty() ? hauteurEcran - 200 : std::min(ValeurEntiere(v), hauteurEcran - 200);
    v = ValeurOption(QStringLiteral("LOGICIEL_LARGEUR"));
    r.principale.largeur = v.isEmpty() ? largeurEcran - 200 : std::min(ValeurEntiere(v), largeurEcran - 200);
    v = ValeurOption(QStringLiteral("LOGICIEL_POS_GAUCHE"));
    r.principale.gauche = 50;
    if (!v.isEmpty() && ValeurEntiere(v) >= 0 && ValeurEntiere(v) <= largeurEcran)
        r.principale.gauche = ValeurEntiere(v);
    v = ValeurOption(QStringLiteral("LOGICIEL_POS_HAUT"));
    r.principale.haut = 50;
    if (!v.isEmpty() && ValeurEntiere(v) >= 0 && ValeurEntiere(v) <= hauteurEcran)
        r.principale.haut = ValeurEntiere(v);

    // Recipe-list window, against the main window.
    const RectangleTwips &p = r.principale;
    v = ValeurOption(QStringLiteral("LISTERECETTE_HAUTEUR"));
    r.listeRecettes.hauteur = v.isEmpty() ? arrondi(p.hauteur * 0.6) : std::min(ValeurEntiere(v), p.hauteur);
    v = ValeurOption(QStringLiteral("LISTERECETTE_LARGEUR"));
    r.listeRecettes.largeur = v.isEmpty() ? arrondi(p.largeur * 0.7) : std::min(ValeurEntiere(v), p.largeur);
    v = ValeurOption(QStringLiteral("LISTERECETTE_POS_GAUCHE"));
    r.listeRecettes.gauche = v.isEmpty() ? 100 : (ValeurEntiere(v) > p.largeur ? 0 : ValeurEntiere(v));
    v = ValeurOption(QStringLiteral("LISTERECETTE_POS_HAUT"));
    r.listeRecettes.haut = v.isEmpty() ? 100 : (ValeurEntiere(v) > p.hauteur ? 0 : ValeurEntiere(v));

    defaut("COMMENTAIRE_POS_HAUT", QStringLiteral("-1"));
    defaut("COMMENTAIRE_POS_GAUCHE", QStringLiteral("-1"));
    defaut("PHOTO_HAUTEUR", QStringLiteral("4000"));
    defaut("PHOTO_LARGEUR", QStringLiteral("4000"));
    defaut("PHOTO_POS_GAUCHE", QStringLiteral("0"));
    defaut("PHOTO_POS_HAUT", QString::number(r.listeRecettes.haut + r.listeRecettes.hauteur + 60));
    defaut("TAILLE_POLICE_ECRAN_MAXI", QStringLiteral("15"));

    r.nbResultatsRechIngr = ValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR"));
    r.nbResultatsRechMot = ValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"));
    r.incrusterPhotoDansTexte = oui("INCRUSTER_PHOTO_DANS_TEXTE");
    r.rechercheIngredientAuto = oui("RECHERCHE_INGREDIENT_AUTO");
    r.afficherPhotos = oui("AFFICHER_PHOTOS");
    defaut("DERNIERE_CATEGORIE_SELECTIONNEE", QStringLiteral("-1"));
    defaut("TYPE_AFFICHAGE_AU_DEMARRAGE", QStringLiteral("1"));
    r.typeAffichageAuDemarrage = ValeurEntiere(ValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE")));
    r.sauveModifRecetteAuto = oui("SAUVE_MODIF_RECETTE_AUTO");
    r.seLimiterIngredients = oui("SE_LIMITER_INGREDIENTS_RECHERCHES");
    r.coloreIngredientTemporisee = oui("COLORE_INGREDIENT_TEMPORISEE");
    r.rechercheQuantites = oui("RECHERCHE_QUANTITES");

    v = ValeurOption(QStringLiteral("NBRE_INGREDIENTS"));
    NbIngredients = (v.isEmpty() || v == QLatin1String("0")) ? 0 : ValeurEntiere(v);

    r.memoriseRecherches = oui("MEMORISE_RECHERCHES");
    r.effacerRecherchesEnQuittant = oui("EFFACER_RECHERCHES_EN_QUITTANT");
    if (!ModeAdministrateur)
        ModifieValeurOption(QStringLiteral("PHOTO_LEGENDE"), QStringLiteral("O"));
    r.legendePhoto = oui("PHOTO_LEGENDE");

    if (tailleChangee("TAILLE_FICHIER_INGREDIENTS", CheminsFichiers.CheminIngredIndex))
        NbIngredients = 0;
    if (tailleChangee("TAILLE_FICHIER_CONTENU_RECETTES", CheminsFichiers.CheminRecettes2)) {
        SupprimeFichier(CheminsFichiers.CheminIndexTxtRecette);
        OublieCachesMagasin();
    }
    if (tailleChangee("TAILLE_FICHIER_TITRE_RECETTES", CheminsFichiers.CheminRecettes)) {
        SupprimeFichier(CheminsFichiers.CheminIndexTitreRecette);
        OublieCachesMagasin();
    }

    const QString arret = ValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"));
    DernierArretNormal = arret != QLatin1String("N");
    ReglagesCharges = r;
    return arret == QLatin1String("N") || oui("RECETTE_SAUVEE_AVANT");
}

QString EchecChargementParametres()
{
    return g_echecChargement;
}

bool ReglagesLusEnEntier()
{
    return g_lusEnEntier;
}

QString CopieReglagesEndommages()
{
    return g_copieEndommages;
}

namespace {
// The values SauveParametres saves, set in the table; false when nothing may be saved.
bool valeursASauver()
{
    // Definitions that failed to load would write an Init.dat without the values they do not declare.
    if (!reglageNonDeclare().isEmpty())
        return false;
    ModifieValeurOption(QStringLiteral("NBRE_INGREDIENTS"), NombreEnTexte(NbIngredients));
    ModifieValeurOption(QStringLiteral("RECETTE_SAUVEE_AVANT"),
                        RecetteSauveeAvant ? QStringLiteral("O") : QStringLiteral("N"));
    ModifieValeurOption(QStringLiteral("TAILLE_FICHIER_INGREDIENTS"),
                        NombreEnTexte(double(TailleFichier(CheminsFichiers.CheminIngredIndex))));
    ModifieValeurOption(QStringLiteral("TAILLE_FICHIER_CONTENU_RECETTES"),
                        NombreEnTexte(double(TailleFichier(CheminsFichiers.CheminRecettes2))));
    ModifieValeurOption(QStringLiteral("TAILLE_FICHIER_TITRE_RECETTES"),
                        NombreEnTexte(double(TailleFichier(CheminsFichiers.CheminRecettes))));
    if (EtatPrincipalePourSauvegarde) {
        const std::optional<EtatFenetrePrincipale> etat = EtatPrincipalePourSauvegarde();
        if (etat && etat->normale) {
            ModifieValeurOption(QStringLiteral("LOGICIEL_HAUTEUR"), QString::number(etat->rectangle.hauteur));
            ModifieValeurOption(QStringLiteral("LOGICIEL_LARGEUR"), QString::number(etat->rectangle.largeur));
            ModifieValeurOption(QStringLiteral("LOGICIEL_POS_GAUCHE"), QString::number(etat->rectangle.gauche));
            ModifieValeurOption(QStringLiteral("LOGICIEL_POS_HAUT"), QString::number(etat->rectangle.haut));
        }
    }
    return true;
}
} // namespace

void SauveParametres()
{
    if (valeursASauver())
        EnregistreValeursOptions(CheminsFichiers.CheminInit, 1);
}

SauvegardeParametresEnFond::SauvegardeParametresEnFond()
{
    if (!valeursASauver())
        return;
    m_chemin = CheminsFichiers.CheminInit;
    m_octets = OctetsValeursOptions(1);
    m_fil = LanceFil([this] { m_ecrit = EcritOctetsOptions(m_chemin, m_octets); });
}

SauvegardeParametresEnFond::~SauvegardeParametresEnFond()
{
    attend();
}

void SauvegardeParametresEnFond::attend()
{
    if (!m_fil.joinable())
        return;
    m_fil.join();
    if (!m_ecrit)
        SignaleEchecEnregistrementOptions(m_chemin);
}
