#include "engine/platform/preferences.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The first free name beside `file` for keeping a damaged copy.
std::filesystem::path asideName(const std::filesystem::path& file) {
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path aside = file;
        aside += attempt == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(attempt);
        std::error_code ec;
        if (!std::filesystem::exists(aside, ec) || attempt >= 1000) {
            return aside;
        }
    }
}

// Moves (or copies) a damaged file aside; describes where it went for the error line.
std::string keepAside(const std::filesystem::path& file, bool copy) {
    const std::filesystem::path aside = asideName(file);
    std::error_code ec;
    if (copy) {
        std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing,
                                   ec);
    } else {
        std::filesystem::rename(file, aside, ec);
    }
    if (ec) {
        return "it could not be kept aside (" + ec.message() + ")";
    }
    return "it is kept as \"" + aside.string() + "\"";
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

void Preferences::load() const {
    if (file_.empty()) {
        return;
    }
    const FileRead read = readFile(file_);
    if (read.status == FileRead::Status::Missing) {
        return;
    }
    auto damaged = [&](const std::string& fault) {
        log::error("preferences file \"{}\" is damaged ({}); {}, and the preferences start empty",
                   file_.string(), fault, keepAside(file_, false));
    };
    if (read.status == FileRead::Status::Failed) {
        damaged(read.error);
        return;
    }
    Json document;
    try {
        document = Json::parse(read.bytes);
    } catch (const Json::parse_error& e) {
        damaged(withoutExceptionTag(e.what()));
        return;
    }
    if (!document.is_object()) {
        damaged(std::string("it is a JSON ") + document.type_name() + ", not an object of keys");
        return;
    }

    std::vector<std::string> leftOut;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                values_[key] = static_cast<int>(number);
            } else {
                leftOut.push_back(key);
            }
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(number);
            } else {
                leftOut.push_back(key);
            }
        } else if (value.is_number_float()) {
            const auto number = static_cast<float>(value.get<double>());
            if (std::isfinite(number)) {
                values_[key] = number;
            } else {
                leftOut.push_back(key);
            }
        } else {
            leftOut.push_back(key);
        }
    }
    if (!leftOut.empty()) {
        std::string keys;
        for (const std::string& key : leftOut) {
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        }
        log::error(
            "preferences file \"{}\" has entries that are not an int, a float or a string "
            "({}); they are left out and {}",
            file_.string(), keys, keepAside(file_, true));
        // The next flush writes the cleaned file, so the fault is reported only once.
        dirty_ = true;
    }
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
    if (const std::string error = writeFileAtomically(file_, text); !error.empty()) {
        log::error("preferences could not be written to \"{}\": {}", file_.string(), error);
        return false;
    }
    dirty_ = false;
    return true;
}

void Preferences::onTeardown() {
    flush();
}

}  // namespace engine
