/*
 * Drives real Qt message, input and file dialogs through the program's own calls. Such a call
 * blocks until its box closes, so a test first queues an action, which the dialog's event loop
 * then runs: it reads the box into the test's locals and closes it. The checks on those locals
 * follow once the call has returned. Each test installs a RepondeurGraphique by address and puts
 * nullptr back before that local object goes away.
 */
#include "platform/widgets/DialoguesGraphiques.h"
#include "platform/TraductionQt.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>
#include <utime.h>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <functional>

namespace {
// Runs the action on the modal box once it is up, so the test never waits for a user.
void surLaBoite(std::function<void(QWidget *)> action)
{
    // Must be called before the box is opened: the timer fires only once an event loop runs, which
    // is the one of the box. The action is copied because this function has returned by then, and
    // whatever the action captures by reference must live until the box closes.
    QTimer::singleShot(0, [action] {
        QWidget *boite = QApplication::activeModalWidget();
        // When Qt reports no active modal widget, a visible message or input box among the
        // top-level windows is taken instead.
        if (!boite) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && (qobject_cast<QMessageBox *>(w) || qobject_cast<QInputDialog *>(w)))
                    boite = w;
        }
        // A failed ASSERT leaves only this lambda, so the action never receives a null box.
        ASSERT_NE(boite, nullptr);
        action(boite);
    });
}

QStringList textesBoutons(QMessageBox *m)
{
    QStringList l;
    for (QAbstractButton *b : m->buttons())
        l << b->text();
    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons; the expected lists are written in sorted order.
    l.sort();
    return l;
}
}

TEST(DialoguesGraphiques, MessageBoxHasFrenchButtonsTitleAndIcon)
{
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    // The text in clique must be one of those in attendus, since the click on it is what closes
    // the box.
    struct Cas {
        BoutonsMessage boutons;
        QStringList attendus;
        QString clique;
        ReponseMessage reponse;
    };
    const Cas cas[] = {
        {BoutonsMessage::Ok, {QStringLiteral("OK")}, QStringLiteral("OK"), ReponseMessage::Ok},
        {BoutonsMessage::OuiNon, {QStringLiteral("Non"), QStringLiteral("Oui")}, QStringLiteral("Non"), ReponseMessage::Non},
        {BoutonsMessage::OuiNonAnnuler, {QStringLiteral("Annuler"), QStringLiteral("Non"), QStringLiteral("Oui")},
         QStringLiteral("Oui"), ReponseMessage::Oui},
        {BoutonsMessage::OkAnnuler, {QStringLiteral("Annuler"), QStringLiteral("OK")}, QStringLiteral("Annuler"),
         ReponseMessage::Annuler},
    };
    for (const Cas &c : cas) {
        QStringList vus;
        QString titre;
        // Starts with an icon other than the expected one, so an action that never ran cannot pass
        // for a success.
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        surLaBoite([&](QWidget *w) {
            auto *m = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(m, nullptr);
            vus = textesBoutons(m);
            titre = m->windowTitle();
            icone = m->icon();
            for (QAbstractButton *b : m->buttons())
                if (b->text() == c.clique)
                    b->click();
        });
        // No title is given here, and the box must then carry the application's name.
        EXPECT_EQ(MsgBox(QStringLiteral("Variable X non trouvée."), IconeMessage::Critique, c.boutons), c.reponse);
        EXPECT_EQ(vus, c.attendus);
        EXPECT_EQ(titre, NomApplication());
        EXPECT_EQ(icone, QMessageBox::Critical);
    }
    InstalleRepondeurDialogues(nullptr);
}

// The default button (the one Enter presses) is the first unless the call names another.
TEST(DialoguesGraphiques, DefaultButtonIsTheOneAsked)
{
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    // Buttons are counted from 1: for OuiNon, 1 is Oui and 2 is Non.
    for (const int defaut : {1, 2}) {
        QString bouton;
        surLaBoite([&](QWidget *w) {
            auto *m = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(m, nullptr);
            ASSERT_NE(m->defaultButton(), nullptr);
            // The label is read before the click, which closes the box.
            bouton = m->defaultButton()->text();
            m->defaultButton()->click();
        });
        // The empty string is the title; it is passed only to reach the default button's number.
        const ReponseMessage rep = MsgBox(QStringLiteral("Voulez-vous ?"), IconeMessage::Question, BoutonsMessage::OuiNon,
                                          QString(), defaut);
        EXPECT_EQ(bouton, defaut == 1 ? QStringLiteral("Oui") : QStringLiteral("Non"));
        EXPECT_EQ(rep, defaut == 1 ? ReponseMessage::Oui : ReponseMessage::Non);
    }
    InstalleRepondeurDialogues(nullptr);
}

TEST(DialoguesGraphiques, InputBoxReturnsTheTextOrCancel)
{
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    surLaBoite([](QWidget *w) {
        auto *d = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(d, nullptr);
        // The field opens with the value proposed by the caller, and the answer is the text it
        // holds on acceptance.
        EXPECT_EQ(d->textValue(), QStringLiteral("4"));
        EXPECT_EQ(d->okButtonText(), QStringLiteral("OK"));
        EXPECT_EQ(d->cancelButtonText(), QStringLiteral("Annuler"));
        d->setTextValue(QStringLiteral("6"));
        d->accept();
    });
    // Starts true so that an accepted prompt has to clear it; the cancelled one below then has to
    // set it again.
    bool annule = true;
    EXPECT_EQ(InputBox(QStringLiteral("Nombre de convives"), QString(), QStringLiteral("4"), &annule), QStringLiteral("6"));
    EXPECT_FALSE(annule);

    surLaBoite([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    // A cancelled prompt returns an empty text, not the proposed 4, and the flag is what tells the
    // caller it was cancelled.
    EXPECT_EQ(InputBox(QStringLiteral("Nombre de convives"), QString(), QStringLiteral("4"), &annule), QString());
    EXPECT_TRUE(annule);
    InstalleRepondeurDialogues(nullptr);
}

// A message or a prompt that quotes a recipe title holding markup, an image, an entity or an ampersand
// shows it as it stands.
TEST(DialoguesGraphiques, TitreCiteTelQuelDansLesBoites)
{
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    // What a label shows: markup drawn when it reads its text as such; with a field it names, "&&" is one
    // "&" and a lone "&" marks a key.
    const auto vu = [](const QLabel *l) {
        // In AutoText mode, QLabel's default, Qt guesses from the text itself whether it is
        // markup, so the same guess is made here.
        const bool riche = l->textFormat() == Qt::RichText
                           || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (riche)
            return QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        // QLabel gives "&" a special meaning only when it has a buddy, so without one the text is
        // shown unchanged.
        if (!l->buddy())
            return l->text();
        QString v;
        // The character after an "&" is taken as it stands: "Sel && poivre" gives "Sel & poivre",
        // and "&Nom" gives "Nom". An "&" at the very end is kept.
        for (qsizetype i = 0; i < l->text().size(); ++i) {
            if (l->text()[i] == QLatin1Char('&') && i + 1 < l->text().size())
                ++i;
            v += l->text()[i];
        }
        return v;
    };
    for (const QString &titre : {QStringLiteral("Crème <b>gras</b> <img src=\"/tmp/x.png\"> &amp; fin"),
                                QStringLiteral("<i>Sel & poivre</i>")}) {
        const QString question = QStringLiteral("Voulez-vous supprimer la recette \"") + titre + QStringLiteral("\" ?");
        QStringList vus;
        // Serves both kinds of box, as both are QDialogs and can be rejected. Labels without text,
        // such as one holding only an icon, are left out, so exactly one text is expected.
        const auto lit = [&](QWidget *w) {
            for (QLabel *l : w->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    vus << vu(l);
            qobject_cast<QDialog *>(w)->reject();
        };
        surLaBoite(lit);
        MsgBox(question, IconeMessage::Question, BoutonsMessage::OuiNon);
        EXPECT_EQ(vus, QStringList{question});
        // Emptied before the second box, whose labels would otherwise be added to those of the
        // first.
        vus.clear();
        surLaBoite(lit);
        // The title is also the proposed text, but that sits in an edit field and not in a label,
        // so it adds nothing to the list.
        InputBox(question, QString(), titre);
        EXPECT_EQ(vus, QStringList{question});
    }
    InstalleRepondeurDialogues(nullptr);
}

// A box opens centred on the window the user works in, and whole inside the screen even when that
// window runs past the screen's edge; with no window shown, in the middle of the screen.
TEST(DialoguesGraphiques, BoitesCentreesSurLaFenetreEtEntieresDansLEcran)
{
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    // The available area leaves out panels and docks, which a box must not run under.
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow principale;
    principale.setObjectName(QStringLiteral("principale"));
    principale.resize(500, 300);
    struct Cas {
        const char *nom;
        bool montree;
        QPoint place;
    };
    // QPoint(250, 150) is half of the 500 by 300 window, so each shown window has its centre at
    // about the point it is subtracted from. At a corner of the screen only about a quarter of the
    // window remains visible.
    const Cas cas[] = {
        {"centred", true, zone.center() - QPoint(250, 150)},
        {"bottom right, half out", true, zone.bottomRight() - QPoint(250, 150)},
        {"top left, half out", true, zone.topLeft() - QPoint(250, 150)},
        {"no window", false, QPoint()},
    };
    // A long text makes a large box, one that would cross the screen's edge if it were simply
    // centred on a window in the corner.
    const QString longue = QString(QStringLiteral("Le fichier a été créé dans un dossier au nom assez long. ")).repeated(4);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        principale.move(c.place);
        principale.setVisible(c.montree);
        if (c.montree) {
            principale.activateWindow();
            // Lets the move and the activation take effect before a box looks for the window to
            // centre on.
            QCoreApplication::processEvents();
        }
        // Pass 0 opens a message box and pass 1 an input box, both under the same placement rule.
        for (int genre = 0; genre < 2; ++genre) {
            QRect cadre;
            surLaBoite([&](QWidget *w) {
                // Read while the box is still up, and with its frame, because the title bar has to
                // be on the screen too.
                cadre = w->frameGeometry();
                qobject_cast<QDialog *>(w)->reject();
            });
            if (genre == 0)
                MsgBox(longue, IconeMessage::Information);
            else
                InputBox(QStringLiteral("Seuil de similitude (en %)"), QString(), QStringLiteral("80"));
            EXPECT_TRUE(zone.contains(cadre)) << genre << ": " << cadre.x() << "," << cadre.y() << " " << cadre.width()
                                              << "x" << cadre.height();
            const QRect autour = c.montree ? principale.frameGeometry() : zone;
            // Centring is required only around a window that lies wholly on the screen, since near
            // an edge the box has to be shifted inwards. With no window shown, the area is
            // compared with itself and the check applies.
            if (zone.contains(autour)) {
                // A few pixels are allowed, as halving odd widths and heights rounds the centres.
                EXPECT_LE((cadre.center() - autour.center()).manhattanLength(), 4) << genre;
            }
        }
    }
    InstalleRepondeurDialogues(nullptr);
}

// The file dialogs speak French whatever the system's language: in the list, a folder's type is
// "Dossier" and the dates name their month in French; the column titles come from Qt's translation.
TEST(DialoguesGraphiques, DialogueDeFichiersEnFrancais)
{
    // A QLocale built without arguments is the current default, kept here to be put back at the
    // end.
    const QLocale avant;
    QTranslator *traduction = InstalleTraductionQt();
    ASSERT_NE(traduction, nullptr) << "qt6-translations-l10n is not installed";
    RepondeurGraphique r;
    InstalleRepondeurDialogues(&r);
    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("Photos")));
    ASSERT_TRUE(testsupport::writeBytes(dossier.filePath(QStringLiteral("Recettes.txt")), "Soupe\n"));
    // Sets the access and modification times to noon, far from either edge of the day, and tells
    // whether the system accepted them.
    const auto date = [](const QString &chemin, QDate jour) {
        const auto t = time_t(QDateTime(jour, QTime(12, 0)).toSecsSinceEpoch());
        const utimbuf temps{t, t};
        return ::utime(QFile::encodeName(chemin).constData(), &temps) == 0;
    };
    // Dated only after both entries exist, since creating or writing them sets the time to now.
    ASSERT_TRUE(date(dossier.filePath(QStringLiteral("Photos")), QDate(2024, 3, 15)));
    ASSERT_TRUE(date(dossier.filePath(QStringLiteral("Recettes.txt")), QDate(2024, 8, 2)));

    struct Ligne {
        QString type, date;
    };
    Ligne photos, recettes;
    QString titreType, titreDate;
    // Tells a dialog that was really examined from a call that merely returned an empty path.
    bool vue = false;
    QTimer::singleShot(0, [&] {
        auto *boite = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!boite) {
            ADD_FAILURE() << "no file dialog";
            // Closes whatever other dialog is up, so that the blocked call can return and the test
            // can end.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            return;
        }
        vue = true;
        // What the dialog's detail view shows: the file system model, through the dialog's proxy when it has one.
        auto *fichiers = boite->findChild<QFileSystemModel *>();
        // The view is found by the object name Qt gives it in its own file dialog; a native one
        // has no such child.
        auto *vueDetails = boite->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        QAbstractItemModel *liste = vueDetails ? vueDetails->model() : nullptr;
        auto *proxy = qobject_cast<QAbstractProxyModel *>(liste);
        const auto ligne = [&](const QString &nom) {
            const QString chemin = dossier.filePath(nom);
            const auto vu = [&](int colonne) {
                const QModelIndex i = fichiers->index(chemin, colonne);
                // The index is mapped through the proxy before reading, so the text is the one the
                // view shows and not the raw one of the file system model.
                return (proxy ? proxy->mapFromSource(i) : i).data().toString();
            };
            // In QFileSystemModel column 2 is the type and column 3 the modification date.
            return Ligne{vu(2), vu(3)};
        };
        // EXPECT and not ASSERT: leaving the lambda here would skip the reject below and keep the
        // dialog open. That is why the pointers are tested again before use.
        EXPECT_NE(fichiers, nullptr);
        EXPECT_NE(liste, nullptr);
        if (fichiers && liste) {
            // The list is filled by a thread of the model: wait until both lines have their details.
            EXPECT_TRUE(testsupport::AttendQue([&] {
                // Both lines are read afresh at each try, and the last reading stays in the outer
                // variables for the checks after the dialog.
                photos = ligne(QStringLiteral("Photos"));
                recettes = ligne(QStringLiteral("Recettes.txt"));
                return !photos.type.isEmpty() && !photos.date.isEmpty() && !recettes.type.isEmpty()
                       && !recettes.date.isEmpty();
            }));
            titreType = liste->headerData(2, Qt::Horizontal).toString();
            titreDate = liste->headerData(3, Qt::Horizontal).toString();
        }
        boite->reject();
    });
    EXPECT_EQ(DialogueFichierOuvrir(QStringLiteral("Choisissez un fichier"), QStringLiteral("Fichiers texte (*.txt)"),
                                    dossier.path()),
              QString());
    EXPECT_TRUE(vue);
    EXPECT_EQ(photos.type, QStringLiteral("Dossier"));
    EXPECT_TRUE(photos.date.contains(QStringLiteral("mars 2024"))) << photos.date.toStdString();
    EXPECT_TRUE(recettes.date.contains(QStringLiteral("août 2024"))) << recettes.date.toStdString();
    // Only the absence of the English word is required, so the exact French wording may vary with
    // the translation.
    EXPECT_FALSE(recettes.type.contains(QStringLiteral("File"))) << recettes.type.toStdString();
    EXPECT_EQ(titreType, QStringLiteral("Type"));
    EXPECT_EQ(titreDate, QStringLiteral("Dernière modification"));

    InstalleRepondeurDialogues(nullptr);
    // The translator is withdrawn before it is deleted, so that the tests that follow do not run
    // in French.
    QCoreApplication::removeTranslator(traduction);
    delete traduction;
    QLocale::setDefault(avant);
}
