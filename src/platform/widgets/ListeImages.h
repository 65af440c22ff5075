// Image list: pictures by key ("T-1", "Eto-2", "Photo"...) that trees and image combos show
// beside their nodes and items. One list may serve several controls; a control that shows it
// refreshes its pictures when the list changes.
#pragma once
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

class ListeImages : public QObject
{
    Q_OBJECT
public:
    explicit ListeImages(QObject *parent = nullptr);

    // Adds the picture under the key, or replaces the picture the key already had. An empty key
    // is refused (false).
    bool Add(const QString &cle, const QIcon &image);
    // Removes the key's picture; false when the list has no such key.
    bool Remove(const QString &cle);
    void Clear();
    int Count() const;
    bool Exists(const QString &cle) const;
    // The key's picture; a null icon for an unknown or empty key.
    QIcon Image(const QString &cle) const;
    // Keys in the order they were first added.
    QStringList Keys() const;

signals:
    // Emitted after every change of the list.
    void Modifiee();

private:
    QHash<QString, QIcon> m_images;
    QStringList m_ordre;
};
