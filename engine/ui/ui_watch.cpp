// The watched fields of a laid-out interface (see ui_watch.h).
#include "engine/ui/ui_watch.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Copying through memcpy lets the address have any alignment. The caller must have 8 readable
// bytes at `at`.
std::uint64_t word(const unsigned char* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, 8);
    return value;
}

// A span of 1 to 7 bytes as one word: its first and last halves (they overlap), so that
// every byte is in it.
std::uint64_t shortWord(const unsigned char* at, std::uint32_t size) {
    // For 6 bytes, `low` takes bytes 0 to 3 and `high` bytes 2 to 5. The overlap does no harm,
    // because two spans of the same size give equal words exactly when all their bytes are equal.
    if (size >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, at, 4);
        std::memcpy(&high, at + size - 4, 4);
        return low | (static_cast<std::uint64_t>(high) << 32);
    }
    // With 1 to 3 bytes the first, middle and last cover everything: size 3 reads bytes 0, 1 and
    // 2, size 2 reads 0, 1 and 1, size 1 reads byte 0 three times. Size 0 must not come here,
    // since `size - 1` would wrap around.
    return at[0] | (static_cast<std::uint64_t>(at[size / 2]) << 8) |
           (static_cast<std::uint64_t>(at[size - 1]) << 16);
}

using Lane = std::uint64_t __attribute__((vector_size(16)));

Lane lane(const unsigned char* at) {
    Lane value;
    std::memcpy(&value, at, 16);
    return value;
}

// A span of 1 to 15 bytes as one lane: every byte is in it.
Lane shortLane(const unsigned char* at, std::uint32_t size) {
    // A 12-byte span gives bytes 0 to 7 and 4 to 11. Neither word reads past the span, which a
    // plain 16-byte load would do.
    if (size >= 8) {
        return Lane{word(at), word(at + size - 8)};
    }
    return Lane{shortWord(at, size), 0};
}

// Reads lane `i` of the live field. All lanes but the last lie at multiples of 16, and the last
// ends exactly at the span's end: a 40-byte span has `last` 24 and is read at 0, 16 and 24. With 0
// lanes `last` holds the span's size instead of an offset.
template <int Lanes, class P>
Lane load(const P& probe, int i) {
    if constexpr (Lanes == 0) {
        return shortLane(probe.address, probe.last);
    } else {
        return lane(probe.address + (i + 1 < Lanes ? 16 * i : static_cast<int>(probe.last)));
    }
}

// Gathers the differing bits of all lanes with no early exit, so `scan` can combine many probes
// before it tests anything. The result is zero only when every byte equals its copy.
template <int Lanes, class P>
Lane difference(const P& probe) {
    Lane differs = load<Lanes>(probe, 0) ^ probe.saved[0];
    for (int i = 1; i < Lanes; ++i) {
        differs |= load<Lanes>(probe, i) ^ probe.saved[i];
    }
    return differs;
}

bool any(const Lane& differs) {
    return (differs[0] | differs[1]) != 0;
}

// Stores the lanes through the same `load` that `difference` uses, so an unchanged field compares
// equal, overlaps included. A probe of 0 lanes still fills one lane.
template <int Lanes, class P>
void take(P& probe) {
    for (int i = 0; i < (Lanes == 0 ? 1 : Lanes); ++i) {
        probe.saved[i] = load<Lanes>(probe, i);
    }
}

// Whether two texts are equal; short ones (most captions) in a word or two, in line.
bool sameText(const std::string& a, const std::string& b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    if (size > 16) {
        return std::memcmp(x, y, size) == 0;
    }
    // Sizes 8 to 16 are covered by two words that may overlap: 11 bytes are read as 0 to 7 and 3
    // to 10.
    if (size >= 8) {
        return ((word(x) ^ word(y)) | (word(x + size - 8) ^ word(y + size - 8))) == 0;
    }
    // The empty text is settled first because `shortWord` needs at least one byte.
    return size == 0 || shortWord(x, static_cast<std::uint32_t>(size)) ==
                            shortWord(y, static_cast<std::uint32_t>(size));
}

// Spans longer than this are watched in pieces of this size (the last one overlapping).
constexpr std::uint32_t kPiece = 48;

}  // namespace

// Sizes 1 to 15 give 0 lanes, 16 gives 1, 17 to 32 give 2, and 33 or more give 3. Anything above
// `kPiece` is cut up by `addProbes` into pieces of 48 bytes, which is why 3 lanes are enough for
// it.
template <class F>
void UiWatch::withLanes(std::uint32_t size, F&& f) {
    switch (size < 16 ? 0 : size > kPiece ? 3 : (size + 15) / 16) {
        case 0:
            f(std::integral_constant<int, 0>{});
            break;
        case 1:
            f(std::integral_constant<int, 1>{});
            break;
        case 2:
            f(std::integral_constant<int, 2>{});
            break;
        default:
            f(std::integral_constant<int, 3>{});
            break;
    }
}

void UiWatch::bytes(Kind kind, const void* address, std::size_t size) {
    if (size == 0) {
        return;
    }
    const auto* at = static_cast<const unsigned char*>(address);
    // Only group reads keep the value they had when noted; the others are taken by
    // `capture` or `adopt`, after the pass.
    if (kind == kGroupReads) {
        // The copy is appended before the span is looked at, so a merged group read needs no more
        // work: the last span's copy ended `saved_`, and the new bytes follow it directly.
        saved_.resize(saved_.size() + size);
        std::memcpy(saved_.data() + saved_.size() - size, at, size);
    }
    // Fields noted in the order they lie in memory make one span: fewer comparisons.
    if (!spans_.empty()) {
        // Only the latest span can grow, and only for the same kind, node and part. Otherwise a
        // change in it could not be reported for one node and part.
        Span& last = spans_.back();
        if (last.kind == kind && last.node == node_ && last.part == part_ &&
            last.address + last.size == at) {
            last.size += static_cast<std::uint32_t>(size);
            return;
        }
    }
    // For a group read this is where the copy just appended begins. For the other kinds the offset
    // is not read, as their copies live in the probes.
    const std::uint32_t offset =
        static_cast<std::uint32_t>(saved_.size() - (kind == kGroupReads ? size : 0));
    spans_.push_back(Span{at, static_cast<std::uint32_t>(size), node_, part_, kind, offset});
}

void UiWatch::text(Kind kind, const std::string& text) {
    texts_.push_back({&text, text, kind, node_, part_});
}

void UiWatch::clear() {
    spans_.clear();
    saved_.clear();
    texts_.clear();
    lives_.clear();
    clearProbes();
    node_ = 0;
    part_ = kCanvas;
}

void UiWatch::clearProbes() {
    std::apply([](auto&... lists) { (lists.clear(), ...); }, probes_);
}

// Makes the probes of one span and puts them in the list for its lane count. Calling it in the
// order of the spans keeps each list sorted by span index, which `retakeRange` relies on.
void UiWatch::addProbes(std::uint32_t index) {
    Span& span = spans_[index];
    withLanes(span.size, [&](auto lanes) {
        constexpr int kLanes = decltype(lanes)::value;
        auto& list = probes<kLanes>();
        auto add = [&](const unsigned char* at, std::uint32_t size) {
            Probe<kLanes> probe{{}, at, index, kLanes == 0 ? size : size - 16};
            take<kLanes>(probe);
            list.push_back(probe);
        };
        if (span.size <= kPiece) {
            add(span.address, span.size);
            return;
        }
        // The last piece is moved back so that it ends with the span: 100 bytes are watched as
        // pieces starting at 0, 48 and 52.
        for (std::uint32_t start = 0; start < span.size; start += kPiece) {
            add(span.address + std::min(start, span.size - kPiece), kPiece);
        }
    });
}

// Builds all probes anew from the spans, so it must run after the pass has noted its fields. Group
// reads are refreshed too, replacing the values kept when they were noted.
void UiWatch::capture() {
    clearProbes();
    for (std::uint32_t i = 0; i < spans_.size(); ++i) {
        Span& span = spans_[i];
        if (span.kind == kGroupReads) {
            std::memcpy(saved_.data() + span.offset, span.address, span.size);
        } else {
            addProbes(i);
        }
    }
    for (Text& text : texts_) {
        text.saved = *text.text;
    }
    for (Life& life : lives_) {
        life.saved = life.anchor->alive;
    }
}

template <int Lanes>
void UiWatch::retakeRange(Probes<Lanes>& list, std::size_t from, std::size_t to) {
    // The list is sorted by span index, so the first probe in range is found by halving and the
    // walk stops at `to`.
    const auto first = std::partition_point(list.begin(), list.end(),
                                            [&](const Probe<Lanes>& p) { return p.span < from; });
    for (auto it = first; it != list.end() && it->span < to; ++it) {
        take<Lanes>(*it);
    }
}

// Relies on nodes being noted in increasing order. When no span belongs to `node` or a later one,
// the answer is `spans_.size()`, so it also serves as an end.
std::size_t UiWatch::firstSpanOf(std::uint32_t node) const {
    return static_cast<std::size_t>(
        std::partition_point(spans_.begin(), spans_.end(),
                             [node](const Span& span) { return span.node < node; }) -
        spans_.begin());
}

// Compares everything first and writes only afterwards, so a false answer leaves this watch as it
// was.
bool UiWatch::adopt(const UiWatch& branch, std::uint32_t first, std::uint32_t end) {
    const std::size_t from = firstSpanOf(first);
    const std::size_t to = firstSpanOf(end);
    if (to - from != branch.spans_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < branch.spans_.size(); ++i) {
        const Span& mine = spans_[from + i];
        const Span& theirs = branch.spans_[i];
        if (mine.address != theirs.address || mine.size != theirs.size ||
            mine.node != theirs.node || mine.kind != theirs.kind || mine.part != theirs.part) {
            return false;
        }
    }
    auto within = [&](std::uint32_t node) { return node >= first && node < end; };
    const auto textFrom =
        std::find_if(texts_.begin(), texts_.end(), [&](const Text& t) { return t.node >= first; });
    const auto textTo =
        std::find_if(textFrom, texts_.end(), [&](const Text& t) { return !within(t.node); });
    // Texts are matched by address, not by contents: the same strings must be watched, while their
    // contents may well have changed.
    if (textTo - textFrom != static_cast<std::ptrdiff_t>(branch.texts_.size()) ||
        !std::equal(textFrom, textTo, branch.texts_.begin(),
                    [](const Text& a, const Text& b) { return a.text == b.text; })) {
        return false;
    }
    const auto lives = std::count_if(lives_.begin(), lives_.end(),
                                     [&](const Life& life) { return within(life.node); });
    if (lives != static_cast<std::ptrdiff_t>(branch.lives_.size())) {
        return false;
    }
    for (std::size_t i = 0; i < branch.spans_.size(); ++i) {
        const Span& mine = spans_[from + i];
        // The branch's copy is used instead of live memory, because the pass may have written the
        // rectangle after the group read it. `changedGroupReads` finds just that difference later.
        if (mine.kind == kGroupReads) {
            std::memcpy(saved_.data() + mine.offset, branch.saved_.data() + branch.spans_[i].offset,
                        mine.size);
        }
    }
    // The probes of these spans lie together in each list, in the order of the spans.
    std::apply([&](auto&... lists) { (retakeRange(lists, from, to), ...); }, probes_);
    for (auto it = textFrom; it != textTo; ++it) {
        it->saved = *it->text;
    }
    for (Life& life : lives_) {
        if (within(life.node)) {
            life.saved = life.anchor->alive;
        }
    }
    return true;
}

// Tests 16 probes at a time and looks at single ones only in a block that differs. Each differing
// probe is taken again, so a change is reported once. A span watched in several pieces can add the
// same node and part more than once.
template <int Lanes>
void UiWatch::scan(Probes<Lanes>& list, std::vector<Change>& out) {
    // The fields lie in many small objects: asking for a few ahead overlaps their loads.
    constexpr std::size_t kAhead = 8;
    constexpr std::size_t kBlock = 16;
    const std::size_t count = list.size();
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t stop = std::min(count, start + kBlock);
        Lane differs{0, 0};
        for (std::size_t i = start; i < stop; ++i) {
            if (i + kAhead < count) {
                __builtin_prefetch(list[i + kAhead].address);
            }
            differs |= difference<Lanes>(list[i]);
        }
        if (!any(differs)) {
            continue;
        }
        for (std::size_t i = start; i < stop; ++i) {
            if (any(difference<Lanes>(list[i]))) {
                take<Lanes>(list[i]);
                const Span& span = spans_[list[i].span];
                out.push_back({span.node, span.part});
            }
        }
    }
}

// Changes come out by lane count, then texts, then lives, so they are not in node order. Group
// reads have no probes and are not reported here.
bool UiWatch::takeChanges(std::vector<Change>& out) {
    const std::size_t before = out.size();
    std::apply([&](auto&... lists) { (scan(lists, out), ...); }, probes_);
    for (Text& text : texts_) {
        if (!sameText(text.saved, *text.text)) {
            text.saved = *text.text;
            out.push_back({text.node, text.part});
        }
    }
    for (Life& life : lives_) {
        if (life.saved != life.anchor->alive) {
            life.saved = life.anchor->alive;
            out.push_back({life.node, life.part});
        }
    }
    // `out` may already hold entries, so only growth counts as a change.
    return out.size() > before;
}

// Leaves the copies as they are, so the same nodes are named again until `adopt` or `capture`
// renews them. Spans of one node lie together, so comparing with the last entry is enough to avoid
// repeats.
void UiWatch::changedGroupReads(std::uint32_t first, std::uint32_t end,
                                std::vector<std::uint32_t>& nodes) const {
    for (std::size_t i = firstSpanOf(first); i < spans_.size() && spans_[i].node < end; ++i) {
        const Span& span = spans_[i];
        if (span.kind == kGroupReads &&
            std::memcmp(saved_.data() + span.offset, span.address, span.size) != 0 &&
            (nodes.empty() || nodes.back() != span.node)) {
            nodes.push_back(span.node);
        }
    }
}

}  // namespace engine
