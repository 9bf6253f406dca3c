/*
 * Splits the picture between two cameras so that a gradient lies behind the scene. Awake makes
 * this object's camera skip gradientLayer, then RefreshColors creates a camera that sees only that
 * layer and a quad to fill its view. The colours are stored in the mesh's vertices, so a later
 * change to them shows only after another RefreshColors.
 */
#include "hud/GradientBackground.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/Log.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace arena {

void GradientBackground::Awake() {
    m_camera = GetComponent<engine::Camera>();
    // Must come before the shifts below, since 1u can be shifted by 31 at most.
    gradientLayer = std::clamp(gradientLayer, 0, 31);
    if (m_camera == nullptr) {
        core::Log::Error("Must attach GradientBackground script to the camera");
        return;
    }
    // Clearing colour as well would wipe out the gradient already drawn by the other camera.
    m_camera->clearFlags = engine::CameraClearFlags::Depth;
    // Drops a single bit and keeps the rest: layer 7 removes 128 from the mask.
    m_camera->cullingMask =
        static_cast<int>(static_cast<std::uint32_t>(m_camera->cullingMask) & ~(1u << gradientLayer));
    RefreshColors();
}

void GradientBackground::RefreshColors() {
    if (m_camera == nullptr) return;
    engine::Scene& scene = gameObject().scene();

    // The camera keeps the platform's defaults: at the origin, looking along +z, 60 degrees.
    engine::GameObject& camObject = scene.CreateObject("Gradient Cam");
    auto& cam = camObject.AddComponent<engine::Camera>();
    // A lower depth is drawn earlier, so a main camera at 0 puts this one at -1.
    cam.depth = m_camera->depth - 1.0f;
    cam.cullingMask = static_cast<int>(1u << gradientLayer);

    // At distance 1 a half-height of tan 30 degrees fills the 60-degree view top to bottom;
    // 200 wide covers any screen shape.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Gradient";
    mesh->positions = {
        {-100.0f, 0.577f, 1.0f}, {100.0f, 0.577f, 1.0f}, {-100.0f, -0.577f, 1.0f}, {100.0f, -0.577f, 1.0f}};
    // Same order as the positions: top left, top right, bottom left, bottom right. Blending
    // between the two pairs makes the gradient.
    mesh->colors = {topColor, topColor, bottomColor, bottomColor};
    // Both triangles wind the same way and share the edge between corners 1 and 2.
    mesh->triangles = {0, 1, 2, 1, 3, 2};
    mesh->RecalculateNormals();

    auto material = std::make_shared<engine::Material>();
    material->name = "Gradient";
    material->shader = shader;

    // The plane is made once; later calls replace its mesh and material.
    if (m_gradientPlane == nullptr) {
        m_gradientPlane = &scene.CreateObject("Gradient Plane");
        m_gradientPlane->AddComponent<engine::MeshFilter>();
        m_gradientPlane->AddComponent<engine::MeshRenderer>();
    }
    m_gradientPlane->GetComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    m_gradientPlane->GetComponent<engine::MeshRenderer>()->SetMaterial(std::move(material));
    m_gradientPlane->SetLayer(gradientLayer);
}

void GradientBackground::Validate(engine::ValidationContext& check) const {
    if (GetComponent<engine::Camera>() == nullptr) check.Problem("Must attach GradientBackground script to the camera");
}

}  // namespace arena
