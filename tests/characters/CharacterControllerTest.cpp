/*
 * Drives the character's contact handlers by hand with made-up collisions and checks scoring,
 * deaths, bounces, vibration, sparks and the breakdown into fragments. A contact's tag text is a
 * number that picks the outcome: codes 0 to 10 have a needed level and a value in points, and
 * codes from 100 up mark characters, walls, floor and fragments. One frame runs before a contact
 * so that start-up code has finished, and Hit and Stay then call the handlers directly, without
 * physics. The breakdown tests add a physics world, because they watch a rigid body being removed
 * and colliders being switched off.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

#include "characters/CharacterController.h"
#include "characters/Destructor.h"
#include "characters/EnemyManager.h"
#include "core/CountingHaptics.h"
#include "core/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/PrimitiveMesh.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "support/CharacterFactory.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "world/Destructible.h"
#include "world/Pool.h"

using arena::CharacterController;

namespace {

class CharacterTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        core::Services::SetHaptics(&haptics);
        Load([this](engine::Scene& s) {
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            roster = &s.CreateObject("Roster").AddComponent<arena::EnemyManager>();
            player = &testing_support::MakeCharacter(s, "Player", true);
            bot = &testing_support::MakeCharacter(s, "Bot", false);
        });
        driver.Frame();
        bot->Prepare();  // copies the roster's factor 3
    }
    // The service holds a pointer to a member of this fixture, so it is cleared before the fixture
    // is destroyed.
    void TearDown() override { core::Services::SetHaptics(nullptr); }

    // A collision start seen by `receiver`, with `other` as the other side.
    void Hit(CharacterController& receiver, engine::GameObject& other, core::Vec3 point = {}) {
        contact[0].point = point;
        engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.contacts = std::span<const engine::ContactPoint>(contact.data(), 1);
        receiver.OnCollisionEnter(c);
    }

    core::CountingHaptics haptics;
    std::array<engine::ContactPoint, 1> contact{};
    arena::EnemyManager* roster = nullptr;
    CharacterController* player = nullptr;
    CharacterController* bot = nullptr;
};

struct GainCase {
    const char* name;
    bool isBot;
    int level, points, gain;
    int wantLevel, wantPoints;
};

class Gains : public CharacterTest, public ::testing::WithParamInterface<GainCase> {};

// Reaching the current level's cost raises the level by one and carries the rest over; below it
// the points just add up. A bot's gain is multiplied by the roster's factor before it is added.
TEST_P(Gains, AddPointsRaisesAtMostOneLevel) {
    const GainCase& g = GetParam();
    CharacterController& c = g.isBot ? *bot : *player;
    c._Level = g.level;
    c._Points = g.points;
    c.AddPoints(g.gain);
    EXPECT_EQ(c._Level, g.wantLevel);
    EXPECT_EQ(c._Points, g.wantPoints);
}

// Level 0 costs 170: the player's 100 + 200 = 300 leaves 130, the bot's 169 + 3 * 1 = 172 leaves
// 2, and its 3 * 200 = 600 leaves 430. Level 5 costs 500, so 499 + 1 leaves exactly 0; at level 9,
// 400 + 50 is short of 500 and stays.
INSTANTIATE_TEST_SUITE_P(Table, Gains,
                         ::testing::Values(GainCase{"PlayerKillPassesThreshold", false, 0, 100, 200, 1, 130},
                                           GainCase{"BotGrassTimesThree", true, 0, 169, 1, 1, 2},
                                           GainCase{"BotKillKeepsSurplus", true, 0, 0, 200, 1, 430},
                                           GainCase{"Level5CostsFiveHundred", false, 5, 499, 1, 6, 0},
                                           GainCase{"Level9StillFiveHundred", false, 9, 400, 50, 9, 450}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// _Points holds just the surplus within the current level, so the total adds back what the passed
// levels cost. Levels 0 to 2 make 690, hence 690 + 20 = 710; levels 0 to 7 make 3040.
TEST_F(CharacterTest, RealPointsAddPassedThresholds) {
    player->_Level = 3;
    player->_Points = 20;
    EXPECT_EQ(player->RealPoints(), 710);
    player->_Level = 8;
    player->_Points = 0;
    EXPECT_EQ(player->RealPoints(), 3040);
}

TEST_F(CharacterTest, CodeTableAndWrongCodes) {
    // Indexed by code: the level needed to take the object, and below it the points it gives. A
    // code 9 object, for example, needs level 4 and gives 100.
    const std::array<int, 11> levels{0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 5};
    const std::array<int, 11> points{1, 5, 50, 20, 50, 30, 10, 50, 30, 100, 200};
    for (int code = 0; code <= 10; ++code) {
        EXPECT_EQ(player->LevelForCode(code), levels[static_cast<std::size_t>(code)]) << code;
        EXPECT_EQ(player->PointsForCode(code), points[static_cast<std::size_t>(code)]) << code;
    }
    // 100 is the code of a character, outside the table but with a value of its own: a kill before
    // the bot's factor.
    EXPECT_EQ(player->PointsForCode(100), 200);
    testing_support::LogCapture capture;
    // 11 and -1 lie just outside the table at either end. A wrong code gives 0 and a warning
    // rather than a failure.
    EXPECT_EQ(player->LevelForCode(11), 0);
    EXPECT_EQ(player->PointsForCode(-1), 0);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning, "Wrong level for code object"), 1);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning, "Wrong points for code object"), 1);
}

TEST_F(CharacterTest, HigherLevelKillsLowerDiesBothSidesOfOneContact) {
    int kills = 0;
    const auto sub = CharacterController::OnPlayerKilledEnemy.Subscribe([&] { ++kills; });
    player->_Level = 2;
    bot->_Level = 3;
    // One touch reaches both characters, so each handler runs once with the other as its partner.
    // The pair together must count a single kill, whichever of the two calls settles it.
    Hit(*player, bot->gameObject());
    Hit(*bot, player->gameObject());
    // The event is static and the callback refers to a local, so it is removed before the asserts
    // and cannot outlive the test.
    CharacterController::OnPlayerKilledEnemy.Unsubscribe(sub);
    EXPECT_TRUE(player->_Dead);
    EXPECT_EQ(player->_KilledBy, "Bot");
    EXPECT_EQ(bot->_Victims, 1);
    EXPECT_EQ(bot->_Level, 4);  // 600 points at level 3 (400 needed): one level, 200 left
    EXPECT_EQ(bot->_Points, 200);
    // Raised once even though it is the bot that makes the kill here.
    EXPECT_EQ(kills, 1);
    // Dead: steering is ignored, and one second later the object is inactive.
    player->OnMoveStarted();
    driver.Frames(62);
    EXPECT_FALSE(player->gameObject().activeSelf());
}

TEST_F(CharacterTest, EqualLevelsBounceWithoutScore) {
    store.SetInt("vibr", 1);
    // Prepared again so that the player takes up the vibration setting just stored.
    player->Prepare();
    // From 30 degrees a turn back lands between -180 and -99 whatever the random spread, which is
    // where the bound below comes from.
    bot->GetComponent<arena::AI>()->_angle = 30.0f;
    Hit(*player, bot->gameObject());
    Hit(*bot, player->gameObject());
    EXPECT_FALSE(player->_Dead);
    EXPECT_FALSE(bot->_Dead);
    EXPECT_EQ(player->RealPoints() + bot->RealPoints(), 0);
    EXPECT_EQ(haptics.count, 1);                                // the player vibrates
    EXPECT_LE(bot->GetComponent<arena::AI>()->_angle, -99.0f);  // the bot turns back
}

// 102 is the floor's code and has no effect. Untagged is no number at all, and must be passed over
// without points or vibration.
TEST_F(CharacterTest, FloorAndBadTagsDoNothing) {
    engine::GameObject& floor = scene().CreateObject("Floor");
    floor.SetTag("102");
    engine::GameObject& odd = scene().CreateObject("Odd");
    odd.SetTag("Untagged");
    Hit(*player, floor);
    Hit(*player, odd);
    EXPECT_EQ(player->RealPoints(), 0);
    EXPECT_EQ(haptics.count, 0);
}

// What a trigger or a collision with each kind of tag does to the player, with vibration on
// and off: points, a bounce's vibration, or nothing.
struct ContactCase {
    const char* name;
    const char* tag;
    bool trigger;
    bool prop;  // the object carries a Destructible
    int playerLevel;
    int wantPoints;
    bool wantVibration;  // with vibration on; never with it off
    bool wantInactive;   // the touched object is switched off
};

// Pairs each row with vibration on and off, so 7 rows make 14 runs.
class Contacts : public CharacterTest, public ::testing::WithParamInterface<std::tuple<ContactCase, bool>> {};

TEST_P(Contacts, EachTagGivesItsPointsAndVibratesOnlyWhenAllowed) {
    const auto& [c, vibrationOn] = GetParam();
    store.SetInt("vibr", vibrationOn ? 1 : 0);
    player->Prepare();
    player->_Level = c.playerLevel;
    engine::GameObject& other = scene().CreateObject("Other");
    other.SetTag(c.tag);
    if (c.prop) {
        other.AddComponent<engine::BoxCollider>();
        other.AddComponent<arena::Destructible>();
    }
    if (c.trigger) {
        player->OnTriggerEnter(other.AddComponent<engine::SphereCollider>());
    } else {
        Hit(*player, other);
    }
    EXPECT_EQ(player->_Points, c.wantPoints);
    EXPECT_EQ(haptics.count, vibrationOn && c.wantVibration ? 1 : 0);
    EXPECT_EQ(!other.activeSelf(), c.wantInactive);
}

// Code 5 needs level 2, so a level 1 player bounces off the prop and vibrates; the same tag
// without a Destructible does nothing at all. Grass scores 1 and is switched off without
// vibration, while a pedestrian scores 50, vibrates and is still active after the touch.
INSTANTIATE_TEST_SUITE_P(
    Table, Contacts,
    ::testing::Combine(::testing::Values(ContactCase{"GrassTuft", "0", true, false, 0, 1, false, true},
                                         ContactCase{"Pedestrian", "2", true, false, 0, 50, true, false},
                                         ContactCase{"UntaggedTrigger", "Untagged", true, false, 0, 0, false, false},
                                         ContactCase{"Wall", "101", false, false, 0, 0, true, false},
                                         ContactCase{"PropTooStrongBounces", "5", false, true, 1, 0, true, false},
                                         ContactCase{"CodeWithoutAPropIsIgnored", "5", false, false, 1, 0, false,
                                                     false},
                                         ContactCase{"PedestrianFragments", "104", false, false, 0, 0, false, false}),
                       ::testing::Bool()),
    [](const auto& testInfo) {
        // Both settings share a row name, and the test framework needs unique names, so the
        // setting is appended.
        return std::string(std::get<0>(testInfo.param).name) + (std::get<1>(testInfo.param) ? "Vibrating" : "Quiet");
    });

// Two stronger characters in one step: the first takes the kill, the player dies once.
TEST_F(CharacterTest, TwoFatalContactsInOneStepKillOnce) {
    int deaths = 0;
    const auto sub = CharacterController::OnPlayerDead.Subscribe([&] { ++deaths; });
    engine::GameObject& second = scene().CreateObject("Second");
    CharacterController& other = testing_support::MakeCharacter(scene(), "Other", false, &second);
    bot->_Level = 2;
    other._Level = 2;
    Hit(*player, bot->gameObject());
    Hit(*player, other.gameObject());
    CharacterController::OnPlayerDead.Unsubscribe(sub);
    EXPECT_EQ(deaths, 1);
    // The second contact finds the player dead already and must not replace the killer's name.
    EXPECT_EQ(player->_KilledBy, "Bot");
}

// Sparks while a contact lasts: the round director's spark pool hands out one copy per
// physics step at the first contact point, except against the floor and pedestrian fragments.
class Sparks : public testing_support::GameFixture {
protected:
    void SetUp() override {
        Load([this](engine::Scene& s) {
            s.CreateObject("Prefs").AddComponent<arena::Preferences>();
            engine::GameObject& spark = s.CreateObject("Spark");
            // The template is inactive, and the copies must be too until they are handed out: the
            // cases without sparks expect 0 active.
            spark.SetActive(false);
            pool = &s.CreateObject("SparkPool").AddComponent<arena::Pool>();
            pool->_Template = &spark;
            // More than the 3 sparks a case asks for, so no copy is needed twice.
            pool->_PoolSize = 8;
            auto& gm = s.CreateObject("Director").AddComponent<arena::GameManager>();
            gm._SparkFxPool = pool;
            player = &testing_support::MakeCharacter(s, "Player", true);
        });
        driver.Frame();  // the player's start takes the director's pools
    }

    // `steps` physics steps of one collision contact with `other`, the first point at `first`.
    void Stay(engine::GameObject& other, int steps, core::Vec3 first) {
        std::array<engine::ContactPoint, 2> points{};
        points[0].point = first;
        // A second point far from the first: a spark placed by it would fail the position check.
        points[1].point = {9, 9, 9};
        engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.contacts = std::span<const engine::ContactPoint>(points.data(), points.size());
        // No frame runs between the steps, so no spark has time to go back to the pool and the
        // active copies equal the sparks handed out.
        for (int i = 0; i < steps; ++i) player->OnCollisionStay(c);
    }

    int ActiveSparks() const {
        int n = 0;
        for (const engine::GameObject* copy : pool->copies()) n += copy->activeSelf() ? 1 : 0;
        return n;
    }

    arena::Pool* pool = nullptr;
    CharacterController* player = nullptr;
};

struct SparkCase {
    const char* name;
    const char* tag;
    bool prop;        // the object carries a Destructible
    int playerLevel;  // against a prop: below its level it cannot be broken
    bool wantSparks;  // one per step, or none at all
};

class SparkContacts : public Sparks, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(SparkContacts, OneSparkPerStepAtTheFirstPointExceptOnTheFloor) {
    const SparkCase& c = GetParam();
    ASSERT_EQ(pool->copies().size(), 8u);
    player->_Level = c.playerLevel;
    engine::GameObject& other = scene().CreateObject("Other");
    other.SetTag(c.tag);
    if (c.prop) {
        other.AddComponent<engine::BoxCollider>();
        other.AddComponent<arena::Destructible>();
    }
    const core::Vec3 first{1.5f, 0.5f, -2.0f};
    Stay(other, 3, first);
    EXPECT_EQ(ActiveSparks(), c.wantSparks ? 3 : 0);
    if (c.wantSparks) {
        const core::Vec3 at = pool->copies()[2]->transform().position();
        EXPECT_NEAR(at.x, first.x, 1e-5f);
        EXPECT_NEAR(at.y, first.y, 1e-5f);
        EXPECT_NEAR(at.z, first.z, 1e-5f);
    }
    EXPECT_EQ(player->_Points, 0);  // staying in contact never scores or breaks
}

// Code 9 needs level 4 and code 3 needs level 1, so the props are met one level too low and, once,
// at exactly the level that can break them: staying in contact sparks either way, and the
// breakable one still gives no points.
INSTANTIATE_TEST_SUITE_P(Table, SparkContacts,
                         ::testing::Values(SparkCase{"PropTooStrong", "9", true, 3, true},
                                           SparkCase{"WeakestPropTooStrong", "3", true, 0, true},
                                           SparkCase{"BreakableProp", "9", true, 4, true},
                                           SparkCase{"Wall", "101", false, 0, true},
                                           SparkCase{"Character", "100", false, 0, true},
                                           SparkCase{"Floor", "102", false, 0, false},
                                           SparkCase{"PedestrianFragments", "104", false, 0, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

namespace {

class Breakdown : public testing_support::GameFixture {
protected:
    // Built on the fixture's runtime before a scene is loaded, so bodies and colliders come into
    // being with physics present.
    engine::PhysicsWorld physics{driver.runtime};
};

TEST_F(Breakdown, ADestroyedCharacterBurstsOnceAndItsFragmentsOutliveIt) {
    arena::CharacterController* victim = nullptr;
    arena::Destructor* destructor = nullptr;
    engine::GameObject* cut = nullptr;
    Load([&](engine::Scene& s) {
        s.CreateObject("Prefs").AddComponent<arena::Preferences>();
        victim = &testing_support::MakeCharacter(s, "Victim", true);
        // The fragments start as a child of the character; the breakdown has to detach them, or
        // they would vanish with it.
        cut = &s.CreateObject("Cut", &victim->gameObject());
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& piece = s.CreateObject("Piece", cut);
            piece.transform().SetLocalPosition({static_cast<float>(i) - 1.0f, 1.0f, 0.0f});
            engine::detail::PrimitiveParams box;
            piece.AddComponent<engine::MeshCollider>().SetSharedMesh(
                std::make_shared<engine::Mesh>(engine::detail::MakePrimitive(box)));
        }
        destructor = &victim->gameObject().AddComponent<arena::Destructor>();
        destructor->_rigidbody = victim->GetComponent<engine::Rigidbody>();
        // Child 1 is the whole model, shown until the breakdown; _FakeObject is the cut version
        // that takes its place.
        destructor->_TrueObject = &victim->transform().GetChild(1).gameObject();
        destructor->_FakeObject = cut;
    });
    driver.Frame();
    EXPECT_FALSE(cut->activeSelf());
    destructor->BreakDown({0, 1, 0});
    destructor->BreakDown({5, 1, 0});  // a second call does nothing
    driver.Frame(0.02);
    EXPECT_EQ(victim->GetComponent<engine::Rigidbody>(), nullptr);  // the body is removed
    EXPECT_EQ(cut->transform().parent(), nullptr);                  // detached: it outlives the character
    std::vector<engine::MeshCollider*> pieces;
    cut->GetComponentsInChildren<engine::MeshCollider>(pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(pieces[0]->enabled());
    driver.Frames(40, 0.02);  // 0.82 s: colliders off, the fragments sink
    for (auto* p : pieces) EXPECT_FALSE(p->enabled());
    // Switching the character off would also hide anything still below it, so this shows that the
    // detachment holds.
    victim->gameObject().SetActive(false);
    EXPECT_TRUE(cut->activeInHierarchy());
}

// The player destroyed just before the countdown ends: the time-out (and a win) stop its movement
// after the breakdown removed the rigid body. Under the sanitizer build this was a use-after-free.
TEST_F(Breakdown, StoppingACharacterAfterItsBreakdownLeavesTheRemovedBodyAlone) {
    arena::CharacterController* victim = nullptr;
    arena::Destructor* destructor = nullptr;
    Load([&](engine::Scene& s) {
        s.CreateObject("Prefs").AddComponent<arena::Preferences>();
        victim = &testing_support::MakeCharacter(s, "Victim", true);
        destructor = &victim->gameObject().AddComponent<arena::Destructor>();
        // _TrueObject and _FakeObject are left unset: the breakdown must also work with no model
        // to swap.
        destructor->_rigidbody = victim->GetComponent<engine::Rigidbody>();
    });
    driver.Frame();
    destructor->BreakDown({0, 1, 0});
    driver.Frame(0.02);  // the removal takes effect at the frame's end
    ASSERT_EQ(victim->GetComponent<engine::Rigidbody>(), nullptr);
    victim->OnTimeOut();
    victim->OnPlayerWon();
    auto* mover = victim->GetComponent<arena::Mover>();
    // Lifts the stop first, since a stopped mover ignores steering.
    mover->Continue();
    mover->OnMoveContinues(90.0f, 1.0f);
    driver.Frames(3, 0.02);  // steering with no body does nothing
    // The mover keeps its own state of motion, which does not depend on having a body.
    EXPECT_TRUE(mover->moving());
}

}  // namespace
