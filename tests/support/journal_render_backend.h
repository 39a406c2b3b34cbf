// A render-target backend without a GPU: it hands out numbered storage and writes each
// allocation and release, so tests see the order in which targets come and go.
#pragma once

#include "engine/render/render_target.h"

#include <string>
#include <vector>

namespace testing_support {

class JournalRenderBackend : public engine::RenderTargetBackend {
public:
    engine::Result<engine::RenderTargetStorage> allocate(
        const engine::RenderTargetFormat& format) override {
        journal.push_back("allocate " + std::to_string(format.size.x) + "x" +
                          std::to_string(format.size.y));
        if (refuse) {
            return engine::fail("the driver says no");
        }
        engine::RenderTargetStorage storage;
        storage.framebuffer = ++next;
        storage.colorTexture = ++next;
        return storage;
    }
    void free(const engine::RenderTargetStorage& storage) override {
        journal.push_back("free " + std::to_string(storage.framebuffer));
    }

    std::vector<std::string> journal;
    unsigned next = 0;
    bool refuse = false;
};

}  // namespace testing_support
