/*
 * Keeps icons in a hash for lookup by key and the keys in a separate list for their order. Both
 * must hold the same keys, each once, so every change updates the two before Modifiee is emitted.
 */
#include "platform/widgets/ListeImages.h"

ListeImages::ListeImages(QObject *parent) : QObject(parent) {}

bool ListeImages::Add(const QString &cle, const QIcon &image)
{
    if (cle.isEmpty())
        return false;
    // Tested before the insertion below; a replaced picture keeps its key's place.
    if (!m_images.contains(cle))
        m_ordre.append(cle);
    m_images.insert(cle, image);
    emit Modifiee();
    return true;
}

bool ListeImages::Remove(const QString &cle)
{
    if (!m_images.remove(cle))
        return false;
    m_ordre.removeOne(cle);
    emit Modifiee();
    return true;
}

void ListeImages::Clear()
{
    m_images.clear();
    m_ordre.clear();
    emit Modifiee();
}

int ListeImages::Count() const
{
    return int(m_ordre.size());
}

bool ListeImages::Exists(const QString &cle) const
{
    return m_images.contains(cle);
}

QIcon ListeImages::Image(const QString &cle) const
{
    return m_images.value(cle);
}

QStringList ListeImages::Keys() const
{
    return m_ordre;
}
