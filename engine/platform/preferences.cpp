#include "engine/platform/preferences.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// The double whose shortest decimal form is that of `value`, so the file says 0.1 rather
// than 0.10000000149011612; reading it back as a float gives `value` exactly.
double widenForText(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double wide = value;
    std::from_chars(text, written.ptr, wide);
    return wide;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the news.
std::string withoutExceptionTag(const char* what) {
    std::string text = what;
    if (!text.empty() && text.front() == '[') {
        if (const std::size_t end = text.find("] "); end != std::string::npos) {
            text.erase(0, end + 2);
        }
    }
    return text;
}

// The first free name beside `file` for keeping a damaged copy; none when every one is taken.
std::optional<std::filesystem::path> asideName(const std::filesystem::path& file) {
    constexpr int kMostCopies = 1000;
    for (int attempt = 1; attempt <= kMostCopies; ++attempt) {
        std::filesystem::path aside = file;
        aside += attempt == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(attempt);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            return aside;
        }
    }
    return std::nullopt;
}

// Moves (or copies) a damaged file aside, never over an earlier copy; where it went.
Result<std::filesystem::path> keepAside(const std::filesystem::path& file, bool copy) {
    const std::optional<std::filesystem::path> aside = asideName(file);
    if (!aside) {
        return fail("every name for a damaged copy is taken");
    }
    std::error_code ec;
    if (copy) {
        std::filesystem::copy_file(file, *aside, std::filesystem::copy_options::none, ec);
    } else {
        std::filesystem::rename(file, *aside, ec);
    }
    if (ec) {
        return fail(ec.message());
    }
    return *aside;
}

// The data folder's lock, when the folder exists and can hold one. Reading without it is
// still sound (the file is only ever replaced whole), so a folder that cannot be locked
// (read-only) is read all the same.
std::optional<FolderLock> lockForReading(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return std::nullopt;
    }
    Result<FolderLock> lock = FolderLock::acquire(file.parent_path());
    if (!lock) {
        return std::nullopt;
    }
    return std::move(lock).value();
}

}  // namespace

Preferences::Preferences(Runtime& runtime) : Preferences(runtime.options().dataDirectory) {}

Preferences::Preferences(std::filesystem::path dataDirectory)
    : file_(dataDirectory.empty() ? std::filesystem::path() : dataDirectory / kFileName) {}

void Preferences::ensureLoaded() const {
    if (!loaded_) {
        loaded_ = true;
        load();
    }
}

Result<Preferences::Contents> Preferences::parse(const std::string& text) {
    Contents contents;
    // Any fault of the parser or of a conversion (a number beyond a double, "1e400", is
    // refused by the parser as out of range, not as a syntax error) makes the file damaged.
    try {
        const Json document = Json::parse(text);
        if (!document.is_object()) {
            return fail(std::string("it is a JSON ") + document.type_name() +
                        ", not an object of keys");
        }
        for (const auto& [key, value] : document.items()) {
            if (value.is_string()) {
                contents.values[key] = value.get<std::string>();
            } else if (value.is_number_unsigned()) {
                const auto number = value.get<std::uint64_t>();
                if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                    contents.values[key] = static_cast<int>(number);
                } else {
                    contents.leftOut.push_back(key);
                }
            } else if (value.is_number_integer()) {
                const auto number = value.get<std::int64_t>();
                if (number >= std::numeric_limits<int>::min() &&
                    number <= std::numeric_limits<int>::max()) {
                    contents.values[key] = static_cast<int>(number);
                } else {
                    contents.leftOut.push_back(key);
                }
            } else if (value.is_number_float()) {
                // Below this a double rounds to a finite float (the largest float and half
                // a step beyond it); at or above it, to infinity.
                constexpr double kFloatEnd = 0x1.ffffffp+127;
                const double wide = value.get<double>();
                if (std::fabs(wide) < kFloatEnd) {
                    contents.values[key] = static_cast<float>(wide);
                } else {
                    contents.leftOut.push_back(key);
                }
            } else {
                contents.leftOut.push_back(key);
            }
        }
    } catch (const Json::exception& e) {
        return fail(withoutExceptionTag(e.what()));
    }
    return contents;
}

void Preferences::load() const {
    if (file_.empty()) {
        return;
    }
    const std::optional<FolderLock> lock = lockForReading(file_);
    Result<std::optional<std::string>> read = readFileIfPresent(file_, kPreferencesLimit);
    if (read && !read->has_value()) {
        return;
    }
    Result<Contents> contents = read ? parse(**read) : read.failure();
    if (!contents) {
        report("is damaged (" + contents.reason() + ")", Aside::Move);
        return;
    }
    values_ = std::move(contents->values);
    if (!contents->leftOut.empty()) {
        std::string keys;
        for (const std::string& key : contents->leftOut) {
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        }
        report("has entries that are not an int, a float or a string (" + keys +
                   "), which are left out",
               Aside::Copy);
    }
}

void Preferences::report(const std::string& fault, Aside aside) const {
    const bool copy = aside == Aside::Copy;
    // A moved file leaves nothing to read; a copied one has its sound entries read.
    const char* empty = copy ? "" : ", the preferences start empty";
    const Result<std::filesystem::path> kept = keepAside(file_, copy);
    if (kept) {
        log::error("preferences file \"{}\" {}; it is kept as \"{}\"{}", file_.string(), fault,
                   kept->string(), empty);
        // After a copy the next flush writes the cleaned file, so the fault is reported once.
        dirty_ = dirty_ || copy;
        return;
    }
    writesHeld_ = true;
    log::error(
        "preferences file \"{}\" {}; it could not be kept aside ({}), so it is left as it is{} "
        "and this run does not write the preferences",
        file_.string(), fault, kept.reason(), empty);
}

template <class T>
const T* Preferences::find(std::string_view key) const {
    ensureLoaded();
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int Preferences::getInt(std::string_view key, int defaultValue) const {
    const int* value = find<int>(key);
    return value ? *value : defaultValue;
}

float Preferences::getFloat(std::string_view key, float defaultValue) const {
    const float* value = find<float>(key);
    return value ? *value : defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Preferences::set(std::string_view key, Value value) {
    ensureLoaded();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

void Preferences::setInt(std::string_view key, int value) {
    set(key, value);
}

void Preferences::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log::error("preference \"{}\": {} cannot be stored, the value stays as it was", key, value);
        return;
    }
    set(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Preferences::hasKey(std::string_view key) const {
    ensureLoaded();
    return values_.find(key) != values_.end();
}

void Preferences::deleteKey(std::string_view key) {
    ensureLoaded();
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Preferences::deleteAll() {
    ensureLoaded();
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

bool Preferences::flush() {
    if (!dirty_) {
        return true;
    }
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (writesHeld_) {
        return false;  // reported when the file was read: it must stay as it is
    }
    Json document = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            document[key] = widenForText(*real);
        } else {
            document[key] = std::get<std::string>(value);
        }
    }
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (const Status written = write(text); !written) {
        log::error("preferences could not be written to \"{}\": {}", file_.string(),
                   written.reason());
        return false;
    }
    dirty_ = false;
    return true;
}

Status Preferences::write(const std::string& text) const {
    return replaceDataFile(file_, text);
}

void Preferences::onTeardown() {
    flush();
}

}  // namespace engine
