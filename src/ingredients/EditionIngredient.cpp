/*
 * Backs the ingredient manager: finds and lists tree nodes, turns a record into editable text
 * options and writes the edited options back to the sorted base. ChargeEditionIngredient fills
 * option list 2 from a record through MemoriseProprietes, and LignesProprietesIngredient picks the
 * rows to show from those options. EnregistreIngredient reads the same options again, so a load
 * must come before a save. It makes its checks first, writes next, then lets the record move to
 * its sorted place, after which the editor holds the new record number. Deletion only marks the
 * stored record inactive.
 */
#include "ingredients/EditionIngredient.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Parametres.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include <QSet>
#include <cmath>

namespace {
const QString O = QStringLiteral("O");
const QString N = QStringLiteral("N");

QString val(const char *nom)
{
    return ValeurOption(QString::fromLatin1(nom));
}
bool estO(const char *nom)
{
    return val(nom) == O;
}
// -1 is the mark for an unknown value and becomes an empty field, while a real 0 stays a number;
// litDietetique does the reverse by leaving an empty field at -1.
QString valeurConnue(double v)
{
    return v != -1.0 ? NombreEnTexte(v) : QString();
}
int arrondi16(double v)
{
    return int(std::lround(v));
}
std::vector<int> numerosListe(const ListeAuto &l)
{
    std::vector<int> r;
    for (int i = 0; i < l.NbElementsListe(); ++i)
        r.push_back(l.RenvoieElement(i).trimmed().toInt());
    return r;
}
void refuse(const QString &texte)
{
    MsgBox(texte, IconeMessage::Exclamation);
}
}

QString LibelleTypeNoeud(int type)
{
    static const char *const libelles[] = {"", "Ingrédient", "Groupe d'ingrédients", "Synonyme d'un ingrédient",
                                           "Synonyme d'un groupe d'ingrédients", "Dose d'un ingrédient",
                                           "Dose d'un groupe"};
    return type >= 1 && type <= 6 ? QString::fromUtf8(libelles[type]) : QString();
}

// ---- The manager's tree ----

QString CleNoeudIngredient(int numero)
{
    return QStringLiteral("I-") + NombreSigne(numero);
}

// The text after the two-character prefix is trimmed and read as a number. A foreign key or an
// unreadable number gives 0, which is no record but which ChargeEditionIngredient takes as a
// creation.
int NumeroNoeudIngredient(const QString &cle)
{
    if (!cle.startsWith(QLatin1String("I-")))
        return 0;
    return cle.mid(2).trimmed().toInt();
}

// The order of the tests decides: inactive hides the kind, and the synonym test comes before the
// group test because a synonym of a group carries both flags and must get I-3, not I-2.
QString ImageNoeudIngredient(const EnregIngredient &e)
{
    if (!e.ACTIF)
        return QStringLiteral("I-5");
    if (e.ESTDOSE)
        return QStringLiteral("I-4");
    if (e.ESTSYNO)
        return QStringLiteral("I-3");
    if (e.ESTGROUPE)
        return QStringLiteral("I-2");
    return QStringLiteral("I-1");
}

QString TexteNoeudIngredient(const EnregIngredient &e)
{
    return e.ESTDOSE || e.ESTSYNO ? e.NOMSING : e.NOMAFFICHE;
}

// Returns the numbers of the top nodes under which the matches lie, not of the matches themselves.
// Hits without a group go straight to aMontrer; the others are gathered as group numbers in
// groupesHaut, then turned into record numbers and merged. Inactive records are searched too, and
// an empty text matches every record scanned.
QStringList RechercheNoeudsIngredients(const QString &texte)
{
    LotIngredients lot; // the base read once for the whole search
    const QString t = Majuscules(texte);
    ListeAuto aMontrer, groupesHaut;
    int groupes = 0;
    // Only hits on grouped records that are not groups raise the count, so the scan ends after the
    // hundredth of those; ungrouped hits and groups do not bring it nearer.
    for (int n = 1; n <= NbIngredients && groupes < 100; ++n) {
        const EnregIngredient e = LitIngredient(n);
        const bool trouve = (!e.ESTDOSE && !e.ESTSYNO && Majuscules(e.NOMAFFICHE).contains(t))
                            || Majuscules(e.NOMSING).contains(t) || Majuscules(e.NOMPLUR).contains(t);
        if (!trouve)
            continue;
        if (!e.ESTGROUPE) {
            if (e.GROUPE <= 0) {
                // A synonym or dose is a child node, so it is shown through the record it hangs
                // from: a hit on dose 812 attached to 305 adds 305.
                aMontrer.AjoutElement(NombreSigne(e.ESTSYNO || e.ESTDOSE ? e.RATTACHE : n));
            } else {
                ++groupes;
                groupesHaut.AjoutElement(NombreSigne(GroupeLePlusEleve(e.GROUPE)));
            }
        } else if (!e.ESTSYNO) {
            if (EstGroupeRacine(e))
                aMontrer.AjoutElement(NombreSigne(n));
            else
                groupesHaut.AjoutElement(NombreSigne(GroupeLePlusEleve(e.SOUSGROUPE)));
        } else {
            groupesHaut.AjoutElement(NombreSigne(GroupeLePlusEleve(e.GROUPE)));
        }
    }
    QString dernier;
    bool avertiDeja = false;
    for (int i = 0; i < groupesHaut.NbElementsListe(); ++i) {
        const QString g = groupesHaut.RenvoieElement(i);
        if (g == dernier)
            continue;
        dernier = g;
        int numero = -1;
        ChercheGroupeParNumero(float(g.trimmed().toInt()), numero);
        if (numero < 0) {
            // One warning per search is enough to say that the base holds an error.
            if (!avertiDeja)
                MsgBox(QStringLiteral("Le groupe d'un l'ingrédient n'a pas été trouvé. La base des ingrédients "
                                      "comporte au moins une erreur !"),
                       IconeMessage::Exclamation);
            avertiDeja = true;
            continue;
        }
        aMontrer.AjoutElement(NombreSigne(numero));
    }
    aMontrer.TriEtSupprimeDoublons(true);
    QStringList r;
    for (int i = 0; i < aMontrer.NbElementsListe(); ++i)
        r << aMontrer.RenvoieElement(i);
    return r;
}

// Children come in a fixed order: synonyms, doses, then for a group its ingredients and its
// sub-groups, inactive records included. Synonyms and doses are leaves and give an empty list.
std::vector<EnfantNoeudIngredient> EnfantsNoeudIngredient(int numero)
{
    std::vector<EnfantNoeudIngredient> r;
    LotIngredients lot;
    const EnregIngredient e = LitIngredient(numero);
    if (e.ESTSYNO || e.ESTDOSE)
        return r;
    auto ajoute = [&r](const ListeAuto &l, bool affiche) {
        for (int k : numerosListe(l)) {
            const EnregIngredient f = LitIngredient(k);
            r.push_back({k, affiche ? f.NOMAFFICHE : f.NOMSING, affiche && f.DEFAUT});
        }
    };
    ListeAuto synonymes, doses;
    ListeSynonymesIngredient(numero, synonymes, true);
    ListeDosesIngredient(numero, doses, true);
    ajoute(synonymes, false);
    ajoute(doses, false);
    if (e.ESTGROUPE) {
        ListeAuto ingredients, sousGroupes;
        // This call is given the group number and the next one the record number; the two are
        // equal because the base keeps its groups sorted from record 1.
        ListeIngredientsGroupe(arrondi16(e.GROUPE), ingredients, true, false, false);
        ListeSousGroupes(numero, sousGroupes, true);
        ajoute(ingredients, true);
        // Bold marks the default ingredient of this very group, so an entry belonging to another
        // group loses it even when it is the default there.
        for (auto &enfant : r)
            if (enfant.gras && LitIngredient(enfant.numero).GROUPE != e.GROUPE)
                enfant.gras = false;
        const size_t avant = r.size();
        ajoute(sousGroupes, true);
        for (size_t i = avant; i < r.size(); ++i)
            r[i].gras = false;
    }
    return r;
}

// ---- Properties ----

int TypeNoeudEnreg(const EnregIngredient &e)
{
    if (e.ESTDOSE) {
        // A dose of a group reopens as a dose of a group, so that it can be saved unchanged.
        const EnregIngredient t = LitIngredient(e.RATTACHE);
        // LitIngredient gives an all-zero record for a number of 0 or less, so the read above is
        // harmless when nothing is attached; the test on RATTACHE then settles on an ingredient's
        // dose.
        return e.RATTACHE > 0 && EstGroupePropre(t) ? TypeDoseGroupe : TypeDoseIngredient;
    }
    if (e.ESTSYNO)
        return e.ESTGROUPE ? TypeSynonymeGroupe : TypeSynonymeIngredient;
    if (e.ESTGROUPE)
        return TypeGroupe;
    return TypeIngredient;
}

// -1 means unknown for the diet and weight fields and none for NUMDEFAUT and SOUSGROUPE; a 0 in
// the first ones would show as a real value of zero calories or grams.
EnregIngredient NouvelEnregIngredient()
{
    EnregIngredient e;
    e.ACTIF = true;
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    e.CALCUIT = e.PROCUIT = e.GLUCUIT = e.LIPCUIT = -1;
    e.POIDSM = e.POIDSC = e.POIDSC_DOSE = -1;
    e.NUMDEFAUT = -1;
    e.SOUSGROUPE = -1;
    return e;
}

// Replaces option list 2 with the record's fields as text, which the property rows, the checks and
// the save then read. The list is emptied first so that nothing from the record shown before
// lingers. The type words are those FiltreSaisieNumerique understands. References held as numbers
// become display names, which EnregistreIngredient looks up again.
void MemoriseProprietes(const EnregIngredient &e)
{
    SupprimeOptionsListe(2);
    const QString txt = QStringLiteral("TXT"), on = QStringLiteral("O/N"), num = QStringLiteral("NUM"),
                  reel = QStringLiteral("NUM/NEG/VIRG");
    auto declare = [](const char *nom, const QString &type, const QString &valeur) {
        DeclareOption(QString::fromLatin1(nom), type, valeur, 2);
    };
    auto nomDe = [](int numero) {
        return numero > 0 ? ChaineAvantNul(LitIngredient(numero).NOMAFFICHE) : QString();
    };
    declare("NOMAFFICHE", txt, ChaineAvantNul(e.NOMAFFICHE));
    declare("NOMSING", txt, ChaineAvantNul(e.NOMSING));
    declare("NOMPLUR", txt, ChaineAvantNul(e.NOMPLUR));
    declare("CALCRU", reel, valeurConnue(e.CALCRU));
    declare("PROCRU", reel, valeurConnue(e.PROCRU));
    declare("LIPCRU", reel, valeurConnue(e.LIPCRU));
    declare("GLUCRU", reel, valeurConnue(e.GLUCRU));
    declare("APPROX", on, e.APPROX ? O : N);
    declare("TAUXPERTE", num, NombreEnTexte(e.TAUXPERTE));
    declare("CALCUIT", reel, valeurConnue(e.CALCUIT));
    declare("PROCUIT", reel, valeurConnue(e.PROCUIT));
    declare("LIPCUIT", reel, valeurConnue(e.LIPCUIT));
    declare("GLUCUIT", reel, valeurConnue(e.GLUCUIT));
    declare("POIDSM", reel, valeurConnue(e.POIDSM));
    declare("POIDSC", reel, valeurConnue(e.POIDSC));
    // ESTDOSE wins over ESTSYNO when a record carries both, as in TypeNoeudEnreg, so RATTACHE is
    // shown in SYNO or in DOSE but not in both.
    declare("SYNO", txt, e.ESTSYNO && !e.ESTDOSE ? nomDe(e.RATTACHE) : QString());
    declare("ESTSYNO", on, e.ESTSYNO && !e.ESTDOSE ? O : N);
    declare("DOSE_GERE_DIETETIQUE", on, N);
    declare("TAUXPERTE_DOSE", num, QStringLiteral("0"));
    declare("POIDSM_DOSE", reel, QString());
    declare("POIDSC_DOSE", reel, QString());
    declare("DOSE", txt, e.ESTDOSE ? nomDe(e.RATTACHE) : QString());
    declare("ESTDOSE", on, e.ESTDOSE ? O : N);
    // A dose keeps its own weight in POIDSM, where other records hold the weight of one unit. The
    // _DOSE options show it in the dose's rows; other kinds keep the defaults declared above.
    if (e.ESTDOSE) {
        ModifieValeurOption(QStringLiteral("DOSE_GERE_DIETETIQUE"), e.DOSE_GERE_DIETETIQUE ? O : N);
        ModifieValeurOption(QStringLiteral("POIDSM_DOSE"), valeurConnue(e.POIDSM));
        ModifieValeurOption(QStringLiteral("POIDSC_DOSE"), valeurConnue(e.POIDSC_DOSE));
    }
    QString nomGroupe, sousGroupe;
    int numero = -1;
    if (e.GROUPE > 0 && !e.ESTSYNO && !e.ESTDOSE && !e.ESTGROUPE) {
        const EnregIngredient g = ChercheGroupeParNumero(e.GROUPE, numero);
        if (numero > 0)
            nomGroupe = ChaineAvantNul(g.NOMAFFICHE);
    }
    if (EstGroupePropre(e) && !EstGroupeRacine(e)) {
        const EnregIngredient g = ChercheGroupeParNumero(e.SOUSGROUPE, numero);
        if (numero > 0)
            sousGroupe = ChaineAvantNul(g.NOMAFFICHE);
    }
    declare("NOMGROUPE", txt, nomGroupe);
    declare("SOUSGROUPE", txt, sousGroupe);
    declare("ESTGROUPE", on, e.ESTGROUPE ? O : N);
    declare("DEFAUT", on, e.DEFAUT ? O : N);
    declare("POSSEDE_INGREDIENT_DEFAUT", on, e.NUMDEFAUT >= 1 ? O : N);
}

// Columns are ESTSYNO, ESTGROUPE and ESTDOSE, rows the node types: type 4, a synonym of a group,
// sets O, O, N. Types 5 and 6 give the same flags, so only ed.typeNoeud tells a group's dose from
// an ingredient's. A type outside 1..6 changes nothing.
void AppliqueTypeNoeud(int type)
{
    static const char *const drapeaux[7][3] = {
        {nullptr, nullptr, nullptr}, {"N", "N", "N"}, {"N", "O", "N"}, {"O", "N", "N"},
        {"O", "O", "N"},             {"N", "N", "O"}, {"N", "N", "O"}};
    if (type < 1 || type > 6)
        return;
    ModifieValeurOption(QStringLiteral("ESTSYNO"), QString::fromLatin1(drapeaux[type][0]));
    ModifieValeurOption(QStringLiteral("ESTGROUPE"), QString::fromLatin1(drapeaux[type][1]));
    ModifieValeurOption(QStringLiteral("ESTDOSE"), QString::fromLatin1(drapeaux[type][2]));
}

bool TypeAvecCategorie(int type)
{
    return type == TypeIngredient || type == TypeGroupe;
}

// A section row is a heading and shows its label alone. Another row reads its option at each call,
// so its text follows edits, while the set of rows changes only when LignesProprietesIngredient
// runs again.
QString LigneProprieteIngredient::texte() const
{
    return section ? libelle : libelle + ValeurOption(cle);
}

// Builds the rows from the current flags, so it must run again once a flag, the group's default or
// the dose's diet choice changes. Diet rows appear for a plain ingredient, a group without a
// default ingredient and a dose with its own diet values. A section is added before the rows that
// name it as parent; perte holds only where diet does, so D-POIDS is present for the loss rate
// added near the end.
std::vector<LigneProprieteIngredient> LignesProprietesIngredient()
{
    const bool syno = estO("ESTSYNO"), groupe = estO("ESTGROUPE") && !syno, dose = estO("ESTDOSE");
    const bool simple = !estO("ESTSYNO") && !estO("ESTGROUPE") && !dose;
    const bool defautGroupe = estO("POSSEDE_INGREDIENT_DEFAUT"), doseDiet = estO("DOSE_GERE_DIETETIQUE");
    const bool diet = simple || (groupe && !defautGroupe) || (dose && doseDiet);
    const bool perte = simple || (groupe && !defautGroupe && !dose);
    std::vector<LigneProprieteIngredient> r;
    auto ligne = [&r](bool condition, const char *cle, const char *libelle, const char *parent = "",
                      bool section = false) {
        if (condition)
            r.push_back({QString::fromLatin1(cle), QString::fromUtf8(libelle), QString::fromLatin1(parent), section});
    };
    ligne(!dose && !syno, "NOMAFFICHE", "Nom affiché : ");
    ligne(true, "D-NOMS", "Noms recherchés (2 possibles)", "", true);
    ligne(true, "NOMSING", "1er nom (singulier) : ", "D-NOMS");
    ligne(true, "NOMPLUR", "2ème nom (pluriel) : ", "D-NOMS");
    ligne(simple, "NOMGROUPE", "Nom du groupe : ");
    ligne(groupe, "SOUSGROUPE", "Sous-groupe de : ");
    ligne(groupe, "POSSEDE_INGREDIENT_DEFAUT", "Possède un ingrédient par défaut : ");
    ligne(dose, "DOSE_GERE_DIETETIQUE", "Diététique différente du rattachement : ");
    ligne(diet, "D-CRU", "Diététique (cru, pour 100 g)", "", true);
    ligne(diet, "CALCRU", "Calories : ", "D-CRU");
    ligne(diet, "LIPCRU", "Lipides : ", "D-CRU");
    ligne(diet, "PROCRU", "Protides : ", "D-CRU");
    ligne(diet, "GLUCRU", "Glucides : ", "D-CRU");
    ligne(diet, "APPROX", "Données approximatives : ", "D-CRU");
    ligne(diet, "D-POIDS", "Poids de l'ingrédient (en g)", "", true);
    // A dose with its own diet values has no unit weight row, because POIDSM_DOSE below edits the
    // same field of the record.
    ligne(diet && !(dose && doseDiet), "POIDSM", "Une unité pèse : ", "D-POIDS");
    ligne(diet, "POIDSC", "1 ml (ou 1 cm3) pèse : ", "D-POIDS");
    ligne(simple, "DEFAUT", "Ingrédient par défaut du groupe : ");
    ligne(dose, "D-INFOSDOSE", "Informations de la dose (au choix)", "", true);
    ligne(dose, "POIDSM_DOSE", "Cette dose pèse (g) : ", "D-INFOSDOSE");
    ligne(dose, "POIDSC_DOSE", "Cette dose contient (ml) : ", "D-INFOSDOSE");
    ligne(dose, "TAUXPERTE", "Taux de perte (0-100) : ", "D-INFOSDOSE");
    ligne(syno, "SYNO", "Synonyme de : ");
    // TAUXPERTE is one option with two possible places, here and in the dose's section; perte
    // excludes doses, so it is listed once.
    ligne(perte, "TAUXPERTE", "Taux de perte (0-100) : ", "D-POIDS");
    ligne(dose, "DOSE", "Rattachée à : ");
    return r;
}

// Drops the characters the type does not allow, repeating until a pass changes nothing. One pass
// is not always enough: with VIRG, "1.2,3" first becomes "1.2.3", because a comma just turned into
// a point is kept without counting the points before it; the second pass removes the extra point
// and gives "1.23", and a third confirms it.
QString FiltreSaisieNumerique(const QString &texte, const QString &type)
{
    const bool neg = type.contains(QLatin1String("NEG")), virg = type.contains(QLatin1String("VIRG"));
    QString t = texte;
    for (;;) {
        QString s = t;
        int i = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            bool retire = !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
            if (c == QLatin1Char('-') && neg && i == 0)
                retire = false;
            if (c == QLatin1Char(',') && virg) {
                retire = false;
                s.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            if (s.at(i) == QLatin1Char('.') && virg && NbOccurrences(s.left(i + 1), QStringLiteral(".")) == 1)
                retire = false;
            if (retire)
                s.remove(i, 1);
            else
                ++i;
        }
        if (s == t)
            return s;
        t = s;
    }
}

// Takes an entry whole or not at all, commas converted first: with VIRG, "1,5" comes back as
// "1.5", while "1.2,3" becomes "1.2.3", which the filter would shorten, and is refused. An empty
// text passes, and so do a lone "-" under NEG and a lone "." under VIRG, which valeurPositive
// turns down on saving.
std::optional<QString> SaisieNumeriqueAcceptee(const QString &texte, const QString &type)
{
    QString t = texte;
    if (type.contains(QLatin1String("VIRG")))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (FiltreSaisieNumerique(t, type) != t)
        return std::nullopt;
    return t;
}

QString RefusSaisieNumerique(const QString &type)
{
    const bool neg = type.contains(QLatin1String("NEG")), virg = type.contains(QLatin1String("VIRG"));
    if (virg)
        return QStringLiteral("Ce champ n'accepte qu'un nombre : des chiffres, un signe - devant et une seule "
                              "virgule décimale.");
    if (neg)
        return QStringLiteral("Ce champ n'accepte qu'un nombre entier : des chiffres, et un signe - devant.");
    return QStringLiteral("Ce champ n'accepte qu'un nombre entier : des chiffres seulement, sans virgule ni point.");
}

// ---- Loading ----

void ChargeEditionIngredient(EditionIngredient &ed)
{
    ed.IngredientDevenuGroupe = false;
    ed.CreationIngredient = ed.NumIngredient == 0;
    // A new node starts from a blank record, never from the fields of the node shown before.
    ed.IngredientEdite = ed.CreationIngredient ? NouvelEnregIngredient() : LitIngredient(ed.NumIngredient);
    MemoriseProprietes(ed.IngredientEdite);
    ed.typeNoeud = ed.CreationIngredient ? TypeIngredient : TypeNoeudEnreg(ed.IngredientEdite);
    // Runs after MemoriseProprietes, which declares the options these flags live in; the other way
    // round the flags would be lost.
    AppliqueTypeNoeud(ed.typeNoeud);
}

// ---- Saving ----

namespace {

struct ControleNom {
    const char *propriete;
    QString valeur;
};

// Names too long for their 40-byte field, or holding a character the file cannot store.
bool nomsValides(const std::vector<ControleNom> &noms)
{
    for (const auto &n : noms) {
        // Length is counted in characters, which matches the byte field because the 1252 encoding
        // uses one byte per character; a character outside it is caught by the next test.
        if (n.valeur.size() > LongueurNomIngredient) {
            refuse(QStringLiteral("Un nom ne peut pas dépasser 40 caractères : \"") + n.valeur + QStringLiteral("\"."));
            return false;
        }
        if (!Codec1252::canEncode(n.valeur)) {
            refuse(QStringLiteral("Le nom \"") + n.valeur
                   + QStringLiteral("\" contient un caractère qui ne peut pas être enregistré."));
            return false;
        }
    }
    return true;
}

struct ValeurDietetique {
    const char *propriete;
    const char *libelle;
    double EnregIngredient::*champ;
};
// One table serves both the checks of dietetiqueValide and the reading of litDietetique; each name
// must match an option declared by MemoriseProprietes. POIDSC_DOSE is absent because it belongs to
// doses alone and is read in their branch of EnregistreIngredient.
const ValeurDietetique valeursDietetiques[] = {
    {"CALCRU", "Calories", &EnregIngredient::CALCRU},     {"PROCRU", "Protides", &EnregIngredient::PROCRU},
    {"LIPCRU", "Lipides", &EnregIngredient::LIPCRU},      {"GLUCRU", "Glucides", &EnregIngredient::GLUCRU},
    {"CALCUIT", "Calories (cuit)", &EnregIngredient::CALCUIT}, {"PROCUIT", "Protides (cuit)", &EnregIngredient::PROCUIT},
    {"LIPCUIT", "Lipides (cuit)", &EnregIngredient::LIPCUIT}, {"GLUCUIT", "Glucides (cuit)", &EnregIngredient::GLUCUIT},
    {"POIDSM", "Une unité pèse", &EnregIngredient::POIDSM}, {"POIDSC", "1 ml (ou 1 cm3) pèse", &EnregIngredient::POIDSC},
};

bool valeurPositive(const QString &v, const QString &libelle)
{
    if (v.isEmpty())
        return true;
    if (!EstNombre(v) || v == QLatin1String("-") || v == QLatin1String(".") || LitNombre(v) < 0) {
        refuse(QStringLiteral("La valeur \"") + v + QStringLiteral("\" de \"") + libelle
               + QStringLiteral("\" doit être un nombre positif."));
        return false;
    }
    return true;
}

// Both ends are allowed: 0 and 100 pass, 101 is refused. An empty text passes too and leaves the 0
// that EnregistreIngredient put in the record.
bool tauxPerteValide()
{
    const QString v = val("TAUXPERTE");
    if (v.isEmpty())
        return true;
    if (!EstNombre(v) || v == QLatin1String("-") || v == QLatin1String(".") || LitNombre(v) < 0
        || LitNombre(v) > 100) {
        refuse(QStringLiteral("Le taux de perte doit être un nombre compris entre 0 et 100."));
        return false;
    }
    return true;
}

bool dietetiqueValide()
{
    for (const auto &d : valeursDietetiques)
        if (!valeurPositive(val(d.propriete), QString::fromUtf8(d.libelle)))
            return false;
    return tauxPerteValide();
}

// Writes only the fields that hold a number, so an empty one keeps the -1 set by
// EnregistreIngredient. The cooked values have no row in LignesProprietesIngredient, but
// MemoriseProprietes declared them from the record, so they are carried through the save.
void litDietetique(EnregIngredient &e)
{
    for (const auto &d : valeursDietetiques) {
        const QString v = val(d.propriete);
        if (!v.isEmpty() && EstNombre(v))
            e.*d.champ = LitNombre(v);
    }
    e.APPROX = estO("APPROX");
    const QString perte = val("TAUXPERTE");
    if (!perte.isEmpty() && EstNombre(perte))
        e.TAUXPERTE = LitNombre(perte);
}

// Callers raise NbIngredients first and write the record after; in between, the settings are saved
// with the normal-stop mark cleared.
void ajoutNoeud()
{
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), N);
    SauveParametres();
}

// The category of a group reaches everything under it: members, synonyms of the group, sub-groups and
// theirs, with a guard against a chain that loops back.
void propageCategorie(int groupeRecord, float cat, QSet<int> &vus)
{
    if (vus.contains(groupeRecord))
        return;
    // Marked before the scan, so a chain that comes back to this group stops at the test above
    // instead of recursing without end.
    vus.insert(groupeRecord);
    const EnregIngredient g = LitIngredient(groupeRecord);
    for (int k = 1; k <= NbIngredients; ++k) {
        EnregIngredient e = LitIngredient(k);
        // Synonyms and doses copy the GROUPE of what they hang from, so this test reaches them
        // along with the plain ingredients. A synonym of the group itself has ESTGROUPE set and is
        // found by RATTACHE, a record number, where the other two tests compare group numbers.
        const bool membre = !e.ESTGROUPE && e.GROUPE == g.GROUPE;
        const bool synoGroupe = e.ESTSYNO && e.ESTGROUPE && e.RATTACHE == groupeRecord;
        const bool sousGroupe = EstGroupePropre(e) && e.SOUSGROUPE == g.GROUPE && k != groupeRecord;
        if ((membre || synoGroupe || sousGroupe) && e.CAT != cat) {
            e.CAT = cat;
            EcritIngredient(k, e);
        }
        // The descent does not depend on whether the sub-group's own category changed: it may
        // already be right while something under it is not.
        if (sousGroupe)
            propageCategorie(k, cat, vus);
    }
}

// The group a stored plain ingredient was the default of loses it when the ingredient leaves the group,
// stops being its default or becomes another kind of record.
void quitteDefaut(const EnregIngredient &stocke, int numero)
{
    if (!stocke.ACTIF && stocke.NOMSING.isEmpty())
        return; // a new node
    if (stocke.ESTGROUPE || stocke.ESTSYNO || stocke.ESTDOSE || stocke.GROUPE <= 0)
        return;
    int numAncien = -1;
    EnregIngredient ancien = ChercheGroupeParNumero(stocke.GROUPE, numAncien);
    // The reference is cleared only when it still names this record, so another ingredient's place
    // as default is left alone. numero must be the number from before any re-sort.
    if (numAncien > 0 && ancien.NUMDEFAUT == numero) {
        ancien.NUMDEFAUT = -1;
        EcritIngredient(numAncien, ancien);
    }
}

// Category text chosen -> whether the table offers that code.
bool categorieConnue(int code)
{
    if (code == 0)
        return false;
    const int nb = int(std::lround(TableCategoriesIngredients.Nb));
    for (int k = 1; k <= nb && k <= NbMaxCategoriesIngredients; ++k) {
        const auto &l = TableCategoriesIngredients.Lignes[size_t(k)];
        // Vacant slots leave their row empty, so the name test keeps them from being accepted.
        if (!l[0].isEmpty() && l[2].trimmed().toInt() == code)
            return true;
    }
    return false;
}

} // namespace

// Saves the editor's options as one record and returns false, after a message, when a check fails.
// Each kind has its branch: plain ingredient, synonym, dose or group. In each, the checks come
// before the first write, so a refusal changes neither the base nor ed. The category argument
// counts for plain ingredients and groups; synonyms and doses copy that of their target. ed takes
// the record's new number, since the save may move it.
bool EnregistreIngredient(EditionIngredient &ed, int categorie)
{
    const int type = ed.typeNoeud;
    const bool syno = estO("ESTSYNO"), dose = estO("ESTDOSE"), groupeO = estO("ESTGROUPE");
    int c = 0;
    if (TypeAvecCategorie(type) && !syno && !dose) {
        if (!categorieConnue(categorie)) {
            refuse(QStringLiteral("La catégorie sélectionnée n'a pas été trouvée !"));
            return false;
        }
        c = categorie;
    }
    QString s = val("NOMSING").trimmed(), p = val("NOMPLUR").trimmed(), a = val("NOMAFFICHE").trimmed();
    if (!nomsValides({{"NOMAFFICHE", a}, {"NOMSING", s}, {"NOMPLUR", p}}))
        return false;
    // A plural equal to the singular is stored empty. The option itself is emptied only at the
    // end, so a refused save leaves the typed text in the editor.
    const bool pluralEgal = !p.isEmpty() && p == s;
    if (pluralEgal)
        p.clear();
    // The search names have these signs turned into blanks: "Jus d'orange" is searched as "Jus d
    // orange", while NOMSING and NOMPLUR keep what was typed.
    auto rech = [](QString t) {
        for (const char *car : {"'", ".", "(", ")"})
            RemplaceTexte(t, QString::fromLatin1(car), QStringLiteral(" "));
        return t;
    };
    const bool creation = ed.CreationIngredient;
    // A creation is given the number just past the last record: with 900 records it is 901, and
    // the count is raised only once the checks have passed.
    const int numero = creation ? NbIngredients + 1 : ed.NumIngredient;
    const EnregIngredient stocke = creation ? EnregIngredient{} : LitIngredient(numero);

    // The record is prepared in a copy: a refusal leaves the editor's record as it was.
    EnregIngredient e = ed.IngredientEdite;
    if (creation)
        e.EtatIngredient = 0;
    // What depends on the kind goes back to unknown, none or zero, and the branch for the kind
    // fills in what applies. Without this, an ingredient turned into a synonym would keep its old
    // calories.
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    e.CALCUIT = e.PROCUIT = e.GLUCUIT = e.LIPCUIT = -1;
    e.POIDSM = e.POIDSC = e.POIDSC_DOSE = -1;
    e.APPROX = false;
    e.TAUXPERTE = 0;
    e.DOSE_GERE_DIETETIQUE = false;
    e.RESERVE = 0;
    e.NOMSING = s;
    e.NOMPLUR = p;
    e.NOMSINGRECH = rech(s);
    e.NOMPLURRECH = rech(p);
    e.DEFAUT = false;
    e.SOUSGROUPE = -1;
    e.RATTACHE = -1;
    e.NUMDEFAUT = -1;
    // Looked up once here but reported inside the branches, so that a missing name is named before
    // a duplicate one. Passing numero keeps the record from clashing with itself.
    const bool existe = ExisteNomIngredient(s, p, numero, false);
    const QString nomDejaPris = QStringLiteral("Un autre ingrédient (ou synonyme) porte déjà le même nom singulier/pluriel");
    // Returns true when a name is taken, after showing the message. A match on the record itself
    // is ignored unless toujours is set, so a group can be saved again under its own name.
    auto nomGroupePris = [&](bool toujours) {
        int ng = -1;
        ChercheGroupeParNom(s, ng);
        if (ng >= 0 && (toujours || ng != numero)) {
            refuse(QStringLiteral("Le nom singulier est déjà attribué à un groupe d'ingrédient !"));
            return true;
        }
        if (!p.isEmpty()) {
            ChercheGroupeParNom(p, ng);
            if (ng >= 0 && (toujours || ng != numero)) {
                refuse(QStringLiteral("Le nom pluriel est déjà attribué à un groupe d'ingrédient !"));
                return true;
            }
        }
        return false;
    };
    // A stored group that stops being one: group numbers above it move down by one.
    const bool etaitGroupe = !creation && EstGroupePropre(stocke);
    QString journal = creation ? QStringLiteral("Ajout") : QStringLiteral("Modification");

    int final = numero;
    // The record put at its sorted place (group numbers above it lowered when it stops being a group).
    // When it moved, the synonyms and doses attached to it, sorted on its number, are put back in order.
    const auto place = [&](bool groupeQuitte) {
        // A group that disappears leaves a gap to close, since group numbers equal record numbers:
        // when group 7 becomes an ingredient, group 8 becomes 7, 9 becomes 8 and so on.
        const int p = ReclasseIngredient(numero, groupeQuitte, groupeQuitte ? stocke.GROUPE : 0);
        if (p != numero)
            ReclasseRattachesIngredient(p);
        return p;
    };
    // A synonym or a dose, checked and filled in: a new record takes the next number, an existing one
    // stops being its group's default; then it is written and put back in its zone.
    const auto ecritRattache = [&] {
        if (creation) {
            ++NbIngredients;
            ajoutNoeud();
        } else {
            // Has to come before the write and the move, while numero is still the number the
            // group's NUMDEFAUT refers to.
            quitteDefaut(stocke, numero);
        }
        JournaliseModifIngredient(e, journal);
        EcritIngredient(numero, e);
        return place(etaitGroupe);
    };
    if (!syno && !dose && !groupeO) {
        // Plain ingredient.
        if (a.isEmpty()) { refuse(QStringLiteral("Le nom affiché n'a pas été indiqué !")); return false; }
        if (s.isEmpty()) { refuse(QStringLiteral("Le nom au singulier n'a pas été indiqué !")); return false; }
        if (existe) { refuse(nomDejaPris); return false; }
        if (c == 0) { refuse(QStringLiteral("Vous devez sélectionner un catégorie d'ingrédient.")); return false; }
        const QString nomGroupe = val("NOMGROUPE").trimmed();
        float g = 0;
        int numG = -1;
        EnregIngredient G;
        if (nomGroupe.isEmpty()) {
            if (estO("DEFAUT")) {
                refuse(QStringLiteral("Vous avez spécifié que l'ingrédient est par défaut sans indiquer le groupe."));
                return false;
            }
        } else {
            G = ChercheGroupeParNom(nomGroupe, numG);
            if (numG < 0) { refuse(QStringLiteral("Le nom du groupe n'existe pas !")); return false; }
            g = G.GROUPE;
            // An ingredient shares the category of its group, the rule propageCategorie keeps when
            // a group's category changes.
            if (arrondi16(G.CAT) != c) {
                refuse(QStringLiteral("Le groupe de l'ingrédient est dans une autre catégorie !"));
                return false;
            }
        }
        if (nomGroupePris(false))
            return false;
        if (!dietetiqueValide())
            return false;
        // Every check passed: from here on the base is written.
        if (creation) {
            ++NbIngredients;
            ajoutNoeud();
        }
        // The old group lets go of this ingredient unless it stays the default of the same group:
        // moving from group 3 to group 5 clears NUMDEFAUT in 3 even if the ingredient becomes the
        // default in 5.
        if (stocke.GROUPE != g || !estO("DEFAUT"))
            quitteDefaut(stocke, numero);
        if (estO("DEFAUT")) {
            e.DEFAUT = true;
            G = LitIngredient(numG);
            if (G.NUMDEFAUT != numero) {
                // The default is held twice, as NUMDEFAUT in the group and as DEFAUT in the
                // ingredient. The former default loses its flag before the group points at the new
                // one, or two ingredients would carry it.
                if (G.NUMDEFAUT > 0 && G.NUMDEFAUT != numero) {
                    EnregIngredient ancien = LitIngredient(G.NUMDEFAUT);
                    ancien.DEFAUT = false;
                    EcritIngredient(G.NUMDEFAUT, ancien);
                }
                // This is the number before the sort; the move made by place corrects the
                // reference if the record changes number.
                G.NUMDEFAUT = numero;
                EcritIngredient(numG, G);
            }
        }
        e.CAT = float(c);
        e.ESTGROUPE = false;
        e.GROUPE = g;
        e.NOMAFFICHE = a;
        e.ESTSYNO = false;
        e.ESTDOSE = false;
        litDietetique(e);
        JournaliseModifIngredient(e, journal);
        EcritIngredient(numero, e);
        final = place(etaitGroupe);
        ListeAuto attaches;
        ListeDosesIngredient(final, attaches, true);
        ListeSynonymesIngredient(final, attaches, true);
        // The group number as it stands after the re-sort (group numbers may have closed up).
        const float groupeFinal = LitIngredient(final).GROUPE;
        // Attached records repeat the ingredient's GROUPE, so a change of group is copied to them.
        // They are sorted on the ingredient's number, so they can be rewritten where they stand.
        for (int k : numerosListe(attaches)) {
            EnregIngredient f = LitIngredient(k);
            f.GROUPE = groupeFinal;
            EcritIngredient(k, f);
        }
    } else if (syno) {
        if (s.isEmpty()) { refuse(QStringLiteral("Le nom au singulier n'a pas été indiqué !")); return false; }
        const QString cible = val("SYNO").trimmed();
        if (cible.isEmpty()) {
            refuse(QStringLiteral("L'ingrédient auquel est rattaché ce synonymé n'a pas été indiqué !"));
            return false;
        }
        if (existe) { refuse(nomDejaPris); return false; }
        int numT = -1;
        EnregIngredient T;
        if (!groupeO) {
            T = ChercheIngredientParNom(cible, numT);
            if (numT < 0) {
                refuse(QStringLiteral("Le nom de l'ingrédient auquel est rattaché ce synonyme n'existe pas (doit "
                                      "coïncider avec le nom affiché) !"));
                return false;
            }
            if (!T.ACTIF) { refuse(QStringLiteral("L'ingrédient rattaché n'est pas actif !")); return false; }
        } else {
            T = ChercheGroupeParNom(cible, numT);
            if (numT < 0) {
                refuse(QStringLiteral("Le nom du groupe auquel est rattaché ce synonyme n'existe pas (doit "
                                      "coïncider avec le nom affiché) !"));
                return false;
            }
            if (!T.ACTIF) { refuse(QStringLiteral("Le groupe rattaché n'est pas actif !")); return false; }
        }
        // Possible when an existing ingredient is turned into a synonym and its own name is given
        // as the target.
        if (numT == numero) {
            refuse(QStringLiteral("Un synonyme ne peut pas être rattaché à lui-même !"));
            return false;
        }
        e.ESTGROUPE = groupeO;
        // Category and group are copied from the target, which lets propageCategorie reach the
        // synonym later. The display name is emptied below, as a synonym is shown by its singular
        // name.
        e.CAT = T.CAT;
        e.GROUPE = T.GROUPE;
        e.NOMAFFICHE.clear();
        e.ESTSYNO = true;
        e.ESTDOSE = false;
        e.RATTACHE = numT;
        final = ecritRattache();
    } else if (dose) {
        if (s.isEmpty()) { refuse(QStringLiteral("Le nom au singulier n'a pas été indiqué !")); return false; }
        const QString cible = val("DOSE").trimmed();
        if (cible.isEmpty()) {
            refuse(QStringLiteral("L'ingrédient auquel est rattachée cette dose n'a pas été indiqué !"));
            return false;
        }
        if (val("POIDSC_DOSE").isEmpty() && val("POIDSM_DOSE").isEmpty()) {
            refuse(QStringLiteral("Le poids ou la contenance de cette dose n'est pas indiqué !"));
            return false;
        }
        int numT = -1;
        EnregIngredient T;
        // Both dose types have the same flags, so the node type decides where the target is looked
        // for.
        if (type != TypeDoseGroupe) {
            T = ChercheIngredientParNom(cible, numT);
            if (numT >= 0 && EstGroupePropre(T))
                numT = -1, T = {}; // an ingredient's dose names an ingredient, not a group
            if (numT < 0) {
                refuse(QStringLiteral("Le nom de l'ingrédient auquel est rattaché cette dose n'existe pas (doit "
                                      "coïncider avec le nom affiché) !"));
                return false;
            }
        } else {
            T = ChercheGroupeParNom(cible, numT);
            if (numT < 0) {
                refuse(QStringLiteral("Le nom du groupe auquel est rattaché cette dose n'existe pas (doit "
                                      "coïncider avec le nom affiché) !"));
                return false;
            }
        }
        if (!T.ACTIF) { refuse(QStringLiteral("L'ingrédient rattaché n'est pas actif !")); return false; }
        if (!valeurPositive(val("POIDSM_DOSE"), QStringLiteral("Cette dose pèse (g)"))
            || !valeurPositive(val("POIDSC_DOSE"), QStringLiteral("Cette dose contient (ml)")))
            return false;
        const bool diet = val("DOSE_GERE_DIETETIQUE") != N;
        if (diet ? !dietetiqueValide() : !tauxPerteValide())
            return false;
        const bool poidsOuContenance = EstNombre(val("POIDSM_DOSE")) || EstNombre(val("POIDSC_DOSE"));
        if (!poidsOuContenance) {
            refuse(QStringLiteral("Le poids ou la contenance de cette dose n'est pas indiqué !"));
            return false;
        }
        e.DOSE_GERE_DIETETIQUE = diet;
        if (diet)
            litDietetique(e);
        // Comes after litDietetique, which may have filled POIDSM from the unit weight option: the
        // weight typed for the dose replaces it. The volume goes to POIDSC_DOSE, since POIDSC is
        // the weight of 1 ml.
        if (EstNombre(val("POIDSM_DOSE")) && !val("POIDSM_DOSE").isEmpty())
            e.POIDSM = LitNombre(val("POIDSM_DOSE"));
        if (EstNombre(val("POIDSC_DOSE")) && !val("POIDSC_DOSE").isEmpty())
            e.POIDSC_DOSE = LitNombre(val("POIDSC_DOSE"));
        // Read again here because litDietetique is skipped when the dose has no diet values of its
        // own.
        const QString perte = val("TAUXPERTE");
        if (!perte.isEmpty() && EstNombre(perte))
            e.TAUXPERTE = LitNombre(perte);
        e.ESTDOSE = true;
        e.ESTGROUPE = false;
        e.CAT = T.CAT;
        e.GROUPE = T.GROUPE;
        e.NOMAFFICHE.clear();
        e.ESTSYNO = false;
        e.RATTACHE = numT;
        final = ecritRattache();
    } else {
        // Group.
        if (a.isEmpty()) { refuse(QStringLiteral("Le nom affiché n'a pas été indiqué !")); return false; }
        if (s.isEmpty()) { refuse(QStringLiteral("Le nom au singulier n'a pas été indiqué !")); return false; }
        if (c == 0) { refuse(QStringLiteral("Vous devez sélectionner un catégorie d'ingrédient.")); return false; }
        const QString parent = val("SOUSGROUPE").trimmed();
        if (!parent.isEmpty()) {
            int numQ = -1;
            const EnregIngredient Q = ChercheGroupeParNom(parent, numQ);
            if (numQ < 0) {
                refuse(QStringLiteral("Le groupe auquel est rattaché ce sous-groupe n'a pas été trouvé."));
                return false;
            }
            if (arrondi16(Q.CAT) != c) {
                refuse(QStringLiteral("Le groupe rattaché est dans une autre catégorie !"));
                return false;
            }
            // A group under itself or under one of its own sub-groups would make a loop.
            if (etaitGroupe) {
                ListeAuto chaine;
                // The list receives the groups from the chosen parent up to the top. If this group
                // is among them, the parent lies below it: with group 8 under group 3, choosing 8
                // as the parent of 3 gives a list holding 3 and is refused.
                GroupeLePlusEleve(Q.GROUPE, &chaine);
                bool boucle = numQ == numero;
                for (int k : numerosListe(chaine))
                    boucle = boucle || k == numero;
                if (boucle) {
                    refuse(QStringLiteral("Un groupe ne peut pas être rattaché à lui-même ni à l'un de ses "
                                          "sous-groupes !"));
                    return false;
                }
            }
            // Stores the parent's group number, by which GroupeLePlusEleve climbs; without a
            // parent, the -1 set earlier marks a top-level group.
            e.SOUSGROUPE = Q.GROUPE;
        }
        if (nomGroupePris(creation))
            return false;
        if (existe) { refuse(nomDejaPris); return false; }
        const bool avecDefaut = estO("POSSEDE_INGREDIENT_DEFAUT");
        // A group with a default ingredient shows no diet rows, so its values are neither checked
        // nor read and stay at -1.
        if (!avecDefaut && !dietetiqueValide())
            return false;
        e.NOMAFFICHE = a;
        e.CAT = float(c);
        e.ESTGROUPE = true;
        e.ESTSYNO = false;
        e.ESTDOSE = false;
        // A record that was not a group takes the next group number; a group keeps its own.
        const bool nouveauGroupe = creation || ed.IngredientDevenuGroupe || !etaitGroupe;
        // Group numbers run without gaps from 1, so the next one is the count plus one: with 40
        // groups it is 41, and place then moves the record behind group 40.
        if (nouveauGroupe)
            e.GROUPE = float(NbGroupes + 1);
        if (!nouveauGroupe && avecDefaut)
            e.NUMDEFAUT = stocke.NUMDEFAUT;
        if (creation) {
            ++NbIngredients;
            ajoutNoeud();
        }
        if (!nouveauGroupe && !avecDefaut) {
            litDietetique(e);
            ListeAuto defauts;
            ListeIngredientsGroupe(arrondi16(e.GROUPE), defauts, true, false, true);
            // The group has given up its default, so the ingredient that held that place loses its
            // flag too; the group's own NUMDEFAUT is already -1.
            if (defauts.NbElementsListe() > 0) {
                const int k = defauts.RenvoieElement(0).trimmed().toInt();
                EnregIngredient d = LitIngredient(k);
                d.DEFAUT = false;
                EcritIngredient(k, d);
            }
        } else if (!avecDefaut) {
            litDietetique(e);
        }
        JournaliseModifIngredient(e, journal);
        EcritIngredient(numero, e);
        final = place(false);
        QSet<int> vus;
        // Works from the number after the move, since synonyms of the group refer to it by record
        // number, already corrected by the re-sort.
        propageCategorie(final, e.CAT, vus);
    }
    if (pluralEgal)
        ModifieValeurOption(QStringLiteral("NOMPLUR"), QString());
    // The counters follow what the base now holds (a group turned ingredient leaves no hole).
    InitialiseBaseIngredients();
    // The editor now follows the saved record under its new number and no longer as a creation, so
    // a second save rewrites it instead of adding another. The re-read below picks up a group
    // number changed by the move.
    ed.NumIngredient = final;
    ed.CreationIngredient = false;
    ed.IngredientDevenuGroupe = false;
    ed.IngredientEdite = LitIngredient(final);
    return true;
}

// Marks the stored record inactive without removing or moving it, so record numbers and the
// references to them stay valid. Refused for an ingredient with active synonyms and for a group
// with active ingredients; synonyms and doses can be marked without such a condition.
bool MarqueSuppressionIngredient(EditionIngredient &ed)
{
    if (ed.CreationIngredient || ed.NumIngredient < 1 || ed.NumIngredient > NbIngredients)
        return false;
    // The stored record decides and only its ACTIF changes, whatever a failed save left in the editor.
    EnregIngredient e = LitIngredient(ed.NumIngredient);
    if (!e.ESTSYNO && !e.ESTDOSE) {
        ListeAuto l;
        if (!e.ESTGROUPE) {
            ListeSynonymesIngredient(ed.NumIngredient, l, false);
            if (l.NbElementsListe() > 0) {
                refuse(QStringLiteral("Vous ne pouvez pas supprimer cet ingrédient car il possède des synonymes."));
                return false;
            }
        } else {
            ListeIngredientsGroupe(arrondi16(e.GROUPE), l, false, false, false);
            if (l.NbElementsListe() > 0) {
                refuse(QStringLiteral("Vous ne pouvez pas supprimer ce groupe car il possède des ingrédients."));
                return false;
            }
        }
    }
    e.ACTIF = false;
    // The editor's copy, the message and the journal follow only a write that succeeded; a failed
    // one returns false and leaves them untouched.
    if (!EcritIngredient(ed.NumIngredient, e))
        return false;
    ed.IngredientEdite = e;
    MsgBox(QStringLiteral("L'ingrédient est marqué pour la suppression.\r\n\r\nUne fois tous vos ingrédients marqués, "
                          "pensez à effectuer une restructuration\r\nafin de supprimer définitivement les "
                          "ingrédients et mettre à jour les recettes \r\ncontenant les ingrédients supprimés."),
           IconeMessage::Information);
    JournaliseModifIngredient(e, QStringLiteral("Suppression"));
    return true;
}
