/*
 * Builds the window that sets up, previews and runs a recipe import. The three pages work on the
 * same live fields: Reglages() collects them for the file reader and Montre_Exemple() redraws the
 * sample from them. Command2_Click() serves both buttons: it reads the chosen file, writes the
 * recipes found to a work file and reports the outcome. An import without errors goes on to
 * ImporterRecettes(), which takes the recipes back from that work file, adds them to the store and
 * passes them to the list window. Attend() and Pret() bracket this work, and the work file must
 * last until ImporterRecettes() has returned.
 */
#include "windows/FenetreImportRecette.h"
#include "platform/widgets/TexteSimple.h"
#include "recipes/RecettesSimilaires.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QGridLayout>
#include <QTabBar>
#include <QVBoxLayout>

using namespace twips;

namespace {
// A QPointer turns null when the window is destroyed, so existe() then answers false and
// instance() builds a new window instead of returning a dangling pointer.
QPointer<frmImportRecette> g_instance;

QLabel *libelle(QWidget *parent, const QString &texte, double l, double t, double w, double h = 255)
{
    auto *label = new Etiquette(texte, parent);
    label->setWordWrap(true);
    place(label, l, t, w, h);
    return label;
}

QCheckBox *caseACocher(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w)
{
    auto *c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setChecked(true);
    place(c, l, t, w, 285);
    return c;
}

QLineEdit *champ(QWidget *parent, const QString &nom, const QString &texte, double l, double t, double w)
{
    auto *e = new QLineEdit(texte, parent);
    e->setObjectName(nom);
    place(e, l, t, w, 315);
    return e;
}

// Once the window has been taken in as an MDI child, its parent is a QMdiSubWindow. That frame is
// hidden too, so that it does not stay on screen without its content; a top-level window is simply
// hidden itself.
void masque(QWidget *w)
{
    w->hide();
    if (w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow"))
        w->parentWidget()->hide();
}
}

QString FichierRecettesParDefaut()
{
    return QDir::home().filePath(QStringLiteral("recettes.txt"));
}

frmImportRecette *frmImportRecette::instance()
{
    if (!g_instance)
        g_instance = new frmImportRecette;
    return g_instance;
}

bool frmImportRecette::existe()
{
    return !g_instance.isNull();
}

frmImportRecette::~frmImportRecette() = default;

frmImportRecette::frmImportRecette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmImportRecette"));
    setWindowTitle(QStringLiteral("Importer des recettes"));
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char *onglet : {"Paramètres", "Exemple", "Importer"})
        TabStrip1->addTab(QString::fromUtf8(onglet));
    place(TabStrip1, 120, 120, 7800, 360);
    // Page i belongs to tab i, and the three pages occupy the same rectangle, so TabStrip1_Click()
    // must leave just one of them visible.
    for (int i = 0; i < 3; ++i) {
        Frame1[i] = new QGroupBox(this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        place(Frame1[i], 120, 480, 7800, 5700);
    }

    // Paramètres: laid out by Qt so that every caption shows whole whatever the font and the scaling; the
    // two long sentences wrap.
    QGroupBox *p = Frame1[0];
    // The layout decides the geometry of the widgets added to it, so on this page the twips
    // positions given to champ() and caseACocher() do not settle where the widgets end up.
    auto *page = new QVBoxLayout(p);
    auto titre = [p, page](const QString &texte) {
        auto *l = new Etiquette(texte, p);
        page->addWidget(l);
    };
    auto phrase = [p, page](const QString &texte) {
        auto *l = new Etiquette(texte, p);
        l->setWordWrap(true);
        page->addWidget(l);
    };
    // A switch or a caption on the left, then caption and field pairs on the right.
    auto grille = [page]() {
        auto *g = new QGridLayout;
        g->setContentsMargins(TwipsVersPixels(120), 0, 0, 0);
        g->setColumnStretch(3, 1);
        page->addLayout(g);
        return g;
    };
    // Puts the caption in column 1 and its field in column 2, which leaves column 0 to the switch
    // of the row.
    auto marqueur = [p](QGridLayout *g, int ligne, const QString &texte, QLineEdit *champ) {
        g->addWidget(new Etiquette(texte, p), ligne, 1);
        champ->setFixedWidth(TwipsVersPixels(600));
        g->addWidget(champ, ligne, 2);
    };
    titre(QStringLiteral("Types de recettes :"));
    QGridLayout *types = grille();
    Check1 = caseACocher(p, "Check1", QStringLiteral("Types présents"), 240, 480, 2400);
    types->addWidget(Check1, 0, 0);
    Text3 = champ(p, QStringLiteral("Text3"), QStringLiteral("#"), 4600, 480, 600);
    marqueur(types, 0, QStringLiteral("Indicateur de types :"), Text3);
    phrase(QStringLiteral("Sans type au début du fichier ou si un type n'existe pas, le type choisi sera 'Autre'."));
    titre(QStringLiteral("Catégories des recettes :"));
    QGridLayout *categories = grille();
    Check3 = caseACocher(p, "Check3", QStringLiteral("Catégories présentes"), 240, 1560, 2400);
    categories->addWidget(Check3, 0, 0);
    Text2[0] = champ(p, QStringLiteral("Text2_0"), QStringLiteral(">1"), 4600, 1560, 600);
    marqueur(categories, 0, QStringLiteral("Indicateur de catégorie 1 :"), Text2[0]);
    Text2[1] = champ(p, QStringLiteral("Text2_1"), QStringLiteral(">2"), 4600, 1920, 600);
    marqueur(categories, 1, QStringLiteral("Indicateur de catégorie 2 :"), Text2[1]);
    phrase(QStringLiteral("Sans catégorie ou si une catégorie n'existe pas, la catégorie choisie sera 'Inconnue'."));
    titre(QStringLiteral("Recettes :"));
    QGridLayout *recettes = grille();
    Text4 = champ(p, QStringLiteral("Text4"), QStringLiteral("-"), 2760, 3060, 600);
    recettes->addWidget(new Etiquette(QStringLiteral("Délimiteur de recettes :"), p), 0, 0);
    Text4->setFixedWidth(TwipsVersPixels(600));
    recettes->addWidget(Text4, 0, 1);
    recettes->setColumnStretch(1, 0);
    recettes->setColumnStretch(3, 1);
    titre(QStringLiteral("Titre des recettes :"));
    QGridLayout *titres = grille();
    Check2 = caseACocher(p, "Check2", QStringLiteral("Convertir automatiquement en majusules/minuscules"), 240, 3840, 6000);
    titres->addWidget(Check2, 0, 0, 1, 4);
    phrase(QStringLiteral("Un type ou une catégorie de recettes sont appliqués sur les recettes qui suivent."));
    page->addStretch(1);

    // Exemple.
    RichTextBox1 = new TexteRiche(Frame1[1]);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    place(RichTextBox1, 120, 180, 7560, 5400);

    // Importer.
    QGroupBox *i = Frame1[2];
    libelle(i, QStringLiteral("Fichier à importer :"), 120, 210, 1800);
    Text1 = champ(i, QStringLiteral("Text1"), FichierRecettesParDefaut(), 1920, 180, 5200);
    Parcourir = new QPushButton(QStringLiteral("..."), i);
    Parcourir->setObjectName(QStringLiteral("Parcourir"));
    place(Parcourir, 7200, 180, 480, 315);
    const char *boutons[] = {"Tester", "Importer"};
    for (int k = 0; k < 2; ++k) {
        Command2[k] = new QPushButton(QString::fromLatin1(boutons[k]), i);
        Command2[k]->setObjectName(QStringLiteral("Command2_%1").arg(k));
        place(Command2[k], 1920 + k * 1800, 600, 1600, 400);
        // k is captured by value because the loop variable no longer exists when the button is
        // clicked.
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
    }
    List1 = new QListWidget(i);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setUniformItemSizes(true);
    place(List1, 120, 1140, 7560, 4440);

    // This base size must be set before AjustePages(), which adds the missing room to the current
    // size. The widgets of all pages must exist by then too, because it resizes them together.
    resize(TwipsVersPixels(8100), TwipsVersPixels(6400));
    AjustePages();
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // clicked is sent for the user's action, not for setChecked(). This box rebuilds the sample at
    // once; changes to the other settings show at its next rebuild.
    connect(Check1, &QCheckBox::clicked, this, [this] { Montre_Exemple(); });
    connect(Parcourir, &QPushButton::clicked, this, [this] { Parcourir_Click(); });
    // Form_Load: the "Importer" page first.
    TabStrip1->setCurrentIndex(2);
    TabStrip1_Click();
}

void frmImportRecette::AjustePages()
{
    // The Paramètres page needs the room its layout asks for: the window and its three pages grow by
    // what is missing, so that no caption is cut.
    QLayout *l = Frame1[0]->layout();
    // Makes the layout compute now, while the window is still hidden, so that the sizes read next
    // take in the captions just added.
    l->activate();
    const QSize mini = l->totalMinimumSize();
    const int largeur = qMax(Frame1[0]->width(), mini.width());
    // Wrapped sentences need more height when the page is narrower, so the height is asked for at
    // the final width, not at the current one.
    const int hauteur = qMax(l->hasHeightForWidth() ? l->totalHeightForWidth(largeur) : 0,
                             qMax(mini.height(), l->totalSizeHint().height()));
    // largeur is at least the present width, so dl cannot be negative, and dh is held at 0 or
    // more: the pages only grow. For example, a page 520 pixels wide whose layout needs 560 gives
    // dl = 40; the frames, tab strip, example, report list and window all widen by 40, which keeps
    // the margins between them.
    const int dl = largeur - Frame1[0]->width();
    const int dh = qMax(0, hauteur - Frame1[0]->height());
    if (dl == 0 && dh == 0)
        return;
    for (QGroupBox *f : Frame1)
        f->resize(f->width() + dl, f->height() + dh);
    TabStrip1->resize(TabStrip1->width() + dl, TabStrip1->height());
    for (QWidget *w : {static_cast<QWidget *>(RichTextBox1), static_cast<QWidget *>(List1)})
        w->resize(w->width() + dl, w->height() + dh);
    resize(width() + dl, height() + dh);
}

void frmImportRecette::TabStrip1_Click()
{
    const int choisi = TabStrip1->currentIndex();
    for (int i = 0; i < 3; ++i)
        Frame1[i]->setVisible(i == choisi);
    if (choisi == 1)
        Montre_Exemple();
}

ReglagesImport frmImportRecette::Reglages() const
{
    // The texts are passed on as typed, without trimming or checking, so an empty marker or
    // delimiter reaches the reader as an empty string. Each call reads the fields afresh.
    ReglagesImport r;
    r.marqueType = Text3->text();
    r.marqueCategorie1 = Text2[0]->text();
    r.marqueCategorie2 = Text2[1]->text();
    r.delimiteur = Text4->text();
    r.typesPresents = Check1->isChecked();
    r.categoriesPresentes = Check3->isChecked();
    r.convertirCasse = Check2->isChecked();
    return r;
}

// First composes plain text in which {1} to {4} mark the start of a type, a title, a recipe text
// or a category, then replaces these tags with colours. With the initial settings the first
// composed lines are "#{1}Type de recette", ">1{4}Catégorie une de la recette" and "{2}Nom de la
// recette".
void frmImportRecette::Montre_Exemple()
{
    RichTextBox1->setText(QString());
    // An empty type marker counts as no types here, even with the box checked; the categories
    // depend on their box alone.
    const bool types = Check1->isChecked() && !Text3->text().isEmpty();
    const bool categories = Check3->isChecked();
    const QString delimiteur = Text4->text();
    QString s;
    auto ligne = [&s](const QString &texte) { s += texte + QStringLiteral("\r\n"); };
    auto categorie = [&](const char *nom) {
        if (categories)
            ligne(Text2[0]->text() + QStringLiteral("{4}") + QString::fromUtf8(nom));
    };
    // Runs parallel to groupes: group g is headed by entry g, so a group added there needs its
    // type name at the same index here.
    const char *typesExemple[] = {"Type de recette", "Sauce", "Dessert"};
    struct Recette {
        const char *categorie, *titre, *texte;
    };
    const std::vector<std::vector<Recette>> groupes = {
        {{"Catégorie une de la recette", "Nom de la recette", "Texte de la recette"}},
        {{"Tomate", "Sauce tomate", "Pelez et épépinez 8 tomates..."},
         {"Sauce froide", "Sauce à la crème", "Il suffit de mélanger la crème..."}},
        {{"Entremet", "Ile flottante", "Séparez les blancs d'oeufs..."},
         {"Abricot", "Oeufs au nid", "Délayer les jaunes d'oeufs..."}},
    };
    for (size_t g = 0; g < groupes.size(); ++g) {
        if (types)
            ligne(Text3->text() + QStringLiteral("{1}") + QString::fromUtf8(typesExemple[g]));
        else if (!s.isEmpty())
            ligne(delimiteur);
        const std::vector<Recette> &recettes = groupes[g];
        for (size_t k = 0; k < recettes.size(); ++k) {
            if (k > 0)
                ligne(delimiteur);
            categorie(recettes[k].categorie);
            ligne(QStringLiteral("{2}") + QString::fromUtf8(recettes[k].titre));
            ligne(QStringLiteral("{3}") + QString::fromUtf8(recettes[k].texte));
        }
        if (g == 0)
            ligne(delimiteur);
    }
    RichTextBox1->setText(s);
    // Each tag goes, and the rest of its line takes the tag's colour.
    const int couleurs[] = {0xFFFF00, 0x0000FF, 0xFF0000, 0x00FFFF};
    for (int k = 1; k <= 4; ++k) {
        const QString tag = QStringLiteral("{%1}").arg(k);
        // Each pass deletes the tag it found, so the loop ends when none is left, and the text is
        // read again because the deletion shifts what follows. Taken alone, "#{1}Sauce" has its
        // tag at 1; once that is gone, 5 characters from position 1 are selected, so "Sauce" is
        // coloured and the marker "#" is not.
        for (qsizetype p = RichTextBox1->Text().indexOf(tag); p >= 0; p = RichTextBox1->Text().indexOf(tag)) {
            RichTextBox1->setSelStart(int(p));
            RichTextBox1->setSelLength(int(tag.size()));
            RichTextBox1->setSelText(QString());
            const QString texte = RichTextBox1->Text();
            qsizetype fin = texte.indexOf(QLatin1Char('\r'), p);
            if (fin < 0)
                fin = texte.size();
            RichTextBox1->setSelStart(int(p));
            RichTextBox1->setSelLength(int(fin - p));
            RichTextBox1->setSelColor(couleurs[k - 1]);
        }
    }
    RichTextBox1->setSelStart(0);
    RichTextBox1->setSelLength(0);
    RichTextBox1->setSelColor(0);
}

// Qt stacks override cursors, so each call must be matched by one Pret(); otherwise the wait
// cursor stays and the window remains disabled.
void frmImportRecette::Attend()
{
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmImportRecette::Pret()
{
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void frmImportRecette::Parcourir_Click()
{
    const QString nom = DialogueFichierOuvrir(QStringLiteral("Choisissez un fichier"),
                                              QStringLiteral("Fichier texte (*.txt)"), DossierLogiciel);
    if (!nom.isEmpty())
        Text1->setText(nom);
}

void frmImportRecette::Command2_Click(int index)
{
    bool similaires = false;
    // Asked before Attend(), and only for an import in administrator mode. Otherwise similaires
    // stays false and ImporterRecettes() makes no comparison.
    if (index == 1 && ModeAdministrateur)
        similaires = MsgBox(QStringLiteral("Rechercher les textes de recettes similaires dans la base après l'importation ?"),
                            IconeMessage::Question, BoutonsMessage::OuiNon) == ReponseMessage::Oui;
    List1->clear();
    const QString fichier = Text1->text();
    // A folder or a file that cannot be read is refused like a missing one.
    if (!QFileInfo(fichier).isFile() || !QFileInfo(fichier).isReadable()) {
        List1->addItem(QStringLiteral("Fichier inexistant !"));
        // Leaves before Attend(), so no Pret() is due. Past that call, every path has to run to
        // the end of the method.
        return;
    }
    Attend();
    QVector<TypePlatImport> types;
    // The table is read from 1 to Nb inclusive; entry 0 is not passed to the reader.
    for (int k = 1; k <= TableTypesPlats.Nb; ++k)
        types.append({TableTypesPlats.Lignes[size_t(k)].Nom, TableTypesPlats.Lignes[size_t(k)].Cle});
    const ResultatImport r = LitImportRecettes(fichier, Reglages(), types);
    List1->addItems(r.rapport);
    const QString travail = CheminsFichiers.CheminImportRecettes;
    // The && skips the write when the file was not found, which leaves ecrit false as well. The
    // chain below therefore tests fichierTrouve first; in the other order a vanished file would be
    // announced as a failed write.
    bool ecrit = r.fichierTrouve && EcritTravailImport(travail, r.recettes);
    const int nb = int(r.recettes.size());
    if (!r.fichierTrouve) {
        // Vanished or unreadable between the check and the reading: the report says so already.
    } else if (!ecrit) {
        donnees::SignaleEchecEcriture(travail);
    } else if (r.nbErreurs == 0 && index == 1) {
        // What the store took: all the recipes or none (a write error, told already).
        const int ajoutees = ImporterRecettes(similaires);
        if (ajoutees < nb)
            List1->addItem(TexteSelonNombre(nb - ajoutees, QStringLiteral("  ! # recette non ajoutée"),
                                            QStringLiteral("  ! # recettes non ajoutées")));
        masque(this);
        if (ajoutees > 0 && frmListeRecettes::existe())
            frmListeRecettes::instance()->MemoriseRecherche(
                QStringLiteral("Importation à ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                ajoutees, 4);
        // The hook is tested after the answer because it may not be installed, and calling an
        // empty std::function throws.
        if (MsgBox(TexteSelonNombre(ajoutees, QStringLiteral("# recette ajoutée"), QStringLiteral("# recettes ajoutées"))
                       + QStringLiteral(" avec succès. Souhaitez-vous déclencher la recherche des ingrédients ?"),
                   IconeMessage::Question, BoutonsMessage::OuiNon) == ReponseMessage::Oui
            && IndexeRecettesListees)
            IndexeRecettesListees();
    } else if (r.nbErreurs == 0) {
        // A test ends here: the recipes have been read and written to the work file, but the store
        // is not touched.
        MsgBox(TexteSelonNombre(nb, QStringLiteral("# recette testée"), QStringLiteral("# recettes testées"))
                   + QStringLiteral(" avec succès."),
               IconeMessage::Information);
    } else if (index == 1) {
        MsgBox(TexteSelonNombre(r.nbErreurs, QStringLiteral("# erreur"), QStringLiteral("# erreurs"))
                   + QStringLiteral(". Les recettes n'ont pas été ajoutées."),
               IconeMessage::Exclamation);
    } else {
        MsgBox(TexteSelonNombre(r.nbErreurs, QStringLiteral("# erreur"), QStringLiteral("# erreurs"))
                   + QStringLiteral(". Il est déconseillé d'ajouter les recettes."),
               IconeMessage::Exclamation);
    }
    // Reached by each branch above. ImporterRecettes() runs to its end before returning, so it no
    // longer needs the file.
    SupprimeFichier(travail);
    Pret();
}

// Works from the work file, not from the recipes in memory, so the caller must have written it
// first. Without that file it returns 0 before touching the store or the list.
int frmImportRecette::ImporterRecettes(bool rechTextesSimilaires)
{
    const QString travail = CheminsFichiers.CheminImportRecettes;
    if (!FichierExiste(travail))
        return 0;
    frmListeRecettes *f = frmListeRecettes::instance();
    f->RemplitArbreTypes();
    // Stays empty when no comparison was asked for or when IdentifieRecettes() returns false; the
    // import then goes on without comparing.
    std::function<bool(const QString &, const QString &)> compare;
    // The similar-text search is a long job: the other windows wait, and its end gives the status bar
    // back ("Prêt" in place of the search's progress texts).
    if (rechTextesSimilaires) {
        liens::DebutTraitement();
        // The signatures of the stored recipes first; each imported text is then compared with them.
        if (IdentifieRecettes())
            compare = [](const QString &texte, const QString &titre) {
                liens::AfficheStatut(QString(), QStringLiteral("Recherche similitudes avec \"") + titre + QLatin1Char('"'), true);
                return RechercheRecettesSimilaires(texte, titre);
            };
    }
    // One object serves the whole import: the callback captures it by reference and hands the same
    // one to each AjouteResultat() call.
    SuiteTitres titres;
    const int importees = AjouteRecettesImportees(travail, [&](int numero, const EntreeRecette &e) {
        f->AjouteResultat(numero, e, titres);
    }, compare);
    // The two endings have separate tests because the two beginnings do: the comparison is closed
    // only if it was set up, whereas FinTraitement() must answer DebutTraitement() even when
    // IdentifieRecettes() returned false.
    if (compare)
        TermineRechercheSimilaires();
    if (rechTextesSimilaires)
        liens::FinTraitement();
    if (AfficheTitreLogiciel)
        AfficheTitreLogiciel();
    f->CompteRecettesAffichees();
    f->ListeRecettesAffichees->show();
    // Comes after FinTraitement(), whose own status text would otherwise replace this count.
    liens::AfficheStatut(QString(),
                         TexteSelonNombre(importees, QStringLiteral("# recette importée"), QStringLiteral("# recettes importées")),
                         true);
    // The results are opened only if a comparison ran in this import, so a file that merely exists
    // is not enough. The quotes keep a path with spaces in one piece.
    if (rechTextesSimilaires && compare && FichierExiste(CheminsFichiers.CheminRecettesSimilaires))
        LanceFichier(QLatin1Char('"') + CheminsFichiers.CheminRecettesSimilaires + QLatin1Char('"'), true,
                     QStringLiteral("open"), QString(), QString(), QStringLiteral("2"));
    return importees;
}
