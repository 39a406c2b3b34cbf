/*
 * Supplies the facts about the device: a lasting identifier, the language and today's date in the
 * locale's short form. The language and the date pattern are settled in the constructor, while the
 * identifier is read or made at its first use and then cached. When the data folder is absent or
 * fails, the identifier still comes, but lasts only for the run.
 */
#include "engine/platform/device_facts.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"

#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <random>
#include <system_error>

namespace engine {
namespace {

// Far above any identifier this service writes (32 digits), far below a mistaken file.
constexpr ReadLimit kIdentifierLimit{"a device identifier file", 256};

std::string trimmedRight(std::string text) {
    // The cast is needed because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string makeDeviceIdentifier() {
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes returns 1 on success only. On failure the loop below overwrites all 16 bytes,
    // keeping the low 8 bits of each draw.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The kernel's source through the standard library: as good, only not OpenSSL's.
        log::error(
            "the cryptographic random source failed; the device identifier is drawn "
            "from the system's random device");
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        // High half first, so the byte 0xA7 becomes "a7" and 16 bytes give 32 digits.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

DeviceFacts::DeviceFacts(Runtime& runtime)
    : DeviceFacts(runtime.options().dataDirectory, LocaleVariables::fromEnvironment(),
                  runtime.options().systemLanguage, runtime.options().calendar) {}

// A given language overrides the locale's for the texts only; the date pattern still follows the
// locale. An empty folder gives an empty path, since joining it would name a file in the working
// directory.
DeviceFacts::DeviceFacts(std::filesystem::path dataDirectory, LocaleVariables locale,
                         std::optional<SystemLanguage> language, std::shared_ptr<Calendar> calendar)
    : identifierFile_(dataDirectory.empty() ? std::filesystem::path()
                                            : dataDirectory / kIdentifierFile),
      language_(language.value_or(systemLanguageFrom(locale))),
      datePattern_(engine::shortDatePattern(dateLocaleFrom(locale))),
      calendar_(calendar ? std::move(calendar) : std::make_shared<SystemCalendar>()) {}

const std::string& DeviceFacts::uniqueIdentifier() {
    // Empty means "not fetched yet"; loadOrMakeIdentifier never returns an empty text, so it runs
    // once.
    if (identifier_.empty()) {
        identifier_ = loadOrMakeIdentifier();
    }
    return identifier_;
}

std::string DeviceFacts::loadOrMakeIdentifier() const {
    if (identifierFile_.empty()) {
        log::info("no data folder: the device identifier lasts for this run only");
        return makeDeviceIdentifier();
    }
    // Two first runs at once agree on one identifier: whoever holds the folder's lock reads
    // or makes it, and the other reads what it made. A folder that cannot be locked is used
    // all the same.
    std::error_code ignored;
    std::filesystem::create_directories(identifierFile_.parent_path(), ignored);
    // Held until the function returns, so that it spans both the read and the write.
    const Result<FolderLock> lock = FolderLock::acquire(identifierFile_.parent_path());
    const Result<std::optional<std::string>> read =
        readFileIfPresent(identifierFile_, kIdentifierLimit);
    // A failed read is kept apart from an absent file: writing here could replace an identifier
    // that is still good.
    if (!read) {
        log::error(
            "the device identifier file cannot be read ({}); it is left as it is and "
            "this run uses an identifier of its own",
            read.reason());
        return makeDeviceIdentifier();
    }
    if (*read) {
        // A file that is empty or holds only white space counts as absent and is replaced. Other
        // text is kept without a check of its form.
        if (std::string kept = trimmedRight(**read); !kept.empty()) {
            return kept;
        }
    }
    std::string made = makeDeviceIdentifier();
    removeLeftoverTemporaries(identifierFile_);
    // An atomic write leaves no half-written identifier for a later run to take as whole.
    if (const Status written = writeFileAtomically(identifierFile_, made); !written) {
        log::error("the device identifier cannot be kept ({}); it lasts for this run only",
                   written.reason());
    }
    return made;
}

std::string DeviceFacts::shortDate() const {
    // The day is asked for at each call and not stored.
    return formatDate(calendar_->today(), datePattern_);
}

}  // namespace engine
