// The recipe shown in the recipe list window of a started program: text, colours, ingredient tree,
// guests, comment, favourite mark, edits and their saving.
#include "environnement_demarrage.h"
#include "page_dietetique.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/Couleurs.h"
#include "platform/Shell.h"
#include "recipes/Categories.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/Photos.h"
#include "recipes/SuppressionRecette.h"
#include "recipes/TitresResultats.h"
#include "shared/ClsCRC32.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"
#include "windows/AffichageRecette.h"
#include "windows/CommandesRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreMaxi.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QJsonArray>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/qtestspontaneevent.h>
#include <QThread>
#include <QTimer>
#include <functional>
#include <map>

using namespace demarrage_test;

namespace {
constexpr int Noir = RGB(0, 0, 0);
constexpr int BleuPremier = RGB(0, 0, 230);
constexpr int BleuSuivant = RGB(70, 80, 255);
constexpr int VertGroupe = RGB(0, 100, 0);

// What the pane shows, to compare two displays.
struct Vue {
    QString texte;
    std::vector<int> couleurs; // colour of each character
    QStringList arbre;         // "key|text|colour" of every ingredient-tree node, children indented
    QString convives;
    bool operator==(const Vue &) const = default;
};

class Affichage : public ProgrammeDemarre {
protected:
    void SetUp() override
    {
        ProgrammeDemarre::SetUp();
        if (HasFatalFailure())
            return;
        f = frmListeRecettes::instance();
        p->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);
        p->action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(false);
        ModifieValeurOption(QStringLiteral("RECHERCHE_QUANTITES"), QStringLiteral("O"));
        ModifieValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"), QStringLiteral("N"));
        LiensFenetres.AfficheCommentaire = [this](const QString &cle, const QString &titre, const QString &c) {
            commentaires << cle + QLatin1Char('|') + titre + QLatin1Char('|') + c;
        };
        repondeur.vues.clear();
    }

    void TearDown() override
    {
        RecetteAffichee = {};
        Demarrage::TearDown();
    }

    // Number of the shipped recipe of that title.
    static int numero(const QString &titre)
    {
        int trouve = 0;
        ParcourtEntrees([&](int n, const EntreeRecette &e) {
            if (e.Titre == titre)
                trouve = n;
            return trouve == 0;
        });
        return trouve;
    }

    // Lists the recipes as hits and clicks the first one.
    Noeud clique(std::initializer_list<int> numeros)
    {
        f->RemplitArbreTypes();
        SuiteTitres titres;
        for (int n : numeros)
            f->AjouteResultat(n, LitFicheRecette(n, false, false), titres);
        f->ListeRecettesAffichees->show();
        return cliqueSur(*numeros.begin());
    }
    Noeud cliqueSur(int n)
    {
        Noeud noeud = f->ListeRecettesAffichees->Item(QStringLiteral("R-") + QString::number(n));
        noeud.setSelected(true);
        f->ListeRecettesAffichees_NodeClick(noeud);
        return noeud;
    }

    Vue vue() const
    {
        Vue v;
        TexteRiche *t = f->TexteRecette1;
        v.texte = t->Text();
        for (int i = 0; i < v.texte.size(); ++i) {
            // The LF of a line break is no place of its own in the box (it stands for the next one).
            if (v.texte[i] == QLatin1Char('\n')) {
                v.couleurs.push_back(-2);
                continue;
            }
            t->setSelStart(i);
            t->setSelLength(1);
            v.couleurs.push_back(t->SelColor());
        }
        t->setSelStart(0);
        ArbreCles *a = f->LstIngredientsRecette;
        for (int i = 1; i <= a->Count(); ++i) {
            const Noeud n = a->Item(i);
            v.arbre << QString(n.Parent() ? QStringLiteral("  ") : QString()) + n.Key() + QLatin1Char('|') + n.Text()
                           + QLatin1Char('|') + QString::number(n.ForeColor(), 16);
        }
        v.convives = f->LabelNbPersonnes->text();
        return v;
    }

    // The user types at the end of the text.
    void tape(const QString &texte)
    {
        QTextCursor c = f->TexteRecette1->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(texte);
    }

    QString texteStocke(int n)
    {
        const EnregIndexTexte e = LitEnregIndexTexte(n);
        bool stocke = false, perso = false;
        return LitTexteRecette(qint64(e.Position), e.Taille, stocke, perso);
    }

    // No deferred analysis of the shown recipe is pending any more: it ran, or it was given up.
    bool analyseDiffereeFinie() const
    {
        return testsupport::AttendQue([this] { return !f->TimerMajRecette->isActive(); });
    }

    frmListeRecettes *f = nullptr;
    QStringList commentaires;
};
}

TEST_F(Affichage, CliqueSurUnResultatMontreLaRecetteAnalysee)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    ASSERT_GT(n, 0);
    const QString stocke = texteStocke(n);
    EnregistreCommentaire(clsCRC32::CRCdeChaine(stocke), QStringLiteral("Très bon"), false);
    MajFavori(true, n);
    clique({n});

    // The text, "#" turned into line breaks; the recipe of the base has no personal mark.
    TexteRiche *t = f->TexteRecette1;
    EXPECT_EQ(t->Text(), FormeAffichee(stocke));
    EXPECT_TRUE(t->Text().contains(QStringLiteral("\r\n8 poireaux moyens\r\n")));
    EXPECT_EQ(t->Tag(), QString());
    EXPECT_EQ(f->FrameContenuRecette->title(), QStringLiteral("Recette d'origine (n°%1)").arg(n));
    EXPECT_FALSE(f->FrameContenuRecette->isHidden());
    EXPECT_TRUE(f->FrameCuistot->isHidden());
    EXPECT_FALSE(t->isHidden());
    EXPECT_EQ(f->LabelNbPersonnes->text(), QStringLiteral("Pour 4 convives."));
    EXPECT_TRUE(f->cmdRecetteFavorite->isChecked());
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
    EXPECT_FALSE(f->CmdSauveRecette->isHidden());
    EXPECT_EQ(commentaires, QStringList{clsCRC32::CRCdeChaine(stocke) + QStringLiteral("|Poireaux vinaigrette|Très bon")});
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(n));
    EXPECT_FALSE(p->action(QStringLiteral("MenuSpecial_GenreListe"))->isEnabled());
    EXPECT_TRUE(p->action(QStringLiteral("MenuReserve_RecettesPersoUnique"))->isEnabled());

    // Colours on the characters of the reference text: every kept hit coloured, everything else black,
    // the leftmost hit of a record in the strong blue.
    OptionsAnalyse o;
    o.chercherQuantites = true;
    const ResultatAnalyse a = AnalyseRecette(t->Text(), o);
    ASSERT_EQ(a.texteReference, t->Text());
    const Vue v = vue();
    std::vector<int> attendu(size_t(v.texte.size()), Noir);
    for (qsizetype i = 0; i < v.texte.size(); ++i)
        if (v.texte[i] == QLatin1Char('\n'))
            attendu[size_t(i)] = -2;
    std::map<int, int> premiere; // record -> leftmost position
    for (const OccurrenceIngredient &h : a.occurrences)
        if (h.garde() && h.groupeSansDefaut < 1 && (!premiere.count(h.enregistrement) || h.position < premiere[h.enregistrement]))
            premiere[h.enregistrement] = h.position;
    int colores = 0;
    for (const OccurrenceIngredient &h : a.occurrences) {
        if (!h.garde())
            continue;
        ++colores;
        for (int i = h.position - 1; i < h.position - 1 + h.longueur; ++i) {
            const int c = v.couleurs[size_t(i)];
            if (h.groupeSansDefaut >= 1)
                EXPECT_EQ(c, VertGroupe) << i;
            else if (h.position == premiere[h.enregistrement])
                EXPECT_EQ(c, BleuPremier) << i;
            else
                EXPECT_TRUE(c == BleuSuivant || c == BleuPremier) << i;
            attendu[size_t(i)] = c;
        }
    }
    EXPECT_GE(colores, 5);
    EXPECT_EQ(v.couleurs, attendu);
    const qsizetype poireaux = t->Text().indexOf(QStringLiteral("8 poireaux")) + 2;
    EXPECT_NE(v.couleurs[size_t(poireaux)], Noir);
    EXPECT_EQ(v.couleurs[size_t(poireaux - 2)], Noir); // the figure of the quantity

    // The tree: one root per ingredient, with its detail in blue and its weight in red.
    ArbreCles *arbre = f->LstIngredientsRecette;
    EXPECT_FALSE(arbre->isHidden());
    int racines = 0, rouges = 0, bleus = 0;
    for (int i = 1; i <= arbre->Count(); ++i) {
        const Noeud r = arbre->Item(i);
        if (r.Parent())
            continue;
        EXPECT_EQ(r.Key(), QStringLiteral("I- %1").arg(racines));
        const int enr = a.ingredients.value(racines);
        ++racines;
        const QuantiteIngredient *q = a.quantiteDe(enr);
        QStringList enfants;
        for (Noeud c = r.Child(); c; c = c.Next()) {
            enfants << c.Text();
            if (c.ForeColor() == RGB(255, 0, 0)) {
                ++rouges;
                EXPECT_TRUE(c.Text().endsWith(QStringLiteral(" g")) || c.Text().contains(QStringLiteral(" g ("))) << c.Text().toStdString();
            } else {
                EXPECT_EQ(c.ForeColor(), RGB(0, 0, 255)) << c.Text().toStdString();
                ++bleus;
            }
        }
        QStringList attendus;
        if (q && !q->detail.isEmpty())
            attendus << q->detail;
        if (q && !q->poids.isEmpty())
            attendus << q->poids;
        EXPECT_EQ(enfants, attendus) << r.Text().toStdString();
        EXPECT_EQ(r.Expanded(), !attendus.isEmpty());
    }
    EXPECT_EQ(racines, a.nbIngredients);
    EXPECT_GE(rouges, 3);
    EXPECT_GE(bleus, 1);
    EXPECT_TRUE(DonneesDietetiques.contains(QStringLiteral("<param name = \"NomRecette\" value = \"Poireaux vinaigrette\">")));

    // The favourite box, ticked off by the user, removes the mark.
    f->cmdRecetteFavorite->click();
    EXPECT_FALSE(EstFavorite(n));
}

// The indexing of every recipe stores each count as a number is printed, a blank in front (" 8"): the
// shown recipe gives that count, from the stored entry and after its own analysis alike.
TEST_F(Affichage, NombreDIngredientsApresLIndexationDeToutesLesRecettes)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    repondeur.prevoitReponse(ReponseMessage::Oui);
    p->action(QStringLiteral("MenuReserve_IndexerTout"))->trigger();
    const QString stocke = LitFicheRecette(n, false, false).NbIngredientsRecette;
    ASSERT_TRUE(stocke.startsWith(QLatin1Char(' '))) << stocke.toStdString();
    const int nombre = stocke.mid(1).toInt();
    ASSERT_GT(nombre, 1);
    const QString attendu = QString::number(nombre) + QStringLiteral(" ingrédients");

    // The display's own caption: without the automatic analysis, which would write its count.
    p->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(false);
    clique({n});
    EXPECT_EQ(f->LabelNbIngredients->text(), attendu);
    EXPECT_FALSE(f->LstIngredientsRecette->isHidden());
    p->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);
    cliqueSur(n);
    EXPECT_EQ(f->LabelNbIngredients->text(),
              LitFicheRecette(n, false, false).NbIngredientsRecette.trimmed() + QStringLiteral(" ingrédients"));
}

// Without the automatic search, the tree comes from the stored codes: a category entry ("[...]") takes
// the category colour, a plain ingredient keeps the tree's own.
TEST_F(Affichage, CategoriesDesCodesStockesColoreesSansRechercheAuto)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    ASSERT_GT(n, 0);
    EntreeRecette e = LitFicheRecette(n, false, false);
    e.CodesIngredients = QStringLiteral("/Poireau/[Épices]/(Légumes)Échalote/");
    e.NbIngredientsRecette = QStringLiteral(" 3");
    ASSERT_TRUE(EcritFicheRecette(e, n, false, false));
    p->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(false);
    clique({n});
    const int normal = ValeurCouleurVB(f->LstIngredientsRecette->palette().color(QPalette::Text));
    std::map<QString, int> couleurs;
    ArbreCles *arbre = f->LstIngredientsRecette;
    for (int i = 1; i <= arbre->Count(); ++i)
        couleurs[arbre->Item(i).Text()] = arbre->Item(i).ForeColor();
    EXPECT_EQ(couleurs, (std::map<QString, int>{{QStringLiteral("Épices"), RGB(0, 90, 0)},
                                                {QStringLiteral("Échalote"), normal},
                                                {QStringLiteral("Poireau"), normal}}));
}

// The guest line under the ingredient count ends with the guests of the recipe on show, never with the
// "En cours..." written while its analysis is pending: after a click of the mouse on its hit, and when
// the automatic search of ingredients, off while the recipe was shown, is turned on.
TEST_F(Affichage, LigneDesConvivesFinitAvecLesConvivesDeLaRecette)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const int autre = n > 1 ? n - 1 : n + 1;
    f->RemplitArbreTypes();
    SuiteTitres titres;
    for (int k : {autre, n})
        f->AjouteResultat(k, LitFicheRecette(k, false, false), titres);
    f->ListeRecettesAffichees->show();
    auto clicSouris = [this](int k) {
        Noeud noeud = f->ListeRecettesAffichees->Item(QStringLiteral("R-") + QString::number(k));
        noeud.EnsureVisible();
        QWidget *vue = f->ListeRecettesAffichees->viewport();
        const QPoint centre = f->ListeRecettesAffichees->visualItemRect(noeud.item()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(centre), QPointF(vue->mapToGlobal(centre)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(vue, &e);
        }
    };
    const auto convives = [this] { return f->LabelNbPersonnes->text(); };
    const QString attendu = QStringLiteral("Pour 4 convives.");

    clicSouris(n);
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(n));
    EXPECT_TRUE(testsupport::AttendQue([&] { return convives() == attendu; })) << convives().toStdString();

    QAction *rechercheAuto = p->action(QStringLiteral("MenuOptions_RechercheAuto"));
    clicSouris(autre);
    rechercheAuto->trigger();
    ASSERT_FALSE(rechercheAuto->isChecked());
    EXPECT_TRUE(f->FrameInfo->isHidden());
    clicSouris(n);
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(n));
    rechercheAuto->trigger();
    ASSERT_TRUE(rechercheAuto->isChecked());
    EXPECT_FALSE(f->FrameInfo->isHidden());
    EXPECT_TRUE(testsupport::AttendQue([&] { return convives() == attendu; })) << convives().toStdString();
}

TEST_F(Affichage, AnalyseTemporiseeDonneLeMemeResultat)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    clique({n});
    const Vue immediate = vue();

    ModifieValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"), QStringLiteral("O"));
    f->LstIngredientsRecette->Clear();
    cliqueSur(n);
    // The plain text first; the analysis 300 ms later.
    EXPECT_EQ(f->LabelNbPersonnes->text(), QStringLiteral("En cours..."));
    EXPECT_TRUE(f->TimerMajRecette->isActive());
    ASSERT_TRUE(analyseDiffereeFinie());
    EXPECT_EQ(vue(), immediate);
}

TEST_F(Affichage, TexteChangeParLesReglesEstUneEditionEnAttente)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const QString regles = CheminsFichiers.CheminRctMotsARemplacer;
    ASSERT_TRUE(testsupport::writeBytes(regles, testsupport::readBytes(regles)
                                                    + "poireaux moyens\r\npoireaux de taille moyenne\r\n"));
    clique({n});
    EXPECT_TRUE(f->TexteRecette1->Text().contains(QStringLiteral("8 poireaux de taille moyenne")));
    EXPECT_TRUE(f->CmdSauveRecette->isEnabled());
    EXPECT_TRUE(RecetteAffichee.TexteRecetteModifie);
}

TEST_F(Affichage, VueAgrandieSuitLAnalyse)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    clique({n});
    f->CmdMaxi->click();
    ASSERT_TRUE(frmMaxi::visible());
    TexteRiche *maxi = frmMaxi::instance()->TexteRecetteMaxi;
    const double taille = frmMaxi::instance()->Combo1->currentText().toDouble();

    // The recipe's text changes behind the enlarged view, then is analysed again.
    f->TexteRecette1->setText(f->TexteRecette1->Text() + QStringLiteral("\r\nServir avec 2 poireaux."));
    AfficheAnalyseRecette(RecetteAffichee.IndexNoeudAffiche, false, true, false);
    EXPECT_EQ(maxi->Text(), f->TexteRecette1->Text());
    EXPECT_EQ(maxi->SelStart(), 0);
    EXPECT_EQ(maxi->SelLength(), 0);
    // The colours of the analysis, in the chosen size.
    const auto couleurs = [](TexteRiche *t) {
        std::vector<int> c;
        const QString texte = t->Text();
        for (int i = 0; i < texte.size(); ++i) {
            if (texte[i] == QLatin1Char('\n'))
                continue;
            t->setSelStart(i);
            t->setSelLength(1);
            c.push_back(t->SelColor());
        }
        t->setSelStart(0);
        return c;
    };
    const std::vector<int> attendues = couleurs(f->TexteRecette1);
    EXPECT_NE(std::count(attendues.begin(), attendues.end(), BleuPremier), 0);
    EXPECT_EQ(couleurs(maxi), attendues);
    if (taille > 0) {
        maxi->setSelStart(0);
        maxi->setSelLength(maxi->Length());
        EXPECT_DOUBLE_EQ(maxi->SelFontSize(), taille);
        maxi->setSelStart(0);
    }
    frmMaxi::instance()->Command1_Click();
}

TEST_F(Affichage, EditionSauveeRecleLeCommentaire)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const QString ancienne = clsCRC32::CRCdeChaine(texteStocke(n));
    EnregistreCommentaire(ancienne, QStringLiteral("Très bon"), false);
    clique({n});
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());

    tape(QStringLiteral("\nServir  avec du pain:"));
    EXPECT_TRUE(f->CmdSauveRecette->isEnabled());
    EXPECT_TRUE(RecetteAffichee.TexteRecetteModifie);
    const QString panneau3 = p->textePanneau(3);
    f->CmdSauveRecette->click();
    // The save's progress texts are gone once it ended; the hit count stays.
    EXPECT_EQ(p->textePanneau(2), QStringLiteral("Prêt"));
    EXPECT_EQ(p->textePanneau(3), panneau3);

    const QString stocke = texteStocke(n);
    EXPECT_TRUE(stocke.endsWith(QStringLiteral("#Servir avec du pain :"))) << stocke.toStdString();
    const QString nouvelle = clsCRC32::CRCdeChaine(stocke);
    EXPECT_NE(nouvelle, ancienne);
    EXPECT_EQ(RecetteAffichee.CleCommentaire, nouvelle);
    EXPECT_EQ(LitCommentaire(nouvelle), QStringLiteral("Très bon"));
    EXPECT_EQ(LitCommentaire(ancienne), QString());
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
    EXPECT_TRUE(repondeur.vues.empty());

    // The save re-arms the analysis: the double blank the user typed does not shift the colours.
    EXPECT_TRUE(f->TimerMajRecette->isActive());
    ASSERT_TRUE(analyseDiffereeFinie());
    const QString texte = f->TexteRecette1->Text();
    f->TexteRecette1->setSelStart(int(texte.indexOf(QStringLiteral("pain"))));
    f->TexteRecette1->setSelLength(4);
    EXPECT_NE(f->TexteRecette1->SelColor(), Noir);
    EXPECT_NE(f->TexteRecette1->SelColor(), -1); // the four characters alike
    f->TexteRecette1->setSelStart(int(texte.indexOf(QStringLiteral("pain"))) - 3);
    f->TexteRecette1->setSelLength(3);
    EXPECT_EQ(f->TexteRecette1->SelColor(), Noir);
}

TEST_F(Affichage, ChangementDeTypeDeplaceLeNoeudEtRelitSonIndex)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const int autre = numero(QStringLiteral("Œufs mimosa"));
    clique({n, autre});
    const EntreeRecette avant = LitFicheRecette(n, false, false);
    const int nouveauType = avant.TypePlat == QLatin1String("3") ? 4 : 3;
    f->Text2[0]->setText(QStringLiteral("Facile"));
    emit f->Text2[0]->textEdited(QStringLiteral("Facile"));
    f->Combo3->setCurrentIndex(nouveauType - 1);
    emit f->Combo3->activated(nouveauType - 1);
    EXPECT_TRUE(RecetteAffichee.CategoriesRecetteModifiees);
    EXPECT_TRUE(p->action(QStringLiteral("MenuSpecial_GenreListe"))->isEnabled());
    f->CmdSauveRecette->click();

    const EntreeRecette apres = LitFicheRecette(n, false, false);
    EXPECT_EQ(apres.Categorie1, QStringLiteral("Facile"));
    EXPECT_EQ(apres.TypePlat, QString::number(nouveauType));
    const Noeud deplace = f->ListeRecettesAffichees->Item(QStringLiteral("R-%1").arg(n));
    EXPECT_EQ(deplace.Parent().Key(), QStringLiteral("T-%1").arg(nouveauType));
    EXPECT_EQ(RecetteAffichee.IndexNoeudAffiche, deplace.Index());
    EXPECT_TRUE(deplace.Selected());
    EXPECT_FALSE(RecetteAffichee.CategoriesRecetteModifiees);
}

// A text over the limit is refused with its message and is no longer pending: the store keeps its text,
// the save button goes off and leaving the recipe asks nothing. Edited again, it is pending again.
TEST_F(Affichage, TexteTropLongRefuseNEstPlusEnAttente)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const int autre = numero(QStringLiteral("Œufs mimosa"));
    clique({n, autre});
    const QString avant = texteStocke(n);
    const QString refus = QStringLiteral("Taille maximale de la recette dépassée !\rEnlever 1 caractères");
    tape(QString(32000 - f->TexteRecette1->Length() + 1, QLatin1Char('a')));
    ASSERT_EQ(f->TexteRecette1->Length(), 32001);

    f->CmdSauveRecette->click();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_EQ(repondeur.vues[0].texte, refus);
    EXPECT_EQ(texteStocke(n), avant);
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
    EXPECT_EQ(f->TexteRecette1->Length(), 32001); // the text stays on screen for the user to shorten

    // Shortened by one character: an edit again, which the button stores.
    QTextCursor c = f->TexteRecette1->textCursor();
    c.movePosition(QTextCursor::End);
    c.deletePreviousChar();
    EXPECT_TRUE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_TRUE(f->CmdSauveRecette->isEnabled());
    f->CmdSauveRecette->click();
    EXPECT_EQ(repondeur.vues.size(), 1u);
    const QString garde = texteStocke(n);
    EXPECT_TRUE(garde.endsWith(QStringLiteral("aaaa")));

    // Over the limit again, then another hit: the user says to save, the text is refused once, and the
    // other recipe is shown; coming back asks nothing.
    tape(QStringLiteral("a"));
    repondeur.prevoitReponse(ReponseMessage::Oui);
    cliqueSur(autre);
    ASSERT_EQ(repondeur.vues.size(), 3u);
    EXPECT_EQ(repondeur.vues[1].boutons, BoutonsMessage::OuiNon);
    EXPECT_EQ(repondeur.vues[2].texte, refus);
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(autre));
    EXPECT_FALSE(ModifsRecetteEnAttente());
    cliqueSur(n);
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(n));
    EXPECT_EQ(repondeur.vues.size(), 3u);
    EXPECT_EQ(texteStocke(n), garde);
}

// With "Incruster la photo de la recette dans le texte" ticked, the photo put in at the head of the text
// is no edit: going from one recipe to the other and back saves nothing and asks nothing. A real edit
// of a recipe shown with its photo saves its text without the picture.
TEST_F(Affichage, PhotoIncrusteeNEstPasUneEdition)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    const int autre = numero(QStringLiteral("Œufs mimosa"));
    ASSERT_TRUE(QDir(dossier).mkpath(QStringLiteral("Photos")));
    for (int k : {n, autre}) {
        QImage image(80, 50, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString titre = LitFicheRecette(k, false, false).Titre;
        ASSERT_TRUE(image.save(dossier + QStringLiteral("/Photos/") + TitrePhoto(titre) + QStringLiteral(".jpg"), "JPEG"));
    }
    p->action(QStringLiteral("MenuOptions_RechPhotos"))->setChecked(true);
    ModifieValeurOption(QStringLiteral("INCRUSTER_PHOTO_DANS_TEXTE"), QStringLiteral("O"));
    const QString avant = texteStocke(n), avantAutre = texteStocke(autre);
    const QString image(QChar::ObjectReplacementCharacter);

    clique({n, autre});
    EXPECT_TRUE(f->TexteRecette1->Text().startsWith(image + QStringLiteral("\r\n")));
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
    for (int k : {autre, n}) {
        cliqueSur(k);
        EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(k));
        EXPECT_TRUE(f->TexteRecette1->Text().startsWith(image));
        EXPECT_EQ(f->TexteRecette1->Text().count(image), 1);
        EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    }
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(RecetteSauveeAvant);
    EXPECT_EQ(texteStocke(n), avant);
    EXPECT_EQ(texteStocke(autre), avantAutre);

    tape(QStringLiteral("\nServir frais."));
    EXPECT_TRUE(RecetteAffichee.TexteRecetteModifie);
    f->CmdSauveRecette->click();
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texteStocke(n), avant + QStringLiteral("#Servir frais."));
    EXPECT_FALSE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_TRUE(f->TexteRecette1->Text().startsWith(image)); // the photo stays on screen
    cliqueSur(autre);
    EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(autre));
    EXPECT_TRUE(repondeur.vues.empty());
}

TEST_F(Affichage, EditionsEnAttenteALaFermeture)
{
    const int n = numero(QStringLiteral("Poireaux vinaigrette"));
    struct Cas {
        bool automatique;
        std::optional<ReponseMessage> reponse;
        bool sauve;
    };
    for (const Cas &cas : {Cas{true, std::nullopt, true}, Cas{false, ReponseMessage::Non, false},
                           Cas{false, ReponseMessage::Oui, true}}) {
        SCOPED_TRACE(cas.automatique);
        const QString avant = texteStocke(n);
        p->action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(cas.automatique);
        clique({n});
        repondeur.vues.clear();
        tape(QStringLiteral("\nBon appétit"));
        if (cas.reponse)
            repondeur.prevoitReponse(*cas.reponse);
        ASSERT_TRUE(fermeParUtilisateur());
        EXPECT_EQ(repondeur.vues.size(), cas.automatique ? 0u : 1u);
        EXPECT_EQ(texteStocke(n), cas.sauve ? avant + QStringLiteral("#Bon appétit") : avant);

        // The next run starts from the files left.
        frmPrincipal::detruit();
        VerrouDossier().libere();
        remetAZero();
        RecetteAffichee = {};
        ASSERT_EQ(demarre(), -1);
        p = frmPrincipal::existante();
        f = frmListeRecettes::instance();
        p->action(QStringLiteral("MenuOptions_RechercheAuto"))->setChecked(true);
    }
}

// The dish type chosen for the shown recipe given to its whole group: the recipe's own pending edits are
// saved first (automatically, or when the user says so), never dropped. Saving the text re-arms the
// deferred analysis of that text; once it is no longer pending, the other recipe of the group still has
// its new dish type and its own ingredients.
TEST_F(Affichage, MemeTypePourLeGroupeApresLesEditionsEnAttente)
{
    // Two recipes of one dish type and one of another.
    int a = 0, b = 0, c = 0;
    ParcourtEntrees([&](int n, const EntreeRecette &e) {
        if (!a)
            a = n;
        else if (!b && e.TypePlat == LitFicheRecette(a, false, false).TypePlat)
            b = n;
        else if (!c && e.TypePlat != LitFicheRecette(a, false, false).TypePlat)
            c = n;
        return !(a && b && c);
    });
    ASSERT_TRUE(a && b && c);
    const QString typeGroupe = LitFicheRecette(a, false, false).TypePlat;
    const QString typeAutre = LitFicheRecette(c, false, false).TypePlat;
    const int nouveau = typeGroupe == QLatin1String("4") || typeAutre == QLatin1String("4") ? 5 : 4;
    // b's categories are kept; a's text edit saved as the user decides.
    struct Cas {
        bool automatique;
        std::optional<ReponseMessage> sauver;
    };
    for (const Cas &cas : {Cas{true, std::nullopt}, Cas{false, ReponseMessage::Non}, Cas{false, ReponseMessage::Oui}}) {
        SCOPED_TRACE(int(cas.sauver.value_or(ReponseMessage::Annuler)));
        // Each case starts from the group as shipped.
        for (int n : {a, b}) {
            bool change = false;
            const EntreeRecette e = LitFicheRecette(n, false, false);
            ASSERT_TRUE(MajCategoriesRecette(n, QStringLiteral("T-") + typeGroupe, e.Categorie1, e.Categorie2, change));
        }
        const QString texteAvant = texteStocke(a);
        const EntreeRecette bAvant = LitFicheRecette(b, false, false);
        p->action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(cas.automatique);
        clique({a, b, c});
        tape(QStringLiteral("\nBon appétit"));
        f->Combo3->setCurrentIndex(nouveau - 1);
        emit f->Combo3->activated(nouveau - 1);
        ASSERT_TRUE(p->action(QStringLiteral("MenuSpecial_GenreListe"))->isEnabled());
        repondeur.vues.clear();
        if (cas.sauver)
            repondeur.prevoitReponse(*cas.sauver);
        repondeur.prevoitReponse(ReponseMessage::Oui);
        p->action(QStringLiteral("MenuSpecial_GenreListe"))->trigger();
        ASSERT_TRUE(analyseDiffereeFinie());

        ASSERT_EQ(repondeur.vues.size(), cas.sauver ? 2u : 1u);
        EXPECT_EQ(repondeur.vues.back().texte, QStringLiteral("Cette fonction appliquera le type '") + f->Combo3->itemText(nouveau - 1)
                                                   + QStringLiteral("' à la place du genre du plat sélectionné (2 recettes)\r\n"
                                                                    "Souhaitez-vous continuer ?"));
        const bool sauve = cas.automatique || cas.sauver == ReponseMessage::Oui;
        EXPECT_EQ(texteStocke(a), sauve ? texteAvant + QStringLiteral("#Bon appétit") : texteAvant);
        for (int n : {a, b}) {
            EXPECT_EQ(LitFicheRecette(n, false, false).TypePlat, QString::number(nouveau)) << n;
            EXPECT_EQ(f->ListeRecettesAffichees->Item(QStringLiteral("R-%1").arg(n)).Parent().Key(),
                      QStringLiteral("T-%1").arg(nouveau));
        }
        const EntreeRecette bApres = LitFicheRecette(b, false, false);
        EXPECT_EQ(bApres.Categorie1, bAvant.Categorie1);
        EXPECT_EQ(bApres.Categorie2, bAvant.Categorie2);
        EXPECT_EQ(bApres.CodesIngredients, bAvant.CodesIngredients);
        EXPECT_EQ(bApres.NbIngredientsRecette, bAvant.NbIngredientsRecette);
        EXPECT_EQ(LitFicheRecette(c, false, false).TypePlat, typeAutre);
        EXPECT_FALSE(ModifsRecetteEnAttente());
        EXPECT_TRUE(f->FrameContenuRecette->isHidden());
        EXPECT_FALSE(f->FrameCuistot->isHidden());
    }
}

// The list window's dietetic page of a shown recipe, quantities off until then: the command turns them on,
// writes the program folder's page and hands it to the browser; the page's script shows the totals the
// engine gives for the shown text.
TEST_F(Affichage, PageDietetiqueDeLaRecetteAffichee)
{
    using namespace pagedietetique;
    const int n = numero(QStringLiteral("Quiche lorraine"));
    ASSERT_GT(n, 0);
    ModifieValeurOption(QStringLiteral("RECHERCHE_QUANTITES"), QStringLiteral("N"));
    f->RechercherQuantites->setChecked(false);
    clique({n});
    ShellEnregistreur shell;
    f->cmdCalculsDietetiques->click();

    EXPECT_TRUE(f->RechercherQuantites->isChecked());
    const QString page = chemin(QStringLiteral("Dietetique\\CalculCalorique.html"));
    ASSERT_EQ(shell.appels.size(), 1u);
    EXPECT_EQ(shell.appels[0].verbe, QStringLiteral("open"));
    EXPECT_EQ(QFileInfo(shell.appels[0].cible).canonicalFilePath(), QFileInfo(page).canonicalFilePath());
    const QJsonObject sortie = executePage(page);

    // The engine on the same text, as the window analyses it.
    QString texte = f->TexteRecette1->Text(), codes;
    int nb = 0;
    ListeAuto liste;
    AnalyseTexteRecette(texte, false, codes, nb, liste, 0, true, false);
    Ligne total;
    const QVector<Ligne> lignes = lignesAttendues(total);
    ASSERT_GE(lignes.size(), 5);

    const QJsonObject r = sortie.value("resultat").toObject();
    EXPECT_EQ(r.value("titre").toString(), QStringLiteral("Quiche lorraine"));
    EXPECT_EQ(r.value("convives").toDouble(), 6);
    EXPECT_EQ(r.value("ingredients").toArray().size(), lignes.size());
    const QJsonObject t = r.value("total").toObject();
    compare(t, "poids", total.poids);
    compare(t, "kcal", total.kcal);
    compare(t, "lipides", total.lipides);
    compare(t, "protides", total.protides);
    compare(t, "glucides", total.glucides);
    const QString tableau = sortie.value("affichage").toObject().value("tableau").toString();
    EXPECT_TRUE(tableau.contains("<td>Total de la recette</td><td class=\"nombre\">" + entierFrancais(total.poids)
                                 + "</td><td class=\"nombre\">" + entierFrancais(total.kcal) + "</td>"))
        << tableau.toStdString();
    EXPECT_TRUE(tableau.contains("<td>Par convive (6)</td><td class=\"nombre\">" + entierFrancais(total.poids / 6)
                                 + "</td><td class=\"nombre\">" + entierFrancais(total.kcal / 6) + "</td>"))
        << tableau.toStdString();
    EXPECT_TRUE(repondeur.vues.empty()) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
}

// The recipe popup's clipboard and title commands on a shown recipe: copying gives the text, a paste is
// an edit of the recipe, and a new title typed in the input box is stored and shown on the hit.
TEST_F(Affichage, CommandesDuMenuRecetteSurLaRecetteAffichee)
{
    const int n = numero(QStringLiteral("Quiche lorraine"));
    ASSERT_GT(n, 0);
    Noeud noeud = clique({n});
    auto *b = f->TexteRecette1;
    const QString texte = b->Text();
    MenuRecette_CopierRecette_Click(*f);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), texte);

    QGuiApplication::clipboard()->setText(QStringLiteral("Bon appétit !"));
    b->setSelStart(b->Length());
    b->setSelLength(0);
    MenuRecette_CollerPressePapier_Click(*f);
    EXPECT_TRUE(b->Text().endsWith(QStringLiteral("Bon appétit !")));
    EXPECT_TRUE(RecetteAffichee.TexteRecetteModifie);
    EXPECT_TRUE(f->CmdSauveRecette->isEnabled());

    repondeur.prevoitSaisie(QStringLiteral("  Quiche lorraine de Nancy  "));
    MenuRecette_ModifierTitreRecette_Click(*f);
    EXPECT_EQ(LitFicheRecette(n, false, false).Titre, QStringLiteral("Quiche lorraine de Nancy"));
    EXPECT_EQ(noeud.Text(), QStringLiteral("Quiche lorraine de Nancy"));
    // The same title again changes nothing; a cancelled box neither.
    repondeur.prevoitSaisie(QStringLiteral("Quiche lorraine de Nancy"));
    MenuRecette_ModifierTitreRecette_Click(*f);
    repondeur.prevoitSaisie(std::nullopt);
    MenuRecette_ModifierTitreRecette_Click(*f);
    EXPECT_EQ(LitFicheRecette(n, false, false).Titre, QStringLiteral("Quiche lorraine de Nancy"));
}

// The shown recipe deleted while its text, categories and dish type are edited and not saved: nothing of
// it reaches the recipe that takes its number, with the automatic save on (nothing asked) and off (no
// question about a recipe that no longer exists), at the next click and at the deferred analysis.
TEST_F(Affichage, SuppressionAvecEditionsEnAttenteNeToucheAucuneAutreRecette)
{
    ModifieValeurOption(QStringLiteral("COLORE_INGREDIENT_TEMPORISEE"), QStringLiteral("O"));
    for (const bool automatique : {true, false}) {
        SCOPED_TRACE(automatique);
        ASSERT_GE(NbRecettes, 3);
        const int a = 1, b = 2;
        const EntreeRecette entreeB = LitFicheRecette(b, false, false);
        const QString texteB = texteStocke(b);
        const int nb = NbRecettes;
        p->action(QStringLiteral("MenuOptions_SauveChangements"))->setChecked(automatique);
        clique({a, b, 3});
        ASSERT_TRUE(analyseDiffereeFinie());
        const int autreType = entreeB.TypePlat == QLatin1String("3") ? 4 : 3;
        f->Text2[0]->setText(QStringLiteral("Catégorie de la recette supprimée"));
        emit f->Text2[0]->textEdited(f->Text2[0]->text());
        f->Combo3->setCurrentIndex(autreType - 1);
        emit f->Combo3->activated(autreType - 1);
        tape(QStringLiteral("\nPour 12 personnes."));
        ASSERT_TRUE(RecetteAffichee.CategoriesRecetteModifiees);
        ASSERT_TRUE(RecetteAffichee.TexteRecetteModifie);
        // An analysis of the shown text still waits to store what it finds.
        f->TimerMajRecette->start();

        repondeur.vues.clear();
        repondeur.prevoitReponse(ReponseMessage::Oui);
        f->cmdEffacerRecette->click();
        ASSERT_EQ(NbRecettes, nb - 1) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(repondeur.vues.size(), 1u);
        EXPECT_FALSE(ModifsRecetteEnAttente());
        EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
        EXPECT_FALSE(p->action(QStringLiteral("MenuSpecial_GenreListe"))->isEnabled());

        // b now has a's number: another click, and the deferred analysis has had its turn.
        Noeud hitB = f->ListeRecettesAffichees->Item(QStringLiteral("R-%1").arg(a));
        ASSERT_TRUE(hitB);
        EXPECT_EQ(hitB.Text(), entreeB.Titre);
        ASSERT_TRUE(analyseDiffereeFinie());
        cliqueSur(a);
        EXPECT_EQ(repondeur.vues.size(), 1u) << repondeur.textes().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(analyseDiffereeFinie());
        const EntreeRecette apres = LitFicheRecette(a, false, false);
        EXPECT_EQ(apres.Titre, entreeB.Titre);
        EXPECT_EQ(apres.Categorie1, entreeB.Categorie1);
        EXPECT_EQ(apres.Categorie2, entreeB.Categorie2);
        EXPECT_EQ(apres.TypePlat, entreeB.TypePlat);
        EXPECT_EQ(texteStocke(a), texteB);
        EXPECT_EQ(RecetteAffichee.CleNoeudAffiche, QStringLiteral("R-%1").arg(a));
        EXPECT_EQ(f->Text2[0]->text(), entreeB.Categorie1);
    }
}

// Edits pending on the shown recipe belong to it, not to its number: when its number was taken by another
// recipe meanwhile (here a deletion of an earlier recipe made outside the window), the save writes
// nothing, says why, and the edits are no longer pending.
TEST_F(Affichage, EditionsEnAttenteLieesALaRecetteEtNonASonNumero)
{
    ASSERT_GE(NbRecettes, 4);
    const int n = 3;
    const EntreeRecette suivante = LitFicheRecette(n + 1, false, false);
    const QString texteSuivante = texteStocke(n + 1);
    clique({n});
    f->Text2[1]->setText(QStringLiteral("Pour la recette 3"));
    emit f->Text2[1]->textEdited(f->Text2[1]->text());
    tape(QStringLiteral("\nServir chaud."));
    ASSERT_TRUE(ModifsRecetteEnAttente());
    ASSERT_TRUE(SupprimeRecette(1, clsCRC32::CRCdeChaine(texteStocke(1))));

    repondeur.vues.clear();
    f->CmdSauveRecette->click();
    ASSERT_EQ(repondeur.vues.size(), 1u);
    EXPECT_TRUE(repondeur.vues[0].texte.contains(QStringLiteral("n'est plus sous son numéro"))) << repondeur.vues[0].texte.toStdString();
    EXPECT_FALSE(ModifsRecetteEnAttente());
    EXPECT_FALSE(f->CmdSauveRecette->isEnabled());
    const EntreeRecette apres = LitFicheRecette(n, false, false);
    EXPECT_EQ(apres.Titre, suivante.Titre);
    EXPECT_EQ(apres.Categorie2, suivante.Categorie2);
    EXPECT_EQ(texteStocke(n), texteSuivante);
}
