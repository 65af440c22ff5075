// The search by ingredients ("Proposer") on a small store written through the store's own writers, the
// choice kept in the ingredient base, and the selection files.
#include "environnement_fenetres.h"
#include "ingredients/FichierSelection.h"
#include "ingredients/RechercheIngredients.h"
#include "recipes/RecherchesMemorisees.h"
#include "shared/FonctionsChaine.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <thread>

namespace {

EnregIngredient enreg(const QString &nom, float groupe = 0)
{
    EnregIngredient e;
    e.ACTIF = true;
    e.NOMAFFICHE = e.NOMSING = e.NOMSINGRECH = nom;
    e.GROUPE = groupe;
    e.CAT = 1;
    e.SOUSGROUPE = -1;
    e.NUMDEFAUT = -1;
    e.CALCRU = e.PROCRU = e.GLUCRU = e.LIPCRU = -1;
    return e;
}

EnregIngredient groupe(const QString &nom, float numero, float parent)
{
    EnregIngredient e = enreg(nom, numero);
    e.ESTGROUPE = true;
    e.SOUSGROUPE = parent;
    return e;
}

// Record numbers of the base below.
enum : int { Legumes = 1, Racines, Fromages, Poireau, Carotte, Comte, Creme, Lardons, Oeuf, Premier = 10 };
constexpr int NbSupplementaires = 32; // records Premier.. for the limits of the lists

class RechercheIngredients : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        ASSERT_TRUE(QFile::copy(testsupport::fixture(QStringLiteral("windows/ListeCategories.dat")),
                                CheminsFichiers.CheminListeCategories));
        std::vector<EnregIngredient> base = {
            groupe(QStringLiteral("Légumes"), 1, -1),
            groupe(QStringLiteral("Racines"), 2, 1),
            groupe(QStringLiteral("Fromages"), 3, -1),
            enreg(QStringLiteral("Poireau"), 1),
            enreg(QStringLiteral("Carotte"), 2),
            enreg(QStringLiteral("Comté"), 3),
            enreg(QStringLiteral("Crème")),
            enreg(QStringLiteral("Lardons")),
            enreg(QStringLiteral("Oeuf")),
        };
        for (int i = 1; i <= NbSupplementaires; ++i)
            base.push_back(enreg(QStringLiteral("Zz%1").arg(i, 2, 10, QLatin1Char('0'))));
        for (size_t k = 0; k < base.size(); ++k)
            ASSERT_TRUE(EcritIngredient(int(k) + 1, base[k]));
        NbIngredients = int(base.size());
        ASSERT_TRUE(InitialiseBaseIngredients());

        ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR"), QStringLiteral("100"));
        ModifieValeurOption(QStringLiteral("SE_LIMITER_INGREDIENTS_RECHERCHES"), QStringLiteral("N"));
        LiensFenetres.AfficheStatut = [this](const QString &p2, const QString &p3, bool) {
            if (!p2.isEmpty())
                statuts2 << p2;
            if (!p3.isEmpty())
                statuts << p3;
        };

        // One edge case per recipe: title, codes, ingredient count, dish type.
        const char *recettes[][4] = {
            {"Poireaux lardons", "/(Légumes)Poireau/Lardons/", "2", "2"},                          // 1
            {"Quiche", "/Crème/(Légumes)Poireau/Lardons/Oeuf/", "4", "2"},                        // 2
            {"Carottes râpées", "/(Légumes)(Racines)Carotte/", "1", "1"},                          // 3
            {"Gratin", "/(Légumes)(Racines)Carotte/(Fromages)Comté/Oeuf/", "3", "2"},              // 4
            {"Compte à 0.4", "/(Légumes)Poireau/", "0.4", "2"},                                    // 5
            {"Type inconnu", "/(Légumes)Poireau/", "1", "9"},                                      // 6
            {"Type vide", "/(Légumes)Poireau/", "1", ""},                                          // 7
            {"Flan", "/Oeuf/", "1", "3"},                                                          // 8
            {"Poêlée", "/(Légumes)(Racines)Carotte/(Légumes)Poireau/", "2", "1"},                  // 9
            {"Jardinière", "/[Légumes]/", "1", "1"},                                               // 10
            {"Poireaux lardons", "/(Légumes)Poireau/Lardons/", "2", "2"},                          // 11
        };
        for (const auto &r : recettes)
            ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString(),
                                                            QString(), QString::fromUtf8(r[2]),
                                                            QString::fromUtf8(r[3])},
                                             QStringLiteral("Texte"), false));

        frmListeRecettes *liste = frmListeRecettes::instance();
        remplitImages(liste->ImageListePrincipale);
        fenetre = frmRechParIngredients::instance();
        fenetre->RemplitChoixTypePlat();
        fenetre->ConstruitArbreSelection(QString());
    }

    static void etat(int n, float e)
    {
        EnregIngredient r = LitIngredient(n);
        r.EtatIngredient = e;
        ASSERT_TRUE(EcritIngredient(n, r));
    }
    static void aucunChoix()
    {
        for (int n = 1; n <= NbIngredients; ++n)
            if (LitIngredient(n).EtatIngredient != 0)
                etat(n, 0);
    }
    // The hits as the tree shows them, in tree order: "type>text".
    static QStringList resultats()
    {
        ArbreCles *a = frmListeRecettes::instance()->ListeRecettesAffichees;
        QStringList r;
        for (int i = 1; i <= a->Count(); ++i) {
            Noeud n = a->Item(i);
            if (n.Key().startsWith(QLatin1String("R-")))
                r << n.Parent().Key() + QLatin1Char('>') + n.Text();
        }
        return r;
    }

    frmRechParIngredients *fenetre = nullptr;
    QStringList statuts2;
};

TEST_F(RechercheIngredients, CleIngredientEstLaFormeDesCodes)
{
    EXPECT_EQ(CleIngredient(LitIngredient(Carotte)), QStringLiteral("/(Légumes)(Racines)Carotte/"));
    EXPECT_EQ(CleIngredient(LitIngredient(Poireau)), QStringLiteral("/(Légumes)Poireau/"));
    EXPECT_EQ(CleIngredient(LitIngredient(Lardons)), QStringLiteral("/Lardons/"));
}

// The scoring's edge cases, one row per choice: states set in the base, options, the hits shown.
TEST_F(RechercheIngredients, TableDesCas)
{
    struct Cas {
        const char *nom;
        std::vector<std::pair<int, float>> choix;
        QStringList attendus;
        bool seLimiter = false;
        const char *limite = "100";
        int seulType = 0; // FiltrePlat ticked with only this dish type ticked
    };
    const std::vector<Cas> cas = {
        // A count of "0.4" is no candidate; a dish type with no row is skipped; an empty one reads as 2.
        {"ingrédient voulu", {{Poireau, 1}},
         {"T-2>Type vide   [100 %]", "T-2>Poireaux lardons   [50 %]", "T-1>Poêlée   [50 %]",
          "T-2>Poireaux lardons   [50 %]", "T-2>Quiche   [25 %]"}},
        // "(g)" counted once per item; "[g]" only when no "(g)"; 1/3 is 33 %.
        {"groupe voulu", {{Legumes, 1}},
         {"T-1>Carottes râpées   [100 %]", "T-2>Type vide   [100 %]", "T-1>Poêlée   [100 %]",
          "T-1>Jardinière   [100 %]", "T-2>Poireaux lardons   [50 %]", "T-2>Poireaux lardons {2}   [50 %]",
          "T-2>Gratin   [33 %]", "T-2>Quiche   [25 %]"}},
        // Forbidden only: every candidate without it, at 0 %, in store order.
        {"interdit seul", {{Creme, 3}},
         {"T-2>Poireaux lardons   [0 %]", "T-1>Carottes râpées   [0 %]", "T-2>Gratin   [0 %]",
          "T-2>Type vide   [0 %]", "T-3>Flan   [0 %]", "T-1>Poêlée   [0 %]", "T-1>Jardinière   [0 %]",
          "T-2>Poireaux lardons   [0 %]"}},
        {"obligatoire et voulu", {{Lardons, 2}, {Oeuf, 1}},
         {"T-2>Poireaux lardons   [50 %]", "T-2>Quiche   [50 %]", "T-2>Poireaux lardons   [50 %]"}},
        {"groupe obligatoire", {{Fromages, 2}}, {"T-2>Gratin   [33 %]"}},
        {"groupe interdit", {{Poireau, 1}, {Racines, 3}},
         {"T-2>Type vide   [100 %]", "T-2>Poireaux lardons   [50 %]", "T-2>Poireaux lardons {2}   [50 %]",
          "T-2>Quiche   [25 %]"}},
        {"se limiter aux ingrédients proposés", {{Poireau, 1}, {Lardons, 1}},
         {"T-2>Poireaux lardons   [100 %]", "T-2>Type vide   [100 %]", "T-2>Poireaux lardons   [100 %]"},
         true},
        {"limite 0 : un résultat", {{Poireau, 1}}, {"T-2>Type vide   [100 %]"}, false, "0"},
        {"limite 2 : les deux meilleurs", {{Legumes, 1}},
         {"T-1>Carottes râpées   [100 %]", "T-2>Type vide   [100 %]"}, false, "2"},
        {"filtre par type", {{Poireau, 1}}, {"T-1>Poêlée   [50 %]"}, false, "100", 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        aucunChoix();
        for (const auto &[n, e] : c.choix)
            etat(n, e);
        ModifieValeurOption(QStringLiteral("SE_LIMITER_INGREDIENTS_RECHERCHES"), QLatin1String(c.seLimiter ? "O" : "N"));
        ModifieValeurOption(QStringLiteral("NB_RESULTATS_RECH_INGR"), QString::fromLatin1(c.limite));
        fenetre->FiltrePlat->setChecked(c.seulType != 0);
        for (int t = 1; t <= 3; ++t)
            fenetre->ChoixTypePlat->Item(QStringLiteral("T-") + QString::number(t)).setChecked(c.seulType == 0 || c.seulType == t);
        repondeur.vues.clear();
        fenetre->Command1_Click();
        EXPECT_TRUE(repondeur.textes().isEmpty()) << repondeur.textes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(resultats(), c.attendus);
        EXPECT_TRUE(statuts.last().startsWith(
            TexteSelonNombre(c.attendus.size(), QStringLiteral("# recette proposée"), QStringLiteral("# recettes proposées"))
            + QStringLiteral(" en ")));
    }
    // Each run was memorised, with the names of the choice.
    const std::vector<RechercheMemorisee> memo = LitListeRecherches();
    ASSERT_FALSE(memo.empty());
    EXPECT_EQ(memo.front().genre, RechercheParIngredients);
    EXPECT_EQ(memo.front().libelle, QStringLiteral("Ingrédients : Poireau"));
}

TEST_F(RechercheIngredients, DeroulementStatutsMarquesEtAucunResultat)
{
    LiensFenetres.OptionColoreIngredients = [] { return true; };
    etat(Racines, 1);
    etat(Lardons, 3);
    fenetre->Command1_Click();
    EXPECT_EQ(debuts, 1);
    EXPECT_EQ(fins, 1);
    EXPECT_TRUE(statuts2.contains(QStringLiteral("Tri des recettes")));
    // The sort shows the position it places, from 1.
    EXPECT_TRUE(statuts2.contains(QStringLiteral("1 recettes correspondantes.")));
    EXPECT_TRUE(statuts2.contains(QStringLiteral("3 recettes correspondantes.")));
    EXPECT_FALSE(statuts2.contains(QStringLiteral("4 recettes correspondantes.")));
    EXPECT_EQ(resultats().size(), 3);
    // Terms: each chosen name and the members of a chosen group, forbidden ones included.
    EXPECT_TRUE(MarquesRecherche.MarqueIngredients);
    EXPECT_EQ(MarquesRecherche.TermesRecherche, QStringLiteral("/Racines/Carotte/Lardons/"));

    // No hit: only the dish-type roots, the singular text with 0, nothing memorised.
    const size_t memorisees = LitListeRecherches().size();
    aucunChoix();
    etat(Comte, 2);
    etat(Lardons, 2);
    fenetre->Command1_Click();
    EXPECT_TRUE(resultats().isEmpty());
    EXPECT_EQ(frmListeRecettes::instance()->ListeRecettesAffichees->Count(), 3);
    EXPECT_TRUE(statuts.last().startsWith(QStringLiteral("0 recette proposée en ")));
    EXPECT_FALSE(statuts.last().endsWith(QLatin1Char('.')));
    EXPECT_EQ(LitListeRecherches().size(), memorisees);
}

TEST_F(RechercheIngredients, RefusLaissentLArbreDesResultats)
{
    etat(Poireau, 1);
    fenetre->Command1_Click();
    const QStringList avant = resultats();
    ASSERT_FALSE(avant.isEmpty());

    struct Refus {
        const char *nom;
        std::function<void()> prepare;
        QString message;
    };
    auto etats = [](int premier, int nombre, float e) {
        for (int i = 0; i < nombre; ++i)
            etat(premier + i, e);
    };
    const std::vector<Refus> refus = {
        {"aucun ingrédient", [] {}, QStringLiteral("Aucun ingrédient sélectionné !")},
        {"32 voulus", [&] { etats(Premier, 32, 1); }, QStringLiteral("Trop d'ingrédients à contrôler !")},
        {"22 obligatoires", [&] { etats(Premier, 22, 2); }, QStringLiteral("Trop d'ingrédients obligatoires.")},
        {"22 interdits", [&] { etats(Premier, 22, 3); }, QStringLiteral("Trop d'ingrédients à éviter.")},
    };
    for (const Refus &r : refus) {
        SCOPED_TRACE(r.nom);
        aucunChoix();
        r.prepare();
        repondeur.vues.clear();
        fenetre->Command1_Click();
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_EQ(repondeur.vues[0].texte, r.message);
        EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Exclamation);
        EXPECT_EQ(resultats(), avant);
    }
    // One less is accepted: 31 wanted, 21 required, 21 forbidden.
    for (float e : {1.0f, 2.0f, 3.0f}) {
        aucunChoix();
        etats(Premier, e == 1 ? 31 : 21, e);
        SelectionIngredients s;
        EXPECT_EQ(CollecteSelection(s, false), QString()) << e;
    }

    // No dish type taken.
    aucunChoix();
    etat(Poireau, 1);
    fenetre->FiltrePlat->setChecked(true);
    for (int t = 1; t <= 3; ++t)
        fenetre->ChoixTypePlat->Item(QStringLiteral("T-") + QString::number(t)).setChecked(false);
    repondeur.vues.clear();
    fenetre->Command1_Click();
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Aucun type de plat n'est demandé !")});
    EXPECT_EQ(resultats(), avant);

    // Groups: the limits count apart from the ingredients.
    SelectionIngredients s;
    aucunChoix();
    etats(Legumes, 3, 1);
    EXPECT_EQ(CollecteSelection(s, false), QString());
    EXPECT_EQ(s.GroupesVoulus, (QStringList{QStringLiteral("Légumes"), QStringLiteral("Racines"), QStringLiteral("Fromages")}));
    EXPECT_EQ(s.NomsSelection, QStringLiteral("Légumes, Racines, Fromages"));
}

TEST_F(RechercheIngredients, ConflitDeGroupeRemisAZeroDansLaBase)
{
    etat(Carotte, 2);   // required
    etat(Legumes, 3);   // its top group forbidden
    etat(Racines, 1);   // its own group wanted
    fenetre->Command1_Click();
    EXPECT_EQ(repondeur.textes(),
              (QStringList{QStringLiteral("Le groupe 'Légumes' est interdit alors que l'ingrédient 'Racines' est demandé !\r\n"
                                          "La sélection a été modifiée."),
                           QStringLiteral("Le groupe 'Racines' est demandé ainsi que l'ingrédient 'Carotte'.\r\n"
                                          "Il est inutile de cocher les deux : la sélection a été modifiée.")}));
    EXPECT_EQ(LitIngredient(Legumes).EtatIngredient, 0);
    EXPECT_EQ(LitIngredient(Racines).EtatIngredient, 0);
    EXPECT_EQ(LitIngredient(Carotte).EtatIngredient, 2);
    // The search went on with Carotte alone, and the "Sélection" tab shows the choice as it now is.
    EXPECT_EQ(resultats(), (QStringList{"T-1>Carottes râpées   [100 %]", "T-1>Poêlée   [50 %]", "T-2>Gratin   [33 %]"}));
    EXPECT_EQ(fenetre->OngletsIngredients->currentIndex(), 0);
    EXPECT_EQ(fenetre->ListeIngredients->Count(), 1);
}

TEST_F(RechercheIngredients, MagasinVideEtTriPartiel)
{
    // The partial sort: the first of equal maxima comes first, and the shown positions dominate the rest.
    std::vector<ResultatIngredients> t = {{10, 1}, {50, 2}, {30, 3}, {50, 4}, {90, 5}, {10, 6}, {70, 7}};
    TriMeilleursResultats(t, 3);
    EXPECT_EQ(t[0].numero, 5);
    EXPECT_EQ(t[1].numero, 7);
    EXPECT_EQ(t[2].numero, 4); // pos. 4 held the first 50 once 2 had moved down: the sort is not stable
    for (size_t i = 3; i < t.size(); ++i)
        EXPECT_LE(t[i].pourcentage, t[2].pourcentage);
    EXPECT_EQ(NombreResultatsAffiches(0, 5), 1);
    EXPECT_EQ(NombreResultatsAffiches(-3, 5), 1);
    EXPECT_EQ(NombreResultatsAffiches(100, 5), 5);
    EXPECT_EQ(NombreResultatsAffiches(100, 0), 0);

    // An empty store: no hit, no message.
    testsupport::writeBytes(CheminsFichiers.CheminRecettes, QByteArray());
    testsupport::writeBytes(CheminsFichiers.CheminRecettes2, QByteArray());
    OublieCachesMagasin();
    NbRecettes = 0;
    etat(Poireau, 1);
    fenetre->Command1_Click();
    EXPECT_TRUE(repondeur.textes().isEmpty());
    EXPECT_TRUE(resultats().isEmpty());
}

TEST_F(RechercheIngredients, ArbrePerimeReconstruitAvantDEcrireUneCoche)
{
    // The tree lists Poireau under its record number; then the base changes behind it: Poireau and
    // Carotte trade places (as a restructuring that moves records would).
    fenetre->OngletsIngredients->setCurrentIndex(1);
    Noeud poireau = fenetre->ListeIngredients->Item(QStringLiteral("I- ") + QString::number(Poireau));
    ASSERT_TRUE(poireau);
    EnregIngredient p = LitIngredient(Poireau), c = LitIngredient(Carotte);
    ASSERT_TRUE(EcritIngredient(Poireau, c));
    ASSERT_TRUE(EcritIngredient(Carotte, p));
    poireau.setChecked(true);
    fenetre->ListeIngredients_NodeCheck(poireau);
    EXPECT_EQ(LitIngredient(Carotte).NOMAFFICHE, QStringLiteral("Poireau"));
    EXPECT_EQ(LitIngredient(Carotte).EtatIngredient, 1);
    EXPECT_EQ(LitIngredient(Poireau).EtatIngredient, 0);
    // A tick on a tree that is up to date writes straight away.
    Noeud lardons = fenetre->ListeIngredients->Item(QStringLiteral("I- ") + QString::number(Lardons));
    ASSERT_TRUE(lardons);
    lardons.setChecked(true);
    fenetre->ListeIngredients_NodeCheck(lardons);
    EXPECT_EQ(LitIngredient(Lardons).EtatIngredient, 1);
}

// ---- Selection files ----

TEST_F(RechercheIngredients, FichierSelectionAllerRetour)
{
    etat(Poireau, 1);
    etat(Fromages, 2);
    etat(Creme, 3);
    repondeur.prevoitSaisie(dossier.path() + QStringLiteral("/Selections/choix"));
    fenetre->SauveSelection();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, QStringLiteral("Choisissez le nom du fichier sélection à sauvegarder"));
    EXPECT_EQ(repondeur.vues[0].filtre, QStringLiteral("Fichier de sélection d'ingrédients (*.sel)"));
    EXPECT_TRUE(QDir(dossier.path() + QStringLiteral("/Selections")).exists());
    const QString chemin = dossier.path() + QStringLiteral("/Selections/choix.sel");
    EXPECT_EQ(testsupport::readBytes(chemin), QByteArray(" 2 \r\nFromages\r\n 1 \r\n 1 \r\nPoireau\r\n 0 \r\n"
                                                          " 3 \r\nCr\xe8me\r\n 0 \r\n"));
    aucunChoix();
    etat(Lardons, 1);
    repondeur.vues.clear();
    repondeur.prevoitSaisie(chemin);
    fenetre->ChargeSelection();
    EXPECT_EQ(repondeur.vues.size(), 1u); // the dialog only
    EXPECT_EQ(LitIngredient(Poireau).EtatIngredient, 1);
    EXPECT_EQ(LitIngredient(Fromages).EtatIngredient, 2);
    EXPECT_EQ(LitIngredient(Creme).EtatIngredient, 3);
    EXPECT_EQ(LitIngredient(Lardons).EtatIngredient, 0);
    EXPECT_EQ(fenetre->OngletsIngredients->currentIndex(), 0);
    EXPECT_EQ(fenetre->ListeIngredients->Count(), 3);

    // Nothing chosen writes an empty file.
    aucunChoix();
    ASSERT_TRUE(EcritFichierSelection(chemin));
    EXPECT_EQ(testsupport::readBytes(chemin), QByteArray());
}

TEST_F(RechercheIngredients, FichierSelectionMauvaisOuIncomplet)
{
    etat(Lardons, 2);
    const QString chemin = dossier.path() + QStringLiteral("/mauvais.sel");
    // Cut inside its second entry: nothing is cleared, nothing loaded.
    testsupport::writeBytes(chemin, " 1 \r\nPoireau\r\n 0 \r\n 2 \r\nOeuf\r\n");
    EXPECT_FALSE(ChargeFichierSelection(chemin));
    EXPECT_EQ(repondeur.textes(), QStringList{QStringLiteral("Problème lors de la lecture du fichier de sélection d'ingrédients.")});
    EXPECT_EQ(LitIngredient(Lardons).EtatIngredient, 2);
    EXPECT_EQ(LitIngredient(Poireau).EtatIngredient, 0);
    // A missing file the same.
    repondeur.vues.clear();
    EXPECT_FALSE(ChargeFichierSelection(dossier.path() + QStringLiteral("/absent.sel")));
    EXPECT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(LitIngredient(Lardons).EtatIngredient, 2);

    // UTF-8, numbers without blanks, LF ends; an unknown name, a state outside 1..3 and a group flag that
    // names no group are each reported; the rest loads.
    repondeur.vues.clear();
    testsupport::writeBytes(chemin, QStringLiteral("2\nCrème\n0\n1\nInconnu\n0\n5\nOeuf\n0\n1\nPoireau\n1\n1\nRacines\n1\n\n")
                                        .toUtf8());
    EXPECT_TRUE(ChargeFichierSelection(chemin));
    EXPECT_EQ(repondeur.textes(), (QStringList{QStringLiteral("\"Inconnu\" n'a pas été trouvé."),
                                               QStringLiteral("\"Oeuf\" n'a pas été trouvé."),
                                               QStringLiteral("\"Poireau\" n'a pas été trouvé.")}));
    EXPECT_EQ(LitIngredient(Creme).EtatIngredient, 2);
    EXPECT_EQ(LitIngredient(Racines).EtatIngredient, 1);
    EXPECT_EQ(LitIngredient(Oeuf).EtatIngredient, 0);
    EXPECT_EQ(LitIngredient(Lardons).EtatIngredient, 0); // the old choice was replaced
}

// A store large enough to be scanned in tranches on several threads gives the hits a single scan gives:
// the same percentages under the same numbers, in recipe order; the progress is told on the calling
// thread only, last with the last recipe's number.
TEST_F(RechercheIngredients, ParcoursEnTranchesMemesResultatsQuEnUneFois)
{
    etat(Legumes, 1);
    etat(Lardons, 1);
    etat(Comte, 3);
    SelectionIngredients selection;
    ASSERT_TRUE(CollecteSelection(selection, false).isEmpty());
    const std::vector<bool> types(size_t(TableTypesPlats.Nb) + 1, true);
    std::vector<ResultatIngredients> petit;
    ASSERT_TRUE(ScoreRecettes(selection, types, false, petit));
    ASSERT_FALSE(petit.empty());

    // The same entries again and again, past the size from which the scan is cut.
    QByteArray entrees;
    for (int n = 1; n <= NbRecettes; ++n)
        entrees += OctetsEntreeRecette(LitFicheRecette(n, false, false));
    const int base = NbRecettes, repetitions = 2000;
    ASSERT_TRUE(testsupport::writeBytes(CheminsFichiers.CheminRecettes, entrees.repeated(repetitions)));
    OublieCachesMagasin();
    ComptabiliseRecettes();
    ASSERT_EQ(NbRecettes, base * repetitions);
    std::vector<ResultatIngredients> grand;
    std::vector<int> progression;
    bool autreFil = false;
    const std::thread::id appelant = std::this_thread::get_id();
    ASSERT_TRUE(ScoreRecettes(selection, types, false, grand, [&](int r) {
        autreFil = autreFil || std::this_thread::get_id() != appelant;
        progression.push_back(r);
    }));
    ASSERT_EQ(grand.size(), petit.size() * size_t(repetitions));
    for (size_t i = 0; i < grand.size(); ++i) {
        const ResultatIngredients &p = petit[i % petit.size()];
        ASSERT_EQ(grand[i].pourcentage, p.pourcentage) << i;
        ASSERT_EQ(grand[i].numero, p.numero + base * int(i / petit.size())) << i;
    }
    EXPECT_FALSE(autreFil);
    ASSERT_FALSE(progression.empty());
    EXPECT_EQ(progression.back(), NbRecettes);
}

} // namespace
