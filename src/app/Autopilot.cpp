/*
 * Turns the state of a running round into a finger position, one call of Finger() per frame. The
 * first call with a living player lists what the scene offers; after that either the wander or the
 * seek heading supplies an angle, which becomes a drag of fixed length from the point where the
 * touch began. Bounce events arrive separately and only raise a flag that the wander heading
 * consumes on a later frame. The lists and targets are raw pointers into the current scene, so
 * BeginRound() has to run after each scene load and before the next Finger().
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterController.h"
#include "characters/CodeRules.h"
#include "characters/EnemyManager.h"
#include "characters/TouchDragController.h"
#include "core/Angles.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "round/GameManager.h"
#include "world/Destructible.h"
#include "world/PoorGuy.h"

namespace arena {
namespace {

constexpr int kPlanInterval = 6;           // frames between two plans (0.1 s at 60 fps)
// Keeps the division finite at distance 0 and stops a cheap thing underfoot from beating
// everything else: 1 point at distance 0 scores 0.25, 10 points at distance 6 score 1.
constexpr float kDistanceBias = 4.0f;      // world units added to a distance before dividing by it
constexpr float kThreatKeepOut = 6.0f;     // targets this close to a stronger character are shunned
constexpr float kThreatFleeRadius = 8.0f;  // stronger characters this close push the player away
constexpr float kFleeStrength = 2.5f;
constexpr float kWallMargin = 20.0f;      // the arena's walls stand at +-24.5
constexpr double kHeadwayWindow = 0.6;    // seconds over which the player must move...
constexpr float kHeadwayDistance = 0.5f;  // ...this far, or it gives up on its target
constexpr double kAvoidSeconds = 4.0;
constexpr double kDetourSeconds = 0.5;
constexpr int kRaysPerPlan = 4;
constexpr float kBodyHeight = 1.0f;  // rays run at the height of a character's middle

using Rules = CodeRules;

// Ground distance: y is left out, so a difference in height never makes a target or a threat look
// farther away.
float Flat(core::Vec3 a, core::Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

std::optional<AutopilotMode> ParseAutopilotMode(std::string_view name) {
    if (name == "none") return AutopilotMode::None;
    if (name == "wander") return AutopilotMode::Wander;
    if (name == "seek") return AutopilotMode::Seek;
    return std::nullopt;
}

std::string_view ToString(AutopilotMode mode) {
    switch (mode) {
        case AutopilotMode::None: return "none";
        case AutopilotMode::Wander: return "wander";
        case AutopilotMode::Seek: return "seek";
    }
    // Reached only by a value outside the three enumerators.
    return "none";
}

Autopilot::Autopilot(AutopilotMode mode, std::uint64_t seed) : mode_(mode), random_(seed) {
    candidates_.reserve(256);
    engine::GameplayEvents::AddListener(*this);
}

// Pairs with the registration in the constructor, so that no event is sent to a destroyed
// autopilot.
Autopilot::~Autopilot() { engine::GameplayEvents::RemoveListener(*this); }

// Drops every pointer into the old scene and sets the timers so that the first frame decides at
// once: a negative nextTurn_ forces a new wander angle, framesToPlan_ at 0 forces a plan, and a
// negative progressSince_ restarts the headway measurement. The generator is not reseeded, so a
// later round continues its sequence.
void Autopilot::BeginRound() {
    fingerDown_ = false;
    surveyed_ = false;
    player_ = nullptr;
    grass_.clear();
    pedestrians_.clear();
    props_.clear();
    nextTurn_ = -1.0;
    bounced_ = false;
    framesToPlan_ = 0;
    // Targets are compared by address, and a new scene may reuse an old one.
    target_ = avoided_ = nullptr;
    avoidUntil_ = detourUntil_ = 0.0;
    progressSince_ = -1.0;
}

void Autopilot::OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) {
    // Until the survey has set player_ there is no name to compare with, so earlier bounces are
    // dropped.
    if (kind != "bounce" || player_ == nullptr) return;
    for (const engine::GameplayField& f : fields) {
        if (f.key == "who" && f.textValue == player_->_Name) bounced_ = true;
    }
}

// Runs once per round and is the only place the lists are filled. What changes during play, such
// as being active or already breaking, is checked again at each plan, so the listed objects must
// stay allocated for the whole round.
void Autopilot::Survey(CharacterController& player) {
    surveyed_ = true;
    player_ = &player;
    engine::Scene& scene = engine::Runtime::Current().scene();
    scene.FindGameObjectsWithTag(Rules::_0Tag, grass_);
    std::vector<PoorGuy*> guys;
    scene.FindObjectsOfType(guys);
    for (PoorGuy* g : guys) pedestrians_.push_back({g, g->gameObject().GetComponent<engine::Collider>()});
    std::vector<Destructible*> props;
    scene.FindObjectsOfType(props);
    for (Destructible* d : props) {
        const std::optional<int> code = Rules::TagCode(d->gameObject().tag());
        if (!code || !Rules::IsPropCode(*code)) continue;
        // The level needed and the points are looked up once here, so a plan only compares
        // numbers.
        props_.push_back({d, player.LevelForCode(*code), player.PointsForCode(*code)});
    }
}

core::Vec2 Autopilot::Anchor() const {
    // Where a thumb rests: low in the middle, on no button (a touch that begins on the UI
    // would press it). The first free one of a few spots.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const core::Vec2 spots[] = {
        {0.5f * w, 0.3f * h}, {0.5f * w, 0.45f * h}, {0.3f * w, 0.3f * h}, {0.7f * w, 0.3f * h}};
    for (const core::Vec2 s : spots) {
        if (engine::Canvas::RaycastTop(s) == nullptr) return s;
    }
    return spots[0];
}

std::optional<core::Vec2> Autopilot::Finger() {
    if (mode_ == AutopilotMode::None) return std::nullopt;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->_Player == nullptr) return std::nullopt;
    CharacterController* player = gm->_Player->GetComponent<CharacterController>();
    if (player == nullptr || player->_Dead) {
        // A dead player ends the touch, so the next one begins at a fresh anchor.
        fingerDown_ = false;
        return std::nullopt;
    }
    if (!surveyed_) Survey(*player);

    float angle = 0.0f;
    if (mode_ == AutopilotMode::Wander) {
        WanderHeading(angle);
    } else {
        SeekHeading(*player, angle);
    }
    // The heading above is worked out even on this frame, so its timers and the plan countdown
    // advance although the angle is not used yet.
    if (!fingerDown_) {
        // The touch begins at its centre: no drag, no push in its first frame.
        fingerDown_ = true;
        anchor_ = Anchor();
        return anchor_;
    }
    // Full strength: the drag length the controller counts as full, which depends on the
    // screen height.
    const TouchDragController* drag = TouchDragController::Instance();
    const float share = drag != nullptr ? drag->_MaxDragScreenHeightPercent : 0.1f;
    // With a share of 0.1 and a screen 960 pixels high the drag is 96 pixels, so an angle of 90
    // puts the finger 96 above the anchor.
    const float length = share * static_cast<float>(engine::Screen::height());
    const float radians = angle / core::kRadToDeg;
    return anchor_ + core::Vec2{std::cos(radians), std::sin(radians)} * length;
}

void Autopilot::WanderHeading(float& angle) {
    const double now = engine::Time::timeAsDouble();
    if (nextTurn_ < 0.0 || now >= nextTurn_) {
        wanderAngle_ = static_cast<float>(random_.Range(-180, 180));
        nextTurn_ = now + random_.Range(2.0f, 5.0f);
    }
    // A bounce changes the angle but not nextTurn_, so the next timed turn still comes when it was
    // due.
    if (bounced_) {
        bounced_ = false;
        // The sign picks the direction that keeps the result within -180 to 180: 90 becomes -89,
        // and -30 becomes 149. The random part can still push it past the end, where it is
        // clamped, not wrapped.
        wanderAngle_ += wanderAngle_ > 0.0f ? -179.0f : 179.0f;
        wanderAngle_ = std::clamp(wanderAngle_ + random_.Range(-50.0f, 50.0f), -180.0f, 180.0f);
    }
    angle = wanderAngle_;
}

// Casts one flat ray and judges only the first solid thing it meets. A wall blocks, and so does a
// prop above the player's level; anything else, such as a prop it can break, counts as passable.
bool Autopilot::PathBlocked(const CharacterController& player, core::Vec3 from, core::Vec3 to) const {
    const core::Vec3 origin{from.x, kBodyHeight, from.z};
    const core::Vec3 delta{to.x - from.x, 0.0f, to.z - from.z};
    const float distance = delta.Length();
    if (distance < 0.5f) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, delta, hit, distance, engine::Physics::DefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Ignore)) {
        return false;
    }
    const engine::GameObject& other = hit.collider->gameObject();
    const std::optional<int> code = Rules::TagCode(other.tag());
    if (code && *code == Rules::_wallTag) return true;
    // The collider hit may sit on a child object, so the prop is looked up through its parents,
    // and the tag is read from the prop's own object.
    if (const Destructible* prop = other.GetComponentInParent<Destructible>()) {
        const std::optional<int> propCode = Rules::TagCode(prop->gameObject().tag());
        return propCode && Rules::IsPropCode(*propCode) && player.LevelForCode(*propCode) > player._Level;
    }
    return false;
}

void Autopilot::SeekHeading(CharacterController& player, float& angle) {
    // After a plan the counter is 6, so the next five calls reuse the angle and the sixth plans
    // again.
    if (--framesToPlan_ > 0) {
        angle = seekAngle_;
        return;
    }
    framesToPlan_ = kPlanInterval;

    const double now = engine::Time::timeAsDouble();
    const core::Vec3 at = player.transform().position();
    const int level = player._Level;
    EnemyManager* roster = EnemyManager::Instance();

    // Headway: a player pressed against something it cannot pass gives up on its target and
    // steps aside for a moment.
    if (progressSince_ < 0.0) {
        progressFrom_ = at;
        progressSince_ = now;
    } else if (now - progressSince_ >= kHeadwayWindow) {
        // Net displacement counts, not path length, so circling on the spot is also no headway.
        // The second condition keeps a detour in progress from being replaced by another.
        if (Flat(progressFrom_, at) < kHeadwayDistance && now >= detourUntil_) {
            avoided_ = target_;
            avoidUntil_ = now + kAvoidSeconds;
            detourAngle_ = seekAngle_ + (random_.Range(0, 2) == 0 ? 90.0f : -90.0f);
            detourUntil_ = now + kDetourSeconds;
        }
        progressFrom_ = at;
        progressSince_ = now;
    }
    // No target is chosen during a detour. seekAngle_ is overwritten as well, because the frames
    // between plans steer by it.
    if (now < detourUntil_) {
        angle = seekAngle_ = detourAngle_;
        return;
    }

    // What it could take, valued by points over distance.
    candidates_.clear();
    // Measures from the candidate's position, not the player's: this is about where the player
    // would end up.
    auto nearThreat = [&](core::Vec3 p) {
        if (roster == nullptr) return false;
        for (const CharacterController* c : roster->enemiesAlive()) {
            if (c != &player && !c->_Dead && c->_Level > level && Flat(c->transform().position(), p) < kThreatKeepOut) {
                return true;
            }
        }
        return false;
    };
    auto consider = [&](const void* id, core::Vec3 p, int value) {
        if (id == avoided_ && now < avoidUntil_) return;
        // Worked through: 10 points at distance 6 score 1.0, or 1.3 if already the target; a
        // threat nearby cuts these to 0.1 and 0.13. Such a target is marked down, not removed, so
        // it can still win when nothing better is left.
        float score = static_cast<float>(value) / (Flat(at, p) + kDistanceBias);
        if (id == target_) score *= 1.3f;  // keep to a choice unless a clearly better one shows
        if (nearThreat(p)) score *= 0.1f;
        candidates_.push_back({id, p, score});
    };
    for (engine::GameObject* g : grass_) {
        if (g->activeInHierarchy()) consider(g, g->transform().position(), Rules::GrassValue());
    }
    for (const Pedestrian& p : pedestrians_) {
        if (p.guy->gameObject().activeInHierarchy() && p.trigger != nullptr && p.trigger->enabled()) {
            consider(p.guy, p.guy->transform().position(), Rules::PedestrianValue());
        }
    }
    for (const Prop& p : props_) {
        if (!p.prop->destructing() && p.prop->gameObject().activeInHierarchy() && p.levelNeeded <= level) {
            consider(p.prop, p.prop->transform().position(), p.value);
        }
    }
    if (roster != nullptr) {
        for (CharacterController* c : roster->enemiesAlive()) {
            // Strictly lower: a character of equal level is neither a target here nor a threat
            // below.
            if (c != &player && !c->_Dead && c->_Level < level)
                consider(c, c->transform().position(), Rules::_enemyValue);
        }
    }

    core::Vec3 heading{};
    const void* chosen = nullptr;
    if (!candidates_.empty()) {
        // Only the best four need ordering, since no more than four rays are cast in a plan.
        const std::size_t top = std::min<std::size_t>(kRaysPerPlan, candidates_.size());
        std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(top),
                          candidates_.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        // Starts from the best score, so if all the tested paths are blocked the player heads
        // there anyway and the headway check breaks the deadlock.
        const Candidate* pick = &candidates_.front();
        for (std::size_t i = 0; i < top; ++i) {
            if (!PathBlocked(player, at, candidates_[i].position)) {
                pick = &candidates_[i];
                break;
            }
        }
        chosen = pick->id;
        heading = core::Vec3{pick->position.x - at.x, 0.0f, pick->position.z - at.z};
        const float length = heading.Length();
        // A unit heading gives the target a fixed pull of 1 to weigh against the push from
        // threats; the guard avoids dividing by almost zero when standing on the target.
        if (length > 1e-4f) heading = heading * (1.0f / length);
    } else {
        heading = core::Vec3{-at.x, 0.0f, -at.z};  // nothing left to take: keep to the middle
        const float length = heading.Length();
        if (length > 1e-4f) heading = heading * (1.0f / length);
    }
    // Remembered for the 1.3 bonus at the next plan and as the target to avoid if headway stops;
    // null when there was no candidate.
    target_ = chosen;

    // Away from stronger characters close by, and off the walls while doing so.
    core::Vec3 away{};
    if (roster != nullptr) {
        for (const CharacterController* c : roster->enemiesAlive()) {
            if (c == &player || c->_Dead || c->_Level <= level) continue;
            const core::Vec3 p = c->transform().position();
            const float d = Flat(at, p);
            if (d >= kThreatFleeRadius || d < 1e-4f) continue;
            // The push grows linearly from 0 at distance 8: at 4 it is 2.5 * 4 / 8 = 1.25, already
            // stronger than the heading's 1. Pushes from several threats add up.
            const float weight = kFleeStrength * (kThreatFleeRadius - d) / kThreatFleeRadius;
            away = away + core::Vec3{at.x - p.x, 0.0f, at.z - p.z} * (weight / d);
        }
    }
    if (away.SqrLength() > 0.0f) {
        // Pulls back towards the middle by half the distance past the margin: at x = 22 it takes 1
        // off away.x, at x = -23 it adds 1.5.
        if (std::abs(at.x) > kWallMargin) away.x -= std::copysign((std::abs(at.x) - kWallMargin) * 0.5f, at.x);
        if (std::abs(at.z) > kWallMargin) away.z -= std::copysign((std::abs(at.z) - kWallMargin) * 0.5f, at.z);
    }
    const core::Vec3 steer = heading + away;
    // When heading and push cancel out there is no direction to take, so the previous angle
    // stands.
    if (steer.SqrLength() > 1e-6f) seekAngle_ = std::atan2(steer.z, steer.x) * core::kRadToDeg;
    angle = seekAngle_;
}

}  // namespace arena
