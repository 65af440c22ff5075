// The search-by-words window: its refusals, the hit tree it fills, the memorised search and marks, and a
// replacement run checked by the independent store reader.
#include "environnement_fenetres.h"
#include "recipes/Categories.h"
#include "recipes/Commentaires.h"
#include "recipes/RecherchesMemorisees.h"
#include "shared/ClsCRC32.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreRechParMots.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

namespace {
// Fixture with a recipe store and a list window whose picture lists, type box and type tree are
// filled, so a search can build its hit tree. The tests add recipes with ajouteTexte, drive the
// window through its controls and cmdRechMot_Click, then read the outcome from hits, the captured
// status texts, the recorded message boxes and the store bytes.
class RechParMots : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        QDir(dossier.path()).mkpath(QStringLiteral("Photos"));
        frmListeRecettes *l = frmListeRecettes::instance();
        remplitImages(l->ImageListePrincipale);
        remplitImages(l->ImagePlats);
        l->RemplitComboTypes();
        l->RemplitArbreTypes();
        // Empty texts are dropped, so statuts.last() gives the last real status message even when
        // a blank one follows it. The lambda captures this and must not be called once the fixture
        // is gone.
        LiensFenetres.AfficheStatut = [this](const QString &p2, const QString &p3, bool) {
            if (!p3.isEmpty())
                statuts << p3;
            if (!p2.isEmpty())
                statuts2 << p2;
        };
    }
    void TearDown() override
    {
        // The window is deleted before the base class tears down its environment, and instance()
        // is asked for only when a window exists.
        if (frmRechParMots::existe())
            delete frmRechParMots::instance();
        // RecetteAffichee is global: without this reset, the shown key and the modified flag set
        // by the replacement test would carry over into the next test.
        RecetteAffichee = EtatRecetteAffichee{};
        EnvironnementFenetres::TearDown();
    }

    // Recipes are numbered from 1 in the order of the calls, which is where the keys R-1, R-2 and
    // so on in the expectations come from. A failed ASSERT here leaves only this helper: the
    // calling test is marked as failed but runs on.
    static void ajouteTexte(const QString &titre, const QString &type, const QString &texte, const QString &cat1 = QString())
    {
        ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{titre, QString(), cat1, QString(), QStringLiteral("3"), type}, texte, false));
    }

    static QStringList hits()
    {
        QStringList r;
        ArbreCles *a = frmListeRecettes::instance()->ListeRecettesAffichees;
        // The tree counts its items from 1. Nodes whose key does not start with "R-" are skipped,
        // and the tree's order is kept, so comparing the result checks the order of the hits as
        // well. Recipe 3 titled Salade gives "R-3|Salade".
        for (int i = 1; i <= a->Count(); ++i)
            if (a->Item(i).Key().startsWith(QLatin1String("R-")))
                r << a->Item(i).Key() + QLatin1Char('|') + a->Item(i).Text();
        return r;
    }

    // Joins the raw bytes of both store files, so one comparison shows whether a search changed
    // either of them, even by a rewrite of the same length.
    QByteArray etatMagasin() const
    {
        return testsupport::readBytes(CheminsFichiers.CheminRecettes) + testsupport::readBytes(CheminsFichiers.CheminRecettes2);
    }

    QStringList statuts2;
};
}

TEST_F(RechParMots, FenetreEtSesCases)
{
    // The other tests rely on these starting values and set only what differs: a string search
    // rather than whole words, the title as a ticked zone, all recipes rather than the listed
    // ones, and "Ou" between zones.
    frmRechParMots *f = frmRechParMots::instance();
    EXPECT_TRUE(f->TypeMotCherche[1]->isChecked());
    EXPECT_TRUE(f->Check1[0]->isChecked());
    EXPECT_FALSE(f->Check1[2]->isChecked());
    EXPECT_TRUE(f->Option1[0]->isChecked());
    EXPECT_EQ(f->Combo2->currentText(), QStringLiteral("Ou"));
    EXPECT_EQ(f->ExempleRech[0]->text(), QStringLiteral("Ex : \"chocolat gâteau\", \"poulet poivron\""));
    f->Check1[1]->setChecked(true);
    // isHidden is asked rather than isVisible because the test never shows the window: a child of
    // an unshown window is not visible in any case, while isHidden tells whether the child itself
    // was hidden.
    EXPECT_FALSE(f->cmboNbIngredients->isHidden());
    f->Check1[1]->setChecked(false);
    EXPECT_TRUE(f->cmboNbIngredients->isHidden());
    f->RemplacerPar->setChecked(true);
    EXPECT_FALSE(f->TxtRemplace->isHidden());
    // The personal filter needs the text: ticking it ticks the text zone, which cannot be unticked then.
    f->Check5->setChecked(true);
    EXPECT_TRUE(f->Check1[2]->isChecked());
    f->Check1[2]->setChecked(false);
    EXPECT_TRUE(f->Check1[2]->isChecked());
    // Ticking the filter and the refused unticking give one message between them. ASSERT stops the
    // test here if there is none, as the next lines index the first entry.
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("L'option de recherche 'Seulement dans les recettes "
                                                      "personnelles' nécessite une recherche par contenu."));
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Information);
}

TEST_F(RechParMots, RefusSansRienChanger)
{
    ajouteTexte(QStringLiteral("Poulet basquaise"), QStringLiteral("2"), QStringLiteral("poulet"));
    frmRechParMots *f = frmRechParMots::instance();
    // Taken once the only recipe is in: each refusal below must leave these bytes exactly as they
    // are.
    const QByteArray magasin = etatMagasin();
    struct Cas {
        std::function<void()> prepare;
        QString message;
    };
    // The lambdas capture f by reference because the loop deletes the window and assigns a new one
    // to f before each case. A captured copy would point to a deleted window. Each lambda changes
    // only what brings on its refusal. In the fourth case, for instance, the title is unticked and
    // Check1[1] ticked, which shows that Check1[1] alone does not count as a search zone.
    const std::vector<Cas> cas = {
        {[&] { f->TypeMotCherche[0]->setChecked(true); f->RemplacerPar->setChecked(true); f->TxtRemplace->setText("x"); },
         QStringLiteral("Le rechercher/remplacer ne fonctionne pas sur une recherche par mot entier.")},
        {[&] { f->SeulmtRecettesAvecCom->setChecked(true); f->Check1[2]->setChecked(false); },
         QStringLiteral("La recherche dans les commentaires de recettes nécessite de cocher la recherche dans le texte.")},
        {[&] { f->RemplacerPar->setChecked(true); f->TxtRemplace->setText(QStringLiteral("poulet")); },
         QStringLiteral("Les termes à rechercher et à remplacer sont identiques !")},
        {[&] { f->Check1[0]->setChecked(false); f->Check1[1]->setChecked(true); },
         QStringLiteral("Aucune zone de recherche n'est spécifiée !")},
        {[&] { f->TypeMotCherche[0]->setChecked(true); f->TextCherche->setText(QStringLiteral(" ,; # ! ")); },
         QStringLiteral("Le texte à rechercher ne contient aucun mot : les espaces et les caractères , . ; ( ) : [ ] ! ' # "
                        "séparent les mots.")},
        {[&] { f->TextCherche->setText(QStringLiteral("   ")); },
         QStringLiteral("La chaine à rechercher ne contient que des espaces.")},
        {[&] { f->RemplacerPar->setChecked(true); f->TxtRemplace->setText(QStringLiteral("Dinde ☃")); },
         QStringLiteral("Le caractère « ☃ » ne peut pas être enregistré dans les fichiers du logiciel. Remplacez-le, "
                        "puis enregistrez de nouveau.")},
        {[&] { f->Option1[1]->setChecked(true); },
         QStringLiteral("Aucune recette de listée. Il faut sélectionner une recherche sur toutes les recettes")},
    };
    for (const Cas &c : cas) {
        // A fresh window for each case: every box back to its state at creation.
        delete frmRechParMots::instance();
        f = frmRechParMots::instance();
        // Set before prepare runs, so the cases about the searched text itself can replace it.
        f->TextCherche->setText(QStringLiteral("poulet"));
        c.prepare();
        // Cleared after prepare, since ticking boxes can raise messages of its own: the count
        // below then concerns the click alone.
        repondeur.vues.clear();
        f->cmdRechMot_Click();
        ASSERT_EQ(repondeur.vues.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(repondeur.vues[0].texte, c.message);
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        EXPECT_TRUE(hits().isEmpty());
        EXPECT_EQ(debuts, 0);
        EXPECT_EQ(etatMagasin(), magasin);
    }
    // A refused search is not memorised either: after all the cases, the list of searches has
    // still not been written.
    EXPECT_FALSE(QFile::exists(dossier.path() + QStringLiteral("/Tmp/ListeRecherches.tmp")));

    // An empty store.
    testsupport::writeBytes(CheminsFichiers.CheminRecettes, QByteArray());
    testsupport::writeBytes(CheminsFichiers.CheminRecettes2, QByteArray());
    // Emptying the files on disk does not change what the program holds in memory, so the caches
    // and the recipe count are reset by hand to match.
    OublieCachesMagasin();
    NbRecettes = 0;
    delete frmRechParMots::instance();
    f = frmRechParMots::instance();
    f->TextCherche->setText(QStringLiteral("poulet"));
    repondeur.vues.clear();
    f->cmdRechMot_Click();
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Aucune recette enregistrée.")});
}

TEST_F(RechParMots, RemplitLArbreMemoriseEtMarque)
{
    ajouteTexte(QStringLiteral("Poulet basquaise"), QStringLiteral("2"), QStringLiteral("Couper#poivrons"));
    ajouteTexte(QStringLiteral("Poulet basquaise"), QStringLiteral("2"), QStringLiteral("autre"));
    ajouteTexte(QStringLiteral("Salade"), QStringLiteral("1"), QStringLiteral("salade, poulet#poivrons"));
    ajouteTexte(QStringLiteral("Tarte"), QStringLiteral("3"), QStringLiteral("pommes"));
    frmRechParMots *f = frmRechParMots::instance();
    f->TypeMotCherche[0]->setChecked(true);
    f->Check1[2]->setChecked(true);
    // Both words must lie in the same zone. Recipe 1 has "Poulet" in its title and "poivrons" in
    // its text, so neither zone holds both and it is no hit. Recipe 3 has both in its text, where
    // the comma and the "#" separate words.
    f->TextCherche->setText(QStringLiteral("poulet poivrons"));
    f->cmdRechMot_Click();
    EXPECT_TRUE(repondeur.vues.empty());
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-3|Salade")}));
    EXPECT_EQ(statuts.last(), QStringLiteral("1 recette proposée"));
    EXPECT_TRUE(MarquesRecherche.MarqueMotsEntiers);
    EXPECT_FALSE(MarquesRecherche.MarqueChaine);
    EXPECT_EQ(MarquesRecherche.TermesRecherche, QStringLiteral("poulet poivrons"));
    ASSERT_FALSE(LitListeRecherches().empty());
    EXPECT_EQ(LitListeRecherches().front().libelle, QStringLiteral("Recherche sur \"poulet poivrons\""));
    EXPECT_EQ(LitListeRecherches().front().genre, RechercheParMots);
    EXPECT_FALSE(frmListeRecettes::instance()->ListeRecettesAffichees->isHidden());

    // "Ou", title only: equal titles in a row get their suffix.
    f->Check1[2]->setChecked(false);
    f->TextCherche->setText(QStringLiteral("poulet"));
    f->cmdRechMot_Click();
    // Recipe 3 drops out because it has the word only in its text, which is no longer searched.
    // The match ignores case: "poulet" finds "Poulet". The " {2}" belongs to the list only, and
    // recipe 2 listed alone further down has no suffix.
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-1|Poulet basquaise"), QStringLiteral("R-2|Poulet basquaise {2}")}));

    // Listed mode narrows the listed recipes; a search without hit keeps the tree and says so.
    f->Option1[1]->setChecked(true);
    f->Check1[0]->setChecked(false);
    f->Check1[2]->setChecked(true);
    f->TextCherche->setText(QStringLiteral("autre"));
    f->cmdRechMot_Click();
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-2|Poulet basquaise")}));
    // Recipe 4 does contain "pommes", but it is not among the listed recipes, so the narrowed
    // search finds nothing.
    f->TextCherche->setText(QStringLiteral("pommes"));
    f->cmdRechMot_Click();
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Aucune recette ne correspond à votre recherche.")});
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-2|Poulet basquaise")}));
    EXPECT_EQ(statuts.last(), QStringLiteral("1 recette proposée"));

    // A stop request ends the scan before the next recipe.
    f->Option1[0]->setChecked(true);
    LiensFenetres.ArretTraitementDemande = [] { return true; };
    repondeur.vues.clear();
    f->cmdRechMot_Click();
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Aucune recette ne correspond à votre recherche.")});
}

TEST_F(RechParMots, RemplacementEnUneReecriture)
{
    ajouteTexte(QStringLiteral("Poulet basquaise"), QStringLiteral("2"), QStringLiteral("Couper le Poulet#poivrons"),
                QStringLiteral("Poulet"));
    ajouteTexte(QStringLiteral("Tarte"), QStringLiteral("3"), QStringLiteral("pommes"));
    ajouteTexte(QStringLiteral("Salade"), QStringLiteral("1"), QStringLiteral("Poulet froid"));
    ajouteTexte(QStringLiteral("Poulet rôti"), QStringLiteral("2"), QStringLiteral("Four"));
    // Gives the run an existing category index to bring up to date, which is checked at the end of
    // the test.
    ASSERT_TRUE(EcritIndexCategories());
    const QString avis = QStringLiteral("Très bon");
    // The comment is stored under the CRC of the recipe's text. Replacing a word changes that CRC,
    // so the comment has to move to the new key or it would no longer be found.
    ASSERT_TRUE(EnregistreCommentaire(clsCRC32::CRCdeChaine(QStringLiteral("Couper le Poulet#poivrons")), avis, false));
    testsupport::writeBytes(dossier.path() + QStringLiteral("/Photos/Poulet basquaise.jpg"), "photo");
    // The shown recipe is number 1: it is shown again from the new store.
    RecetteAffichee.CleNoeudAffiche = QStringLiteral("R-1");
    RecetteAffichee.TexteRecetteModifie = true;
    QStringList reaffichees;
    LiensFenetres.AfficheContenuRecette = [&](const QString &cle, const QString &, int) { reaffichees << cle; };

    frmRechParMots *f = frmRechParMots::instance();
    f->TextCherche->setText(QStringLiteral("Poulet"));
    f->Check1[2]->setChecked(true);
    f->Check1[3]->setChecked(true);
    // "Et": recipe 4's title matches, its text does not: its title is replaced and counted, the recipe
    // is not listed.
    f->Combo2->setCurrentIndex(0);
    f->RemplacerPar->setChecked(true);
    f->TxtRemplace->setText(QStringLiteral("Dinde"));
    f->cmdRechMot_Click();

    // Recipe 1 counts three times, for its title, its category and its text, and recipe 4 once,
    // for its title. Recipe 3 has the word in its text but not in its title: under "Et" it is
    // neither counted nor changed.
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("4 remplacements effectués.")});
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-1|Dinde basquaise")}));
    EXPECT_FALSE(f->RemplacerPar->isChecked());
    EXPECT_TRUE(MarquesRecherche.MarqueChaine);
    // The marks follow the new word, as the old one is no longer in the replaced text.
    EXPECT_EQ(MarquesRecherche.TermesRecherche, QStringLiteral("Dinde"));
    EXPECT_EQ(reaffichees, QStringList{QStringLiteral("R-1")});
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);

    // The store read back whole by the independent reader, indexes in step.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(MIJOTIN_SOURCE_DIR "/tests/recipes/lit_magasin.py"), dossier.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Output that is not valid JSON gives an empty object, whose "erreurs" would be empty too. The
    // size check on the entries below is what catches that case.
    const QJsonObject l = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_TRUE(l.value("erreurs").toArray().isEmpty()) << QJsonDocument(l.value("erreurs").toArray()).toJson().toStdString();
    const QJsonArray entrees = l.value("entrees").toArray();
    const QJsonArray textes = l.value("textes").toArray();
    ASSERT_EQ(entrees.size(), 4);
    const QStringList titres{"Dinde basquaise", "Tarte", "Salade", "Dinde rôti"};
    const QStringList corps{"Couper le Dinde#poivrons", "pommes", "Poulet froid", "Four"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entrees[i].toArray()[0].toString(), titres[i]);
        EXPECT_EQ(textes[i].toObject().value("corps").toString(), corps[i]);
    }
    EXPECT_EQ(entrees[0].toArray()[2].toString(), QStringLiteral("Dinde"));
    // The program's own readers agree: entries, texts through the content index, the comment.
    EntreeRecette e;
    QString texte;
    bool perso = false;
    ASSERT_TRUE(LitRecette(1, e, texte, perso));
    EXPECT_EQ(texte, QStringLiteral("Couper le Dinde#poivrons"));
    // Recipe 4 comes after a text that became one character shorter ("Poulet" to "Dinde"), so
    // reading it back checks that the recipes behind a changed one are still found.
    ASSERT_TRUE(LitRecette(4, e, texte, perso));
    EXPECT_EQ(texte, QStringLiteral("Four"));
    EXPECT_EQ(LitCommentaire(clsCRC32::CRCdeChaine(QStringLiteral("Couper le Dinde#poivrons"))), avis);
    // The photo follows the title; the category index names the new category.
    EXPECT_TRUE(QFile::exists(dossier.path() + QStringLiteral("/Photos/Dinde basquaise.jpg")));
    EXPECT_FALSE(QFile::exists(dossier.path() + QStringLiteral("/Photos/Poulet basquaise.jpg")));
    EXPECT_TRUE(testsupport::readBytes(CheminsFichiers.CheminContenusCategories).contains("Dinde"));
    EXPECT_TRUE(RecetteSauveeAvant);
}

TEST_F(RechParMots, RemplacementArreteParLaLimite)
{
    for (int i = 1; i <= 3; ++i)
        ajouteTexte(QStringLiteral("Poulet %1").arg(i), QStringLiteral("2"), QStringLiteral("texte"));
    // The name that the photo of recipe 1 would take is already in use. The two files have
    // different contents, so an overwrite would show.
    testsupport::writeBytes(dossier.path() + QStringLiteral("/Photos/Dinde 1.jpg"), "déjà");
    testsupport::writeBytes(dossier.path() + QStringLiteral("/Photos/Poulet 1.jpg"), "photo");
    // With a limit of two matches, the run ends before "Poulet 3", which is neither replaced nor
    // listed.
    ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"), QStringLiteral("2"));
    frmRechParMots *f = frmRechParMots::instance();
    f->TextCherche->setText(QStringLiteral("Poulet"));
    f->RemplacerPar->setChecked(true);
    f->TxtRemplace->setText(QStringLiteral("Dinde"));
    f->cmdRechMot_Click();
    // All the outcomes come in a single message, its parts separated by "\r": the count, the limit
    // reached and the photo left under its old name.
    EXPECT_EQ(repondeur.textes(),
              QStringList{QStringLiteral("2 remplacements effectués.\rLa recherche s'est arrêtée à la limite de 2 "
                                         "correspondances : relancez-la pour remplacer dans les recettes suivantes.\r"
                                         "Photos non renommées (le nom du nouveau titre est déjà pris) : Poulet 1.jpg")});
    EXPECT_EQ(hits(), (QStringList{QStringLiteral("R-1|Dinde 1"), QStringLiteral("R-2|Dinde 2")}));
    EXPECT_EQ(testsupport::readBytes(dossier.path() + QStringLiteral("/Photos/Dinde 1.jpg")), QByteArray("déjà"));
    EXPECT_TRUE(QFile::exists(dossier.path() + QStringLiteral("/Photos/Poulet 1.jpg")));
}
