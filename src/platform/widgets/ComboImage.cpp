/*
 * Stores a key and a picture key beside each combo entry, so entries are found by key and their
 * icons can be looked up again. AjouteElement writes both, and rafraichitImages reads the picture
 * keys back whenever the list is replaced or reports a change.
 */
#include "platform/widgets/ComboImage.h"
#include "platform/widgets/ListeImages.h"

namespace {
constexpr int RoleCle = Qt::UserRole;
constexpr int RoleImage = Qt::UserRole + 1;
}

ComboImage::ComboImage(QWidget *parent) : QComboBox(parent) {}

void ComboImage::AjouteElement(const QString &cle, const QString &texte, const QString &cleImage)
{
    addItem(m_images ? m_images->Image(cleImage) : QIcon(), texte);
    // addItem appends, so the new entry is the last one, at count() - 1.
    setItemData(count() - 1, cle, RoleCle);
    // Kept even when no list is set or the picture is unknown, so rafraichitImages can find the
    // picture later.
    setItemData(count() - 1, cleImage, RoleImage);
}

QString ComboImage::Cle(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return itemData(index, RoleCle).toString();
}

int ComboImage::IndexDeCle(const QString &cle) const
{
    // Compares exactly, case included. Duplicate keys are not refused on adding, so the lowest
    // index wins, and an empty key finds the first entry added without one.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, RoleCle).toString() == cle)
            return i;
    return -1;
}

QString ComboImage::CleSelectionnee() const
{
    // With nothing selected currentIndex() is -1, which Cle answers with an empty string.
    return Cle(currentIndex());
}

ListeImages *ComboImage::ImageList() const
{
    return m_images;
}

void ComboImage::setImageList(ListeImages *images)
{
    // Cuts the link to the former list first, so its later changes no longer redraw this combo.
    if (m_connexion)
        disconnect(m_connexion);
    m_images = images;
    if (images)
        m_connexion = connect(images, &ListeImages::Modifiee, this, &ComboImage::rafraichitImages);
    // Runs for a null list too, which clears the icons.
    rafraichitImages();
}

void ComboImage::rafraichitImages()
{
    for (int i = 0; i < count(); ++i)
        setItemIcon(i, m_images ? m_images->Image(itemData(i, RoleImage).toString()) : QIcon());
}
