// Drawing the interface test layout with OpenGL into a PNG, and checking what was drawn.
//
// Needs a display (run under `xvfb-run -a`); without one the test is skipped. The picture is
// written to ui_test_layout.png in the test's working folder, or to $STRAVO_UI_SNAPSHOT.
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"
#include "tests/ui/ui_test_layout.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The display's and the GL driver's own allocations (some in a driver unloaded before the
// leak check runs, so no suppression by name can reach them) are not ours to free: leak
// checking pauses while the window and the context come and go and while GL draws. The
// interface's own allocations are checked by the headless suites.
struct LeakCheckPause {
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
struct LeakCheckPause {};
#endif

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        [[maybe_unused]] const LeakCheckPause pause;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no display: " << SDL_GetError();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ =
            SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) {
            GTEST_SKIP() << "no GL 3.3 core context: " << SDL_GetError();
        }
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWidth, kHeight);
    }

    void TearDown() override {
        [[maybe_unused]] const LeakCheckPause pause;
        if (context_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &colour_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }

    // The framebuffer's pixels, rows from the top.
    std::vector<std::uint8_t> readPixels() const {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<std::uint8_t> flipped(pixels.size());
        const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y) {
            std::copy_n(&pixels[static_cast<std::size_t>(kHeight - 1 - y) * row], row,
                        &flipped[y * row]);
        }
        return flipped;
    }

    // A pixel at screen coordinates (bottom-left origin).
    static glm::ivec4 at(const std::vector<std::uint8_t>& top, int x, int y) {
        const std::uint8_t* p = &top[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
};

TEST_F(RenderTest, TestLayoutDrawsPanelButtonSliderAndBothScripts) {
    auto runtime = testing_support::makeRuntime();
    const testing_support::UiTestLayout layout = testing_support::buildUiTestLayout(*runtime);
    runtime->runFrame();
    auto& ui = runtime->system<engine::UiSystem>();

    const std::vector<std::uint8_t> pixels = [&] {
        [[maybe_unused]] const LeakCheckPause pause;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.drawOverlay(kWidth, kHeight);
        return readPixels();
    }();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const char* custom = std::getenv("STRAVO_UI_SNAPSHOT");
    const std::string file = custom ? custom : "ui_test_layout.png";
    ASSERT_NE(stbi_write_png(file.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4), 0)
        << file;
    std::printf("interface test layout written to %s\n", file.c_str());

    // The canvas is 1080x1920 units drawn at half scale. Left of the button's caption its
    // colour shows plain.
    const auto& buttonRect = *layout.button->component<engine::LayoutRect>();
    const glm::ivec2 centre(
        engine::applyAffine(buttonRect.localToScreen(), buttonRect.rect().center()));
    EXPECT_EQ(centre, glm::ivec2(270, (1920 - 160 - 930) / 2));
    const glm::ivec4 button = at(pixels, centre.x - 130, centre.y);
    EXPECT_NEAR(button.r, 56, 3);
    EXPECT_NEAR(button.g, 140, 3);
    EXPECT_NEAR(button.b, 237, 3);
    // Text drew glyphs: count the dark pixels on the title line and the red ones on the
    // Chinese line.
    int titleInk = 0;
    int chineseInk = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < 30; ++y) {
            titleInk += at(pixels, x, (1920 - 160 - 50 - 60) / 2 + y - 15).r < 120;
            const glm::ivec4 c = at(pixels, x, (1920 - 160 - 180 - 50) / 2 + y - 15);
            chineseInk += c.r > 150 && c.g < 120;
        }
    }
    EXPECT_GT(titleInk, 300);
    EXPECT_GT(chineseInk, 300);

    // Pressing the button darkens it in the next drawing.
    runtime->system<engine::EventSystem>().deliver(
        {0, engine::PointerPhase::Press, glm::vec2(centre)});
    [[maybe_unused]] const LeakCheckPause pause;
    glClear(GL_COLOR_BUFFER_BIT);
    ui.drawOverlay(kWidth, kHeight);
    EXPECT_LT(at(readPixels(), centre.x - 130, centre.y).b, 200);
    ui.releaseGraphics();
    runtime.reset();
}

}  // namespace
