// The game's window: an SDL window with an OpenGL 3.3 core context.
//
// Resizable, aware of high-density displays (the drawable area may have more pixels than
// the window has units), with vertical sync unless asked otherwise. Opening fails cleanly
// where there is no display: the caller gets the reason and nothing else is touched.
// The window's events are handled by `pumpEvents`: pointer input goes to the pointer
// handler (see pointer_translator.h for the conversion), keys to the key handler (a key's
// own repeats are not new presses; keys down when the window loses the focus go up), Escape
// to the back handler, a close request ends the run.
#pragma once

#include "engine/input/keys.h"
#include "engine/input/pointer.h"
#include "engine/log/result.h"
#include "engine/render/pointer_translator.h"

#include <glm/glm.hpp>

#include <bitset>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Stravo";
    int width = 540;  // window units; portrait by default
    int height = 960;
    bool vsync = true;
    bool visible = true;
};

class Window {
public:
    // What a missing display is reported as.
    static constexpr const char* kNoDisplay = "no display: run with --headless, or under Xvfb";

    // Opens a window with a current OpenGL 3.3 core context; fails when it cannot (with
    // kNoDisplay as the reason when there is no display to open it on).
    static Result<std::unique_ptr<Window>> open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether showing a frame waits for the display's refresh.
    bool vsync() const { return vsync_; }
    glm::ivec2 size() const;          // window units
    glm::ivec2 drawableSize() const;  // pixels
    // Resizes the window to this many window units, leaving or entering full screen first;
    // waits (briefly) for the window system to grant it.
    void resize(glm::ivec2 units, bool fullScreen);
    // Makes its OpenGL context current on this thread.
    void makeCurrent();
    // Shows the frame just drawn.
    void swap();

    // Where pointer events go (none: they are dropped).
    using PointerHandler = std::function<void(const PointerEvent&)>;
    void setPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }
    // Escape asks `handler` to go back; when there is none, or it answers false, the window
    // asks to close (Escape on the first screen quits).
    void setBackHandler(std::function<bool()> handler) { backHandler_ = std::move(handler); }
    // Where key downs (true) and ups go (none: they are dropped).
    using KeyHandler = std::function<void(Key, bool down)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // Handles the pending events; false once the window was asked to close.
    bool pumpEvents();
    bool closeRequested() const { return closeRequested_; }

private:
    Window() = default;
    void emit(const std::vector<PointerEvent>& events);
    void emitKey(Key key, bool down);
    void releaseKeys();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    PointerTranslator pointers_;
    PointerHandler pointerHandler_;
    std::function<bool()> backHandler_;
    KeyHandler keyHandler_;
    std::bitset<kKeyCount> keysDown_;
    bool closeRequested_ = false;
    bool vsync_ = false;
};

}  // namespace engine
