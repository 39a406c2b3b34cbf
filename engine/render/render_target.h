// Render targets: off-screen pictures that a camera draws into and the interface shows.
//
// The pool (`RenderTargets`, a runtime system made on first use, with or without a window)
// owns every target. Code holds weak handles; `release` frees a target's GPU storage and
// destroys it, and from that moment every handle to it (a camera's, an image's) reads as
// none. Nothing else frees a target but the runtime's teardown, so a caller that forgets to
// release one leaks it only until then, and `liveCount` shows it.
//
// A target is colour RGBA, 8 bits a channel, with a depth buffer (16 bits, or none); with
// more than one sample a frame is drawn multisampled and resolved into the colour texture
// before anything shows it, so whoever shows a target always reads a plain texture. The
// texture's rows run from the bottom up, as OpenGL draws them.
//
// Storage comes from a backend: the renderer, while it is attached to a window. It gives
// storage to each target made while it is there and to those made before it came, and
// takes it all back when it goes. Without a backend (headless runs, tests of the logic) a
// target still has its size, samples and life cycle, but no storage: a camera draws nothing
// into it and an image that shows it draws nothing.
#pragma once

#include "engine/log/result.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

struct RenderTargetFormat {
    glm::ivec2 size{0};  // pixels, 1 to RenderTargets::kMaxSide a side
    int depthBits = 16;  // 16, or 0 for no depth buffer
    int samples = 1;     // per pixel; 1 (or less) is not multisampled
};

// The GPU names of a target's storage (all 0 without storage).
struct RenderTargetStorage {
    unsigned framebuffer = 0;         // what a camera draws into
    unsigned colorBuffer = 0;         // multisampled colour, when multisampled
    unsigned depthBuffer = 0;         // the depth buffer, when it has one
    unsigned resolveFramebuffer = 0;  // holds the colour texture, when multisampled
    unsigned colorTexture = 0;        // what is shown
    int samples = 0;                  // of the framebuffer; 0: not multisampled

    bool empty() const { return framebuffer == 0; }
};

class RenderTarget : public Trackable {
public:
    const RenderTargetFormat& format() const { return format_; }
    glm::ivec2 size() const { return format_.size; }
    const RenderTargetStorage& storage() const { return storage_; }
    bool hasStorage() const { return !storage_.empty(); }
    // Counts the frames drawn into it, so that a shown picture is known to be current.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    void noteFrameDrawn() { ++framesDrawn_; }

private:
    friend class RenderTargets;
    explicit RenderTarget(const RenderTargetFormat& format) : format_(format) {}

    RenderTargetFormat format_;
    RenderTargetStorage storage_;
    std::uint64_t framesDrawn_ = 0;
};

// Where the storage of targets comes from (the renderer).
class RenderTargetBackend {
public:
    virtual ~RenderTargetBackend() = default;
    // Storage for a target of this format; the reason when the driver refuses it.
    virtual Result<RenderTargetStorage> allocate(const RenderTargetFormat& format) = 0;
    virtual void free(const RenderTargetStorage& storage) = 0;
};

class RenderTargets : public System {
public:
    static constexpr int kMaxSide = 8192;

    explicit RenderTargets(Runtime& runtime);
    ~RenderTargets() override;

    // A new target; refused (nothing made) when a side is below 1 or above kMaxSide or the
    // backend cannot give it storage.
    Result<Handle<RenderTarget>> create(const RenderTargetFormat& format);
    // Frees the target's storage and destroys it; a handle that reads none is ignored.
    void release(const Handle<RenderTarget>& target);

    std::size_t liveCount() const { return targets_.size(); }
    std::vector<RenderTarget*> live() const;

    // The backend gives storage to every live target from now on; none takes it all back
    // (the targets live on without storage).
    void setBackend(RenderTargetBackend* backend);
    RenderTargetBackend* backend() const { return backend_; }

    // Every target is released.
    void onTeardown() override;

private:
    Status giveStorage(RenderTarget& target);
    void takeStorage(RenderTarget& target);

    std::vector<std::unique_ptr<RenderTarget>> targets_;
    RenderTargetBackend* backend_ = nullptr;
};

}  // namespace engine
