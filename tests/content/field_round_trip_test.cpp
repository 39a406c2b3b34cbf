// Every field type read from a file, written back by the inspector and read again.
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/content/scene_dump.h"
#include "engine/content/template_entries.h"
#include "engine/scene/type_registry.h"
#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using content_test::Mood;
using content_test::Mover;
using content_test::Probe;
using engine::Json;

namespace {

// Puts a component's fields through a file, into memory, back out as JSON and in again. The
// fixture writes the files these values name by path into a content folder, load() builds a scene
// around the values and returns its probe, and one test checks the members against the text. A
// second test dumps the probe, loads the dump as a new scene and wants the second dump to equal
// the first. A last test checks when a component corrects its values. Paths here must match what
// SetUp writes, and object references what probeScene builds.
const char* kProbeFields = R"({
  "m_flag": true,
  "m_int": -2147483648,
  "m_unsigned": 4000000000,
  "m_float": 0.1,
  "m_infinite": "-Infinity",
  "text": "héllo, 世界",
  "m_vec2": [1.5, -2],
  "m_vec3": [1, 2, 3],
  "m_vec4": [1, 2, 3, "Infinity"],
  "m_euler": [10, 20, 30],
  "m_quaternion": {"quaternion": [0, 0, 2, 2]},
  "m_colour": [0.25, 0.5, 0.75],
  "m_hexColour": "#ff800040",
  "m_mood": "Sleepy",
  "m_moodByNumber": 5,
  "m_object": "Target",
  "m_mover": "#target",
  "template": "templates/thing.json",
  "m_moverTemplate": "templates/mover.json",
  "picture": "pictures/a.png",
  "m_textFile": "texts/note.txt",
  "font": "DejaVu Sans",
  "m_statsFile": "records/boss.json",
  "m_flags": [true, false, true],
  "m_ints": [3, 1, 2],
  "m_points": [[0, 0, 1], [0, 1, 0]],
  "m_objects": ["Target", "Target/Child", null],
  "m_pictures": ["pictures/a.png", "pictures/b.jpg"],
  "m_stats": {"hp": 7, "tags": ["boss", "slow"], "mood": "Angry"},
  "m_squad": {"leader": {"hp": 3}, "members": [{"speed": "Infinity"}, {"hp": 9, "mood": 7}]}
})";

// `fields` goes in unquoted, so it must be the text of a whole JSON object. Target comes with an
// id and a child because the probe's values refer to it three ways: by path, as "#target" and
// through "Target/Child".
std::string probeScene(const std::string& fields) {
    return R"({"objects": [
      {"name": "Target", "id": "target", "components": [{"type": "ContentMover"}],
       "children": [{"name": "Child"}]},
      {"name": "Holder", "components": [{"type": "ContentProbe", "fields": )" +
           fields + R"(}]}
    ]})";
}

class FieldRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        content.write("templates/thing.json", R"({"object": {"name": "Thing"}})");
        content.write("templates/mover.json",
                      R"({"object": {"name": "M", "components": [{"type": "ContentMover"}]}})");
        content.writePng("pictures/a.png", 3, 2);
        content.writeJpeg("pictures/b.jpg", 16, 8);
        // The byte-order mark is the three bytes EF BB BF. A hex escape takes in every hex digit
        // that follows, so the text after the BF must not begin with a digit or a letter from a to
        // f; the n of "note" ends it.
        content.write("texts/note.txt", "\xEF\xBB\xBFnote: ünïcode\n");
        content.write("records/boss.json",
                      R"({"record": "ArmouredStats", "fields": {"hp": 40, "armour": 3}})");
    }

    // Loads `text` as a scene and answers its probe.
    Probe* load(const std::string& name, const std::string& text) {
        content.write("scenes/" + name + ".json", text);
        runtime->scenes().add(name, [file = "scenes/" + name + ".json"](engine::Scene& scene) {
            return engine::buildSceneFile(scene, file);
        });
        EXPECT_TRUE(runtime->loadScene(name));
        runtime->runFrame();
        // ASSERT_ macros return without a value and so cannot be used in a function that returns a
        // pointer. A failed load is reported here, and the caller's null check stops the test.
        EXPECT_EQ(runtime->currentScene().name(), name);
        return runtime->findFirst<Probe>();
    }

    // Must stay above `runtime`: members are initialised in the order declared, and the runtime is
    // made from this object. They are destroyed in reverse, so it also outlives the runtime.
    content_test::TempContent content;
    std::unique_ptr<engine::Runtime> runtime = content.runtime();
};

TEST_F(FieldRoundTrip, EveryFieldTypeReadsWhatTheFileSays) {
    const Probe* probe = load("First", probeScene(kProbeFields));
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->m_flag);
    EXPECT_EQ(probe->m_int, INT32_MIN);
    EXPECT_EQ(probe->m_unsigned, 4000000000u);
    EXPECT_FLOAT_EQ(probe->m_float, 0.1f);
    EXPECT_EQ(probe->m_infinite, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(probe->m_text, "héllo, 世界");
    EXPECT_EQ(probe->m_vec2, glm::vec2(1.5f, -2.0f));
    EXPECT_EQ(probe->m_vec3, glm::vec3(1, 2, 3));
    EXPECT_TRUE(std::isinf(probe->m_vec4.w));
    EXPECT_NEAR(glm::length(probe->m_quaternion), 1.0f, 1e-6f);
    // [0, 0, 2, 2] has length sqrt(8), about 2.83; scaled to length 1, z becomes 2 / 2.83 = 0.707,
    // the root of a half.
    EXPECT_NEAR(probe->m_quaternion.z, std::sqrt(0.5f), 1e-6f);
    const glm::vec3 back = engine::quatToEulerDegrees(probe->m_euler);
    EXPECT_NEAR(back.x, 10.0f, 1e-3f);
    EXPECT_NEAR(back.y, 20.0f, 1e-3f);
    EXPECT_NEAR(back.z, 30.0f, 1e-3f);
    EXPECT_EQ(probe->m_colour, (engine::Color{0.25f, 0.5f, 0.75f, 1.0f}));
    // "#ff800040" is read in pairs: 0x80 = 128 for green, and the fourth pair, 0x40 = 64, for
    // alpha.
    EXPECT_NEAR(probe->m_hexColour.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(probe->m_hexColour.a, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(probe->m_mood, Mood::Sleepy);
    EXPECT_EQ(probe->m_moodByNumber, Mood::Angry);

    engine::SceneObject* target = runtime->currentScene().find("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(probe->m_object.get(), target);
    EXPECT_EQ(probe->m_mover.get(), target->component<Mover>());
    ASSERT_EQ(probe->m_objects.size(), 3u);
    EXPECT_EQ(probe->m_objects[1].get(), target->find("Child"));
    EXPECT_EQ(probe->m_objects[2].get(), nullptr);

    ASSERT_TRUE(probe->m_template);
    EXPECT_EQ(probe->m_template->objects().front().name, "Thing");
    ASSERT_TRUE(probe->m_moverTemplate);
    Mover* copy = probe->m_moverTemplate.makeCopy(*runtime);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object().name(), "M");
    ASSERT_TRUE(probe->m_picture);
    EXPECT_EQ(probe->m_picture->width, 3);
    EXPECT_EQ(probe->m_picture->height, 2);
    EXPECT_EQ(probe->m_picture->pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(probe->m_picture->pixels[3], 255) << "RGB pictures get an opaque alpha";
    ASSERT_EQ(probe->m_pictures.size(), 2u);
    EXPECT_EQ(probe->m_pictures[0], probe->m_picture) << "one path is one cached asset";
    EXPECT_EQ(probe->m_pictures[1]->width, 16);
    ASSERT_TRUE(probe->m_textFile);
    EXPECT_EQ(probe->m_textFile->text, "note: ünïcode\n") << "the byte-order mark is dropped";
    ASSERT_TRUE(probe->m_font);
    EXPECT_GT(probe->m_font->bytes.size(), 100000u);
    ASSERT_TRUE(probe->m_statsFile);
    EXPECT_EQ(probe->m_statsFile->hp, 40);
    // The cast is unchecked and relies on boss.json naming the record ArmouredStats; with a plain
    // Stats there, reading `armour` would be undefined behaviour.
    EXPECT_EQ(static_cast<const content_test::ArmouredStats&>(*probe->m_statsFile).armour, 3)
        << "a file of a derived record kind fills a field of its base";

    EXPECT_EQ(probe->m_flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(probe->m_ints, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(probe->m_points.size(), 2u);
    EXPECT_EQ(probe->m_stats.hp, 7);
    EXPECT_FLOAT_EQ(probe->m_stats.speed, 2.0f) << "a field left out keeps its default";
    EXPECT_EQ(probe->m_stats.tags, (std::vector<std::string>{"boss", "slow"}));
    EXPECT_EQ(probe->m_squad.leader.hp, 3);
    ASSERT_EQ(probe->m_squad.members.size(), 2u);
    EXPECT_TRUE(std::isinf(probe->m_squad.members[0].speed));
    EXPECT_EQ(probe->m_squad.members[1].mood, Mood::Sleepy);
}

TEST_F(FieldRoundTrip, WrittenFieldsReadBackToTheSameValues) {
    const Probe* first = load("First", probeScene(kProbeFields));
    ASSERT_NE(first, nullptr);
    // Taken as a value before the second load, because `first` points into a scene that is then
    // gone. Index 0 holds as the probe is Holder's only component.
    const Json written = engine::dumpObject(first->object())["components"][0]["fields"];
    const auto firstPicture = first->m_picture;  // the first scene goes when the second loads

    // Declaration order, names for enumerations, strings for infinities, paths for
    // references and assets.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    std::vector<std::string> declared;
    for (const auto& field : first->typeInfo()->fields) {
        declared.push_back(field.name);
    }
    EXPECT_EQ(keys, declared);
    EXPECT_EQ(written["m_infinite"], "-Infinity");
    EXPECT_EQ(written["m_moodByNumber"], "Angry");
    // The member is a float; widened to a double it would be 0.10000000149..., not equal to the
    // 0.1 compared here, so the writer has to give the short decimal.
    EXPECT_EQ(written["m_float"], 0.1);
    EXPECT_EQ(written["m_object"], "Target");
    // Read as "#target" and written as a path: the dump need not repeat the text it came from,
    // which is why the second dump is compared with the first and not with kProbeFields.
    EXPECT_EQ(written["m_mover"], "Target");
    EXPECT_EQ(written["font"], "DejaVu Sans");
    EXPECT_EQ(written["m_statsFile"], "records/boss.json");
    EXPECT_EQ(written["m_objects"], Json::parse(R"(["Target", "Target/Child", null])"));

    const Probe* second = load("Second", probeScene(written.dump()));
    ASSERT_NE(second, nullptr);
    const Json rewritten = engine::dumpObject(second->object())["components"][0]["fields"];
    EXPECT_EQ(rewritten, written) << rewritten.dump(1);
    EXPECT_EQ(second->m_picture, firstPicture) << "the cache serves both scenes";
    EXPECT_EQ(second->m_object.get(), runtime->currentScene().find("Target"))
        << "references point into the scene they were read in";
}

TEST(FieldCodecs, ValidationRunsAfterTheFieldsAreRead) {
    content_test::TempContent content;
    content.write("t.json", R"({"object": {"name": "M", "components": [
        {"type": "ContentMover", "fields": {"minimum": -4}}]}})");
    auto runtime = content.runtime();
    auto loaded = runtime->system<engine::AssetCache>().load<engine::Template>("t.json");
    ASSERT_TRUE(loaded);
    Mover* mover = loaded->makeCopy<Mover>(*runtime);
    ASSERT_NE(mover, nullptr);
    // The -4 is accepted by the load and is 1 in the copy. Were the correction made before the
    // fields were read, the -4 from the file would have overwritten it.
    EXPECT_EQ(mover->m_minimum, 1);
}

}  // namespace
