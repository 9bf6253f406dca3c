// Every reflected field type, from a scene file into a component.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SceneTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "support/FrameDriver.h"

namespace {

using scene_test::Everything;
using scene_test::Mode;
using scene_test::Target;

// Lets a check look up the object it expects by name. A missing name throws, which fails that one
// case with a message instead of dereferencing null.
struct World {
    engine::Scene& scene;
    engine::GameObject& Object(std::string_view name) const {
        engine::GameObject* o = scene.Find(name, true);
        if (o == nullptr) throw std::runtime_error("no object " + std::string(name));
        return *o;
    }
};

// One row of the table: the JSON key to set, the value as raw JSON text, and a check on the loaded
// component. Because the value is pasted in as it stands, a string must bring its own quotes.
struct FieldCase {
    const char* name;
    const char* field;
    const char* value;
    std::function<void(const Everything&, const World&)> check;
};

// q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
// is the cosine of half the angle between them, so 0.99999 allows about half a degree.
bool Near(core::Quat a, core::Quat b) { return std::fabs(core::Quat::Dot(a, b)) > 0.99999f; }

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores.
const FieldCase kCases[] = {
    {"Bool", "_Flag", "true", [](const Everything& e, const World&) { EXPECT_TRUE(e._Flag); }},
    {"Int", "_Count", "-3", [](const Everything& e, const World&) { EXPECT_EQ(e._Count, -3); }},
    {"IntWrittenAsWholeFloat", "_Count", "4.0", [](const Everything& e, const World&) { EXPECT_EQ(e._Count, 4); }},
    {"Float", "_Speed", "2.25", [](const Everything& e, const World&) { EXPECT_FLOAT_EQ(e._Speed, 2.25f); }},
    {"String", "_Label", R"("h\u00e9 \"q\"")",
     [](const Everything& e, const World&) { EXPECT_EQ(e._Label, "h\xc3\xa9 \"q\""); }},
    {"EnumByName", "_Mode", R"("Fly")", [](const Everything& e, const World&) { EXPECT_EQ(e._Mode, Mode::Fly); }},
    {"EnumByNumber", "_Mode", "1", [](const Everything& e, const World&) { EXPECT_EQ(e._Mode, Mode::Run); }},
    {"Vec2", "_Offset", "[1, -2]",
     [](const Everything& e, const World&) {
         EXPECT_EQ(e._Offset, (core::Vec2{1, -2}));
     }},
    {"Vec3", "_Position", "[1, 2, 3]",
     [](const Everything& e, const World&) {
         EXPECT_EQ(e._Position, (core::Vec3{1, 2, 3}));
     }},
    {"QuatFromEulerDegrees", "_Rotation", "[30, 45, 60]",
     [](const Everything& e, const World&) {
         // The order is x, y, z, w, for a turn about z first, then x, then y. For w: cos 22.5 *
         // cos 15 * cos 30 + sin 22.5 * sin 15 * sin 30 = 0.7729 + 0.0495 = 0.8224.
         EXPECT_TRUE(Near(e._Rotation, {0.39190f, 0.20056f, 0.36042f, 0.82236f}));
     }},
    {"RgbaWithoutAlpha", "_Color", "[0.5, 0.25, 1]",
     [](const Everything& e, const World&) {
         // Three numbers are enough; the missing alpha becomes 1.
         EXPECT_EQ(e._Color, (core::Rgba{0.5f, 0.25f, 1.0f, 1.0f}));
     }},
    {"RgbaHex", "_Color", R"("#ff000080")",
     [](const Everything& e, const World&) {
         // The last hex pair is alpha: 80 is 128, so about 0.502.
         EXPECT_EQ(e._Color, (core::Rgba{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
     }},
    {"ObjectByPath", "_Object", R"("Other/Child")",
     [](const Everything& e, const World& w) { EXPECT_EQ(e._Object, &w.Object("Child")); }},
    {"ObjectAmongSameNamedSiblings", "_Object", R"("Other/Twin[1]")",
     [](const Everything& e, const World& w) {
         // A failed ASSERT leaves just this lambda; the test body carries on after the check.
         ASSERT_NE(e._Object, nullptr);
         // Other's children are Child, Twin, Twin. The index in the path counts from zero among
         // the siblings of that name, so Twin[1] is child 2.
         EXPECT_EQ(e._Object, &w.Object("Other").transform().GetChild(2).gameObject());
     }},
    {"Transform", "_Transform", R"("Other/Child")",
     [](const Everything& e, const World& w) { EXPECT_EQ(e._Transform, &w.Object("Child").transform()); }},
    {"ComponentOfObject", "_Target", R"("Other/Child")",
     [](const Everything& e, const World& w) { EXPECT_EQ(e._Target, w.Object("Child").GetComponent<Target>()); }},
    {"ComponentNamedByClass", "_Target", R"({"path": "Other/Child", "component": "Target"})",
     [](const Everything& e, const World& w) { EXPECT_EQ(e._Target, w.Object("Child").GetComponent<Target>()); }},
    {"TemplateObject", "_Template", R"({"template": "templates/Marker"})",
     [](const Everything& e, const World& w) {
         ASSERT_NE(e._Template, nullptr);
         EXPECT_EQ(e._Template->name(), "Marker");
         EXPECT_NE(&e._Template->scene(), &w.scene);  // kept apart: never runs, never found
         EXPECT_FALSE(e._Template->activeInHierarchy());
         EXPECT_NE(e._Template->GetComponent<Target>(), nullptr);
     }},
    {"MeshPrimitive", "_Mesh", R"({"primitive": "box", "size": [2, 1, 1]})",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Mesh);
         EXPECT_EQ(e._Mesh->bounds().size(), (core::Vec3{2, 1, 1}));
         // Six faces of two triangles each.
         EXPECT_EQ(e._Mesh->triangleCount(), 12);
     }},
    {"MeshFileOfVertices", "_Mesh", R"("meshes/Tri")",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Mesh);
         EXPECT_EQ(e._Mesh->vertexCount(), 3);
         EXPECT_EQ(e._Mesh->normals.size(), 3u);  // made from the triangles when the file has none
     }},
    {"MaterialFile", "_Material", R"("materials/Red")",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Material);
         EXPECT_EQ(e._Material->shader, "Unlit");
         EXPECT_EQ(e._Material->color, (core::Rgba{1, 0, 0, 1}));
         EXPECT_FLOAT_EQ(e._Material->GetFloat("_Glossiness"), 0.25f);
         EXPECT_EQ(e._Material->GetInt("_Mode"), 2);
         EXPECT_EQ(e._Material->GetColor("_EmissionColor"), (core::Rgba{0, 1, 0, 128.0f / 255.0f}));
         ASSERT_TRUE(e._Material->mainTexture);
         EXPECT_EQ(e._Material->mainTexture->name, "testland");
     }},
    {"MaterialByValue", "_Material", R"({"color": [0, 1, 0]})",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Material);
         // The value names no shader, so this is the default one.
         EXPECT_EQ(e._Material->shader, "Standard");
         EXPECT_EQ(e._Material->color, (core::Rgba{0, 1, 0, 1}));
     }},
    {"TexturePngBottomRowFirst", "_Texture", R"("flags/testland")",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Texture);
         EXPECT_EQ(e._Texture->width, 2);
         EXPECT_EQ(e._Texture->GetPixel(0, 0), (core::Rgba{0, 0, 1, 1}));  // the file's last row is the bottom
         EXPECT_EQ(e._Texture->GetPixel(0, 1), (core::Rgba{1, 0, 0, 1}));
     }},
    {"BlankTexture", "_Texture", R"({"width": 3, "height": 2, "color": [1, 1, 1, 1]})",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Texture);
         // Six pixels of four channels, 24 values in all.
         EXPECT_EQ(e._Texture->pixels.size(), 3u * 2u * 4u);
         EXPECT_EQ(e._Texture->GetPixel(2, 1), core::Rgba::White());
     }},
    {"TextResource", "_Text", R"("TextFiles/names")",
     [](const Everything& e, const World&) {
         ASSERT_TRUE(e._Text);
         EXPECT_EQ(e._Text->text, "Ada\nBo\nCy\n");
     }},
    {"ListOfFloats", "_Floats", "[1, 2.5]",
     [](const Everything& e, const World&) {
         EXPECT_EQ(e._Floats, (std::vector<float>{1.0f, 2.5f}));
     }},
    {"ListOfObjectsWithNull", "_Objects", R"(["Other", "Other/Child", null])",
     [](const Everything& e, const World& w) {
         // The null keeps its place, so positions in the list match those in the file.
         EXPECT_EQ(e._Objects, (std::vector<engine::GameObject*>{&w.Object("Other"), &w.Object("Child"), nullptr}));
     }},
    {"FixedArray", "_Triple", "[4, 5, 6]",
     [](const Everything& e, const World&) {
         EXPECT_EQ(e._Triple, (std::array<int, 3>{4, 5, 6}));
     }},
    {"Calls", "_OnPress", R"([{"target": "Other/Child", "operation": "Hit"}])",
     [](const Everything& e, const World& w) {
         ASSERT_EQ(e._OnPress.size(), 1u);
         Target* t = w.Object("Child").GetComponent<Target>();
         // The file names an object, but the call is bound to the component on it that offers the
         // operation.
         EXPECT_EQ(e._OnPress[0].target, t);
         // Runs the call to show that the operation's name was resolved to something callable, not
         // just stored.
         engine::InvokeAll(e._OnPress);
         EXPECT_EQ(t->hits, 1);
     }},
    {"ListOfAssets", "_Flags", R"(["flags/testland", "flags/other_place.png"])",
     [](const Everything& e, const World&) {
         ASSERT_EQ(e._Flags.size(), 2u);
         // The first entry was written without an extension and the second with one; both load,
         // and neither name keeps it.
         EXPECT_EQ(e._Flags[0]->name, "testland");
         EXPECT_EQ(e._Flags[1]->name, "other_place");
     }},
    {"ListOfEnums", "_Modes", R"(["Run", 2])",
     [](const Everything& e, const World&) {
         // Names and numbers can be mixed in one list; 2 is Fly.
         EXPECT_EQ(e._Modes, (std::vector<Mode>{Mode::Run, Mode::Fly}));
     }},
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldTypes : public ::testing::TestWithParam<FieldCase> {};

// Builds a scene file around one table row, loads it and hands the component to the row's check.
// Holder comes before Other in the file, so the path cases refer to objects listed later, which
// the loader can connect only once those exist.
TEST_P(FieldTypes, ReachTheComponentFromTheFile) {
    scene_test::RegisterTestComponents();
    const FieldCase& c = GetParam();
    scene_test::TempAssets assets;
    // For the Int row the component reads {"type": "Everything", "_Count": -3}.
    const auto file = assets.Write("scenes/Fields.json", std::string(R"({"name": "Fields", "objects": [
        {"name": "Holder", "components": [{"type": "Everything", ")") +
                                                             c.field + "\": " + c.value + R"(}]},
        {"name": "Other", "children": [{"name": "Child", "components": [{"type": "Target"}]}, {"name": "Twin"}, {"name": "Twin"}]}
    ]})");
    testing_support::FrameDriver driver;
    const auto prepared = engine::LoadSceneFile(driver.runtime, file, assets.root());
    engine::Scene& scene = driver.runtime.scene();
    const Everything* e = scene.FindObjectOfType<Everything>();
    ASSERT_NE(e, nullptr);
    // No frame has been run, so the check sees the fields just as loading left them.
    c.check(*e, World{scene});
    // The rows that set _Count are left out. The string_view makes this compare text; two char
    // pointers would compare addresses.
    if (std::string_view(c.field) != "_Count") {
        EXPECT_EQ(e->_Count, 7) << "a field the file leaves out keeps its constructed value";
    }
}

INSTANTIATE_TEST_SUITE_P(Scene, FieldTypes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FieldCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
