// Keys of the keyboard, named by what they stand for: the G key is `Key::G` on any layout
// where a G is printed on it.
//
// Letters and digits take the values of their characters ('A' to 'Z', '0' to '9'), the rest
// come after. Names are the letters and digits themselves and the words below ("Space",
// "Enter", "F1"), as touch scripts and logs write them, matched without regard to case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key : int {
    Unknown = 0,
    Space = ' ',
    Digit0 = '0',
    Digit9 = '9',
    A = 'A',
    G = 'G',
    Z = 'Z',
    Enter = 128,
    Escape,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    F1,
    F12 = F1 + 11,
    Count,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// A key going down or up.
struct KeyEvent {
    Key key = Key::Unknown;
    bool down = true;
};

// The key of a letter or digit character (either case), or Unknown.
Key keyOfCharacter(char character);
// "G", "7", "Space", "F5"...; "Unknown" for a key without a name.
std::string keyName(Key key);
// The key of a name (any case), or none.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
