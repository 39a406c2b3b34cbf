// What the locale variables of the environment say about the device: its language and the
// short form in which it writes a date.
//
// Which variable decides:
// - The language follows the rule of GNU gettext for messages. The locale of messages is the
//   first non-empty one of LC_ALL, LC_MESSAGES and LANG. When that locale is set and is not
//   the C locale ("C", "POSIX", "C.<codeset>"), a non-empty LANGUAGE (a colon-separated list
//   of preferences) overrides it with its first entry; with no locale or the C locale,
//   LANGUAGE is ignored, as gettext ignores it.
// - The date form follows the locale of times: the first non-empty one of LC_ALL, LC_TIME
//   and LANG (LANGUAGE plays no part in formats).
//
// Locale names are "language[_territory][.codeset][@modifier]", or BCP 47 tags with a script
// ("zh-Hans-CN", "zh_Hant"). Chinese is simplified with the script Hans or, without a script,
// the region CN or SG; traditional with the script Hant or the region TW, HK or MO; a bare
// "zh" names neither.
//
// The short date form is the short date pattern that .NET's culture data gives the locale of
// the same name, from a table of our own (so it does not depend on the locales the machine
// has installed):
// "M/d/yyyy" for en-US (12/23/2026, 1/5/2026), "yyyy/M/d" for zh-CN (2026/12/23, 2026/1/5),
// "dd.MM.yyyy" for de-DE (23.12.2026), and so on (locale.cpp holds the table). A locale
// missing from the table takes the form of its language, and a language missing from it, or
// no locale, takes the invariant culture's "MM/dd/yyyy".
#pragma once

#include "engine/platform/system_language.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The locale variables as the environment holds them (none for an unset one).
struct LocaleVariables {
    std::optional<std::string> lcAll;
    std::optional<std::string> lcMessages;
    std::optional<std::string> lcTime;
    std::optional<std::string> lang;
    std::optional<std::string> language;

    // The variables of this process's environment.
    static LocaleVariables fromEnvironment();
};

// A locale name taken apart: language in lower case, script in title case ("Hans"),
// territory in upper case; each empty when the name has none.
struct LocaleName {
    std::string language;
    std::string script;
    std::string territory;

    static LocaleName parse(std::string_view name);
};

// The language of a locale name ("zh_CN.UTF-8" is simplified Chinese, "" is unknown).
SystemLanguage languageOfLocale(std::string_view name);

// The device's language by the rule above.
SystemLanguage systemLanguageFrom(const LocaleVariables& variables);

// The locale whose form dates take by the rule above ("" when none is set).
std::string dateLocaleFrom(const LocaleVariables& variables);

// The short date pattern of a locale name, in the .NET notation (d, dd, M, MM, yyyy).
std::string_view shortDatePattern(std::string_view localeName);

// `date` written with `pattern` (d and M without padding, dd and MM with, yyyy as four digits;
// every other character as it stands).
std::string formatDate(std::chrono::year_month_day date, std::string_view pattern);

}  // namespace engine
