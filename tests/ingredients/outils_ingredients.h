// Helpers of the ingredient tests: a scratch program folder and readable builders of base records.
#pragma once
#include "ingredients/BaseIngredients.h"
#include "ingredients/EnregIngredient.h"
#include "platform/CheminsFichiers.h"
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace outils {

// A fresh program folder with Structure and Tmp, the path table pointing into it and the base counters reset.
class DossierProgramme {
public:
    DossierProgramme()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Structure"));
        QDir(dir.path()).mkpath(QStringLiteral("Tmp"));
        RemplitCheminsFichiers(dir.path());
        NbIngredients = NbIngredientsSimples = NbSynonymes = NbGroupes = NbDoses = 0;
        ZonesIngredients = {};
    }
    QString chemin(const QString &relatif) const { return CheminNatif(DossierLogiciel, relatif); }
    // Copies the rule files of tests/fixtures/ingredients/Structure into the folder.
    void copieRegles() const
    {
        const QDir source(QStringLiteral(MIJOTIN_FIXTURES) + QStringLiteral("/ingredients/Structure"));
        for (const QString &nom : source.entryList(QDir::Files))
            QFile::copy(source.filePath(nom), dir.path() + QStringLiteral("/Structure/") + nom);
    }
    QTemporaryDir dir;
};

inline QString rech(const QString &nom)
{
    QString r = nom;
    for (QChar &c : r)
        if (c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            c = QLatin1Char(' ');
    return r;
}

inline EnregIngredient base(const QString &sing, const QString &plur)
{
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMAFFICHE = sing;
    e.NOMSING = sing;
    e.NOMPLUR = plur;
    e.NOMSINGRECH = rech(sing);
    e.NOMPLURRECH = rech(plur);
    e.NUMDEFAUT = -1;
    e.SOUSGROUPE = -1;
    e.POIDSC_DOSE = -1;
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    e.CALCUIT = e.PROCUIT = e.GLUCUIT = e.LIPCUIT = -1;
    e.POIDSM = e.POIDSC = -1;
    return e;
}

// A group numbered `numero`, inside `parent` (-1: top level), with its default ingredient or -1.
inline EnregIngredient groupe(const QString &nom, float numero, float parent = -1, int numDefaut = -1,
                              const QString &pluriel = QString())
{
    EnregIngredient e = base(nom, pluriel);
    e.ESTGROUPE = true;
    e.GROUPE = numero;
    e.SOUSGROUPE = parent;
    e.NUMDEFAUT = numDefaut;
    return e;
}

// A plain ingredient of group `groupe` (0: none), with raw values per 100 g, unit weight and density.
inline EnregIngredient ingredient(const QString &sing, const QString &plur, float groupeNum = 0,
                                  double cal = -1, double lip = -1, double pro = -1, double glu = -1,
                                  double poidsM = -1, double poidsC = -1, double perte = 0)
{
    EnregIngredient e = base(sing, plur);
    e.GROUPE = groupeNum;
    e.CALCRU = cal;
    e.LIPCRU = lip;
    e.PROCRU = pro;
    e.GLUCRU = glu;
    e.POIDSM = poidsM;
    e.POIDSC = poidsC;
    e.TAUXPERTE = perte;
    return e;
}

// A synonym of record `rattache` (deGroupe: a synonym of a group).
inline EnregIngredient synonyme(const QString &sing, const QString &plur, int rattache, bool deGroupe = false)
{
    EnregIngredient e = base(sing, plur);
    e.ESTSYNO = true;
    e.ESTGROUPE = deGroupe;
    e.RATTACHE = rattache;
    return e;
}

// A dose of record `rattache`: weight of one dose in g and content in ml (-1: unknown).
inline EnregIngredient dose(const QString &sing, const QString &plur, int rattache, double poidsM = -1,
                            double poidsCDose = -1)
{
    EnregIngredient e = base(sing, plur);
    e.ESTDOSE = true;
    e.RATTACHE = rattache;
    e.POIDSM = poidsM;
    e.POIDSC_DOSE = poidsCDose;
    return e;
}

// Writes the records as records 1..n through the writer, sets NbIngredients and counts the base.
inline void ecritBase(const std::vector<EnregIngredient> &enregs)
{
    for (size_t k = 0; k < enregs.size(); ++k)
        ASSERT_TRUE(EcritIngredient(int(k) + 1, enregs[k]));
    NbIngredients = int(enregs.size());
    ASSERT_TRUE(InitialiseBaseIngredients());
}

// Display names of records 1..NbIngredients in file order.
inline QStringList nomsDansLOrdre()
{
    QStringList r;
    for (int k = 1; k <= NbIngredients; ++k)
        r << LitIngredient(k).NOMAFFICHE;
    return r;
}

}
