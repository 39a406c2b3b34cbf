/*
 * Registers a component that turns a key press into a PNG of a drawn frame. The frame hook and the
 * registered operation both lead to TakeScreenShot, which settles the file's full path first and
 * then hands the render system a callback that does the writing later. A counter kept in the
 * preferences carries over from shot to shot.
 */
#include "framework/utils/take_screen_shot.h"

#include "engine/content/registration.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/captured_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"

#include <fmt/format.h>

#include <system_error>

namespace {

const auto registered = engine::registerComponent<takeScreenShot>("takeScreenShot")
                            .field("width", &takeScreenShot::width)
                            .field("height", &takeScreenShot::height)
                            .operation("TakeScreenShot", &takeScreenShot::TakeScreenShot);

}  // namespace

void takeScreenShot::onFirstActive() {
    setEnabled(false);
}

void takeScreenShot::onFrame() {
    if (runtime().system<engine::InputSystem>().keyWentDown(engine::Key::G)) {
        TakeScreenShot();
    }
}

void takeScreenShot::TakeScreenShot() {
    engine::Screen& screen = runtime().system<engine::Screen>();
    screen.requestResolution({width, height}, false);
    const glm::ivec2 size = screen.size();
    auto& preferences = runtime().system<engine::Preferences>();
    const int number = preferences.getInt(kNumberKey, 0);
    const std::string name = fmt::format("ScreenShot-{}X{}-{}.png", size.x, size.y, number);

    const std::filesystem::path& data = runtime().options().dataDirectory;
    // Without this check an empty data path joined with kFolder would give a relative path, and
    // the folder would be made in the working directory.
    if (data.empty()) {
        engine::log::error("no data folder to write the screenshot \"{}\" into", name);
        return;
    }
    const std::filesystem::path folder = data / kFolder;
    // With an error code the call reports failure here instead of throwing; a folder that already
    // exists is no error.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        engine::log::error("cannot make the screenshot folder \"{}\": {}", folder.string(),
                           made.message());
        return;
    }
    const std::filesystem::path file = folder / name;
    if (engine::RenderSystem* render = runtime().findSystem<engine::RenderSystem>()) {
        // The path is captured by value because the callback outlives this method's locals.
        render->captureNextFrame([file](engine::CapturedFrame picture) {
            if (engine::Status written = engine::writePng(file, picture); !written) {
                engine::log::error("the screenshot is lost: {}", written.reason());
            } else {
                engine::log::info("wrote screenshot \"{}\"", file.string());
            }
        });
    } else {
        engine::log::error("no window draws a picture: the screenshot \"{}\" is not taken",
                           file.string());
    }
    // The number moves on without waiting for the write, even when no render system exists; the
    // early returns above leave it unchanged.
    preferences.setInt(kNumberKey, number + 1);
}
