// A program folder whose Recettes and Tmp folders the user made links to another place: the store's
// changes, which go through the journal in Tmp, are saved there and found again at the next start; a
// journal naming a file outside the program's own files is still refused without touching it.
#include "environnement_demarrage.h"
#include "recipes/Commentaires.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/SuppressionRecette.h"
#include "shared/ClsCRC32.h"
#include <zlib.h>

using namespace demarrage_test;

namespace {
// A journal in the program's format: header, operation, one line per file, then "fin" and zlib's CRC-32
// of everything before it in hexadecimal.
QByteArray journalFait(const QByteArray &ligne)
{
    const QByteArray b = "MIJOTIN-JOURNAL 1\noperation suppression\n" + ligne + "\n";
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size()));
    return b + "fin " + QByteArray::number(qulonglong(crc), 16) + "\n";
}

QString texteStocke(int n)
{
    const EnregIndexTexte e = LitEnregIndexTexte(n);
    bool stocke = false, perso = false;
    return LitTexteRecette(qint64(e.Position), e.Taille, stocke, perso);
}
}

TEST_F(Demarrage, SousDossiersLiesParLUtilisateur)
{
    // Recettes and Tmp moved elsewhere by the user, a link to each left in their place.
    const QString ailleurs = racine.path() + QStringLiteral("/Ailleurs");
    ASSERT_TRUE(QDir().mkpath(ailleurs));
    for (const QString sous : {QStringLiteral("Recettes"), QStringLiteral("Tmp")}) {
        const QString place = dossier + QLatin1Char('/') + sous;
        QDir().mkpath(place);
        ASSERT_TRUE(QDir().rename(place, ailleurs + QLatin1Char('/') + sous));
        ASSERT_TRUE(QFile::link(ailleurs + QLatin1Char('/') + sous, place));
    }
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    ASSERT_GE(NbRecettes, 3);
    const int nb = NbRecettes;

    // A text edited (the text file and the comments together) and a recipe deleted (entries, texts,
    // comments, favourites and shopping list together): both through the journal in the linked Tmp.
    const QString avant = texteStocke(1);
    QString cle = clsCRC32::CRCdeChaine(avant);
    ASSERT_TRUE(EnregistreCommentaire(cle, QStringLiteral("Très bon"), false));
    ASSERT_TRUE(::MetAJourRecette(QStringLiteral("R-1"), true, FormeAffichee(avant) + QStringLiteral("\r\nServir chaud."),
                                  false, cle));
    const QString titre3 = LitFicheRecette(3, false, false).Titre;
    ASSERT_TRUE(SupprimeRecette(2, clsCRC32::CRCdeChaine(texteStocke(2))));
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(fermeParUtilisateur());

    // Found again at the next start, the links still in place.
    frmPrincipal::detruit();
    VerrouDossier().libere();
    remetAZero();
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(NbRecettes, nb - 1);
    EXPECT_EQ(texteStocke(1), avant + QStringLiteral("#Servir chaud."));
    EXPECT_EQ(LitCommentaire(clsCRC32::CRCdeChaine(texteStocke(1))), QStringLiteral("Très bon"));
    EXPECT_EQ(LitFicheRecette(2, false, false).Titre, titre3);
    for (const char *sous : {"/Recettes", "/Tmp"})
        EXPECT_TRUE(QFileInfo(dossier + QString::fromLatin1(sous)).isSymLink());
    EXPECT_TRUE(QFile::exists(ailleurs + QStringLiteral("/Recettes/Recettes2.dat")));
    ASSERT_TRUE(fermeParUtilisateur());

    // A journal that names a file outside the program's own files, through the linked Tmp: refused at the
    // next start, the file untouched.
    const QString dehors = racine.path() + QStringLiteral("/dehors.txt");
    const QByteArray contenu = QByteArray("Fichier hors du dossier\r\n").repeated(20);
    ASSERT_TRUE(testsupport::writeBytes(dehors, contenu));
    ASSERT_TRUE(testsupport::writeBytes(dossier + QStringLiteral("/Tmp/JournalMagasin.tmp"),
                                        journalFait("ajout " + QFile::encodeName(dehors).toPercentEncoding("/") + " 3 "
                                                    + QByteArray::number(contenu.size() + 10) + " 0 0")));
    const QByteArray textes = testsupport::readBytes(ailleurs + QStringLiteral("/Recettes/Recettes2.dat"));
    frmPrincipal::detruit();
    VerrouDossier().libere();
    remetAZero();
    ASSERT_EQ(demarre(), -1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(testsupport::readBytes(dehors), contenu);
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/Tmp/JournalMagasin.tmp")));
    const QString rapport = Codec1252::decode(testsupport::readBytes(chemin(QStringLiteral("Tmp\\Rapport.tmp"))));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Journal des recettes refusé"))) << rapport.toStdString();
    EXPECT_EQ(testsupport::readBytes(ailleurs + QStringLiteral("/Recettes/Recettes2.dat")), textes);
    EXPECT_EQ(NbRecettes, nb - 1);
}
