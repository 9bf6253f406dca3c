/*
 * Makes the game's component classes known to the engine's registry, so that they can be created
 * and described by name. The enum tables at the top pair enumerators with the text used for them.
 * RegisterGameComponents then adds the engine's own classes and after them the game's, one call
 * per class. The Game constructor calls it before it creates the scene manager, and
 * ComponentReference::Markdown before it lists the registry.
 */
#include "app/GameComponents.h"

#include "characters/AI.h"
#include "characters/CharacterController.h"
#include "characters/Destructor.h"
#include "characters/EnemyManager.h"
#include "characters/FollowingArrow.h"
#include "characters/Mover.h"
#include "characters/Nationalism.h"
#include "characters/PlayerInfoPicker.h"
#include "characters/Sizer.h"
#include "characters/TouchDragController.h"
#include "characters/Trajectory.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "hud/Confettist.h"
#include "hud/CriticalCountdown.h"
#include "hud/Dollar.h"
#include "hud/FinalLeaderBoard.h"
#include "hud/GradientBackground.h"
#include "hud/InfoScript.h"
#include "hud/KillsCounter.h"
#include "hud/Label.h"
#include "hud/LeaderBoard.h"
#include "hud/LevelCounter.h"
#include "hud/MoneyFxCanvas.h"
#include "hud/ParticlesLooper.h"
#include "hud/PraiseCues.h"
#include "hud/ProgressBar.h"
#include "hud/Score.h"
#include "hud/ShowTogether.h"
#include "hud/SkyController.h"
#include "hud/TextPopperCanvas.h"
#include "hud/TextPopperWorldCanvas.h"
#include "round/CameraController.h"
#include "round/DebugMenuWindow.h"
#include "round/FocusPause.h"
#include "round/GameManager.h"
#include "round/KeyShortcuts.h"
#include "round/Preferences.h"
#include "round/Timer.h"
#include "round/UIManager.h"
#include "world/AutoHidingObject.h"
#include "world/CleanableObject.h"
#include "world/CleaningFeedback.h"
#include "world/ClothEquipmentizer.h"
#include "world/Destructible.h"
#include "world/FloatingItem.h"
#include "world/HidingObjectsManager.h"
#include "world/Pool.h"
#include "world/PoorGuy.h"
#include "world/RotateToCamera.h"
#include "world/Rotator.h"
#include "world/SwipeDirectionDetector.h"
#include "world/TextureMover.h"
#include "world/TouchOverColliderController.h"

// These specialisations stand at namespace scope outside arena, because a template of engine
// cannot be specialised from inside an unrelated namespace. They must also come before any use
// that would instantiate the general template for the same enum. The text is separate from the
// enumerator: renaming the enumerator leaves the string as it was, and changing the string changes
// what readers of the table see.
template <> struct engine::EnumNames<arena::CriticalAnimationType> {
    static constexpr engine::EnumName<arena::CriticalAnimationType> entries[] = {
        {"Pulsate", arena::CriticalAnimationType::Pulsate},
        {"BlinkSoft", arena::CriticalAnimationType::BlinkSoft},
        {"BlinkHard", arena::CriticalAnimationType::BlinkHard}};
};

// A new enumerator needs a line of its own here. Without one, ComponentReference finds no matching
// entry and prints the value as a number instead of a quoted name.
template <> struct engine::EnumNames<arena::IntroAnimationType> {
    static constexpr engine::EnumName<arena::IntroAnimationType> entries[] = {
        {"FadeInWithPump", arena::IntroAnimationType::FadeInWithPump}};
};

// This enum is nested in Score, so the full class definition from hud/Score.h has to be visible
// here; a forward declaration of Score would not be enough.
template <> struct engine::EnumNames<arena::Score::AnimationType> {
    static constexpr engine::EnumName<arena::Score::AnimationType> entries[] = {
        {"Pump", arena::Score::AnimationType::Pump}};
};

namespace arena {

// Runs for each Game that is built and for each reference that is generated, so one process may
// call it more than once. The classes are added when this is called, not during static
// initialisation, so code that looks them up must call it first.
void RegisterGameComponents() {
    using engine::ComponentRegistry;
    engine::RegisterEngineComponents();
    // Round flow and progress
    ComponentRegistry::Register<GameManager>();
    // IntroScreen, Level and PlayerController have no header of their own name in the include list
    // above. They arrive through another header, so an include that looks unneeded may be what
    // declares them.
    ComponentRegistry::Register<IntroScreen>();
    ComponentRegistry::Register<Level>();
    ComponentRegistry::Register<PlayerController>();
    ComponentRegistry::Register<Preferences>();
    ComponentRegistry::Register<Timer>();
    ComponentRegistry::Register<CameraController>();
    ComponentRegistry::Register<DebugMenuWindow>();
    ComponentRegistry::Register<UIManager>();
    ComponentRegistry::Register<KeyShortcuts>();
    ComponentRegistry::Register<FocusPause>();
    // Characters
    ComponentRegistry::Register<CharacterController>();
    ComponentRegistry::Register<Mover>();
    ComponentRegistry::Register<Sizer>();
    ComponentRegistry::Register<TouchDragController>();
    ComponentRegistry::Register<Trajectory>();
    ComponentRegistry::Register<EnemyManager>();
    ComponentRegistry::Register<AI>();
    ComponentRegistry::Register<Destructor>();
    ComponentRegistry::Register<Nationalism>();
    ComponentRegistry::Register<FollowingArrow>();
    ComponentRegistry::Register<PlayerInfoPicker>();
    // World objects
    ComponentRegistry::Register<Pool>();
    ComponentRegistry::Register<Destructible>();
    ComponentRegistry::Register<PoorGuy>();
    ComponentRegistry::Register<CleanableObject>();
    ComponentRegistry::Register<CleaningFeedback>();
    ComponentRegistry::Register<AutoHidingObject>();
    ComponentRegistry::Register<HidingObjectsManager>();
    ComponentRegistry::Register<FloatingItem>();
    ComponentRegistry::Register<Rotator>();
    ComponentRegistry::Register<RotateToCamera>();
    ComponentRegistry::Register<TextureMover>();
    ComponentRegistry::Register<SwipeDirectionDetector>();
    ComponentRegistry::Register<TouchOverColliderController>();
    ComponentRegistry::Register<ClothEquipmentizer>();
    // HUD and feedback
    ComponentRegistry::Register<LeaderBoard>();
    ComponentRegistry::Register<FinalLeaderBoard>();
    ComponentRegistry::Register<Label>();
    ComponentRegistry::Register<TextPopperWorldCanvas>();
    // Like the class two lines below, this one has no header named after it in the include list;
    // both come in through other headers.
    ComponentRegistry::Register<TextPopperWorldCanvasTextDeactivator>();
    ComponentRegistry::Register<TextPopperCanvas>();
    // The name has to match the class declaration letter for letter, including the extra t that
    // the canvas class above does not have.
    ComponentRegistry::Register<TextPoppertCanvasDeactivator>();
    ComponentRegistry::Register<InfoScript>();
    ComponentRegistry::Register<ProgressBar>();
    ComponentRegistry::Register<LevelCounter>();
    ComponentRegistry::Register<KillsCounter>();
    ComponentRegistry::Register<CriticalCountdown>();
    ComponentRegistry::Register<PraiseCues>();
    ComponentRegistry::Register<Score>();
    ComponentRegistry::Register<MoneyFxCanvas>();
    ComponentRegistry::Register<Dollar>();
    ComponentRegistry::Register<GradientBackground>();
    ComponentRegistry::Register<SkyController>();
    ComponentRegistry::Register<Confettist>();
    ComponentRegistry::Register<ParticlesLooper>();
    // A new component class needs its own call in this function and its header among the includes.
    // The generated reference is built from the registry, so a class that is not registered does
    // not appear there either.
    ComponentRegistry::Register<ShowTogether>();
}

}  // namespace arena
