// Key names, both ways.
#include "engine/input/keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// The single table for both directions: keyName returns these spellings and keyFromName matches
// them in any case. Letters, digits and F keys are computed instead.
constexpr std::array<std::pair<Key, std::string_view>, 9> kWords{{
    {Key::Space, "Space"},
    {Key::Enter, "Enter"},
    {Key::Escape, "Escape"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
}};

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

Key keyOfCharacter(char character) {
    const int c = std::toupper(static_cast<unsigned char>(character));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        // The cast works because letter and digit keys have their character codes as values: 'g'
        // becomes 'G', which is Key::G.
        return static_cast<Key>(c);
    }
    return Key::Unknown;
}

std::string keyName(Key key) {
    const int value = static_cast<int>(key);
    if ((value >= 'A' && value <= 'Z') || (value >= '0' && value <= '9')) {
        return std::string(1, static_cast<char>(value));
    }
    for (const auto& [word, name] : kWords) {
        if (word == key) {
            return std::string(name);
        }
    }
    if (value >= static_cast<int>(Key::F1) && value <= static_cast<int>(Key::F12)) {
        // F keys are consecutive, so F1 + 4 gives 4 + 1 and the name "F5".
        return "F" + std::to_string(value - static_cast<int>(Key::F1) + 1);
    }
    return "Unknown";
}

std::optional<Key> keyFromName(std::string_view name) {
    // Single characters are settled first, so a lone "F" is the letter key and not an unfinished
    // F-key name.
    if (name.size() == 1 && keyOfCharacter(name[0]) != Key::Unknown) {
        return keyOfCharacter(name[0]);
    }
    for (const auto& [key, word] : kWords) {
        if (sameWord(word, name)) {
            return key;
        }
    }
    // Three characters at most leave two digits, so `number` cannot overflow. "F12" goes 1, 12 and
    // gives F1 + 11; "F0" and "F13" fail the range test below.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 12) {
            return static_cast<Key>(static_cast<int>(Key::F1) + number - 1);
        }
    }
    return std::nullopt;
}

}  // namespace engine
