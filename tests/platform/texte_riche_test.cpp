/*
 * Exercises the rich text box through its selection: SelStart and SelLength choose a range, and
 * the other Sel members then read or change the text and attributes in it. Positions refer to the
 * string given by Text, where each line break is CR LF and counts for two, so an index found in
 * that string can be used directly as a position. The tests also cover batches, which group many
 * changes into one document change, the Change signal, which tells user edits from changes made by
 * code, and the mouse and tool tip behaviour.
 */
#include "platform/Couleurs.h"
#include "platform/widgets/TexteRiche.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <map>

namespace {
// The colour of one character of Text, read through the selection as the program does.
int couleurA(TexteRiche &t, int position)
{
    // Reading a colour moves the selection, so a selection still needed has to be set again
    // afterwards.
    t.setSelStart(position);
    t.setSelLength(1);
    return t.SelColor();
}

void selectionne(TexteRiche &t, int debut, int longueur)
{
    t.setSelStart(debut);
    t.setSelLength(longueur);
}

// "crème" in lower case occurs first in the ingredient line, as the title has a capital, and
// "sucre" occurs twice, the second time inside "sucre roux". This lets the colouring test tell
// neighbouring and repeated words apart.
const QString Recette = QStringLiteral(
    "[Crème brûlée]\r\n"
    "\r\n"
    "Pour 4 personnes.\r\n"
    "50 cl de crème, 6 jaunes d'œufs, 100 g de sucre.\r\n"
    "Cuire au four à 100 °C ; sucre roux pour caraméliser.");
}

TEST(TexteRiche, PositionsCountEachCrLfAsTwoCharacters)
{
    TexteRiche t;
    // Counted out: ab is 0-1, the first break 2-3, cd 4-5, two breaks 6-9 and ef 10-11, for a
    // length of 12.
    const QString texte = QStringLiteral("ab\r\ncd\r\n\r\nef");
    t.setText(texte);
    EXPECT_EQ(t.Text(), texte);
    EXPECT_EQ(t.Length(), texte.size());

    // debutLu and longueurLue are what the box reports afterwards; they differ from the request
    // when it was cut to the text or moved off the middle of a break.
    struct Cas {
        int debut, longueur;
        QString attendu;
        int debutLu, longueurLue;
    };
    // A start of 99 is brought back to the end, 12, and -5 to 0; a length of 50 from 10 is cut to
    // the 2 characters left. A range that ends between CR and LF is extended over the whole break,
    // so start 2 with length 1 reads back as length 2.
    const Cas cas[] = {
        {0, 2, "ab", 0, 2},           {2, 2, "\r\n", 2, 2},     {4, 2, "cd", 4, 2},
        {6, 4, "\r\n\r\n", 6, 4},     {10, 2, "ef", 10, 2},     {1, 4, "b\r\nc", 1, 4},
        {10, 50, "ef", 10, 2},        {99, 3, "", 12, 0},       {-5, 1, "a", 0, 1},
        // Between CR and LF stands for the place after the break.
        {3, 1, "c", 4, 1},            {2, 1, "\r\n", 2, 2},
    };
    for (const Cas &c : cas) {
        selectionne(t, c.debut, c.longueur);
        EXPECT_EQ(t.SelText(), c.attendu) << c.debut << "," << c.longueur;
        EXPECT_EQ(t.SelStart(), c.debutLu) << c.debut;
        EXPECT_EQ(t.SelLength(), c.longueurLue) << c.debut << "," << c.longueur;
    }

    // Setting SelStart alone leaves nothing selected.
    selectionne(t, 4, 2);
    t.setSelStart(6);
    EXPECT_EQ(t.SelLength(), 0);
    EXPECT_EQ(t.SelStart(), 6);
}

TEST(TexteRiche, TextKeepsCharactersAndGivesCrLfForEveryBreak)
{
    TexteRiche t;
    // A lone LF, a lone CR and a CR LF pair each count as one break, so three breaks come back.
    t.setText(QStringLiteral("a\nb\rc\r\n"));
    EXPECT_EQ(t.Text(), QStringLiteral("a\r\nb\r\nc\r\n"));
    // No-break space, characters beyond the code page and tabs stay as they are.
    const QString special = QStringLiteral("x\u00A0y\u0153\u03A9\tz");
    t.setText(special);
    EXPECT_EQ(t.Text(), special);
    EXPECT_EQ(t.Length(), special.size());
}

TEST(TexteRiche, ColoursLandOnTheCharactersFoundInText)
{
    TexteRiche t;
    t.setText(Recette);
    const QString texte = t.Text();
    // Positions found in Text, coloured as the analysis colours its hits.
    std::map<int, int> attendu;  // position -> colour
    const std::pair<QString, int> mots[] = {{"crème", RGB(0, 0, 230)},
                                            {"œufs", RGB(0, 0, 230)},
                                            {"sucre", RGB(0, 0, 230)},
                                            {"sucre roux", RGB(70, 80, 255)},
                                            {"caraméliser", RGB(0, 100, 0)}};
    // Everything is painted black first, so that characters outside the words have a known colour
    // to check against.
    selectionne(t, 0, t.Length());
    t.setSelColor(RGB(0, 0, 0));
    for (const auto &[mot, couleur] : mots) {
        int p = texte.indexOf(mot, 0);
        if (mot == QLatin1String("sucre"))
            p = texte.indexOf(mot);  // the first "sucre"
        ASSERT_GE(p, 0);
        selectionne(t, p, mot.size());
        t.setSelColor(couleur);
        for (int k = p; k < p + mot.size(); ++k)
            attendu[k] = couleur;
    }
    for (int k = 0; k < texte.size(); ++k) {
        // A break has no visible colour of its own, but k still advances over it to stay a
        // position in Text.
        if (texte[k] == QLatin1Char('\r') || texte[k] == QLatin1Char('\n'))
            continue;
        const int voulu = attendu.count(k) ? attendu[k] : RGB(0, 0, 0);
        EXPECT_EQ(couleurA(t, k), voulu) << "position " << k << " '" << QString(texte[k]).toStdString() << "'";
    }
    // A selection over several colours has none.
    selectionne(t, texte.indexOf(QStringLiteral("de crème")), 8);
    // -1 stands for "several colours"; it is no valid colour, so it cannot be mistaken for one.
    EXPECT_EQ(t.SelColor(), -1);
    // Outside 0..0xFFFFFF: the default colour again.
    selectionne(t, texte.indexOf(QStringLiteral("crème")), 5);
    t.setSelColor(-1);
    EXPECT_EQ(t.SelColor(), ValeurCouleurVB(t.palette().color(QPalette::Text)));
}

TEST(TexteRiche, StylesAndMixedSelections)
{
    TexteRiche t;
    t.setText(QStringLiteral("Titre\r\nsuite du texte"));
    selectionne(t, 0, 5);
    t.setSelBold(true);
    t.setSelUnderline(true);
    // "Titre" takes 5 characters and the break 2, so the second line starts at 7.
    selectionne(t, 7, 5);
    t.setSelItalic(true);
    t.setSelFontSize(20);

    selectionne(t, 0, 5);
    EXPECT_TRUE(t.SelBold());
    EXPECT_TRUE(t.SelUnderline());
    EXPECT_FALSE(t.SelItalic());
    selectionne(t, 7, 5);
    EXPECT_TRUE(t.SelItalic());
    EXPECT_FALSE(t.SelBold());
    EXPECT_DOUBLE_EQ(t.SelFontSize(), 20);
    selectionne(t, 3, 6);  // "re\r\nsu": bold then not
    // False here means "not bold throughout": part of the selection is bold. In the same way a
    // size of 0 means that several sizes are mixed.
    EXPECT_FALSE(t.SelBold());
    EXPECT_EQ(t.SelFontSize(), 0);

    // The whole text back to plain, as a display does before colouring.
    selectionne(t, 0, t.Length());
    t.setSelBold(false);
    t.setSelUnderline(false);
    t.setSelColor(0);
    EXPECT_FALSE(t.SelBold());
    EXPECT_FALSE(t.SelUnderline());
    EXPECT_EQ(t.SelColor(), 0);
}

TEST(TexteRiche, SelTextReplacesAndInsertsAsPrintingNeeds)
{
    TexteRiche t;
    t.setText(QStringLiteral("[Tarte]\r\nPâte [brisée]"));
    // Brackets removed one character at a time, the position staying where it is.
    for (int p = 0; p < t.Length();) {
        // After a removal the next character moves to p, so p must not advance, and the length is
        // read again on each round. When p falls between CR and LF the selection starts after the
        // break, so the first character of the next line is looked at twice, which does no harm.
        selectionne(t, p, 1);
        if (t.SelText() == QLatin1String("[") || t.SelText() == QLatin1String("]"))
            t.setSelText(QString());
        else
            ++p;
    }
    EXPECT_EQ(t.Text(), QStringLiteral("Tarte\r\nPâte brisée"));
    // Title and break inserted at the start, the title made bold.
    t.setSelStart(0);
    t.setSelText(QStringLiteral("Tarte aux pommes\r\n"));
    // The caret ends after the inserted text: 16 characters of title and 2 of break.
    EXPECT_EQ(t.SelStart(), 18);
    selectionne(t, 0, 16);
    t.setSelBold(true);
    EXPECT_EQ(t.Text(), QStringLiteral("Tarte aux pommes\r\nTarte\r\nPâte brisée"));
    // The old first line now starts at 18 and must not have picked up the bold of the title.
    selectionne(t, 18, 5);
    EXPECT_FALSE(t.SelBold());
    // Inserted text takes the attributes of the first replaced character.
    selectionne(t, 2, 3);
    // The replaced characters are "rte" of the bold title, so the new text must come out bold.
    t.setSelText(QStringLiteral("XY"));
    selectionne(t, 2, 2);
    EXPECT_TRUE(t.SelBold());
}

TEST(TexteRiche, BatchColouringChangesTheDocumentOnce)
{
    TexteRiche t;
    QString texte;
    for (int k = 0; k < 100; ++k)
        texte += QStringLiteral("2 oeufs, 1 pomme, 3 noix, sel, 1 oignon\r\n");
    t.setText(texte);
    t.resize(400, 300);
    t.show();

    // Positions of 500 hits, computed on Text.
    QList<std::pair<int, int>> hits;
    // The hits are grouped by word, so their positions jump back to the top of the text for each
    // new word; the batch has to cope with ranges that are not in ascending order. Five words on
    // 100 lines make the 500 expected.
    for (const QString &mot : {QStringLiteral("oeufs"), QStringLiteral("pomme"), QStringLiteral("noix"),
                               QStringLiteral("sel"), QStringLiteral("oignon")})
        for (int p = texte.indexOf(mot); p >= 0; p = texte.indexOf(mot, p + 1))
            hits.append({p, static_cast<int>(mot.size())});
    ASSERT_EQ(hits.size(), 500);

    int changements = 0, change = 0;
    // contentsChange is Qt's own signal and fires for attributes as well as text, while the box's
    // Change signal follows the text only. Both are counted to tell the two apart.
    QObject::connect(t.document(), &QTextDocument::contentsChange, [&](int, int, int) { ++changements; });
    QObject::connect(&t, &TexteRiche::Change, [&](bool) { ++change; });
    t.DebutLot();
    t.DebutLot();  // nested: only the outer end counts
    for (const auto &[p, n] : hits) {
        selectionne(t, p, n);
        t.setSelColor(RGB(0, 0, 230));
    }
    t.setSelStart(0);
    t.FinLot();
    // Closing the inner level changes nothing in the document; the 500 colours are still waiting.
    EXPECT_EQ(changements, 0);
    EXPECT_TRUE(t.EnLot());
    t.FinLot();
    EXPECT_FALSE(t.EnLot());
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(change, 0);  // attributes only
    EXPECT_EQ(t.SelStart(), 0);
    EXPECT_EQ(t.SelLength(), 0);
    // The caret of the underlying editor must agree with the position that the box reports.
    EXPECT_EQ(t.textCursor().position(), 0);
    for (const auto &[p, n] : hits) {
        selectionne(t, p, n);
        // ASSERT stops at the first wrong hit instead of reporting hundreds.
        ASSERT_EQ(t.SelColor(), RGB(0, 0, 230)) << p;
        // The character just after each hit keeps the default colour, which shows that no range
        // ran one too far.
        ASSERT_EQ(couleurA(t, p + n), ValeurCouleurVB(t.palette().color(QPalette::Text))) << p + n;
    }

    // Without a batch every colouring is a change of its own.
    changements = 0;
    for (int k = 0; k < 20; ++k) {
        selectionne(t, hits[k].first, hits[k].second);
        t.setSelColor(RGB(255, 0, 0));
    }
    EXPECT_EQ(changements, 20);
}

TEST(TexteRiche, ChangeTellsUserEditsFromCodeChanges)
{
    TexteRiche t;
    QList<bool> vus;
    QObject::connect(&t, &TexteRiche::Change, [&](bool parUtilisateur) { vus << parUtilisateur; });
    t.setText(QStringLiteral("abc"));
    // Replacing the whole text raises the signal exactly once, marked as a change made by code.
    EXPECT_EQ(vus, QList<bool>{false});
    selectionne(t, 0, 3);
    t.setSelColor(RGB(255, 0, 0));
    t.setSelBold(true);
    EXPECT_EQ(vus.size(), 1);  // attributes raise nothing

    t.setSelStart(3);
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // sendEvent delivers the key at once, so the effects can be checked on the next line.
    QApplication::sendEvent(&t, &touche);
    EXPECT_EQ(t.Text(), QStringLiteral("abcx"));
    EXPECT_EQ(vus, (QList<bool>{false, true}));

    // Shift+Enter makes a paragraph like Enter.
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&t, &entree);
    EXPECT_EQ(t.Text(), QStringLiteral("abcx\r\n"));
    EXPECT_EQ(vus.last(), true);

    t.setSelText(QStringLiteral("y"));
    EXPECT_EQ(vus.last(), false);
    // Reloading the box's own RTF still counts as a change by code, even though the text stays the
    // same.
    t.setTextRTF(t.TextRTF());
    EXPECT_EQ(vus.last(), false);
    const qsizetype avant = vus.size();
    // Undo is called on the document itself, not through a setter of the box, and counts as a user
    // edit.
    t.document()->undo();
    EXPECT_EQ(vus.size(), avant + 1);
    EXPECT_EQ(vus.last(), true);
}

TEST(TexteRiche, TagIsTheToolTipAndRightClickKeepsTheSelection)
{
    TexteRiche t;
    t.setTag(QStringLiteral("Recette ajoutée par l'utilisateur"));
    EXPECT_EQ(t.Tag(), QStringLiteral("Recette ajoutée par l'utilisateur"));
    EXPECT_EQ(t.toolTip(), t.Tag());
    t.setTag(QString());
    EXPECT_TRUE(t.toolTip().isEmpty());

    t.setText(QStringLiteral("une ligne de texte"));
    t.resize(300, 200);
    t.show();
    selectionne(t, 4, 5);
    QList<Qt::MouseButton> boutons;
    QObject::connect(&t, &TexteRiche::MouseDown,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { boutons << b; });
    QWidget *v = t.viewport();
    // The point lies well below the single line of text, so a click that moved the caret would
    // lose the selection.
    const QPointF p(150, 150);
    QMouseEvent droit(QEvent::MouseButtonPress, p, v->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // The event goes to the viewport, because that is the widget which receives mouse events in a
    // Qt scroll area.
    QApplication::sendEvent(v, &droit);
    EXPECT_EQ(boutons, QList<Qt::MouseButton>{Qt::RightButton});
    EXPECT_EQ(t.SelStart(), 4);
    EXPECT_EQ(t.SelLength(), 5);
}

TEST(TexteRiche, WholeContentReplacedInsideABatch)
{
    // A display puts the text and colours it in one batch.
    TexteRiche t;
    t.setText(QStringLiteral("ancien texte"));
    t.DebutLot();
    t.setText(QStringLiteral("2 oeufs\r\n1 pomme"));
    // The new first line takes 7 characters and its break 2, so 9 is the start of the second line.
    // The range 9 to 13 runs past the 12 characters of the old text, so inside a batch positions
    // must already refer to the new one.
    selectionne(t, 9, 5);
    t.setSelColor(RGB(0, 0, 230));
    t.setSelStart(0);
    t.FinLot();
    EXPECT_EQ(t.Text(), QStringLiteral("2 oeufs\r\n1 pomme"));
    // Position 11 is the p of "pomme", inside the coloured range; position 6 is the last letter of
    // "oeufs", outside it.
    EXPECT_EQ(couleurA(t, 11), RGB(0, 0, 230));
    EXPECT_EQ(couleurA(t, 6), ValeurCouleurVB(t.palette().color(QPalette::Text)));

    const QString rtf = t.TextRTF();
    t.DebutLot();
    t.setTextRTF(rtf);
    selectionne(t, 0, 1);
    t.setSelBold(true);
    t.FinLot();
    EXPECT_EQ(t.Text(), QStringLiteral("2 oeufs\r\n1 pomme"));
    EXPECT_TRUE(t.SelBold());
    // The blue comes from the reloaded RTF, so applying the batched bold must not wipe the
    // attributes that were read in.
    EXPECT_EQ(couleurA(t, 11), RGB(0, 0, 230));
}
