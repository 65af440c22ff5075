// Where the windows land under a real window manager (openbox on a virtual X display), which puts a frame
// and a title bar around the top-level windows and places them itself: after settings saved on a larger
// screen, the main window, every child window of its area and the top-level windows open whole, title bar
// included, on screens of 1280x800 and 1920x1080; and the main window's frame comes back at the same place
// after each restart, a crash and its question included.
#include "environnement_demarrage.h"
#include "affichage_x11.h"
#include "ecran_test.h"
#include "app/frmOptions.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/BaseIngredients.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/widgets/Fenetre.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/FenetreImportRecette.h"
#include "windows/FenetreInfoIngredient.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetreRechParIngredients.h"
#include "windows/FenetreStatistiques.h"
#include "windows/SaisieVariables.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdio>

using namespace demarrage_test;
using testsupport::AffichageVirtuel;
using testsupport::AttendQue;
using testsupport::DansLaZone;

namespace {
// Settings saved by a run on a 2560x1600 screen: the main window, the recipe list, the photo (of its
// default size) and the comment far beyond a smaller screen (twips, 15 a pixel).
void reglagesGrandEcran(const QString &dossier)
{
    const QString init = dossier + QStringLiteral("/Parametres/Init.dat");
    QString texte = Codec1252::decode(testsupport::readBytes(init));
    const std::pair<const char *, int> valeurs[] = {
        {"LOGICIEL_LARGEUR", 2400 * 15}, {"LOGICIEL_HAUTEUR", 1500 * 15},  {"LOGICIEL_POS_GAUCHE", 80 * 15},
        {"LOGICIEL_POS_HAUT", 40 * 15},  {"LISTERECETTE_LARGEUR", 1900 * 15}, {"LISTERECETTE_HAUTEUR", 1200 * 15},
        {"LISTERECETTE_POS_GAUCHE", 60 * 15}, {"LISTERECETTE_POS_HAUT", 60 * 15},
        {"PHOTO_POS_GAUCHE", 1800 * 15}, {"PHOTO_POS_HAUT", 1300 * 15},
        {"COMMENTAIRE_POS_GAUCHE", 2000 * 15}, {"COMMENTAIRE_POS_HAUT", 1350 * 15},
    };
    for (const auto &[cle, valeur] : valeurs) {
        const QRegularExpression ligne(QStringLiteral("(^|\\r\\n)%1=[^\\r]*").arg(QString::fromLatin1(cle)));
        const QString remplace = QStringLiteral("\\1%1=%2").arg(QString::fromLatin1(cle)).arg(valeur);
        if (texte.contains(ligne))
            texte.replace(ligne, remplace);
        else
            texte += QStringLiteral("%1=%2\r\n").arg(QString::fromLatin1(cle)).arg(valeur);
    }
    ASSERT_TRUE(testsupport::writeBytes(init, Codec1252::encode(texte)));
}

::testing::AssertionResult dans(const QString &quoi, const QRect &cadre, const QRect &zone)
{
    if (zone.contains(cadre))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << quoi.toStdString() << " at " << cadre.x() << "," << cadre.y() << " "
                                         << cadre.width() << "x" << cadre.height() << " outside " << zone.x() << ","
                                         << zone.y() << " " << zone.width() << "x" << zone.height();
}

// A program started under the window manager: on its own copy of the default folder, or on the folder
// MIJOTIN_TEST_DOSSIER names (kept from one run to the next), with settings from a larger screen.
class SousGestionnaire : public Demarrage {
protected:
    void SetUp() override
    {
        zone = QGuiApplication::primaryScreen()->availableGeometry();
        Demarrage::SetUp();
        const QString garde = qEnvironmentVariable("MIJOTIN_TEST_DOSSIER");
        if (!garde.isEmpty()) {
            dossier = garde;
            if (!QDir(dossier).exists()) {
                ASSERT_TRUE(copieArbre(dossierDefaut(), dossier));
                reglagesGrandEcran(dossier);
            }
        } else {
            reglagesGrandEcran(dossier);
        }
        ASSERT_EQ(demarre(), -1);
        p = frmPrincipal::existante();
        ASSERT_NE(p, nullptr);
        // Mapped, framed and activated by the window manager.
        ASSERT_TRUE(AttendQue([this] {
            return p->isVisible() && p->windowHandle() && p->windowHandle()->isExposed() && p->isActiveWindow()
                   && p->frameGeometry() != p->geometry();
        })) << "the main window was not framed";
        // The program's own placing once the frame is known, then the frame where it stays.
        AttendQue([this] { return zone.contains(p->frameGeometry()); }, 10);
    }

    // A child window of the main window's area, once shown: its frame, title bar included, whole inside
    // the area's visible part (waited for a while, as the area keeps it there after the show).
    ::testing::AssertionResult enfantEntier(QWidget *f) const
    {
        auto *sous = f ? qobject_cast<QMdiSubWindow *>(CadreFenetre(f)) : nullptr;
        if (!sous || sous->mdiArea() != p->zone())
            return ::testing::AssertionFailure() << "not a child window of the main window";
        const QRect visible = p->zone()->viewport()->rect();
        AttendQue([&] { return sous->isVisible() && visible.contains(sous->geometry()); }, 5);
        if (!sous->isVisible())
            return ::testing::AssertionFailure() << f->objectName().toStdString() << " hidden";
        const QRect ecran(p->zone()->viewport()->mapToGlobal(sous->pos()), sous->size());
        if (::testing::AssertionResult r = dans(f->objectName() + QStringLiteral(" (area)"), sous->geometry(), visible); !r)
            return r;
        return dans(f->objectName() + QStringLiteral(" (screen)"), ecran, zone);
    }

    frmPrincipal *p = nullptr;
    QRect zone;
    // Made after the fixture's scripted responder: the boxes of the start-up are real ones, answered as the
    // cook who presses Enter once the window manager has framed them.
    BoitesReelles boites{true, true};
};

// Run by GestionnaireFenetres.EntieresSousGestionnaire on a display of the size MIJOTIN_TEST_ECRAN names.
TEST_F(SousGestionnaire, DISABLED_EntieresDansUnEcranDonne)
{
    ASSERT_TRUE(testsupport::EcranDemande("MIJOTIN_TEST_ECRAN"));
    EXPECT_TRUE(DansLaZone(*p, zone));
    EXPECT_TRUE(enfantEntier(frmListeRecettes::instance()));
    ASSERT_TRUE(afficheUneRecette());

    QImage photo(480, 320, QImage::Format_RGB32);
    photo.fill(qRgb(200, 120, 40));
    QDir().mkpath(dossier + QStringLiteral("/Photos"));
    ASSERT_TRUE(photo.save(dossier + QStringLiteral("/Photos/Far_breton.jpg"), "JPEG"));
    const auto commande = [this](const char *item) { p->action(QString::fromLatin1(item))->trigger(); };
    struct Enfant {
        const char *nom;
        std::function<QWidget *()> ouvre;
    };
    frmListeRecettes *l = frmListeRecettes::instance();
    const Enfant enfants[] = {
        {"frmStatistiques", [&] {
             p->MenuSpecial_Statistiques_Click();
             return static_cast<QWidget *>(frmStatistiques::instance());
         }},
        {"frmCommentaireRecette", [&] {
             afficheUneRecette();
             LiensFenetres.AfficheCommentaire(RecetteAffichee.CleCommentaire, QStringLiteral("Recette"), QString());
             return Fenetres().fenetre(QStringLiteral("frmCommentaireRecette"));
         }},
        {"frmRechParMots", [&] { p->MenuRech_RechMot_Click(); return Fenetres().fenetre(QStringLiteral("frmRechParMots")); }},
        {"frmRechParCategories", [&] { p->MenuRech_RechCateg_Click(); return Fenetres().fenetre(QStringLiteral("frmRechParCategories")); }},
        {"frmRechParIngredients", [&] { p->MenuRech_RechIngredients_Click(); return Fenetres().fenetre(QStringLiteral("frmRechParIngredients")); }},
        {"frmAjoutRecette", [&] { commande("MenuAjout_AjoutRecette"); return Fenetres().fenetre(QStringLiteral("frmAjoutRecette")); }},
        {"frmCommissions", [&] { commande("MenuCommission_AfficheListeCommissions"); return Fenetres().fenetre(QStringLiteral("frmCommissions")); }},
        {"frmOptions", [&] { commande("MenuOptions_OptionsRecherche"); return static_cast<QWidget *>(frmOptions::instance()); }},
        {"frmMaxi", [&] {
             afficheUneRecette();
             l->CmdMaxi->click();
             return Fenetres().fenetre(QStringLiteral("frmMaxi"));
         }},
        {"frmPhoto", [&] {
             afficheUneRecette();
             LiensFenetres.AffichePhotoRecette(QStringLiteral("Far breton"));
             return Fenetres().fenetre(QStringLiteral("frmPhoto"));
         }},
        {"frmImportRecette", [&] {
             p->MenuSpecial_Import_Click();
             return static_cast<QWidget *>(frmImportRecette::instance());
         }},
        {"frmGestionIngredient", [&] {
             commande("MenuAjout_AjoutIngredient");
             return static_cast<QWidget *>(frmGestionIngredient::instance());
         }},
    };
    for (const Enfant &e : enfants) {
        QWidget *f = e.ouvre();
        ASSERT_NE(f, nullptr) << e.nom;
        EXPECT_TRUE(enfantEntier(f)) << e.nom;
        // The photo brought back from a place beyond this screen leaves the recipe's buttons in view.
        if (e.nom == std::string_view("frmPhoto")) {
            for (QWidget *b : {static_cast<QWidget *>(l->CmdMaxi), static_cast<QWidget *>(l->cmdEditerRecette),
                               static_cast<QWidget *>(l->CmdSauveRecette), static_cast<QWidget *>(l->cmdRecetteFavorite),
                               static_cast<QWidget *>(l->cmdEffacerRecette)})
                EXPECT_FALSE(CadreFenetre(f)->geometry().intersects(
                    QRect(p->zone()->viewport()->mapFromGlobal(b->mapToGlobal(QPoint(0, 0))), b->size())))
                    << b->objectName().toStdString();
        }
        if (e.nom == std::string_view("frmImportRecette"))
            for (int onglet : {1, 2}) {
                frmImportRecette::instance()->TabStrip1->setCurrentIndex(onglet);
                EXPECT_TRUE(enfantEntier(f)) << "import, page " << onglet;
            }
        if (e.nom != std::string_view("frmGestionIngredient"))
            MasqueFenetre(f);
        // Back from the enlarged view, the list window shows again.
        if (e.nom == std::string_view("frmMaxi"))
            MontreFenetre(l);
    }

    // The ingredient editor and its value editor, opened from the manager.
    frmGestionIngredient *g = frmGestionIngredient::instance();
    g->NomIngredientRech->setText(QStringLiteral("carotte"));
    g->RechIngredients_Click();
    ASSERT_GT(g->ListeIngredients->Count(), 0);
    g->ListeIngredients_NodeClick(g->ListeIngredients->Item(1));
    frmEditionIngredient *ed = frmEditionIngredient::instance();
    EXPECT_TRUE(enfantEntier(ed));
    ASSERT_TRUE(OuvreSaisieValeur(ed));
    EXPECT_TRUE(enfantEntier(SaisieVariables::instance()));
    SaisieVariables::masque();
    MasqueFenetre(ed);
    MasqueFenetre(g);

    // The top-level windows: the values of an ingredient beside the mouse at the bottom right of the
    // ingredient search's tree, the progress window, a message box and an input box, each framed.
    ASSERT_TRUE(MontreInfoIngredientAuCoin(p));
    QWidget *info = frmInfoIngredient::instance();
    AttendQue([&] { return info->windowHandle() && info->windowHandle()->isExposed() && zone.contains(info->frameGeometry()); }, 5);
    EXPECT_TRUE(DansLaZone(*info, zone));
    frmInfoIngredient::masque();

    frmTraitementEnCours *t = frmTraitementEnCours::instance();
    t->AfficheTraitement(QStringLiteral("Arrêter le traitement"), QString());
    ASSERT_TRUE(AttendQue([&] {
        return t->isVisible() && t->windowHandle() && t->windowHandle()->isExposed() && t->frameGeometry() != t->geometry();
    }));
    AttendQue([&] { return zone.contains(t->frameGeometry()); }, 5);
    EXPECT_TRUE(DansLaZone(*t, zone));
    frmTraitementEnCours::decharge();

    boites.vues.clear();
    MsgBox(QStringLiteral("Le fichier a été créé et contient 12 recettes."), IconeMessage::Information);
    InputBox(QStringLiteral("Seuil de similitude (en %) :"), QString(), QStringLiteral("80"));
    ASSERT_EQ(boites.vues.size(), 2u);
    for (const BoitesReelles::Vue &v : boites.vues)
        EXPECT_TRUE(dans(v.texte.left(30), v.cadre, zone));
}

// Run by GestionnaireFenetres.MemePlaceAuxRedemarrages on the folder MIJOTIN_TEST_DOSSIER: starts the
// program, writes where the main window's frame is ("CADRE x y w h"), then ends as MIJOTIN_TEST_FIN says:
// closed by the user, or killed.
TEST_F(SousGestionnaire, DISABLED_UnDemarrage)
{
    const QRect c = p->frameGeometry();
    std::printf("CADRE %d %d %d %d\n", c.x(), c.y(), c.width(), c.height());
    std::fflush(stdout);
    EXPECT_TRUE(DansLaZone(*p, zone));
    if (qEnvironmentVariable("MIJOTIN_TEST_FIN") == QLatin1String("coupure"))
        std::raise(SIGKILL);
    EXPECT_TRUE(fermeParUtilisateur());
}
}  // namespace

TEST(GestionnaireFenetres, EntieresSousGestionnaire)
{
    for (const QSize taille : {QSize(1280, 800), QSize(1920, 1080)}) {
        AffichageVirtuel affichage(taille);
        if (!affichage.echec().isEmpty()) {
            GTEST_SKIP() << "no virtual display with a window manager: " << affichage.echec().toStdString();
        }
        EXPECT_TRUE(affichage.lance(QStringLiteral("SousGestionnaire.DISABLED_EntieresDansUnEcranDonne"),
                                    {QStringLiteral("MIJOTIN_TEST_ECRAN=%1x%2").arg(taille.width()).arg(taille.height())}));
    }
}

TEST(GestionnaireFenetres, MemePlaceAuxRedemarrages)
{
    AffichageVirtuel affichage(QSize(1280, 800));
    if (!affichage.echec().isEmpty()) {
        GTEST_SKIP() << "no virtual display with a window manager: " << affichage.echec().toStdString();
    }
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString dossier = racine.path() + QStringLiteral("/Mijotin");
    // Every start comes from a larger screen's settings: a window left where the start-up placed it keeps
    // them as they were read. Restarts after a normal end, then a crash, whose restart asks its question,
    // and more starts; however late the window manager frames the window, its frame comes whole.
    std::vector<const char *> fins(16, "normale");
    fins[9] = "coupure";
    const QRect ecran(QPoint(0, 0), QSize(1280, 800));
    std::vector<QString> cadres;
    for (const char *fin : fins) {
        QString sortie;
        const ::testing::AssertionResult r =
            affichage.lance(QStringLiteral("SousGestionnaire.DISABLED_UnDemarrage"),
                            {QStringLiteral("MIJOTIN_TEST_DOSSIER=") + dossier,
                             QStringLiteral("MIJOTIN_TEST_FIN=") + QString::fromLatin1(fin)},
                            &sortie);
        if (fin == std::string_view("normale"))
            EXPECT_TRUE(r) << cadres.size();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("CADRE (-?\\d+) (-?\\d+) (\\d+) (\\d+)")).match(sortie);
        ASSERT_TRUE(m.hasMatch()) << sortie.toStdString();
        cadres.push_back(m.captured(0));
        const QRect cadre(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        EXPECT_TRUE(dans(QStringLiteral("start %1").arg(cadres.size()), cadre, ecran));
    }
    for (size_t k = 1; k < cadres.size(); ++k)
        EXPECT_EQ(cadres[k], cadres[0]) << "start " << k + 1 << (k == 10 ? ", after the crash" : "");
}
