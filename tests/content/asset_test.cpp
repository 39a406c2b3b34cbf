// The asset cache and the asset types of the content layer: each path loaded once, paths
// kept inside content/, pictures, text files, fonts and record files.
#include "engine/content/asset_cache.h"
#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using engine::AssetCache;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own content
// folder, its own runtime and an empty cache.
class AssetTest : public ::testing::Test {
protected:
    AssetCache& cache() { return runtime->system<AssetCache>(); }
    // Goes through the untyped load, which reports a refusal in its result as well as in the fault
    // list. The list is dropped here, so tests that check fault texts pass a list of their own
    // instead.
    std::string reasonFor(const std::string& path, std::type_index type) {
        engine::ContentFaults faults;
        return cache().load(path, type, faults).reason;
    }

    // The folder must stay declared before the runtime: members are built in this order and
    // destroyed in reverse, so the folder exists when the runtime is given its path and is removed
    // only after the runtime is gone.
    content_test::TempContent content;
    std::unique_ptr<engine::Runtime> runtime = content.runtime();
};

TEST_F(AssetTest, EachPathIsLoadedOnceAndKnowsItsPath) {
    content.writePng("pictures/a.png", 4, 4);
    auto first = cache().load<engine::Picture>("pictures/a.png");
    auto second = cache().load<engine::Picture>("pictures/./a.png");
    // Checked before the comparison, because two failed loads would both be null and compare
    // equal. The second spelling has a "./" in it, so one shared asset and a cache size of 1 mean
    // that paths are normalised before they are looked up.
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache().pathOf(first.get()), "pictures/a.png");
    EXPECT_EQ(cache().size(), 1u);
    EXPECT_EQ(&runtime->system<AssetCache>(), &cache()) << "one cache per runtime";
}

TEST_F(AssetTest, PathsMustStayInsideContent) {
    content_test::TempContent outside;
    outside.write("secret.txt", "secret");
    // The name "link.txt" looks harmless as text; only following the link on disk shows where it
    // leads. The folder link under inner/ tests the same for a link in the middle of a path, where
    // the last part is an ordinary file.
    std::filesystem::create_symlink(outside.root() / "secret.txt", content.root() / "link.txt");
    std::filesystem::create_directories(content.root() / "inner");
    std::filesystem::create_directory_symlink(outside.root(), content.root() / "inner" / "out");
    content.write("texts/fine.txt", "fine");
    std::filesystem::create_symlink(content.root() / "texts" / "fine.txt",
                                    content.root() / "alias.txt");

    const std::type_index text = typeid(engine::TextAsset);
    EXPECT_EQ(reasonFor("link.txt", text),
              "the text file \"link.txt\" leads outside content/ through a symbolic link");
    EXPECT_EQ(
        reasonFor("inner/out/secret.txt", text),
        "the text file \"inner/out/secret.txt\" leads outside content/ through a symbolic link");
    // The first ".." undoes "texts" and the second climbs above content/, so this path is refused
    // for its text, with another reason than the links get.
    EXPECT_EQ(reasonFor("texts/../../secret.txt", text),
              "the text file \"texts/../../secret.txt\" leaves content/ through \"..\"");
    EXPECT_EQ(reasonFor((outside.root() / "secret.txt").string(), text),
              "the text file \"" + (outside.root() / "secret.txt").string() +
                  "\" is an absolute path: content paths are relative to content/");
    EXPECT_EQ(reasonFor("", text), "the text file \"\" is an empty path");
    EXPECT_EQ(reasonFor("texts", text), "the text file \"texts\" is not a file");
    ASSERT_TRUE(cache().load<engine::TextAsset>("alias.txt")) << "a link that stays inside is fine";
    EXPECT_EQ(cache().load<engine::TextAsset>("alias.txt")->text, "fine");
}

TEST_F(AssetTest, PicturesArePngOrJpegDecodedToRgba) {
    content.writePng("a.png", 5, 3);
    content.writeJpeg("b.jpeg", 9, 7);
    content.write("fake.png", "GIF89a not a png at all");
    auto png = cache().load<engine::Picture>("a.png");
    auto jpeg = cache().load<engine::Picture>("b.jpeg");
    ASSERT_TRUE(png);
    ASSERT_TRUE(jpeg);
    // The file is written with three channels and decoded to four: 5 x 3 pixels of 4 bytes make 60
    // bytes.
    EXPECT_EQ(png->pixels.size(), 5u * 3u * 4u);
    // The fixture fills byte i with i * 7, so byte 1 of the first pixel is 7. This exact check
    // works for PNG because it is lossless; for the JPEG only the size is compared.
    EXPECT_EQ(png->pixels[0 * 4 + 1], 7) << "second channel of the first pixel, rows from the top";
    EXPECT_EQ(jpeg->width, 9);
    EXPECT_EQ(jpeg->height, 7);

    engine::ContentFaults faults;
    EXPECT_FALSE(cache().load("fake.png", typeid(engine::Picture), faults).asset);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.list()[0].text(), "fake.png: $: not a PNG or JPEG picture");
}

TEST_F(AssetTest, AHugePictureIsRefusedBeforeItIsDecoded) {
    // A PNG header that claims 16000 x 16000 pixels (stb_image alone would try).
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length 21 is passed because the literal holds zero bytes, at which a plain C string
    // would end. Both sides are 0x3e80, which is 16000.
    bytes +=
        std::string("\x00\x00\x00\x0dIHDR\x00\x00\x3e\x80\x00\x00\x3e\x80\x08\x02\x00\x00\x00", 21);
    bytes += std::string(4, '\0');
    std::string error;
    EXPECT_EQ(engine::Picture::decode(
                  {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error),
              nullptr);
    // The bytes stop after the header, so decoding would fail in any case; the message proves that
    // the size was the reason.
    EXPECT_NE(error.find("at most 8192 a side"), std::string::npos) << error;
}

// stb_image copies a JPEG Huffman table's codes into arrays of 256 without checking the counts,
// and decodes a scan with tables never defined: such files are refused before the decoder sees
// them, wherever their segments stand.
TEST_F(AssetTest, AJpegThatWouldLeadTheDecoderOutOfItsHuffmanTablesIsRefused) {
    // A DHT segment of one table whose 16 counts add up to `codes` (the codes left out), its
    // length `length` (the decoder reads the 16 counts even when the length stops before them).
    const auto dht = [](int codes, int length = 2 + 17) {
        std::string table = "\xff\xc4";
        table += '\0';
        // The default length of 19 counts its own two bytes, the table's number and the 16 counts.
        // The high byte is the zero added just before, so lengths must stay below 256.
        table += static_cast<char>(length);
        table += '\x10';  // an AC table, number 0
        // Spreads the total over the counts, at most 255 in each: 4080 fills all 16, while 257
        // becomes 255, 2 and then zeros.
        for (int i = 0; i < 16; ++i) {
            const int count = std::min(255, codes);
            table += static_cast<char>(count);
            codes -= count;
        }
        return table;
    };
    const std::string soi = "\xff\xd8";
    // The DC and the AC table 0, of one code each.
    std::string tables = std::string("\xff\xc4\x00\x26", 4);
    // Each round adds 18 bytes: the table's kind and number, 16 counts of which only the first is
    // 1, and one value. Two rounds and the two length bytes give 38, the 0x26 in the segment
    // header.
    for (const char kind : {'\x00', '\x10'}) {
        tables += kind;
        tables += '\x01';
        tables += std::string(15, '\0');
        tables += '\x00';  // the code's value
    }
    // A scan header, then scan data with a stuffed 0xFF and a restart marker in it.
    const std::string scan = std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 10) +
                             std::string("\x12\xff\x00\x34\xff\xd0\x56", 7);
    // None of these files holds a whole picture, so each fails to decode; `refused` tells whether
    // the failure must be the one about the table size. The 256 codes are the largest total
    // allowed and must fail for some other reason. The case after a scan needs the check to walk
    // over the scan data without taking its stuffed 0xFF or restart marker for the end of the
    // search.
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"4080 codes in the header", soi + dht(4080), true},
        {"257 codes after a scan", soi + tables + scan + dht(257), true},
        {"counts past the end of a short segment", soi + dht(4080, 2 + 5), true},
        {"counts cut by the end of the file", soi + dht(4080).substr(0, 2 + 2 + 1 + 3), true},
        {"256 codes", soi + dht(256), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::Picture::decode(
            {reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()}, error));
        EXPECT_EQ(error == "the JPEG picture has a Huffman table of more than 256 codes", c.refused)
            << error;
    }

    // The first file defines both tables, but only after the scan that needs them. The second
    // defines just the DC table, bytes 4 to 21 of `tables`, with the length 0x14 = 2 + 18, so the
    // scan's AC table is missing.
    for (const std::string& early : {soi + scan + tables, soi + std::string("\xff\xc4\x00\x14", 4) +
                                                              tables.substr(4, 18) + scan}) {
        std::string error;
        EXPECT_FALSE(engine::Picture::decode(
            {reinterpret_cast<const std::uint8_t*>(early.data()), early.size()}, error));
        EXPECT_EQ(error, "a scan of the JPEG picture uses a Huffman table it does not define");
    }
}

TEST_F(AssetTest, TextFilesMustBeUtf8) {
    content.write("good.txt", "caf\xC3\xA9");
    // 0xC3 opens a two-byte character, but 0x28 cannot continue one; the fault points at the
    // opening byte, offset 3. The next file holds "/" spelled in two bytes, which UTF-8 forbids
    // even though the bits could be decoded.
    content.write("bad.txt", "ok \xC3\x28 no");
    content.write("overlong.txt", "\xC0\xAF");
    EXPECT_EQ(cache().load<engine::TextAsset>("good.txt")->text, "café");
    engine::ContentFaults faults;
    EXPECT_FALSE(cache().load("bad.txt", typeid(engine::TextAsset), faults).asset);
    EXPECT_FALSE(cache().load("overlong.txt", typeid(engine::TextAsset), faults).asset);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults.list()[0].text(), "bad.txt: $: not UTF-8 text (a bad byte at offset 3)");
    EXPECT_EQ(faults.list()[1].text(), "overlong.txt: $: not UTF-8 text (a bad byte at offset 0)");
}

TEST_F(AssetTest, FontsByFileOrByFamilyName) {
    // These names are no files in the content folder; they are found through the font folders the
    // fixture gives the runtime, so the fonts must be installed on the machine.
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Bold", "WenQuanYi Micro Hei"}) {
        auto font = cache().load<engine::FontFile>(family);
        ASSERT_TRUE(font) << family;
        EXPECT_GT(font->bytes.size(), 1000u);
    }
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               content.root() / "mine.ttf");
    content.write("broken.ttf", "definitely not a font");
    EXPECT_TRUE(cache().load<engine::FontFile>("mine.ttf"));
    engine::ContentFaults faults;
    EXPECT_FALSE(cache().load("broken.ttf", typeid(engine::FontFile), faults).asset);
    EXPECT_EQ(faults.list().at(0).text(), "broken.ttf: $: not a TrueType or OpenType font");
    EXPECT_EQ(reasonFor("Comic Sans", typeid(engine::FontFile)),
              "the font \"Comic Sans\" does not exist");
}

TEST_F(AssetTest, RecordFilesOfAType) {
    content.write("stats.json", R"({"record": "Stats", "fields": {"hp": 5, "mood": "Angry"}})");
    content.write("armoured.json",
                  R"({"record": "ArmouredStats", "fields": {"hp": 6, "armour": 2}})");
    auto stats = cache().load<content_test::Stats>("stats.json");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->hp, 5);
    EXPECT_EQ(stats->mood, content_test::Mood::Angry);
    auto armoured = cache().load<content_test::ArmouredStats>("armoured.json");
    ASSERT_TRUE(armoured);
    EXPECT_EQ(armoured->armour, 2);
    // The file already loaded as ArmouredStats is asked for as its base type, which must work from
    // the same cache.
    auto asBase = cache().load<content_test::Stats>("armoured.json");
    ASSERT_TRUE(asBase);
    EXPECT_EQ(asBase->hp, 6);

    engine::ContentFaults faults;
    // The other direction is refused, although the same path has already loaded as Stats: an
    // earlier success for one type must not answer for another.
    EXPECT_FALSE(cache().load("stats.json", typeid(content_test::ArmouredStats), faults).asset);
    EXPECT_EQ(faults.list().at(0).text(),
              "stats.json: $.record: Stats is not a kind of ArmouredStats");
}

}  // namespace
