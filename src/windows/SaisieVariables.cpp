#include "windows/SaisieVariables.h"
#include "ingredients/EditionIngredient.h"
#include "platform/Twips.h"
#include "shared/FonctionsChaine.h"
#include "shared/TableOptions.h"
#include "platform/widgets/Fenetre.h"
#include "windows/FenetreEditionIngredient.h"
#include "windows/FenetreGestionIngredient.h"
#include "windows/GeometrieTwips.h"
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValidator>

namespace {
QPointer<SaisieVariables> g_saisie;

// True when `court` is `long` with characters taken out and none added.
bool tireDe(const QString &court, const QString &long_)
{
    if (court.size() >= long_.size())
        return false;
    qsizetype j = 0;
    for (qsizetype i = 0; i < long_.size() && j < court.size(); ++i)
        if (long_.at(i) == court.at(j))
            ++j;
    return j == court.size();
}

// Refuses in the number box, where it is typed or pasted, what the variable's type does not take: the box
// is left as it was, rather than the text being rewritten into another number ("12.5" into "125"). A
// value stored already is shown as stored, and may be shortened even while it holds what the type would
// not take, so that the cook can mend it.
class ValidationSaisieNum : public QValidator {
public:
    explicit ValidationSaisieNum(SaisieVariables *fenetre) : QValidator(fenetre), m_fenetre(fenetre) {}

    State validate(QString &texte, int &) const override
    {
        const int k = m_fenetre->NumVariableSelectionnee;
        if (const std::optional<QString> pris = SaisieNumeriqueAcceptee(texte, TypeOptionNumero(k)))
            texte = *pris;
        else if (texte != ValeurOptionNumero(k) && !tireDe(texte, m_affiche))
            return Invalid;
        m_affiche = texte;
        return Acceptable;
    }

private:
    SaisieVariables *m_fenetre;
    // The text the box shows (the last one taken).
    mutable QString m_affiche;
};
}

SaisieVariables *SaisieVariables::instance()
{
    if (!g_saisie) {
        g_saisie = new SaisieVariables;
        if (LiensIngredients.FenetreCreee)
            LiensIngredients.FenetreCreee(g_saisie);
        g_saisie->SuitActivationZone();
    }
    return g_saisie;
}

bool SaisieVariables::existe()
{
    return !g_saisie.isNull();
}

void SaisieVariables::masque()
{
    if (g_saisie)
        MasqueFenetre(g_saisie);
}

SaisieVariables::SaisieVariables() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SaisieVariables"));
    auto cadre = [this](const char *nom, double largeur, double hauteur) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(nom));
        f->setFrameShape(QFrame::Box);
        // Every frame stands at the window's top edge; only one is shown at a time.
        twips::place(f, 0, 0, largeur, hauteur);
        f->hide();
        return f;
    };
    FrameChoix = cadre("FrameChoix", 1500, 330);
    ChoixOui = new QRadioButton(QStringLiteral("Oui"), FrameChoix);
    ChoixOui->setObjectName(QStringLiteral("ChoixOui"));
    twips::place(ChoixOui, 60, 45, 650, 240);
    ChoixNon = new QRadioButton(QStringLiteral("Non"), FrameChoix);
    ChoixNon->setObjectName(QStringLiteral("ChoixNon"));
    twips::place(ChoixNon, 780, 45, 650, 240);
    FrameSaisieNum = cadre("FrameSaisieNum", 1500, 330);
    SaisieNum = new QLineEdit(FrameSaisieNum);
    SaisieNum->setObjectName(QStringLiteral("SaisieNum"));
    twips::place(SaisieNum, 30, 30, 1440, 270);
    FrameSaisieTxt = cadre("FrameSaisieTxt", 3500, 330);
    SaisieTxt = new QLineEdit(FrameSaisieTxt);
    SaisieTxt->setObjectName(QStringLiteral("SaisieTxt"));
    SaisieTxt->setMaxLength(40);
    twips::place(SaisieTxt, 30, 30, 3440, 270);
    FrameFonction = cadre("FrameFonction", 1500, 330);
    AppliquerFonction = new QPushButton(QStringLiteral("Appliquer"), FrameFonction);
    AppliquerFonction->setObjectName(QStringLiteral("AppliquerFonction"));
    twips::place(AppliquerFonction, 30, 30, 1440, 270);
    connect(ChoixOui, &QRadioButton::clicked, this, &SaisieVariables::ChoixOui_Click);
    connect(ChoixNon, &QRadioButton::clicked, this, &SaisieVariables::ChoixNon_Click);
    SaisieNum->setValidator(new ValidationSaisieNum(this));
    connect(SaisieNum, &QLineEdit::inputRejected, this, &SaisieVariables::SaisieNum_Refus);
    connect(SaisieNum, &QLineEdit::textEdited, this, &SaisieVariables::SaisieNum_Change);
    connect(SaisieTxt, &QLineEdit::textEdited, this, &SaisieVariables::SaisieTxt_Change);
    connect(AppliquerFonction, &QPushButton::clicked, this, &SaisieVariables::AppliquerFonction_Click);
}

void SaisieVariables::ChoixOui_Click()
{
    SignaleModifVariable(EnregistreChoixOuiNon(NumVariableSelectionnee, ChoixOui));
}

void SaisieVariables::ChoixNon_Click()
{
    SignaleModifVariable(EnregistreChoixOuiNon(NumVariableSelectionnee, ChoixOui));
}

void SaisieVariables::SaisieNum_Change()
{
    SignaleModifVariable(::FiltreSaisieNumerique(NumVariableSelectionnee, SaisieNum));
}

void SaisieVariables::SaisieNum_Refus()
{
    DernierRefus = RefusSaisieNumerique(TypeOptionNumero(NumVariableSelectionnee));
    QToolTip::showText(SaisieNum->mapToGlobal(QPoint(0, SaisieNum->height())), DernierRefus, SaisieNum);
}

void SaisieVariables::SaisieTxt_Change()
{
    SignaleModifVariable(EnregistreSaisieTexte(NumVariableSelectionnee, SaisieTxt));
}

void SaisieVariables::AppliquerFonction_Click()
{
    MasqueFenetre(this);
    ExecuteFonctionOption(NomOptionNumero(NumVariableSelectionnee));
}

void SaisieVariables::Form_Deactivate()
{
    MasqueFenetre(this);
}

void SaisieVariables::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A top-level value editor is deactivated with its own window. In the main window's area the
    // whole main window shares one activation (a message box takes it away and gives it back):
    // there, only another child window becoming the active one deactivates this one.
    if (e->type() == QEvent::ActivationChange && isWindow() && isVisible() && !isActiveWindow())
        Form_Deactivate();
}

void SaisieVariables::SousFenetreActivee(QMdiSubWindow *active)
{
    if (active && active != parentWidget() && isVisible())
        Form_Deactivate();
}

void SaisieVariables::SuitActivationZone()
{
    if (auto *sous = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (QMdiArea *zone = sous->mdiArea())
            connect(zone, &QMdiArea::subWindowActivated, this, &SaisieVariables::SousFenetreActivee);
}

void PrepareSaisieOption(int k, SaisieVariables *fenetre, int gauche, int haut)
{
    fenetre->NumVariableSelectionnee = k;
    for (QFrame *f : {fenetre->FrameChoix, fenetre->FrameSaisieNum, fenetre->FrameSaisieTxt, fenetre->FrameFonction})
        f->hide();
    // The position is on the screen; a child window of the main window's area is placed in the area.
    QWidget *cadre = CadreFenetre(fenetre);
    QPoint position(TwipsVersPixels(gauche), TwipsVersPixels(haut));
    if (!cadre->isWindow() && cadre->parentWidget())
        position = cadre->parentWidget()->mapFromGlobal(position);
    cadre->move(position);
    if (cadre == fenetre) {
        fenetre->show();
    } else {
        // In front of the ingredient editor and the active child window, so that its box takes the keys.
        MontreFenetre(fenetre);
    }
    const QString type = TypeOptionNumero(k);
    const QString valeur = ValeurOptionNumero(k);
    auto montre = [fenetre, cadre, position](QFrame *f) {
        f->show();
        const QSize bord = cadre->size() - fenetre->size();
        fenetre->resize(f->size());
        if (cadre != fenetre)
            cadre->resize(f->size() + bord);
        // Sized after it was shown, when the area kept it inside at its former size: back beside the
        // line, then kept inside at its own size.
        cadre->move(position);
        GardeDansEcran(cadre);
    };
    // Filling the frame raises the events the user's own selection or typing raises: an "O/N" value that
    // is neither "O" nor "N" is stored as "N", a numeric value is filtered and its filtered form stored;
    // an unchanged value stores and signals nothing.
    if (type == QLatin1String("O/N")) {
        montre(fenetre->FrameChoix);
        const bool oui = valeur == QLatin1String("O");
        QRadioButton *b = oui ? fenetre->ChoixOui : fenetre->ChoixNon;
        b->setChecked(true);
        b->setFocus();
        if (oui)
            fenetre->ChoixOui_Click();
        else
            fenetre->ChoixNon_Click();
    } else if (type == QLatin1String("FONCTION")) {
        montre(fenetre->FrameFonction);
    } else if (type == QLatin1String("TXT")) {
        montre(fenetre->FrameSaisieTxt);
        fenetre->SaisieTxt->setText(valeur);
        fenetre->SaisieTxt->setFocus();
        fenetre->SaisieTxt_Change();
    } else if (type == QLatin1String("NUM") || type == QLatin1String("NUM/NEG") || type == QLatin1String("NUM/NEG/VIRG")) {
        montre(fenetre->FrameSaisieNum);
        fenetre->SaisieNum->setText(valeur);
        fenetre->SaisieNum->setFocus();
        // The value is shown as stored, whatever its type would take when typed (a loss rate of 12.5 under
        // a whole-number type); only a decimal comma is written as the program writes it, and stored so.
        fenetre->SaisieNum_Change();
    }
}

int EnregistreSaisieTexte(int k, QLineEdit *boite)
{
    if (boite->text() == ValeurOptionNumero(k))
        return -1;
    ModifieValeurOption(NomOptionNumero(k), boite->text());
    return k;
}

int EnregistreChoixOuiNon(int k, QRadioButton *oui)
{
    const QString v = oui->isChecked() ? QStringLiteral("O") : QStringLiteral("N");
    if (v == ValeurOptionNumero(k))
        return -1;
    ModifieValeurOption(NomOptionNumero(k), v);
    return k;
}

int FiltreSaisieNumerique(int k, QLineEdit *boite)
{
    // What the type refuses never gets into the box (its validator): the text is kept as shown, a decimal
    // comma written as the program writes it. A text that holds what the type refuses (a stored value,
    // shortened or not) is never rewritten into another number.
    QString texte = boite->text();
    if (const std::optional<QString> pris = SaisieNumeriqueAcceptee(texte, TypeOptionNumero(k)); pris && *pris != texte) {
        const int caret = boite->cursorPosition();
        texte = *pris;
        const QSignalBlocker bloque(boite);
        boite->setText(texte);
        boite->setCursorPosition(caret);
    }
    if (texte == ValeurOptionNumero(k))
        return -1;
    ModifieValeurOption(NomOptionNumero(k), texte);
    return k;
}
