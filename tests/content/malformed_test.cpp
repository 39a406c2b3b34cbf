// Broken content files and the one clear fault each must give: the file, the JSON path of
// the fault and what is wrong, with nothing loaded.
#include "engine/content/asset_cache.h"
#include "engine/content/content_check.h"
#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks that broken content is answered with exact fault texts. Each entry of a table holds the
// files of one small content folder and the faults expected; one parameterised test writes the
// files, checks the folder and compares the lists. scene(), mover() and probe() wrap fragments so
// that an entry shows little more than its mistake. Two further tests go past the table: one shows
// that a failed load stays failed in the cache, the other damages a working text by pseudo-random
// edits and requires either success without faults or a refusal with at least one.
struct Case {
    const char* name;
    // Path in the content folder mapped to the file's text. The check covers the whole folder, so
    // a file that is there just to be referred to is checked too and can add faults of its own.
    std::map<std::string, std::string> files;
    // Complete fault texts in the order reported, with the files in name order: bad.png comes
    // before s.json even where s.json is the one naming it. An empty list means that the folder
    // must pass.
    std::vector<std::string> faults;
};

// Takes the objects as one comma-separated list without brackets, so a case can append further
// objects as text after mover(...). With nothing passed it gives a scene that has no objects.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}
// Gives one object, not a scene, so it also serves as the "object" of a template. The fixed name A
// is what the expected texts repeat in (ContentMover on "A"), and as the first object of a scene
// its path is $.objects[0].
std::string mover(const std::string& fields) {
    return R"({"name": "A", "components": [{"type": "ContentMover", "fields": )" + fields + "}]}";
}
std::string probe(const std::string& fields) {
    return R"({"name": "P", "components": [{"type": "ContentProbe", "fields": )" + fields + "}]}";
}

const std::vector<Case> kCases = {
    {"MalformedJson",
     {{"s.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     {"s.json: $: malformed JSON at line 2, column 16: syntax error while parsing object key - "
      "unexpected '}'; expected string literal"}},
    {"KeyWrittenTwice",
     {{"s.json",
       scene(R"({"name": "A", "children": [{"name": "B"}, {"name": "C", "position": [0, 0, 0],
                         "components": [{"type": "ContentMover", "fields": {"speed": 1, "speed": 2}}]}]})")}},
     {"s.json: $.objects[0].children[1].components[0].fields.speed: the key \"speed\" is "
      "written "
      "twice in this object"}},
    {"EmptyFile",
     {{"s.json", ""}},
     {"s.json: $: malformed JSON at line 1, column 1: syntax error while parsing value - "
      "unexpected "
      "end of input; expected '[', '{', or a literal"}},
    {"NumberTooLarge",
     {{"s.json", scene(probe(R"({"m_float": 1e400})"))}},
     {"s.json: $: malformed JSON: number overflow parsing '1e400'"}},
    {"NestedTooDeep",
     {{"s.json",
       [] {
           std::string nested = R"({"name": "Leaf"})";
           // 120 levels: past the objects' limit, inside the JSON nesting limit.
           for (int i = 0; i < 120; ++i) {
               // Each turn adds two JSON levels, an object and its array. With the outer object,
               // the "objects" array and Leaf that makes 2 + 2 x 120 + 1 = 243, under the 256 the
               // parser takes; from 127 turns on the file would pass the JSON limit as well.
               nested = R"({"name": "N", "children": [)" + nested + "]}";
           }
           return scene(nested);
       }()}},
     {"s.json: $.objects[0]" +
      [] {
          std::string path;
          // $.objects[0] is level 1, so 100 steps down give level 101, the first one refused. The
          // deeper ones add no faults.
          for (int i = 0; i < 100; ++i) {
              path += ".children[0]";
          }
          return path;
      }() +
      ": objects are nested more than 100 levels deep (on \"" +
      [] {
          std::string names = "N";
          // 99 additions to the first N make 100 names, one fewer than the levels in the path: the
          // name given is that of the last accepted object, the parent of the refused one.
          for (int i = 0; i < 99; ++i) {
              names += "/N";
          }
          return names;
      }() +
      "\")"}},
    {"NotAnObject", {{"s.json", "[1, 2]"}}, {}},  // plain JSON data that parses is not content
    {"NeitherSceneNorTemplate",
     {{"s.json", R"({"object": {"name": "A"}, "objects": []})"}},
     {"s.json: $: a file has either \"objects\" (a scene) or \"object\" (a template), not both"}},
    {"UnknownTopKey",
     {{"t.json", R"({"object": {"name": "A"}, "objekts": []})"}},
     {"t.json: $.objekts: unknown key \"objekts\" (a file has \"objects\" or \"object\", and may "
      "have \"comment\")"}},
    {"UnknownComponentType",
     {{"s.json", scene(R"({"name": "A", "components": [{"type": "ContentMovr"}]})")}},
     {"s.json: $.objects[0].components[0].type: unknown component type \"ContentMovr\" (did you "
      "mean \"ContentMover\"?) (on \"A\")"}},
    {"UnknownField",
     {{"s.json", scene(mover(R"({"m_sped": 2})"))}},
     {"s.json: $.objects[0].components[0].fields.m_sped: \"m_sped\" is not a field of ContentMover "
      "(did you mean \"speed\"?) (ContentMover on \"A\")"}},
    {"EngineFieldUnderItsOldName",
     {{"s.json", scene(R"({"name": "A", "components": [{"type": "Camera",
                                                    "fields": {"m_fieldOfView": 40}}]})")}},
     {"s.json: $.objects[0].components[0].fields.m_fieldOfView: \"m_fieldOfView\" is the old name "
      "of the field \"fieldOfView\" of Camera: write \"fieldOfView\" (Camera on \"A\")"}},
    {"FieldsOutsideFields",
     {{"s.json", scene(R"({"name": "A", "components": [{"type": "ContentMover", "speed": 2}]})")}},
     {"s.json: $.objects[0].components[0].speed: unknown key \"speed\" (a component has type, "
      "enabled, fields, comment; its configured values go in \"fields\") (on \"A\")"}},
    {"WrongValueType",
     {{"s.json", scene(mover(R"({"speed": "fast"})"))}},
     {"s.json: $.objects[0].components[0].fields.speed: expected a number, found a string "
      "(ContentMover on \"A\")"}},
    {"IntegerOutOfRange",
     {{"s.json", scene(probe(R"({"m_int": 3000000000, "m_unsigned": -1})"))}},
     {"s.json: $.objects[0].components[0].fields.m_int: the number is out of the range of a 32-bit "
      "integer (ContentProbe on \"P\")",
      "s.json: $.objects[0].components[0].fields.m_unsigned: the number is out of the range of an "
      "unsigned 32-bit integer (ContentProbe on \"P\")"}},
    {"FloatOutOfRange",
     {{"s.json", scene(probe(R"({"m_float": 1e300})"))}},
     {"s.json: $.objects[0].components[0].fields.m_float: the number is out of the range of a "
      "32-bit float (use \"Infinity\") (ContentProbe on \"P\")"}},
    {"BadElementInANestedRecord",
     {{"s.json", scene(probe(R"({"m_squad": {"members": [{}, {"tags": ["a", 3]}]}})"))}},
     {"s.json: $.objects[0].components[0].fields.m_squad.members[1].tags[1]: expected a string, "
      "found a whole number (ContentProbe on \"P\")"}},
    {"UnknownEnumName",
     {{"s.json", scene(probe(R"({"m_mood": "Happy", "m_moodByNumber": 4})"))}},
     {"s.json: $.objects[0].components[0].fields.m_mood: \"Happy\" is not a value of Mood (one of: "
      "Calm, Angry, Sleepy) (ContentProbe on \"P\")",
      "s.json: $.objects[0].components[0].fields.m_moodByNumber: 4 is not a value of Mood (one of: "
      "Calm, Angry, Sleepy) (ContentProbe on \"P\")"}},
    {"ZeroQuaternion",
     {{"s.json", scene(probe(R"({"m_quaternion": {"quaternion": [0, 0, 0, 0]}})"))}},
     {"s.json: $.objects[0].components[0].fields.m_quaternion: a quaternion needs a finite length "
      "above zero (ContentProbe on \"P\")"}},
    {"ReferenceToNothing",
     {{"s.json", scene(mover(R"({"m_target": "A/Nose", "m_partner": "#ghost"})"))}},
     {"s.json: $.objects[0].components[0].fields.m_target: no object of this file is at the path "
      "\"A/Nose\" (ContentMover on \"A\")",
      "s.json: $.objects[0].components[0].fields.m_partner: no object of this file has the id "
      "\"ghost\" (ContentMover on \"A\")"}},
    {"ReferenceToAnObjectWithoutTheComponent",
     {{"s.json", scene(mover(R"({"m_partner": "B"})") + R"(, {"name": "B"})")}},
     {"s.json: $.objects[0].components[0].fields.m_partner: \"B\" has no ContentMover "
      "(ContentMover "
      "on \"A\")"}},
    {"AmbiguousPath",
     {{"s.json", scene(mover(R"({"m_target": "B"})") + R"(, {"name": "B"}, {"name": "B"})")}},
     {"s.json: $.objects[0].components[0].fields.m_target: the path \"B\" names 2 objects; give "
      "the "
      "one meant an \"id\" and refer to \"#id\" (ContentMover on \"A\")"}},
    {"DuplicateId",
     {{"s.json", scene(R"({"name": "A", "id": "x"}, {"name": "B", "id": "x"})")}},
     {"s.json: $.objects[1].id: the id \"x\" is used by another object of this file (on \"B\")"}},
    {"ObjectWithoutName",
     {{"s.json", scene(R"({"name": "A", "children": [{"position": [0, 0, 0]}]})")}},
     {"s.json: $.objects[0].children[0]: an object needs a \"name\" (on \"A\")"}},
    {"MisspelledObjectKey",
     {{"s.json", scene(R"({"name": "A", "posision": [0, 0, 0]})")}},
     {"s.json: $.objects[0].posision: unknown key \"posision\" (an object has name, id, active, "
      "position, rotation, scale, components, children, comment) (on \"A\")"}},
    {"BadTransform",
     {{"s.json", scene(R"({"name": "A", "position": [0, 0], "rotation": "up"})")}},
     {"s.json: $.objects[0].position: expected a 3D vector as an array of 3 numbers (on \"A\")",
      "s.json: $.objects[0].rotation: expected a rotation as [x, y, z] degrees or {\"quaternion\": "
      "[x, y, z, w]} (on \"A\")"}},
    {"TransformThatCannotBePlaced",
     {{"s.json", scene(R"({"name": "A", "position": [0, "-Infinity", 0],
                          "rotation": [0, "Infinity", 0], "scale": [1, 0, 1]},
                         {"name": "B", "rotation": {"quaternion": ["Infinity", 0, 0, 1]}})")}},
     {"s.json: $.objects[0].position[1]: expected a finite number, found -Infinity (on \"A\")",
      "s.json: $.objects[0].rotation: rotation angles must be finite (on \"A\")",
      "s.json: $.objects[0].scale[1]: expected a number other than zero (a scale of 0 flattens the "
      "object, and nothing can be placed inside it) (on \"A\")",
      "s.json: $.objects[1].rotation: a quaternion needs a finite length above zero (on \"B\")"}},
    {"InfiniteOrNegativeColliderSizes",
     {{"s.json", scene(R"({"name": "A", "components": [
                            {"type": "BoxCollider", "fields": {"size": [1, "Infinity", -2],
                                                              "center": ["-Infinity", 0, 0]}},
                            {"type": "SphereCollider", "fields": {"radius": "Infinity"}},
                            {"type": "CapsuleCollider", "fields": {"radius": -0.5,
                                                                  "height": "-Infinity"}}]})")}},
     {"s.json: $.objects[0].components[0].fields.size[1]: expected a finite number, found "
      "Infinity (BoxCollider on \"A\")",
      "s.json: $.objects[0].components[0].fields.size[2]: expected a number of 0 or more (a "
      "size), found -2.0 (BoxCollider on \"A\")",
      "s.json: $.objects[0].components[0].fields.center[0]: expected a finite number, found "
      "-Infinity (BoxCollider on \"A\")",
      "s.json: $.objects[0].components[1].fields.radius: expected a finite number, found "
      "Infinity (SphereCollider on \"A\")",
      "s.json: $.objects[0].components[2].fields.radius: expected a number of 0 or more (a "
      "size), found -0.5 (CapsuleCollider on \"A\")",
      "s.json: $.objects[0].components[2].fields.height: expected a finite number, found "
      "-Infinity (CapsuleCollider on \"A\")"}},
    {"MissingAsset",
     {{"s.json", scene(probe(R"({"picture": "pictures/missing.png"})"))}},
     {"s.json: $.objects[0].components[0].fields.picture: the picture \"pictures/missing.png\" "
      "does not exist (ContentProbe on \"P\")"}},
    {"AssetOfTheWrongKind",
     {{"s.json", scene(probe(R"({"picture": "note.txt"})"))}, {"note.txt", "hello"}},
     {"s.json: $.objects[0].components[0].fields.picture: the picture \"note.txt\" is not a "
      "picture file (a picture is one of .png, .jpg, .jpeg) (ContentProbe on \"P\")"}},
    {"AssetPathsThatLeaveContent",
     {{"s.json", scene(probe(R"({"m_pictures": ["../x.png", "/etc/x.png", "a\\x.png"]})"))}},
     {"s.json: $.objects[0].components[0].fields.m_pictures[0]: the picture \"../x.png\" leaves "
      "content/ through \"..\" (ContentProbe on \"P\")",
      "s.json: $.objects[0].components[0].fields.m_pictures[1]: the picture \"/etc/x.png\" is an "
      "absolute path: content paths are relative to content/ (ContentProbe on \"P\")",
      "s.json: $.objects[0].components[0].fields.m_pictures[2]: the picture \"a\\x.png\" uses "
      "'\\': "
      "separate folders with '/' (ContentProbe on \"P\")"}},
    {"UndecodablePicture",
     {{"s.json", scene(probe(R"({"picture": "bad.png"})"))},
      {"bad.png", "\x89PNG\r\n\x1a\nnonsense"}},
     {"bad.png: $: the picture cannot be decoded: unknown image type",
      "s.json: $.objects[0].components[0].fields.picture: the picture \"bad.png\" could not be "
      "loaded (ContentProbe on \"P\")"}},
    {"TemplateFieldNamingASceneFile",
     {{"s.json", scene(probe(R"({"template": "other.json"})"))}, {"other.json", scene("")}},
     {"s.json: $.objects[0].components[0].fields.template: \"other.json\" is a scene file (it "
      "has "
      "\"objects\"); a template has one \"object\" (ContentProbe on \"P\")"}},
    {"TemplateOfTheWrongKind",
     {{"s.json", scene(probe(R"({"m_moverTemplate": "t.json"})"))},
      {"t.json", R"({"object": {"name": "T", "components": [{"type": "ContentProbe"}]}})"}},
     {"s.json: $.objects[0].components[0].fields.m_moverTemplate: the template \"t.json\" has no "
      "ContentMover on its root object (ContentProbe on \"P\")"}},
    {"BrokenTemplateNamedByAScene",
     {{"s.json", scene(probe(R"({"template": "t.json"})"))},
      {"t.json", R"({"object": )" + mover(R"({"speed": true})") + "}"}},
     {"s.json: $.objects[0].components[0].fields.template: the template \"t.json\" has faults "
      "(ContentProbe on \"P\")",
      "t.json: $.object.components[0].fields.speed: expected a number, found a boolean "
      "(ContentMover on \"A\")"}},
    {"TemplatesInACircle",
     {{"a.json", R"({"object": )" + probe(R"({"template": "b.json"})") + "}"},
      {"b.json", R"({"object": )" + probe(R"({"template": "a.json"})") + "}"}},
     {"a.json: $.object.components[0].fields.template: the template \"b.json\" has faults "
      "(ContentProbe on \"P\")",
      "b.json: $.object.components[0].fields.template: the template \"a.json\" refers back to "
      "itself: a.json -> b.json -> a.json (ContentProbe on \"P\")"}},
    {"RecordFileOfAnotherKind",
     {{"s.json", scene(probe(R"({"m_statsFile": "squad.json"})"))},
      {"squad.json", R"({"record": "Squad", "fields": {}})"}},
     {"s.json: $.objects[0].components[0].fields.m_statsFile: the record Stats \"squad.json\" has "
      "faults (ContentProbe on \"P\")",
      "squad.json: $.record: Squad is not a kind of Stats"}},
    {"RecordFileFaults",
     {{"r.json", R"({"record": "Squad", "fields": {"leader": {"hp": "x"}}, "extra": 1})"}},
     {"r.json: $.extra: unknown key \"extra\" (a record file has record, fields, comment)",
      "r.json: $.fields.leader.hp: expected a whole number, found a string"}},
    {"RecordTypeUsedAsComponent",
     {{"s.json", scene(R"({"name": "A", "components": [{"type": "Stats"}]})")}},
     {"s.json: $.objects[0].components[0].type: \"Stats\" is a record type, not a component (on "
      "\"A\")"}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The plain TEST cases further down share the name Malformed but not this fixture: TEST derives
// from ::testing::Test, and the parameterised suite is registered as Files/Malformed. GetParam()
// is therefore available in the TEST_P body alone.
class Malformed : public ::testing::TestWithParam<Case> {};

TEST_P(Malformed, GivesItsFault) {
    const Case& c = GetParam();
    content_test::TempContent content;
    for (const auto& [path, text] : c.files) {
        content.write(path, text);
    }
    // Works from the files on disk, so all of them have to be written first. No file is named as a
    // starting point; the folder is searched, which is how r.json is found in RecordFileFaults,
    // where nothing refers to it.
    const engine::ContentCheck check = engine::checkContent(content.root());
    std::vector<std::string> found;
    for (const auto& fault : check.faults) {
        found.push_back(fault.text());
    }
    // Whole lists are compared, so a fault too many, a missing one or a change of order fails the
    // case as surely as wrong wording.
    EXPECT_EQ(found, c.faults) << content_test::describe(check.faults);
}

// The returned text becomes part of the test name, for example
// Files/Malformed.GivesItsFault/EmptyFile. GoogleTest wants these names unique and free of spaces
// and punctuation, which limits what Case::name may hold.
INSTANTIATE_TEST_SUITE_P(Files, Malformed, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Malformed, AFailedLoadIsRememberedAndGivesTheSameFaultsAgain) {
    content_test::TempContent content;
    content.write("t.json", R"({"object": {"name": "A", "components": [{"type": "Nope"}]}})");
    auto runtime = content.runtime();
    auto& cache = runtime->system<engine::AssetCache>();
    engine::ContentFaults first;
    engine::ContentFaults second;
    EXPECT_FALSE(cache.load("t.json", typeid(engine::Template), first).asset);
    content.write("t.json", R"({"object": {"name": "A"}})");  // fixed on disk: not read again
    // "./t.json" is another spelling of the same path. If the cache kept it apart from "t.json",
    // the new text would be read and the load would succeed.
    EXPECT_FALSE(cache.load("./t.json", typeid(engine::Template), second).asset);
    EXPECT_EQ(first.list(), second.list());
    // Together with the comparison above this rules out two lists that are equal because both are
    // empty.
    EXPECT_EQ(first.size(), 1u);
}

}  // namespace

namespace {

// Damaged copies of a file that uses every kind of value: each either loads or gives faults
// that name the file; none crashes (the suite runs under the sanitizers).
TEST(Malformed, DamagedFilesGiveFaultsAndNeverCrash) {
    content_test::TempContent content;
    // The files that the starting text refers to exist and stay intact, so an undamaged reference
    // can be resolved and the faults come from the edits. The damaged text itself is not written
    // to disk but passed to the parser.
    content.write("t.json",
                  R"({"object": {"name": "T", "components": [{"type": "ContentMover"}]}})");
    content.writePng("p.png", 2, 2);
    const std::string original = R"({"objects": [
      {"name": "A", "id": "a", "position": [1, 2, 3], "rotation": {"quaternion": [0, 0, 0, 1]},
       "components": [{"type": "ContentMover", "fields": {"m_target": "B", "m_partner": "#a",
                       "m_waypoints": ["A", "B/C"], "speed": "Infinity"}}]},
      {"name": "B", "active": false, "children": [{"name": "C", "scale": [1, 1, 1]}],
       "components": [{"type": "ContentProbe", "fields": {"template": "t.json", "picture": "p.png",
           "m_colour": "#ff00ff", "m_mood": "Angry", "m_squad": {"members": [{"hp": 2, "tags": ["x"]}]},
           "m_unsigned": 7, "m_flags": [true], "m_euler": [0, 90, 0]}}]}
    ]})";
    // One runtime serves all 1500 rounds, so whatever its cache has taken in during one round is
    // there for the next.
    auto runtime = content.runtime();
    // A fixed start value makes each run produce the same damage, so a failing round can be
    // repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential generator in unsigned arithmetic, where wrapping at 2^32 is well
        // defined. Its lowest bits repeat quickly, the last one merely alternating, and the
        // remainders by 4 below would follow a cycle of 4; dropping 8 bits avoids that.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // JSON punctuation, digits and letters, so an edit can change the structure as well as the
    // inside of a string. The last three are a backslash, which starts an escape, a control
    // character, which JSON does not allow bare in a string, and the byte 0xFF, which does not
    // occur in UTF-8.
    const std::string alphabet = "{}[]\",:0123456789.-e#/ abcnrtuxyzABINfl\\\x01\xff";
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // Needs a text that is not empty, as a remainder by zero is undefined; the refill at
            // the end of each turn sees to that.
            const std::size_t at = next() % text.size();
            switch (next() % 4) {
                case 0:
                    text[at] = alphabet[next() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + next() % 8);
                    break;
                case 2:
                    text.insert(at, 1, alphabet[next() % alphabet.size()]);
                    break;
                default:
                    // Cuts the text off, as a half-written file would be. `at` may be 0, which
                    // leaves nothing.
                    text = text.substr(0, at);
                    break;
            }
            if (text.empty()) {
                text = "{";
            }
        }
        engine::ContentFaults faults;
        // parse() and check() add to the same list. A null result ends the expression below before
        // check() is called, so a text refused here has only the parser's faults.
        const auto parsed = engine::Template::parse(text, "damaged.json", faults);
        const bool ok = parsed && parsed->check(*runtime, faults);
        if (ok) {
            ++loaded;
            EXPECT_TRUE(faults.empty());
        } else {
            // ASSERT ends the test at the first silent refusal and prints the damaged text, which
            // is what is needed to repeat it.
            ASSERT_FALSE(faults.empty()) << text;
            for (const auto& fault : faults) {
                EXPECT_FALSE(fault.file.empty());
                EXPECT_EQ(fault.path.front(), '$') << fault.text();
            }
        }
    }
    // Without this the test would also pass if every round were refused.
    EXPECT_GT(loaded, 0) << "some damage (in a string, say) still loads";
}

}  // namespace
