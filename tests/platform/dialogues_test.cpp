/*
 * Checks the scripted responder, which lets code that opens boxes run without a user. Creating a
 * RepondeurScripte is enough for MsgBox and InputBox to reach it; it answers from the replies
 * planned beforehand and records each box.
 */
#include "platform/Dialogues.h"
#include <gtest/gtest.h>

TEST(Dialogues, ScriptedResponderRecordsAndAnswers)
{
    RepondeurScripte r;
    r.prevoitReponse(ReponseMessage::Non);
    r.prevoitSaisie(QStringLiteral("secret"));
    EXPECT_EQ(MsgBox(QStringLiteral("Voulez-vous ?"), IconeMessage::Question, BoutonsMessage::OuiNon),
              ReponseMessage::Non);
    bool annule = true;
    EXPECT_EQ(InputBox(QStringLiteral("Mot de passe"), QString(), QString(), &annule), QStringLiteral("secret"));
    EXPECT_FALSE(annule);
    // The only planned text is used up, so this prompt counts as cancelled: the text is empty and
    // the flag goes from false to true.
    EXPECT_EQ(InputBox(QStringLiteral("Encore"), QString(), QString(), &annule), QString());
    EXPECT_TRUE(annule);
    // Boxes are recorded in the order they were asked, message boxes and prompts together,
    // including the unplanned one.
    ASSERT_EQ(r.vues.size(), 3u);
    EXPECT_EQ(r.vues[0].titre, NomApplication());
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Question);
    EXPECT_EQ(r.textes().at(1), QStringLiteral("Mot de passe"));
}

// Unplanned, a box is answered by its default button, the first one unless the call names another.
TEST(Dialogues, SansReponsePrevueLeBoutonParDefautRepond)
{
    RepondeurScripte r;
    EXPECT_EQ(MsgBox(QStringLiteral("Q"), IconeMessage::Question, BoutonsMessage::OuiNon), ReponseMessage::Oui);
    EXPECT_EQ(MsgBox(QStringLiteral("Q"), IconeMessage::Question, BoutonsMessage::OuiNon, QString(), 2), ReponseMessage::Non);
    // The number counts from 1 within the set of buttons, so 3 in Oui, Non, Annuler is Annuler.
    EXPECT_EQ(MsgBox(QStringLiteral("Q"), IconeMessage::Question, BoutonsMessage::OuiNonAnnuler, QString(), 3),
              ReponseMessage::Annuler);
    EXPECT_EQ(MsgBox(QStringLiteral("Q"), IconeMessage::Aucune, BoutonsMessage::OkAnnuler, QString(), 2),
              ReponseMessage::Annuler);
    ASSERT_EQ(r.vues.size(), 4u);
    EXPECT_EQ(r.vues[0].boutonDefaut, 1);
    EXPECT_EQ(r.vues[1].boutonDefaut, 2);
}
