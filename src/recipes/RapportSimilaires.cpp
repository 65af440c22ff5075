// The report Tmp\Recettes similaires.txt: groups of a head and its similar recipes, titles and bodies.
#include "recipes/SimilairesInterne.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/MagasinRecettes.h"
#include <QFile>

using namespace donnees;

namespace similarite {

void Rapport::ligne(const QString &texte)
{
    if (!f_.isOpen()) {
        f_.setFileName(CheminsFichiers.CheminRecettesSimilaires);
        if (!f_.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    f_.write(Codec1252::encode(texte));
    f_.write("\r\n", 2);
}

// Title and stored body of recipe n.
void litRecette(int n, QString &titre, QString &corps)
{
    bool ok = false;
    titre = LitFicheRecette(n, false, false, &ok).Titre;
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    corps.clear();
    if (r.Position >= 1 && r.Taille >= 3) {
        bool stocke = false, personnelle = false;
        corps = LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
    }
}

// Writes one group: the separator, the head's title and body and an empty line, then per similar recipe
// "(" score " %) " title, its body and an empty line. nbRapportees counts every recipe written.
void EcritGroupeSimilaires(Rapport &rapport, const QString &titreTete, const QString &texteTete,
                           const std::vector<Similaire> &similaires, int &nbRapportees)
{
    if (similaires.empty())
        return;
    rapport.ligne(QStringLiteral("---------------------"));
    rapport.ligne(titreTete);
    rapport.ligne(texteTete);
    rapport.ligne(QString());
    ++nbRapportees;
    for (const Similaire &s : similaires) {
        QString titre, corps;
        litRecette(s.numero, titre, corps);
        rapport.ligne(QStringLiteral("(") + QString::number(s.score) + QStringLiteral(" %) ") + titre);
        rapport.ligne(corps);
        rapport.ligne(QString());
        ++nbRapportees;
    }
}

} // namespace similarite
