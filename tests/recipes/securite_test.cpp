// Crash safety of the store: every rewrite is interrupted at each of its steps in turn (the write, the
// flush, the rename, an in-place write failing as if the program had died there); the store then goes
// through a new start and must hold all its recipes, either as before the operation or as after it.
#include "environnement_recettes.h"
#include "recipes/Commissions.h"
#include "recipes/Rapport.h"
#include "recipes/SuppressionRecette.h"
#include <QFile>
#include <functional>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
struct Operation {
    const char *nom;
    std::function<void()> lance;
    std::function<void(std::vector<DossierRecettes::Recette> &)> attendu; // old state -> new state
};
}

class Securite : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 4; ++i)
            ajoute(entree(QStringLiteral("Recette %1").arg(i), QStringLiteral("Cat %1").arg(i)),
                   QStringLiteral("Texte de la recette %1#avec deux lignes").arg(i), i == 3);
        entrees = readBytes(CheminsFichiers.CheminRecettes);
        textes = readBytes(CheminsFichiers.CheminRecettes2);
    }

    // A store as the last normal start left it, with fresh backups.
    void remetMagasin()
    {
        writeBytes(CheminsFichiers.CheminRecettes, entrees);
        writeBytes(CheminsFichiers.CheminRecettes2, textes);
        QFile::remove(CheminsFichiers.CheminIndexTitreRecette);
        QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
        QFile::remove(CheminsFichiers.CheminRecettesSauvegarde);
        QFile::remove(CheminsFichiers.CheminRecettes2Sauvegarde);
        recharge();
        DernierArretNormal = true;
        SauvegardeSecurite();
        ASSERT_TRUE(AttendSauvegardeSecurite());
        ASSERT_EQ(readBytes(CheminsFichiers.CheminRecettesSauvegarde), entrees);
        ASSERT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), textes);
    }

    // A new start; when it restores the backups (which ends the program), the start after that.
    void redemarre()
    {
        try {
            recharge();
        } catch (const FinProgrammeDemandee &) {
            recharge();
        }
    }

    void verifie(const Operation &op)
    {
        remetMagasin();
        const std::vector<Recette> avant = toutes();
        std::vector<Recette> apres = avant;
        op.attendu(apres);
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(op.nom) + ", panne à l'étape " + std::to_string(k));
            remetMagasin();
            int etapes = 0;
            SimulationPanneEcriture = [&](EtapeEcriture, const QString &) { return ++etapes == k; };
            try {
                op.lance();
            } catch (const FinProgrammeDemandee &) {
            }
            SimulationPanneEcriture = nullptr;
            const bool panne = etapes >= k;
            redemarre();
            const std::vector<Recette> etat = toutes();
            if (!panne) {
                EXPECT_GT(k, 3) << "chaque opération écrit en plusieurs étapes";
                EXPECT_TRUE(etat == apres);
                break;
            }
            EXPECT_TRUE(etat == avant || etat == apres) << "magasin incohérent";
            EXPECT_EQ(NbRecettes, int(etat.size()));
            ASSERT_LT(k, 60);
        }
    }

    QByteArray entrees, textes;
};

TEST_F(Securite, ChaqueReecritureInterrompueLaisseLeMagasinEntier)
{
    const Operation operations[] = {
        {"remplacement d'une entrée",
         [] { EcritFicheRecette(entree(QStringLiteral("Nouveau titre bien plus long")), 2, false, false); },
         [](std::vector<Recette> &v) { v[1].e = entree(QStringLiteral("Nouveau titre bien plus long")); }},
        {"remplacement d'un texte",
         [] {
             const EnregIndexTexte r = LitEnregIndexTexte(2);
             bool fait;
             double suivant = r.Position + r.Taille;
             if (EcritTexteRecette(QStringLiteral("Texte remplacé"), CheminsFichiers.CheminRecettes2, fait, false,
                                   true, r.Position, suivant))
                 CreeIndexRecettes();
         },
         [](std::vector<Recette> &v) { v[1].texte = QStringLiteral("Texte remplacé"); }},
        {"ajout d'une recette",
         [] { AjouteRecetteMagasin(entree(QStringLiteral("Ajoutée")), QStringLiteral("Son texte"), false); },
         [](std::vector<Recette> &v) {
             v.push_back({entree(QStringLiteral("Ajoutée")), QStringLiteral("Son texte"), false});
         }},
        {"suppression d'une recette", [] { SupprimeRecetteMagasin(2); },
         [](std::vector<Recette> &v) { v.erase(v.begin() + 1); }},
        {"suppression d'une recette avec ses favorites et ses commissions",
         [] {
             MajFavori(true, 3);
             AjouteIngredientCommissions(QStringLiteral("beurre"), QString(), QStringLiteral("Recette 3"), 3);
             SupprimeRecette(2, QString());
         },
         [](std::vector<Recette> &v) { v.erase(v.begin() + 1); }},
    };
    for (const Operation &op : operations)
        verifie(op);
}

TEST_F(Securite, UnMagasinDesaccordeEstMisDeCotePuisRemisEnAccord)
{
    // Entries and texts out of step in either direction, with backups or without: the store is first kept
    // in Tmp as it is, then brought in step from its end, never replaced by the backups; every recipe left
    // reads its own text, never one shown under another recipe's title.
    remetMagasin();
    const std::vector<Recette> avant = toutes();
    const struct Cas {
        QByteArray textes;
        bool sauvegardes;
        const char *message;
        int restantes;
    } cas[] = {
        {textes + QByteArray("(5)extra"), true, "Le nombre de textes de recette va être ramené de 5 à 4.", 4},
        {textes + QByteArray("(5)extra"), false, "Le nombre de textes de recette va être ramené de 5 à 4.", 4},
        {textes.left(qsizetype(LitEnregIndexTexte(4).Position) - 1), true, "Le nombre de recette va être ramené de 4 à 3.", 3},
        {textes.left(qsizetype(LitEnregIndexTexte(4).Position) - 1), false, "Le nombre de recette va être ramené de 4 à 3.", 3},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.message);
        remetMagasin();
        if (!c.sauvegardes)
            QFile::remove(CheminsFichiers.CheminRecettes2Sauvegarde);
        QDir tmp(dossier.path() + "/Tmp");
        for (const QString &f : tmp.entryList({QStringLiteral("Recettes* (avant *).dat")}, QDir::Files))
            ASSERT_TRUE(tmp.remove(f));
        writeBytes(CheminsFichiers.CheminRecettes2, c.textes);
        repondeur.vues.clear();
        recharge();
        ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(" | ").toStdString();
        QStringList copies = tmp.entryList({QStringLiteral("Recettes* (avant réparation *).dat")}, QDir::Files, QDir::Name);
        // The backups there are kept as they were too: the next safety copy replaces them.
        const QStringList copiesSauvegardes = copies.filter(QStringLiteral("(sauvegarde) ("));
        for (const QString &f : copiesSauvegardes)
            copies.removeAll(f);
        ASSERT_EQ(copies.size(), 2);
        EXPECT_EQ(copiesSauvegardes.size(), c.sauvegardes ? 2 : 1);
        EXPECT_EQ(readBytes(tmp.filePath(copies[0])), entrees);
        EXPECT_EQ(readBytes(tmp.filePath(copies[1])), c.textes);
        EXPECT_EQ(repondeur.textes()[0].section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(c.message));
        EXPECT_TRUE(repondeur.textes()[0].contains(QStringLiteral("conservés sous :\r\n") + tmp.filePath(copies[0])
                                                   + QStringLiteral("\r\n") + tmp.filePath(copies[1]) + QStringLiteral("\r\n")))
            << repondeur.textes()[0].toStdString();
        for (const QString &f : copiesSauvegardes)
            EXPECT_TRUE(repondeur.textes()[0].contains(tmp.filePath(f))) << f.toStdString();
        EXPECT_TRUE(repondeur.textes()[0].endsWith(QStringLiteral("\r\nSeules les 3 copies les plus récentes de "
                                                                  "chaque fichier sont gardées dans ce dossier : les "
                                                                  "plus anciennes sont supprimées.")))
            << repondeur.textes()[0].toStdString();
        EXPECT_EQ(NbRecettes, c.restantes);
        EXPECT_EQ(CreeIndexRecettes(), c.restantes);
        EXPECT_TRUE(toutes() == std::vector<Recette>(avant.begin(), avant.begin() + c.restantes));
        // In step now: the next start says nothing.
        repondeur.vues.clear();
        recharge();
        EXPECT_TRUE(repondeur.vues.empty());
    }
}
