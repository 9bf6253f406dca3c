/*
 * Makes the engine's own components, and the sprite and animator controller assets, available to
 * scene files. The tables at the top pair the text a scene may write with each enumerator, and
 * RegisterEngineComponents then enters the loaders and classes in their registries. The EnumNames
 * specializations have to stay above that function: C++ requires a specialization to be declared
 * before the first use that would instantiate the template.
 */
#include "engine/scene/EngineComponents.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/StartCalls.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/AssetTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// Names scene files may use for the runtime's enumerations.
template <> struct engine::EnumNames<engine::CameraClearFlags> {
    // The strings are part of the scene format: changing one breaks the scenes that use it, while
    // the enumerator behind it can be renamed freely.
    static constexpr engine::EnumName<engine::CameraClearFlags> entries[] = {
        {"Skybox", engine::CameraClearFlags::Skybox},
        {"SolidColor", engine::CameraClearFlags::SolidColor},
        {"Depth", engine::CameraClearFlags::Depth},
        {"Nothing", engine::CameraClearFlags::Nothing}};
};
template <> struct engine::EnumNames<engine::TextAnchor> {
    // Each name gives the vertical position first and then the horizontal one, so "UpperRight" is
    // a valid entry and "RightUpper" is not.
    static constexpr engine::EnumName<engine::TextAnchor> entries[] = {
        {"UpperLeft", engine::TextAnchor::UpperLeft},       {"UpperCenter", engine::TextAnchor::UpperCenter},
        {"UpperRight", engine::TextAnchor::UpperRight},     {"MiddleLeft", engine::TextAnchor::MiddleLeft},
        {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
        {"LowerLeft", engine::TextAnchor::LowerLeft},       {"LowerCenter", engine::TextAnchor::LowerCenter},
        {"LowerRight", engine::TextAnchor::LowerRight}};
};
template <> struct engine::EnumNames<engine::Image::Type> {
    static constexpr engine::EnumName<engine::Image::Type> entries[] = {{"Simple", engine::Image::Type::Simple},
                                                                        {"Filled", engine::Image::Type::Filled}};
};
template <> struct engine::EnumNames<engine::Image::FillMethod> {
    static constexpr engine::EnumName<engine::Image::FillMethod> entries[] = {
        {"Horizontal", engine::Image::FillMethod::Horizontal}, {"Vertical", engine::Image::FillMethod::Vertical}};
};
template <> struct engine::EnumNames<engine::Text::FontStyle> {
    // The combined style has an entry of its own, so a scene writes the single name
    // "BoldAndItalic" and not two names.
    static constexpr engine::EnumName<engine::Text::FontStyle> entries[] = {
        {"Normal", engine::Text::FontStyle::Normal},
        {"Bold", engine::Text::FontStyle::Bold},
        {"Italic", engine::Text::FontStyle::Italic},
        {"BoldAndItalic", engine::Text::FontStyle::BoldAndItalic}};
};
template <> struct engine::EnumNames<engine::AnimatorUpdateMode> {
    static constexpr engine::EnumName<engine::AnimatorUpdateMode> entries[] = {
        {"Normal", engine::AnimatorUpdateMode::Normal}, {"UnscaledTime", engine::AnimatorUpdateMode::UnscaledTime}};
};

template <> struct engine::EnumNames<engine::ParticleSimulationSpace> {
    static constexpr engine::EnumName<engine::ParticleSimulationSpace> entries[] = {
        {"Local", engine::ParticleSimulationSpace::Local}, {"World", engine::ParticleSimulationSpace::World}};
};

template <> struct engine::EnumNames<engine::ParticleStopAction> {
    // An enumerator added to one of these enumerations has no scene name until it gets a line in
    // its table.
    static constexpr engine::EnumName<engine::ParticleStopAction> entries[] = {
        {"None", engine::ParticleStopAction::None},
        {"Disable", engine::ParticleStopAction::Disable},
        {"Destroy", engine::ParticleStopAction::Destroy},
        {"Callback", engine::ParticleStopAction::Callback}};
};
template <> struct engine::EnumNames<engine::ParticleColorMode> {
    static constexpr engine::EnumName<engine::ParticleColorMode> entries[] = {
        {"Color", engine::ParticleColorMode::Color}, {"TwoColors", engine::ParticleColorMode::TwoColors}};
};

template <> struct engine::EnumNames<engine::ForceMode> {
    static constexpr engine::EnumName<engine::ForceMode> entries[] = {
        {"Force", engine::ForceMode::Force},
        {"Acceleration", engine::ForceMode::Acceleration},
        {"Impulse", engine::ForceMode::Impulse},
        {"VelocityChange", engine::ForceMode::VelocityChange}};
};

namespace engine {
namespace {

// A sprite names an image file; the sprite takes the image's name ("flags/france" → "france").
std::shared_ptr<Sprite> LoadSpriteAsset(const Json& v, AssetLoadContext& ctx) {
    // Loading through the context accepts every form a texture value has, so a sprite can also be
    // made from {"file": ...} or from a blank texture with a size and color.
    std::shared_ptr<Texture> texture = ctx.Load<Texture>(v, {});
    // A plain string gives its own stem as the name. An object has no such string, so the name
    // comes from the loaded texture. This must be read before the next line moves the texture
    // away.
    std::string name = v.is_string() ? std::filesystem::path(v.get<std::string>()).stem().string() : texture->name;
    return MakeSprite(std::move(texture), std::move(name));
}

// A controller can only be given as a file path; there is no inline form. The context resolves the
// path, with ".json" as the extension to look for, and the animation loader does the reading.
std::shared_ptr<AnimatorController> LoadControllerAsset(const Json& v, AssetLoadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected the path of an animation controller file");
    return LoadAnimatorController(ctx.File(v.get<std::string>(), {".json"}).string());
}

}  // namespace

// Must run before the first scene is loaded, and not while another thread uses the registry. No
// call passes a name, so each component goes by its class name, and renaming a class here also
// renames it for scene files unless the old name is passed to Register.
void RegisterEngineComponents() {
    // The template argument is the type under which the loader is found, so it must match what the
    // loader returns.
    AssetTypes::Register<Sprite>(&LoadSpriteAsset);
    AssetTypes::Register<AnimatorController>(&LoadControllerAsset);
    // Physics
    ComponentRegistry::Register<Rigidbody>();
    // Each shape is a separate class with its own line. A new collider needs a line here too, must
    // derive from Component and must be constructible without arguments, which Register checks at
    // compile time.
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
    ComponentRegistry::Register<MeshCollider>();
    // Rendering
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SkinnedMeshRenderer>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<TextMesh>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<Animator>();
    // UI
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<PointerDownTrigger>();
    ComponentRegistry::Register<StartCalls>();
}

}  // namespace engine
