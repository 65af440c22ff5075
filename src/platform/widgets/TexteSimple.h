// Text that comes from the cook or from files (recipe titles, ingredient names, comments, file names,
// lines of a downloaded list) is shown as it stands wherever it goes: never read as markup (a tag drawn,
// a local image loaded, an entity replaced), as a keyboard mnemonic ("&") or as a window's modified
// mark ("[*]").
#pragma once
#include <QLabel>
#include <QString>

// A label whose text is always plain: every label of the windows is one, so a title put into any of them
// shows as it stands.
class Etiquette : public QLabel {
public:
    explicit Etiquette(QWidget *parent = nullptr);
    explicit Etiquette(const QString &texte, QWidget *parent = nullptr);
};

// A tooltip text that shows as it stands: tooltips read markup whenever the text looks like it, so such
// a text is handed over escaped, its blanks and line breaks kept.
QString BulleSimple(const QString &texte);

// The caption of a menu item, tab or button that shows the text as it stands: "&" doubled.
QString LibelleSimple(const QString &texte);

// A window title that shows the text as it stands: the modified mark "[*]" doubled, as the window then
// shows one "[*]" of each pair.
QString TitreFenetreSimple(const QString &texte);
