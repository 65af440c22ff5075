/*
 * Collects a new recipe, stores it and brings it up in the recipe list window. The constructor
 * builds the controls and loads the dish types, and each change of type refills both category
 * boxes from the categories file. Command10_Click then runs in a strict order: checks, pending
 * edits of the shown recipe, storage, hiding, and last the update of the tree and the display.
 * Every return before the hiding step leaves the typed text in place. The clipboard commands work
 * on the recipe text box alone.
 */
#include "windows/FenetreAjoutRecette.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/TitresResultats.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include "windows/AffichageRecette.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include "windows/TypesPlats.h"
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace twips;

namespace {
// Turns null by itself when the window is destroyed, so existe() then answers false and instance()
// builds a new window instead of returning a dangling pointer.
QPointer<frmAjoutRecette> g_instance;

// Creates a label at the given place in twips, with the same height (315) as the input fields
// beside it.
QLabel *libelle(QWidget *parent, const QString &texte, double l, double t, double w)
{
    auto *label = new Etiquette(texte, parent);
    place(label, l, t, w, 315);
    return label;
}
}

frmAjoutRecette *frmAjoutRecette::instance()
{
    if (!g_instance)
        g_instance = new frmAjoutRecette;
    return g_instance;
}

bool frmAjoutRecette::existe()
{
    return !g_instance.isNull();
}

frmAjoutRecette::~frmAjoutRecette() = default;

frmAjoutRecette::frmAjoutRecette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAjoutRecette"));
    setWindowTitle(QStringLiteral("Ajouter une recette"));

    libelle(this, QStringLiteral("Titre :"), 120, 150, 1300);
    Text2[0] = new QLineEdit(this);
    Text2[0]->setObjectName(QStringLiteral("Text2_0"));
    place(Text2[0], 1500, 120, 7300, 315);

    Label9 = libelle(this, QStringLiteral("Type de plat :"), 120, 570, 1300);
    Label9->setObjectName(QStringLiteral("Label9"));
    Combo3 = new ComboImage(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    place(Combo3, 1500, 540, 3000, 315);

    Label1 = libelle(this, QStringLiteral("Catégories :"), 120, 990, 1300);
    Label1->setObjectName(QStringLiteral("Label1"));
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setEditable(true);
        // Pressing Enter on a typed category does not add it to the list; the typed text is still
        // read through currentText() when the recipe is stored.
        Combo1[i]->setInsertPolicy(QComboBox::NoInsert);
        // The boxes start at 1500 and 5250 twips, which leaves a gap of 200 between them and ends
        // the second at 8800, the right edge of the title field.
        place(Combo1[i], 1500 + i * 3750, 960, 3550, 315);
    }

    TexteNouvelleRecette = new TexteRiche(this);
    TexteNouvelleRecette->setObjectName(QStringLiteral("TexteNouvelleRecette"));
    place(TexteNouvelleRecette, 120, 1440, 8680, 5300);

    Command10 = new QPushButton(QStringLiteral("Valider"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    place(Command10, 5500, 6880, 1600, 400);
    Command12 = new QPushButton(QStringLiteral("Annuler"), this);
    Command12->setObjectName(QStringLiteral("Command12"));
    place(Command12, 7200, 6880, 1600, 400);

    resize(TwipsVersPixels(9000), TwipsVersPixels(7500));
    // Runs once all controls exist, because it fills Combo3 and both category boxes, and before
    // the signals are connected, so selecting the first type does not trigger Combo3_Click a
    // second time.
    Form_Load();

    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { Combo3_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(TexteNouvelleRecette, &TexteRiche::MouseDown, this,
            [this](Qt::MouseButton bouton, Qt::KeyboardModifiers, QPoint position) {
                // MenuCopie stays empty until someone installs it, and calling an empty
                // std::function throws, hence the test. The click position is relative to the text
                // box, so it is mapped to the screen first.
                if (bouton == Qt::RightButton && MenuCopie)
                    MenuCopie(TexteNouvelleRecette->mapToGlobal(position));
            });
}

void frmAjoutRecette::Form_Load()
{
    // The pictures are those of the recipe list window's dish-type combo.
    Combo3->setImageList(&frmListeRecettes::instance()->ImagePlats);
    RemplitComboTypesPlats(Combo3);
    // With no dish type loaded the index is -1, meaning no selection.
    Combo3->setCurrentIndex(Combo3->count() > 0 ? 0 : -1);
    Combo3_Click();
}

void frmAjoutRecette::Combo3_Click()
{
    // Cleared before the key is looked at, so a missing selection or an unreadable file leaves the
    // boxes empty and not filled with the previous type's categories.
    for (QComboBox *c : Combo1)
        c->clear();
    QStringList lignes;
    const QString cle = Combo3->CleSelectionnee();
    if (!cle.isEmpty() && LitLignesFichier(CheminsFichiers.CheminContenusCategories, lignes)) {
        // Starts at 1 to skip the header line.
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QString &l = lignes.at(i);
            const qsizetype barre = l.indexOf(QLatin1Char('/'));
            // The whole number before the first slash is compared, so "1/..." never matches type
            // 12. For key "T-2", the line "2/Soupes" passes and adds "Soupes"; lines without a
            // slash are skipped.
            if (barre < 0 || QStringLiteral("T-") + l.left(barre) != cle)
                continue;
            for (QComboBox *c : Combo1)
                c->addItem(l.mid(barre + 1));
        }
    }
    // The boxes show no category until the user picks or types one.
    for (QComboBox *c : Combo1) {
        c->setCurrentIndex(-1);
        c->setVisible(true);
    }
}

bool frmAjoutRecette::Command10_Click()
{
    const QString titre = Text2[0]->text();
    const QString texte = TexteNouvelleRecette->Text();
    if (titre.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("La recette ne comporte pas de titre !"), IconeMessage::Exclamation);
        return false;
    }
    if (texte.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Pas de texte dans la recette"), IconeMessage::Exclamation);
        return false;
    }
    // The limit applies to the text as typed, before FormeStockee converts it. The message gives
    // the exact excess: 12 characters over the limit reads "Enlever 12 caractères".
    if (texte.size() > TailleMaxiRecette) {
        MsgBox(QStringLiteral("Taille maximale de la recette dépassée !") + QLatin1Char('\r')
                   + QStringLiteral("Enlever ") + QString::number(texte.size() - TailleMaxiRecette)
                   + QStringLiteral(" caractères"),
               IconeMessage::Exclamation);
        return false;
    }
    // Drops the "T-" prefix, so "T-5" gives "5". Without a selected type the recipe goes to type
    // "2".
    QString type = Combo3->CleSelectionnee().mid(2);
    if (type.isEmpty())
        type = QStringLiteral("2");
    const EntreeRecette entree{titre, QString(), Combo1[0]->currentText(), Combo1[1]->currentText(),
                               QStringLiteral("0"), type};

    // The shown recipe's pending edits are dealt with before the recipe list window moves to the new one.
    liens::SauveModifRecette(true);
    // Entry and text are written together or not at all; a refusal (a character the files cannot hold,
    // a write error) has told the user, and the window stays as it was.
    if (!AjouteRecetteMagasin(entree, FormeStockee(texte), true))
        return false;
    hide();
    // Inside an MDI area the window sits in a QMdiSubWindow. That frame has to be hidden as well,
    // or it would remain on screen empty.
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->hide();

    // The store's count serves as the new recipe's number, so it must be read after
    // AjouteRecetteMagasin has succeeded.
    const int numero = NbRecettes;
    frmListeRecettes *f = frmListeRecettes::instance();
    ArbreCles *arbre = f->ListeRecettesAffichees;
    SuiteTitres titres;
    Noeud noeud = f->AjouteResultat(numero, entree, titres);
    if (!noeud) {
        // A tree without the dish-type roots (nothing listed yet): the roots first.
        f->RemplitArbreTypes();
        noeud = f->AjouteResultat(numero, entree, titres);
    }
    OrigineRecette(true, numero);
    f->CompteRecettesAffichees();
    arbre->show();
    if (AfficheTitreLogiciel)
        AfficheTitreLogiciel();
    // The node can still be null after the second attempt. The recipe is stored all the same, so
    // the method returns true and only the selection and display are left out.
    if (noeud) {
        noeud.setSelected(true);
        noeud.EnsureVisible();
        AfficheContenuRecette(noeud.Key(), noeud.Text(), noeud.Index(), true, true, true);
        AfficheAnalyseRecette(noeud.Index(), false, true,
                              ValeurOption(QStringLiteral("RECHERCHE_QUANTITES")) == QLatin1String("O"));
    }
    return true;
}

void frmAjoutRecette::Command12_Click()
{
    // The fields are not cleared, so what was typed is still there when the window is shown again.
    hide();
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->hide();
}

void frmAjoutRecette::Copier_Click()
{
    TexteRiche *t = TexteNouvelleRecette;
    // The clipboard is emptied first: with nothing selected it stays empty after the message.
    QGuiApplication::clipboard()->clear();
    if (t->SelLength() == 0) {
        MsgBox(QStringLiteral("Pas de sélection !"), IconeMessage::Exclamation);
        return;
    }
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(t->Text().mid(t->SelStart(), t->SelLength()));
}

void frmAjoutRecette::Couper_Click()
{
    TexteRiche *t = TexteNouvelleRecette;
    // Read before copying, so that the cut removes text only when there was a selection; otherwise
    // Copier_Click shows its message and the text is left alone.
    const bool selection = t->SelLength() > 0;
    Copier_Click();
    if (selection)
        t->setSelText(QString());
}

void frmAjoutRecette::Coller_Click()
{
    TexteRiche *t = TexteNouvelleRecette;
    // Dropping the selection first makes the paste an insertion: text that was selected stays
    // instead of being replaced.
    t->setSelLength(0);
    t->setSelText(QGuiApplication::clipboard()->text());
}
