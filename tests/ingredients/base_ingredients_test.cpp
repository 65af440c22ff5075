// The base file: counting, zones, placing records (ReclasseIngredient), lookups and the journal.
#include "ingredients/BaseIngredients.h"
#include "outils_ingredients.h"
#include "platform/Dialogues.h"
#include "shared/ListeAuto.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace outils;

namespace {
// Exercises the functions that count, search, place and journal ingredient records, on small bases
// written into a scratch program folder. A DossierProgramme comes first, then ecritBase writes the
// records and leaves the counts and zones set for the calls that follow. These functions share
// globals: NbIngredients, ZonesIngredients and the paths in CheminsFichiers. To add a record, a
// test writes it just past the end, raises NbIngredients and calls ReclasseIngredient, which
// returns its final number. Record numbers start at 1, and list results are compared in order,
// since that order shows how the search went.
QStringList elements(const ListeAuto &l)
{
    QStringList r;
    for (int i = 0; i < l.NbElementsListe(); ++i)
        r << l.RenvoieElement(i);
    return r;
}

// A sorted base with every kind of record:
//  1 Légumes (group 1, default 4)   2 Racines (group 2 in 1)   3 Fruits (group 3, no default)
//  4 Poireau (1)   5 Carotte (2)   6 Pomme (3)   7 Farine   8 Lait
//  9 Légume (synonym of group 1)  10 Carottes fanes (syn of 5)  11 Fleur de farine (syn of 7)
//  12 pincée (dose of 7)  13 sachet (dose of 7)  14 verre (dose of 8)
std::vector<EnregIngredient> baseTriee()
{
    EnregIngredient fanes = synonyme(QStringLiteral("Carottes fanes"), QString(), 5);
    fanes.GROUPE = 2; // a synonym carries the group of its ingredient
    // The order is part of the data: groups by number, grouped ingredients by group then name,
    // ungrouped ones by name, synonyms and doses by attached record then name. RATTACHE and the
    // default of Légumes are positions in this list, so inserting a line means renumbering them
    // here and in the tests.
    return {
        groupe(QStringLiteral("Légumes"), 1, -1, 4),
        groupe(QStringLiteral("Racines"), 2, 1),
        groupe(QStringLiteral("Fruits"), 3),
        ingredient(QStringLiteral("Poireau"), QStringLiteral("poireaux"), 1),
        ingredient(QStringLiteral("Carotte"), QStringLiteral("carottes"), 2),
        ingredient(QStringLiteral("Pomme"), QStringLiteral("pommes"), 3),
        ingredient(QStringLiteral("Farine"), QString()),
        ingredient(QStringLiteral("Lait"), QString()),
        synonyme(QStringLiteral("Légume"), QString(), 1, true),
        fanes,
        synonyme(QStringLiteral("Fleur de farine"), QString(), 7),
        dose(QStringLiteral("pincée"), QStringLiteral("pincées"), 7),
        dose(QStringLiteral("sachet"), QStringLiteral("sachets"), 7),
        dose(QStringLiteral("verre"), QStringLiteral("verres"), 8),
    };
}
}

TEST(BaseIngredients, CountsAndZones)
{
    DossierProgramme d;
    ecritBase(baseTriee());
    // No call to InitialiseBaseIngredients is needed here, as ecritBase has already set the
    // totals: 3 groups, 5 ingredients, 3 synonyms and 3 doses make 14.
    EXPECT_EQ(NbIngredients, 14);
    EXPECT_EQ(NbGroupes, 3);
    EXPECT_EQ(NbIngredientsSimples, 5);
    EXPECT_EQ(NbSynonymes, 3);
    EXPECT_EQ(NbDoses, 3);
    const TableZonesIngredients &z = ZonesIngredients;
    EXPECT_EQ(z.PremierGroupe, 1);
    EXPECT_EQ(z.DernierGroupe, 3);
    EXPECT_EQ(z.PremierIngredient, 4);
    EXPECT_EQ(z.DernierIngredient, 8);
    EXPECT_EQ(z.PremierSynonyme, 9);
    EXPECT_EQ(z.DernierSynonyme, 11);
    EXPECT_EQ(z.PremierDose, 12);
    EXPECT_EQ(z.DernierDose, 14);
}

TEST(BaseIngredients, CountWithUnknownTotalStopsAtEmptyName)
{
    DossierProgramme d;
    auto enregs = baseTriee();
    ecritBase(enregs);
    // A never-written record (all zero) after record 5: the count stops there.
    ASSERT_TRUE(EcritIngredient(6, EnregIngredient{}));
    // Zero stands for an unknown total and makes the start-up count look at the records
    // themselves. Records 7 to 14 are still in the file but lie behind the empty one, so 3 groups
    // and 2 ingredients remain.
    NbIngredients = 0;
    ASSERT_TRUE(InitialiseBaseIngredients());
    EXPECT_EQ(NbIngredients, 5);
    EXPECT_EQ(NbGroupes, 3);
    EXPECT_EQ(NbIngredientsSimples, 2);
}

TEST(BaseIngredients, EmptyZonesAndMissingFile)
{
    DossierProgramme d;
    // Takes the place of the message boxes and keeps what they would have shown, so it has to
    // exist before the call that fails.
    RepondeurScripte r;
    EXPECT_FALSE(InitialiseBaseIngredients());
    EXPECT_EQ(r.textes(), QStringList{QStringLiteral("Fichier ingredient non présent !")});
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Critique);

    // Only plain ingredients: empty group, synonym and dose zones find nothing and never read record 0.
    ecritBase({ingredient(QStringLiteral("Sel"), QString()), ingredient(QStringLiteral("Sucre"), QString())});
    // An empty zone is recognised by its first number being 0. The last number cannot tell: it is
    // 2 for the groups here, although the base has none.
    EXPECT_EQ(ZonesIngredients.PremierGroupe, 0);
    EXPECT_EQ(ZonesIngredients.DernierGroupe, 2);
    EXPECT_EQ(ZonesIngredients.PremierSynonyme, 0);
    EXPECT_EQ(ZonesIngredients.DernierSynonyme, 0);
    int n = 0;
    // 0 is also the group of an ungrouped ingredient, so a search that left the empty group zone
    // could wrongly stop on Sel.
    ChercheGroupeParNumero(0, n);
    EXPECT_EQ(n, -1);
    ListeAuto l;
    // An empty record has RATTACHE 0, so a search of the range 0 to 0 would take record 0 for a
    // match and add it to the list.
    ListeDosesIngredient(0, l, true);
    ListeSynonymesIngredient(0, l, true);
    ListeSousGroupes(0, l, true);
    EXPECT_EQ(l.NbElementsListe(), 0);
    ChercheGroupeParNom(QStringLiteral("Sel"), n);
    EXPECT_EQ(n, -1);
}

TEST(BaseIngredients, ReadBeyondEndAndNonPositive)
{
    DossierProgramme d;
    ecritBase(baseTriee());
    EXPECT_EQ(LitIngredient(0), EnregIngredient{});
    EXPECT_EQ(LitIngredient(-3), EnregIngredient{});
    // 15 is one past the last record. Reading there gives an empty record and no error, whereas
    // writing there is how the other tests append.
    EXPECT_EQ(LitIngredient(15), EnregIngredient{});
    EXPECT_EQ(LitIngredient(5).NOMAFFICHE, QStringLiteral("Carotte"));
    EXPECT_FALSE(EcritIngredient(0, EnregIngredient{}));
    // 32768 is one more than a signed 16-bit number can hold; the write is refused instead of
    // wrapping to a negative record number.
    EXPECT_FALSE(EcritIngredient(32768, EnregIngredient{}));
}

TEST(BaseIngredients, Lookups)
{
    DossierProgramme d;
    RepondeurScripte r;
    ecritBase(baseTriee());
    int n = 0;
    EXPECT_EQ(ChercheGroupeParNumero(2, n).NOMAFFICHE, QStringLiteral("Racines"));
    EXPECT_EQ(n, 2);
    // The result of a search is told by n, not by the returned record: -1 means that nothing was
    // found.
    ChercheGroupeParNumero(7, n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(ChercheGroupeParNom(QStringLiteral("FRUITS"), n).GROUPE, 3.0f);
    EXPECT_EQ(n, 3);
    ChercheGroupeParNom(QString(), n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(ChercheIngredientParNom(QStringLiteral("lait"), n).NOMSING, QStringLiteral("Lait"));
    EXPECT_EQ(n, 8);
    ChercheIngredientParNom(QStringLiteral("pincée"), n); // a dose is not an ingredient
    EXPECT_EQ(n, -1);

    // Nothing is called "x"; the match comes from the plural of record 5, compared without regard
    // to case. The third argument is the record being edited, which must not clash with itself,
    // and 0 excludes none. With the last argument true, the scan begins after that record.
    EXPECT_TRUE(ExisteNomIngredient(QStringLiteral("x"), QStringLiteral("CAROTTES"), 0, false));
    EXPECT_FALSE(ExisteNomIngredient(QStringLiteral("Carotte"), QString(), 5, false)); // its own record
    EXPECT_TRUE(ExisteNomIngredient(QStringLiteral("légume"), QString(), 0, false));   // synonym of a group
    EXPECT_FALSE(ExisteNomIngredient(QStringLiteral("Fruits"), QString(), 0, false));  // a group
    EXPECT_FALSE(ExisteNomIngredient(QStringLiteral("verre"), QString(), 0, false));   // a dose
    EXPECT_TRUE(ExisteNomIngredient(QStringLiteral("Carotte"), QString(), 2, true));
    // The scan starts after its own record: records before it are not seen.
    EXPECT_FALSE(ExisteNomIngredient(QStringLiteral("Poireau"), QString(), 6, true));

    ListeAuto l;
    ListeDosesIngredient(7, l, false);
    // The binary search meets 13 first (12..14, middle 13), then walks down to 12.
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral(" 13"), QStringLiteral(" 12")}));
    // The same list serves for several calls, so it is emptied in between to keep the results of
    // one out of the next comparison.
    l.EffaceTableau();
    ListeSynonymesIngredient(1, l, false);
    EXPECT_EQ(elements(l), QStringList{QStringLiteral(" 9")});
    l.EffaceTableau();
    ListeSousGroupes(1, l, false);
    EXPECT_EQ(elements(l), QStringList{QStringLiteral(" 2")});
    l.EffaceTableau();
    // Climbs from group 2 to its parent 1, which has none, and returns 1. The optional list
    // receives the groups passed on the way, starting group included, without the leading space
    // that the record numbers above carry.
    EXPECT_EQ(GroupeLePlusEleve(2, &l), 1);
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    l.EffaceTableau();
    // Only direct members count: Carotte belongs to group 2, a sub-group of 1, and is not listed.
    ListeIngredientsGroupe(1, l, false, false, false);
    EXPECT_EQ(elements(l), QStringList{QStringLiteral(" 4")});
    l.EffaceTableau();
    ListeMembresGroupe(2, l, false, false, false);
    // Record 10 is a synonym, found here because it carries group 2 itself; ListeIngredientsGroupe
    // leaves such a synonym out.
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral(" 5"), QStringLiteral(" 10")}));
    l.EffaceTableau();
    ListeNomsGroupe(1, l);
    // Here the sub-groups are followed: Racines and its Carotte come before Poireau, the direct
    // member. The synonyms Légume and Carottes fanes do not appear.
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral("Racines"), QStringLiteral("Carotte"), QStringLiteral("Poireau")}));
    // A search that finds nothing reports it through its result alone and opens no message.
    EXPECT_TRUE(r.vues.empty());
}

TEST(BaseIngredients, AttachedListOrderFollowsTheBinarySearch)
{
    DossierProgramme d;
    // Five doses of record 1: the search meets record 4 first (lo 2, hi 6, middle 4),
    // then the walk goes down (3 inactive, 2) and up (5, 6); an inactive one is left out unless asked.
    std::vector<EnregIngredient> b = {ingredient(QStringLiteral("Sel"), QString())};
    for (const char *nom : {"a", "b", "c", "d", "e"})
        b.push_back(dose(QString::fromLatin1(nom), QString(), 1));
    // The vector counts from 0, so b[2] is record 3, the dose named "b".
    b[2].ACTIF = false;
    ecritBase(b);
    ListeAuto l;
    ListeDosesIngredient(1, l, false);
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral(" 4"), QStringLiteral(" 2"), QStringLiteral(" 5"), QStringLiteral(" 6")}));
    l.EffaceTableau();
    ListeDosesIngredient(1, l, true);
    EXPECT_EQ(elements(l).size(), 5);

    // Doses in 3..6: the middle is the whole 3 + 3 / 2 = 4.5 rounded to the even 4, not 3 + 2.
    ecritBase({ingredient(QStringLiteral("Sel"), QString()), ingredient(QStringLiteral("Poivre"), QString()),
               dose(QStringLiteral("a"), QString(), 1), dose(QStringLiteral("b"), QString(), 1),
               dose(QStringLiteral("c"), QString(), 1), dose(QStringLiteral("d"), QString(), 1)});
    l.EffaceTableau();
    ListeDosesIngredient(1, l, false);
    // Starting from 5 instead would have given 5, 4, 3, 6, so the expected order pins down the
    // rounding of the middle.
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral(" 4"), QStringLiteral(" 3"), QStringLiteral(" 5"), QStringLiteral(" 6")}));
}

TEST(BaseIngredients, BrokenOrLoopingGroupChain)
{
    DossierProgramme d;
    RepondeurScripte r;
    ecritBase({groupe(QStringLiteral("A"), 1, 2), groupe(QStringLiteral("B"), 2, 1), groupe(QStringLiteral("C"), 3, 9)});
    EXPECT_EQ(GroupeLePlusEleve(1), -1); // 1 -> 2 -> 1 -> ...
    EXPECT_EQ(GroupeLePlusEleve(3), -1); // 3 -> 9 missing
    // A loop and a missing parent end the same way for the caller: -1 and one message for each
    // failed call.
    EXPECT_EQ(r.textes(), (QStringList{QStringLiteral("Groupe le plus élevé non trouvé !"),
                                       QStringLiteral("Groupe le plus élevé non trouvé !")}));
    EXPECT_EQ(r.vues[0].icone, IconeMessage::Exclamation);
    ListeAuto l;
    ListeNomsGroupe(1, l); // the loop of sub-groups ends
    // B is a sub-group of group 1 and A a sub-group of B. Following A leads back to B, already
    // listed, so the walk stops; group 1 shows up in its own list only because of the loop.
    EXPECT_EQ(elements(l), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
}

// Each kind of record appended at the end goes to its zone, references follow the records that move.
TEST(BaseIngredients, ReclasseEveryKind)
{
    // One record to append and the number it must end up with. For example, "a" on record 7
    // compares as "A", before "FLEUR DE FARINE", and takes 11; compared in lower case it would
    // come after it. The dose on record 9 sorts behind the others and stays at 15.
    struct Cas {
        const char *quoi;
        EnregIngredient nouveau;
        int place;
    };
    const Cas cas[] = {
        {"new group 4", groupe(QStringLiteral("Épices"), 4), 4},
        {"grouped ingredient", ingredient(QStringLiteral("Navet"), QString(), 2), 6},
        {"grouped ingredient, group 1", ingredient(QStringLiteral("Ail"), QString(), 1), 4},
        {"ungrouped ingredient", ingredient(QStringLiteral("Beurre"), QString()), 7},
        {"ungrouped ingredient last", ingredient(QStringLiteral("Sucre"), QString()), 9},
        {"synonym", synonyme(QStringLiteral("Carotte jaune"), QString(), 5), 10},
        {"synonym lower case sorts by upper case", synonyme(QStringLiteral("a"), QString(), 7), 11},
        {"dose", dose(QStringLiteral("cuillère"), QString(), 7), 12},
        {"dose by name", dose(QStringLiteral("bol"), QString(), 8), 14},
        {"dose attached higher than every other", dose(QStringLiteral("bol"), QString(), 9), 15},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        // A fresh folder and base for each case, because placing a record rewrites the numbers
        // that the next case would start from.
        DossierProgramme d;
        auto b = baseTriee();
        ecritBase(b);
        ASSERT_TRUE(EcritIngredient(15, c.nouveau));
        // The count is raised by hand before placing, so that record 15 lies inside the base when
        // ReclasseIngredient looks for its zone.
        NbIngredients = 15;
        EXPECT_EQ(ReclasseIngredient(15), c.place);
        EXPECT_EQ(LitIngredient(c.place).NOMAFFICHE, c.nouveau.NOMAFFICHE);
        // The references follow: Poireau stays the default of Légumes, the doses stay on Farine and Lait.
        int farine = 0, lait = 0, poireau = 0;
        // The numbers are looked up again by name because they depend on the case: Beurre placed
        // at 7 pushes Farine to 8 and Lait to 9, while Sucre placed at 9 moves neither.
        ChercheIngredientParNom(QStringLiteral("Farine"), farine);
        ChercheIngredientParNom(QStringLiteral("Lait"), lait);
        ChercheIngredientParNom(QStringLiteral("Poireau"), poireau);
        int legumes = 0;
        EXPECT_EQ(ChercheGroupeParNom(QStringLiteral("Légumes"), legumes).NUMDEFAUT, poireau);
        for (int k = 1; k <= NbIngredients; ++k) {
            const EnregIngredient e = LitIngredient(k);
            if (e.NOMSING == QStringLiteral("pincée") || e.NOMSING == QStringLiteral("sachet")) {
                EXPECT_EQ(e.RATTACHE, farine);
            }
            if (e.NOMSING == QStringLiteral("verre")) {
                EXPECT_EQ(e.RATTACHE, lait);
            }
            if (e.NOMSING == QStringLiteral("Racines")) {
                // SOUSGROUPE holds a group number, not a record number, so records that shift must
                // leave it alone.
                EXPECT_EQ(e.SOUSGROUPE, 1.0f);
            }
        }
    }
}

TEST(BaseIngredients, ReclasseNewGroupShiftsReferences)
{
    DossierProgramme d;
    auto b = baseTriee();
    ecritBase(b);
    ASSERT_TRUE(EcritIngredient(15, groupe(QStringLiteral("Épices"), 4)));
    NbIngredients = 15;
    // Épices goes behind group 3, and the old records 4 to 14 move up by one. A reference to 4 or
    // more therefore gains one, while a reference to record 1 stays.
    EXPECT_EQ(ReclasseIngredient(15), 4);
    EXPECT_EQ(nomsDansLOrdre().mid(0, 5),
              (QStringList{QStringLiteral("Légumes"), QStringLiteral("Racines"), QStringLiteral("Fruits"),
                           QStringLiteral("Épices"), QStringLiteral("Poireau")}));
    EXPECT_EQ(LitIngredient(1).NUMDEFAUT, 5);  // Poireau moved from 4 to 5
    EXPECT_EQ(LitIngredient(11).RATTACHE, 6);  // Carottes fanes: Carotte moved from 5 to 6
    EXPECT_EQ(LitIngredient(13).RATTACHE, 8);  // pincée: Farine from 7 to 8
    EXPECT_EQ(LitIngredient(15).RATTACHE, 9);  // verre: Lait from 8 to 9
    EXPECT_EQ(LitIngredient(10).RATTACHE, 1);  // Légume: group record 1 did not move
    // The zones are already up to date when ReclasseIngredient returns; nothing is counted again
    // in between.
    EXPECT_EQ(ZonesIngredients.PremierIngredient, 5);
    EXPECT_EQ(ZonesIngredients.DernierGroupe, 4);
}

TEST(BaseIngredients, ReclasseInPlaceWritesNothing)
{
    DossierProgramme d;
    ecritBase(baseTriee());
    // The whole file is compared, so a changed reference would show as well as a moved record.
    // This also proves that baseTriee is in the order the other tests rely on.
    const QByteArray avant = testsupport::readBytes(CheminsFichiers.CheminIngredIndex);
    for (int k = 1; k <= NbIngredients; ++k)
        EXPECT_EQ(ReclasseIngredient(k), k) << k;
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminIngredIndex), avant);
}

// Records with equal keys count as in place: placing any of them ends and moves nothing.
TEST(BaseIngredients, ReclasseEqualKeysTerminates)
{
    DossierProgramme d;
    // Each pair differs at most in the case of its name, or, for the two groups, shares the number
    // 1. If a tie counted as out of order, the two records of a pair could change places without
    // end.
    ecritBase({
        groupe(QStringLiteral("G"), 1),
        groupe(QStringLiteral("G bis"), 1),
        ingredient(QStringLiteral("Sel"), QString(), 1),
        ingredient(QStringLiteral("SEL"), QString(), 1),
        ingredient(QStringLiteral("Poivre"), QString()),
        ingredient(QStringLiteral("poivre"), QString()),
        synonyme(QStringLiteral("x"), QString(), 3),
        synonyme(QStringLiteral("X"), QString(), 3),
        dose(QStringLiteral("d"), QString(), 3),
        dose(QStringLiteral("D"), QString(), 3),
    });
    const QByteArray avant = testsupport::readBytes(CheminsFichiers.CheminIngredIndex);
    for (int k = 1; k <= NbIngredients; ++k)
        EXPECT_EQ(ReclasseIngredient(k), k) << k;
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminIngredIndex), avant);
}

// A move by exactly one place runs the placing again for the record now at the old place;
// a longer move does not.
TEST(BaseIngredients, ReclasseMoves)
{
    DossierProgramme d;
    ecritBase({
        ingredient(QStringLiteral("Lait"), QString()),
        ingredient(QStringLiteral("Beurre"), QString()),
        ingredient(QStringLiteral("Sucre"), QString()),
        synonyme(QStringLiteral("s"), QString(), 1),
    });
    EXPECT_EQ(ReclasseIngredient(1), 2);
    EXPECT_EQ(nomsDansLOrdre(), (QStringList{QStringLiteral("Beurre"), QStringLiteral("Lait"),
                                             QStringLiteral("Sucre"), QStringLiteral("s")}));
    // The synonym hung on Lait as record 1 and has to follow it to 2.
    EXPECT_EQ(LitIngredient(4).RATTACHE, 2);
    // Moving back towards the start: Sucre renamed "Ail" goes first, the others move down.
    EnregIngredient e = LitIngredient(3);
    // Only the displayed name changes and NOMSING stays "Sucre", so the move to the front shows
    // that ingredients are sorted by NOMAFFICHE.
    e.NOMAFFICHE = QStringLiteral("Ail");
    ASSERT_TRUE(EcritIngredient(3, e));
    // The synonym is first tied to record 3, the one about to move, so that its reference must go
    // from 3 to 1.
    ASSERT_TRUE(EcritIngredient(4, synonyme(QStringLiteral("s"), QString(), 3)));
    EXPECT_EQ(ReclasseIngredient(3), 1);
    EXPECT_EQ(nomsDansLOrdre(), (QStringList{QStringLiteral("Ail"), QStringLiteral("Beurre"),
                                             QStringLiteral("Lait"), QStringLiteral("s")}));
    EXPECT_EQ(LitIngredient(4).RATTACHE, 1);
}

TEST(BaseIngredients, ReclasseRenumbersGroupsOnce)
{
    DossierProgramme d;
    // Group 2 was removed; group 3 stands last and is placed with the renumbering asked.
    ecritBase({
        groupe(QStringLiteral("Un"), 1),
        ingredient(QStringLiteral("Sel"), QString(), 3),
        groupe(QStringLiteral("Trois"), 3),
    });
    // With true, the group numbers above the removed 2 drop by one: Trois goes from 3 to 2, and so
    // does the group Sel refers to, while Un keeps 1. Trois moves by a single place, which starts
    // a second placing for Sel, and that one must not lower the numbers again.
    const int p = ReclasseIngredient(3, true, 2);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(LitIngredient(2).NOMAFFICHE, QStringLiteral("Trois"));
    EXPECT_EQ(LitIngredient(2).GROUPE, 2.0f); // lowered once, not once per run
    EXPECT_EQ(LitIngredient(3).GROUPE, 2.0f);
    EXPECT_EQ(LitIngredient(1).GROUPE, 1.0f);
}

TEST(BaseIngredients, BatchCopyFollowsWrites)
{
    DossierProgramme d;
    ecritBase(baseTriee());
    {
        LotIngredients lot;
        // While the LotIngredients object lives, a copy of the base is active. A write has to
        // reach both the copy, for the reads inside the block, and the file, for the reads after
        // it.
        ASSERT_NE(InstantaneActif(), nullptr);
        EnregIngredient e = LitIngredient(8);
        e.EtatIngredient = 2;
        ASSERT_TRUE(EcritIngredient(8, e));
        EXPECT_EQ(LitIngredient(8).EtatIngredient, 2.0f);
        // The append goes one past the end of the copy, which must grow with it; otherwise the
        // placing would not find record 15.
        ASSERT_TRUE(EcritIngredient(15, dose(QStringLiteral("bol"), QString(), 7)));
        NbIngredients = 15;
        EXPECT_EQ(ReclasseIngredient(15), 12);
        EXPECT_EQ(LitIngredient(12).NOMSING, QStringLiteral("bol"));
    }
    EXPECT_EQ(InstantaneActif(), nullptr);
    // Lait is still record 8 because bol was inserted behind it, at 12.
    EXPECT_EQ(LitIngredient(8).EtatIngredient, 2.0f);
    EXPECT_EQ(LitIngredient(12).NOMSING, QStringLiteral("bol"));
}

TEST(BaseIngredients, Journal)
{
    DossierProgramme d;
    // The helper takes the values in another order than the journal prints them: 41, -1, 0.9 and
    // 6.5 come out as CAL, LIP, PRO and GLU, but the line gives GLU before LIP and PRO.
    EnregIngredient e = ingredient(QStringLiteral("Carotte"), QStringLiteral("carottes"), 2, 41, -1, 0.9, 6.5, 60);
    e.CAT = 3;
    e.POIDSC = 1.05;
    JournaliseModifIngredient(e, QStringLiteral("Ajout"));
    JournaliseModifIngredient(synonyme(QStringLiteral("x"), QString(), 4), QStringLiteral("Suppression"));
    // An entry is two lines ended by CR LF: the action after ">", then the fields closed by "/".
    // Unset values are written as -1, decimals use a point, and an empty plural leaves "PLUR="
    // with nothing behind it.
    const QByteArray attendu =
        ">Ajout\r\n"
        "PASSYN/PASDOSE/PASGROUPE/PASDEFAUT/CAT=3/GROUPE=2/NUMDEFAUT=-1/SOUSGROUPE=-1/RATTACHE=0/"
        "AFFICHE=Carotte/SING=Carotte/PLUR=carottes/CAL=41/GLU=6.5/LIP=-1/PRO=0.9/POIDSM=60/POIDSC=1.05/\r\n"
        ">Suppression\r\n"
        "SYN/PASDOSE/PASGROUPE/PASDEFAUT/CAT=0/GROUPE=0/NUMDEFAUT=-1/SOUSGROUPE=-1/RATTACHE=4/"
        "AFFICHE=x/SING=x/PLUR=/CAL=-1/GLU=-1/LIP=-1/PRO=-1/POIDSM=-1/POIDSC=-1/\r\n";
    // Comparing the full file also shows that the second call adds its entry after the first
    // instead of replacing it.
    EXPECT_EQ(testsupport::readBytes(CheminsFichiers.CheminModifIngredients), attendu);
}
