// Text: UTF-8 decoding, line breaking in Latin and Chinese, alignment, fonts and fallbacks,
// and the glyph atlas.
#include "engine/content/font_file.h"
#include "engine/log/log.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_label.h"
#include "engine/ui/text_layout.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Follows text from bytes to atlas pixels. decodeUtf8 turns bytes into code points, layoutText
// breaks them into lines and gives each glyph a face and a pen position, TextLabel does this for
// an element and its font, and GlyphAtlas keeps the drawn glyphs. Faces come from the FontLibrary
// of a runtime, so a runtime has to exist before any text is laid out. The layout, label and atlas
// tests rely on DejaVu Sans and WenQuanYi Micro Hei being installed, while the font source tests
// build runtimes over temporary folders to control where a family is found.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// After a bad byte the decoder goes on with the very next one, so a broken sequence yields one
// U+FFFD per byte and not one for the whole. ED A0 80 would spell the surrogate U+D800 and gives
// three; F4 90 80 80 would spell U+110000 and gives four. "a" before a cut sequence and "x" after
// a stray byte both survive.
TEST(Utf8Test, DecodesAndReplacesEachBadByte) {
    const DecodeCase cases[] = {
        {"ascii", "Go!", U"Go!"},
        {"Chinese", "\xE5\x85\xB3\xE5\x8D\xA1", U"\u5173\u5361"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"cut short", "a\xE5\x85", U"a\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "\x80x", U"\uFFFDx"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(engine::decodeUtf8(c.bytes), c.expected) << c.name;
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime();

    engine::FontLibrary& fonts() { return runtime->system<engine::FontLibrary>(); }
    // A style is only as good as its lookup: the font is null if the family cannot be found, which
    // is why the test of installed fonts checks it first. The fallbacks supply characters the main
    // face lacks.
    engine::TextStyle style(const char* family = "DejaVu Sans") {
        engine::TextStyle s;
        s.font = fonts().face(family);
        s.fallbacks = fonts().fallbacks();
        s.size = 40.0f;
        return s;
    }
    static std::vector<float> baselines(const engine::TextLayout& layout) {
        std::vector<float> ys;
        for (const auto& g : layout.glyphs) {
            // Compares with the last height only, so it counts lines correctly as long as glyphs
            // come line by line. A line without glyphs adds no entry.
            if (ys.empty() || ys.back() != g.pen.y) {
                ys.push_back(g.pen.y);
            }
        }
        return ys;
    }
};

TEST_F(TextLayoutTest, FontsOfBothScriptsAreInstalled) {
    ASSERT_TRUE(style().font) << "fonts-dejavu-core";
    ASSERT_TRUE(style("WenQuanYi Micro Hei").font) << "fonts-wqy-microhei";
    EXPECT_NE(style().font->glyphIndex(U'A'), 0);
    // Glyph index 0 is the font's "missing glyph", so it tells that the face lacks the character.
    EXPECT_EQ(style().font->glyphIndex(U'\u5173'), 0)
        << "DejaVu has no Chinese: the fallback draws it";
}

TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndBreaksOverlongWords) {
    const engine::TextStyle s = style();
    // Widths are measured, not written down, so the test holds for whatever metrics the installed
    // font has.
    const float wordWidth = engine::layoutText("hello", s, {1000, 100}).extent.x;
    // One and a half words of room: "hello" fits, "hello world" does not, so the only break is at
    // the space.
    const auto wrapped = engine::layoutText("hello world", s, {wordWidth * 1.5f, 100});
    EXPECT_EQ(wrapped.lineWidths.size(), 2u);
    EXPECT_NEAR(wrapped.lineWidths[0], wordWidth, 1e-3f)
        << "the space that ends the line takes no room";
    // "hello" takes glyphs 0 to 4 and the space leaves none, so the second word begins at index 5.
    EXPECT_EQ(wrapped.glyphs[5].codepoint, U'w');
    EXPECT_FLOAT_EQ(wrapped.glyphs[5].pen.x, 0.0f) << "the second word starts the second line";
    EXPECT_EQ(baselines(wrapped).size(), 2u);

    const auto broken = engine::layoutText("abcdefghij", s, {wordWidth, 100});
    EXPECT_GE(broken.lineWidths.size(), 2u)
        << "a word wider than the box breaks between characters";
    for (float w : broken.lineWidths) {
        EXPECT_LE(w, wordWidth + 1e-3f);
    }

    // Takes a copy with wrapping off, so that the shared style still wraps for the check below.
    const auto single = engine::layoutText("hello world",
                                           [&] {
                                               auto n = s;
                                               n.wrap = false;
                                               return n;
                                           }(),
                                           {wordWidth, 100});
    EXPECT_EQ(single.lineWidths.size(), 1u) << "without wrapping the line runs past the box";

    const auto lines = engine::layoutText("a\nb\n\nc", s, {1000, 100});
    EXPECT_EQ(lines.lineWidths.size(), 4u) << "every line break counts, an empty line too";
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersAndComesFromTheFallbackFace) {
    const engine::TextStyle s = style();
    const auto one = engine::layoutText("\u5173", s, {1000, 100});
    ASSERT_EQ(one.glyphs.size(), 1u);
    EXPECT_EQ(one.glyphs[0].face->family(), "WenQuanYi Micro Hei");
    const float charWidth = one.extent.x;

    // Room for two and a half characters, so the third starts a new line although no space
    // precedes it. The first four glyphs are Chinese, which makes index 4 the first Latin one.
    const auto wrapped =
        engine::layoutText("\u6BCF\u65E5\u5956\u52B1 Level 3", s, {charWidth * 2.5f, 1000});
    // Two characters a line, then the Latin words on their own lines.
    EXPECT_EQ(wrapped.lineWidths.size(), 4u);
    EXPECT_NEAR(wrapped.lineWidths[0], charWidth * 2.0f, 1e-2f);
    EXPECT_EQ(wrapped.glyphs[2].codepoint, U'\u5956');
    EXPECT_FLOAT_EQ(wrapped.glyphs[2].pen.x, 0.0f);
    EXPECT_EQ(wrapped.glyphs[4].face->family(), "DejaVu Sans") << "Latin stays in the label's face";
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
    engine::TextStyle s = style();
    const glm::vec2 box(600, 300);
    s.alignment = engine::Alignment::UpperLeft;
    const auto upperLeft = engine::layoutText("Shop", s, box);
    s.alignment = engine::Alignment::MiddleCenter;
    const auto centred = engine::layoutText("Shop", s, box);
    s.alignment = engine::Alignment::LowerRight;
    const auto lowerRight = engine::layoutText("Shop", s, box);
    const float width = upperLeft.extent.x;
    // The descent is negative, since it lies below the baseline, and ascent - descent is the
    // height of the line. With an ascent of 30 and a descent of -10, one line is 40 high; centred
    // in 300 its bottom is at 130 and its baseline at 140.
    const engine::VerticalMetrics m = s.font->verticalMetrics(s.size);

    EXPECT_FLOAT_EQ(upperLeft.glyphs[0].pen.x, 0.0f);
    // The y axis points up from the bottom of the box, so the first line hangs one ascent below
    // the top edge, and in the lowest position its baseline stands just high enough for the
    // descenders.
    EXPECT_NEAR(upperLeft.glyphs[0].pen.y, box.y - m.ascent, 1e-3f);
    EXPECT_NEAR(centred.glyphs[0].pen.x, (box.x - width) / 2.0f, 1e-3f);
    EXPECT_NEAR(centred.glyphs[0].pen.y, (box.y - (m.ascent - m.descent)) / 2.0f - m.descent,
                1e-3f);
    EXPECT_NEAR(lowerRight.glyphs[0].pen.x, box.x - width, 1e-3f);
    EXPECT_NEAR(lowerRight.glyphs[0].pen.y, -m.descent, 1e-3f);
}

class TextLabelTest : public testing_support::UiTest {};

TEST_F(TextLabelTest, FontCanBeReplacedAtRunTimeAndUnknownFamiliesFallBack) {
    engine::SceneObject& object = element("Label", nullptr, {0, 0}, {800, 100});
    auto& label = object.addComponent<engine::TextLabel>();
    label.setText("Play");
    EXPECT_EQ(label.layout().glyphs[0].face->family(), "DejaVu Sans");
    label.setFont("WenQuanYi Micro Hei");
    EXPECT_EQ(label.layout().glyphs[0].face->family(), "WenQuanYi Micro Hei");

    // Capturing starts before the unknown name is set, so the message is counted whether it is
    // logged by setFont or by the layout that follows.
    engine::ScopedLogCapture log;
    label.setFont("No Such Font");
    EXPECT_EQ(label.layout().glyphs[0].face->family(), "DejaVu Sans");
    // New text needs a new layout with the same unknown font; the count of 1 below shows that the
    // second one does not log again.
    label.setText("Again");
    label.layout();
    EXPECT_EQ(
        log.errors(
            "Font \"No Such Font\" is not a known font family; texts in it use \"DejaVu Sans\""),
        1)
        << "reported once";
}

// Where a runtime's fonts come from: content/fonts/ before the search paths, font files by
// their content path, and nothing the runtime learnt outlives it.
class FontSourceTest : public ::testing::Test {
protected:
    testing_support::TemporaryFolder content{"fonts"};
    testing_support::TemporaryFolder elsewhere{"font-folder"};

    // Gives full control of the sources: the temporary content folder plus exactly the places
    // passed in. An empty list leaves content as the only source.
    std::unique_ptr<engine::Runtime> runtimeWith(std::vector<std::filesystem::path> search) {
        engine::RuntimeOptions options;
        options.contentDirectory = content.path();
        options.fontSearchPaths = std::move(search);
        return std::make_unique<engine::Runtime>(std::move(options));
    }
    // Returns the first match among the desktop font folders, or an empty path if there is none.
    static std::filesystem::path system(const char* file) {
        for (const auto& folder : engine::desktopFontFolders()) {
            if (std::filesystem::exists(folder / file)) {
                return folder / file;
            }
        }
        return {};
    }
    void place(const std::filesystem::path& to, const char* systemFile) {
        std::filesystem::create_directories(to.parent_path());
        // This overload throws when the source is missing or the target already exists, so a font
        // that is not installed fails the test here instead of leaving the folder empty.
        std::filesystem::copy_file(system(systemFile), to);
    }
    static int advanceOf(const engine::FontFace& face, char32_t c) {
        // Measured at size 1000 so that small differences between faces survive the cut to whole
        // numbers.
        return static_cast<int>(face.advance(face.glyphIndex(c), 1000.0f));
    }
};

TEST_F(FontSourceTest, AFamilyIsLookedForInContentFontsThenInEachSearchPlace) {
    ASSERT_FALSE(system("DejaVuSans-Bold.ttf").empty()) << "fonts-dejavu-core";
    // The bold file under the plain family's file name: which one is read shows in the widths.
    place(elsewhere / "DejaVuSans.ttf", "DejaVuSans-Bold.ttf");
    // The runtime lives only inside the lambda and just the number leaves it. Zero stands for "no
    // face", and the checks below refuse it before the widths are compared.
    const int boldWidth = [&] {
        auto runtime = runtimeWith({elsewhere.path()});
        const auto face = runtime->system<engine::FontLibrary>().face("DejaVu Sans");
        return face ? advanceOf(*face, U'W') : 0;
    }();
    const int plainWidth = [&] {
        auto runtime = runtimeWith({system("DejaVuSans.ttf")});  // a file, named as it is
        const auto face = runtime->system<engine::FontLibrary>().face("DejaVu Sans");
        return face ? advanceOf(*face, U'W') : 0;
    }();
    ASSERT_GT(boldWidth, 0);
    ASSERT_GT(plainWidth, 0);
    EXPECT_NE(boldWidth, plainWidth);

    place(content / "fonts/DejaVuSans.ttf", "DejaVuSans.ttf");
    // Both places now hold a DejaVuSans.ttf, plain in content and bold in the search folder.
    // Getting the plain width back means that content won; the bold width would mean the search
    // folder was asked first.
    auto runtime = runtimeWith({elsewhere.path()});
    const auto face = runtime->system<engine::FontLibrary>().face("DejaVu Sans");
    ASSERT_TRUE(face);
    EXPECT_EQ(advanceOf(*face, U'W'), plainWidth) << "content/fonts/ comes first";
}

TEST_F(FontSourceTest, AFontFileUnderContentIsNamedByItsPath) {
    place(content / "fonts/Title.ttf", "DejaVuSans-Bold.ttf");
    auto runtime = runtimeWith({});
    engine::FontLibrary& fonts = runtime->system<engine::FontLibrary>();
    const auto face = fonts.face("fonts/Title.ttf");
    ASSERT_TRUE(face);
    // The family reported is the path that was asked for, not the name stored in the font.
    EXPECT_EQ(face->family(), "fonts/Title.ttf");

    engine::ScopedLogCapture log;
    // An unknown font normally ends in DejaVu Sans, but this runtime has no search places and its
    // content holds only Title.ttf, so the result is null.
    EXPECT_FALSE(fonts.face("../outside.ttf")) << "no default face either: none is found";
    EXPECT_TRUE(log.sink().contains("Font \"../outside.ttf\" cannot be loaded"));
}

// Both runtimes ask for the same family in one process. The first has nowhere to look and fails;
// if that miss were kept in anything shared, the second would fail too.
TEST_F(FontSourceTest, WhatOneRuntimeFailedToFindIsNotRememberedByTheNext) {
    {
        engine::ScopedLogCapture log;
        auto bare = runtimeWith({});
        EXPECT_FALSE(bare->system<engine::FontLibrary>().face("DejaVu Sans"));
        EXPECT_EQ(log.errors("Font \"DejaVu Sans\" has no file DejaVuSans.ttf in content/fonts/ "
                             "or the font search paths; texts in it use \"DejaVu Sans\""),
                  1);
    }
    auto searching = runtimeWith(engine::desktopFontFolders());
    EXPECT_TRUE(searching->system<engine::FontLibrary>().face("DejaVu Sans"));
}

TEST(GlyphAtlasTest, PacksGlyphsOnceAndReportsWhenFull) {
    auto runtime = testing_support::makeRuntime();
    const auto face = runtime->system<engine::FontLibrary>().face("WenQuanYi Micro Hei");
    ASSERT_TRUE(face);
    // Starts 64 pixels wide and may grow to 128.
    engine::GlyphAtlas atlas(64, 128);
    const engine::AtlasGlyph* first = atlas.glyph(*face, face->glyphIndex(U'\u5173'), 20);
    ASSERT_TRUE(first);
    EXPECT_GT(first->size.x, 10);
    // Comparing pointers shows that the same entry comes back, which equal contents would not
    // prove. The entry also has to stay in place while others are added, since it is read again
    // below.
    EXPECT_EQ(atlas.glyph(*face, face->glyphIndex(U'\u5173'), 20), first)
        << "kept, not drawn again";
    EXPECT_NE(atlas.glyph(*face, face->glyphIndex(U'\u5173'), 21), first)
        << "each pixel size is its own glyph";

    // Some coverage was written inside the glyph's box.
    int ink = 0;
    for (int y = 0; y < first->size.y; ++y) {
        for (int x = 0; x < first->size.x; ++x) {
            // One byte of coverage per pixel, stored row by row; 64 is the atlas width and so the
            // length of a row. Each comparison adds 1 for a pixel more than half covered.
            ink += atlas.pixels()[static_cast<std::size_t>(first->position.y + y) * 64 +
                                  first->position.x + x] > 128;
        }
    }
    EXPECT_GT(ink, 20);

    int placed = 0;
    // The range holds 64 characters, and a null result means there is no room left. At a full 20
    // pixels each, three fit across and three down, about nine in all, so the loop stops long
    // before its end.
    for (char32_t c = U'\u4E00'; c < U'\u4E40'; ++c) {
        if (!atlas.glyph(*face, face->glyphIndex(c), 20)) {
            break;
        }
        ++placed;
    }
    EXPECT_LT(placed, 64) << "a 64-pixel atlas cannot hold 64 glyphs of 20 pixels";
    // Clearing with true also grows the atlas, here from 64 to its limit of 128. The glyphs are
    // dropped, so the entry held in "first" is not to be used from here on.
    atlas.clear(true);
    EXPECT_EQ(atlas.size(), 128);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_TRUE(atlas.atLargestSize());
}

}  // namespace
