#include "engine/render/window.h"

#include "engine/log/log.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

// Our key for an SDL key code, or Unknown.
Key keyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>('A' + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>('0' + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::Unknown;
    }
}

// SDL's video is started once and left running until the process ends. Stopping it unloads
// the OpenGL driver, and what the driver still holds then shows up in leak reports with no
// name to tell it from ours.
//
// Only drivers that show something to a person count as a display: left to itself, SDL
// falls back to drawing off screen, and the game would run unseen. A driver named in
// SDL_VIDEODRIVER is taken as asked (off-screen screenshots, for one).
bool startVideo() {
    static bool started = false;
    if (started) {
        return true;
    }
    // Our own loop decides when the program ends; SDL must not install signal handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string drivers = asked && *asked ? asked : "";
    if (drivers.empty()) {
        for (const auto& [variable, driver] :
             {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
            if (const char* value = std::getenv(variable); value && *value) {
                drivers += (drivers.empty() ? "" : ",") + std::string(driver);
            }
        }
        if (drivers.empty()) {
            SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started;
}

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
    if (!startVideo()) {
        log::info("SDL video: {}", SDL_GetError());
        return fail(kNoDisplay);
    }
    std::unique_ptr<Window> window(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own target
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!window->window_) {
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        return fail(std::string("OpenGL 3.3 core is not available: ") + SDL_GetError());
    }
    window->vsync_ = SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) == 0 && settings.vsync;
    if (settings.vsync && !window->vsync_) {
        log::info("vertical sync is not available: {}", SDL_GetError());
    }
    return window;
}

Window::~Window() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

glm::ivec2 Window::size() const {
    glm::ivec2 out(0);
    SDL_GetWindowSize(window_, &out.x, &out.y);
    return out;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 out(0);
    SDL_GL_GetDrawableSize(window_, &out.x, &out.y);
    return out;
}

void Window::resize(glm::ivec2 units, bool fullScreen) {
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowSize(window_, units.x, units.y);
    // X11 grants a new size in an event of its own; a short sync lets the size read right
    // after the request be the new one where the window system allows it.
    SDL_PumpEvents();
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::emit(const std::vector<PointerEvent>& events) {
    if (pointerHandler_) {
        for (const PointerEvent& event : events) {
            pointerHandler_(event);
        }
    }
}

void Window::emitKey(Key key, bool down) {
    const auto at = static_cast<std::size_t>(key);
    if (key == Key::Unknown || keysDown_.test(at) == down) {
        return;  // a repeat, or an up of a key we never saw go down
    }
    keysDown_.set(at, down);
    if (keyHandler_) {
        keyHandler_(key, down);
    }
}

void Window::releaseKeys() {
    for (std::size_t at = 0; at < kKeyCount; ++at) {
        if (keysDown_.test(at)) {
            emitKey(static_cast<Key>(at), false);
        }
    }
}

bool Window::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            if (event.key.repeat == 0 && !(backHandler_ && backHandler_())) {
                closeRequested_ = true;
            }
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            emitKey(keyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN);
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            emit(pointers_.releaseAll());
            releaseKeys();
        } else {
            emit(pointers_.translate(event, size(), drawableSize()));
        }
    }
    return !closeRequested_;
}

}  // namespace engine
