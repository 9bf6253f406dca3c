#pragma once

#include <cstdint>
#include <vector>

#include "core/Quat.h"
#include "core/Rgba.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/EnabledList.h"
#include "engine/render/Ray.h"

namespace engine {

/// What a camera wipes before it draws.
enum class CameraClearFlags {
    Skybox,      ///< colour from the scene's sky material, depth cleared
    SolidColor,  ///< colour from `backgroundColor`, depth cleared
    Depth,       ///< depth only: the colour of cameras drawn before it stays
    Nothing,     ///< neither
};

/// A perspective camera that looks along its object's +z with +y up and fills the screen.
///
/// Screen coordinates are pixels with the origin at the bottom-left and (Screen::width(),
/// Screen::height()) at the top-right; screen z is the depth along the view axis in world
/// units. Viewport coordinates are the same divided by the screen size (0..1).
/// Cameras draw in ascending `depth`; equal depths draw in the order they were enabled.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees; the horizontal one follows from the aspect
    float nearClipPlane = 0.3f;    ///< world units
    float farClipPlane = 1000.0f;  ///< world units
    float depth = 0.0f;            ///< draw order; a camera added at run time starts at 0
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    core::Rgba backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    int cullingMask = -1;  ///< bit i set: objects on layer i are drawn (-1: all 32 layers)

    template <class V> static void Fields(V& v) {
        v("fieldOfView", &Camera::fieldOfView);
        v("nearClipPlane", &Camera::nearClipPlane);
        v("farClipPlane", &Camera::farClipPlane);
        v("depth", &Camera::depth);
        v("clearFlags", &Camera::clearFlags);
        v("backgroundColor", &Camera::backgroundColor);
        v("cullingMask", &Camera::cullingMask);
    }

    /// The first enabled camera on an active object tagged "MainCamera" (hierarchy order), or null.
    static Camera* main();
    /// Every enabled camera on an active object, in draw order (ascending depth).
    static void GetAllCameras(std::vector<Camera*>& out);
    static int allCamerasCount() { return static_cast<int>(EnabledComponents::Current().cameras.items().size()); }

    int pixelWidth() const;
    int pixelHeight() const;
    /// pixelWidth / pixelHeight.
    float aspect() const;
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask) >> layer) & 1u) != 0;
    }

    /// World point to screen pixels; z = depth along the view. Points behind the camera come
    /// out mirrored (negative z), as the projection has no clipping.
    core::Vec3 WorldToScreenPoint(core::Vec3 world) const;
    core::Vec3 WorldToViewportPoint(core::Vec3 world) const;
    /// transform().rotation(), kept while the transform and its parents stay put (every badge
    /// of a frame faces the camera with it).
    core::Quat ViewRotation() const { return KeptView().turn; }
    /// The world point at pixel (x, y) and depth z along the view.
    core::Vec3 ScreenToWorldPoint(core::Vec3 screen) const;
    core::Vec3 ViewportToWorldPoint(core::Vec3 viewport) const;
    core::Vec3 ScreenToViewportPoint(core::Vec3 screen) const;
    core::Vec3 ViewportToScreenPoint(core::Vec3 viewport) const;
    /// The ray from the near plane through pixel (x, y); the z of the input is ignored.
    Ray ScreenPointToRay(core::Vec3 screen) const;
    Ray ScreenPointToRay(core::Vec2 screen) const { return ScreenPointToRay(core::Vec3{screen.x, screen.y, 0.0f}); }
    Ray ViewportPointToRay(core::Vec3 viewport) const;

    /// Enable order, for ties in draw order.
    std::uint64_t enableSerial() const { return serial_; }

private:
    friend struct LifeCycle;
    template <class> friend class EnabledList;
    void OnEnable();
    void OnDisable();

    /// tan(fov / 2) for the vertical half-angle.
    float TanHalfFov() const;

    std::uint64_t serial_ = 0;
    int enabledSlot_ = -1;
    /// The camera's turn back and place for projecting points, kept while its transform and
    /// parents stay put (a frame projects every arrow's target), and tan(fov / 2) for the fov
    /// it was taken at (the same bits).
    struct View {
        std::uint64_t readAt = 0;
        bool valid = false;
        core::Quat turn;
        core::Quat back;
        core::Vec3 position;
        std::uint32_t fovBits = 0;
        bool tanValid = false;
        float tanHalfFov = 0.0f;
    };
    mutable View view_;
    const View& KeptView() const;
};

}  // namespace engine
