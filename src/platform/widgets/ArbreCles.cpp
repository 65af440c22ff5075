/*
 * Ties a tree widget to three records: items by id, ids by key, and ids in the order they were
 * added. A handle keeps only a guarded tree pointer and an id and looks its item up again at each
 * call, so it turns invalid as soon as the id leaves the records. Nodes enter through ajoute and
 * leave through the model's own signals, which come before the items are deleted. Code that
 * changes item data raises m_parCode first, so that itemModifie can tell those changes from a
 * user's tick. The mouse handlers and itemModifie leave notes that stop a click on a check box
 * from also counting as a click on the node.
 */
#include "platform/widgets/ArbreCles.h"
#include "platform/Couleurs.h"
#include "platform/widgets/ListeImages.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>

namespace {
// Data kept on each item, column 0.
constexpr int RoleId = Qt::UserRole + 1;
// Must agree with the entry in m_cles: changeCle writes both, and oublieSousArbre reads this copy
// to find the entry to drop.
constexpr int RoleCle = Qt::UserRole + 2;
constexpr int RoleImage = Qt::UserRole + 3;
// Ticked state, kept apart from Qt::CheckStateRole so that it outlives hidden boxes: appliqueCoche
// empties the Qt role when boxes are off and fills it again from this one.
constexpr int RoleCoche = Qt::UserRole + 4;

// Scope during which our own changes to items raise no event.
struct ParCode {
    // A counter rather than a flag, so scopes can nest: going from 2 back to 1 still counts as our
    // own change.
    int &compteur;
    explicit ParCode(int &c) : compteur(c) { ++compteur; }
    ~ParCode() { --compteur; }
};

// The parent an item's level hangs from (the invisible root for a root node).
QTreeWidgetItem *niveauDe(QTreeWidgetItem *item)
{
    // Qt gives a root item no parent, so the tree's invisible root stands in and siblings are
    // indexed the same way for roots and children. Callers use the result without a null test, so
    // they must pass an item that is in a tree.
    if (item->parent())
        return item->parent();
    QTreeWidget *arbre = item->treeWidget();
    return arbre ? arbre->invisibleRootItem() : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Noeud

Noeud::Noeud(const ArbreCles *arbre, quint64 id) : m_arbre(const_cast<ArbreCles *>(arbre)), m_id(id) {}

ArbreCles *Noeud::arbre() const
{
    // Null once the node is gone, even if the tree itself still exists.
    return estValide() ? m_arbre.data() : nullptr;
}

QTreeWidgetItem *Noeud::item() const
{
    // Id 0 is the default handle's; ids given to nodes start at 1. The guarded pointer becomes
    // null when the tree is destroyed, so it is tested before the lookup.
    if (!m_arbre || m_id == 0)
        return nullptr;
    return m_arbre->itemDe(m_id);
}

bool Noeud::estValide() const
{
    return item() != nullptr;
}

bool Noeud::operator==(const Noeud &autre) const
{
    const QTreeWidgetItem *a = item();
    const QTreeWidgetItem *b = autre.item();
    // Two dead handles both resolve to null and so compare equal, even when they came from
    // different trees.
    return a == b;
}

int Noeud::Index() const
{
    // With the ids 4, 7, 9 in collection order, id 7 is at place 1 and its Index is 2.
    return item() ? m_arbre->indexDe(m_id) + 1 : 0;
}

QString Noeud::Key() const
{
    const QTreeWidgetItem *i = item();
    return i ? i->data(0, RoleCle).toString() : QString();
}

bool Noeud::setKey(const QString &cle)
{
    // The test must come first: changeCle uses the item without checking that it exists.
    return item() && m_arbre->changeCle(m_id, cle);
}

QString Noeud::Text() const
{
    const QTreeWidgetItem *i = item();
    return i ? i->text(0) : QString();
}

bool Noeud::setText(const QString &texte)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    // Qt raises itemChanged for a new text too; the guard makes itemModifie ignore it.
    ParCode garde(m_arbre->m_parCode);
    i->setText(0, texte);
    return true;
}

QString Noeud::Image() const
{
    const QTreeWidgetItem *i = item();
    return i ? i->data(0, RoleImage).toString() : QString();
}

bool Noeud::setImage(const QString &cleImage)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    ParCode garde(m_arbre->m_parCode);
    // The key is stored first because appliqueImage reads it back from the item. It stays even
    // without a matching picture, so a later change of the list can still bring one.
    i->setData(0, RoleImage, cleImage);
    m_arbre->appliqueImage(i);
    return true;
}

bool Noeud::Checked() const
{
    const QTreeWidgetItem *i = item();
    return i && i->data(0, RoleCoche).toBool();
}

bool Noeud::setChecked(bool coche)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    ParCode garde(m_arbre->m_parCode);
    // Stored before appliqueCoche reads it. With boxes hidden the state is kept and nothing is
    // drawn.
    i->setData(0, RoleCoche, coche);
    m_arbre->appliqueCoche(i);
    return true;
}

// Fore and back colour share one reading: the item's own brush, else the tree's palette colour.
int Noeud::couleur(int role, int rolePalette) const
{
    const QTreeWidgetItem *i = item();
    if (!i)
        return -1;
    // A role never set, or cleared by setCouleur, converts to a default QBrush, whose style is
    // Qt::NoBrush; that is how "no colour of its own" is recognised.
    const QBrush b = i->data(0, role).value<QBrush>();
    if (b.style() != Qt::NoBrush)
        return ValeurCouleurVB(b.color());
    return ValeurCouleurVB(m_arbre->palette().color(QPalette::ColorRole(rolePalette)));
}

// An invalid colour value clears the item's own brush, so the palette colour shows again.
bool Noeud::setCouleur(int role, int couleur)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    ParCode garde(m_arbre->m_parCode);
    const QColor c = CouleurVB(couleur);
    // An empty QVariant takes the brush off the item instead of painting it with an invalid
    // colour.
    i->setData(0, role, c.isValid() ? QVariant(QBrush(c)) : QVariant());
    return true;
}

int Noeud::ForeColor() const { return couleur(Qt::ForegroundRole, QPalette::Text); }
bool Noeud::setForeColor(int c) { return setCouleur(Qt::ForegroundRole, c); }
int Noeud::BackColor() const { return couleur(Qt::BackgroundRole, QPalette::Base); }
bool Noeud::setBackColor(int c) { return setCouleur(Qt::BackgroundRole, c); }

bool Noeud::Bold() const
{
    const QTreeWidgetItem *i = item();
    return i && i->font(0).bold();
}

bool Noeud::setBold(bool gras)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    ParCode garde(m_arbre->m_parCode);
    // Works on a copy of the item's font, so its family, size and other traits are kept.
    QFont f = i->font(0);
    f.setBold(gras);
    i->setFont(0, f);
    return true;
}

bool Noeud::Expanded() const
{
    const QTreeWidgetItem *i = item();
    return i && i->isExpanded();
}

bool Noeud::setExpanded(bool deplie)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    // No guard here: folding is a state of the view, not item data, so it raises no itemChanged.
    i->setExpanded(deplie);
    return true;
}

bool Noeud::EnsureVisible()
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    // Starts at the parent, so the node's own children stay folded or unfolded as they were.
    for (QTreeWidgetItem *p = i->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_arbre->scrollToItem(i);
    return true;
}

bool Noeud::Selected() const
{
    const QTreeWidgetItem *i = item();
    return i && i->isSelected();
}

bool Noeud::setSelected(bool selectionne)
{
    QTreeWidgetItem *i = item();
    if (!i)
        return false;
    if (selectionne) {
        // The current item moves with the selection, so the arrow keys continue from this node.
        // Neither call raises NodeClick, which comes only from itemClique and keyPressEvent.
        m_arbre->setCurrentItem(i);
        i->setSelected(true);
    } else {
        // The node stays the current item; only its selection is dropped.
        i->setSelected(false);
    }
    return true;
}

Noeud Noeud::Parent() const
{
    const QTreeWidgetItem *i = item();
    // A root has a null parent, which NoeudDe turns into an invalid handle.
    return i ? m_arbre->NoeudDe(i->parent()) : Noeud();
}

int Noeud::Children() const
{
    const QTreeWidgetItem *i = item();
    return i ? i->childCount() : 0;
}

Noeud Noeud::Child() const
{
    const QTreeWidgetItem *i = item();
    return i && i->childCount() > 0 ? m_arbre->NoeudDe(i->child(0)) : Noeud();
}

Noeud Noeud::Next() const
{
    QTreeWidgetItem *i = item();
    if (!i)
        return Noeud();
    QTreeWidgetItem *niveau = niveauDe(i);
    // For the last node the rank is one past the end: child() returns null there and the handle is
    // invalid.
    return m_arbre->NoeudDe(niveau->child(niveau->indexOfChild(i) + 1));
}

Noeud Noeud::Previous() const
{
    QTreeWidgetItem *i = item();
    if (!i)
        return Noeud();
    QTreeWidgetItem *niveau = niveauDe(i);
    const int rang = niveau->indexOfChild(i);
    return rang > 0 ? m_arbre->NoeudDe(niveau->child(rang - 1)) : Noeud();
}

Noeud Noeud::FirstSibling() const
{
    QTreeWidgetItem *i = item();
    return i ? m_arbre->NoeudDe(niveauDe(i)->child(0)) : Noeud();
}

Noeud Noeud::LastSibling() const
{
    QTreeWidgetItem *i = item();
    if (!i)
        return Noeud();
    QTreeWidgetItem *niveau = niveauDe(i);
    // The level holds at least this node, so the last rank is never negative.
    return m_arbre->NoeudDe(niveau->child(niveau->childCount() - 1));
}

// ---------------------------------------------------------------------------------------------
// ArbreCles

ArbreCles::ArbreCles(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Node texts are shown whole: the column takes the width of the longest shown text and the tree
    // scrolls sideways when that is wider than the box.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt then takes one row's height for the others, which holds only while rows are equally tall.
    setUniformRowHeights(true);
    // Without tracking, mouseMoveEvent would come only while a button is held down.
    setMouseTracking(true);
    // The windows open their own menus on a right click.
    setContextMenuPolicy(Qt::PreventContextMenu);

    // Whatever removes items (our Remove, QTreeWidget::clear, deleting or taking an item), the
    // collection follows.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &ArbreCles::lignesRetirees);
    // QTreeWidget::clear resets the model instead of announcing removed rows, so lignesRetirees
    // would not see it.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, &ArbreCles::toutOublier);
    connect(this, &QTreeWidget::itemChanged, this, &ArbreCles::itemModifie);
    connect(this, &QTreeWidget::itemClicked, this, &ArbreCles::itemClique);
}

// The base class empties the model while it is destroyed: by then this part of the object is gone,
// so the model's signals must no longer reach it.
ArbreCles::~ArbreCles()
{
    disconnect(model(), nullptr, this, nullptr);
}

QTreeWidgetItem *ArbreCles::itemDe(quint64 id) const
{
    return m_items.value(id, nullptr);
}

quint64 ArbreCles::idDe(const QTreeWidgetItem *item) const
{
    if (!item)
        return 0;
    const quint64 id = item->data(0, RoleId).toULongLong();
    // The id on the item is not enough: a clone carries the same data. Only the item recorded
    // under that id is accepted, and a foreign item gives 0.
    return m_items.value(id, nullptr) == item ? id : 0;
}

Noeud ArbreCles::NoeudDe(const QTreeWidgetItem *item) const
{
    const quint64 id = idDe(item);
    return id ? Noeud(this, id) : Noeud();
}

int ArbreCles::indexDe(quint64 id) const
{
    // Removals only mark the places as stale. The first lookup afterwards rebuilds them in one
    // pass, so removing many nodes in a row costs a single rebuild.
    if (!m_positionsAJour) {
        m_positions.clear();
        m_positions.reserve(m_ordre.size());
        for (int k = 0; k < m_ordre.size(); ++k)
            m_positions.insert(m_ordre[k], k);
        m_positionsAJour = true;
    }
    return m_positions.value(id, -1);
}

Noeud ArbreCles::ajoute(QTreeWidgetItem *parent, int rang, const QString &cle, const QString &texte,
                        const QString &image)
{
    // Tested before anything is created, so a refused key uses up no id and leaves the records
    // untouched.
    if (!cle.isEmpty() && m_cles.contains(cle))
        return Noeud();
    ParCode garde(m_parCode);
    // Ids are not reused, not even after Clear, so an old handle cannot come to mean a newer node.
    const quint64 id = m_prochainId++;
    // The item is filled while still outside the tree, where its changes raise no signal. It is
    // recorded before insertChild, so whoever reacts to the insertion can already get its handle.
    auto *item = new QTreeWidgetItem;
    item->setData(0, RoleId, QVariant::fromValue<qulonglong>(id));
    item->setData(0, RoleCle, cle);
    item->setData(0, RoleImage, image);
    item->setData(0, RoleCoche, false);
    item->setText(0, texte);
    m_items.insert(id, item);
    if (!cle.isEmpty())
        m_cles.insert(cle, id);
    // An append moves no other node, so places that are up to date stay so: with 3 nodes present,
    // the new one gets place 3 and Index 4. Stale places are left for indexDe to rebuild, and this
    // must run before the append changes the size.
    if (m_positionsAJour)
        m_positions.insert(id, int(m_ordre.size()));
    m_ordre.append(id);
    appliqueCoche(item);
    appliqueImage(item);
    parent->insertChild(rang, item);
    return Noeud(this, id);
}

Noeud ArbreCles::ajouteRelatif(QTreeWidgetItem *relatif, Relation relation, const QString &cle,
                               const QString &texte, const QString &image)
{
    if (!relatif)
        return Noeud();
    // Handled first because a child goes under the relative itself, while the other relations
    // insert into the level that holds it.
    if (relation == Relation::Enfant)
        return ajoute(relatif, relatif->childCount(), cle, texte, image);
    QTreeWidgetItem *niveau = niveauDe(relatif);
    const int rang = niveau->indexOfChild(relatif);
    switch (relation) {
    case Relation::Premier:
        return ajoute(niveau, 0, cle, texte, image);
    case Relation::Dernier:
        return ajoute(niveau, niveau->childCount(), cle, texte, image);
    case Relation::Suivant:
        // With the relative at rank 2, Suivant inserts at 3 and Precedent at 2, which pushes the
        // relative to 3.
        return ajoute(niveau, rang + 1, cle, texte, image);
    case Relation::Precedent:
        return ajoute(niveau, rang, cle, texte, image);
    case Relation::Enfant:
        break;
    }
    return Noeud();
}

Noeud ArbreCles::Add(const QString &cle, const QString &texte, const QString &image)
{
    return ajoute(invisibleRootItem(), topLevelItemCount(), cle, texte, image);
}

Noeud ArbreCles::Add(const Noeud &relatif, Relation relation, const QString &cle, const QString &texte,
                     const QString &image)
{
    // Refuses another tree's node and also a default handle, whose tree pointer is null.
    if (relatif.m_arbre != this)
        return Noeud();
    return ajouteRelatif(relatif.item(), relation, cle, texte, image);
}

Noeud ArbreCles::Add(const QString &cleRelatif, Relation relation, const QString &cle,
                     const QString &texte, const QString &image)
{
    return ajouteRelatif(Item(cleRelatif).item(), relation, cle, texte, image);
}

Noeud ArbreCles::Add(int indexRelatif, Relation relation, const QString &cle, const QString &texte,
                     const QString &image)
{
    return ajouteRelatif(Item(indexRelatif).item(), relation, cle, texte, image);
}

bool ArbreCles::changeCle(quint64 id, const QString &cle)
{
    QTreeWidgetItem *item = itemDe(id);
    const QString ancienne = item->data(0, RoleCle).toString();
    // Must precede the duplicate test, which would otherwise find the node's own key and refuse
    // it.
    if (cle == ancienne)
        return true;
    if (!cle.isEmpty() && m_cles.contains(cle))
        return false;
    ParCode garde(m_parCode);
    if (!ancienne.isEmpty())
        m_cles.remove(ancienne);
    if (!cle.isEmpty())
        m_cles.insert(cle, id);
    item->setData(0, RoleCle, cle);
    return true;
}

bool ArbreCles::Remove(const Noeud &noeud)
{
    if (noeud.m_arbre != this)
        return false;
    QTreeWidgetItem *item = noeud.item();
    if (!item)
        return false;
    ParCode garde(m_parCode);
    if (m_itemCocheSouris == item)
        m_itemCocheSouris = nullptr;
    delete item;  // the model's removal signal updates the collection
    return true;
}

bool ArbreCles::Remove(const QString &cle)
{
    // An unknown key gives a default handle, which the other overload refuses because its tree
    // pointer is null.
    return Remove(Item(cle));
}

bool ArbreCles::Remove(int index)
{
    return Remove(Item(index));
}

void ArbreCles::Clear()
{
    ParCode garde(m_parCode);
    // The reset this starts calls toutOublier, which empties the records before the items go.
    clear();
}

int ArbreCles::Count() const
{
    return int(m_ordre.size());
}

Noeud ArbreCles::Item(int index) const
{
    if (index < 1 || index > m_ordre.size())
        return Noeud();
    return Noeud(this, m_ordre[index - 1]);
}

Noeud ArbreCles::Item(const QString &cle) const
{
    if (cle.isEmpty())
        return Noeud();
    // 0 can stand for "not found" because ids start at 1.
    const quint64 id = m_cles.value(cle, 0);
    return id ? Noeud(this, id) : Noeud();
}

Noeud ArbreCles::SelectedItem() const
{
    const QList<QTreeWidgetItem *> choisis = selectedItems();
    // Single selection mode leaves at most one entry. A selected item that did not come from Add
    // still gives an invalid handle.
    return choisis.isEmpty() ? Noeud() : NoeudDe(choisis.first());
}

Noeud ArbreCles::HitTest(const QPoint &position) const
{
    return NoeudDe(itemAt(position));
}

bool ArbreCles::Checkboxes() const
{
    return m_cases;
}

void ArbreCles::setCheckboxes(bool avecCases)
{
    if (m_cases == avecCases)
        return;
    m_cases = avecCases;
    ParCode garde(m_parCode);
    // The hash gives the items in no fixed order, which is harmless as each is redrawn from its
    // own stored state.
    for (QTreeWidgetItem *item : std::as_const(m_items))
        appliqueCoche(item);
}

void ArbreCles::appliqueCoche(QTreeWidgetItem *item)
{
    if (m_cases)
        item->setCheckState(0, item->data(0, RoleCoche).toBool() ? Qt::Checked : Qt::Unchecked);
    else
        item->setData(0, Qt::CheckStateRole, QVariant());
}

ListeImages *ArbreCles::ImageList() const
{
    return m_images.data();
}

void ArbreCles::setImageList(ListeImages *images)
{
    // The former list may still be in use elsewhere; its changes must no longer redraw this tree.
    if (m_connexionImages)
        disconnect(m_connexionImages);
    m_images = images;
    if (images)
        m_connexionImages = connect(images, &ListeImages::Modifiee, this, &ArbreCles::rafraichitImages);
    rafraichitImages();
}

void ArbreCles::appliqueImage(QTreeWidgetItem *item)
{
    const QString cle = item->data(0, RoleImage).toString();
    // An empty icon replaces the former one when the key is empty or there is no list, so no old
    // picture lingers.
    item->setIcon(0, m_images && !cle.isEmpty() ? m_images->Image(cle) : QIcon());
}

void ArbreCles::rafraichitImages()
{
    ParCode garde(m_parCode);
    for (QTreeWidgetItem *item : std::as_const(m_items))
        appliqueImage(item);
}

// Recurses because the model announces only the topmost removed rows, not their descendants. It
// reads ids and keys from the items, so it must run while they still exist.
void ArbreCles::oublieSousArbre(QTreeWidgetItem *item, QSet<quint64> &ids)
{
    const quint64 id = idDe(item);
    if (id) {
        ids.insert(id);
        m_items.remove(id);
        const QString cle = item->data(0, RoleCle).toString();
        if (!cle.isEmpty() && m_cles.value(cle) == id)
            m_cles.remove(cle);
    }
    // A kept pointer would dangle once the item is deleted.
    if (item == m_itemCocheSouris)
        m_itemCocheSouris = nullptr;
    for (int k = 0; k < item->childCount(); ++k)
        oublieSousArbre(item->child(k), ids);
}

void ArbreCles::lignesRetirees(const QModelIndex &parent, int premiere, int derniere)
{
    QTreeWidgetItem *niveau = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (!niveau)
        return;
    // Ids are gathered first so that m_ordre is swept once for the whole removal. With ids 1, 2,
    // 3, 4 in order, removing 2 with its child 3 leaves 1, 4, and the Index of 4 drops from 4 to
    // 2.
    QSet<quint64> ids;
    for (int r = premiere; r <= derniere && r < niveau->childCount(); ++r)
        oublieSousArbre(niveau->child(r), ids);
    if (ids.isEmpty())
        return;
    m_ordre.removeIf([&ids](quint64 id) { return ids.contains(id); });
    m_positionsAJour = false;
}

void ArbreCles::toutOublier()
{
    m_items.clear();
    m_cles.clear();
    m_ordre.clear();
    m_positions.clear();
    // Both the order and the places are empty, so they agree. m_prochainId is left alone to keep
    // earlier handles invalid.
    m_positionsAJour = true;
    m_itemCocheSouris = nullptr;
}

void ArbreCles::itemModifie(QTreeWidgetItem *item, int colonne)
{
    if (m_parCode > 0 || colonne != 0 || !m_cases)
        return;
    const quint64 id = idDe(item);
    if (!id)
        return;
    // itemChanged does not say which data changed, so the box shown is compared with the stored
    // state; they differ only when the box was toggled.
    const bool coche = item->checkState(0) == Qt::Checked;
    if (coche == item->data(0, RoleCoche).toBool())
        return;  // some other change of the item
    {
        // Storing the state raises itemChanged again; the guard keeps that from re-entering here,
        // and it ends before NodeCheck so that handlers run outside it.
        ParCode garde(m_parCode);
        item->setData(0, RoleCoche, coche);
    }
    // Leaves word for itemClique, which runs later in the same release. The space bar sets no
    // note, as no click follows it.
    if (m_sourisEnfoncee)
        m_itemCocheSouris = item;
    // Comes last because a handler may remove the node; item is not touched afterwards.
    emit NodeCheck(Noeud(this, id));
}

void ArbreCles::itemClique(QTreeWidgetItem *item, int)
{
    if (item == m_itemCocheSouris) {
        m_itemCocheSouris = nullptr;  // the click was on the check box
        return;
    }
    const Noeud n = NoeudDe(item);
    if (n)
        emit NodeClick(n);
}

void ArbreCles::mousePressEvent(QMouseEvent *event)
{
    // Forgets what an earlier click left behind, so it cannot swallow this one.
    m_itemCocheSouris = nullptr;
    m_sourisEnfoncee = event->button() == Qt::LeftButton;
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The selection stays on the node the menus act on.
        emit MouseDown(event->button(), event->modifiers(), position);
        event->accept();
        return;
    }
    // The base class runs first, so a MouseDown handler already sees the selection this press
    // makes.
    QTreeWidget::mousePressEvent(event);
    emit MouseDown(event->button(), event->modifiers(), position);
}

void ArbreCles::mouseReleaseEvent(QMouseEvent *event)
{
    // A box toggled by this release is seen by itemModifie, then the click by itemClique.
    QTreeWidget::mouseReleaseEvent(event);
    // Cleared only after the base call, since itemModifie and itemClique both need these notes
    // during it.
    m_sourisEnfoncee = false;
    m_itemCocheSouris = nullptr;
}

void ArbreCles::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    emit MouseMove(HitTest(position), position);
    QTreeWidget::mouseMoveEvent(event);
}

void ArbreCles::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *avant = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem *apres = currentItem();
    // NodeClick needs a new current item that is also selected. A key that leaves the current item
    // in place, such as space on a check box, raises none.
    if (apres != avant && apres && apres->isSelected()) {
        const Noeud n = NoeudDe(apres);
        if (n)
            emit NodeClick(n);
    }
}
