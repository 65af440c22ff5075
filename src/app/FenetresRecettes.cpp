/*
 * Supplies the fallback behaviour behind the recipe windows and the access point through which
 * callers reach them. Calls go through Fenetres() to the installed object, or to a neutral one
 * whose lookups find no window. The display commands are built on the virtual lookups, so an
 * implementation that overrides only those gets them working.
 */
#include "app/FenetresRecettes.h"
#include "app/Traitement.h"
#include <QAbstractButton>
#include "platform/Twips.h"
#include <QLabel>
#include <QMdiArea>
#include <QWidget>

namespace {
FenetresRecettes g_neutre;
FenetresRecettes *g_installees = nullptr;
}

QWidget *FenetresRecettes::fenetre(const QString &)
{
    return nullptr;
}

QWidget *FenetresRecettes::fenetreCreee(const QString &nom)
{
    // Goes through the virtual lookup, so overriding fenetre alone also serves the callers that
    // ask for creation.
    return fenetre(nom);
}

void FenetresRecettes::chargeFenetres(QMdiArea *) {}

void FenetresRecettes::appliqueReglages(const ReglagesFenetres &) {}

void FenetresRecettes::proposeRecettesHasard(int)
{
    // Without the hit tree nothing is listed; the busy state still ends as every first list ends it.
    FinTraitement();
}

void FenetresRecettes::ecritLibelle(const QString &nomFenetre, const QString &controle, const QString &texte)
{
    // A missing window, or a control of that name that is not a QLabel, leaves everything
    // unchanged.
    if (QWidget *f = fenetre(nomFenetre))
        if (auto *l = f->findChild<QLabel *>(controle))
            l->setText(texte);
}

void FenetresRecettes::montreListeRecettes()
{
    QWidget *f = fenetreCreee(QStringLiteral("frmListeRecettes"));
    if (!f)
        return;
    // Positioned before being shown, so it does not appear elsewhere first.
    CadreFenetre(f)->move(TwipsVersPixels(100), TwipsVersPixels(100));
    MontreFenetre(f);
}

void FenetresRecettes::afficheRechParMots()
{
    // Uses fenetre, not fenetreCreee: a window should not be created just to be hidden.
    MasqueFenetre(fenetre(QStringLiteral("frmCommentaireRecette")));
    QWidget *f = fenetreCreee(QStringLiteral("frmRechParMots"));
    if (!f)
        return;
    MontreFenetre(f);
    if (auto *texte = f->findChild<QWidget *>(QStringLiteral("TextCherche")))
        texte->setFocus();
    if (auto *remplacer = f->findChild<QAbstractButton *>(QStringLiteral("RemplacerPar")))
        remplacer->setChecked(false);
}

void FenetresRecettes::afficheRechParIngredients()
{
    QWidget *f = fenetreCreee(QStringLiteral("frmRechParIngredients"));
    if (!f)
        return;
    MontreFenetre(f);
    if (auto *texte = f->findChild<QWidget *>(QStringLiteral("IngredientRech")))
        texte->setFocus();
}

void InstalleFenetresRecettes(FenetresRecettes *f)
{
    // Only the pointer is kept, so the object must outlive its installation; nullptr brings back
    // the neutral instance.
    g_installees = f;
}

FenetresRecettes &Fenetres()
{
    return g_installees ? *g_installees : g_neutre;
}

