// A recipe title (or an ingredient name) holding markup, an image, an entity, an ampersand or a window's
// modified mark goes through every window of the started program that shows one: each shows it as it
// stands, nothing drawn as markup and no local image loaded.
#include "environnement_demarrage.h"
#include "app/Traitement.h"
#include "platform/Rtf.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/TexteRiche.h"
#include "recipes/Commissions.h"
#include "recipes/TitresResultats.h"
#include "windows/EditionRecette.h"
#include "windows/FenetreCommentaire.h"
#include "windows/FenetreCommissions.h"
#include "windows/FenetreListeRecettes.h"
#include "windows/FenetrePhoto.h"
#include "windows/ServicesFenetres.h"
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidgetItem>
#include <QWindow>
#include <functional>

using namespace demarrage_test;

namespace {

// What a label shows: its text as it stands, or what its markup draws.
QString vuEtiquette(const QLabel *l)
{
    const bool riche = l->textFormat() == Qt::RichText
                       || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    return riche ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
}

// What a tooltip shows: tooltips draw markup whenever the text looks like it.
QString vuBulle(const QString &bulle)
{
    return Qt::mightBeRichText(bulle) ? QTextDocumentFragment::fromHtml(bulle).toPlainText() : bulle;
}

// What a menu item shows: "&&" is one "&", a lone "&" marks the next letter as the item's key.
QString vuLibelle(const QString &libelle)
{
    QString vu;
    for (qsizetype i = 0; i < libelle.size(); ++i) {
        if (libelle[i] == QLatin1Char('&') && i + 1 < libelle.size())
            ++i;
        vu += libelle[i];
    }
    return vu;
}

// What a window's title bar shows: the platform window of a window titled so.
QString vuTitreFenetre(const QString &titre)
{
    QWidget sonde;
    sonde.setAttribute(Qt::WA_DontShowOnScreen);
    sonde.winId();
    sonde.setWindowTitle(titre);
    return sonde.windowHandle()->title();
}

QTreeWidgetItem *itemDeTexte(QTreeWidget *arbre, const QString &texte)
{
    for (QTreeWidgetItemIterator it(arbre); *it; ++it)
        if ((*it)->text(0) == texte)
            return *it;
    return nullptr;
}

class TitresTexteSimple : public ProgrammeDemarre {};

}  // namespace

TEST_F(TitresTexteSimple, ChaqueFenetreMontreLeTitreTelQuel)
{
    const QString titres[] = {
        QStringLiteral("Crème <b>gras</b> <img src=\"/tmp/x.png\"> &amp; fin"),
        QStringLiteral("<i>Sel & poivre</i> [*] &lt;"),
        QStringLiteral("<html><body><h1>Tarte</h1></body></html>"),
    };
    struct Fenetre {
        const char *nom;
        // Puts the title through the window; gives what the window shows and what it should show.
        std::function<std::pair<QString, QString>(const QString &titre)> montre;
    };
    frmListeRecettes *liste = frmListeRecettes::instance();
    const Fenetre fenetres[] = {
        {"commentaire", [](const QString &t) {
             LiensFenetres.AfficheCommentaire(QStringLiteral("0BADCAFE"), t, QStringLiteral("Bon"));
             return std::pair(vuEtiquette(frmCommentaireRecette::instance()->Label1), t);
         }},
        {"barre d'état", [this](const QString &t) {
             const QString statut = QStringLiteral("Recherche similitudes avec \"") + t + QLatin1Char('"');
             AfficheStatut(statut, QString(), true);
             return std::pair(vuEtiquette(p->panneau(2)), statut);
         }},
        {"liste des recettes", [liste](const QString &t) {
             liste->RemplitArbreTypes();
             SuiteTitres suite;
             const Noeud n = liste->AjouteResultat(1, EntreeRecette{t, {}, {}, {}, QStringLiteral("0"), QStringLiteral("1")}, suite);
             return std::pair(n.Text(), t);
         }},
        {"bulle du texte de la recette", [liste](const QString &t) {
             TexteRiche *texte = liste->TexteRecette1;
             texte->setTag(t);
             return std::pair(vuBulle(texte->toolTip()), t);
         }},
        {"liste des commissions", [](const QString &t) {
             // One recipe of the list per title.
             static int numero = 0;
             ++numero;
             EXPECT_TRUE(AjouteIngredientCommissions(QStringLiteral("Sel"), QStringLiteral("1 pincée"), t, numero));
             frmCommissions *c = frmCommissions::instance();
             c->ChargeArbreCommissions(numero);
             QTreeWidgetItem *item = itemDeTexte(c->TreeviewCommissions, t);
             return std::pair(item ? item->text(0) : QStringLiteral("(absent)"), t);
         }},
        {"recette imprimée", [](const QString &t) {
             QTextDocument document(QStringLiteral("Cuire."));
             QTextDocument relu;
             EXPECT_TRUE(LitRtf(relu, RtfEditionRecette(document, t)));
             return std::pair(relu.firstBlock().text(), t);
         }},
        {"titre de la fenêtre photo", [](const QString &t) {
             QImage photo(40, 30, QImage::Format_RGB32);
             photo.fill(Qt::darkGreen);
             DessinePhotoRecette(photo, QString(), t + QStringLiteral(".jpg"), t);
             return std::pair(vuTitreFenetre(frmPhoto::instance()->windowTitle()), t);
         }},
        {"bulle de la photo", [](const QString &t) {
             return std::pair(vuBulle(frmPhoto::instance()->Image1->toolTip()), t + QStringLiteral(".jpg"));
         }},
        {"menu de l'ingrédient", [this](const QString &t) {
             p->PrepareMenuIngredient(false, t);
             return std::pair(vuLibelle(p->action(QStringLiteral("MenuIngredient_CreeSynonymeIngr"))->text()),
                              QStringLiteral("Créer un synonyme de l'ingrédient \"") + t + QLatin1Char('"'));
         }},
    };
    for (const QString &titre : titres)
        for (const Fenetre &f : fenetres) {
            SCOPED_TRACE(std::string(f.nom) + " : " + titre.toStdString());
            const auto [vu, attendu] = f.montre(titre);
            EXPECT_EQ(vu, attendu);
        }

    // Every label of every window the program made shows its text as it stands, whatever text it is given
    // later.
    int etiquettes = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<QLabel *>(w)) {
            ++etiquettes;
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString() << " de "
                                                       << (l->window() ? l->window()->objectName().toStdString() : "");
        }
    EXPECT_GT(etiquettes, 50);
}
