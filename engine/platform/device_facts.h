// What the game asks about the device: its unique identifier, its language and today's date
// in its short date form (`runtime.system<DeviceFacts>()`).
//
// Guarantees:
// - The unique identifier is made once per data folder and then kept: 16 bytes from the
//   cryptographic random source, written as 32 lower-case hex digits to the file "device-id"
//   of the data folder (replaced atomically, so it is either absent or whole). Every later
//   run on that folder reads the same identifier back (it is read or made under the folder's
//   lock, so two first runs at once agree on it); the save is encrypted under it, so
//   losing it loses the save. A file that holds anything else (written by hand, moved from
//   another machine) is taken as it stands, its trailing white space dropped; only an empty
//   file is replaced by a new identifier. A file that cannot be read, or is larger than any
//   identifier could be, is reported and left untouched, and the run uses an identifier of
//   its own; so does a run without a data folder, or one whose identifier cannot be written.
// - The language is the runtime's systemLanguage option when set, otherwise what the locale
//   variables said when the service was made (locale.h has the rule).
// - The date is today's on the runtime's calendar (RuntimeOptions::calendar, or the system
//   clock in the local time zone), in the short date form of the locale of times; read anew at
//   every call, so a run that passes midnight sees the new day.
#pragma once

#include "engine/platform/calendar.h"
#include "engine/platform/locale.h"
#include "engine/platform/system_language.h"
#include "engine/scene/runtime.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceFacts : public System {
public:
    static constexpr std::string_view kIdentifierFile = "device-id";

    // Facts of this process: the runtime's folders and options, the environment's locale.
    explicit DeviceFacts(Runtime& runtime);
    // Facts from the given parts (an empty `dataDirectory`: the identifier lasts for the run;
    // a null `calendar`: the system clock).
    DeviceFacts(std::filesystem::path dataDirectory, LocaleVariables locale,
                std::optional<SystemLanguage> language, std::shared_ptr<Calendar> calendar);

    // The device's unique identifier, made at the first call of a data folder's first run.
    const std::string& uniqueIdentifier();
    SystemLanguage systemLanguage() const { return language_; }
    bool isSimplifiedChinese() const { return language_ == SystemLanguage::ChineseSimplified; }
    // Today's date in the device's short date form ("12/23/2026" in en_US).
    std::string shortDate() const;
    // The short date pattern in use ("M/d/yyyy").
    std::string_view shortDatePattern() const { return datePattern_; }

private:
    std::string loadOrMakeIdentifier() const;

    std::filesystem::path identifierFile_;
    SystemLanguage language_;
    std::string datePattern_;
    std::shared_ptr<Calendar> calendar_;
    std::string identifier_;
};

// A fresh identifier: 16 random bytes as 32 lower-case hex digits.
std::string makeDeviceIdentifier();

}  // namespace engine
