// The recipe store: formats checked by an independent reader, reading and writing entries and texts,
// index maintenance, corruption handling and the absence of a 32,767-recipe ceiling.
#include "environnement_recettes.h"
#include "recipes/CadreTexte.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>

using testsupport::readBytes;
using testsupport::writeBytes;

class Magasin : public DossierRecettes {};

TEST_F(Magasin, EcritUnMagasinQueLeLecteurIndependantRelitOctetPourOctet)
{
    ajoute(entree(QStringLiteral("Bœuf bourguignon"), QStringLiteral("Plats mijotés"), "3", "/(Viande)Bœuf/"),
           QStringLiteral("Coupez le bœuf en dés.#Faites revenir : 10 min.#Prix : 12 €"));
    ajoute(entree(QStringLiteral("Tarte perso")), QStringLiteral("abc"), true);
    ajoute(entree(QStringLiteral("Œufs « mimosa »"), QString(), "1"), QString(200, QLatin1Char('x')));
    ASSERT_TRUE(ConstruitIndexTitre(false));

    const QJsonObject j = lecteurIndependant();
    EXPECT_TRUE(j[QStringLiteral("erreurs")].toArray().isEmpty()) << QJsonDocument(j).toJson().toStdString();
    const QJsonArray entrees = j[QStringLiteral("entrees")].toArray();
    ASSERT_EQ(entrees.size(), 3);
    EXPECT_EQ(entrees[0].toArray()[0].toString(), QStringLiteral("Bœuf bourguignon"));
    EXPECT_EQ(entrees[0].toArray()[1].toString(), QStringLiteral("/(Viande)Bœuf/"));
    EXPECT_EQ(entrees[0].toArray()[5].toString(), QStringLiteral("3"));
    EXPECT_EQ(entrees[2].toArray()[0].toString(), QStringLiteral("Œufs « mimosa »"));
    const QJsonArray textes = j[QStringLiteral("textes")].toArray();
    ASSERT_EQ(textes.size(), 3);
    EXPECT_EQ(textes[0].toObject()[QStringLiteral("corps")].toString(),
              QStringLiteral("Coupez le bœuf en dés.#Faites revenir : 10 min.#Prix : 12 €"));
    EXPECT_EQ(textes[1].toObject()[QStringLiteral("corps")].toString(), QStringLiteral("[Perso]abc"));
    EXPECT_EQ(j[QStringLiteral("index_titre")].toArray()[0].toInt(), 1);

    // The exact bytes of the small items: the header counts the "[Perso]" mark, there is no separator.
    const QByteArray t = readBytes(CheminsFichiers.CheminRecettes2);
    EXPECT_TRUE(t.startsWith("(59)Coupez le b\x9C" "uf en d\xE9s."));
    EXPECT_TRUE(t.contains("12 \x80(10)[Perso]abc(200)xxx"));
    // First title-index record: count 2, then " 1".
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTitreRecette).left(4), QByteArray("\x02\x00 1", 4));
}

TEST_F(Magasin, RelitEntreesEtTextesParNumero)
{
    ajoute(entree(QStringLiteral("Soupe"), QStringLiteral("Potages"), "1"), QStringLiteral("Eau#Sel"));
    ajoute(entree(QStringLiteral("Perso")), QStringLiteral("[Perso]déjà marqué"), true);
    ConstruitIndexTitre(false);
    EntreeRecette e;
    QString texte;
    bool perso = true;
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    EXPECT_EQ(e, entree(QStringLiteral("Soupe"), QStringLiteral("Potages"), "1"));
    EXPECT_EQ(texte, QStringLiteral("Eau#Sel"));
    EXPECT_FALSE(perso);
    ASSERT_TRUE(LitRecette(2, e, texte, perso));
    // A text already marked is not marked twice.
    EXPECT_EQ(texte, QStringLiteral("déjà marqué"));
    EXPECT_TRUE(perso);
    EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes2).endsWith("(18)[Perso]d\xE9j\xE0 marqu\xE9"));

    // Bulk scans through the shared handles read the same entries.
    OuvreFichierTitre();
    OuvreIndexTitre();
    EXPECT_NE(CanalFichierTitre, 0);
    EXPECT_EQ(LitFicheRecette(2, true, true).Titre, QStringLiteral("Perso"));
    OuvreIndexTitre();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Fichier index déjà ouvert !"));
    FermeIndexTitre();
    FermeFichierTitre();
    EXPECT_EQ(CanalIndexTitre, 0);
    FermeFichierTitre();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Fichier titre déjà fermé !"));
    FermeIndexTitre();
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Fichier index déjà fermé !"));
}

TEST_F(Magasin, SixiemeLigneVideLueCommeDeuxEtCrochetsAcceptes)
{
    writeBytes(CheminsFichiers.CheminRecettes, "Titre\r\n\r\n\r\n\r\n0\r\n\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2, "[5]Texte");
    recharge();
    EntreeRecette e;
    QString texte;
    bool perso;
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    EXPECT_EQ(e.TypePlat, QStringLiteral("2"));
    EXPECT_EQ(texte, QStringLiteral("Texte"));
}

TEST_F(Magasin, ComptageEchoueSurUneEntreeIncomplete)
{
    writeBytes(CheminsFichiers.CheminRecettes, QByteArray("a\r\nb\r\nc\r\nd\r\n0\r\n1\r\n").repeated(4) + "x\r\ny\r\nz\r\n");
    EXPECT_FALSE(ComptabiliseRecettes());
    EXPECT_EQ(NbRecettes, 4);
    QFile::remove(CheminsFichiers.CheminRecettes);
    EXPECT_FALSE(ComptabiliseRecettes());
    EXPECT_EQ(NbRecettes, 0);
}

TEST_F(Magasin, RemplaceEtSupprimeDesEntreesEnDecalantIndexTitre)
{
    for (int i = 1; i <= 4; ++i)
        ajoute(entree(QStringLiteral("Recette %1").arg(i)), QStringLiteral("Texte %1").arg(i));
    ConstruitIndexTitre(false);
    const QByteArray titreAvant = readBytes(CheminsFichiers.CheminIndexTitreRecette);

    // Replacing entry 2 by a longer one moves entries 3 and 4.
    EXPECT_TRUE(EcritFicheRecette(entree(QStringLiteral("Recette deux, plus longue"), QStringLiteral("Cat")), 2,
                                  false, false));
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());
    EXPECT_EQ(LitFicheRecette(2, false, false).Titre, QStringLiteral("Recette deux, plus longue"));
    EXPECT_EQ(LitFicheRecette(4, false, false).Titre, QStringLiteral("Recette 4"));

    // Removing entry 2 of 4 shifts records 3 and 4 down; record 4 keeps its old value.
    const QByteArray titreMilieu = readBytes(CheminsFichiers.CheminIndexTitreRecette);
    EXPECT_TRUE(EcritFicheRecette(EntreeRecette{}, 2, true, false));
    const QByteArray titreApres = readBytes(CheminsFichiers.CheminIndexTitreRecette);
    ASSERT_EQ(titreApres.size(), 80);
    EXPECT_EQ(titreApres.mid(20, 20), titreAvant.mid(20, 20)); // entry 3 is back at the second position
    EXPECT_EQ(titreApres.mid(60, 20), titreMilieu.mid(60, 20));
    EXPECT_EQ(LitFicheRecette(2, false, false).Titre, QStringLiteral("Recette 3"));
    EXPECT_EQ(LitFicheRecette(3, false, false).Titre, QStringLiteral("Recette 4"));
    // Numbers outside the store write nothing.
    EXPECT_FALSE(EcritFicheRecette(entree(QStringLiteral("x")), 9, false, false));
    EXPECT_FALSE(EcritFicheRecette(entree(QStringLiteral("x")), 0, false, false));
}

TEST_F(Magasin, RemplaceUnTexteAuDebutAuMilieuEtALaFin)
{
    for (int i = 1; i <= 3; ++i)
        ajoute(entree(QStringLiteral("R%1").arg(i)), QStringLiteral("Texte numéro %1").arg(i));
    struct Cas {
        int n;
        const char *nouveau;
    };
    for (const Cas &c : {Cas{1, "premier remplacé, plus long"}, Cas{2, "m"}, Cas{3, "dernier"}}) {
        const EnregIndexTexte r = LitEnregIndexTexte(c.n);
        bool fait = false;
        double suivant = r.Position + r.Taille;
        ASSERT_TRUE(EcritTexteRecette(QString::fromUtf8(c.nouveau), CheminsFichiers.CheminRecettes2, fait, false, true,
                                      r.Position, suivant));
        EXPECT_EQ(CreeIndexRecettes(), 3);
        EntreeRecette e;
        QString texte;
        bool perso;
        ASSERT_TRUE(LitRecette(c.n, e, texte, perso));
        EXPECT_EQ(texte, QString::fromUtf8(c.nouveau));
    }
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2),
              QByteArray("(27)premier remplac\xE9, plus long(1)m(7)dernier"));
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());

    // Replacing without positions writes nothing.
    bool fait = true;
    double suivant = 0;
    EXPECT_FALSE(EcritTexteRecette(QStringLiteral("x"), CheminsFichiers.CheminRecettes2, fait, false, true, 1, suivant));
    EXPECT_FALSE(fait);
    EXPECT_EQ(repondeur.textes().last(), QStringLiteral("Paramètres de position de recette obligatoires !"));
}

TEST_F(Magasin, RefuseUnCaractereQueLaPageDeCodeNePeutPasStocker)
{
    ajoute(entree(QStringLiteral("Tajine")), QStringLiteral("Texte"));
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    const QByteArray textes = readBytes(CheminsFichiers.CheminRecettes2);
    EXPECT_FALSE(EcritFicheRecette(entree(QStringLiteral("Tajine ☺")), 0, false, true));
    EXPECT_FALSE(EcritFicheRecette(entree(QStringLiteral("Tajine ☺")), 1, false, false));
    bool fait = true;
    double suivant = 0;
    EXPECT_FALSE(EcritTexteRecette(QStringLiteral("Émincer ☺"), CheminsFichiers.CheminRecettes2, fait, false, false,
                                   0, suivant));
    EXPECT_FALSE(AjouteRecetteMagasin(entree(QStringLiteral("a")), QStringLiteral("☺"), false));
    EXPECT_FALSE(fait);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), textes);
    EXPECT_EQ(repondeur.vues.size(), 4u);
    EXPECT_TRUE(repondeur.textes().last().contains(QStringLiteral("☺")));
    // A line break inside a field would break the six-line layout: it becomes a blank.
    EXPECT_TRUE(EcritFicheRecette(entree(QStringLiteral("Deux\r\nlignes")), 1, false, false));
    recharge();
    EXPECT_EQ(NbRecettes, 1);
    EXPECT_EQ(LitFicheRecette(1, false, false).Titre, QStringLiteral("Deux lignes"));
}

TEST_F(Magasin, IndexDeContenuDUnFichierVideEtApresAjouts)
{
    EXPECT_EQ(CreeIndexRecettes(), 0);
    QByteArray attendu(16, '\0');
    const double un = 1;
    std::memcpy(attendu.data(), &un, 8);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), attendu);

    // Appends update the index record by record; the result equals a full rebuild.
    for (int i = 0; i < 5; ++i)
        ajoute(entree(QStringLiteral("R")), QString(10 * i + 1, QLatin1Char('a')));
    const QByteArray incremental = readBytes(CheminsFichiers.CheminIndexTxtRecette);
    OublieCachesMagasin();
    EXPECT_EQ(CreeIndexRecettes(), 5);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), incremental);
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());

    // A text file changed behind the index's back (same size) is fully re-indexed.
    QByteArray t = readBytes(CheminsFichiers.CheminRecettes2);
    t.replace("(1)a(11)a", "(2)aa(10)");
    writeBytes(CheminsFichiers.CheminRecettes2, t);
    EXPECT_EQ(CreeIndexRecettes(), 5);
    EXPECT_EQ(LitEnregIndexTexte(2).Position, 6.0);
}

// A corrupt item with backups whose texts all read: the corrupt message, then the restore. Without a backup
// that reads, nothing is restored: the store is kept aside, the message names the damaged text, which gets
// a frame again around its bytes, and the next rebuild finds the file whole.
TEST_F(Magasin, ElementCorrompuRecupereLaSauvegardeOuGardeLesTextes)
{
    struct Cas {
        const char *nom;
        QByteArray textes;
    };
    const Cas cas[] = {
        {"sans cadre", "(3)abcxyz"},
        {"crochet fermant absent", "(3)abc(123456789"},
        {"chiffres invalides", "(3)abc(1a)x"},
        {"longueur au-delà de la fin", "(3)abc(50)court"},
        {"octet final isolé", "(3)abc("},
    };
    const QDir tmp(QFileInfo(CheminsFichiers.CheminRecettes2Sauvegarde).absolutePath());
    for (const bool sauvegarde : {true, false}) {
        for (const Cas &c : cas) {
            SCOPED_TRACE(std::string(c.nom) + (sauvegarde ? ", sauvegarde lisible" : ", sans sauvegarde"));
            for (const QString &f : tmp.entryList({QStringLiteral("Recettes* (avant *")}, QDir::Files))
                QFile::remove(tmp.filePath(f));
            writeBytes(CheminsFichiers.CheminRecettes2, "(3)abc");
            OublieCachesMagasin();
            ASSERT_EQ(CreeIndexRecettes(), 1);
            if (sauvegarde) {
                writeBytes(CheminsFichiers.CheminRecettesSauvegarde, "T\r\n\r\n\r\n\r\n0\r\n1\r\n");
                writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, "(3)abc");
            }
            writeBytes(CheminsFichiers.CheminRecettes2, c.textes);
            repondeur.vues.clear();
            if (sauvegarde) {
                EXPECT_THROW(CreeIndexRecettes(), FinProgrammeDemandee);
                ASSERT_GE(repondeur.vues.size(), 3u);
                EXPECT_EQ(repondeur.textes()[0],
                          QStringLiteral("Erreur lors de la création de l'index : le fichier recette est corrompu !"));
                EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
                EXPECT_EQ(repondeur.textes()[1], QStringLiteral("La copie de sauvegarde va être utilisée."));
                EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), QByteArray("(3)abc"));
                QFile::remove(CheminsFichiers.CheminRecettesSauvegarde);
                QFile::remove(CheminsFichiers.CheminRecettes2Sauvegarde);
                // The next start reads the store whole: the restore is over.
                TermineRecuperation();
                continue;
            }
            int nb = -1;
            EXPECT_NO_THROW(nb = CreeIndexRecettes());
            ASSERT_EQ(repondeur.vues.size(), 1u);
            EXPECT_TRUE(repondeur.textes()[0].startsWith(
                QStringLiteral("Le fichier des textes de recettes ")
                + QDir::toNativeSeparators(CheminsFichiers.CheminRecettes2)
                + QStringLiteral(" est endommagé, et aucune copie de sauvegarde intacte ne peut le remplacer.\r\nLe "
                                 "texte de la recette n° 2 a été remis en état")))
                << repondeur.textes()[0].toStdString();
            EXPECT_EQ(nb, 2);
            // The first text as it was; the file as it was kept aside.
            EXPECT_TRUE(readBytes(CheminsFichiers.CheminRecettes2).startsWith("(3)abc("));
            const QStringList gardes = tmp.entryList({QStringLiteral("Recettes2 (avant réparation *).dat")}, QDir::Files);
            ASSERT_EQ(gardes.size(), 1);
            EXPECT_EQ(readBytes(tmp.filePath(gardes[0])), c.textes);
            repondeur.vues.clear();
            OublieCachesMagasin();
            EXPECT_EQ(CreeIndexRecettes(), 2);
            EXPECT_TRUE(repondeur.vues.empty());
        }
    }
}

// A frame whose length digits are wrong, with no backup and no index cache to say where the texts begin:
// the repair finds where the text ends (the next frame that reads and ends where texts read again, or the
// count of the entries) instead of leaving bytes of one recipe inside another or a text of its own; every
// text comes back as it was, and the message names the recipe whose frame was rewritten.
TEST_F(Magasin, LongueurDeCadreFausseSansIndexRetrouveLesTextes)
{
    const int kNombre = 8;
    std::vector<QByteArray> corps;
    for (int i = 0; i < kNombre; ++i)
        corps.push_back("Texte " + QByteArray::number(i + 1) + " " + QByteArray(120 + 7 * i, char('a' + i)));
    QByteArray bons;
    std::vector<qsizetype> debuts;
    for (const QByteArray &c : corps) {
        debuts.push_back(bons.size());
        bons += "(" + QByteArray::number(c.size()) + ")" + c;
    }
    QByteArray entrees;
    for (int i = 0; i < kNombre; ++i)
        entrees += "Titre " + QByteArray::number(i + 1) + "\r\n\r\n\r\n\r\n0\r\n2\r\n";
    const struct Cas {
        const char *nom;
        int texte;   // 0-based
        int ecart;   // added to the length its frame says, its digits as many
    } cas[] = {
        {"premier trop court", 0, -20}, {"premier trop long", 0, 30},  {"milieu trop court", 3, -40},
        {"milieu trop long", 3, 60},    {"avant-dernier trop long", kNombre - 2, 40},
        {"dernier trop long", kNombre - 1, 30},
    };
    const QDir tmp(QFileInfo(CheminsFichiers.CheminRecettes2Sauvegarde).absolutePath());
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QByteArray abimes = bons;
        const QByteArray longueur = QByteArray::number(corps[size_t(c.texte)].size() + c.ecart);
        ASSERT_EQ(longueur.size(), QByteArray::number(corps[size_t(c.texte)].size()).size());
        abimes.replace(debuts[size_t(c.texte)] + 1, longueur.size(), longueur);
        writeBytes(CheminsFichiers.CheminRecettes, entrees);
        writeBytes(CheminsFichiers.CheminRecettes2, abimes);
        QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
        QFile::remove(CheminsFichiers.CheminIndexTitreRecette);
        repondeur.vues.clear();
        OublieCachesMagasin();
        ASSERT_TRUE(ComptabiliseRecettes());
        const int n = CreeIndexRecettes();
        EXPECT_EQ(n, kNombre);
        AccordeTextesEtEntrees(n);
        ASSERT_TRUE(ConstruitIndexTitre(false));
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), bons);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
        ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(repondeur.textes()[0].contains(QStringLiteral("\r\nLe texte de la recette n° ")
                                                   + QString::number(c.texte + 1) + QStringLiteral(" a été remis")))
            << repondeur.textes()[0].toStdString();
        for (const QString &f : tmp.entryList({QStringLiteral("Recettes* (avant *")}, QDir::Files))
            QFile::remove(tmp.filePath(f));
    }
}

// The one reader of a text's frame, which the store, its walks, the word search and the check of a
// delivered pair all use: what it accepts and what it refuses.
TEST(CadreTexte, EnTeteLuOuRefuse)
{
    struct Cas {
        const char *nom;
        QByteArray octets;
        qint64 disponibles; // bytes the reader may look at (-1: all of them)
        bool lu;
        int h;
        qint64 b;
    };
    const Cas cas[] = {
        {"cadre du magasin", "(5)Texte", -1, true, 3, 5},
        {"crochets", "[5]Texte", -1, true, 3, 5},
        {"corps vide", "(0)", -1, true, 3, 0},
        {"zéro en tête", "(05)Texte", -1, true, 4, 5},
        {"six chiffres, le plus long cadre", "(123456)", -1, true, 8, 123456},
        // The length is read as it stands: a body running past the item is the caller's to refuse.
        {"longueur au-delà de la fin", "(50)court", -1, true, 4, 50},
        {"sept chiffres", "(1234567)x", -1, false, 0, 0},
        {"cadre coupé", "(12", -1, false, 0, 0},
        {"cadre coupé par les octets disponibles", "(12)abc", 3, false, 0, 0},
        {"rien", "", -1, false, 0, 0},
        {"parenthèse seule", "(", -1, false, 0, 0},
        {"sans chiffre", "()x", -1, false, 0, 0},
        {"chiffre invalide", "(1a)x", -1, false, 0, 0},
        {"signe", "(-1)x", -1, false, 0, 0},
        {"fermante d'une autre sorte", "(5]Texte", -1, false, 0, 0},
        {"sans ouvrante", "5)Texte", -1, false, 0, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        int h = -1;
        qint64 b = -1;
        const qint64 n = c.disponibles < 0 ? c.octets.size() : c.disponibles;
        ASSERT_EQ(EnTeteTexteRecette(c.octets.constData(), n, h, b), c.lu);
        if (c.lu) {
            EXPECT_EQ(h, c.h);
            EXPECT_EQ(b, c.b);
        }
    }
}

TEST_F(Magasin, LectureDUnElementIllisibleTermineLeProgramme)
{
    ajoute(entree(QStringLiteral("R")), QStringLiteral("abcdef"));
    const EnregIndexTexte r = LitEnregIndexTexte(1);
    bool stocke, perso;
    EXPECT_EQ(LitTexteRecette(qint64(r.Position), r.Taille, stocke, perso), QStringLiteral("abcdef"));
    EXPECT_TRUE(stocke);
    // A size from a stale index runs past the end, or cuts the frame.
    EXPECT_THROW(LitTexteRecette(qint64(r.Position), r.Taille + 5, stocke, perso), FinProgrammeDemandee);
    EXPECT_THROW(LitTexteRecette(2, 3, stocke, perso), FinProgrammeDemandee);
    EXPECT_EQ(repondeur.textes().last(),
              QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                             "sauvegarde."));
}

TEST_F(Magasin, PasDePlafondA32767Recettes)
{
    const int n = 40000;
    QByteArray entrees, textes;
    for (int i = 1; i <= n; ++i) {
        entrees += "Recette " + QByteArray::number(i) + "\r\n\r\n\r\n\r\n0\r\n1\r\n";
        const QByteArray t = "T" + QByteArray::number(i);
        textes += "(" + QByteArray::number(t.size()) + ")" + t;
    }
    writeBytes(CheminsFichiers.CheminRecettes, entrees);
    writeBytes(CheminsFichiers.CheminRecettes2, textes);
    recharge();
    ASSERT_EQ(NbRecettes, n);
    EXPECT_TRUE(EcritFicheRecette(entree(QStringLiteral("Remplacée")), 35000, false, false));
    EXPECT_EQ(LitFicheRecette(35000, false, false).Titre, QStringLiteral("Remplacée"));
    EXPECT_EQ(LitFicheRecette(35001, false, false).Titre, QStringLiteral("Recette 35001"));
    ASSERT_TRUE(SupprimeRecetteMagasin(33000));
    EXPECT_EQ(NbRecettes, n - 1);
    Recette r;
    ASSERT_TRUE(LitRecette(33000, r.e, r.texte, r.perso));
    EXPECT_EQ(r.e.Titre, QStringLiteral("Recette 33001"));
    EXPECT_EQ(r.texte, QStringLiteral("T33001"));
    ASSERT_TRUE(LitRecette(n - 1, r.e, r.texte, r.perso));
    EXPECT_EQ(r.texte, QStringLiteral("T40000"));
}

TEST_F(Magasin, AjouteEtSupprimeDesRecettesEntieres)
{
    ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Un")), QStringLiteral("texte un"), false));
    ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Deux")), QStringLiteral("texte deux"), true));
    ASSERT_TRUE(AjouteRecetteMagasin(entree(QStringLiteral("Trois")), QStringLiteral("texte trois"), false));
    EXPECT_EQ(NbRecettes, 3);
    EXPECT_TRUE(RecetteSauveeAvant);
    ASSERT_TRUE(SupprimeRecetteMagasin(2));
    EXPECT_EQ(NbRecettes, 2);
    EXPECT_FALSE(SupprimeRecetteMagasin(3));
    const auto v = toutes();
    EXPECT_EQ(v[0].e.Titre, QStringLiteral("Un"));
    EXPECT_EQ(v[1].e.Titre, QStringLiteral("Trois"));
    EXPECT_EQ(v[1].texte, QStringLiteral("texte trois"));
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());
}

// Index caches kept from the last run: the ones written by an outside writer (Python struct) for the
// store are taken as they are, and equal what the program builds; caches of the right size whose records
// do not fit the store are refused, so that the start-up rebuilds them.
TEST_F(Magasin, CachesDIndexVerifiesAvantDEtreCrus)
{
    const auto f = [](const char *nom) {
        return readBytes(testsupport::fixture(QStringLiteral("recipes/caches/") + QString::fromLatin1(nom)));
    };
    writeBytes(CheminsFichiers.CheminRecettes, f("Recettes.dat"));
    writeBytes(CheminsFichiers.CheminRecettes2, f("Recettes2.dat"));
    struct Cas {
        const char *nom;
        const char *titre;
        const char *texte;
        bool conformes;
    };
    const Cas cas[] = {
        {"faits pour le magasin", "IndexTitreRecette.tmp", "IndexTxtRecette.tmp", true},
        {"titres décroissants", "titre-decroissant.tmp", "IndexTxtRecette.tmp", false},
        {"titre hors du fichier", "titre-hors-fichier.tmp", "IndexTxtRecette.tmp", false},
        {"titre au milieu d'une entrée", "titre-decale.tmp", "IndexTxtRecette.tmp", false},
        {"textes décroissants", "IndexTitreRecette.tmp", "texte-decroissant.tmp", false},
        {"texte hors du fichier", "IndexTitreRecette.tmp", "texte-hors-fichier.tmp", false},
        {"dernier texte ne finissant pas à la fin du fichier", "IndexTitreRecette.tmp", "texte-fin-decalee.tmp", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        writeBytes(CheminsFichiers.CheminIndexTitreRecette, f(c.titre));
        writeBytes(CheminsFichiers.CheminIndexTxtRecette, f(c.texte));
        OublieCachesMagasin();
        ASSERT_TRUE(ComptabiliseRecettes());
        ASSERT_EQ(NbRecettes, 3);
        EXPECT_EQ(IndexRecettesConformes(), c.conformes);
    }

    // Trusted caches serve the reads; a rebuild gives the same bytes.
    writeBytes(CheminsFichiers.CheminIndexTitreRecette, f("IndexTitreRecette.tmp"));
    writeBytes(CheminsFichiers.CheminIndexTxtRecette, f("IndexTxtRecette.tmp"));
    OublieCachesMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    ASSERT_TRUE(IndexRecettesConformes());
    EntreeRecette e;
    QString texte;
    bool perso = false;
    ASSERT_TRUE(LitRecette(2, e, texte, perso));
    EXPECT_EQ(e.Titre, QStringLiteral("Soupe de potiron"));
    EXPECT_EQ(texte, QStringLiteral("Cuire doucement."));
    EXPECT_TRUE(perso);
    EXPECT_EQ(CreeIndexRecettes(), 3);
    ASSERT_TRUE(ConstruitIndexTitre(false));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTitreRecette), f("IndexTitreRecette.tmp"));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), f("IndexTxtRecette.tmp"));

    // Good records that no longer cover the store (a recipe added behind their back), or a cache missing.
    donnees::AjouteAuFichier(CheminsFichiers.CheminRecettes, "Pain\r\n\r\n\r\n\r\n0\r\n2\r\n");
    donnees::AjouteAuFichier(CheminsFichiers.CheminRecettes2, "(4)Cuit");
    writeBytes(CheminsFichiers.CheminIndexTitreRecette, f("IndexTitreRecette.tmp"));
    writeBytes(CheminsFichiers.CheminIndexTxtRecette, f("IndexTxtRecette.tmp"));
    OublieCachesMagasin();
    ASSERT_TRUE(ComptabiliseRecettes());
    EXPECT_FALSE(IndexRecettesConformes());
    recharge();
    EXPECT_TRUE(IndexRecettesConformes());
    QFile::remove(CheminsFichiers.CheminIndexTxtRecette);
    EXPECT_FALSE(IndexRecettesConformes());
}

// A text file that cannot be read (a folder or a named pipe in its place) is said to be unreadable, not
// corrupt, and the backups are not moved over it.
TEST_F(Magasin, FichierDeTextesIllisibleNiCorrompuNiRemplace)
{
    ajoute(entree(QStringLiteral("R")), QStringLiteral("abcdef"));
    writeBytes(CheminsFichiers.CheminRecettesSauvegarde, "Sauvegarde\r\n\r\n\r\n\r\n0\r\n2\r\n");
    writeBytes(CheminsFichiers.CheminRecettes2Sauvegarde, "(3)abc");
    const QByteArray entrees = readBytes(CheminsFichiers.CheminRecettes);
    for (const bool tube : {false, true}) {
        SCOPED_TRACE(tube ? "tube nommé" : "dossier");
        QFile::remove(CheminsFichiers.CheminRecettes2);
        QDir(CheminsFichiers.CheminRecettes2).removeRecursively();
        if (tube)
            ASSERT_EQ(::mkfifo(QFile::encodeName(CheminsFichiers.CheminRecettes2).constData(), 0644), 0);
        else
            ASSERT_TRUE(QDir().mkdir(CheminsFichiers.CheminRecettes2));
        OublieCachesMagasin();
        repondeur.vues.clear();
        EXPECT_THROW(CreeIndexRecettes(), FinProgrammeDemandee);
        ASSERT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(repondeur.textes()[0].startsWith(QStringLiteral("Le fichier ") + CheminsFichiers.CheminRecettes2
                                                      + QStringLiteral(" est illisible : ")
                                                      + (tube ? QStringLiteral("ce n'est pas un fichier ordinaire.")
                                                              : QStringLiteral("un dossier porte son nom."))))
            << repondeur.textes()[0].toStdString();
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Critique);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), entrees);
        EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2Sauvegarde), QByteArray("(3)abc"));
        EXPECT_TRUE(QFileInfo::exists(CheminsFichiers.CheminRecettesSauvegarde));
    }
}

TEST_F(Magasin, PlusieursEntreesRemplaceesEnUneReecriture)
{
    for (int i = 1; i <= 6; ++i)
        ajoute(entree(QStringLiteral("Recette %1").arg(i)), QStringLiteral("Texte %1").arg(i));
    ConstruitIndexTitre(false);
    const QByteArray avant = readBytes(CheminsFichiers.CheminRecettes);

    // First, middle and last entries, given out of order; the later of two for one number wins.
    std::vector<std::pair<int, EntreeRecette>> fiches = {
        {6, entree(QStringLiteral("Six, plus longue"), QStringLiteral("C"), "3", QStringLiteral("/(Sel)Sel fin/"))},
        {1, entree(QStringLiteral("Un"))},
        {3, entree(QStringLiteral("Trois provisoire"))},
        {3, entree(QStringLiteral("Trois"))},
    };
    ASSERT_TRUE(EcritFichesRecettes(fiches));
    EXPECT_TRUE(lecteurIndependant()[QStringLiteral("erreurs")].toArray().isEmpty());
    const QStringList titres = {"Un", "Recette 2", "Trois", "Recette 4", "Recette 5", "Six, plus longue"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(LitFicheRecette(i, true, false).Titre, titres[i - 1]) << i;
    OublieCachesMagasin();
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(LitFicheRecette(i, false, false).Titre, titres[i - 1]) << i; // the rebuilt title index
    EXPECT_EQ(LitFicheRecette(6, false, false).CodesIngredients, QStringLiteral("/(Sel)Sel fin/"));

    // A number past the file, or an entry the code page cannot hold: nothing written.
    const QByteArray ecrit = readBytes(CheminsFichiers.CheminRecettes);
    EXPECT_FALSE(EcritFichesRecettes({{2, entree(QStringLiteral("x"))}, {7, entree(QStringLiteral("y"))}}));
    EXPECT_FALSE(EcritFichesRecettes({{2, entree(QStringLiteral("x"))}, {4, entree(QStringLiteral("€ ✓"))}}));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes), ecrit);
    EXPECT_NE(ecrit, avant);
}

namespace {
// The entries of an entry file as an independent reading makes them: lines end at CR LF, CR or LF,
// every six lines make an entry, a last line may lack its end, an entry cut short is dropped, an empty
// dish type reads as "2".
std::vector<std::vector<QByteArray>> entreesAttendues(const QByteArray &octets)
{
    std::vector<QByteArray> lignes;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if (octets[i] != '\r' && octets[i] != '\n')
            continue;
        lignes.push_back(octets.mid(debut, i - debut));
        if (octets[i] == '\r' && i + 1 < octets.size() && octets[i + 1] == '\n')
            ++i;
        debut = i + 1;
    }
    if (debut < octets.size())
        lignes.push_back(octets.mid(debut));
    std::vector<std::vector<QByteArray>> entrees;
    for (size_t k = 0; k + 6 <= lignes.size(); k += 6) {
        std::vector<QByteArray> e(lignes.begin() + qsizetype(k), lignes.begin() + qsizetype(k + 6));
        if (e[5].isEmpty())
            e[5] = "2";
        entrees.push_back(e);
    }
    return entrees;
}
}

// The raw walk of the entry file, in one run and cut into tranches on several threads: the same entries
// under the same numbers, with line ends of every kind, lines longer than the 64-byte blocks the walk
// looks at, a CR LF split across two blocks, a last line without its end and an entry cut short.
TEST_F(Magasin, ParcoursBrutEnUneFoisEtEnTranchesDonneLesMemesEntrees)
{
    const QByteArray longue(150, 'x');
    QByteArray melange;
    for (int i = 0; i < 9; ++i)
        melange += "Titre " + QByteArray::number(i) + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n") + "/" + longue
                   + "/A/\r\n\r\ncat\n" + QByteArray::number(i) + "\r\n" + (i == 4 ? "" : "3") + "\r\n";
    // A CR as the last byte of a 64-byte block, its LF first of the next one.
    QByteArray bord = QByteArray(63, 'b') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
    struct Cas {
        const char *nom;
        QByteArray octets;
    };
    const Cas cas[] = {
        {"melange", melange},
        {"bord", bord + bord + melange},
        {"derniere ligne sans fin", melange + "t\r\nc\r\n\r\n\r\n2\r\n7"},
        {"entree coupee", melange + "t\r\nc\r\n"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        writeBytes(CheminsFichiers.CheminRecettes, c.octets);
        OublieCachesMagasin();
        ComptabiliseRecettes();
        const std::vector<std::vector<QByteArray>> attendues = entreesAttendues(c.octets);
        ASSERT_EQ(size_t(NbRecettes), attendues.size());
        const auto octetsDe = [](const EntreeBrute &e) {
            std::vector<QByteArray> v;
            for (const std::string_view &x : e.champs)
                v.push_back(QByteArray(x.data(), qsizetype(x.size())));
            return v;
        };
        std::vector<std::vector<QByteArray>> lues;
        ASSERT_TRUE(ParcourtEntreesBrutes([&](int n, const EntreeBrute &e) {
            EXPECT_EQ(n, int(lues.size()) + 1);
            lues.push_back(octetsDe(e));
            return true;
        }));
        EXPECT_EQ(lues, attendues);
        for (int tranches : {2, 3, 5}) {
            std::vector<std::vector<QByteArray>> parNumero(attendues.size());
            std::vector<std::vector<int>> numeros(static_cast<size_t>(tranches));
            std::mutex verrou;
            ASSERT_TRUE(ParcourtEntreesBrutesParTranches(tranches, 3, [&](int t, int n, const EntreeBrute &e) {
                const std::lock_guard<std::mutex> garde(verrou);
                numeros[size_t(t)].push_back(n);
                if (n >= 1 && size_t(n) <= parNumero.size())
                    parNumero[size_t(n - 1)] = octetsDe(e);
                return true;
            }));
            EXPECT_EQ(parNumero, attendues) << tranches;
            // Each tranche walks its own consecutive recipes, in order.
            for (int t = 0; t < tranches; ++t) {
                std::vector<int> voulus;
                for (int n = NbRecettes * t / tranches + 1; n <= NbRecettes * (t + 1) / tranches; ++n)
                    voulus.push_back(n);
                EXPECT_EQ(numeros[size_t(t)], voulus) << tranches << " " << t;
            }
        }
    }
    // Once the file changed after the count, the entries' starts are not trusted: one walk, tranche 0.
    writeBytes(CheminsFichiers.CheminRecettes, melange + "Nouveau\r\n\r\n\r\n\r\n1\r\n3\r\n");
    std::vector<int> tranchesVues;
    ASSERT_TRUE(ParcourtEntreesBrutesParTranches(3, 3, [&](int t, int, const EntreeBrute &) {
        tranchesVues.push_back(t);
        return true;
    }));
    EXPECT_EQ(tranchesVues, std::vector<int>(size_t(NbRecettes), 0));
}

// The 64-byte masks of the bulk scans, on blocks of every length, read from an allocation of exactly that
// length (the sanitizer sees any byte read past it).
TEST(MasqueOctets, BitsDesOctetsCherchesSansLirePlusLoin)
{
    for (qint64 n = 0; n <= 64; ++n) {
        std::unique_ptr<char[]> bloc(new char[size_t(std::max<qint64>(n, 1))]);
        quint64 attendu = 0;
        for (qint64 k = 0; k < n; ++k) {
            bloc[size_t(k)] = (k * 7 + n) % 5 == 0 ? '/' : char('a' + k % 26);
            if (bloc[size_t(k)] == '/')
                attendu |= quint64(1) << k;
        }
        EXPECT_EQ(donnees::MasqueOctets64(bloc.get(), n, '/'), attendu) << n;
    }
}

// The walk of the text file begun ahead serves the next full rebuild only when the file is still the one
// it walked; a corrupt file is still told by the rebuild itself, on the calling thread.
TEST_F(Magasin, IndexDeContenuPrepareEnAvance)
{
    for (int i = 0; i < 4; ++i)
        ajoute(entree(QStringLiteral("R")), QString(10 * i + 1, QLatin1Char('a')));
    const QByteArray attendu = readBytes(CheminsFichiers.CheminIndexTxtRecette);
    OublieCachesMagasin();
    PrepareIndexRecettes();
    EXPECT_EQ(CreeIndexRecettes(), 4);
    EXPECT_EQ(readBytes(CheminsFichiers.CheminIndexTxtRecette), attendu);

    // The file changed after the walk began: walked again as it now is.
    OublieCachesMagasin();
    PrepareIndexRecettes();
    QByteArray t = readBytes(CheminsFichiers.CheminRecettes2);
    writeBytes(CheminsFichiers.CheminRecettes2, t + "(3)xyz");
    EXPECT_EQ(CreeIndexRecettes(), 5);
    EXPECT_EQ(LitEnregIndexTexte(5).Position, double(t.size() + 1));
    EXPECT_EQ(LitEnregIndexTexte(5).Taille, 6.0);

    // A walk forgotten with the caches leaves nothing behind.
    PrepareIndexRecettes();
    OublieCachesMagasin();
    EXPECT_EQ(CreeIndexRecettes(), 5);

    // A last text running past the end of the file, no backup: framed again at its own length.
    writeBytes(CheminsFichiers.CheminRecettes2, t + "(9)xyz");
    OublieCachesMagasin();
    PrepareIndexRecettes();
    repondeur.vues.clear();
    EXPECT_EQ(CreeIndexRecettes(), 5);
    ASSERT_FALSE(repondeur.vues.empty());
    EXPECT_TRUE(repondeur.textes()[0].startsWith(QStringLiteral("Le fichier des textes de recettes ")));
    EXPECT_EQ(readBytes(CheminsFichiers.CheminRecettes2), t + "(3)xyz");
}

// A text file large enough to be walked in pieces side by side gives the records of one walk, even when
// texts hold runs of bytes that read as items (a piece's walk may start inside them), and a corrupt item
// anywhere still stops the rebuild.
TEST_F(Magasin, IndexDeContenuDUnGrandFichierEnMorceaux)
{
    // Texts mostly made of runs of items: in the first file each run ends where the next real item begins
    // (a walk started inside joins the real one), in the second it ends on bytes that are not an item.
    for (const bool rejoint : {true, false}) {
        SCOPED_TRACE(rejoint);
        QByteArray textes;
        std::vector<std::pair<qint64, qint64>> items; // start (0-based) and size of each item
        const auto item = [&](const QByteArray &corps, bool perso = false) {
            const QByteArray tete = (perso ? "[" : "(") + QByteArray::number(corps.size()) + (perso ? "]" : ")");
            items.push_back({textes.size(), tete.size() + corps.size()});
            textes += tete + corps;
        };
        quint32 alea = 12345;
        const auto suivant = [&alea] { return alea = alea * 1103515245u + 12345u, (alea >> 8) & 0xFFFF; };
        for (int i = 0; textes.size() < (qint64(21) << 20); ++i) {
            QByteArray corps;
            if (suivant() % 3 == 0) {
                corps = QByteArray(int(100 + suivant() % 400), 'a' + char(i % 26));
            } else if (rejoint) {
                for (int k = 0; k < 40; ++k)
                    corps += "(3)abc";
            } else {
                for (int k = 0; k < 100; ++k)
                    corps += "[4]wxyz";
                corps += "zz(9";
            }
            item(corps, i % 7 == 0);
            if (i == 5000 || i == 30000) // the largest a frame can announce, holding bytes that read as items
                item(QByteArray(999999, 'L').replace(500000, 7, "(1)x(1)"));
        }
        QByteArray attendu;
        const auto enreg = [&attendu](double position, double taille) {
            char r[16];
            std::memcpy(r, &position, 8);
            std::memcpy(r + 8, &taille, 8);
            attendu.append(r, 16);
        };
        for (const auto &[p, t] : items)
            enreg(double(p + 1), double(t));
        enreg(double(textes.size() + 1), double(items.back().second));

        writeBytes(CheminsFichiers.CheminRecettes2, textes);
        OublieCachesMagasin();
        int nb = -1;
        EXPECT_NO_THROW(nb = CreeIndexRecettes()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(nb, int(items.size()));
        EXPECT_TRUE(readBytes(CheminsFichiers.CheminIndexTxtRecette) == attendu);

        // A corrupt item early, in a middle piece, in the last one, or running past the end of the file.
        for (const qint64 ou : {items[5].first, items[items.size() / 2].first, items[items.size() - 3].first,
                                items.back().first}) {
            SCOPED_TRACE(ou);
            QByteArray abime = textes;
            if (ou == items.back().first)
                abime.chop(1);
            else
                abime[ou] = 'x';
            writeBytes(CheminsFichiers.CheminRecettes2, abime);
            OublieCachesMagasin();
            repondeur.vues.clear();
            // No backup here: the damaged text is named and framed again, and the file then reads whole.
            // (These texts hold runs of bytes that read as items: the damaged stretch may end inside one,
            // so the count is not checked here.)
            EXPECT_NO_THROW(nb = CreeIndexRecettes());
            ASSERT_FALSE(repondeur.vues.empty());
            EXPECT_TRUE(repondeur.textes()[0].startsWith(QStringLiteral("Le fichier des textes de recettes ")))
                << repondeur.textes()[0].toStdString();
            repondeur.vues.clear();
            OublieCachesMagasin();
            EXPECT_EQ(CreeIndexRecettes(), nb);
            EXPECT_TRUE(repondeur.vues.empty());
        }
    }
}

// An entry read by number whose first five lines end exactly where a read of the entry file ends (512 bytes,
// then twice as many each time) and whose sixth line is empty: it is whole, its dish type "2".
TEST_F(Magasin, EntreeDontLaSixiemeLigneVideSuitUneLectureEntiere)
{
    for (const qsizetype bord : {qsizetype(512), qsizetype(1024), qsizetype(65536)}) {
        SCOPED_TRACE(bord);
        // "Titre" CR LF, the codes, CR LF, "A" CR LF, "B" CR LF, "0" CR LF: 18 bytes beside the codes.
        const QByteArray entrees = "Titre\r\n" + QByteArray(bord - 18, 'c') + "\r\nA\r\nB\r\n0\r\n\r\n"
                                   + "Suivante\r\n\r\n\r\n\r\n0\r\n3\r\n";
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes, entrees));
        ASSERT_TRUE(writeBytes(CheminsFichiers.CheminRecettes2, "(2)un(4)deux"));
        recharge();
        ASSERT_EQ(NbRecettes, 2);
        bool ok = false;
        const EntreeRecette e = LitFicheRecette(1, false, false, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(e, (EntreeRecette{QStringLiteral("Titre"), QString(bord - 18, QLatin1Char('c')), QStringLiteral("A"),
                                    QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("2")}));
    }
}
