// Damaged store files and damaged backups through four starts of the real start-up sequence: one or two of
// the six files (entries, texts, comments and their backups) damaged, after a normal stop or a crash whose
// question is answered Yes or No. After every start: no restore repeated, the store as it was before a
// restore still in the program folder, and every recipe and comment that could be read before the starts
// still readable by an independent reader somewhere in the folder.
#include "environnement_demarrage.h"
#include "recipes/Commentaires.h"
#include "shared/ClsCRC32.h"
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <set>

using namespace demarrage_test;

namespace {
enum Fichier { Entrees, Textes, Commentaires, SauvegardeEntrees, SauvegardeTextes, SauvegardeCommentaires, NbFichiers };

const char *const kChemins[NbFichiers] = {
    "Recettes\\Recettes.dat",          "Recettes\\Recettes2.dat",          "Recettes\\Commentaire.dat",
    "Tmp\\Recettes (sauvegarde).dat", "Tmp\\Recettes2 (sauvegarde).dat", "Tmp\\Commentaire (sauvegarde).dat",
};

enum class Arret { Normal, BrutalOui, BrutalNon };

struct Cas {
    std::vector<Fichier> abimes;
    Arret arret;
};

// Every combination of one or two of the six files, after each kind of stop.
std::vector<Cas> tousLesCas()
{
    std::vector<Cas> cas;
    for (const Arret a : {Arret::Normal, Arret::BrutalOui, Arret::BrutalNon})
        for (int i = 0; i < NbFichiers; ++i) {
            cas.push_back({{Fichier(i)}, a});
            for (int j = i + 1; j < NbFichiers; ++j)
                cas.push_back({{Fichier(i), Fichier(j)}, a});
        }
    return cas;
}

std::string nomCas(const testing::TestParamInfo<Cas> &info)
{
    static const char *const noms[NbFichiers] = {"entrees", "textes", "commentaires", "sauvegardeEntrees",
                                                  "sauvegardeTextes", "sauvegardeCommentaires"};
    std::string n = info.param.arret == Arret::Normal ? "arretNormal" : info.param.arret == Arret::BrutalOui ? "brutalOui" : "brutalNon";
    for (const Fichier f : info.param.abimes)
        n += std::string("_") + noms[f];
    return n;
}

// The file with its middle damaged, its size unchanged: in a text file the two first bytes of the frame of
// its middle text; in a file of lines the CR LF nearest its middle turned into two other bytes.
QByteArray abime(QByteArray octets, bool textes)
{
    if (textes) {
        std::vector<qsizetype> debuts;
        for (qsizetype p = 0; p < octets.size() && (octets[p] == '(' || octets[p] == '[');) {
            const qsizetype f = octets.indexOf(octets[p] == '(' ? ')' : ']', p);
            debuts.push_back(p);
            p = f + 1 + octets.mid(p + 1, f - p - 1).toLongLong();
        }
        const qsizetype d = debuts[debuts.size() / 2];
        octets[d] = 'x';
        octets[d + 1] = 'x';
        return octets;
    }
    const qsizetype fin = octets.indexOf("\r\n", octets.size() / 2);
    octets[fin] = 'x';
    octets[fin + 1] = 'x';
    return octets;
}

// Answers every Yes/No question with the answer planned, every other box with its default button.
class Repondeur : public RepondeurScripte {
public:
    ReponseMessage message(const DemandeDialogue &d) override
    {
        if (d.boutons == BoutonsMessage::OuiNon) {
            vues.push_back(d);
            return reponse;
        }
        return RepondeurScripte::message(d);
    }
    ReponseMessage reponse = ReponseMessage::Non;
};

class SauvegardesAbimees : public Demarrage, public testing::WithParamInterface<Cas> {
protected:
    // The (title, body) of every recipe, and the (key, comment) of every comment, that the independent
    // reader finds anywhere in the folder.
    std::pair<std::set<QString>, std::set<QString>> lisibles() const
    {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/app/recettes_lisibles.py"), dossier});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        std::set<QString> recettes, notes;
        for (const QJsonValue &v : o.value(QStringLiteral("recettes")).toArray())
            recettes.insert(v[0].toString() + QStringLiteral(" | ") + v[1].toString());
        for (const QJsonValue &v : o.value(QStringLiteral("commentaires")).toArray())
            notes.insert(v[0].toString() + QStringLiteral(" | ") + v[1].toString());
        return {recettes, notes};
    }

    // True when these bytes are those of the live file or of a file kept in Tmp.
    bool dansLeDossier(const QByteArray &octets, const QString &vivant) const
    {
        if (testsupport::readBytes(vivant) == octets)
            return true;
        QDirIterator it(dossier + QStringLiteral("/Tmp"), {QStringLiteral("*.dat")}, QDir::Files);
        while (it.hasNext())
            if (testsupport::readBytes(it.next()) == octets)
                return true;
        return false;
    }

    // A comment on the first few recipes, written as the comment window writes it.
    static void commente(int premiere, int n)
    {
        for (int i = premiere; i < premiere + n && i <= NbRecettes; ++i)
            ASSERT_TRUE(EnregistreCommentaire(clsCRC32::CRCdeChaine(QString::number(i)),
                                              QStringLiteral("Commentaire n° %1").arg(i), false));
    }
};

TEST_P(SauvegardesAbimees, QuatreDemarrages)
{
    const Cas &c = GetParam();
    Repondeur reponses;
    reponses.reponse = c.arret == Arret::BrutalOui ? ReponseMessage::Oui : ReponseMessage::Non;
    // Two normal runs with comments: the backups hold the store and its comments.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(demarre(), -1) << reponses.textes().join(QStringLiteral(" | ")).toStdString();
        if (i == 0)
            commente(1, 4);
        ASSERT_TRUE(fermeEtOublie());
    }
    // A recipe added and a comment written since, then a normal stop or a crash.
    ASSERT_EQ(demarre(), -1);
    EntreeRecette e;
    e.Titre = QStringLiteral("Recette ajoutée avant l'arrêt");
    e.TypePlat = QStringLiteral("1");
    ASSERT_TRUE(AjouteRecetteMagasin(e, QStringLiteral("Texte ajouté."), false));
    commente(5, 1);
    if (c.arret == Arret::Normal)
        ASSERT_TRUE(fermeEtOublie());
    else
        simuleArretBrutal();
    // What the store really holds: read before the damage, since a line end damaged in a file of lines
    // joins two lines and the reader then pairs the fields after it wrongly (a recipe that never was).
    const auto [recettesIntactes, notesIntactes] = lisibles();
    for (const Fichier f : c.abimes) {
        const QString chemin = this->chemin(QString::fromLatin1(kChemins[f]));
        ASSERT_TRUE(testsupport::writeBytes(chemin, abime(testsupport::readBytes(chemin), f == Textes || f == SauvegardeTextes)));
    }
    // The recipes and comments of the store that can still be read somewhere once the files are damaged.
    const auto [recettesAbimees, notesAbimees] = lisibles();
    std::set<QString> recettes, notes;
    std::set_intersection(recettesIntactes.begin(), recettesIntactes.end(), recettesAbimees.begin(), recettesAbimees.end(),
                          std::inserter(recettes, recettes.begin()));
    std::set_intersection(notesIntactes.begin(), notesIntactes.end(), notesAbimees.begin(), notesAbimees.end(),
                          std::inserter(notes, notes.begin()));
    ASSERT_GT(recettesIntactes.size(), 10u);
    ASSERT_GE(notesIntactes.size(), 3u);

    int restaurations = 0;
    std::vector<QByteArray> avantRestauration; // the live files before the restore, once there was one
    for (int demarrage = 1; demarrage <= 4; ++demarrage) {
        SCOPED_TRACE(demarrage);
        std::vector<QByteArray> avant;
        for (const Fichier f : {Entrees, Textes, Commentaires})
            avant.push_back(testsupport::readBytes(chemin(QString::fromLatin1(kChemins[f]))));
        reponses.vues.clear();
        const int fin = demarre();
        const QStringList dits = reponses.textes();
        const int restaure = int(dits.filter(QStringLiteral("Sauvegarde récupérée")).size());
        restaurations += restaure;
        if (restaure)
            avantRestauration = avant;
        EXPECT_LE(restaurations, 1) << dits.join(QStringLiteral(" | ")).toStdString();
        // A start that ends says why.
        if (fin >= 0)
            EXPECT_FALSE(dits.isEmpty());
        if (fin >= 0)
            simuleArretBrutal();
        else
            ASSERT_TRUE(fermeEtOublie());
        for (size_t k = 0; k < avantRestauration.size(); ++k)
            EXPECT_TRUE(dansLeDossier(avantRestauration[k], chemin(QString::fromLatin1(kChemins[k])))) << kChemins[k];
        const auto [recettesApres, notesApres] = lisibles();
        for (const QString &r : recettes)
            EXPECT_TRUE(recettesApres.count(r)) << r.left(120).toStdString() << "\n" << dits.join(QStringLiteral(" | ")).toStdString();
        for (const QString &n : notes)
            EXPECT_TRUE(notesApres.count(n)) << n.toStdString() << "\n" << dits.join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(UnOuDeuxFichiers, SauvegardesAbimees, testing::ValuesIn(tousLesCas()), nomCas);
} // namespace
