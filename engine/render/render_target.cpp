// The pool of render targets and the life of their storage.
#include "engine/render/render_target.h"

#include "engine/log/log.h"

#include <algorithm>

namespace engine {

RenderTargets::RenderTargets(Runtime& /*runtime*/) {}

// Safe to follow an earlier teardown: by then the pool is empty and the backend null, so nothing
// is freed twice.
RenderTargets::~RenderTargets() {
    onTeardown();
}

Result<Handle<RenderTarget>> RenderTargets::create(const RenderTargetFormat& format) {
    const glm::ivec2 size = format.size;
    if (size.x < 1 || size.y < 1 || size.x > kMaxSide || size.y > kMaxSide) {
        return fail(
            fmt::format("a render target of {}x{} pixels cannot be made: each side must be "
                        "1 to {}",
                        size.x, size.y, kMaxSide));
    }
    // The stored format is normalised, so `format()` can differ from the request: 0 samples become
    // 1, 24 depth bits become 16.
    RenderTargetFormat kept = format;
    kept.samples = std::max(kept.samples, 1);
    kept.depthBits = kept.depthBits > 0 ? 16 : 0;
    // `std::make_unique` cannot reach the private constructor.
    std::unique_ptr<RenderTarget> target(new RenderTarget(kept));
    // Storage comes before the pool entry, so on failure the target dies here and the pool is
    // unchanged.
    if (Status stored = giveStorage(*target); !stored) {
        return stored.failure();
    }
    Handle<RenderTarget> handle(target.get());
    targets_.push_back(std::move(target));
    return handle;
}

void RenderTargets::release(const Handle<RenderTarget>& target) {
    RenderTarget* released = target.get();
    if (!released) {
        return;
    }
    // The storage names live in the target, so they go back before the erase destroys it.
    takeStorage(*released);
    std::erase_if(targets_, [released](const auto& owned) { return owned.get() == released; });
}

// The pointers do not own; one dangles once its target is released.
std::vector<RenderTarget*> RenderTargets::live() const {
    std::vector<RenderTarget*> out;
    out.reserve(targets_.size());
    for (const auto& target : targets_) {
        out.push_back(target.get());
    }
    return out;
}

void RenderTargets::setBackend(RenderTargetBackend* backend) {
    // Setting the same backend again would otherwise discard every picture already drawn.
    if (backend == backend_) {
        return;
    }
    // Storage must return to the backend that gave it, so this runs before the switch.
    for (const auto& target : targets_) {
        takeStorage(*target);
    }
    backend_ = backend;
    for (const auto& target : targets_) {
        // One refusal leaves that target empty and the loop goes on.
        if (Status stored = giveStorage(*target); !stored) {
            log::error("a render target goes without storage: {}", stored.reason());
        }
    }
}

void RenderTargets::onTeardown() {
    for (const auto& target : targets_) {
        takeStorage(*target);
    }
    targets_.clear();
    backend_ = nullptr;
}

Status RenderTargets::giveStorage(RenderTarget& target) {
    // No backend counts as success, which lets `create` work headless.
    if (!backend_) {
        return {};
    }
    Result<RenderTargetStorage> storage = backend_->allocate(target.format_);
    if (!storage) {
        return storage.failure();
    }
    target.storage_ = *storage;
    return {};
}

void RenderTargets::takeStorage(RenderTarget& target) {
    if (backend_ && target.hasStorage()) {
        backend_->free(target.storage_);
    }
    // Clearing the names makes `hasStorage` false, so a second call frees nothing.
    target.storage_ = RenderTargetStorage{};
}

}  // namespace engine
