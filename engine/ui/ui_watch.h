// What a laid-out interface was made from, so that it is kept until something in it changed.
//
// The frame pass notes the fields it reads (their addresses and sizes; texts by reference)
// with their values as they are when noted; `capture` takes their values again; `changed`
// compares the fields as they are now with those copies. Fields fall in kinds: what decides
// where elements are and what they hit (layout), what only decides how they look (look), and
// the rectangles a layout group read that the pass may still write after (group reads: a
// group that fits its content changes its size after its parent's group placed it).
//
// The addresses point into live components: they are good only while the runtime's
// structure revision is the one the pass ran at (see Runtime::structureRevision); the owner
// checks that before any comparison. A field that changes without its value changing (a
// padding byte) at worst reads as a change, which costs a layout and nothing else.
#pragma once

#include "engine/scene/handle.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class UiWatch {
public:
    enum Kind : int { kLayout, kLook, kGroupReads, kKindCount };

    // Watches `size` bytes at `address`, as they are now.
    void bytes(Kind kind, const void* address, std::size_t size);
    // Watches a field of plain data.
    template <class T>
    void field(Kind kind, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "a text or container needs its own watch");
        bytes(kind, &value, sizeof(T));
    }
    // Watches the fields of one object from `first` to `last` and what lies between (members
    // declared one after the other).
    template <class First, class Last>
    void range(Kind kind, const First& first, const Last& last) {
        const auto* begin = reinterpret_cast<const unsigned char*>(&first);
        const auto* end = reinterpret_cast<const unsigned char*>(&last + 1);
        bytes(kind, begin, static_cast<std::size_t>(end - begin));
    }
    // Watches a text by its contents, as they are now.
    void text(Kind kind, const std::string& text);
    // Watches whether what a handle points at is still alive (the anchor is held meanwhile).
    template <class T>
    void alive(Kind kind, const Handle<T>& handle) {
        if (handle.anchorPtr()) {
            kinds_[kind].lives.push_back({handle.anchorPtr(), handle.anchorPtr()->alive});
        }
    }

    // Forgets everything watched.
    void clear();
    // Takes the values of everything watched now as the ones `changed` compares with.
    void capture();
    // Whether a watched field of this kind differs from its noted or captured value.
    bool changed(Kind kind) const;

private:
    struct Span {
        const void* address;
        std::size_t size;
        std::size_t offset;  // of its copy in `saved`
    };
    struct Text {
        const std::string* text;
        std::string saved;
    };
    struct Life {
        std::shared_ptr<const Anchor> anchor;
        bool saved;
    };
    struct Fields {
        std::vector<Span> spans;
        std::vector<unsigned char> saved;
        std::vector<Text> texts;
        std::vector<Life> lives;
    };
    Fields kinds_[kKindCount];
};

}  // namespace engine
