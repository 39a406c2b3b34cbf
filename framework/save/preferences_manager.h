// A scene singleton over the runtime's key-value preferences whose setters write through:
// every Set stores the value and flushes the preferences file at once.
#pragma once

#include "framework/utils/singleton.h"

#include <string>
#include <string_view>

namespace torvin::save {

class PreferencesManager : public utils::Singleton<PreferencesManager> {
public:
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // The stored value, or `defaultValue` when the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
};

}  // namespace torvin::save
