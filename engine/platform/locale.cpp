/*
 * Derives the system language and the short date pattern from the locale variables, and writes a
 * date by such a pattern. fromEnvironment takes a copy of the variables; systemLanguageFrom and
 * dateLocaleFrom each pick a locale name from such a set by their own order of precedence.
 * LocaleName::parse brings a name to a fixed letter case, which the comparisons in
 * languageOfLocale and the table lookup in shortDatePattern depend on. A name that leads nowhere
 * ends in Unknown or the invariant pattern, not in an error.
 */
#include "engine/platform/locale.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// The value is copied because the pointer from getenv may stop being valid once the environment
// changes. Unset stays distinct from empty here, though firstSet passes over both.
std::optional<std::string> environmentValue(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// The first of the values that is set and not empty, or "".
std::string firstSet(std::initializer_list<const std::optional<std::string>*> values) {
    for (const auto* value : values) {
        if (*value && !(*value)->empty()) {
            return **value;
        }
    }
    return {};
}

bool isCLocale(std::string_view name) {
    // The prefix test catches names with a codeset such as "C.UTF-8", so callers must pass the
    // name before LocaleName::parse cuts the codeset off.
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for a negative char, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool allLetters(std::string_view text) {
    for (const char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Short date patterns of the .NET cultures, by "language_TERRITORY" or by language alone.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kShortDatePatterns = {{
    {"en_US", "M/d/yyyy"},   {"en_GB", "dd/MM/yyyy"}, {"en_AU", "d/MM/yyyy"},
    {"en", "M/d/yyyy"},      {"zh_CN", "yyyy/M/d"},   {"zh_SG", "d/M/yyyy"},
    {"zh_TW", "yyyy/M/d"},   {"zh_HK", "d/M/yyyy"},   {"zh_MO", "d/M/yyyy"},
    {"zh", "yyyy/M/d"},      {"ja_JP", "yyyy/MM/dd"}, {"ja", "yyyy/MM/dd"},
    {"ko_KR", "yyyy-MM-dd"}, {"ko", "yyyy-MM-dd"},    {"de_DE", "dd.MM.yyyy"},
    {"de", "dd.MM.yyyy"},    {"fr_FR", "dd/MM/yyyy"}, {"fr", "dd/MM/yyyy"},
    {"es_ES", "dd/MM/yyyy"}, {"es", "dd/MM/yyyy"},    {"it", "dd/MM/yyyy"},
    {"pt_BR", "dd/MM/yyyy"}, {"pt", "dd/MM/yyyy"},    {"ru", "dd.MM.yyyy"},
}};
constexpr std::string_view kInvariantShortDate = "MM/dd/yyyy";

// The key must match in letter case, as LocaleName::parse leaves it: "en_US" is found, "en_us" is
// not.
std::optional<std::string_view> patternOf(std::string_view key) {
    for (const auto& [name, pattern] : kShortDatePatterns) {
        if (name == key) {
            return pattern;
        }
    }
    return std::nullopt;
}

}  // namespace

LocaleVariables LocaleVariables::fromEnvironment() {
    return {environmentValue("LC_ALL"), environmentValue("LC_MESSAGES"),
            environmentValue("LC_TIME"), environmentValue("LANG"), environmentValue("LANGUAGE")};
}

LocaleName LocaleName::parse(std::string_view name) {
    // The codeset and the modifier say nothing of language or region.
    name = name.substr(0, name.find_first_of(".@"));
    LocaleName parsed;
    bool first = true;
    while (!name.empty()) {
        // Either separator ends a part, so "zh_hant-tw" gives language "zh", script "Hant" and
        // territory "TW". An empty part after the language, as in "zh__TW", is skipped.
        const std::size_t cut = name.find_first_of("_-");
        const std::string_view part = name.substr(0, cut);
        name = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
        if (first) {
            parsed.language = lower(part);
            first = false;
        } else if (part.size() == 4 && allLetters(part) && parsed.script.empty()) {
            parsed.script = upper(part.substr(0, 1)) + lower(part.substr(1));
        } else if (parsed.territory.empty() && !part.empty()) {
            parsed.territory = upper(part);
        }
    }
    return parsed;
}

SystemLanguage languageOfLocale(std::string_view name) {
    if (name.empty() || isCLocale(name)) {
        return SystemLanguage::Unknown;
    }
    const LocaleName locale = LocaleName::parse(name);
    if (locale.language == "en") {
        return SystemLanguage::English;
    }
    if (locale.language != "zh") {
        return locale.language.empty() ? SystemLanguage::Unknown : SystemLanguage::Other;
    }
    // The script outweighs the region: "zh_Hans_HK" is simplified although HK without a script
    // means traditional.
    if (locale.script == "Hans") {
        return SystemLanguage::ChineseSimplified;
    }
    if (locale.script == "Hant") {
        return SystemLanguage::ChineseTraditional;
    }
    const std::string& region = locale.territory;
    if (region == "CN" || region == "SG") {
        return SystemLanguage::ChineseSimplified;
    }
    if (region == "TW" || region == "HK" || region == "MO") {
        return SystemLanguage::ChineseTraditional;
    }
    // A bare "zh", or a region not listed above, does not tell simplified from traditional.
    return SystemLanguage::Chinese;
}

SystemLanguage systemLanguageFrom(const LocaleVariables& variables) {
    const std::string messages =
        firstSet({&variables.lcAll, &variables.lcMessages, &variables.lang});
    // This test comes before LANGUAGE is looked at, so with LC_ALL=C a LANGUAGE of "zh_CN" has no
    // effect.
    if (messages.empty() || isCLocale(messages)) {
        return SystemLanguage::Unknown;
    }
    if (variables.language && !variables.language->empty()) {
        const std::string_view list = *variables.language;
        // The first preference that names something; "::zh_CN" still means zh_CN.
        std::size_t start = 0;
        // When start equals the size, end equals it too and the next step leaves the loop, so a
        // list of nothing but colons falls back to messages.
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start) {
                // Later entries are not tried, even when this one is not a language the game tells
                // apart: "fr:zh_CN" gives Other.
                return languageOfLocale(list.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    return languageOfLocale(messages);
}

// LC_TIME stands where systemLanguageFrom has LC_MESSAGES, and LANGUAGE plays no part. LANG=zh_CN
// with LC_TIME=en_GB therefore gives simplified Chinese with dates as dd/MM/yyyy, when no other
// variable is set.
std::string dateLocaleFrom(const LocaleVariables& variables) {
    return firstSet({&variables.lcAll, &variables.lcTime, &variables.lang});
}

std::string_view shortDatePattern(std::string_view localeName) {
    if (localeName.empty() || isCLocale(localeName)) {
        return kInvariantShortDate;
    }
    const LocaleName locale = LocaleName::parse(localeName);
    if (!locale.territory.empty()) {
        // A territory without an entry falls back to its language: "en_CA" is not in the table, so
        // "en" gives "M/d/yyyy". The pattern is a view of a string literal and outlives the key
        // built here.
        if (const auto pattern = patternOf(locale.language + "_" + locale.territory)) {
            return *pattern;
        }
    }
    return patternOf(locale.language).value_or(kInvariantShortDate);
}

std::string formatDate(std::chrono::year_month_day date, std::string_view pattern) {
    const int day = static_cast<int>(static_cast<unsigned>(date.day()));
    const int month = static_cast<int>(static_cast<unsigned>(date.month()));
    const int year = static_cast<int>(date.year());
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t run = 1;
        // The length of a run of one letter selects the form: 7 March 2026 under "d/MM/yyyy"
        // becomes "7/03/2026".
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        if (c == 'd' && run <= 2) {
            out += run == 1 ? fmt::format("{}", day) : fmt::format("{:02}", day);
        } else if (c == 'M' && run <= 2) {
            out += run == 1 ? fmt::format("{}", month) : fmt::format("{:02}", month);
        } else if (c == 'y' && run == 4) {
            out += fmt::format("{:04}", year);
        } else {
            // Separators are copied as they stand, and so is a run of a length not handled above,
            // such as "MMM".
            out.append(pattern.substr(i, run));
        }
        i += run;
    }
    return out;
}

}  // namespace engine
