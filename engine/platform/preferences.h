// Key-value preferences: the small values kept between runs (start count, volumes, flags).
//
// Guarantees:
// - One store per runtime (`runtime.system<Preferences>()`), kept in one JSON file,
//   "prefs.json", in the runtime's data folder (RuntimeOptions::dataDirectory). The file is
//   read at the first use of the store, not before.
// - A key holds a 32-bit int, a 32-bit float or a string; setting a key replaces both its
//   value and its type. A get of an absent key answers the default, and so does a get with
//   another type than the one stored (getFloat of a key set with setInt answers the
//   default, not the int converted).
// - Changes stay in memory until `flush`, which replaces the file as a whole (a temporary
//   file beside it, renamed over the old one), creating the data folder when missing. An
//   orderly teardown of the runtime flushes too, so quitting loses nothing; a crash loses
//   what was not flushed. A failed flush is reported and keeps the changes for the next one.
// - A file that cannot be read as preferences (not JSON, a number JSON cannot hold such as
//   1e400, not an object, unreadable, not a regular file, larger than kPreferencesLimit) is
//   reported once, with one error line naming the file and the fault; it is moved aside to
//   "prefs.json.damaged" (or "prefs.json.damaged-2", ...) and the store starts empty. Entries
//   the store cannot hold (true, null, lists, numbers out of range) are left out the same
//   way while the others are kept; the file is then copied aside, so nothing is lost.
// - When a damaged file cannot be moved or copied aside, it is left exactly as it is: the
//   error line says so, the store runs from memory, and no flush of this store writes over
//   the file (flush answers false and keeps the changes).
// - Reading the file and replacing it hold the data folder's lock (FolderLock), so two runs
//   of the game on one folder take turns and never tear the file.
// - A float that is not finite is refused with an error (JSON cannot hold it).
// - With no data folder (an empty dataDirectory) the values last for the run only.
//
// The file is a JSON object in key order: ints as JSON integers, floats always with a
// decimal point or an exponent ("3.0", "-12.5"), strings as UTF-8 JSON strings (bytes that
// are not UTF-8 are written as U+FFFD).
#pragma once

#include "engine/log/result.h"
#include "engine/scene/runtime.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Preferences : public System {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    explicit Preferences(Runtime& runtime);
    // A store over the file `prefs.json` in `dataDirectory` (empty: memory only).
    explicit Preferences(std::filesystem::path dataDirectory);

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // True when the key holds a value of any type.
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file when anything changed since the last write; false (with the fault
    // logged) when it could not be written, or when the damaged file it read is kept as it
    // is (see above).
    bool flush();
    bool hasUnflushedChanges() const { return dirty_; }

    // The file of this store (empty when there is no data folder).
    const std::filesystem::path& filePath() const { return file_; }

    void onTeardown() override;

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // What a readable file holds: the entries the store can hold, and the keys of the others.
    struct Contents {
        Values values;
        std::vector<std::string> leftOut;
    };

    static Result<Contents> parse(const std::string& text);
    void ensureLoaded() const;
    void load() const;
    // Reports a fault of the file once and keeps the file aside, moved when none of it is
    // read or copied when its sound entries are; holds the writes when it cannot.
    enum class Aside { Move, Copy };
    void report(const std::string& fault, Aside aside) const;
    // Replaces the file with `text` under the data folder's lock.
    Status write(const std::string& text) const;
    void set(std::string_view key, Value value);
    template <class T>
    const T* find(std::string_view key) const;

    std::filesystem::path file_;
    // Filled by the first use; the getters load too, hence mutable.
    mutable Values values_;
    mutable bool loaded_ = false;
    mutable bool dirty_ = false;  // set by a load that left entries out, too
    // Set by a load whose damaged file could not be kept aside: the file must not be written.
    mutable bool writesHeld_ = false;
};

}  // namespace engine
