// The dietetic page's script run by Node.js over a minimal document (page_dietetique.js), the page's
// way of writing whole numbers, and the lines the page must compute for the last analysis, for the
// tests that check what a filled page shows.
#pragma once
#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "shared/FonctionsChaine.h"
#include <QVector>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>

namespace pagedietetique {

// The page's script run on the page: {"affichage": what it drew, "resultat": its computation,
// "apresSaisie": the same once `convives` is typed as the number of guests}.
inline QJsonObject executePage(const QString &page, const QString &convives = QStringLiteral("3"))
{
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/common/page_dietetique.js"), page, convives});
    if (!node.waitForFinished(60000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        ADD_FAILURE() << "node : " << node.errorString().toStdString() << "\n" << node.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(node.readAllStandardOutput(), &erreur);
    EXPECT_EQ(erreur.error, QJsonParseError::NoError) << erreur.errorString().toStdString();
    return doc.object();
}

// The page's form of a whole number: groups of three digits separated by a no-break space.
inline QString entierFrancais(double v)
{
    QString t = QString::number(std::llround(v));
    for (qsizetype i = t.size() - 3; i > 0; i -= 3)
        t.insert(i, QChar(0x00a0));
    return t;
}

inline void compare(const QJsonObject &valeurs, const char *cle, double attendu)
{
    ASSERT_TRUE(valeurs.value(cle).isDouble()) << cle;
    EXPECT_NEAR(valeurs.value(cle).toDouble(), attendu, 1e-9 * std::max(1.0, std::abs(attendu))) << cle;
}

struct Ligne {
    QString nom;
    double poids, kcal, lipides, protides, glucides;
};

// Expected from the last analysis: each weighed ingredient's weight after loss times its raw values per
// 100 g; `total` receives their sums.
inline QVector<Ligne> lignesAttendues(Ligne &total)
{
    QVector<Ligne> lignes;
    total = Ligne{QString(), 0, 0, 0, 0, 0};
    for (const QuantiteIngredient &q : DerniereAnalyse.quantites) {
        if (q.poids.isEmpty())
            continue;
        const EnregIngredient e = LitIngredient(q.enregistrement);
        EXPECT_GE(e.CALCRU, 0) << e.NOMAFFICHE.toStdString();
        const double poids = LitNombre(q.grammes) * (100 - e.TAUXPERTE) / 100;
        const Ligne l{e.NOMAFFICHE, poids, poids * e.CALCRU / 100, poids * e.LIPCRU / 100, poids * e.PROCRU / 100,
                      poids * e.GLUCRU / 100};
        lignes.append(l);
        total.poids += l.poids;
        total.kcal += l.kcal;
        total.lipides += l.lipides;
        total.protides += l.protides;
        total.glucides += l.glucides;
    }
    return lignes;
}

}  // namespace pagedietetique
