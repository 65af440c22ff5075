// Checks of a whole ingredient base file, read record by record straight from its bytes: the order of
// the five zones, group numbering, references and key uniqueness. Used by the tests of the writer of
// the shipped base and by the tests over the built program folder. litBaseExterne gives the same file
// to the independent reader in Python.
#pragma once
#include "ingredients/EnregIngredient.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace verifbase {

inline std::vector<EnregIngredient> litBase(const QString &chemin) {
    std::vector<EnregIngredient> enregs;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return enregs;
    const QByteArray octets = f.readAll();
    for (qsizetype k = 0; k + TailleEnregIngredient <= octets.size(); k += TailleEnregIngredient)
        enregs.push_back(DecodeEnregIngredient(octets.constData() + k, TailleEnregIngredient));
    return enregs;
}

// Zone of a record: 1 groups, 2 grouped ingredients, 3 ungrouped ingredients, 4 synonyms, 5 doses.
inline int zone(const EnregIngredient &e) {
    if (e.ESTDOSE)
        return 5;
    if (e.ESTSYNO)
        return 4;
    if (e.ESTGROUPE)
        return 1;
    return e.GROUPE > 0 ? 2 : 3;
}

// The key a record is sorted on inside its zone, upper-cased names compared on character codes.
struct Cle {
    double nombre;
    QString nom;
    bool operator==(const Cle &) const = default;
    bool operator<(const Cle &o) const { return nombre != o.nombre ? nombre < o.nombre : nom < o.nom; }
};
inline Cle cle(const EnregIngredient &e) {
    switch (zone(e)) {
    case 1: return {e.GROUPE, QString()};
    case 2: return {e.GROUPE, e.NOMAFFICHE.toUpper()};
    case 3: return {0, e.NOMAFFICHE.toUpper()};
    default: return {double(e.RATTACHE), e.NOMSING.toUpper()};
    }
}

// Every fault found, one message each (empty: the base is sound). Record numbers start at 1.
inline QStringList defauts(const std::vector<EnregIngredient> &base) {
    QStringList d;
    const int n = int(base.size());
    auto rec = [&](int k) -> const EnregIngredient & { return base[size_t(k - 1)]; };
    auto nom = [&](int k) { return QStringLiteral("enregistrement %1 (%2)").arg(k).arg(rec(k).NOMSING); };
    int nbGroupes = 0;
    QSet<QString> clesVues;
    for (int k = 1; k <= n; ++k) {
        const EnregIngredient &e = rec(k);
        if (!e.ACTIF)
            d << nom(k) + QStringLiteral(" inactif");
        if (e.NOMSING.isEmpty())
            d << nom(k) + QStringLiteral(" sans nom");
        if (e.NOMSINGRECH != QString(e.NOMSING).replace(QRegularExpression(QStringLiteral("['.()]")), QStringLiteral(" ")))
            d << nom(k) + QStringLiteral(" : nom de recherche faux");
        if (k > 1) {
            const EnregIngredient &p = rec(k - 1);
            if (zone(p) > zone(e) || (zone(p) == zone(e) && cle(e) < cle(p)))
                d << nom(k) + QStringLiteral(" hors de son rang");
        }
        const QString unique = QString::number(zone(e)) + QLatin1Char('/') + QString::number(cle(e).nombre) +
                               QLatin1Char('/') + cle(e).nom;
        if (clesVues.contains(unique))
            d << nom(k) + QStringLiteral(" : clé en double dans sa zone");
        clesVues.insert(unique);
        switch (zone(e)) {
        case 1:
            ++nbGroupes;
            if (e.GROUPE != float(k))
                d << nom(k) + QStringLiteral(" : numéro de groupe %1").arg(e.GROUPE);
            if (e.SOUSGROUPE != -1.0f && (e.SOUSGROUPE < 1 || e.SOUSGROUPE > n || zone(rec(int(e.SOUSGROUPE))) != 1 ||
                                           e.SOUSGROUPE == float(k)))
                d << nom(k) + QStringLiteral(" : groupe parent faux");
            if (e.NUMDEFAUT != -1) {
                if (e.NUMDEFAUT < 1 || e.NUMDEFAUT > n || zone(rec(e.NUMDEFAUT)) != 2 || !rec(e.NUMDEFAUT).DEFAUT ||
                    rec(e.NUMDEFAUT).GROUPE != e.GROUPE)
                    d << nom(k) + QStringLiteral(" : ingrédient par défaut faux");
            }
            break;
        case 2:
        case 3:
            if (e.GROUPE > 0 && (e.GROUPE > n || zone(rec(int(e.GROUPE))) != 1))
                d << nom(k) + QStringLiteral(" : groupe inexistant");
            if (e.DEFAUT && (e.GROUPE <= 0 || rec(int(e.GROUPE)).NUMDEFAUT != k))
                d << nom(k) + QStringLiteral(" : par défaut sans être noté dans son groupe");
            break;
        default: {
            if (e.RATTACHE < 1 || e.RATTACHE > n) {
                d << nom(k) + QStringLiteral(" : rattachement hors de la base");
                break;
            }
            const EnregIngredient &t = rec(e.RATTACHE);
            if (zone(t) > 3 || !t.ACTIF)
                d << nom(k) + QStringLiteral(" : rattaché à un enregistrement qui n'est ni ingrédient ni groupe actif");
            if (t.GROUPE != e.GROUPE || t.CAT != e.CAT)
                d << nom(k) + QStringLiteral(" : groupe ou catégorie différents de son ingrédient");
            if (e.ESTSYNO && e.ESTGROUPE != t.ESTGROUPE)
                d << nom(k) + QStringLiteral(" : synonyme de groupe mal marqué");
        }
        }
    }
    for (int g = 1; g <= nbGroupes; ++g) {
        if (zone(rec(g)) != 1)
            d << QStringLiteral("groupes non numérotés de 1 à %1").arg(nbGroupes);
    }
    return d;
}

// The base of a program folder read back by the independent reader lit_base_ingredients.py: its records
// ("enregs"), every rule of the file it finds broken and every lookup that finds other records than a
// plain scan of the file ("erreurs"), the records out of order ("hors_ordre") and the records whose
// synonyms or doses a lookup misses ("recherches"). Empty when the reader could not run.
inline QJsonObject litBaseExterne(const QString &dossier) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/common/lit_base_ingredients.py"), dossier});
    if (!p.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace verifbase
