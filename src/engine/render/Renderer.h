#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/EnabledList.h"
#include "engine/Material.h"
#include "engine/Mesh.h"

namespace engine {

/// What kind of drawable a renderer is, so a draw list can be walked without casts.
enum class RendererKind { Mesh, SkinnedMesh, Sprite, Text3D };

/// Base of everything drawn in the 3D scene: the materials it draws with and its enabled flag
/// (the component's own; a disabled renderer is not drawn).
///
/// Materials are shared by default: `sharedMaterial()` is the asset the scene assigned, and a
/// change to it shows on every renderer that uses it. The first call of `material()` gives the
/// renderer its own copy of that slot, so that it can be changed without touching the others;
/// later calls return the same copy. Assigning a material with `SetMaterial` makes it the
/// shared one again (the next `material()` copies it).
class Renderer : public Component {
public:
    RendererKind kind() const { return kind_; }

    /// Slot 0, or null when the renderer has no material.
    const std::shared_ptr<Material>& sharedMaterial() const;
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    /// The renderer's own copy of slot `slot` (made on first access; an empty slot gets a new
    /// default material). `slot` must be below max(1, materialCount()).
    Material& material(int slot = 0);
    /// Makes `m` the material of slot 0 (shared, not copied).
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m), 0); }
    void SetSharedMaterial(std::shared_ptr<Material> m, int slot = 0);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    /// True once slot `slot` holds the renderer's own copy.
    bool HasOwnMaterial(int slot = 0) const;

    /// Every enabled renderer on an active object, in no particular order.
    static const std::vector<Renderer*>& all() { return EnabledComponents::Current().renderers.items(); }
    /// Registration order, for stable draw order ties.
    std::uint64_t enableSerial() const { return serial_; }

protected:
    explicit Renderer(RendererKind kind) : kind_(kind) {}

    template <class V> static void BaseFields(V& v) { v("materials", &Renderer::materials_); }

private:
    friend struct LifeCycle;
    template <class> friend class EnabledList;
    void OnEnable();
    void OnDisable();

    RendererKind kind_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::uint32_t ownMask_ = 0;  // bit i: slot i holds this renderer's own copy
    std::uint64_t serial_ = 0;
    int enabledSlot_ = -1;
};

/// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    template <class V> static void Fields(V& v) { BaseFields(v); }
};

/// Draws a mesh deformed by a list of bone transforms (one per bone index of the mesh's
/// skinning weights); empty entries are unbound bones.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::SkinnedMesh) {}

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Transform*> bones;
    Transform* rootBone = nullptr;

    template <class V> static void Fields(V& v) {
        BaseFields(v);
        v("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
        v("bones", &SkinnedMeshRenderer::bones);
        v("rootBone", &SkinnedMeshRenderer::rootBone);
    }
};

}  // namespace engine
