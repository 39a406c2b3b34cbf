// The watched fields of a laid-out interface (see ui_watch.h).
#include "engine/ui/ui_watch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Whether two runs of bytes are equal. The spans are short (1 to 40 bytes): a word at a
// time in line, where a call to memcmp would cost more than the comparison.
bool sameBytes(const unsigned char* a, const unsigned char* b, std::size_t size) {
    std::uint64_t difference = 0;
    for (; size >= 8; size -= 8, a += 8, b += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        difference |= x ^ y;
    }
    for (; size > 0; --size, ++a, ++b) {
        difference |= static_cast<std::uint64_t>(*a ^ *b);
    }
    return difference == 0;
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           sameBytes(reinterpret_cast<const unsigned char*>(a.data()),
                     reinterpret_cast<const unsigned char*>(b.data()), a.size());
}

}  // namespace

void UiWatch::bytes(Kind kind, const void* address, std::size_t size) {
    Fields& fields = kinds_[kind];
    const std::size_t offset = fields.saved.size();
    fields.saved.resize(offset + size);
    std::memcpy(fields.saved.data() + offset, address, size);
    // Fields noted in the order they lie in memory make one span: fewer comparisons.
    if (!fields.spans.empty()) {
        Span& last = fields.spans.back();
        if (static_cast<const unsigned char*>(last.address) + last.size == address) {
            last.size += size;
            return;
        }
    }
    fields.spans.push_back({address, size, offset});
}

void UiWatch::text(Kind kind, const std::string& text) {
    kinds_[kind].texts.push_back({&text, text});
}

void UiWatch::clear() {
    for (Fields& fields : kinds_) {
        fields.spans.clear();
        fields.saved.clear();
        fields.texts.clear();
        fields.lives.clear();
    }
}

void UiWatch::capture() {
    for (Fields& fields : kinds_) {
        for (const Span& span : fields.spans) {
            std::memcpy(fields.saved.data() + span.offset, span.address, span.size);
        }
        for (Text& text : fields.texts) {
            text.saved = *text.text;
        }
        for (Life& life : fields.lives) {
            life.saved = life.anchor->alive;
        }
    }
}

bool UiWatch::changed(Kind kind) const {
    const Fields& fields = kinds_[kind];
    // The fields lie in many small objects: asking for a few spans ahead overlaps their loads.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = fields.spans.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            __builtin_prefetch(fields.spans[i + kAhead].address);
        }
        const Span& span = fields.spans[i];
        if (!sameBytes(fields.saved.data() + span.offset,
                       static_cast<const unsigned char*>(span.address), span.size)) {
            return true;
        }
    }
    return std::any_of(fields.texts.begin(), fields.texts.end(),
                       [](const Text& text) { return !sameText(text.saved, *text.text); }) ||
           std::any_of(fields.lives.begin(), fields.lives.end(),
                       [](const Life& life) { return life.saved != life.anchor->alive; });
}

}  // namespace engine
