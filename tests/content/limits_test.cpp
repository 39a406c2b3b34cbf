// The limits of one load, each at its edge and far past it: how deep JSON nests, how wide an
// object may be, how many objects and how deep a nesting templates placing templates may
// make, and how long a chain of files loading one inside another may be. Past each, a file
// is refused with a fault that says where, and nothing crashes (the suite runs under the
// sanitizers, with their larger stack frames).
#include "engine/content/asset_cache.h"
#include "engine/content/content_check.h"
#include "engine/content/content_json.h"
#include "engine/content/manifest.h"
#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using content_test::Calls;

namespace {

// Generates content in code and hands it to one of three entry points: the JSON parser, the check
// of a whole content folder, or a load through a runtime. Refusals are compared as complete texts,
// so the position, the numbers and the chain of files named all have to be right. Two generators
// write chains of templates, one multiplying the objects and one deepening their nesting, and
// separate limits apply to the total of objects, their depth and the number of files followed.
// Accepted sizes are tested beside refused ones, so a limit that moves either way shows up.
std::vector<std::string> texts(const std::vector<engine::ContentFault>& faults) {
    std::vector<std::string> lines;
    for (const auto& fault : faults) {
        lines.push_back(fault.text());
    }
    return lines;
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// "t03.json": files of a generated chain, numbered so they sort in chain order.
std::string numbered(int index) {
    // Two digits is a minimum width, so 7 gives t07.json and 399 gives t399.json, both well inside
    // 16 bytes. Name order matches chain order up to t99; t100.json sorts before t11.json, which
    // does not matter to the 400-file chain, since that one is entered by name at t00.
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.json", index);
    return name;
}

std::string placedTemplate(const std::string& file) {
    return R"({"type": "PlacedTemplate", "fields": {"template": ")" + file + R"("}})";
}

// ---- JSON nesting ----

struct Nesting {
    const char* name;
    // Counts the outer array as level 1, so depth 256 means one array around 255 objects.
    std::size_t depth;
    bool refused;
};

// An array holding objects nested `depth - 1` deep, each with a second member after the
// nested one (so every object grows once its deep member is in it), on its second line.
std::string nestedText(std::size_t depth) {
    return "[\n  " + repeated(R"({"a": )", depth - 1) + "1" + repeated(R"(, "b": 2})", depth - 1) +
           "\n]";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Nesting; without it the parameter is printed as raw bytes.
void PrintTo(const Nesting& c, std::ostream* out) {
    *out << c.name;
}

class JsonNesting : public ::testing::TestWithParam<Nesting> {};

TEST_P(JsonNesting, IsRefusedPastTheLimitWithItsLineAndColumn) {
    const Nesting& c = GetParam();
    engine::ContentFaults faults;
    const std::optional<engine::Json> value =
        engine::parseContentJson(nestedText(c.depth), "deep.json", faults);
    if (!c.refused) {
        ASSERT_TRUE(value) << content_test::describe(faults.list());
        const engine::Json* inner = &(*value)[0];
        // `inner` starts at level 2, the object in the array. At depth 256 the loop takes 254
        // steps down and stops at the innermost object, whose "a" is 1 and not another object.
        for (std::size_t level = 2; level < c.depth; ++level) {
            ASSERT_EQ((*inner)["b"], 2);
            inner = &(*inner)["a"];
        }
        EXPECT_EQ((*inner)["a"], 1) << "the innermost value is whole";
        return;
    }
    // Depth 257 and depth 20000 give the same fault, at column 2 + 1530 + 1 = 1533, because it
    // marks the first level past the limit, however much follows. The 256 and 255 below are
    // written out and must follow any change to kMaxJsonDepth.
    EXPECT_FALSE(value);
    // The array opens level 1; on line 2 each "{"a": " (6 bytes) opens one more, so level
    // 257 opens after 255 of them, past the two spaces.
    EXPECT_EQ(texts(faults.list()),
              (std::vector<std::string>{"deep.json: $: arrays and objects are nested more than "
                                        "256 levels deep at line 2, column " +
                                        std::to_string(2 + 255 * 6 + 1)}));
}

INSTANTIATE_TEST_SUITE_P(Depths, JsonNesting,
                         ::testing::Values(Nesting{"AtTheLimit", engine::kMaxJsonDepth, false},
                                           Nesting{"OnePast", engine::kMaxJsonDepth + 1, true},
                                           Nesting{"ThousandsDeep", 20000, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- wide files ----

constexpr int kWide = 200000;

// Every generated member ends in a comma, so `last` has to be one more member; an empty one would
// leave a trailing comma and malformed JSON.
std::string wideObject(int members, const std::string& last) {
    std::string text = R"({"wide": {)";
    for (int i = 0; i < members; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    }
    return text + last + "}}";
}

TEST(WideFiles, AWideObjectIsReadWholeInTheOrderWritten) {
    engine::ContentFaults faults;
    const auto value = engine::parseContentJson(
        wideObject(kWide, "\"end\": " + std::to_string(kWide)), "wide.json", faults);
    ASSERT_TRUE(value) << content_test::describe(faults.list());
    const engine::Json& wide = (*value)["wide"];
    ASSERT_EQ(wide.size(), static_cast<std::size_t>(kWide) + 1);
    auto member = wide.begin();
    // The order is checked and not just the content: a container sorted by key would give k0, k1,
    // k10 where k2 is due. ASSERT stops at the first difference instead of reporting up to 200000.
    for (int i = 0; i < kWide; ++i, ++member) {
        ASSERT_EQ(member.key(), "k" + std::to_string(i));
        ASSERT_EQ(member.value(), i);
    }
    EXPECT_EQ(member.key(), "end");
}

TEST(WideFiles, AKeyWrittenTwiceInAWideObjectIsNamed) {
    engine::ContentFaults faults;
    // k123456 is among the generated k0 to k199999, so its second copy comes more than 76000
    // members after the first.
    EXPECT_FALSE(
        engine::parseContentJson(wideObject(kWide, R"("k123456": 0)"), "wide.json", faults));
    EXPECT_EQ(
        texts(faults.list()),
        (std::vector<std::string>{
            "wide.json: $.wide.k123456: the key \"k123456\" is written twice in this object"}));
}

TEST(WideFiles, AnArrayOfManyObjectsIsReadWhole) {
    std::string text = "[";
    for (int i = 0; i < kWide; ++i) {
        text += (i ? ", " : "") + std::string(R"({"n": )") + std::to_string(i) + "}";
    }
    engine::ContentFaults faults;
    const auto value = engine::parseContentJson(text + "]", "list.json", faults);
    ASSERT_TRUE(value);
    ASSERT_EQ(value->size(), static_cast<std::size_t>(kWide));
    EXPECT_EQ((*value)[kWide - 1]["n"], kWide - 1);
}

TEST(WideFiles, EveryOneOfManyFaultsIsKept) {
    content_test::TempContent content;
    constexpr int kFields = 30000;
    std::string fields;
    for (int i = 0; i < kFields; ++i) {
        fields += (i ? ", " : "") + std::string("\"x") + std::to_string(i) + "\": 1";
    }
    content.write(
        "s.json",
        R"({"objects": [{"name": "A", "components": [{"type": "ContentMover", "fields": {)" +
            fields + "}}]}]}");
    const engine::ContentCheck check = engine::checkContent(content.root());
    ASSERT_EQ(check.faults.size(), static_cast<std::size_t>(kFields));
    // The last unknown field written has to be the last fault, which shows that the list is
    // neither cut short nor reordered at its end.
    EXPECT_EQ(check.faults.back().text(),
              "s.json: $.objects[0].components[0].fields.x" + std::to_string(kFields - 1) +
                  ": \"x" + std::to_string(kFields - 1) +
                  "\" is not a field of ContentMover (ContentMover on \"A\")");
}

// ---- templates placing templates ----

// Template files t00 ... t(n-1): each root places `copies` copies of the next; the last is
// a root with a mover.
void writeMultiplyingChain(const content_test::TempContent& content, int files, int copies) {
    // Object counts follow from the last file back: 1 there, then 1 + copies x the count of the
    // next file. With 10 copies that runs 1, 11, 111; with 1 copy it is a plain chain of one
    // object per file.
    for (int i = 0; i < files; ++i) {
        std::string components;
        if (i + 1 < files) {
            for (int c = 0; c < copies; ++c) {
                components += (c ? ", " : "") + placedTemplate(numbered(i + 1));
            }
        } else {
            components = R"({"type": "ContentMover"})";
        }
        content.write(numbered(i),
                      R"({"object": {"name": "T", "components": [)" + components + "]}}");
    }
}

TEST(LoadBudget, TemplatesThatMultiplyPastTheBudgetAreRefusedNamingTheChain) {
    content_test::TempContent content;
    writeMultiplyingChain(content, 6, 10);  // t05 makes 1 object, t04 11, ... t00 111111
    const engine::ContentCheck check = engine::checkContent(content.root());
    EXPECT_EQ(texts(check.faults),
              (std::vector<std::string>{
                  "t00.json: $.object.components[0]: with the templates placed in it, one load of "
                  "this file makes 111111 objects, more than the 100000 one load may make (most "
                  "through t00.json -> 10 x t01.json -> 10 x t02.json -> 10 x t03.json -> 10 x "
                  "t04.json -> 10 x t05.json)"}));
    // Counts are listed for the accepted files only: t00, with 111111, is missing, while t01
    // stays, although t00 places it.
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const auto& file : check.objects) {
        counts.emplace_back(file.file, file.count);
    }
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::size_t>>{{"t01.json", 11111},
                                                                        {"t02.json", 1111},
                                                                        {"t03.json", 111},
                                                                        {"t04.json", 11},
                                                                        {"t05.json", 1}}));
}

TEST(LoadBudget, ASceneOverTheBudgetIsRefusedBeforeAnyCopyIsMade) {
    content_test::TempContent content;
    writeMultiplyingChain(content, 5, 10);  // t01 makes 1111 objects
    std::string spots;
    // Each Spot is 1 object plus the 1111 of t01, so the 100 of them make 111200. No single
    // template here is over the limit; the sum is.
    for (int i = 0; i < 100; ++i) {
        spots += std::string(i ? ", " : "") + R"({"name": "Spot", "components": [)" +
                 placedTemplate("t01.json") + "]}";
    }
    content.write("level.json", R"({"objects": [)" + spots + "]}");
    content.write("fine.json", R"({"objects": [{"name": "Fine"}]})");
    auto runtime = content.runtime();
    runtime->scenes().add("Fine",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "fine.json"); });
    runtime->scenes().add("Level",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "level.json"); });
    runtime->loadScene("Fine");
    runtime->runFrame();
    // Read once Fine is running, so that the comparison below measures what the refused load built
    // and does not assume the counter began at zero.
    const int live = Calls::live;

    engine::ScopedLogCapture log;
    runtime->loadScene("Level");
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().name(), "Fine");
    EXPECT_EQ(Calls::live, live) << "no copy of a placed template was built";
    EXPECT_EQ(log.errors("level.json: $.objects[0].components[0]: with the templates placed in "
                         "it, one load of this file makes 111200 objects, more than the 100000 "
                         "one load may make (most through level.json -> 100 x t01.json -> 10 x "
                         "t02.json -> 10 x t03.json -> 10 x t04.json)"),
              1);
}

// Template files t00 ... t(n-1), each `levels` objects deep, whose deepest object places the
// next.
void writeDeepChain(const content_test::TempContent& content, int files, int levels) {
    for (int i = 0; i < files; ++i) {
        std::string object = R"({"name": "T")";
        if (i + 1 < files) {
            object += R"(, "components": [)" + placedTemplate(numbered(i + 1)) + "]";
        }
        object += "}";
        // The text grows from the inside out: the deepest object, with its placement if another
        // file follows, is wrapped in parents. Counting starts at 1 because that object is a level
        // already, so 25 levels take 24 wrappings.
        for (int level = 1; level < levels; ++level) {
            object = R"({"name": "T", "children": [)" + object + "]}";
        }
        content.write(numbered(i), R"({"object": )" + object + "}");
    }
}

TEST(LoadBudget, NestingThroughPlacedTemplatesIsBoundedLikeNestingInAFile) {
    content_test::TempContent content;
    writeDeepChain(content, 5, 25);  // t01 nests 100 deep, the most allowed; t00 125
    const engine::ContentCheck check = engine::checkContent(content.root());
    std::string path = "$.object";
    for (int level = 1; level < 25; ++level) {
        path += ".children[0]";
    }
    EXPECT_EQ(texts(check.faults),
              (std::vector<std::string>{
                  "t00.json: " + path +
                  ".components[0]: with the templates placed in it, objects of this file nest "
                  "125 levels deep, more than 100 (through t00.json -> t01.json -> t02.json -> "
                  "t03.json -> t04.json)"}));
    // t00 is left out as refused. t01 counts 100 objects because the four files from it on hold 25
    // each, one per level.
    ASSERT_EQ(check.objects.size(), 4u);
    EXPECT_EQ(check.objects.front().file, "t01.json");
    EXPECT_EQ(check.objects.front().count, 100u);
}

struct Chain {
    const char* name;
    int files;
    bool refused;
};

void PrintTo(const Chain& c, std::ostream* out) {
    *out << c.name;
}

class FileChains : public ::testing::TestWithParam<Chain> {};

// Each file of the chain loads inside the one before: a long one is refused at the first
// file past the limit rather than followed down the stack.
TEST_P(FileChains, LongerThanTheCacheFollowsAreRefused) {
    const Chain& c = GetParam();
    content_test::TempContent content;
    // One copy per file keeps the other limits away: 33 files make 33 objects nested 33 deep,
    // below 100000 and 100, so the refusal of that case can come only from the length of the
    // chain.
    writeMultiplyingChain(content, c.files, 1);
    auto runtime = content.runtime();
    engine::ContentFaults faults;
    const auto loaded =
        runtime->system<engine::AssetCache>().load(numbered(0), typeid(engine::Template), faults);
    if (!c.refused) {
        EXPECT_TRUE(loaded.asset) << content_test::describe(faults.list());
        return;
    }
    EXPECT_FALSE(loaded.asset);
    std::string chain;
    // With a limit of 32 this lists t00 to t32, 33 names. The fault itself lies in t31, the last
    // file followed, at the field that names t32.
    for (std::size_t i = 0; i <= engine::AssetCache::kMaxNesting; ++i) {
        chain += (i ? " -> " : "") + numbered(static_cast<int>(i));
    }
    const int last = static_cast<int>(engine::AssetCache::kMaxNesting) - 1;
    const std::string expected =
        numbered(last) + ": $.object.components[0].fields.template: the template \"" +
        numbered(last + 1) + "\" is named through more than 32 files, each loading inside the " +
        "one before: " + chain + " (PlacedTemplate on \"T\")";
    const std::vector<std::string> found = texts(faults.list());
    // Searched for and not compared as the whole list, since each file up the chain may add a
    // fault of its own for the template it names.
    EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end())
        << content_test::describe(faults.list());
}

INSTANTIATE_TEST_SUITE_P(Lengths, FileChains,
                         ::testing::Values(Chain{"AsLongAsAllowed", 32, false},
                                           Chain{"OneTooLong", 33, true},
                                           Chain{"Hundreds", 400, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
