// The child of the kill test: works on a copy of a program folder, without any window.
//
//   magasin_coupures recupere <dossier>
//       what a start does with the store: a journal left behind finished or undone, the recipes counted,
//       the content index rebuilt, entries and texts brought in step, the title index rebuilt.
//   magasin_coupures travaille <dossier> <graine>
//       changes the store at random for ever (adds, comments, favourites, shopping-list entries, text
//       edits, title changes, deletions, whole-store rewrites) until it is killed. Each recipe it makes
//       carries one tag in its title, its text and its comment. Before each change a line "B <json>"
//       describing it goes into <dossier>/ops.log, and "E" after it, so the checker knows which change
//       a kill interrupted.
//
// With MIJOTIN_COUPURES_ENTRETIEN set to tri, resauve, indexation or perso, every other change is that
// whole-store job (sort by title, re-save, re-index, personal recipes made base recipes), the others
// small changes that give it work.
//
// With MIJOTIN_COUPURES_ANCIEN set, deletions take the path the program had before the journal: the
// entry file replaced, then the text file, then favourites, comment and shopping list one by one.
#include "enfant_coupures.h"
#include "platform/CheminsFichiers.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/EntretienMagasin.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/ReecritureMagasin.h"
#include "recipes/SuppressionRecette.h"
#include "shared/ClsCRC32.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {
std::mt19937 g_alea;

void debut(const QJsonObject &op)
{
    enfant_coupures::trace("B " + QJsonDocument(op).toJson(QJsonDocument::Compact));
}

void fin()
{
    enfant_coupures::trace("E");
}

int alea(int a, int b)
{
    return std::uniform_int_distribution<int>(a, b)(g_alea);
}

// The tag of a recipe this program made ("Titre <tag> v<k>"), "" for any other.
QString etiquette(const QString &titre)
{
    const QStringList m = titre.split(QLatin1Char(' '));
    return m.size() == 3 && m[0] == QLatin1String("Titre") ? m[1] : QString();
}

bool lit(int n, EntreeRecette &e, QString &texte, bool &perso)
{
    return LitRecette(n, e, texte, perso);
}

// The deletion as the program made it before the journal: two renames one after the other, then each
// list on its own.
void supprimeAncien(int n, const QString &cle)
{
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    donnees::FichierBrut textes;
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
        return;
    const qint64 longueur = textes.taille();
    const qint64 p = qint64(r.Position) - 1, t = qint64(r.Taille);
    if (!EcritFicheRecette(EntreeRecette{}, n, true, false))
        return;
    donnees::EcritureSure e(CheminsFichiers.CheminRecettes2);
    e.copie(textes, 0, p);
    e.copie(textes, p + t, longueur - (p + t));
    if (!e.valide())
        return;
    --NbRecettes;
    CreeIndexRecettes();
    RenumeroteFavorites(n);
    EnregistreCommentaire(cle, QString(), true);
    SupprimeRecetteCommissions(n);
}

int travaille(const QString &dossier, unsigned graine)
{
    g_alea.seed(graine);
    enfant_coupures::g_journal = ::open(QFile::encodeName(dossier + QStringLiteral("/ops.log")).constData(),
                       O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (enfant_coupures::g_journal < 0 || !ComptabiliseRecettes())
        return 2;
    if (CreeIndexRecettes() != NbRecettes)
        return 3;
    ConstruitIndexTitre(false);
    const bool ancien = std::getenv("MIJOTIN_COUPURES_ANCIEN") != nullptr;
    const char *entretien = std::getenv("MIJOTIN_COUPURES_ENTRETIEN");
    const QString job = entretien ? QString::fromLatin1(entretien) : QString();
    enfant_coupures::trace("PRET");
    for (int k = 1;; ++k) {
        const QString tag = QStringLiteral("T%1x%2").arg(graine).arg(k);
        const int choix = job.isEmpty() ? alea(0, 99) : alea(0, 1) == 0 ? 100 : alea(0, 69);
        const int n = NbRecettes > 0 ? alea(1, NbRecettes) : 0;
        EntreeRecette e;
        QString texte;
        bool perso = false;
        const bool existe = n > 0 && lit(n, e, texte, perso);
        const QString sienne = existe ? etiquette(e.Titre) : QString();
        QJsonObject op;
        if (choix == 100 && NbRecettes >= 5) {
            debut({{"op", job}});
            if (job == QLatin1String("tri")) {
                TrieMagasin();
            } else if (job == QLatin1String("resauve")) {
                // The items first put in the bracket frame (the same texts), so that the re-save has
                // every item to write again.
                QByteArray octets;
                if (donnees::LitFichierEntier(CheminsFichiers.CheminRecettes2, octets)) {
                    ParcourtTextesRecettes(CheminsFichiers.CheminRecettes2, [&octets](qint64 p, qint64) {
                        const qint64 f = octets.indexOf(')', p);
                        if (octets[p] == '(' && f > p) {
                            octets[p] = '[';
                            octets[f] = ']';
                        }
                    });
                    donnees::RemplaceContenuFichier(CheminsFichiers.CheminRecettes2, octets);
                    CreeIndexRecettes();
                }
                ResauveToutesRecettes();
            } else if (job == QLatin1String("indexation")) {
                ReindexeToutesRecettes();
            } else {
                int nombre = 0;
                BasculeRecettesPersonnelles(nombre);
            }
            fin();
        } else if (choix < 25 || NbRecettes < 5) {
            const QString t = QStringLiteral("Texte ") + tag + QStringLiteral(" v1#avec une seconde ligne");
            const bool p = alea(0, 3) == 0;
            op = {{"op", "ajout"}, {"titre", QStringLiteral("Titre ") + tag + QStringLiteral(" v1")}, {"texte", t}, {"perso", p}};
            debut(op);
            AjouteRecetteMagasin(EntreeRecette{op["titre"].toString(), QString(), QString(), QString(), "0", "2"}, t, p);
            fin();
        } else if (choix < 35 && !sienne.isEmpty()) {
            const QString c = QStringLiteral("Commentaire ") + sienne + QStringLiteral(" n") + QString::number(k);
            debut({{"op", "commentaire"}, {"n", n}, {"commentaire", c}});
            EnregistreCommentaire(clsCRC32::CRCdeChaine(texte), c, false);
            fin();
        } else if (choix < 40 && existe && !EstFavorite(n)) {
            debut({{"op", "favori"}, {"n", n}});
            MajFavori(true, n);
            fin();
        } else if (choix < 45 && existe) {
            const QString ing = QStringLiteral("ingrédient ") + tag;
            debut({{"op", "course"}, {"n", n}, {"ingredient", ing}});
            AjouteIngredientCommissions(ing, QString(), e.Titre, n);
            fin();
        } else if (choix < 60 && !sienne.isEmpty()) {
            const QString saisi = QStringLiteral("Texte ") + sienne + QStringLiteral(" v") + QString::number(k)
                                  + QStringLiteral("\r\nrevu ") + QString(alea(0, 40), QLatin1Char('x'));
            const bool p = alea(0, 3) == 0;
            debut({{"op", "texte"}, {"n", n}, {"texte", FormeStockee(saisi)}, {"perso", p}});
            QString cle = clsCRC32::CRCdeChaine(texte);
            MetAJourRecette(QStringLiteral("R-") + QString::number(n), true, saisi, p, cle);
            fin();
        } else if (choix < 70 && !sienne.isEmpty()) {
            e.Titre = QStringLiteral("Titre ") + sienne + QStringLiteral(" v") + QString::number(k);
            debut({{"op", "titre"}, {"n", n}, {"titre", e.Titre}});
            EcritFicheRecette(e, n, false, false);
            fin();
        } else if (choix < 85 && existe) {
            debut({{"op", "suppression"}, {"n", n}});
            if (ancien)
                supprimeAncien(n, clsCRC32::CRCdeChaine(texte));
            else
                SupprimeRecette(n, clsCRC32::CRCdeChaine(texte));
            fin();
        } else if (existe) {
            // A batch: a few recipes of this program rewritten, maybe one recipe removed.
            std::map<int, ModificationRecette> lot;
            QJsonArray mods;
            for (int i = 0, nb = alea(1, 4); i < nb; ++i) {
                const int m = alea(1, NbRecettes);
                EntreeRecette em;
                QString tm;
                bool pm = false;
                if (lot.count(m) || !lit(m, em, tm, pm))
                    continue;
                const QString s = etiquette(em.Titre);
                if (s.isEmpty() || alea(0, 4) == 0) {
                    if (lot.size() + 1 >= size_t(NbRecettes))
                        continue;
                    lot[m].supprimee = true;
                    mods.append(QJsonObject{{"n", m}, {"supprimee", true}});
                    continue;
                }
                em.Titre = QStringLiteral("Titre ") + s + QStringLiteral(" v") + QString::number(k);
                const QString nt = QStringLiteral("Texte ") + s + QStringLiteral(" v") + QString::number(k)
                                   + QStringLiteral(" (lot)#") + QString(alea(0, 60), QLatin1Char('y'));
                lot[m] = {false, em, nt, pm, {}};
                mods.append(QJsonObject{{"n", m}, {"supprimee", false}, {"titre", em.Titre}, {"texte", nt}, {"perso", pm}});
            }
            if (lot.empty())
                continue;
            debut({{"op", "lot"}, {"mods", mods}});
            ReecritMagasin(lot, QStringLiteral("lot"));
            fin();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return enfant_coupures::Lance(argc, argv, travaille);
}
