/*
 * Tests the live leader board and the final standings against a roster filled by hand. Make builds
 * the scene and must come first; SetTotals then gives points by creation index, and Prepare sorts
 * and fills the rows, or UpdateLabels fills the end screen. Sorting reorders the roster's live
 * list in place, while chars keeps creation order, so chars[i] names the same character throughout
 * a test. The player is the last one created.
 */
#include <gtest/gtest.h>

#include "characters/EnemyManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/FinalLeaderBoard.h"
#include "hud/Label.h"
#include "hud/LeaderBoard.h"
#include "round/Preferences.h"
#include "round/RoundEnd.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"

using arena::CharacterController;

namespace {

// A roster with `count` characters (the last one the player) and the live board's four rows.
class BoardTest : public testing_support::GameFixture {
protected:
    // Meant to be called once per test, since chars and the roster lists are appended to. With a
    // count of 7 the names are Bot0 to Bot5 and then You.
    void Make(int count) {
        Load([&](engine::Scene& s) {
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            roster = &s.CreateObject("Roster").AddComponent<arena::EnemyManager>();
            engine::GameObject& boardGo = s.CreateObject("Board");
            board = &boardGo.AddComponent<arena::LeaderBoard>();
            board->_WhiteText = core::Rgba::White();
            for (int k = 0; k < 4; ++k) {
                engine::GameObject& row = s.CreateObject("Row" + std::to_string(k), &boardGo);
                // Each row gets its own y, so a test can tell that the board's sideways shift
                // leaves the height alone.
                row.AddComponent<engine::RectTransform>().SetAnchoredPosition({0, -100.0f * k});
                row.AddComponent<engine::Image>();
                s.CreateObject("Text", &row).AddComponent<engine::Text>();
            }
            for (int i = 0; i < count; ++i) {
                const bool isPlayer = i == count - 1;
                chars.push_back(
                    &testing_support::MakeCharacter(s, isPlayer ? "You" : "Bot" + std::to_string(i), isPlayer));
                // Red runs from 0 to 0.8 and green is 0.5, so no character is ever white and a
                // label left white can be told apart. Characters five apart share a colour.
                chars.back()->_Color = {0.2f * static_cast<float>(i % 5), 0.5f, 1.0f, 1.0f};
            }
        });
        for (CharacterController* c : chars) {
            // Both lists start in creation order, which decides how ties come out. They are filled
            // before the frame below, so the board's first update already sees the whole roster.
            roster->enemiesAlive().push_back(c);
            roster->enemies().push_back(c);
        }
        driver.Frame();
    }
    // Writes points only and leaves levels alone. Passing fewer totals than characters leaves the
    // rest unchanged; passing more would index past the end of chars.
    void SetTotals(std::initializer_list<int> totals) {
        int i = 0;
        for (int t : totals) chars[static_cast<std::size_t>(i++)]->_Points = t;
    }
    const engine::Text& RowText(int k) const { return *board->rows()[static_cast<std::size_t>(k)].textField; }
    const engine::Image& RowImage(int k) const { return *board->rows()[static_cast<std::size_t>(k)].image; }
    bool RowShown(int k) const { return board->rows()[static_cast<std::size_t>(k)].go->activeSelf(); }
    float RowX(int k) const { return board->rows()[static_cast<std::size_t>(k)].rect->anchoredPosition().x; }

    arena::EnemyManager* roster = nullptr;
    arena::LeaderBoard* board = nullptr;
    std::vector<CharacterController*> chars;
};

TEST_F(BoardTest, StartOfRoundShowsFirstThreeBotsAndThePlayerOpaqueInRowFour) {
    Make(7);
    board->Prepare();
    EXPECT_EQ(RowText(0).text(), "0pts. - Bot0");
    EXPECT_EQ(RowText(2).text(), "0pts. - Bot2");
    EXPECT_TRUE(RowShown(3));
    // With all totals equal the player, created last, is outside the first three and so takes the
    // fourth row.
    EXPECT_EQ(RowText(3).text(), "0pts. - You");
    EXPECT_FLOAT_EQ(RowImage(0).color().a, 0.6f);
    EXPECT_FLOAT_EQ(RowImage(3).color().a, 1.0f);
    EXPECT_FLOAT_EQ(RowX(0), 0.0f);
    EXPECT_FLOAT_EQ(board->rows()[1].rect->anchoredPosition().y, -100.0f);  // y is kept
}

TEST_F(BoardTest, RowsShiftLeftByTotalAndThePlayerSecondIsHighlightedWithoutRowFour) {
    Make(5);
    SetTotals({15000, 0, 0, 0, 170});
    chars[0]->_Points = 0;
    chars[0]->_Level = 0;
    chars[0]->_Points = 15000;  // 15000 points within level 0
    board->Prepare();
    // The leader's row moves 300 to the left for 15000 points; a row with a total of zero stays at
    // x = 0, as the test above shows.
    EXPECT_FLOAT_EQ(RowX(0), -300.0f);
    // Positions count from zero: 170 points are second to 15000. The player already has a row
    // among the first three, so the fourth stays hidden.
    EXPECT_EQ(board->PlayerPos(), 1);
    EXPECT_FALSE(RowShown(3));
    EXPECT_FLOAT_EQ(RowImage(1).color().a, 1.0f);
    EXPECT_FLOAT_EQ(RowImage(0).color().a, 0.6f);
}

TEST_F(BoardTest, TieAtTimeOutGoesToWhoeverStoodAheadBefore) {
    Make(4);
    SetTotals({100, 0, 0, 0});
    board->Prepare();
    chars[3]->_Points = 100;  // the player catches up with the leader
    // At 100 to 100 the earlier order holds and the player stays second; a single point more puts
    // the player first. PlayerPos sees the new points without another Prepare or frame.
    EXPECT_EQ(board->PlayerPos(), 1);
    chars[3]->_Points = 101;
    EXPECT_EQ(board->PlayerPos(), 0);
}

TEST_F(BoardTest, FewerThanThreeListedNeverShowRowFourAndDeadPlayerIsNotHighlighted) {
    Make(2);
    SetTotals({50, 0});
    board->Prepare();
    EXPECT_TRUE(RowShown(0));
    EXPECT_TRUE(RowShown(1));
    EXPECT_FALSE(RowShown(2));
    EXPECT_FALSE(RowShown(3));
    EXPECT_FLOAT_EQ(RowImage(1).color().a, 1.0f);
    // Only the flag changes; the test leaves the player in the live list, so the row stays and
    // just loses its highlight.
    chars[1]->_Dead = true;
    driver.Frames(61);  // the next refresh
    EXPECT_FLOAT_EQ(RowImage(1).color().a, 0.6f);
}

TEST_F(BoardTest, ThreeEqualTotalsFollowTheFixedSwapSequence) {
    Make(3);
    SetTotals({5, 5, 6});
    board->Prepare();
    // (first, second) no swap; (first, third) swap: 6, 5b, 5a; (second, third) equal: no swap.
    EXPECT_EQ(roster->enemiesAlive()[0], chars[2]);
    EXPECT_EQ(roster->enemiesAlive()[1], chars[1]);
    EXPECT_EQ(roster->enemiesAlive()[2], chars[0]);
}

class EndScreenTest : public BoardTest {
protected:
    // Needs the scene from Make. The order of creation is part of the setup, because the banners
    // are reached by child index: Title 0, Rows 1, Win 2, TimeOut 3, Killed 4.
    void MakeEndScreen(int rows) {
        engine::Scene& s = scene();
        endGo = &s.CreateObject("End");
        endGo->SetActive(false);
        s.CreateObject("Title", endGo);
        engine::GameObject& rowsGo = s.CreateObject("Rows", endGo);
        for (int i = 0; i < rows; ++i) {
            engine::GameObject& r = s.CreateObject("Row", &rowsGo);
            auto& label = r.AddComponent<arena::Label>();
            label._LabelImg = &r.AddComponent<engine::Image>();
            label._PositionText = &s.CreateObject("Place", &r).AddComponent<engine::Text>();
            label._NickText = &s.CreateObject("Nick", &r).AddComponent<engine::Text>();
            label._StarsText = &s.CreateObject("Stars", &r).AddComponent<engine::Text>();
            label._KillsText = &s.CreateObject("Kills", &r).AddComponent<engine::Text>();
            label._LabelHighlight = &s.CreateObject("Highlight", &r);
            // Starts hidden, so finding it active later proves that the end screen switched it on.
            label._LabelHighlight->SetActive(false);
        }
        for (const char* b : {"Win", "TimeOut", "Killed"}) s.CreateObject(b, endGo);
        // Added last, when the rows and banners it works with are already in place.
        end = &endGo->AddComponent<arena::FinalLeaderBoard>();
    }
    engine::GameObject* endGo = nullptr;
    arena::FinalLeaderBoard* end = nullptr;
};

TEST_F(EndScreenTest, RanksEveryCharacterWithPlaceStarsNameAndKills) {
    Make(7);
    // Player destroyed with 300 points, three bots above it and three below.
    SetTotals({500, 10, 400, 20, 350, 30, 300});
    chars[6]->_Dead = true;
    chars[0]->_Victims = 2;
    roster->enemiesAlive().pop_back();  // a dead bot leaves the live list, the player stays; the full list keeps all
    MakeEndScreen(7);
    endGo->SetActive(true);
    end->UpdateLabels(arena::RoundEnd::PlayerDestroyed);
    // Child 4 is the Killed banner, which matches the reason passed in; child 2 is Win and must be
    // off.
    EXPECT_TRUE(endGo->transform().GetChild(4).gameObject().activeSelf());
    EXPECT_FALSE(endGo->transform().GetChild(2).gameObject().activeSelf());
    const auto& labels = end->labels();
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0]->_PositionText->text(), "1st");
    EXPECT_EQ(labels[0]->_StarsText->text(), "20");
    EXPECT_EQ(labels[0]->_KillsText->text(), "x2");
    // The totals in order are 500, 400, 350, 300, 30, 20, 10, so the player's 300 comes fourth, at
    // index 3.
    EXPECT_EQ(labels[3]->_PositionText->text(), "4th");
    EXPECT_EQ(labels[3]->_StarsText->text(), "5");
    EXPECT_EQ(labels[3]->_NickText->text(), "You (300 pts.)");
    EXPECT_TRUE(labels[3]->_LabelHighlight->activeSelf());
    // Fourth place is outside the first three, yet the player's label still takes the character's
    // colour, while the bot just below, with 30 points, keeps white.
    EXPECT_EQ(labels[3]->_LabelImg->color(), chars[6]->_Color);
    EXPECT_EQ(labels[4]->_LabelImg->color(), core::Rgba::White());  // below third: the scene's colour
    EXPECT_EQ(labels[6]->_PositionText->text(), "7th");
    EXPECT_EQ(labels[6]->_StarsText->text(), "1");
}

}  // namespace
