/*
 * Makes labels, tool tips, captions and window titles show their text literally, by fixing the
 * plain format or by escaping what Qt would interpret.
 */
#include "platform/widgets/TexteSimple.h"

#include <QTextDocument>

Etiquette::Etiquette(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Etiquette::Etiquette(const QString &texte, QWidget *parent) : QLabel(parent)
{
    // Set before the text, so that it is not first taken as markup.
    setTextFormat(Qt::PlainText);
    setText(texte);
}

QString BulleSimple(const QString &texte)
{
    if (!Qt::mightBeRichText(texte))
        return texte;
    return Qt::convertFromPlainText(texte, Qt::WhiteSpacePre);
}

QString LibelleSimple(const QString &texte)
{
    QString s = texte;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString TitreFenetreSimple(const QString &texte)
{
    QString s = texte;
    return s.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
