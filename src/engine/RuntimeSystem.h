#pragma once

namespace engine {

class Scene;

/// A subsystem the runtime drives at fixed points of each frame (physics, input, animation,
/// rendering). Every hook is optional. Systems run in the order they were added.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    /// Frame step 1: take the frame's input snapshot.
    virtual void OnFrameBegin() {}
    /// Inside each fixed step, after the components' FixedUpdate: simulate `dt` seconds and
    /// deliver the contact callbacks.
    virtual void OnFixedStep(double dt) { (void)dt; }
    /// Before the components' Update (UI pointer events).
    virtual void OnBeforeUpdate() {}
    /// After the routines resumed: advance animations by the frame's scaled delta.
    virtual void OnAnimate(float dt) { (void)dt; }
    /// After the late update and deferred destruction.
    virtual void OnFrameEnd() {}
    /// Before the current scene's objects are disabled and destroyed.
    virtual void OnSceneUnloading(Scene& scene) { (void)scene; }
    /// After a new scene was built and awakened, before its first frame.
    virtual void OnSceneLoaded(Scene& scene) { (void)scene; }
};

}  // namespace engine
