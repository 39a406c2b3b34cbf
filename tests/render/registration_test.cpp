// The render components as content configures them: their registered fields by name, their
// enumerations and records, and their validation rules.
#include "engine/content/field_codec.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/type_registry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Collects faults; this content names no other objects or assets.
class Faults : public engine::FieldReadContext {
public:
    // Messages are joined into one string, so a failing test can print them all and a test can
    // search them for a word.
    void error(std::string message) override { errors += message + "; "; }
    void push(std::string_view) override {}
    void push(std::size_t) override {}
    void pop() override {}
    // References to other objects are dropped: the callback is never run, so a field that needs
    // one would stay unset without a fault.
    void resolveLater(const nlohmann::json&, std::function<bool(engine::SceneObject&)>,
                      std::string) override {}
    // Answers null for any asset name, so the JSON in these tests must not name a material file.
    std::shared_ptr<const void> loadAsset(std::string_view, std::type_index) override {
        return nullptr;
    }
    std::string errors;
};

// Reads JSON into a component through its registered type, as content would, and expects no
// refusal. It returns nothing because the ASSERT macros need a void function; a failed one leaves
// this helper only, and the calling test goes on.
template <class T>
void read(T& component, const char* json) {
    // Looked up by C++ type, so an unregistered component is caught here rather than as a puzzling
    // field error.
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find(typeid(T));
    ASSERT_NE(type, nullptr);
    Faults faults;
    // The component is passed as its base class; the type information is what tells which fields
    // it has.
    EXPECT_TRUE(engine::readFields(*type, static_cast<engine::Component*>(&component),
                                   nlohmann::json::parse(json), faults))
        << faults.errors;
}

TEST(RenderRegistration, ComponentsReadTheirFieldsAndValidate) {
    engine::MeshRenderer mesh;
    read(mesh, R"({"m_mesh": "Capsule", "m_color": "#ff000080", "m_lit": false,
                   "m_castShadow": false, "m_material": null})");
    EXPECT_EQ(mesh.m_mesh, engine::PrimitiveMesh::Capsule);
    // The material is null, so the inline colour applies. Its last two digits, 80, are an alpha of
    // 128 / 255, about 0.5, which is below opaque.
    EXPECT_TRUE(mesh.material().transparent());
    EXPECT_FALSE(mesh.m_lit);
    EXPECT_FALSE(mesh.m_castShadow);

    engine::TrailRenderer trail;
    read(trail, R"({"m_time": "Infinity", "m_widthMultiplier": 2, "m_widthStart": -1,
                    "m_widthEnd": 0.5, "m_minVertexDistance": 0.2,
                    "m_colorGradient": {"m_start": [1, 0, 0, 1], "m_end": [1, 0, 0, 0]}})");
    // JSON has no literal for infinity, so the field is written as the string "Infinity".
    EXPECT_EQ(trail.m_time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(trail.m_widthStart, 0.0f) << "a negative width is raised to 0";
    EXPECT_EQ(trail.m_colorGradient.m_end, (engine::Color{1, 0, 0, 0}));

    engine::TrailRenderer negative;
    read(negative, R"({"m_time": -3})");
    // A negative lifetime is no error: the read succeeds and the value is raised to 0.
    EXPECT_EQ(negative.m_time, 0.0f);

    engine::DirectionalLight light;
    read(light, R"({"m_color": [1, 1, 0.9], "m_intensity": -1, "m_ambient": "#808080",
                    "m_shadows": true, "m_shadowStrength": 2})");
    // The read itself succeeds with values out of range; -1 becomes 0 and the strength of 2
    // becomes 1.
    EXPECT_EQ(light.m_intensity, 0.0f);
    EXPECT_EQ(light.m_shadowStrength, 1.0f);
}

TEST(RenderRegistration, AnUnknownMeshIsRefused) {
    engine::MeshRenderer mesh;
    const engine::TypeInfo* type =
        engine::TypeRegistry::instance().find(typeid(engine::MeshRenderer));
    ASSERT_NE(type, nullptr);
    Faults faults;
    // Unlike a number out of range, an unknown enumeration name has no nearest value, so the whole
    // read must report failure.
    EXPECT_FALSE(engine::readFields(*type, static_cast<engine::Component*>(&mesh),
                                    nlohmann::json::parse(R"({"m_mesh": "Cone"})"), faults));
    // The message has to quote the bad word, so that whoever wrote the content can find it.
    EXPECT_NE(faults.errors.find("Cone"), std::string::npos) << faults.errors;
}

}  // namespace
