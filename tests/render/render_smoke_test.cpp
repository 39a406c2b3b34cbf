// The renderer in a real window (under Xvfb where there is no display): what reaches the
// picture, read back through a capture and a PNG file.
#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/window.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/window_run.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <glm/gtx/component_wise.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Color;

// A colour as 8-bit channels, for comparing with pixels.
glm::ivec3 bytes(const Color& c) {
    // Rounded rather than cut off: 0.2 becomes 51, and 0.5, which is 127.5, becomes 128.
    return glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f));
}

// Opens a real window with a runtime and render system for each test and offers short ways to
// place cameras, meshes and lights. A test builds its scene, calls capture() and compares pixels
// through at() and expectNear(). TearDown() also fails the test when an error was logged, even if
// the picture was right.
class RenderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Result<testing_support::WindowRun> opened = testing_support::openWindowRun();
        // A fatal failure here skips the test body, but TearDown() still runs, which is fine with
        // both pointers empty.
        ASSERT_TRUE(opened) << opened.reason();
        window_ = std::move(opened->window);
        runtime_ = std::move(opened->runtime);
        render_ = opened->render;
    }
    void TearDown() override {
        runtime_.reset();  // before the window: its teardown releases what the driver holds
        window_.reset();
        EXPECT_EQ(log_.sink().count(engine::LogLevel::Error, ""), 0);
        // Goes through the lines one by one so that the text of each logged error appears in the
        // test output.
        for (const auto& line : log_.sink().lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }

    // A camera at the origin looking along +Z, over a plain background.
    engine::Camera& camera(glm::vec3 position = glm::vec3(0), glm::vec3 degrees = glm::vec3(0)) {
        engine::SceneObject& object = runtime_->createObject("Camera");
        object.transform().setLocalPosition(position);
        object.transform().setLocalEulerAngles(degrees);
        auto& made = object.addComponent<engine::Camera>();
        // Top and bottom get the same colour, so the background has no gradient and any uncovered
        // pixel can be compared with one value.
        made.m_backgroundBottom = made.m_backgroundTop = kBackground;
        return made;
    }
    engine::MeshRenderer& mesh(engine::PrimitiveMesh kind, glm::vec3 position, glm::vec3 scale,
                               Color color, bool lit) {
        engine::SceneObject& object = runtime_->createObject("Mesh");
        object.transform().setLocalPosition(position);
        object.transform().setLocalScale(scale);
        auto& renderer = object.addComponent<engine::MeshRenderer>();
        renderer.m_mesh = kind;
        renderer.m_color = color;
        renderer.m_lit = lit;
        return renderer;
    }
    engine::DirectionalLight& light(glm::vec3 travel) {
        engine::SceneObject& object = runtime_->createObject("Sun");
        // Turns the object so that its +Z axis points along the travel direction. The up vector
        // must not be parallel to that direction, so a steep light takes Z as up instead of Y. The
        // test reads the vector before it is normalised, so {1, -1, 0} takes Z as well.
        object.transform().setRotation(
            glm::quatLookAtLH(glm::normalize(travel),
                              std::abs(travel.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0)));
        return object.addComponent<engine::DirectionalLight>();
    }
    // Runs `frames` frames and captures the last one.
    engine::CapturedFrame capture(int frames = 1) {
        std::optional<engine::CapturedFrame> picture;
        // The last frame is left for the capture: with the default of 1, none are run here.
        runtime_->runFrames(frames - 1);
        // The request is made before the frame it should catch. The callback writes to a local
        // variable, so it has to run within the runFrame() below, which the check after it
        // confirms.
        render_->captureNextFrame(
            [&picture](engine::CapturedFrame frame) { picture = std::move(frame); });
        runtime_->runFrame();
        EXPECT_TRUE(picture.has_value());
        // Without a picture the test has already failed; the empty frame only gives the function
        // something to return.
        return picture.value_or(engine::CapturedFrame{});
    }
    // The pixel at a point of the camera's screen (bottom-left origin).
    static glm::ivec3 at(const engine::CapturedFrame& frame, glm::vec2 screen) {
        const int x = glm::clamp(static_cast<int>(screen.x), 0, frame.width - 1);
        // Captured rows start at the top while screen points count from the bottom. In a frame 100
        // high, screen y = 0 reads row 99. Clamping keeps a point on the far edge, such as y =
        // 100, inside the picture.
        const int y =
            glm::clamp(frame.height - 1 - static_cast<int>(screen.y), 0, frame.height - 1);
        const std::uint8_t* p = frame.pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    static void expectNear(glm::ivec3 actual, glm::ivec3 expected, int tolerance,
                           const char* what) {
        // The largest difference of the three channels counts, so one wrong channel cannot be
        // hidden by two right ones.
        EXPECT_LE(glm::compMax(glm::abs(actual - expected)), tolerance)
            << what << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
            << expected.r << ", " << expected.g << ", " << expected.b << ")";
    }

    static constexpr Color kBackground{0.2f, 0.3f, 0.8f, 1.0f};
    // Declared before the window and the runtime, so it already listens while they are opened and
    // is destroyed after them.
    engine::ScopedLogCapture log_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Runtime> runtime_;
    // A plain pointer that TearDown() does not release. It is taken from the same run as the
    // runtime and must not be used once that is gone.
    engine::RenderSystem* render_ = nullptr;
};

TEST_F(RenderWindow, ABoxInFrontOfTheCameraShowsItsColourOverTheBackground) {
    camera();
    const Color red{1.0f, 0.2f, 0.1f, 1.0f};
    // Unlit, so the pixels show the colour itself and no light is needed in the scene.
    mesh(engine::PrimitiveMesh::Box, {0, 0, 5}, glm::vec3(1), red, false);
    const engine::CapturedFrame frame = capture();
    ASSERT_EQ(glm::ivec2(frame.width, frame.height), window_->drawableSize());

    // Through a PNG file and back, as a screenshot would be.
    const auto file = std::filesystem::temp_directory_path() /
                      ("stravo-smoke-" + std::to_string(::getpid()) + ".png");
    const engine::Status written = engine::writePng(file, frame);
    ASSERT_TRUE(written) << written.reason();
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file stores, so the size computed below is
    // right.
    stbi_uc* png = stbi_load(file.c_str(), &width, &height, &channels, 4);
    std::filesystem::remove(file);
    ASSERT_NE(png, nullptr);
    // The pixels are copied into the frame's own vector, which is why the decoder's buffer can be
    // freed right after.
    engine::CapturedFrame read{width, height,
                               std::vector<std::uint8_t>(png, png + width * height * 4)};
    stbi_image_free(png);
    // PNG keeps every byte, so the match must be exact. It also shows that the rows were written
    // in the same order as they are held.
    ASSERT_EQ(read.rgba, frame.rgba);

    expectNear(at(read, {width / 2, height / 2}), bytes(red), 1, "centre");
    // The tolerance of 1 leaves room for channels that fall between two steps, such as the
    // background's green: 0.3 * 255 = 76.5.
    expectNear(at(read, {0, 0}), bytes(kBackground), 1, "bottom-left corner");
    expectNear(at(read, {width - 1, height - 1}), bytes(kBackground), 1, "top-right corner");
    EXPECT_EQ(read.pixel(0, 0)[3], 255) << "screenshots are opaque";
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 1);
}

// The renderer keeps its lists between frames: every change of the trees between two frames
// shows in the second.
TEST_F(RenderWindow, WhatIsDrawnFollowsTheTreesFromFrameToFrame) {
    camera();
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    // An empty frame first, so the renderer already has lists built when the first box appears.
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 0);
    engine::MeshRenderer& first =
        mesh(engine::PrimitiveMesh::Box, {0, 0, 5}, glm::vec3(1), grey, true);
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 1) << "made";
    // The object is switched off here, not the renderer: the mesh has to disappear while its own
    // enabled flag stays set.
    first.object().setActive(false);
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 0) << "deactivated";
    first.object().setActive(true);
    engine::MeshRenderer& second =
        mesh(engine::PrimitiveMesh::Sphere, {1, 0, 5}, glm::vec3(1), grey, true);
    // Under the first object, the second mesh now depends on its parent, so the parent's later
    // removal concerns both.
    second.object().setParent(&first.object());
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 2) << "activated again, and one under it";
    // Only the component is disabled; its object stays active, and the first box must still be
    // counted.
    second.setEnabled(false);
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 1) << "disabled";
    first.object().destroy();
    runtime_->runFrame();
    EXPECT_EQ(render_->lastFrame().opaqueMeshes, 0) << "destroyed with what is under it";
}

TEST_F(RenderWindow, TheFaceTowardsTheCameraIsTheOneDrawnAndLit) {
    // Light travelling the way the camera looks: the near face is fully lit, the far face
    // (seen only if culling kept the wrong side) would show nothing but ambient light.
    camera();
    auto& sun = light({0, 0, 1});
    sun.m_ambient = {0.2f, 0.2f, 0.2f, 1};
    sun.m_intensity = 0.8f;
    sun.m_color = {1, 1, 1, 1};
    auto& box = mesh(engine::PrimitiveMesh::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1, 1}, true);
    // 0.17 of ambient light plus 0.8 from the sun is 0.97, or 247 of 255. The ambient part alone
    // would be about 43, far outside the tolerance of 2.
    const float expected = 0.2f * 0.85f + 0.8f;
    // A negative scale on one axis reverses the winding of the triangles on screen. If culling
    // ignored that, the mirrored box would show its inside.
    for (const glm::vec3 scale : {glm::vec3(1), glm::vec3(-1, 1, 1)}) {  // a mirrored box too
        box.transform().setLocalScale(scale);
        const engine::CapturedFrame frame = capture();
        expectNear(at(frame, glm::vec2(frame.width, frame.height) * 0.5f),
                   bytes({expected, expected, expected, 1}), 2,
                   scale.x > 0 ? "front face" : "mirrored");
    }
}

TEST_F(RenderWindow, ACasterDarkensTheGroundOnTheFarSideFromTheLight) {
    engine::Camera& view = camera({0, 10, 0}, {90, 0, 0});  // straight down, +X to the right
    light({1, -1, 0});
    // The ground is kept out of the shadow pass, so the count of casters below is the box alone.
    mesh(engine::PrimitiveMesh::Plane, {0, 0, 0}, glm::vec3(1), {1, 1, 1, 1}, true).m_castShadow =
        false;
    // The box spans heights 0.5 to 1.5 and x from -0.5 to 0.5. The light moves one unit along X
    // for each unit it falls, so the shadow starts at -0.5 + 0.5 = 0 and ends at 0.5 + 1.5 = 2.
    mesh(engine::PrimitiveMesh::Box, {0, 1, 0}, glm::vec3(1), {1, 0.5f, 0.2f, 1}, true);
    const engine::CapturedFrame frame = capture();
    EXPECT_EQ(render_->lastFrame().shadowCasters, 1);
    // The box's shadow falls along +X, from x = 0 to 2 on the ground.
    const glm::ivec3 shaded = at(frame, glm::vec2(view.worldToScreen({1.5f, 0, 0})));
    const glm::ivec3 lit = at(frame, glm::vec2(view.worldToScreen({-1.5f, 0, 0})));
    // The same x as the shaded point, but 2.5 along Z, while the box reaches only 0.5 that way. It
    // shows that the darkness has an edge and does not cover the whole far side.
    const glm::ivec3 litFar = at(frame, glm::vec2(view.worldToScreen({1.5f, 0, 2.5f})));
    // The white ground is compared with itself, so the check does not depend on the light's
    // default brightness.
    EXPECT_GT(lit.r - shaded.r, 40) << "shadow " << shaded.r << " against lit ground " << lit.r;
    expectNear(litFar, lit, 2, "ground beside the shadow");
}

TEST_F(RenderWindow, TransparentMeshesBlendOverWhatIsBehindThem) {
    camera();
    mesh(engine::PrimitiveMesh::Box, {0, 0, 5}, glm::vec3(1), {1, 0, 0, 1}, false);
    // Given first, nearer the camera: it must still be drawn after the box behind it.
    mesh(engine::PrimitiveMesh::Box, {0, 0, 3}, glm::vec3(0.5f), {1, 1, 1, 0.5f}, false);
    const engine::CapturedFrame frame = capture();
    // Half of the white plus half of the red behind it gives (1, 0.5, 0.5), which is (255, 128,
    // 128). Drawn in the wrong order, the red would not show through.
    expectNear(at(frame, glm::vec2(frame.width, frame.height) * 0.5f), {255, 128, 128}, 2,
               "white glass over red");
}

TEST_F(RenderWindow, TrailsAreDrawnWithTheirGradient) {
    camera();
    engine::SceneObject& bullet = runtime_->createObject("Bullet");
    auto& trail = bullet.addComponent<engine::TrailRenderer>();
    // No part may age away while the frames run, however long they take.
    trail.m_time = std::numeric_limits<float>::infinity();
    trail.m_widthStart = trail.m_widthEnd = 0.5f;
    // Both ends of the gradient are the same green, so the expected pixel does not depend on where
    // along the trail it lies.
    trail.m_colorGradient = {{0, 1, 0, 1}, {0, 1, 0, 1}};
    for (int i = 0; i <= 10; ++i) {  // across the view, from left to right, 5 ahead
        // x runs from -2 at i = 0 through 0 at i = 5 to 2 at i = 10, so the trail crosses the
        // middle of the picture.
        bullet.transform().setLocalPosition({-2.0f + 0.4f * static_cast<float>(i), 0, 5});
        runtime_->runFrame();
    }
    const engine::CapturedFrame frame = capture();
    expectNear(at(frame, glm::vec2(frame.width, frame.height) * 0.5f), {0, 255, 0}, 1, "trail");
    // Half way between the centre and the top edge, to show that the trail is a band and does not
    // fill the view.
    expectNear(at(frame, {frame.width * 0.5f, frame.height * 0.75f}), bytes(kBackground), 1,
               "above the trail");
}

// Fills the top-left quarter with a colour: what the interface layer's pass would draw.
class CornerOverlay : public engine::OverlayPass {
public:
    void drawOverlay(int width, int height) override {
        size = {width, height};
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts from the bottom, so the upper half starts at height / 2. Taking the rest
        // as height - height / 2 covers an odd size too: 7 rows start at 3 and take 4.
        glScissor(0, height / 2, width / 2, height - height / 2);
        glClearColor(1, 1, 0, 1);
        // A clear obeys the scissor box, so it fills just the quarter without needing a shader or
        // any vertices.
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor test is shared GL state; left on, it would clip whatever is drawn
        // afterwards, including the next frame.
        glDisable(GL_SCISSOR_TEST);
    }
    glm::ivec2 size{0};
};

TEST_F(RenderWindow, OverlaysDrawOverTheSceneBeforeTheCapture) {
    camera();
    mesh(engine::PrimitiveMesh::Box, {0, 0, 20}, glm::vec3(20), {1, 0, 0, 1},
         false);  // fills the view
    CornerOverlay overlay;
    // The overlay is a local variable registered by reference, so it has to be removed again
    // before the test ends.
    render_->addOverlay(overlay);
    const engine::CapturedFrame frame = capture();
    EXPECT_EQ(overlay.size, window_->drawableSize());
    // A quarter from the left and three quarters up is the middle of the overlay's corner; the
    // point below lies in the opposite one. Full and empty channels need no rounding, hence a
    // tolerance of 0.
    expectNear(at(frame, {frame.width * 0.25f, frame.height * 0.75f}), {255, 255, 0}, 0, "overlay");
    expectNear(at(frame, {frame.width * 0.75f, frame.height * 0.25f}), {255, 0, 0}, 0, "scene");

    render_->removeOverlay(overlay);
    // The same spot shows the box again, so neither the overlay nor its colour is left over in a
    // later frame.
    const engine::CapturedFrame after = capture();
    expectNear(at(after, {after.width * 0.25f, after.height * 0.75f}), {255, 0, 0}, 0, "removed");
}

TEST_F(RenderWindow, ItsKeyEventsBecomeKeysWithoutRepeatsAndAFocusLossLiftsThem) {
    std::vector<std::string> seen;
    window_->setKeyHandler([&seen](engine::Key key, bool down) {
        seen.push_back(engine::keyName(key) + (down ? " down" : " up"));
    });
    // The repeat flag is what SDL sets on the extra key-down events sent while a key is held.
    auto key = [](Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return event;
    };
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    for (SDL_Event event :
         {key(SDL_KEYDOWN, SDLK_g), key(SDL_KEYDOWN, SDLK_g, 1), key(SDL_KEYUP, SDLK_g),
          key(SDL_KEYUP, SDLK_g), key(SDL_KEYDOWN, SDLK_F2), key(SDL_KEYDOWN, SDLK_CAPSLOCK),
          key(SDL_KEYDOWN, SDLK_SPACE), focusLost}) {
        // SDL copies the event into its queue, so the loop variable may go away. Everything is
        // queued first and handled by the one pumpEvents() below.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    EXPECT_TRUE(window_->pumpEvents());
    // The repeated G, the second release of G and Caps Lock leave no trace. F2 and Space are still
    // down when the focus goes, and each gets an up of its own; Space comes first although F2 was
    // pressed earlier, so the order is not that of pressing.
    EXPECT_EQ(seen, (std::vector<std::string>{"G down", "G up", "F2 down", "Space down", "Space up",
                                              "F2 up"}));
}

TEST_F(RenderWindow, ItsEventsBecomePointerEventsUntilItIsAskedToClose) {
    std::vector<engine::PointerEvent> seen;
    window_->setPointerHandler(
        [&seen](const engine::PointerEvent& event) { seen.push_back(event); });
    SDL_Event press{};
    // The zeroed event names mouse 0, an ordinary mouse rather than one made up from touches, so
    // the press is not dropped.
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    EXPECT_TRUE(window_->pumpEvents());
    ASSERT_EQ(seen.size(), 1u);
    // Worked out from the real window, because the pixel density depends on the display the test
    // runs on.
    const glm::vec2 scale = glm::vec2(window_->drawableSize()) / glm::vec2(window_->size());
    // The half steps aim at the centre of the point. At double density with a drawable 1920 high,
    // (10, 20) becomes x = 21 and y = 1920 - 41 = 1879.
    EXPECT_EQ(seen[0].position,
              glm::vec2(10.5f * scale.x,
                        static_cast<float>(window_->drawableSize().y) - 20.5f * scale.y));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // The return value is what ends a main loop. The request can also still be read from the
    // window after the call.
    EXPECT_FALSE(window_->pumpEvents());
    EXPECT_TRUE(window_->closeRequested());
}

}  // namespace
