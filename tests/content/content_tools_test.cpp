// The manifest, the content check over content/ and over a broken copy, the documented
// example and the inspector dump.
#include "engine/content/content_check.h"
#include "engine/content/manifest.h"
#include "engine/content/scene_dump.h"
#include "engine/platform/files.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

// The tests also reach docs/ and tests/ through the parent of this path, so the variable must name
// the folder without a trailing slash: the parent of "x/content/" is "x/content", not "x". Without
// the variable the tests must run from the folder that holds content/.
std::filesystem::path sourceContent() {
    const char* dir = std::getenv("STRAVO_CONTENT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("content");
}

// Keeps the order of the faults, so the tests that compare against a whole list also pin the order
// of reporting.
std::vector<std::string> texts(const std::vector<engine::ContentFault>& faults) {
    std::vector<std::string> lines;
    for (const auto& fault : faults) {
        lines.push_back(fault.text());
    }
    return lines;
}

TEST(ContentCheck, TheContentFolderHasNoFaults) {
    const engine::ContentCheck check = engine::checkContent(sourceContent());
    EXPECT_TRUE(check.faults.empty()) << content_test::describe(check.faults);
    // An empty or wrong folder could also come back without faults; the minimum number of files
    // shows that something was really checked.
    EXPECT_GE(check.files, 3u);
}

TEST(ContentCheck, ABrokenCopyNamesFileAndPathOfEachFault) {
    const engine::ContentCheck check =
        engine::checkContent(sourceContent().parent_path() / "tests" / "content" / "broken");
    // The whole list is compared, so an extra fault fails as surely as a lost one. It also shows
    // that the check goes on after a broken file, and that one bad template is reported twice: for
    // its own syntax error and at the scene field that uses it.
    EXPECT_EQ(
        texts(check.faults),
        (std::vector<std::string>{
            "manifest.json: $.firstScene: \"Levle\" is not one of the listed scenes",
            "manifest.json: $.scenes[1].file: the scene file \"scenes/lost.json\" does not exist",
            "pictures/broken.png: $: not a PNG or JPEG picture",
            "scenes/level.json: $.objects[0].components[0].fields.fieldOfView: expected a "
            "number, found a string (Camera on \"Main Camera\")",
            "scenes/level.json: $.objects[0].components[0].fields.m_farr: \"m_farr\" is not a "
            "field of Camera (did you mean \"far\"?) (Camera on \"Main Camera\")",
            "scenes/level.json: $.objects[1].children[0].components[0].fields.template: the "
            "template \"templates/enemy.json\" has faults (PlacedTemplate on \"Level/Crate\")",
            "templates/enemy.json: $: malformed JSON at line 3, column 1: syntax error while "
            "parsing object - unexpected ']'; expected '}'",
        }))
        << content_test::describe(check.faults);
}

TEST(ContentCheck, TellsHowManyObjectsEachSceneAndTemplateFileCreates) {
    content_test::TempContent content;
    content.write("crate.json", R"({"object": {"name": "Crate", "children": [{"name": "Lid"}]}})");
    content.write("scene.json", R"({"objects": [{"name": "Level", "children": [
        {"name": "A", "components": [{"type": "PlacedTemplate", "fields": {"template": "crate.json"}}]},
        {"name": "B", "components": [{"type": "PlacedTemplate", "fields": {"template": "crate.json"}}]}]}]})");
    // Neither this file nor the record file below appears in the counts: this one has an unknown
    // component, which is the single fault expected, and a record creates no objects.
    content.write("broken.json", R"({"object": {"name": "X", "components": [{"type": "Nope"}]}})");
    content.write("stats.json", R"({"record": "Stats", "fields": {"hp": 3}})");
    const engine::ContentCheck check = engine::checkContent(content.root());
    ASSERT_EQ(check.faults.size(), 1u) << content_test::describe(check.faults);
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const auto& file : check.objects) {
        counts.emplace_back(file.file, file.count);
    }
    // The crate file creates Crate and Lid, which is 2. The scene has Level, A and B, and A and B
    // each place one crate, so 3 + 2 * 2 = 7.
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::size_t>>{{"crate.json", 2},
                                                                        {"scene.json", 7}}))
        << "three objects of its own and two crates of two";
}

TEST(ContentCheck, AFontFamilyIsFoundWhereTheDesktopGameFindsIt) {
    content_test::TempContent content;
    content.write("label.json", R"({"object": {"name": "Label", "components": [
        {"type": "ContentProbe", "fields": {"font": "WenQuanYi Micro Hei"}}]}})");
    content.write("other.json", R"({"object": {"name": "Label", "components": [
        {"type": "ContentProbe", "fields": {"font": "No Such Family"}}]}})");
    // Only the folder is passed, so the check has to find the desktop font folders by itself. The
    // first family must be installed on the machine; otherwise label.json would be at fault as
    // well.
    const engine::ContentCheck check = engine::checkContent(content.root());
    ASSERT_EQ(check.faults.size(), 1u) << content_test::describe(check.faults);
    EXPECT_EQ(check.faults[0].file, "other.json");
}

TEST(Manifest, ScenesAreRegisteredInOrderAndLoadByNameOrNumber) {
    content_test::TempContent content;
    content.write("manifest.json", R"({"scenes": [{"name": "Main", "file": "main.json"},
                                                  {"name": "Game", "file": "game.json"}]})");
    content.write("main.json", R"({"objects": [{"name": "Menu"}]})");
    content.write("game.json", R"({"objects": [{"name": "Board"}]})");
    auto runtime = content.runtime();
    const auto manifest = engine::loadManifestScenes(*runtime);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->firstScene, "Main") << "the first listed scene when none is named";
    ASSERT_EQ(runtime->scenes().entries().size(), 2u);
    // Build numbers follow the order of the list and start at 0, so "Game", listed second, has
    // number 1, and loading scene 1 below must bring up its "Board".
    EXPECT_EQ(runtime->scenes().find("Game")->buildNumber, 1);
    runtime->loadScene(1);
    // Each load is followed by one frame before the current scene is searched; keep that order
    // when adding checks here.
    runtime->runFrame();
    EXPECT_NE(runtime->currentScene().find("Board"), nullptr);
    runtime->loadScene("Main");
    runtime->runFrame();
    EXPECT_NE(runtime->currentScene().find("Menu"), nullptr);
}

TEST(Manifest, FaultsOfTheManifestItself) {
    content_test::TempContent content;
    content.write("manifest.json",
                  R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": 3},
                                                  {"file": "c.json"}], "first": "A"})");
    engine::ContentFaults faults;
    // One pass must collect every fault rather than stop at the first. The second entry alone
    // yields two, a repeated name and a number for its file, and the unknown key comes after the
    // scenes although it belongs to the manifest itself. The scene files are not written here and
    // no fault mentions them, so loading the manifest does not look for them.
    EXPECT_FALSE(engine::ContentManifest::load(content.root(), faults));
    EXPECT_EQ(texts(faults.list()),
              (std::vector<std::string>{
                  "manifest.json: $.scenes[1].name: the scene \"A\" is listed twice",
                  "manifest.json: $.scenes[1].file: expected a string, found a whole number",
                  "manifest.json: $.scenes[2]: a scene is {\"name\": ..., \"file\": ...}",
                  "manifest.json: $.first: unknown key \"first\" (the manifest has scenes, "
                  "firstScene, comment)",
              }));
}

// A manifest that is not a regular file (a FIFO would block the start for ever) or is
// larger than a content file may be is a fault of the manifest, read no further.
TEST(Manifest, OnlyARegularFileOfBoundedSizeIsRead) {
    // Each case puts something unusual at the manifest's path; `says` is only a part of the
    // expected message, since the full text also holds the path of the temporary folder.
    const struct {
        const char* what;
        std::function<void(const content_test::TempContent&)> make;
        const char* says;
    } cases[] = {
        {"a FIFO",
         [](const content_test::TempContent& content) {
             // Opening a FIFO for reading waits until something opens it for writing, which
             // nothing does here, so a loader that opened it first would hang this test instead of
             // failing it. A failed assertion leaves only this lambda, and the loop below still
             // runs its own checks.
             ASSERT_EQ(::mkfifo((content.root() / "manifest.json").c_str(), 0600), 0);
         },
         "is a FIFO, not a regular file"},
        {"a folder",
         [](const content_test::TempContent& content) {
             std::filesystem::create_directory(content.root() / "manifest.json");
         },
         "is a folder, not a regular file"},
        {"too large",
         [](const content_test::TempContent& content) {
             // The text is well-formed JSON with a key the manifest knows, so its size is the only
             // thing wrong with it: the spaces alone fill the limit and the 15 characters around
             // them go past it.
             content.write(
                 "manifest.json",
                 "{\"comment\": \"" + std::string(engine::kContentJsonLimit.bytes, ' ') + "\"}");
         },
         "more than the 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content_test::TempContent content;
        c.make(content);
        engine::ContentFaults faults;
        EXPECT_FALSE(engine::ContentManifest::load(content.root(), faults));
        ASSERT_EQ(faults.size(), 1u);
        const std::string text = faults.list().front().text();
        // The message must give the full path on disk, unlike the faults above, which name the
        // file relative to the content folder.
        EXPECT_NE(text.find((content.root() / "manifest.json").string()), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

// The example of docs/content-format.md is the example scene of content/, word for word.
TEST(ContentFormatDoc, TheDocumentedExampleIsTheExampleThatLoads) {
    std::ifstream doc(sourceContent().parent_path() / "docs" / "content-format.md");
    ASSERT_TRUE(doc);
    std::stringstream text;
    text << doc.rdbuf();
    const std::string markdown = text.str();
    for (const std::string file : {"scenes/example.json", "templates/example_crate.json"}) {
        // The marker takes in the opening fence and its line break, so the block found after it
        // starts with the first character of the JSON.
        const std::string marker = "<!-- example: " + file + " -->\n```json\n";
        const std::size_t start = markdown.find(marker);
        ASSERT_NE(start, std::string::npos) << "the doc shows " << file;
        const std::size_t begin = start + marker.size();
        // The block runs up to the closing fence and keeps the line break before it, so the real
        // file must end with one too. Without a closing fence the length becomes huge and the rest
        // of the document is taken, which then fails the comparison.
        const std::string block = markdown.substr(begin, markdown.find("```", begin) - begin);
        std::ifstream real(sourceContent() / file);
        std::stringstream contents;
        contents << real.rdbuf();
        // A file that cannot be opened leaves `contents` empty and fails here, because the block
        // in the document is not empty.
        EXPECT_EQ(block, contents.str()) << file;
    }
}

TEST(SceneDump, ShowsEveryObjectWithTheFieldsOfItsComponents) {
    engine::RuntimeOptions options;
    options.contentDirectory = sourceContent();
    engine::Runtime runtime(std::move(options));
    const auto manifest = engine::loadManifestScenes(runtime);
    ASSERT_TRUE(manifest);
    runtime.loadScene("Example");
    // The frame runs before the dump, so the loaded scene and the template copy it places are
    // there to be listed.
    runtime.runFrame();
    const engine::Json dump = engine::dumpScenes(runtime);
    const engine::Json& scene = dump["scenes"][0];
    EXPECT_EQ(scene["name"], "Example");
    const engine::Json& camera = scene["objects"][0];
    EXPECT_EQ(camera["name"], "Main Camera");
    EXPECT_EQ(camera["components"][0]["type"], "Camera");
    EXPECT_EQ(camera["components"][0]["fields"]["fieldOfView"], 50.0);
    // The number is compared as a double. A float 0.3 merely widened to double would come out near
    // 0.300000012 and not be equal, so the dump has to give the plain decimal.
    EXPECT_EQ(camera["components"][0]["fields"]["near"], 0.3);
    const engine::Json& crate = scene["objects"][1]["children"][1];
    // An asset field is dumped as its content path, the same form a scene file uses, while the
    // objects made from that template show up as children of the object that placed it.
    EXPECT_EQ(crate["components"][0]["fields"]["template"], "templates/example_crate.json");
    EXPECT_EQ(crate["children"][0]["name"], "Crate") << "the placed copy is part of the scene";
    // The dump covers more than the loaded scene: this entry follows it, so code that reads the
    // dump should pick scenes by name and not assume there is just one.
    EXPECT_EQ(dump["scenes"][1]["name"], "survivors");
}

}  // namespace
