// The manual names every command of the menus and of the popup menus as the program names it: a cook who
// looks for a command's name in the manual finds it.
#include "environnement_demarrage.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

using namespace demarrage_test;

namespace {
class ManuelMenus : public ProgrammeDemarre {
protected:
    // A command's name as the cook reads it: no access-key mark, a name the popup adds between double
    // quotes left out.
    static QString nom(const QAction *a)
    {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        t.remove(QRegularExpression(QStringLiteral(" \"[^\"]*\"$")));
        return t.simplified();
    }
    // The names of a menu's commands and submenus, submenus walked too. The dish types of the random
    // proposal are the folder's own, not the program's.
    static void noms(const QMenu *m, bool visiblesSeulement, QStringList &liste)
    {
        for (const QAction *a : m->actions()) {
            if (a->isSeparator() || (visiblesSeulement && !a->isVisible()))
                continue;
            if (a->objectName().startsWith(QLatin1String("MenuRech_HasardType_"))
                && a->objectName() != QLatin1String("MenuRech_HasardType_0"))
                continue;
            liste << nom(a);
            if (a->menu())
                noms(a->menu(), visiblesSeulement, liste);
        }
    }
};
}

TEST_F(ManuelMenus, LeManuelNommeChaqueCommande)
{
    QString manuel = QString::fromUtf8(testsupport::readBytes(QStringLiteral(MIJOTIN_SOURCE_DIR "/data/documentation/manuel.html")));
    manuel.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    manuel = manuel.replace(QChar(0x00a0), QLatin1Char(' ')).simplified();

    // The menus of the bar, named in the manual's table; their commands and submenus, quoted.
    QStringList menus, commandes;
    for (const QAction *a : p->menuBar()->actions()) {
        menus << nom(a);
        if (a->menu())
            noms(a->menu(), false, commandes);
    }
    EXPECT_EQ(menus.size(), 7);
    for (const QString &m : menus)
        EXPECT_TRUE(manuel.contains(m)) << m.toStdString();
    for (const char *popup : {"MenuSelection", "MenuRecette", "MenuCopie"})
        noms(p->menu(QString::fromLatin1(popup)), false, commandes);
    // The ingredient manager's popup shows the commands of a group or those of an ingredient.
    for (bool groupe : {true, false}) {
        p->PrepareMenuIngredient(groupe, groupe ? QStringLiteral("Légumes") : QStringLiteral("Sel"));
        noms(p->menu(QStringLiteral("MenuIngredient")), true, commandes);
    }
    ASSERT_GE(commandes.size(), 60);
    EXPECT_TRUE(commandes.contains(QStringLiteral("Tous les ingrédients sont précisés dans le 1er paragraphe")));
    EXPECT_TRUE(commandes.contains(QStringLiteral("Créer un ingrédient dans le groupe")));
    for (const QString &c : commandes)
        EXPECT_TRUE(manuel.contains(QStringLiteral("« ") + c + QStringLiteral(" »"))) << c.toStdString();
}
