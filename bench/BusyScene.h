/*
 * Fills an engine scene for rendering measurements in one pass, after which four small components
 * keep it changing from frame to frame. BuildBusyScene creates the objects in order through
 * helpers that attach the components and return a reference for further settings. The order
 * matters where later parts use earlier ones: the camera follows the player's transform, and the
 * HUD reuses the characters' flag sprite. Meshes, and many of the materials, are shared between
 * objects through shared pointers. The sky material is reached through the global RenderSettings,
 * and every random choice comes from one generator with a fixed seed.
 */
#pragma once

// A scene as busy as a round in the larger arena, built in code for the renderer's
// measurements: a 48 x 48 floor with walls, 150 props (houses, trees, cars, crates, bushes),
// 29 characters of seven parts each walking circles with a flag and a name over them, two
// particle effects, a turning sky, and a HUD of 40 elements (timer, counters, a four-row
// board, a progress bar, buttons).

#include <cmath>
#include <memory>
#include <string>

#include "core/Random.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ProceduralMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bench {

/// Walks its object around a circle, facing the way it goes.
class CircleWalker : public engine::Component {
public:
    // World position the circle is drawn around; its y becomes the object's height, since the
    // offset added to it has none.
    core::Vec3 center{};
    float radius = 5.0f;
    float speed = 0.5f;  ///< radians per second
    // Angle on the circle in radians. It starts where the builder sets it and then grows without
    // being wrapped.
    float phase = 0.0f;

    void Update() {
        // Scaling by the frame's time makes the pace independent of the frame rate.
        phase += speed * engine::Time::deltaTime();
        const core::Vec3 p = center + core::Vec3{std::cos(phase) * radius, 0.0f, std::sin(phase) * radius};
        transform().SetPosition(p);
        // The look direction is the derivative of the circle position by phase, so it needs no
        // previous position. At phase 0 the object stands at center + (radius, 0, 0) and looks
        // along +z.
        transform().SetRotation(core::Quat::LookRotation({-std::sin(phase), 0.0f, std::cos(phase)}));
    }
};

/// Turns the scene's sky like the sky controller does.
class SkyTurner : public engine::Component {
public:
    void Update() {
        // The angle is computed from total time rather than added up, so it cannot drift: at 10 s
        // it is 40. Without a skybox nothing happens. The material is the shared one held by
        // RenderSettings, so whatever else uses it sees the change too.
        if (const auto& sky = engine::RenderSettings::skybox()) sky->SetFloat("_Rotation", engine::Time::time() * 4.0f);
    }
};

/// Keeps the camera at a fixed offset from its target.
class Follow : public engine::Component {
public:
    // Not owned. The transform must outlive this component's updates; while it is null the camera
    // stays where it was placed.
    engine::Transform* target = nullptr;
    // The slope of this offset, 17 down over 13 forward, is about 52.6 degrees, which the camera's
    // fixed pitch of 52 nearly matches. Change the two together or the target leaves the middle of
    // the view.
    core::Vec3 offset{0.0f, 17.0f, -13.0f};
    // CircleWalker moves the target in Update, so the camera takes its position in the later
    // callback.
    void LateUpdate() {
        if (target != nullptr) transform().SetPosition(target->position() + offset);
    }
};

/// Rewrites a counter text every frame, as the HUD's timer does.
class TickingText : public engine::Component {
public:
    void Update() {
        ++ticks_;
        // Counts frames, not time: 60 frames make one shown second. Ticks 1 to 59 give 120, shown
        // as 2:00, tick 60 gives 119, or 1:59, and tick 7199 gives 0:01. Tick 7200 wraps to 2:00,
        // so 0:00 is never shown.
        const int seconds = 120 - (ticks_ / 60) % 120;
        // A stack buffer keeps the formatting itself off the heap, which matters because the
        // benchmark counts allocations per frame. The longest result has four characters.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
        // The result is used without a null check, so this component must sit on an object that
        // already has a Text. SetText runs each frame even though the string changes only every
        // 60th.
        GetComponent<engine::Text>()->SetText(buf);
    }

private:
    int ticks_ = 0;
};

// Each call makes a new material, so objects share one only when the caller passes the same
// pointer on.
inline std::shared_ptr<engine::Material> Lit(const char* hex) {
    auto m = std::make_shared<engine::Material>();
    unsigned rgb = 0;
    // Expects a hash sign and six hex digits. For "#8bc34a" the channels are 139, 195 and 74,
    // stored as about 0.55, 0.76 and 0.29. If nothing can be parsed, rgb stays 0 and the colour is
    // black.
    std::sscanf(hex, "#%06x", &rgb);
    m->color = {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
    m->SetFloat("_Glossiness", 0.3f);
    return m;
}

// Position and angles are relative to the parent. Scale is left alone, so callers that stretch a
// unit mesh set it on the returned object.
inline engine::GameObject& Part(engine::Scene& s, engine::GameObject* parent, const char* name,
                                std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                core::Vec3 position, core::Vec3 euler = {}) {
    engine::GameObject& o = s.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<engine::MeshFilter>().mesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
    return o;
}

inline std::shared_ptr<engine::Texture> FlagTexture(core::Rgba a, core::Rgba b, core::Rgba c) {
    auto t = std::make_shared<engine::Texture>();
    t->name = "flag";
    t->Resize(30, 20);
    for (int y = 0; y < 20; ++y) {
        // Three horizontal bands: rows 0 to 6 take c, rows 7 to 13 take b and rows 14 to 19 take
        // a, so the last band is one row thinner.
        for (int x = 0; x < 30; ++x) t->SetPixel(x, y, y < 7 ? c : (y < 14 ? b : a));
    }
    t->Apply();
    return t;
}

inline engine::RectTransform& UiRect(engine::GameObject& o, core::Vec2 anchor, core::Vec2 size, core::Vec2 position) {
    auto& rt = o.AddComponent<engine::RectTransform>();
    // Both anchors are the same point, which pins the rectangle to one spot of its parent instead
    // of stretching it between two.
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

// Returns the Text so the caller can set its colour or reach its object, as the timer does to add
// TickingText.
inline engine::Text& UiText(engine::Scene& s, engine::GameObject& parent, const char* text, int size, core::Vec2 anchor,
                            core::Vec2 box, core::Vec2 position,
                            engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    engine::GameObject& o = s.CreateObject("Text", &parent);
    UiRect(o, anchor, box, position);
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = align;
    t.fontStyle = engine::Text::FontStyle::Bold;
    return t;
}

inline engine::Image& UiImage(engine::Scene& s, engine::GameObject& parent, core::Rgba color, core::Vec2 anchor,
                              core::Vec2 box, core::Vec2 position) {
    engine::GameObject& o = s.CreateObject("Image", &parent);
    UiRect(o, anchor, box, position);
    auto& i = o.AddComponent<engine::Image>();
    i.SetColor(color);
    return i;
}

inline void BuildBusyScene(engine::Scene& s) {
    using core::Vec3;
    // The fixed seed gives the same layout on each run, so timings can be compared. Draws are
    // taken in sequence, so adding, removing or reordering one shifts everything placed after it.
    core::Random random(7);

    auto sky = std::make_shared<engine::Material>();
    sky->shader = "Skybox/Gradient";
    sky->SetColor("_TopColor", {0.30f, 0.58f, 0.95f});
    sky->SetColor("_HorizonColor", {0.86f, 0.94f, 1.0f});
    sky->SetColor("_BottomColor", {0.55f, 0.70f, 0.82f});
    engine::RenderSettings::SetSkybox(sky);
    s.CreateObject("Sky").AddComponent<SkyTurner>();

    // ---- ground, walls and props ----
    Part(s, nullptr, "Floor", std::make_shared<engine::Mesh>(engine::MakeBox({48, 1, 48})), Lit("#8bc34a"),
         {0, -0.5f, 0})
        .SetTag("102");
    auto wallMesh = std::make_shared<engine::Mesh>(engine::MakeBox({48, 1.2f, 1}));
    auto wallMat = Lit("#f2e6d0");
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 90.0f;
        const float rad = a * 0.0174533f;
        // Each wall is the same mesh moved and turned by the same angle. For i = 1 it stands at x
        // = 24.5, z = 0, turned 90 degrees so its length runs along z. Being 1 thick, it begins at
        // 24, the edge of the floor.
        Part(s, nullptr, "Wall", wallMesh, wallMat, {std::sin(rad) * 24.5f, 0.6f, std::cos(rad) * 24.5f}, {0, a, 0});
    }
    // These meshes are created once and shared by the props, which vary through their transforms;
    // editing one would change each prop that uses it.
    auto box = std::make_shared<engine::Mesh>(engine::MakeBox({1, 1, 1}));
    auto roof = std::make_shared<engine::Mesh>(engine::MakeCone(1.0f, 1.0f, 4));
    auto trunk = std::make_shared<engine::Mesh>(engine::MakeCylinder(0.15f, 1.2f, 8));
    auto crown = std::make_shared<engine::Mesh>(engine::MakeSphere(0.8f, 10, 6));
    auto bush = std::make_shared<engine::Mesh>(engine::MakeSphere(0.5f, 8, 5));
    const char* houseColors[] = {"#ffccbc", "#fff9c4", "#b3e5fc", "#d1c4e9", "#ffe0b2"};
    const char* carColors[] = {"#e53935", "#1e88e5", "#fdd835", "#43a047", "#fb8c00"};
    auto roofMat = Lit("#c0504d"), trunkMat = Lit("#8d6e63"), leafMat = Lit("#4caf50"), crateMat = Lit("#d7a86e"),
         bushMat = Lit("#66bb6a"), glassMat = Lit("#90caf9");
    for (int i = 0; i < 150; ++i) {
        const Vec3 p{random.Range(-22.0f, 22.0f), 0.0f, random.Range(-22.0f, 22.0f)};
        // Keeps props out of the middle, where the player walks a circle of radius 3 around the
        // origin. The index still advances, so a skipped prop is not replaced, and the draws for
        // its angle and size are not made.
        if (std::fabs(p.x) < 4.0f && std::fabs(p.z) < 4.0f) continue;
        engine::GameObject& prop = s.CreateObject("Prop");
        prop.transform().SetPosition(p);
        prop.transform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
        switch (i % 5) {
            case 0: {  // house
                const float w = random.Range(2.0f, 3.5f);
                engine::GameObject& body = Part(s, &prop, "Body", box, Lit(houseColors[i % 5]), {0, w * 0.5f, 0});
                body.transform().SetLocalScale({w, w, w});
                engine::GameObject& r = Part(s, &prop, "Roof", roof, roofMat, {0, w + 0.5f, 0}, {0, 45, 0});
                r.transform().SetLocalScale({w * 0.8f, 1.0f, w * 0.8f});
                break;
            }
            case 1:  // tree
                Part(s, &prop, "Trunk", trunk, trunkMat, {0, 0.6f, 0});
                Part(s, &prop, "Crown", crown, leafMat, {0, 1.7f, 0});
                break;
            case 2: {  // car
                // Cars come at i = 2, 7, 12 and so on, so i / 5 numbers them 0, 1, 2 and the
                // palette is walked in order.
                engine::GameObject& b = Part(s, &prop, "Body", box, Lit(carColors[(i / 5) % 5]), {0, 0.45f, 0});
                b.transform().SetLocalScale({1.6f, 0.6f, 3.0f});
                engine::GameObject& c = Part(s, &prop, "Cabin", box, glassMat, {0, 0.95f, -0.2f});
                c.transform().SetLocalScale({1.4f, 0.5f, 1.6f});
                break;
            }
            case 3:  // crate
                Part(s, &prop, "Crate", box, crateMat, {0, 0.5f, 0});
                break;
            default: Part(s, &prop, "Bush", bush, bushMat, {0, 0.35f, 0}); break;
        }
    }

    // ---- characters ----
    auto bodyMesh = std::make_shared<engine::Mesh>(engine::MakeCapsule(0.5f, 1.4f, 16, 8));
    auto headMesh = std::make_shared<engine::Mesh>(engine::MakeSphere(0.32f, 16, 8));
    auto hatMesh = std::make_shared<engine::Mesh>(engine::MakeCone(0.34f, 0.4f, 16));
    auto armMesh = std::make_shared<engine::Mesh>(engine::MakeCapsule(0.12f, 0.8f, 8, 4));
    auto eyesMesh = std::make_shared<engine::Mesh>(engine::MakeBox({0.36f, 0.08f, 0.05f}));
    auto eyesMat = Lit("#202020");
    const char* palette[] = {"#e84a5f", "#ff9a3c", "#f9d923", "#36ae7c", "#187498",
                             "#6a4c93", "#ff6fb5", "#3dc1d3", "#9ede73", "#c06c84"};
    // One sprite serves all the character badges and the dots on the HUD board.
    auto flag = engine::MakeSprite(FlagTexture({0.1f, 0.2f, 0.7f}, {1, 1, 1}, {0.85f, 0.1f, 0.15f}), "flag");
    engine::Transform* player = nullptr;
    for (int i = 0; i < 29; ++i) {
        engine::GameObject& root = s.CreateObject(i == 0 ? "Player" : "Bot");
        root.SetTag("100");
        auto& walker = root.AddComponent<CircleWalker>();
        // Bot centres lie within 12 of the origin on each axis and radii stay at or below 8, so no
        // bot's centre passes 20, short of the walls at 24. The player makes no draws here or for
        // the radius.
        walker.center = i == 0 ? Vec3{} : Vec3{random.Range(-12.0f, 12.0f), 0, random.Range(-12.0f, 12.0f)};
        walker.radius = i == 0 ? 3.0f : random.Range(2.0f, 8.0f);
        walker.speed = random.Range(0.3f, 0.9f) * (i % 2 == 0 ? 1.0f : -1.0f);
        walker.phase = random.Range(0.0f, 6.28f);
        // Kept for the camera's Follow below, so the reference must stay valid while the remaining
        // objects are created.
        if (i == 0) player = &root.transform();
        // One material per character, shared by its body, head, hat and arms. Bots 10 and 20
        // repeat the player's colour but hold materials of their own.
        auto color = Lit(palette[i % 10]);
        engine::GameObject& model = s.CreateObject("Model", &root);
        Part(s, &model, "Body", bodyMesh, color, {0, 0.7f, 0});
        Part(s, &model, "Head", headMesh, color, {0, 1.7f, 0});
        Part(s, &model, "Hat", hatMesh, color, {0, 2.1f, 0});
        Part(s, &model, "ArmLeft", armMesh, color, {-0.62f, 0.9f, 0}, {0, 0, 20});
        Part(s, &model, "ArmRight", armMesh, color, {0.62f, 0.9f, 0}, {0, 0, -20});
        Part(s, &model, "Eyes", eyesMesh, eyesMat, {0, 1.75f, 0.3f});
        engine::GameObject& badge = s.CreateObject("Badge", &root);
        engine::GameObject& f = s.CreateObject("Flag", &badge);
        f.transform().SetLocalPosition({-0.55f, 2.9f, 0});
        f.transform().SetLocalScale({2.0f, 2.0f, 1});
        f.AddComponent<engine::SpriteRenderer>().sprite = flag;
        engine::GameObject& name = s.CreateObject("Name", &badge);
        name.transform().SetLocalPosition({-0.15f, 2.9f, 0});
        auto& tm = name.AddComponent<engine::TextMesh>();
        tm.SetText(i == 0 ? "You" : "Bot " + std::to_string(i));
        tm.characterSize = 0.12f;
        tm.fontSize = 48;
        tm.anchor = engine::TextAnchor::MiddleLeft;
        // Tilts the flag and name together by the camera's pitch, so change this angle along with
        // the camera's.
        badge.transform().SetLocalEulerAngles({52, 0, 0});
    }

    // ---- effects ----
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& fx = s.CreateObject("Sparks");
        fx.transform().SetPosition({i == 0 ? -3.0f : 3.0f, 0.5f, 2.0f});
        fx.transform().SetEulerAngles({-90, 0, 0});
        auto& ps = fx.AddComponent<engine::ParticleSystem>();
        ps.rateOverTime = 60.0f;
        ps.startLifetimeMin = 0.6f;
        ps.startLifetimeMax = 1.2f;
        ps.startSpeedMin = 2.0f;
        ps.startSpeedMax = 5.0f;
        ps.startSizeMin = 0.15f;
        ps.startSizeMax = 0.35f;
        ps.gravityModifier = 0.5f;
        ps.startColorMode = engine::ParticleColorMode::TwoColors;
        ps.startColorMin = {1.0f, 0.85f, 0.3f, 1.0f};
        ps.startColorMax = {1.0f, 1.0f, 1.0f, 1.0f};
        // At 60 particles a second living at most 1.2 s, about 72 are alive at once, so this cap
        // is not reached. The count settles within the benchmark's 120 warm-up frames, which are
        // two seconds.
        ps.maxParticles = 200;
    }

    // ---- camera ----
    engine::GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 17, -13});
    cam.transform().SetEulerAngles({52, 0, 0});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    camera.depth = -1.0f;
    cam.AddComponent<Follow>().target = player;

    // ---- HUD ----
    engine::GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    const core::Rgba white = core::Rgba::White();
    const core::Rgba panel{0.0f, 0.0f, 0.0f, 0.35f};
    UiImage(s, canvas, panel, {0.5f, 1.0f}, {420, 130}, {0, -110});
    UiText(s, canvas, "2:00", 96, {0.5f, 1.0f}, {400, 120}, {0, -110}).gameObject().AddComponent<TickingText>();
    UiImage(s, canvas, panel, {0.0f, 1.0f}, {260, 100}, {170, -110});
    UiText(s, canvas, "Kills 3", 54, {0.0f, 1.0f}, {250, 100}, {170, -110});
    UiText(s, canvas, "Level 12", 60, {1.0f, 1.0f}, {300, 100}, {-190, -110});
    for (int row = 0; row < 4; ++row) {
        // Rows sit 90 apart and are 80 high, leaving a gap of 10: y runs -260, -350, -440, -530.
        const float y = -260.0f - static_cast<float>(row) * 90.0f;
        UiImage(s, canvas, {1.0f, 1.0f, 1.0f, 0.85f}, {0.0f, 1.0f}, {420, 80}, {250, y});
        engine::Image& dot = UiImage(s, canvas, {0.9f, 0.3f, 0.35f, 1.0f}, {0.0f, 1.0f}, {56, 56}, {80, y});
        dot.sprite = flag;
        // The temporary string lives until the end of the whole statement, so the pointer is valid
        // throughout the call. The rows read Bot 3, 10, 17 and 24.
        UiText(s, canvas, (std::to_string(row + 1) + ". Bot " + std::to_string(row * 7 + 3)).c_str(), 44, {0.0f, 1.0f},
               {300, 80}, {270, y}, engine::TextAnchor::MiddleLeft)
            .SetColor({0.15f, 0.15f, 0.2f, 1.0f});
        UiText(s, canvas, std::to_string(40 - row * 9).c_str(), 44, {0.0f, 1.0f}, {100, 80}, {400, y},
               engine::TextAnchor::MiddleRight)
            .SetColor({0.15f, 0.15f, 0.2f, 1.0f});
    }
    UiImage(s, canvas, {0.0f, 0.0f, 0.0f, 0.4f}, {0.5f, 0.0f}, {700, 50}, {0, 260});
    // Centred on the darker bar and 10 smaller each way, which leaves a border of 5 all round.
    engine::Image& progress = UiImage(s, canvas, {1.0f, 0.8f, 0.2f, 1.0f}, {0.5f, 0.0f}, {690, 40}, {0, 260});
    progress.type = engine::Image::Type::Filled;
    progress.SetFillAmount(0.62f);
    for (int i = 0; i < 3; ++i) {
        const float x = -300.0f + static_cast<float>(i) * 300.0f;
        engine::Image& b = UiImage(s, canvas, {0.2f, 0.6f + 0.1f * static_cast<float>(i), 0.9f, 1.0f}, {0.5f, 0.0f},
                                   {240, 110}, {x, 120});
        b.gameObject().AddComponent<engine::Button>();
        // The label is a sibling of the button on the canvas, not its child, so it repeats the
        // button's anchor, size and position and must be moved with it.
        UiText(s, canvas, i == 0 ? "Skins" : (i == 1 ? "Play" : "Shop"), 56, {0.5f, 0.0f}, {240, 110}, {x, 120});
    }
    for (int i = 0; i < 6; ++i) {
        // Six labels 100 apart in boxes 200 wide, alternating between heights 200 and 260, so
        // neighbouring boxes overlap.
        UiText(s, canvas, "+10", 64, {0.5f, 0.5f}, {200, 90},
               {-250.0f + static_cast<float>(i) * 100.0f, 200.0f + static_cast<float>(i % 2) * 60.0f})
            .SetColor(white);
    }
}

}  // namespace bench
