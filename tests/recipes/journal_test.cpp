// Changes of several data files at once: the program dies (an exception thrown from the write hook, so
// that nothing after that point runs) before each step in turn; the next start finishes or undoes the
// change through the journal, and the store, comments, favourites and shopping list are then all as
// before or all as after, never a mix.
#include "environnement_recettes.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/Rapport.h"
#include "recipes/ReecritureMagasin.h"
#include "recipes/SuppressionRecette.h"
#include "shared/ClsCRC32.h"
#include <QFile>
#include <functional>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {
struct Mort {};

QString cle(const QString &texte)
{
    return clsCRC32::CRCdeChaine(texte);
}
}

class Journal : public DossierRecettes {
protected:
    void SetUp() override
    {
        DossierRecettes::SetUp();
        for (int i = 1; i <= 5; ++i)
            ajoute(entree(QStringLiteral("Recette %1").arg(i)), QStringLiteral("Texte %1").arg(i), i == 4);
        for (int f : {2, 5, 3})
            ASSERT_TRUE(MajFavori(true, f));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("sucre"), QString(), QStringLiteral("Recette 3"), 3));
        ASSERT_TRUE(AjouteIngredientCommissions(QStringLiteral("lait"), QString(), QStringLiteral("Recette 5"), 5));
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(EnregistreCommentaire(cle(QStringLiteral("Texte %1").arg(i)),
                                              QStringLiteral("Commentaire %1").arg(i), false));
        depart = etat();
    }

    std::vector<QByteArray> etat() const
    {
        std::vector<QByteArray> v;
        for (const QString *c : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                                 &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites,
                                 &CheminsFichiers.CheminCommissions})
            v.push_back(readBytes(*c));
        return v;
    }

    void remetEtat(const std::vector<QByteArray> &v)
    {
        const QString *c[] = {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                              &CheminsFichiers.CheminCommentaire, &CheminsFichiers.CheminFavorites,
                              &CheminsFichiers.CheminCommissions};
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_TRUE(writeBytes(*c[i], v[i]));
        QFile::remove(CheminsFichiers.CheminIndexTitreRecette);
        QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
        recharge();
    }

    // Runs the change once whole, then once dying before each of its write steps in turn.
    void verifie(const char *nom, const std::function<void()> &change)
    {
        SCOPED_TRACE(nom);
        remetEtat(depart);
        try {
            change();
        } catch (const FinProgrammeDemandee &) {
        }
        recharge();
        const std::vector<QByteArray> apres = etat();
        ASSERT_NE(apres, depart);
        int interruptions = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE("mort avant l'étape " + std::to_string(k));
            remetEtat(depart);
            int etapes = 0;
            SimulationPanneEcriture = [&](EtapeEcriture, const QString &) {
                if (++etapes == k)
                    throw Mort{};
                return false;
            };
            bool mort = false;
            try {
                change();
            } catch (const Mort &) {
                mort = true;
            } catch (const FinProgrammeDemandee &) {
            }
            SimulationPanneEcriture = nullptr;
            if (!mort)
                break;
            ++interruptions;
            const QString rapport = RattrapeJournalMagasin();
            recharge();
            const std::vector<QByteArray> e = etat();
            EXPECT_TRUE(e == depart || e == apres) << rapport.toStdString();
            EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
            // The store reads back whole: as many texts as entries, each text under its own title.
            for (const Recette &r : toutes())
                EXPECT_TRUE(r.texte.mid(6).startsWith(r.e.Titre.mid(8))) << r.e.Titre.toStdString();
            ASSERT_LT(k, 80);
        }
        EXPECT_GT(interruptions, 3);
    }

    std::vector<QByteArray> depart;
};

TEST_F(Journal, UneMortAChaqueEtapeLaisseToutAvantOuToutApres)
{
    verifie("suppression", [] { SupprimeRecette(3, cle(QStringLiteral("Texte 3"))); });
    verifie("modification d'un texte", [] {
        QString c = cle(QStringLiteral("Texte 2"));
        MetAJourRecette(QStringLiteral("R-2"), true, QStringLiteral("Texte 2 revu"), false, c);
    });
    verifie("ajout", [] { AjouteRecetteMagasin(entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6"), false); });
    verifie("réécriture", [] {
        std::map<int, ModificationRecette> m;
        m[1] = {false, entree(QStringLiteral("Recette 1 bis")), QStringLiteral("Texte 1 bis"), false};
        m[2].supprimee = true;
        m[4] = {false, entree(QStringLiteral("Recette 4 ter")), QStringLiteral("Texte 4 ter"), true};
        ReecritMagasin(m, QStringLiteral("remplacement"));
    });
    verifie("restauration", [this] {
        writeBytes(CheminsFichiers.CheminRecettesSauvegarde, readBytes(CheminsFichiers.CheminRecettes).left(
                                                                 LitPositionTitre(3, false) - 1));
        writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, readBytes(CheminsFichiers.CheminRecettes2).left(
                                                                  qint64(LitEnregIndexTexte(3).Position) - 1));
        writeBytes(CheminsFichiers.CheminCommentaireSauvegarde, QByteArray());
        RecupereSauvegarde(false);
    });
}

TEST_F(Journal, UnJournalLaisseEstTermineOuAnnuleEtSignale)
{
    // A deletion whose journal was written, then nothing renamed: finished at the start.
    auto prepareSuppression = [&] {
        remetEtat(depart);
        SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
            if (e == EtapeEcriture::Renommage && c == CheminsFichiers.CheminRecettes)
                throw Mort{};
            return false;
        };
        EXPECT_THROW(SupprimeRecette(3, cle(QStringLiteral("Texte 3"))), Mort);
        SimulationPanneEcriture = nullptr;
        ASSERT_TRUE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
    };
    prepareSuppression();
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : terminée"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    recharge();
    EXPECT_EQ(NbRecettes, 4);
    EXPECT_EQ(NumerosFavorites(), (std::vector<int>{2, 4}));
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 3"))), QString());
    EXPECT_EQ(LitCommentaire(cle(QStringLiteral("Texte 4"))), QStringLiteral("Commentaire 4"));

    // The same with one work file lost: undone, the other work files removed.
    prepareSuppression();
    QFile::remove(CheminsFichiers.CheminRecettes2 + ".tmp");
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « suppression » interrompue : annulée"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminFavorites + ".tmp"));
    recharge();
    EXPECT_EQ(etat(), depart);

    // An add cut after its entry: both files back to their old lengths.
    remetEtat(depart);
    SimulationPanneEcriture = [](EtapeEcriture e, const QString &c) {
        if (e == EtapeEcriture::Ajout && c == CheminsFichiers.CheminRecettes2)
            throw Mort{};
        return false;
    };
    EXPECT_THROW(AjouteRecetteMagasin(entree(QStringLiteral("Recette 6")), QStringLiteral("Texte 6"), false), Mort);
    SimulationPanneEcriture = nullptr;
    EXPECT_NE(readBytes(CheminsFichiers.CheminRecettes), depart[0]);
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Opération « ajout » interrompue : annulée"));
    EXPECT_EQ(etat(), depart);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminIndexTxtRecette));

    // No journal: nothing to say. A damaged one is dropped.
    EXPECT_EQ(RattrapeJournalMagasin(), QString());
    writeBytes(CheminsFichiers.CheminJournalMagasin, "MIJOTIN-JOURNAL 1\noperation x\nfin 0\n");
    EXPECT_EQ(RattrapeJournalMagasin(), QStringLiteral(" - Journal des recettes illisible : supprimé"));
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
}

TEST_F(Journal, UnRenommageRefuseAnnuleOuTermineLeChangement)
{
    // Refused on the first file: nothing changed. Refused on a later one: the change is finished.
    for (const QString *cible : {&CheminsFichiers.CheminRecettes, &CheminsFichiers.CheminRecettes2,
                                 &CheminsFichiers.CheminFavorites}) {
        remetEtat(depart);
        SimulationPanneEcriture = [&](EtapeEcriture e, const QString &c) {
            return e == EtapeEcriture::Renommage && c == *cible;
        };
        const bool fait = SupprimeRecette(3, cle(QStringLiteral("Texte 3")));
        SimulationPanneEcriture = nullptr;
        EXPECT_EQ(fait, cible != &CheminsFichiers.CheminRecettes);
        EXPECT_EQ(NbRecettes, fait ? 4 : 5);
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminJournalMagasin));
        EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettes + ".tmp"));
        const std::vector<Recette> v = toutes();
        recharge();
        EXPECT_TRUE(toutes() == v);
        EXPECT_EQ(NumerosFavorites(), fait ? (std::vector<int>{2, 4}) : (std::vector<int>{2, 5, 3}));
    }
}

// The work file receives every kind of write in order: small copied ones, pieces left in the caller's
// memory (many small ones from all over a source, and neighbouring ones), large blocks, and ranges of
// another file (large ones copied by the kernel, small ones through memory); it holds exactly those
// bytes. A source shorter than the range asked, or a refused write, leaves the target as it was.
TEST(EcritureSure, ToutesLesSortesDEcritureDansLOrdre)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    QByteArray source(qsizetype(3) << 20, Qt::Uninitialized);
    quint32 x = 12345;
    for (char &c : source) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    const QString cheminSource = d.filePath(QStringLiteral("source.dat"));
    writeBytes(cheminSource, source);
    donnees::FichierBrut f;
    ASSERT_TRUE(f.ouvreLecture(cheminSource));

    const QString cible = d.filePath(QStringLiteral("cible.dat"));
    writeBytes(cible, "ancien");
    QByteArray attendu;
    {
        donnees::EcritureSure e(cible);
        for (int i = 0; i < 100; ++i) {
            const QByteArray b = QByteArray::number(i) + ";";
            ASSERT_TRUE(e.ecrit(b));
            attendu += b;
        }
        for (int i = 0; i < 5000; ++i) {
            const qint64 debut = (qint64(i) * 7919 * 613) % (source.size() - 400), n = 1 + (i * 37) % 400;
            ASSERT_TRUE(e.ecritSansCopie(source.constData() + debut, n));
            attendu += source.mid(debut, n);
            if (i % 500 == 0) {
                ASSERT_TRUE(e.ecrit("|", 1));
                attendu += '|';
            }
        }
        ASSERT_TRUE(e.ecritSansCopie(source.constData(), 1000));
        ASSERT_TRUE(e.ecritSansCopie(source.constData() + 1000, 2000));
        attendu += source.left(3000);
        const QByteArray gros = source.mid(100, qsizetype(2) << 20);
        ASSERT_TRUE(e.ecrit(gros));
        attendu += gros;
        ASSERT_TRUE(e.copie(f, 12345, qint64(3) << 19));
        attendu += source.mid(12345, qsizetype(3) << 19);
        ASSERT_TRUE(e.copie(f, 7, 100));
        attendu += source.mid(7, 100);
        ASSERT_TRUE(e.ecritSansCopie(source.constData() + 5, (qint64(9) << 20) / 8));
        attendu += source.mid(5, (qsizetype(9) << 20) / 8);
        ASSERT_TRUE(e.ecrit("fin"));
        attendu += "fin";
        EXPECT_EQ(e.position(), attendu.size());
        ASSERT_TRUE(e.valide());
    }
    EXPECT_TRUE(readBytes(cible) == attendu);

    for (int cas = 0; cas < 2; ++cas) {
        SCOPED_TRACE(cas);
        writeBytes(cible, "ancien");
        donnees::EcritureSure e(cible);
        if (cas == 0) {
            EXPECT_FALSE(e.copie(f, source.size() - 10, qint64(2) << 20));
        } else {
            SimulationPanneEcriture = [](EtapeEcriture etape, const QString &) { return etape == EtapeEcriture::Ecriture; };
            for (int i = 0; i < 100 && e.ecritSansCopie(source.constData() + i * 50, 40); ++i) {
            }
            e.ecrit(source.left(qsizetype(2) << 20));
            SimulationPanneEcriture = nullptr;
        }
        EXPECT_FALSE(e.valide());
        EXPECT_EQ(readBytes(cible), QByteArray("ancien"));
        EXPECT_FALSE(QFile::exists(cible + QStringLiteral(".tmp")));
    }
}
