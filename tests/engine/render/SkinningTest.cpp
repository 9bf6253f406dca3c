/*
 * Poses a small limb and checks where skinning puts its vertices and normals in world space. A
 * test first moves a bone or changes the bone list, then calls Pose(), which builds the bone
 * matrices and blends the vertices with them into the fixture's result vectors. The last test
 * needs no scene and checks the messages Mesh::Validate gives for bad bone weights.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skinning.h"

namespace {

using core::Matrix4x4;
using core::Vec3;

// Compares within a tolerance, because a 90 degree turn leaves small rounding errors in the
// components.
void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// An upright two-bone limb: Hip at the origin, Knee one unit up. Vertex 0 (at y = 2) follows
// the knee alone, vertex 1 (also at y = 2) half the hip and half the knee, vertex 2 the hip.
class Skinning : public ::testing::Test {
protected:
    void SetUp() override {
        rt.LoadScene("limb", [&](engine::Scene& s) {
            engine::GameObject& root = s.CreateObject("Walker");
            // Off the origin on purpose for the numbers: each expected x below carries this 5.
            root.transform().SetPosition({5, 0, 0});
            hip = &s.CreateObject("Hip", &root).transform();
            knee = &s.CreateObject("Knee", &hip->gameObject()).transform();
            knee->SetLocalPosition({0, 1, 0});
            renderer = &s.CreateObject("Body", &root).AddComponent<engine::SkinnedMeshRenderer>();
        });
        // Modelled with the walker at the origin: bind poses are the bones' inverse bind positions.
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{0, 2, 0}, {0, 2, 0}, {0.5f, 0, 0}};
        mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
        mesh->triangles = {0, 1, 2};
        // A new BoneWeight puts its full weight on bone 0 through slot 0, so knee1 changes just
        // the index and hip1 changes nothing.
        engine::BoneWeight knee1, half, hip1;
        knee1.boneIndex[0] = 1;
        half.boneIndex[1] = 1;
        half.weight[0] = half.weight[1] = 0.5f;
        mesh->boneWeights = {knee1, half, hip1};
        mesh->bindposes = {Matrix4x4::Identity(), Matrix4x4::TRS({0, -1, 0}, core::Quat::Identity(), Vec3::One())};
        renderer->sharedMesh = mesh;
        renderer->bones = {hip, knee};
    }
    void Pose() {
        // The matrices are read from the bones' current transforms, so Pose() must follow any
        // change to a bone.
        engine::ComputeBoneMatrices(*renderer, bones);
        engine::SkinVertices(*renderer->sharedMesh, bones, engine::LocalToWorldMatrix(renderer->transform()), positions,
                             normals);
    }

    core::ManualClock clock;
    engine::Runtime rt{clock};
    engine::Transform *hip = nullptr, *knee = nullptr;
    engine::SkinnedMeshRenderer* renderer = nullptr;
    std::vector<Matrix4x4> bones;
    std::vector<Vec3> positions, normals;
};

TEST_F(Skinning, AVertexFollowsItsBonesBlendedByWeight) {
    knee->SetLocalEulerAngles({0, 0, 90});  // the shin swings to -x
    Pose();
    // In knee space the vertex is (0, 1, 0); the turn makes it (-1, 0, 0), and the knee at (5, 1,
    // 0) brings it to (4, 1, 0).
    ExpectNear(positions[0], {5 - 1, 1, 0}, "knee only");
    // The hip alone would leave it at (5, 2, 0); halfway to the knee's (4, 1, 0) is (4.5, 1.5, 0).
    ExpectNear(positions[1], {5 - 0.5f, 1.5f, 0}, "half hip, half knee");
    ExpectNear(positions[2], {5.5f, 0, 0}, "hip only");
    ExpectNear(normals[0], {0, 1, 0}, "the knee's normal turned with it");
}

TEST_F(Skinning, AnUnboundBoneLeavesItsVerticesWhereTheMeshWasModelled) {
    renderer->bones = {hip, nullptr};  // clothing whose knee was not found
    knee->SetLocalEulerAngles({0, 0, 90});
    Pose();
    ExpectNear(positions[0], {5, 2, 0}, "unbound: rest pose relative to the renderer");
    ExpectNear(positions[2], {5.5f, 0, 0}, "the bound hip still drives its vertex");
}

TEST(SkinnedMesh, AWeightNamingABoneWithoutABindPoseIsALoadError) {
    engine::Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2};
    m.bindposes.resize(1);
    m.boneWeights.resize(3);
    m.boneWeights[2].boneIndex[0] = 3;
    EXPECT_NE(m.Validate().find("vertex 2 names bone 3 of 1 bind poses"), std::string::npos) << m.Validate();
    // Dropping to two weights also removes the bad vertex, so what remains is the mismatch with
    // three positions.
    m.boneWeights.resize(2);
    EXPECT_NE(m.Validate().find("bone weight count"), std::string::npos);
}

}  // namespace
