// Keyed tree: a QTreeWidget whose nodes are reached by key and by index, as the program's trees
// (result tree, ingredient trees, category tree, shopping list) use them.
//
// - Every node has a 1-based Index: its position in the tree's node collection, in the order the
//   nodes were added, whatever their place in the display. Removing a node removes its
//   descendants too, and every node added after them moves down by as many places: indexes always
//   run 1 .. Count() without gaps.
// - A key is optional; a non-empty key is held by one node at most (compared exactly, case
//   included).
// - Nodes are handed out as Noeud handles. A handle stays usable while its node exists; once the
//   node is removed (or the tree cleared or destroyed) the handle is invalid and every call on it
//   fails quietly: getters give empty values, setters return false.
// - Check boxes are shown or not for the whole tree (Checkboxes). Setting Checked from code raises
//   no NodeCheck; a user ticking or clearing a box (mouse or space bar) raises NodeCheck only.
// - Colours are 0x00BBGGRR integers (platform/Couleurs.h); an integer outside 0..0xFFFFFF puts the
//   default colour back.
// - A right click leaves the selection as it is (the menus it opens act on the selected node) and
//   raises MouseDown only.
//
// Qt's own item API is still there for layout needs, but nodes must be added through Add so that
// they get an index; removal by any means (Remove, Clear, QTreeWidget::clear, deleting an item)
// keeps the collection right.
#pragma once
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTreeWidget>

class ArbreCles;
class ListeImages;

// Where Add places a new node with respect to its relative node.
enum class Relation {
    Premier,    // first node of the relative's level
    Dernier,    // last node of the relative's level
    Suivant,    // right after the relative, same level
    Precedent,  // right before the relative, same level
    Enfant,     // last child of the relative
};

class Noeud
{
public:
    Noeud() = default;

    bool estValide() const;
    explicit operator bool() const { return estValide(); }
    // Same live node; two invalid handles are equal.
    bool operator==(const Noeud &autre) const;
    bool operator!=(const Noeud &autre) const { return !(*this == autre); }

    ArbreCles *arbre() const;
    // The underlying item, for layout needs; nullptr for an invalid handle.
    QTreeWidgetItem *item() const;

    // 1-based place in the collection; 0 for an invalid handle.
    int Index() const;

    QString Key() const;
    // False when another node holds the key (the node keeps its key). An empty key removes it.
    bool setKey(const QString &cle);
    QString Text() const;
    bool setText(const QString &texte);
    // Key of the node's picture in the tree's image list; empty for none. A key the list does not
    // hold is kept but shows no picture.
    QString Image() const;
    bool setImage(const QString &cleImage);

    bool Checked() const;
    // Raises no NodeCheck.
    bool setChecked(bool coche);

    // Text colour shown (0x00BBGGRR): the colour set, else the tree's default text colour.
    int ForeColor() const;
    bool setForeColor(int couleur);
    // Background colour shown: the colour set, else the tree's default background.
    int BackColor() const;
    bool setBackColor(int couleur);
    bool Bold() const;
    bool setBold(bool gras);
    bool Expanded() const;
    bool setExpanded(bool deplie);
    // Expands the node's ancestors and scrolls the node into view.
    bool EnsureVisible();
    bool Selected() const;
    // Selecting makes the node the tree's selected node, without NodeClick; unselecting leaves the
    // tree without a selected node when this one was it.
    bool setSelected(bool selectionne);

    Noeud Parent() const;
    int Children() const;
    Noeud Child() const;  // first child
    Noeud Next() const;   // next node of the same level
    Noeud Previous() const;
    Noeud FirstSibling() const;
    Noeud LastSibling() const;

private:
    friend class ArbreCles;
    int couleur(int role, int rolePalette) const;
    bool setCouleur(int role, int couleur);
    Noeud(const ArbreCles *arbre, quint64 id);
    QPointer<ArbreCles> m_arbre;
    quint64 m_id = 0;
};

class ArbreCles : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ArbreCles(QWidget *parent = nullptr);
    ~ArbreCles() override;

    // Adds a root node after the last root. Fails (invalid handle) when the key is held already.
    Noeud Add(const QString &cle, const QString &texte, const QString &image = QString());
    // Adds a node placed with respect to a relative node, given by handle, key or index. Fails when
    // the relative does not exist or the key is held already.
    Noeud Add(const Noeud &relatif, Relation relation, const QString &cle, const QString &texte,
              const QString &image = QString());
    Noeud Add(const QString &cleRelatif, Relation relation, const QString &cle, const QString &texte,
              const QString &image = QString());
    Noeud Add(int indexRelatif, Relation relation, const QString &cle, const QString &texte,
              const QString &image = QString());

    // Removes the node and its descendants; false when there is no such node.
    bool Remove(const Noeud &noeud);
    bool Remove(const QString &cle);
    bool Remove(int index);
    // Removes every node.
    void Clear();
    int Count() const;

    // The node at the 1-based index, or with the key; an invalid handle when none.
    Noeud Item(int index) const;
    Noeud Item(const QString &cle) const;
    // The node of an item of this tree; an invalid handle for an item not added through Add.
    Noeud NoeudDe(const QTreeWidgetItem *item) const;

    // The selected node; an invalid handle when none.
    Noeud SelectedItem() const;
    // The node at a point of the viewport; an invalid handle when none.
    Noeud HitTest(const QPoint &position) const;

    bool Checkboxes() const;
    void setCheckboxes(bool avecCases);

    // The list the image keys of the nodes refer to; may be shared with other controls. The tree
    // does not own it.
    ListeImages *ImageList() const;
    void setImageList(ListeImages *images);

signals:
    // A left click on a node (not on its check box nor its expand sign), or the user moving the
    // selection with the keyboard.
    void NodeClick(Noeud noeud);
    // The user ticked or cleared the node's check box.
    void NodeCheck(Noeud noeud);
    // A mouse button pressed in the tree; position in viewport pixels.
    void MouseDown(Qt::MouseButton bouton, Qt::KeyboardModifiers touches, QPoint position);
    // The mouse moved over the tree; the node under it, or an invalid handle.
    void MouseMove(Noeud noeud, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class Noeud;
    QTreeWidgetItem *itemDe(quint64 id) const;
    quint64 idDe(const QTreeWidgetItem *item) const;
    Noeud ajoute(QTreeWidgetItem *parent, int rang, const QString &cle, const QString &texte,
                 const QString &image);
    Noeud ajouteRelatif(QTreeWidgetItem *relatif, Relation relation, const QString &cle,
                        const QString &texte, const QString &image);
    bool changeCle(quint64 id, const QString &cle);
    int indexDe(quint64 id) const;
    void appliqueCoche(QTreeWidgetItem *item);
    void appliqueImage(QTreeWidgetItem *item);
    void rafraichitImages();
    void oublieSousArbre(QTreeWidgetItem *item, QSet<quint64> &ids);
    void lignesRetirees(const QModelIndex &parent, int premiere, int derniere);
    void toutOublier();
    void itemModifie(QTreeWidgetItem *item, int colonne);
    void itemClique(QTreeWidgetItem *item, int colonne);

    QHash<quint64, QTreeWidgetItem *> m_items;
    QHash<QString, quint64> m_cles;
    QList<quint64> m_ordre;                  // ids in collection order
    mutable QHash<quint64, int> m_positions;  // id -> 0-based place in m_ordre
    mutable bool m_positionsAJour = true;
    quint64 m_prochainId = 1;
    int m_parCode = 0;  // > 0 while our own code changes items
    bool m_cases = false;
    bool m_sourisEnfoncee = false;                 // left button pressed in the tree
    QTreeWidgetItem *m_itemCocheSouris = nullptr;  // box toggled by the click under way
    QPointer<ListeImages> m_images;
    QMetaObject::Connection m_connexionImages;
};
