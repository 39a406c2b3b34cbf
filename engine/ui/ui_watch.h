// What a laid-out interface was made from, so that it is kept until something in it changed,
// and only the branches that changed are laid out again.
//
// The frame pass notes the fields it reads (their addresses and sizes; texts by reference),
// each for the node of the frame it read it at (the object visited, see ui_frame.h) and the
// part of that node it decides (its rectangle, its transform, its groups' settings, the
// arrangement of its children, its looks). `capture` takes their values; `takeChanges`
// compares the fields as they are now with those copies and names the node and part of each
// one that differs. Fields fall in kinds: what decides where elements are and what they hit
// (layout), what only decides how they look (look), and the rectangles a layout group read
// that the pass may still write after (group reads: a group that fits its content changes
// its size after its parent's group placed it).
//
// Comparing is what an idle frame costs, so the copies are kept for it: grouped by the size
// of the field, each group compared in blocks without a branch per field, the copy beside
// the address (one stream read in order, one read of the live field). A change is looked for
// field by field only in a block that differs.
//
// The addresses point into live components: they are good only while the runtime's
// structure revision is the one the pass ran at (see Runtime::structureRevision); the owner
// checks that before any comparison. A field that changes without its value changing (a
// padding byte) at worst reads as a change, which costs a layout and nothing else.
#pragma once

#include "engine/scene/handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine {

class UiWatch {
public:
    enum Kind : int { kLayout, kLook, kGroupReads, kKindCount };
    // What of its node a field decides: which decides what a change of it lays out again.
    enum Part : std::uint8_t {
        kCanvas,       // the canvas's own settings: everything
        kRect,         // the node's rectangle (its parent's group reads it too)
        kTransform,    // the node's rotation and scale: its branch
        kGroups,       // opacity, input flags, clips and hits handed down: its branch
        kArrangement,  // how its layout group places its children (and fits itself)
        kLooks,        // how its own elements are drawn: their triangles only
    };
    // One watched field that differs from its copy.
    struct Change {
        std::uint32_t node;
        Part part;
    };

    // The node and part the fields noted next belong to.
    void at(std::uint32_t node, Part part) {
        node_ = node;
        part_ = part;
    }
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
            lives_.push_back({handle.anchorPtr(), handle.anchorPtr()->alive, kind, node_, part_});
        }
    }

    // Forgets everything watched.
    void clear();
    // Takes the values of everything watched now as the ones later checks compare with.
    void capture();
    // After the branch of nodes [first, end) was laid out again, noting into `branch` with
    // the same node numbers: takes its group reads (as they were when read) and the values
    // of its other fields as they are now. False when `branch` watched other fields than
    // these nodes watch here (nothing is taken then).
    bool adopt(const UiWatch& branch, std::uint32_t first, std::uint32_t end);
    // Appends each watched layout or look field that differs from its copy, and takes its
    // value again. Answers whether any did.
    bool takeChanges(std::vector<Change>& out);
    // Appends each node among [first, end) whose group reads differ from the values read.
    void changedGroupReads(std::uint32_t first, std::uint32_t end,
                           std::vector<std::uint32_t>& nodes) const;

private:
    // One field (or run of fields noted one after the other) of one node and part.
    struct Span {
        const unsigned char* address;
        std::uint32_t size;
        std::uint32_t node;
        Part part;
        Kind kind;
        std::uint32_t offset;  // of its copy in `saved_` (group reads: as read)
    };
    struct Text {
        const std::string* text;
        std::string saved;
        Kind kind;
        std::uint32_t node;
        Part part;
    };
    struct Life {
        std::shared_ptr<const Anchor> anchor;
        bool saved;
        Kind kind;
        std::uint32_t node;
        Part part;
    };
    // Sixteen bytes, compared at once.
    using Lane = std::uint64_t __attribute__((vector_size(16)));
    // The copy of one span (or piece of a long one) of up to three lanes, beside its
    // address. Lanes are read at 0, 16 and the last one at `last` (they may overlap); spans
    // of fewer than 16 bytes go to the list of 0 lanes, read as one lane of two overlapping
    // halves.
    template <int Lanes>
    struct Probe {
        Lane saved[Lanes == 0 ? 1 : Lanes];
        const unsigned char* address;
        std::uint32_t span;
        std::uint32_t last;  // offset of the last lane (0 lanes: the span's size)
    };
    template <int Lanes>
    using Probes = std::vector<Probe<Lanes>>;

    void clearProbes();
    void addProbes(std::uint32_t spanIndex);
    template <int Lanes>
    void retakeRange(Probes<Lanes>& list, std::size_t from, std::size_t to);
    template <int Lanes>
    void scan(Probes<Lanes>& probes, std::vector<Change>& out);
    template <int Lanes>
    Probes<Lanes>& probes() {
        return std::get<Lanes>(probes_);
    }
    // Calls `f` with the number of lanes (a constant) of the probes of a span of `size`.
    template <class F>
    static void withLanes(std::uint32_t size, F&& f);
    std::size_t firstSpanOf(std::uint32_t node) const;

    std::uint32_t node_ = 0;
    Part part_ = kCanvas;
    std::vector<Span> spans_;  // in the order noted (nodes in increasing order)
    std::vector<unsigned char> saved_;
    std::vector<Text> texts_;
    std::vector<Life> lives_;
    std::tuple<Probes<0>, Probes<1>, Probes<2>, Probes<3>, Probes<4>, Probes<5>, Probes<6>> probes_;
};

}  // namespace engine
