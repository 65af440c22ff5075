// Image combo: a combo box whose items carry a key and the key of a picture of an image list,
// as the dish-type combos and the memorised-search combo use them.
#pragma once
#include <QComboBox>
#include <QMetaObject>
#include <QPointer>

class ListeImages;

class ComboImage : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboImage(QWidget *parent = nullptr);

    // Appends an item; an empty key is allowed. The picture is looked up in the image list (none
    // when the list lacks the key).
    void AjouteElement(const QString &cle, const QString &texte, const QString &cleImage = QString());
    // Key of the item at the 0-based index; "" outside the list.
    QString Cle(int index) const;
    // 0-based index of the first item with the key; -1 when none.
    int IndexDeCle(const QString &cle) const;
    // Key of the selected item; "" when none is selected.
    QString CleSelectionnee() const;

    ListeImages *ImageList() const;
    void setImageList(ListeImages *images);

private:
    void rafraichitImages();
    QPointer<ListeImages> m_images;
    QMetaObject::Connection m_connexion;
};
