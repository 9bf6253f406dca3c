// What `arena check` says about scenery laid out wrong: each component's Validate, on objects
// built but not yet awake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "world/AutoHidingObject.h"
#include "world/CleanableObject.h"
#include "world/ClothEquipmentizer.h"
#include "world/RotateToCamera.h"

namespace {

// Collects everything a Validate call reports so the test can search it afterwards. Field problems
// are stored as "field: message", which lets one fragment passed to Has cover both the field name
// and its text.
struct Problems : engine::ValidationContext {
    std::vector<std::string> lines;
    void Problem(std::string_view m) override { lines.emplace_back(m); }
    void FieldProblem(std::string_view f, std::string_view m) override {
        lines.push_back(std::string(f) + ": " + std::string(m));
    }
    bool Has(std::string_view fragment) const {
        for (const std::string& l : lines) {
            if (l.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
};

class LayoutChecks : public world_test::WorldFixture {};

TEST_F(LayoutChecks, EachMisplacedPieceOfSceneryIsNamed) {
    // Each Validate call gets its own collector, so a message raised by one faulty layout cannot
    // satisfy the expectation meant for another.
    Problems cleanable, cleanableNoUv, occluder, fadeShader, cloth, sign;
    driver.runtime.LoadScene("check", [&](engine::Scene& s) {
        // Textures of two sizes, and only a box collider (no texture coordinates).
        engine::GameObject& mud = s.CreateObject("Mud");
        mud.AddComponent<engine::MeshRenderer>();
        mud.AddComponent<engine::BoxCollider>();
        auto& c = mud.AddComponent<arena::CleanableObject>();
        c.m_initMaterial = Solid(core::Rgba::White());
        c.m_initMaterial->mainTexture = world_test::Filled(8, 8, core::Rgba::White());
        c.m_dirtyMaterial = Solid(core::Rgba::White());
        // 8 x 4 against the clean 8 x 8 gives the size mismatch, and the radius of 0 lies just
        // below the lowest allowed value of 1. Both are expected from a single Validate call, so
        // one problem must not hide the other.
        c.m_dirtyMaterial->mainTexture = world_test::Filled(8, 4, core::Rgba::Black());
        c.m_cleaningRadius = 0;
        c.Validate(cleanable);
        // Equal sizes again for the second pass. The radius stays 0, which does no harm because
        // only the collider message is looked for in that collector.
        c.m_dirtyMaterial->mainTexture = world_test::Filled(8, 8, core::Rgba::Black());
        auto mesh = std::make_shared<engine::Mesh>(engine::MakeQuad({1, 1}));
        // With its coordinates cleared, the quad gives a mesh collider that still has to be
        // refused.
        mesh->uvs.clear();
        mud.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
        c.Validate(cleanableNoUv);

        engine::GameObject& rock = s.CreateObject("Rock");
        auto& fader = rock.AddComponent<arena::AutoHidingObject>();
        // Rock has no renderer, which is the first fault; the shader name is changed only
        // afterwards.
        fader.Validate(occluder);
        fader.m_fadeShader = "Standard";
        fader.Validate(fadeShader);

        // These two components are validated with their references left unset.
        s.CreateObject("Shirt").AddComponent<arena::ClothEquipmentizer>().Validate(cloth);
        s.CreateObject("Sign").AddComponent<arena::RotateToCamera>().Validate(sign);
    });
    EXPECT_TRUE(cleanable.Has("the clean texture is 8 x 8 pixels but the dirty one 8 x 4")) << cleanable.lines.size();
    EXPECT_TRUE(cleanable.Has("m_cleaningRadius: must be from 1 to 128"));
    EXPECT_TRUE(cleanableNoUv.Has("non-convex mesh collider with texture coordinates"));
    EXPECT_TRUE(occluder.Has("an occluder needs a mesh renderer"));
    EXPECT_TRUE(fadeShader.Has("m_fadeShader: 'Standard' does not draw the \"_Color\" alpha"));
    EXPECT_TRUE(cloth.Has("needs a skinned mesh renderer of its own"));
    EXPECT_TRUE(cloth.Has("TargetMeshRenderer: needs the character's skinned mesh renderer"));
    EXPECT_TRUE(sign.Has("m_anchorTransform: needs an anchor"));
}

}  // namespace
