#pragma once

// Components and helpers shared by the scene-data tests.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/TempFolder.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/PersistentCall.h"
#include "engine/Texture.h"
#include "engine/scene/FieldType.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TextAsset.h"
#include "engine/scene/ValidationContext.h"

namespace scene_test {

enum class Mode { Walk, Run, Fly };

class Target : public engine::Component {
public:
    void Hit() { ++hits; }
    template <class V> static void Operations(V& v) { v("Hit", &Target::Hit); }
    int hits = 0;
};

/// One field of every supported type.
class Everything : public engine::Component {
public:
    bool _Flag = false;
    int _Count = 7;
    float _Speed = 1.5f;
    std::string _Label = "unset";
    Mode _Mode = Mode::Walk;
    core::Vec2 _Offset{};
    core::Vec3 _Position{};
    core::Quat _Rotation{};
    core::Rgba _Color{};
    engine::GameObject* _Object = nullptr;
    engine::Transform* _Transform = nullptr;
    Target* _Target = nullptr;
    engine::GameObject* _Template = nullptr;
    std::shared_ptr<engine::Mesh> _Mesh;
    std::shared_ptr<engine::Material> _Material;
    std::shared_ptr<engine::Texture> _Texture;
    std::shared_ptr<engine::TextAsset> _Text;
    std::vector<float> _Floats;
    std::vector<engine::GameObject*> _Objects;
    std::array<int, 3> _Triple{};
    std::vector<engine::PersistentCall> _OnPress;
    std::vector<std::shared_ptr<engine::Texture>> _Flags;
    std::vector<Mode> _Modes;

    int runtimeState = 0;  // not an editor-set field

    template <class V> static void Fields(V& v) {
        v("_Flag", &Everything::_Flag);
        v("_Count", &Everything::_Count);
        v("_Speed", &Everything::_Speed);
        v("_Label", &Everything::_Label);
        v("_Mode", &Everything::_Mode);
        v("_Offset", &Everything::_Offset);
        v("_Position", &Everything::_Position);
        v("_Rotation", &Everything::_Rotation);
        v("_Color", &Everything::_Color);
        v("_Object", &Everything::_Object);
        v("_Transform", &Everything::_Transform);
        v("_Target", &Everything::_Target);
        v("_Template", &Everything::_Template);
        v("_Mesh", &Everything::_Mesh);
        v("_Material", &Everything::_Material);
        v("_Texture", &Everything::_Texture);
        v("_Text", &Everything::_Text);
        v("_Floats", &Everything::_Floats);
        v("_Objects", &Everything::_Objects);
        v("_Triple", &Everything::_Triple);
        v("_OnPress", &Everything::_OnPress);
        v("_Flags", &Everything::_Flags);
        v("_Modes", &Everything::_Modes);
    }
};

/// References into its own object tree and out of it, and what it saw when it woke.
class Linker : public engine::Component {
public:
    engine::GameObject* _Self = nullptr;
    engine::Transform* _Child = nullptr;
    Target* _ChildTarget = nullptr;
    engine::GameObject* _Other = nullptr;
    std::vector<engine::PersistentCall> _Calls;

    template <class V> static void Fields(V& v) {
        v("_Self", &Linker::_Self);
        v("_Child", &Linker::_Child);
        v("_ChildTarget", &Linker::_ChildTarget);
        v("_Other", &Linker::_Other);
        v("_Calls", &Linker::_Calls);
    }

    void Awake();
    void OnEnable();
    void Start() { events.push_back("Start"); }

    engine::Transform* childAtAwake = nullptr;
    std::vector<std::string> events;
    int awakeOrder = -1;
};

/// A scene's one marker: counts frames, subscribes to a static event while alive.
class Sentinel : public engine::Component {
public:
    std::string _Name;
    template <class V> static void Fields(V& v) { v("_Name", &Sentinel::_Name); }
    void Awake();
    void Update() { ++updates; }
    void OnDestroy();

    static inline core::Event OnPing;
    static inline std::vector<std::string> log;
    int updates = 0;
    core::EventSubscription subscription = 0;
};

/// A layout check: needs a child named "Model".
class NeedsModel : public engine::Component {
public:
    int _Rows = 0;
    template <class V> static void Fields(V& v) { v("_Rows", &NeedsModel::_Rows); }
    void Validate(engine::ValidationContext& check) const;
};

/// Registers every class above (idempotent).
void RegisterTestComponents();

/// The committed fixture assets of these tests.
std::filesystem::path DataDir();

/// A temporary assets folder: a copy of the fixtures plus the files a test writes.
class TempAssets {
public:
    TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// Writes `text` to `relative` (folders made as needed); returns the full path.
    std::filesystem::path Write(std::string_view relative, std::string_view text) const;

private:
    core::TempFolder folder_;
    std::filesystem::path root_;
};

}  // namespace scene_test

template <> struct engine::EnumNames<scene_test::Mode> {
    static constexpr engine::EnumName<scene_test::Mode> entries[] = {
        {"Walk", scene_test::Mode::Walk}, {"Run", scene_test::Mode::Run}, {"Fly", scene_test::Mode::Fly}};
};
