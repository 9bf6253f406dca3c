/*
 * Builds the box that the scenery tests place on and off the ray, with mesh and collider of one
 * size.
 */
#include "WorldFixture.h"

#include "engine/physics/BoxCollider.h"

namespace world_test {

engine::GameObject& WorldFixture::Block(engine::Scene& s, const char* name, core::Vec3 position, core::Vec3 size,
                                        std::shared_ptr<engine::Material> material) {
    engine::GameObject& o = s.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeBox(size));
    // The pointer is passed on without cloning, so blocks given one material share it.
    o.AddComponent<engine::MeshRenderer>().SetMaterial(std::move(material));
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
}

}  // namespace world_test
