#include "windows/FenetreMaxi.h"
#include "platform/widgets/TexteSimple.h"
#include "platform/Rtf.h"
#include "platform/Twips.h"
#include "platform/widgets/TexteRiche.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/GeometrieTwips.h"
#include "windows/ServicesFenetres.h"
#include "platform/widgets/Fenetre.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

using namespace twips;

namespace {
QPointer<frmMaxi> g_instance;

// Largest size the box is asked to draw; a typed size beyond it is not applied.
constexpr double TailleMaxiTapee = 400;

bool minimisee(const QWidget *w)
{
    return w && (w->windowState() & Qt::WindowMinimized);
}
}

frmMaxi *frmMaxi::instance()
{
    if (!g_instance)
        g_instance = new frmMaxi;
    return g_instance;
}

bool frmMaxi::existe()
{
    return !g_instance.isNull();
}

frmMaxi::~frmMaxi() = default;

frmMaxi::frmMaxi(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMaxi"));
    setWindowTitle(QStringLiteral("Affichage agrandi de la recette"));
    Command11 = new QPushButton(QStringLiteral("Sauver"), this);
    Command11->setObjectName(QStringLiteral("Command11"));
    place(Command11, 120, 60, 1500, 360);
    Command1 = new QPushButton(QStringLiteral("Retour"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 1740, 60, 1500, 360);
    Label1 = new Etiquette(QStringLiteral("Taille des caractères :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 3480, 120, 2000, 300);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    place(Combo1, 5520, 60, 900, 360);
    TexteRecetteMaxi = new TexteRiche(this);
    TexteRecetteMaxi->setObjectName(QStringLiteral("TexteRecetteMaxi"));
    place(TexteRecetteMaxi, 120, 540, 9000, 6000);
    resize(TwipsVersPixels(9240), TwipsVersPixels(6600));

    Form_Load();
    // A size picked from the list, or typed and confirmed by Enter (an entry or not), applies, then the keys
    // go back to the text, where the cook reads and edits.
    const auto choisie = [this] {
        Combo1_Click();
        TexteRecetteMaxi->setFocus(Qt::OtherFocusReason);
    };
    connect(Combo1, &QComboBox::activated, this, choisie);
    connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, choisie);
    // A size typed in the box applies as it is typed, as a chosen entry does.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &) { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmMaxi::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &frmMaxi::Command11_Click);
    connect(TexteRecetteMaxi, &TexteRiche::Change, this, &frmMaxi::TexteRecetteMaxi_Change);
}

void frmMaxi::Form_Load()
{
    Combo1->clear();
    for (int taille = 10; taille <= 80; taille += 2)
        Combo1->addItem(QString::number(taille));
    const int s = int(LitNombre(ValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"))));
    Combo1->setCurrentIndex(Combo1->findText(QString::number(s), Qt::MatchExactly));
    if (Combo1->currentIndex() < 0)
        Combo1->setEditText(QString());
}

double frmMaxi::TailleChoisie() const
{
    const double taille = LitNombre(Combo1->currentText());
    return taille > 0 && taille <= TailleMaxiTapee ? taille : 0;
}

void frmMaxi::Combo1_Click()
{
    const double taille = TailleChoisie();
    // A typed text that is not a size leaves the text as it is.
    if (taille == 0)
        return;
    // Kept as the chosen size at once: the view opens again at it however it was left (the return button,
    // the list window shown from the menu, the end of the program).
    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), Combo1->currentText());
    // The whole text takes the size through a selection of all of it; the caret and the selection the
    // cook had come back, so that the next key typed does not replace the text.
    const int debut = TexteRecetteMaxi->SelStart();
    const int longueur = TexteRecetteMaxi->SelLength();
    TexteRecetteMaxi->DebutLot();
    TexteRecetteMaxi->setSelStart(0);
    TexteRecetteMaxi->setSelLength(TexteRecetteMaxi->Length());
    TexteRecetteMaxi->setSelFontSize(taille);
    TexteRecetteMaxi->setSelStart(debut);
    TexteRecetteMaxi->setSelLength(longueur);
    TexteRecetteMaxi->FinLot();
}

void frmMaxi::AfficheAgrandi(QTextEdit *texteRecette)
{
    frmListeRecettes *liste = frmListeRecettes::instance();
    CadreFenetre(liste)->hide();
    // A size set since in the options window is the one chosen now; a size the box already shows (an
    // entry or a typed size, saved by the return button) stays.
    if (ValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI")) != Combo1->currentText())
        Form_Load();
    RecopieTexte(texteRecette);
    Command11->setEnabled(true);
    show();
    CadreFenetre(this)->show();
    CadreFenetre(this)->raise();
    // Sized on the main window's whole height, which the menu, tool and status bars make taller than the
    // area it lives in: cut to the area's visible part, so that its bottom and its text's end show.
    GardeDansEcran(CadreFenetre(this));
}

void frmMaxi::RecopieTexte(QTextEdit *texteRecette)
{
    if (texteRecette)
        TexteRecetteMaxi->setTextRTF(QString::fromLatin1(EcritRtf(*texteRecette->document())));
    TexteRecetteMaxi->DebutLot();
    // The size the box shows, chosen or typed; with none the text keeps its own.
    if (const double taille = TailleChoisie(); taille > 0) {
        TexteRecetteMaxi->setSelStart(0);
        TexteRecetteMaxi->setSelLength(TexteRecetteMaxi->Length());
        TexteRecetteMaxi->setSelFontSize(taille);
    }
    TexteRecetteMaxi->setSelStart(0);
    TexteRecetteMaxi->FinLot();
}

bool frmMaxi::visible()
{
    return existe() && CadreFenetre(instance())->isVisible();
}

void frmMaxi::Command1_Click()
{
    ModifieValeurOption(QStringLiteral("TAILLE_POLICE_ECRAN_MAXI"), Combo1->currentText());
    CadreFenetre(this)->hide();
    QWidget *liste = frmListeRecettes::instance();
    liste->show();
    CadreFenetre(liste)->show();
    CadreFenetre(liste)->raise();
}

void frmMaxi::Command11_Click()
{
    Command11->setEnabled(false);
    liens::SauveModifRecette(false);
}

void frmMaxi::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMaxi::Form_Resize()
{
    // window(): the main window when this one lives in its area.
    if (minimisee(CadreFenetre(this)) || minimisee(window()))
        return;
    setW(TexteRecetteMaxi, std::max(0.0, W(this) - 2 * L(TexteRecetteMaxi)));
    setH(TexteRecetteMaxi, std::max(0.0, H(this) - T(TexteRecetteMaxi)));
}

void frmMaxi::TexteRecetteMaxi_Change(bool parUtilisateur)
{
    // The program's own copies into this box are the shown text, not an edit.
    if (!parUtilisateur)
        return;
    const QString texte = TexteRecetteMaxi->Text();
    if (texte == liens::TexteAffiche())
        return;
    frmListeRecettes *liste = frmListeRecettes::instance();
    liste->CmdSauveRecette->setEnabled(true);
    Command11->setEnabled(true);
    liens::RecetteModifiee();
    if (!CadreFenetre(liste)->isVisible() && CadreFenetre(this)->isVisible()) {
        if (auto *riche = qobject_cast<TexteRiche *>(liste->TexteRecette1)) {
            riche->setText(texte);
        } else {
            QString lignes = texte;
            lignes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            liste->TexteRecette1->setPlainText(lignes);
        }
        liste->CmdSauveRecette->setEnabled(true);
    }
}
