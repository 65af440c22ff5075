// The import window and the export: an export read back by the import gives every personal recipe
// again; the test command only reports; unknown types block the import; a missing file or a folder is
// refused without a box; the similar-text option compares each imported text with the store; the example
// follows the markers; the export writes nothing when there is no personal recipe.
#include "environnement_fenetres.h"
#include "ecran_test.h"
#include "platform/Codec1252.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/ExportRecettes.h"
#include "recipes/FichierBrut.h"
#include "windows/FenetreImportRecette.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>

namespace {
QStringList elements(QListWidget *l)
{
    QStringList s;
    for (int i = 0; i < l->count(); ++i)
        s << l->item(i)->text();
    return s;
}

struct Recette {
    EntreeRecette entree;
    QString texte;  // stored form
    bool personnelle = false;
};
}

class ImportRecette : public EnvironnementFenetres {
protected:
    void SetUp() override
    {
        EnvironnementFenetres::SetUp();
        // Nine dish types: the ninth is "Autre", the default of the format.
        const char *noms[] = {"Entrée", "Plat de viande", "Dessert", "Soupe", "Sauce", "Boisson", "Pain", "Confiture", "Autre"};
        for (int i = 1; i <= 9; ++i)
            TableTypesPlats.Lignes[size_t(i)] = {QString::fromUtf8(noms[i - 1]), QStringLiteral("T-") + QString::number(i)};
        TableTypesPlats.Nb = 9;
        frmListeRecettes *f = frmListeRecettes::instance();
        remplitImages(f->ImageListePrincipale);
        f->RemplitArbreTypes();
        w = frmImportRecette::instance();
        w->AfficheTitreLogiciel = [this] { ++titres; };
        w->IndexeRecettesListees = [this] { ++indexations; };
        fichier = dossier.filePath(QStringLiteral("recettes.txt"));
        w->Text1->setText(fichier);
    }
    void TearDown() override
    {
        delete (frmImportRecette::existe() ? frmImportRecette::instance() : nullptr);
        ModeAdministrateur = false;
        EnvironnementFenetres::TearDown();
    }
    static QVector<TypePlatImport> types()
    {
        QVector<TypePlatImport> t;
        for (int k = 1; k <= TableTypesPlats.Nb; ++k)
            t.append({TableTypesPlats.Lignes[size_t(k)].Nom, TableTypesPlats.Lignes[size_t(k)].Cle});
        return t;
    }
    static std::vector<Recette> magasin()
    {
        std::vector<Recette> v;
        for (int n = 1; n <= NbRecettes; ++n) {
            Recette r;
            EXPECT_TRUE(LitRecette(n, r.entree, r.texte, r.personnelle));
            v.push_back(r);
        }
        return v;
    }

    frmImportRecette *w = nullptr;
    QString fichier;
    int titres = 0;
    int indexations = 0;
};

TEST_F(ImportRecette, ExportPuisImportRendChaqueRecettePersonnelle)
{
    struct Ajout {
        const char *titre, *cat1, *cat2, *type, *texte;
        bool perso;
    };
    const Ajout ajouts[] = {
        {"Base 1", "A", "B", "1", "Texte de base", false},
        {"Tarte aux pommes", "Fruits", "Four", "3", "Étaler la pâte.## Cuire 30 min à 180 °C.#Servir tiède.", true},
        {"Base 2", "A", "", "2", "Autre texte", false},
        {"Velouté d'œuf \"maison\" 1/2", " Crème", "", "4", "Mélanger : « œufs » et crème€.", true},
        {"Hors table", "X", "Y", "12", "Type sans rangée.", true},
        {"Sans catégorie", "", "", "5", "Sauce.", true},
        {"GRATIN DAUPHINOIS", "Pommes de terre", "Lait", "2", "Trancher.#Cuire.", true},
    };
    for (const Ajout &a : ajouts)
        ASSERT_TRUE(AjouteRecetteMagasin(EntreeRecette{QString::fromUtf8(a.titre), QString(), QString::fromUtf8(a.cat1),
                                                       QString::fromUtf8(a.cat2), QStringLiteral("0"), QString::fromUtf8(a.type)},
                                         QString::fromUtf8(a.texte), a.perso));
    const std::vector<Recette> avant = magasin();

    // An existing file is replaced whole.
    ASSERT_TRUE(testsupport::writeBytes(fichier, QByteArray(100000, 'x')));
    ASSERT_EQ(ExporteRecettesPersonnelles(fichier, w->Reglages(), types()), 5);
    const QByteArray octets = testsupport::readBytes(fichier);
    EXPECT_EQ(octets.count("\r\n"), 30);
    EXPECT_FALSE(octets.contains("Base "));
    EXPECT_TRUE(octets.startsWith(Codec1252::encode(QStringLiteral(
        "#Dessert\r\n>1Fruits\r\n>2Four\r\nTarte aux pommes\r\nÉtaler la pâte.## Cuire 30 min à 180 °C.#Servir tiède.\r\n-\r\n"))));
    // A dish type without a row is written as "Autre".
    EXPECT_TRUE(octets.contains("#Autre\r\n>1X\r\n>2Y\r\nHors table\r\n"));

    w->Command2_Click(1);
    ASSERT_EQ(repondeur.textes(),
              QStringList{"5 recettes ajoutées avec succès. Souhaitez-vous déclencher la recherche des ingrédients ?"});
    EXPECT_EQ(indexations, 1);
    EXPECT_EQ(titres, 1);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminImportRecettes));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    const std::vector<Recette> apres = magasin();
    ASSERT_EQ(apres.size(), avant.size() + 5);
    // The store is untouched up to the old recipes.
    for (size_t i = 0; i < avant.size(); ++i)
        EXPECT_EQ(apres[i].entree, avant[i].entree);
    size_t k = avant.size();
    for (const Recette &r : avant) {
        if (!r.personnelle)
            continue;
        const Recette &lue = apres[k++];
        EntreeRecette attendue = r.entree;
        // Known exceptions of the format: a type without a row comes back as "Autre"; an empty first
        // category as "Inconnue"; a title all in capitals is recased.
        if (attendue.TypePlat == QLatin1String("12"))
            attendue.TypePlat = QStringLiteral("9");
        if (attendue.Categorie1.isEmpty())
            attendue.Categorie1 = QStringLiteral("Inconnue");
        if (attendue.Titre == QLatin1String("GRATIN DAUPHINOIS"))
            attendue.Titre = QStringLiteral("Gratin dauphinois");
        EXPECT_EQ(lue.entree, attendue);
        EXPECT_EQ(lue.texte, r.texte) << "byte for byte";
        EXPECT_TRUE(lue.personnelle);
    }
    // The new recipes are listed under their dish types.
    EXPECT_EQ(frmListeRecettes::instance()->NumerosAffiches().size(), 5u);
    EXPECT_EQ(statuts.last(), QStringLiteral("5 recettes importées"));
}

TEST_F(ImportRecette, TesterRendCompteSansRienAjouter)
{
    ASSERT_TRUE(testsupport::writeBytes(fichier, "avant\r\n#Dessert\r\n>1A\r\n>2B\r\nFar\r\nCuire.\r\n-\r\n"
                                                 "#Dessert\r\n>1A\r\n>2B\r\nSans texte\r\n-\r\n"));
    ajoute(QStringLiteral("Existante"), QStringLiteral("1"));
    w->Command2_Click(0);
    EXPECT_EQ(repondeur.textes(), QStringList{"1 recette testée avec succès."});
    EXPECT_EQ(repondeur.vues[0].icone, IconeMessage::Information);
    EXPECT_EQ(NbRecettes, 1);
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminImportRecettes));
    const QStringList rapport = elements(w->List1);
    EXPECT_EQ(rapport.first(), QStringLiteral("Ouverture du fichier ") + fichier);
    EXPECT_EQ(rapport.last(), QStringLiteral("Fermeture du fichier ") + fichier);
    EXPECT_TRUE(rapport.contains(QStringLiteral("  ! Ligne ignorée : avant")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("  ! Recette sans texte ignorée : Sans texte")));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ImportRecette, TypeInconnuBloqueLImport)
{
    ASSERT_TRUE(testsupport::writeBytes(fichier, "#Poisson\r\n>1A\r\n>2B\r\nSole\r\nCuire.\r\n"));
    w->Command2_Click(0);
    w->Command2_Click(1);
    EXPECT_EQ(repondeur.textes(), (QStringList{"1 erreur. Il est déconseillé d'ajouter les recettes.",
                                               "1 erreur. Les recettes n'ont pas été ajoutées."}));
    EXPECT_EQ(repondeur.vues[1].icone, IconeMessage::Exclamation);
    EXPECT_EQ(NbRecettes, 0);
    EXPECT_TRUE(elements(w->List1).contains(QStringLiteral("  ! Type de recette inconnu : poisson")));
}

TEST_F(ImportRecette, FichierAbsentOuDossierSansMessage)
{
    for (const QString &chemin : {dossier.filePath(QStringLiteral("absent.txt")), dossier.path()}) {
        w->Text1->setText(chemin);
        w->Command2_Click(1);
        EXPECT_EQ(elements(w->List1), QStringList{"Fichier inexistant !"});
    }
    EXPECT_TRUE(repondeur.vues.empty());
    EXPECT_EQ(NbRecettes, 0);
}

TEST_F(ImportRecette, TextesSimilairesCherchesALImport)
{
    ModeAdministrateur = true;
    ajoute(QStringLiteral("Far breton"), QStringLiteral("3"));
    ajoute(QStringLiteral("Soupe"), QStringLiteral("4"));
    // The imported text is the stored one of "Far breton" (ajoute stores "Texte de " + title).
    ASSERT_TRUE(testsupport::writeBytes(fichier, "#Dessert\r\n>1A\r\n>2B\r\nFar\r\nTexte de Far breton\r\n"));
    repondeur.prevoitReponse(ReponseMessage::Oui);
    repondeur.prevoitSaisie(QStringLiteral("90"));
    repondeur.prevoitSaisie(QStringLiteral("20"));
    repondeur.prevoitReponse(ReponseMessage::Non);
    w->Command2_Click(1);
    const QStringList textes = repondeur.textes();
    ASSERT_FALSE(textes.isEmpty());
    EXPECT_EQ(textes[0], QStringLiteral("Rechercher les textes de recettes similaires dans la base après l'importation ?"));
    EXPECT_EQ(NbRecettes, 3);
    // The report groups the imported text with the stored recipe it repeats, not with the other one.
    QByteArray rapport;
    ASSERT_TRUE(donnees::LitFichierEntier(CheminsFichiers.CheminRecettesSimilaires, rapport)) << textes.join('|').toStdString();
    const QString r = Codec1252::decode(rapport);
    EXPECT_TRUE(r.contains(QStringLiteral("Far breton"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Far"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("Soupe"))) << r.toStdString();
    // The signatures of the run are gone.
    EXPECT_FALSE(QFile::exists(CheminsFichiers.CheminRecettesIdent));
}

TEST_F(ImportRecette, ExempleSuitLesMarqueurs)
{
    w->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(w->Frame1[1]->isVisibleTo(w));
    QStringList lignes = w->RichTextBox1->Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes.mid(0, 5), (QStringList{"#Type de recette", ">1Catégorie une de la recette", "Nom de la recette",
                                             "Texte de la recette", "-"}));
    // Colours: the marker keeps the default colour, the name after it takes the tag's.
    auto couleur = [&](int position) {
        w->RichTextBox1->setSelStart(position);
        w->RichTextBox1->setSelLength(1);
        return w->RichTextBox1->SelColor();
    };
    EXPECT_EQ(couleur(0), 0);
    EXPECT_EQ(couleur(1), 0xFFFF00);
    const int titre = int(w->RichTextBox1->Text().indexOf(QStringLiteral("Nom de la recette")));
    EXPECT_EQ(couleur(titre), 0x0000FF);
    EXPECT_EQ(couleur(int(w->RichTextBox1->Text().indexOf(QStringLiteral("Texte de la recette")))), 0xFF0000);
    EXPECT_EQ(couleur(int(w->RichTextBox1->Text().indexOf(QStringLiteral("Catégorie une")))), 0x00FFFF);

    // Types unticked: two delimiter lines in a row after the first recipe.
    w->Check1->click();
    lignes = w->RichTextBox1->Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes.mid(0, 6), (QStringList{">1Catégorie une de la recette", "Nom de la recette", "Texte de la recette",
                                             "-", "-", ">1Tomate"}));
    // A marker changed shows once the tab is chosen again.
    w->Check1->click();
    w->Text3->setText(QStringLiteral("@"));
    EXPECT_TRUE(w->RichTextBox1->Text().startsWith(QLatin1Char('#')));
    w->TabStrip1->setCurrentIndex(0);
    w->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(w->RichTextBox1->Text().startsWith(QStringLiteral("@Type de recette")));
    // Categories unticked: each recipe starts with its title.
    w->Check3->setChecked(false);
    w->Montre_Exemple();
    EXPECT_FALSE(w->RichTextBox1->Text().contains(QStringLiteral(">1")));
}

TEST_F(ImportRecette, FichierEcritCommeLExempleSImporte)
{
    // The Exemple page as the window shows it with its initial settings, written as a file.
    w->TabStrip1->setCurrentIndex(1);
    const QString exemple = w->RichTextBox1->Text();
    ASSERT_TRUE(exemple.startsWith(QStringLiteral("#Type de recette\r\n>1Catégorie une de la recette\r\n")));
    ASSERT_TRUE(testsupport::writeBytes(fichier, Codec1252::encode(exemple)));
    w->Command2_Click(0);
    // Every recipe is read, none of its lines is left aside; the one complaint is the first type's name,
    // which stands for a dish type of the user's.
    EXPECT_EQ(repondeur.textes(), QStringList{"1 erreur. Il est déconseillé d'ajouter les recettes."});
    const QStringList rapport = elements(w->List1);
    EXPECT_TRUE(rapport.contains(QStringLiteral("  ! Type de recette inconnu : type de recette")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("  - 5. Titre : Oeufs au nid")));
    EXPECT_FALSE(rapport.join(QLatin1Char('|')).contains(QStringLiteral("ignorée")));

    // With a dish type in place of that name, "Importer" adds the five recipes.
    QString perso = exemple;
    perso.replace(QStringLiteral("#Type de recette"), QStringLiteral("#Entrée"));
    ASSERT_TRUE(testsupport::writeBytes(fichier, Codec1252::encode(perso)));
    repondeur.vues.clear();
    w->Command2_Click(1);
    EXPECT_EQ(repondeur.textes(),
              QStringList{"5 recettes ajoutées avec succès. Souhaitez-vous déclencher la recherche des ingrédients ?"});
    const std::vector<Recette> lues = magasin();
    ASSERT_EQ(lues.size(), 5u);
    struct Attendue {
        const char *titre, *categorie1, *type, *texte;
    };
    const Attendue attendues[] = {
        {"Nom de la recette", "Catégorie une de la recette", "1", "Texte de la recette"},
        {"Sauce tomate", "Tomate", "5", "Pelez et épépinez 8 tomates..."},
        {"Sauce à la crème", "Sauce froide", "5", "Il suffit de mélanger la crème..."},
        {"Ile flottante", "Entremet", "3", "Séparez les blancs d'oeufs..."},
        {"Oeufs au nid", "Abricot", "3", "Délayer les jaunes d'oeufs..."},
    };
    for (size_t i = 0; i < 5; ++i) {
        const Attendue &a = attendues[i];
        EXPECT_EQ(lues[i].entree, (EntreeRecette{QString::fromUtf8(a.titre), QString(), QString::fromUtf8(a.categorie1),
                                                 QString(), QStringLiteral("0"), QString::fromLatin1(a.type)}));
        EXPECT_EQ(lues[i].texte, QString::fromUtf8(a.texte));
        EXPECT_TRUE(lues[i].personnelle);
    }
}

namespace {
// Every caption of the Paramètres page shows whole: a wrapped sentence has the height its width needs,
// any other caption the size it asks for, and each lies inside the page, the page inside the window.
void VerifiePageParametres(frmImportRecette *w)
{
    w->TabStrip1->setCurrentIndex(0);
    w->show();
    QGroupBox *page = w->Frame1[0];
    ASSERT_TRUE(page->isVisible());
    if (page->layout())
        page->layout()->activate();
    EXPECT_TRUE(w->rect().contains(page->geometry()));
    int vus = 0;
    for (QWidget *c : page->findChildren<QWidget *>()) {
        auto *l = qobject_cast<QLabel *>(c);
        auto *b = qobject_cast<QAbstractButton *>(c);
        if (!l && !b)
            continue;
        const QString texte = l ? l->text() : b->text();
        SCOPED_TRACE(texte.toStdString());
        ++vus;
        EXPECT_TRUE(page->rect().contains(c->geometry()));
        if (l && l->wordWrap()) {
            EXPECT_LE(l->minimumSizeHint().width(), l->width());
            EXPECT_LE(l->heightForWidth(l->width()), l->height());
        } else {
            EXPECT_LE(c->sizeHint().width(), c->width());
            EXPECT_LE(c->sizeHint().height(), c->height());
        }
    }
    EXPECT_EQ(vus, 14);  // eleven captions and three switches
    w->hide();
}
}

// At the default font, and with text a quarter larger.
TEST_F(ImportRecette, PageParametresEntiere)
{
    VerifiePageParametres(w);
    const QFont normale = QApplication::font();
    QFont grande = normale;
    grande.setPointSizeF(normale.pointSizeF() * 1.25);
    QApplication::setFont(grande);
    delete w;
    w = frmImportRecette::instance();
    VerifiePageParametres(w);
    QApplication::setFont(normale);
}

// Run by PageParametresEntiereA125 with the interface scaled by 1.25.
TEST_F(ImportRecette, DISABLED_PageParametresEntiereEchelle)
{
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.25"));
    VerifiePageParametres(w);
}

TEST(ImportRecetteEchelle, PageParametresEntiereA125)
{
    EXPECT_TRUE(testsupport::LanceSurEcran(QSize(1280, 800), QStringLiteral("ImportRecette.DISABLED_PageParametresEntiereEchelle"),
                                           "MIJOTIN_TEST_ECRAN", {QStringLiteral("QT_SCALE_FACTOR=1.25")}));
}

TEST_F(ImportRecette, ParcourirEtExportSansRecettePersonnelle)
{
    repondeur.prevoitSaisie(QStringLiteral("/un/fichier.txt"));
    w->Parcourir_Click();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("/un/fichier.txt"));
    EXPECT_EQ(repondeur.vues.back().titre, QStringLiteral("Choisissez un fichier"));
    repondeur.prevoitSaisie(std::nullopt);
    w->Parcourir_Click();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("/un/fichier.txt"));

    ajoute(QStringLiteral("Base"), QStringLiteral("1"));
    ASSERT_TRUE(testsupport::writeBytes(fichier, "ancien"));
    EXPECT_EQ(ExporteRecettesPersonnelles(fichier, ReglagesImport(), types()), 0);
    EXPECT_EQ(testsupport::readBytes(fichier), QByteArray("ancien"));
    EXPECT_EQ(ExporteRecettesPersonnelles(dossier.filePath(QStringLiteral("neuf.txt")), ReglagesImport(), types()), 0);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("neuf.txt"))));
}
