#include "platform/Couleurs.h"
#include "platform/widgets/ArbreCles.h"
#include "platform/widgets/ListeImages.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {
// Keys of the nodes in collection order (index 1 .. Count).
QStringList clesParIndex(const ArbreCles &a)
{
    QStringList r;
    for (int i = 1; i <= a.Count(); ++i)
        r << a.Item(i).Key();
    return r;
}

// Keys of a level in display order, from its first node along Next.
QStringList clesAffichees(Noeud n)
{
    QStringList r;
    for (; n; n = n.Next())
        r << n.Key();
    return r;
}

struct Compteurs {
    QList<Noeud> clics, coches;
    QList<Qt::MouseButton> boutons;
    QList<Noeud> survols;
    explicit Compteurs(ArbreCles &a)
    {
        QObject::connect(&a, &ArbreCles::NodeClick, [this](Noeud n) { clics << n; });
        QObject::connect(&a, &ArbreCles::NodeCheck, [this](Noeud n) { coches << n; });
        QObject::connect(&a, &ArbreCles::MouseDown,
                         [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { boutons << b; });
        QObject::connect(&a, &ArbreCles::MouseMove, [this](Noeud n, QPoint) { survols << n; });
    }
};

void clic(ArbreCles &a, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    QWidget *v = a.viewport();
    const QPointF g = v->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), g, b, b, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), g, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
}

void touche(ArbreCles &a, int cle)
{
    QKeyEvent press(QEvent::KeyPress, cle, Qt::NoModifier, cle == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(&a, &press);
}

// Centre of the node's check box, from the style's layout of the row.
QPoint centreCase(ArbreCles &a, const Noeud &n)
{
    QStyleOptionViewItem opt;
    opt.initFrom(a.viewport());
    opt.rect = a.visualItemRect(n.item());
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = n.Text();
    opt.checkState = n.Checked() ? Qt::Checked : Qt::Unchecked;
    return a.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &a).center();
}

// Point inside the node's text, clear of its check box.
QPoint surTexte(ArbreCles &a, const Noeud &n)
{
    const QRect r = a.visualItemRect(n.item());
    return QPoint(r.right() - 4, r.center().y());
}

struct ArbreAffiche {
    ArbreCles arbre;
    ArbreAffiche()
    {
        arbre.resize(300, 400);
        arbre.show();
        QApplication::processEvents();
    }
};
}

TEST(ArbreCles, IndexFollowsTheOrderOfAddingAndShiftsOnRemoval)
{
    ArbreCles a;
    ASSERT_TRUE(a.Add("T-1", "Entrées"));
    ASSERT_TRUE(a.Add("T-2", "Plats"));
    ASSERT_TRUE(a.Add("T-1", Relation::Enfant, "R-10", "Salade"));
    ASSERT_TRUE(a.Add("T-2", Relation::Enfant, "R-11", "Daube"));
    ASSERT_TRUE(a.Add("T-1", Relation::Enfant, "R-12", "Velouté"));
    // A node placed first in the display still takes the next index.
    Noeud premier = a.Add("T-1", Relation::Premier, "T-0", "Apéritifs");
    ASSERT_TRUE(premier);
    EXPECT_EQ(clesParIndex(a), (QStringList{"T-1", "T-2", "R-10", "R-11", "R-12", "T-0"}));
    EXPECT_EQ(clesAffichees(a.Item(1).FirstSibling()), (QStringList{"T-0", "T-1", "T-2"}));
    EXPECT_EQ(premier.Index(), 6);
    EXPECT_EQ(a.Item("R-11").Index(), 4);

    Noeud daube = a.Item("R-11");
    Noeud veloute = a.Item("R-12");
    // Removing T-1 takes its two children with it: three places freed, later nodes move down.
    ASSERT_TRUE(a.Remove("T-1"));
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(clesParIndex(a), (QStringList{"T-2", "R-11", "T-0"}));
    EXPECT_EQ(daube.Index(), 2);
    EXPECT_EQ(premier.Index(), 3);
    EXPECT_FALSE(veloute);  // removed with its parent
    EXPECT_EQ(veloute.Index(), 0);
    EXPECT_FALSE(a.Item("R-12"));
    EXPECT_FALSE(a.Item(4));

    ASSERT_TRUE(a.Remove(2));  // by index
    EXPECT_EQ(clesParIndex(a), (QStringList{"T-2", "T-0"}));
    EXPECT_EQ(a.Item("T-2").Children(), 0);
}

TEST(ArbreCles, RelativePlacesAndFailures)
{
    ArbreCles a;
    a.Add("A", "a");
    a.Add("C", "c");
    struct Cas {
        const char *relatif;
        Relation relation;
        const char *cle;
        QStringList racines;  // display order of the roots after the add
    };
    const Cas cas[] = {
        {"C", Relation::Precedent, "B", {"A", "B", "C"}},
        {"A", Relation::Suivant, "A2", {"A", "A2", "B", "C"}},
        {"B", Relation::Premier, "Z", {"Z", "A", "A2", "B", "C"}},
        {"A", Relation::Dernier, "Y", {"Z", "A", "A2", "B", "C", "Y"}},
    };
    for (const Cas &c : cas) {
        ASSERT_TRUE(a.Add(QString::fromLatin1(c.relatif), c.relation, QString::fromLatin1(c.cle), "x")) << c.cle;
        EXPECT_EQ(clesAffichees(a.Item("A").FirstSibling()), c.racines) << c.cle;
    }
    // Children: Enfant appends, the sibling relations work inside a level too.
    a.Add("B", Relation::Enfant, "B1", "b1");
    a.Add("B", Relation::Enfant, "B3", "b3");
    a.Add("B3", Relation::Precedent, "B2", "b2");
    a.Add(a.Item("B1"), Relation::Premier, "B0", "b0");
    EXPECT_EQ(clesAffichees(a.Item("B").Child()), (QStringList{"B0", "B1", "B2", "B3"}));
    EXPECT_EQ(a.Item("B2").Parent().Key(), "B");
    EXPECT_FALSE(a.Item("B").Parent());

    const int avant = a.Count();
    EXPECT_FALSE(a.Add("inconnu", Relation::Enfant, "K", "k"));  // no such relative
    EXPECT_FALSE(a.Add(999, Relation::Enfant, "K", "k"));
    EXPECT_FALSE(a.Add(0, Relation::Enfant, "K", "k"));
    EXPECT_FALSE(a.Add(Noeud(), Relation::Enfant, "K", "k"));
    EXPECT_FALSE(a.Add("B", Relation::Enfant, "B1", "doublon"));  // key held already
    EXPECT_FALSE(a.Add("A", "doublon"));
    EXPECT_EQ(a.Count(), avant);
    // Nodes without a key are allowed, any number of them.
    EXPECT_TRUE(a.Add("B1", Relation::Enfant, "", "détail"));
    EXPECT_TRUE(a.Add("B1", Relation::Enfant, "", "poids"));
    EXPECT_EQ(a.Item("B1").Children(), 2);
    EXPECT_FALSE(a.Item(""));

    ArbreCles autre;
    EXPECT_FALSE(autre.Add(a.Item("A"), Relation::Enfant, "K", "k"));  // relative of another tree
    EXPECT_FALSE(autre.Remove(a.Item("A")));
    EXPECT_TRUE(a.Item("A"));
}

TEST(ArbreCles, SiblingNavigation)
{
    ArbreCles a;
    a.Add("T-1", "un");
    a.Add("T-2", "deux");
    a.Add("T-2", Relation::Enfant, "R-1", "r1");
    a.Add("T-2", Relation::Enfant, "R-2", "r2");
    a.Add("T-2", Relation::Enfant, "R-3", "r3");
    Noeud r2 = a.Item("R-2");
    EXPECT_EQ(r2.Next().Key(), "R-3");
    EXPECT_EQ(r2.Previous().Key(), "R-1");
    EXPECT_EQ(r2.FirstSibling().Key(), "R-1");
    EXPECT_EQ(r2.LastSibling().Key(), "R-3");
    EXPECT_FALSE(a.Item("R-3").Next());
    EXPECT_FALSE(a.Item("R-1").Previous());
    EXPECT_EQ(a.Item("T-1").Next().Key(), "T-2");
    EXPECT_EQ(a.Item("T-2").FirstSibling().Key(), "T-1");
    EXPECT_FALSE(a.Item("T-1").Child());
    EXPECT_EQ(a.Item("T-2").Children(), 3);
    // Walking a group by always taking its first child while the children leave it.
    Noeud groupe = a.Item("T-2");
    QStringList vus;
    for (int k = 0; k < 3; ++k) {
        Noeud n = groupe.Child();
        vus << n.Key();
        const QString cle = n.Key(), texte = n.Text();
        a.Remove(n);
        a.Add("T-1", Relation::Enfant, cle, texte);
    }
    EXPECT_EQ(vus, (QStringList{"R-1", "R-2", "R-3"}));
    EXPECT_EQ(clesAffichees(a.Item("T-1").Child()), (QStringList{"R-1", "R-2", "R-3"}));
    EXPECT_EQ(clesParIndex(a), (QStringList{"T-1", "T-2", "R-1", "R-2", "R-3"}));
}

TEST(ArbreCles, KeysStayUniqueWhenRenamed)
{
    ArbreCles a;
    a.Add("T-1", "plats");
    for (int n = 1; n <= 4; ++n)
        a.Add("T-1", Relation::Enfant, QStringLiteral("R-%1").arg(n), QStringLiteral("recette %1").arg(n));
    ASSERT_TRUE(a.Remove("R-2"));
    // Renumbering the keys above the removed one, in ascending order, never clashes.
    for (int m = 3; m <= 4; ++m)
        ASSERT_TRUE(a.Item(QStringLiteral("R-%1").arg(m)).setKey(QStringLiteral("R-%1").arg(m - 1)));
    EXPECT_EQ(clesParIndex(a), (QStringList{"T-1", "R-1", "R-2", "R-3"}));
    EXPECT_EQ(a.Item("R-3").Text(), "recette 4");
    // A key held by another node is refused and nothing changes.
    EXPECT_FALSE(a.Item("R-1").setKey("R-2"));
    EXPECT_EQ(a.Item("R-1").Text(), "recette 1");
    EXPECT_EQ(a.Item("R-2").Text(), "recette 3");
    EXPECT_TRUE(a.Item("R-1").setKey("R-1"));
    // An emptied key frees the key for another node.
    Noeud n = a.Item("R-3");
    EXPECT_TRUE(n.setKey(""));
    EXPECT_FALSE(a.Item("R-3"));
    EXPECT_TRUE(a.Item("R-1").setKey("R-3"));
    EXPECT_EQ(a.Item("R-3").Text(), "recette 1");
}

TEST(ArbreCles, InvalidHandlesFailQuietly)
{
    ArbreCles a;
    a.Add("T-1", "un");
    Noeud n = a.Item("T-1");
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_FALSE(n);
    Noeud vide;
    for (Noeud h : {n, vide, a.Item(1), a.Item("T-1"), a.Item(-3)}) {
        EXPECT_FALSE(h.estValide());
        EXPECT_EQ(h.Index(), 0);
        EXPECT_EQ(h.Key(), "");
        EXPECT_EQ(h.Text(), "");
        EXPECT_FALSE(h.setText("x"));
        EXPECT_FALSE(h.setKey("x"));
        EXPECT_FALSE(h.setChecked(true));
        EXPECT_FALSE(h.Checked());
        EXPECT_FALSE(h.setForeColor(0));
        EXPECT_FALSE(h.setBold(true));
        EXPECT_FALSE(h.setExpanded(true));
        EXPECT_FALSE(h.EnsureVisible());
        EXPECT_FALSE(h.setSelected(true));
        EXPECT_FALSE(h.Parent());
        EXPECT_FALSE(h.Next());
        EXPECT_FALSE(h.FirstSibling());
        EXPECT_EQ(h.Children(), 0);
        EXPECT_FALSE(a.Remove(h));
    }
    EXPECT_FALSE(a.Remove("T-1"));
    EXPECT_FALSE(a.Remove(1));
    EXPECT_FALSE(a.SelectedItem());

    // The same holds when items go by Qt's own calls, and when the tree itself is gone.
    a.Add("A", "a");
    a.Add("A", Relation::Enfant, "A1", "a1");
    a.Add("B", "b");
    Noeud a1 = a.Item("A1"), b = a.Item("B");
    delete a.Item("A").item();
    EXPECT_FALSE(a1);
    EXPECT_EQ(clesParIndex(a), (QStringList{"B"}));
    a.clear();
    EXPECT_FALSE(b);
    EXPECT_EQ(a.Count(), 0);
    Noeud orphelin;
    {
        ArbreCles t;
        orphelin = t.Add("X", "x");
        EXPECT_TRUE(orphelin);
    }
    EXPECT_FALSE(orphelin);
    EXPECT_EQ(orphelin.Text(), "");
}

TEST(ArbreCles, NodeProperties)
{
    ArbreCles a;
    ListeImages images;
    QPixmap rouge(16, 16);
    rouge.fill(Qt::red);
    images.Add("Eto-1", QIcon(rouge));
    a.setImageList(&images);

    Noeud n = a.Add("I- 0", "farine", "Eto-1");
    EXPECT_EQ(n.Image(), "Eto-1");
    EXPECT_FALSE(n.item()->icon(0).isNull());
    EXPECT_TRUE(n.setImage("Eto-2"));  // not in the list: kept, no picture
    EXPECT_EQ(n.Image(), "Eto-2");
    EXPECT_TRUE(n.item()->icon(0).isNull());
    images.Add("Eto-2", QIcon(rouge));  // the shared list grows: the picture appears
    EXPECT_FALSE(n.item()->icon(0).isNull());

    EXPECT_EQ(n.ForeColor(), ValeurCouleurVB(a.palette().color(QPalette::Text)));
    EXPECT_TRUE(n.setForeColor(RGB(0, 90, 0)));
    EXPECT_EQ(n.ForeColor(), RGB(0, 90, 0));
    EXPECT_EQ(n.item()->foreground(0).color(), QColor(0, 90, 0));
    EXPECT_TRUE(n.setForeColor(0xFF0000));  // &HFF0000: blue
    EXPECT_EQ(n.item()->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_TRUE(n.setForeColor(-1));  // back to the default
    EXPECT_EQ(n.item()->foreground(0).style(), Qt::NoBrush);
    EXPECT_TRUE(n.setBackColor(RGB(102, 197, 211)));
    EXPECT_EQ(n.item()->background(0).color(), QColor(102, 197, 211));
    EXPECT_EQ(n.BackColor(), RGB(102, 197, 211));

    EXPECT_FALSE(n.Bold());
    EXPECT_TRUE(n.setBold(true));
    EXPECT_TRUE(n.Bold());
    EXPECT_TRUE(n.item()->font(0).bold());
    EXPECT_TRUE(n.setText("farine de blé"));
    EXPECT_EQ(n.Text(), "farine de blé");

    a.Add(n, Relation::Enfant, "", "200 g");
    EXPECT_FALSE(n.Expanded());
    EXPECT_TRUE(n.setExpanded(true));
    EXPECT_TRUE(n.Expanded());
    EXPECT_TRUE(n.setExpanded(false));
    EXPECT_FALSE(n.Expanded());

    // Ensure visible opens every ancestor.
    a.Add("I- 0", Relation::Enfant, "P", "p");
    a.Add("P", Relation::Enfant, "P1", "p1");
    EXPECT_TRUE(a.Item("P1").EnsureVisible());
    EXPECT_TRUE(a.Item("P").Expanded());
    EXPECT_TRUE(n.Expanded());
}

TEST(ArbreCles, CheckedFromCodeRaisesNoEvent)
{
    ArbreAffiche f;
    ArbreCles &a = f.arbre;
    Compteurs c(a);
    Noeud sans = a.Add("A", "sans cases");
    // Without check boxes the value is kept and shown once the boxes are turned on.
    EXPECT_TRUE(sans.setChecked(true));
    EXPECT_TRUE(sans.Checked());
    EXPECT_FALSE(sans.item()->data(0, Qt::CheckStateRole).isValid());
    a.setCheckboxes(true);
    EXPECT_EQ(sans.item()->checkState(0), Qt::Checked);
    Noeud n = a.Add("B", "beurre");
    EXPECT_EQ(n.item()->checkState(0), Qt::Unchecked);
    for (bool v : {true, false, true, true, false}) {
        EXPECT_TRUE(n.setChecked(v));
        EXPECT_EQ(n.Checked(), v);
        EXPECT_EQ(n.item()->checkState(0), v ? Qt::Checked : Qt::Unchecked);
    }
    a.setCheckboxes(false);
    EXPECT_FALSE(sans.item()->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(sans.Checked());
    EXPECT_TRUE(c.coches.isEmpty());
    EXPECT_TRUE(c.clics.isEmpty());
}

TEST(ArbreCles, UserTickRaisesNodeCheckOnly)
{
    ArbreAffiche f;
    ArbreCles &a = f.arbre;
    a.setCheckboxes(true);
    a.Add("I-1", "ail");
    Noeud n = a.Add("I-2", "oignon");
    QApplication::processEvents();
    Compteurs c(a);

    // A click on the box: one NodeCheck, no NodeClick.
    clic(a, centreCase(a, n));
    ASSERT_EQ(c.coches.size(), 1);
    EXPECT_EQ(c.coches[0], n);
    EXPECT_TRUE(n.Checked());
    EXPECT_TRUE(c.clics.isEmpty());
    clic(a, centreCase(a, n));
    ASSERT_EQ(c.coches.size(), 2);
    EXPECT_FALSE(n.Checked());

    // A click on the text: NodeClick only, and the node becomes the selected one.
    clic(a, surTexte(a, n));
    ASSERT_EQ(c.clics.size(), 1);
    EXPECT_EQ(c.clics[0], n);
    EXPECT_EQ(c.coches.size(), 2);
    EXPECT_EQ(a.SelectedItem(), n);

    // The space bar on the selected node ticks it.
    touche(a, Qt::Key_Space);
    ASSERT_EQ(c.coches.size(), 3);
    EXPECT_TRUE(n.Checked());
    // ... and the next mouse click on its text is still a click.
    clic(a, surTexte(a, n));
    EXPECT_EQ(c.clics.size(), 2);

    // A text change made by the program raises nothing.
    n.setText("oignon rouge");
    n.setBold(true);
    n.setForeColor(RGB(255, 0, 0));
    EXPECT_EQ(c.coches.size(), 3);
}

TEST(ArbreCles, SelectionMouseAndKeyboard)
{
    ArbreAffiche f;
    ArbreCles &a = f.arbre;
    a.Add("T-1", "Entrées");
    a.Add("T-1", Relation::Enfant, "R-1", "Salade");
    a.Add("T-1", Relation::Enfant, "R-2", "Soupe");
    a.Item("T-1").setExpanded(true);
    QApplication::processEvents();
    Compteurs c(a);

    EXPECT_FALSE(a.SelectedItem());
    // Selecting from code raises no NodeClick.
    EXPECT_TRUE(a.Item("R-1").setSelected(true));
    EXPECT_EQ(a.SelectedItem().Key(), "R-1");
    EXPECT_TRUE(a.Item("R-1").Selected());
    EXPECT_TRUE(c.clics.isEmpty());

    // A right click raises MouseDown and leaves the selection alone.
    clic(a, surTexte(a, a.Item("R-2")), Qt::RightButton);
    EXPECT_EQ(c.boutons, (QList<Qt::MouseButton>{Qt::RightButton}));
    EXPECT_EQ(a.SelectedItem().Key(), "R-1");
    EXPECT_TRUE(c.clics.isEmpty());

    // The hit test and the mouse move give the node under the mouse.
    const QPoint p = surTexte(a, a.Item("R-2"));
    EXPECT_EQ(a.HitTest(p).Key(), "R-2");
    EXPECT_FALSE(a.HitTest(QPoint(5, 390)));
    QMouseEvent move(QEvent::MouseMove, QPointF(p), a.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(a.viewport(), &move);
    ASSERT_EQ(c.survols.size(), 1);
    EXPECT_EQ(c.survols[0].Key(), "R-2");

    // The keyboard moving the selection is a node click.
    a.setFocus();
    touche(a, Qt::Key_Down);
    ASSERT_EQ(c.clics.size(), 1);
    EXPECT_EQ(c.clics[0].Key(), "R-2");
    EXPECT_EQ(a.SelectedItem().Key(), "R-2");
    touche(a, Qt::Key_Down);  // already the last node
    EXPECT_EQ(c.clics.size(), 1);

    EXPECT_TRUE(a.Item("R-2").setSelected(false));
    EXPECT_FALSE(a.SelectedItem());
}

TEST(ArbreCles, LongTextsShownWholeWithASidewaysScroll)
{
    ArbreCles a;
    a.resize(120, 100);
    const QString texte = QStringLiteral("Confiture et confiserie [6 catégories]");
    Noeud racine = a.Add(QStringLiteral("T-1"), texte);
    a.Add(racine, Relation::Enfant, QStringLiteral("R-1"), QStringLiteral("Noix de Saint-Jacques poêlées"));
    racine.setExpanded(true);
    a.show();
    QApplication::processEvents();
    EXPECT_EQ(a.textElideMode(), Qt::ElideNone);
    EXPECT_GE(a.columnWidth(0), a.fontMetrics().horizontalAdvance(texte));
    EXPECT_GT(a.horizontalScrollBar()->maximum(), 0);
}
