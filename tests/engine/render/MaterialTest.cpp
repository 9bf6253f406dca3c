/*
 * Checks that a renderer's material() hands out a private copy on first use, while
 * sharedMaterial() shows whatever the renderer holds at that moment. The fixture gives two
 * renderers one material, so a write through one can be seen not to reach the other. The last two
 * tests need no scene: they check colour properties, tags and pixel writes on bare Material and
 * Texture values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "support/FrameDriver.h"

namespace {

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared = std::make_shared<engine::Material>();
        shared->name = "Body";
        shared->SetFloat("_Metallic", 0.2f);
        driver.runtime.LoadScene("mats", [this](engine::Scene& s) {
            a = &s.CreateObject("A").AddComponent<engine::MeshRenderer>();
            b = &s.CreateObject("B").AddComponent<engine::MeshRenderer>();
            a->SetMaterial(shared);
            b->SetMaterial(shared);
        });
    }

    testing_support::FrameDriver driver;
    std::shared_ptr<engine::Material> shared;
    engine::MeshRenderer* a = nullptr;
    engine::MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, OwnCopyOnFirstAccessLeavesTheSharedMaterialAlone) {
    engine::Material& own = a->material();
    own.color = {1, 0, 0, 1};
    own.SetFloat("_Metallic", 0.9f);

    // SetUp sets no colour, so White is the value a new Material starts with.
    EXPECT_EQ(shared->color, core::Rgba::White());
    EXPECT_EQ(shared->GetFloat("_Metallic"), 0.2f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_FALSE(b->HasOwnMaterial());
    // The copy is made once: later accesses change the same copy.
    EXPECT_EQ(&a->material(), &own);
    // After the first access sharedMaterial() returns the copy, so it equals the assigned material
    // only until material() is called.
    EXPECT_EQ(a->sharedMaterial().get(), &own);
    EXPECT_EQ(own.name, "Body (Instance)");
    EXPECT_EQ(own.GetFloat("_Metallic"), 0.9f);

    // Assigning a material shares it again; the next access copies that one.
    a->SetMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(&a->material(), shared.get());
    EXPECT_EQ(a->material().color, core::Rgba::White());
}

TEST_F(MaterialTest, ARendererWithoutMaterialGetsADefaultOne) {
    auto& bare = driver.runtime.scene().CreateObject("Bare").AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(bare.sharedMaterial(), nullptr);
    // With no material to copy, the access has to create a slot; the count of 1 below shows it.
    bare.material().color = {0, 1, 0, 1};
    EXPECT_EQ(bare.materialCount(), 1);
    EXPECT_TRUE(bare.HasOwnMaterial());
}

TEST(MaterialProperties, MainColorIsTheColorProperty) {
    engine::Material m;
    EXPECT_TRUE(m.HasColor("_Color"));
    m.SetColor("_Color", {0.5f, 0.5f, 0.5f, 0.15f});
    EXPECT_EQ(m.color.a, 0.15f);
    EXPECT_EQ(m.GetColor("_Color"), m.color);
    EXPECT_FALSE(m.HasColor("_EmissionColor"));
    m.SetOverrideTag("RenderType", "Transparent");
    m.SetOverrideTag("RenderType", "");
    EXPECT_EQ(m.GetTag("RenderType", "none"), "none");
}

TEST(WritableTexture, PixelsChangeWithoutUploadUntilApplied) {
    engine::Texture t;
    t.Resize(4, 2);
    // Taken after Resize, so the comparisons below measure just the pixel writes and Apply.
    const auto afterResize = t.version;
    EXPECT_EQ(t.GetPixel(3, 1), core::Rgba::Clear());
    t.SetPixel(3, 1, {1, 0, 0, 1});
    t.SetPixel(9, 9, {1, 1, 1, 1});     // outside: ignored
    EXPECT_EQ(t.version, afterResize);  // nothing to upload yet
    EXPECT_EQ(t.GetPixel(3, 1), (core::Rgba{1, 0, 0, 1}));
    t.Apply();
    EXPECT_GT(t.version, afterResize);
    t.Resize(2, 2);
    EXPECT_EQ(t.GetPixel(1, 1), core::Rgba::Clear());
}

}  // namespace
