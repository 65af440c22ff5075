#include "sources/BaseIngredientsSource.h"

#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The searched form of a name: ' . ( ) become blanks, as the ingredient editor writes it.
QString nomRecherche(QString nom) {
    for (QChar &c : nom) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            c = QLatin1Char(' ');
    }
    return nom;
}

// A record as the editor prepares it before its kind is chosen: every value unknown.
EnregIngredient enregVierge(const IngredientSource &s) {
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMSING = s.singulier;
    e.NOMPLUR = s.pluriel;
    e.NOMSINGRECH = nomRecherche(s.singulier);
    e.NOMPLURRECH = nomRecherche(s.pluriel);
    e.NUMDEFAUT = -1;
    e.SOUSGROUPE = -1;
    e.RATTACHE = -1;
    e.POIDSC_DOSE = -1;
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    e.CALCUIT = e.PROCUIT = e.GLUCUIT = e.LIPCUIT = -1;
    e.POIDSM = e.POIDSC = -1;
    return e;
}

// The dietetic properties of the table (raw values only: the table holds no cooked ones).
void metDietetique(EnregIngredient &e, const IngredientSource &s) {
    e.CALCRU = s.kcal;
    e.LIPCRU = s.lipides;
    e.PROCRU = s.protides;
    e.GLUCRU = s.glucides;
    e.POIDSM = s.poidsUnite;
    e.POIDSC = s.densite;
    e.APPROX = s.approx;
    e.TAUXPERTE = s.perte;
}

// Saves and restores what the base routines work on: the path of the base, its counters and zones.
class EtatBaseSauve {
public:
    EtatBaseSauve()
        : chemin_(CheminsFichiers.CheminIngredIndex), nb_(NbIngredients), simples_(NbIngredientsSimples),
          synonymes_(NbSynonymes), groupes_(NbGroupes), doses_(NbDoses), zones_(ZonesIngredients) {}
    ~EtatBaseSauve() {
        CheminsFichiers.CheminIngredIndex = chemin_;
        NbIngredients = nb_;
        NbIngredientsSimples = simples_;
        NbSynonymes = synonymes_;
        NbGroupes = groupes_;
        NbDoses = doses_;
        ZonesIngredients = zones_;
    }

private:
    QString chemin_;
    int nb_, simples_, synonymes_, groupes_, doses_;
    TableZonesIngredients zones_;
};

// Appends a record at the end of the base and places it; its new record number, -1 on a write fault.
int ajoute(const EnregIngredient &e) {
    const int n = NbIngredients + 1;
    if (!EcritIngredient(n, e))
        return -1;
    NbIngredients = n;
    return ReclasseIngredient(n);
}

}  // namespace

QHash<QString, int> LitCodesCategories(const QString &chemin) {
    QHash<QString, int> codes;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return codes;
    QString texte = Codec1252::decodeForeign(f.readAll());
    texte.remove(QLatin1Char('\r'));
    QStringList lignes = texte.split(QLatin1Char('\n'));
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    for (int i = 0; i + 1 < lignes.size(); i += 3) {
        bool ok = false;
        const int code = lignes.at(i).trimmed().toInt(&ok);
        if (ok && lignes.at(i + 1) != QStringLiteral("dispo"))
            codes.insert(lignes.at(i + 1), code);
    }
    return codes;
}

bool EcritBaseIngredients(const TableIngredientsSource &table, const QString &cheminBase, QStringList &erreurs) {
    const QString categories = QFileInfo(cheminBase).dir().filePath(QStringLiteral("ListeCategories.dat"));
    const QHash<QString, int> codes = LitCodesCategories(categories);
    if (codes.isEmpty()) {
        erreurs.append(QStringLiteral("catégories illisibles : ") + categories);
        return false;
    }
    return EcritBaseIngredients(table, codes, cheminBase, erreurs);
}

bool EcritBaseIngredients(const TableIngredientsSource &table, const QHash<QString, int> &codesCategories,
                          const QString &cheminBase, QStringList &erreurs) {
    const QStringList defauts = table.erreurs + VerifieTableIngredients(table, codesCategories.keys());
    if (!defauts.isEmpty()) {
        erreurs += defauts;
        return false;
    }
    const int nbRecords = int(table.lignes.size());
    if (nbRecords > NbMaxEnregIngredients) {
        erreurs.append(QStringLiteral("%1 enregistrements : la base en contient au plus %2").arg(nbRecords).arg(NbMaxEnregIngredients));
        return false;
    }

    EtatBaseSauve sauve;
    CheminsFichiers.CheminIngredIndex = cheminBase;
    QFile::remove(cheminBase);
    {
        QFile vide(cheminBase);
        if (!vide.open(QIODevice::WriteOnly)) {
            erreurs.append(QStringLiteral("impossible d'écrire ") + cheminBase);
            return false;
        }
    }
    NbIngredients = NbIngredientsSimples = NbSynonymes = NbGroupes = NbDoses = 0;
    ZonesIngredients = {};

    LotIngredients lot;  // the base in memory while it is built; every write still goes to the file
    auto echec = [&](const IngredientSource &s) {
        erreurs.append(QStringLiteral("ligne %1 : écriture de « %2 » impossible").arg(s.ligne).arg(s.singulier));
        return false;
    };

    // Groups first, numbered in the order of the table: a new group lands at its own number.
    QHash<QString, int> numeroGroupe;
    QHash<QString, bool> aUnDefaut;
    for (const IngredientSource &s : table.lignes) {
        if (s.nature == NatureIngredientSource::Groupe)
            numeroGroupe.insert(s.nomAffiche, numeroGroupe.size() + 1);
        else if (s.nature == NatureIngredientSource::Ingredient && s.defaut)
            aUnDefaut.insert(s.rattachement, true);
    }
    for (const IngredientSource &s : table.lignes) {
        if (s.nature != NatureIngredientSource::Groupe)
            continue;
        EnregIngredient e = enregVierge(s);
        e.NOMAFFICHE = s.nomAffiche;
        e.ESTGROUPE = true;
        e.CAT = float(codesCategories.value(s.categorie));
        e.GROUPE = float(numeroGroupe.value(s.nomAffiche));
        e.SOUSGROUPE = s.rattachement.isEmpty() ? -1.0f : float(numeroGroupe.value(s.rattachement));
        if (!aUnDefaut.value(s.nomAffiche))
            metDietetique(e, s);  // a group with a default ingredient takes that one's values
        ++NbGroupes;
        if (ajoute(e) != int(e.GROUPE))
            return echec(s);
    }

    // Plain ingredients; a default one is noted in its group once placed (later placings keep the
    // group's reference up to date).
    for (const IngredientSource &s : table.lignes) {
        if (s.nature != NatureIngredientSource::Ingredient)
            continue;
        EnregIngredient e = enregVierge(s);
        e.NOMAFFICHE = s.nomAffiche;
        e.CAT = float(codesCategories.value(s.categorie));
        e.GROUPE = s.rattachement.isEmpty() ? 0.0f : float(numeroGroupe.value(s.rattachement));
        e.DEFAUT = s.defaut;
        metDietetique(e, s);
        ++NbIngredientsSimples;
        const int p = ajoute(e);
        if (p < 1)
            return echec(s);
        if (s.defaut) {
            const int g = numeroGroupe.value(s.rattachement);
            EnregIngredient groupe = LitIngredient(g);
            groupe.NUMDEFAUT = p;
            if (!EcritIngredient(g, groupe))
                return echec(s);
        }
    }

    // Groups and ingredients now stay where they are: synonyms and doses sort after them.
    QHash<QString, int> numeroRecord;
    for (int n = 1; n <= NbIngredients; ++n)
        numeroRecord.insert(LitIngredient(n).NOMAFFICHE, n);

    for (const auto nature : {NatureIngredientSource::Synonyme, NatureIngredientSource::Dose}) {
        for (const IngredientSource &s : table.lignes) {
            if (s.nature != nature)
                continue;
            const int t = numeroRecord.value(s.rattachement);
            const EnregIngredient cible = LitIngredient(t);
            EnregIngredient e = enregVierge(s);
            e.CAT = cible.CAT;
            e.GROUPE = cible.GROUPE;
            e.RATTACHE = t;
            if (nature == NatureIngredientSource::Synonyme) {
                e.ESTSYNO = true;
                e.ESTGROUPE = cible.ESTGROUPE;
                ++NbSynonymes;
            } else {
                e.ESTDOSE = true;
                e.DOSE_GERE_DIETETIQUE = s.dietetiquePropre;
                if (s.dietetiquePropre)
                    metDietetique(e, s);
                e.POIDSM = s.poidsUnite;  // a dose's weight
                e.POIDSC_DOSE = s.contenanceMl;
                e.TAUXPERTE = s.perte;
                ++NbDoses;
            }
            if (ajoute(e) < 1)
                return echec(s);
        }
    }
    CalculeZonesIngredients();
    return true;
}
