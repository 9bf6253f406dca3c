#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "support/LogCapture.h"
#include "world/ClothEquipmentizer.h"

namespace {

// A character: Walker with a body renderer listing Hips, Spine, Arm and a second renderer
// (the hat) that also lists a bone named "Spine" of its own; and, kept apart from the
// character (its own renderer would otherwise be searched too), a shirt with its own copy of
// the bones, in `shirtBones` order.
class Clothing : public world_test::WorldFixture {
protected:
    engine::Transform& Bone(engine::Scene& s, const char* name, engine::GameObject* parent) {
        return s.CreateObject(name, parent).transform();
    }
    void Build(engine::Scene& s, std::initializer_list<const char*> shirtBones, bool gap = false) {
        engine::GameObject& root = s.CreateObject("Walker");
        engine::GameObject& skeleton = s.CreateObject("Skeleton", &root);
        hips = &Bone(s, "Hips", &skeleton);
        spine = &Bone(s, "Spine", &hips->gameObject());
        arm = &Bone(s, "Arm", &spine->gameObject());
        auto& body = s.CreateObject("Body", &root).AddComponent<engine::SkinnedMeshRenderer>();
        body.bones = {hips, spine, arm};
        auto& hat = s.CreateObject("Hat", &root).AddComponent<engine::SkinnedMeshRenderer>();
        hatSpine = &Bone(s, "Spine", &hat.gameObject());
        hat.bones = {hatSpine};

        engine::GameObject& shirt = s.CreateObject("Shirt");
        auto& own = shirt.AddComponent<engine::SkinnedMeshRenderer>();
        for (const char* name : shirtBones) own.bones.push_back(&Bone(s, name, &shirt));
        if (gap) own.bones.insert(own.bones.begin() + 1, nullptr);
        auto& cloth = shirt.AddComponent<arena::ClothEquipmentizer>();
        cloth.TargetMeshRenderer = &body;
        shirtRenderer = &own;
    }
    engine::Transform *hips = nullptr, *spine = nullptr, *arm = nullptr, *hatSpine = nullptr;
    engine::SkinnedMeshRenderer* shirtRenderer = nullptr;
};

TEST_F(Clothing, BonesAllFoundAreBoundToTheCharactersFirstBoneOfThatName) {
    testing_support::LogCapture capture;
    Load([&](engine::Scene& s) { Build(s, {"Spine", "Arm", "Hips"}); });
    driver.Frame();
    const std::vector<engine::Transform*> want{spine, arm, hips};  // the body's Spine, not the hat's
    EXPECT_EQ(shirtRenderer->bones, want);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning), 0);
}

TEST_F(Clothing, AMissingThirdBoneBindsTheFirstTwoAndNamesTheMissingOne) {
    testing_support::LogCapture capture;
    Load([&](engine::Scene& s) { Build(s, {"Hips", "Spine", "Tail", "Arm"}); });
    driver.Frame();
    const std::vector<engine::Transform*> want{hips, spine, nullptr, nullptr};
    EXPECT_EQ(shirtRenderer->bones, want);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning, "Unable to map bone \"Tail\" to target skeleton."), 1);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning, "Shirt (ClothEquipmentizer)"), 1);
}

TEST_F(Clothing, AGapInTheClothingsBoneListIsReportedAndStopsTheBinding) {
    testing_support::LogCapture capture;
    Load([&](engine::Scene& s) { Build(s, {"Hips", "Spine"}, true); });
    driver.Frame();
    const std::vector<engine::Transform*> want{hips, nullptr, nullptr};
    EXPECT_EQ(shirtRenderer->bones, want);
    EXPECT_EQ(capture.Count(core::LogLevel::Warning, "bone 1 of the clothing's bone list is empty"), 1);
}

}  // namespace
