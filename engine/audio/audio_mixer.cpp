#include "engine/audio/audio_mixer.h"

#include "engine/content/asset_types.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using nlohmann::json;

const bool registered = [] {
    registerAssetType<AudioMixer>("audio mixer", {".json"}, &AudioMixer::load);
    return true;
}();

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Checks that `object` holds only the named members.
bool onlyMembers(const json& object, std::initializer_list<const char*> allowed,
                 const std::string& where, std::string& error) {
    for (const auto& [key, value] : object.items()) {
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
            allowed.end()) {
            std::string names;
            for (const char* a : allowed) {
                names += (names.empty() ? "" : ", ") + std::string(a);
            }
            error = where + key + ": unknown field (known: " + names + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

float decibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::shared_ptr<const AudioMixer> AudioMixer::fromJson(const json& file, std::string& error) {
    if (!file.is_object()) {
        error = "a mixer is a JSON object with \"groups\" and \"exposedParameters\"";
        return nullptr;
    }
    if (!onlyMembers(file, {"groups", "exposedParameters"}, "", error)) {
        return nullptr;
    }
    const auto groupsIt = file.find("groups");
    if (groupsIt == file.end() || !groupsIt->is_object() || groupsIt->empty()) {
        error = "groups: expected an object of named groups, with at least the root group";
        return nullptr;
    }
    auto mixer = std::shared_ptr<AudioMixer>(new AudioMixer());
    std::vector<std::string> parentNames;
    for (const auto& [name, group] : groupsIt->items()) {
        const std::string where = "groups." + name + ".";
        if (!group.is_object()) {
            error = "groups." + name + ": expected an object (with \"parent\" and \"volume\")";
            return nullptr;
        }
        if (!onlyMembers(group, {"parent", "volume"}, where, error)) {
            return nullptr;
        }
        Group each{name, std::nullopt, 0.0f};
        if (const auto volume = group.find("volume"); volume != group.end()) {
            if (!volume->is_number()) {
                error = where + "volume: expected a number of decibels";
                return nullptr;
            }
            each.volume = volume->get<float>();
            if (!(each.volume >= kSilentDecibels && each.volume <= kMaxDecibels)) {
                error = where + "volume: " + volume->dump() + " dB is outside -80 to 20 dB";
                return nullptr;
            }
        }
        std::string parent;
        if (const auto p = group.find("parent"); p != group.end()) {
            if (!p->is_string()) {
                error = where + "parent: expected the name of another group";
                return nullptr;
            }
            parent = p->get<std::string>();
        }
        parentNames.push_back(parent);
        mixer->groups_.push_back(std::move(each));
    }
    // Parents by name, one root, no cycles.
    std::optional<std::size_t> root;
    for (std::size_t i = 0; i < mixer->groups_.size(); ++i) {
        Group& group = mixer->groups_[i];
        if (parentNames[i].empty()) {
            if (root) {
                error = "groups: " + inQuotes(mixer->groups_[*root].name) + " and " +
                        inQuotes(group.name) + " both have no parent; a mixer has one root group";
                return nullptr;
            }
            root = i;
            continue;
        }
        group.parent = mixer->findGroup(parentNames[i]);
        if (!group.parent) {
            error =
                "groups." + group.name + ".parent: no group is named " + inQuotes(parentNames[i]);
            return nullptr;
        }
    }
    if (!root) {
        error =
            "groups: every group has a parent, so the groups form a cycle; one root group is "
            "needed";
        return nullptr;
    }
    for (std::size_t i = 0; i < mixer->groups_.size(); ++i) {
        std::size_t at = i;
        for (std::size_t steps = 0; mixer->groups_[at].parent; ++steps) {
            if (steps > mixer->groups_.size()) {
                error = "groups." + mixer->groups_[i].name + ".parent: the parents form a cycle";
                return nullptr;
            }
            at = *mixer->groups_[at].parent;
        }
    }
    mixer->root_ = *root;

    const auto params = file.find("exposedParameters");
    if (params != file.end()) {
        if (!params->is_object()) {
            error = "exposedParameters: expected an object of parameter names to group names";
            return nullptr;
        }
        for (const auto& [name, group] : params->items()) {
            const std::string where = "exposedParameters." + name;
            if (!group.is_string()) {
                error = where + ": expected the name of a group";
                return nullptr;
            }
            const auto index = mixer->findGroup(group.get<std::string>());
            if (!index) {
                error = where + ": no group is named " + group.dump();
                return nullptr;
            }
            for (const Parameter& other : mixer->parameters_) {
                if (other.group == *index) {
                    error = where + ": the group " + group.dump() + " is already exposed as " +
                            inQuotes(other.name);
                    return nullptr;
                }
            }
            mixer->parameters_.push_back({name, *index});
        }
    }
    std::sort(mixer->parameters_.begin(), mixer->parameters_.end(),
              [](const Parameter& a, const Parameter& b) { return a.name < b.name; });
    for (const Group& group : mixer->groups_) {
        mixer->volumes_.push_back(group.volume);
    }
    return mixer;
}

std::shared_ptr<const AudioMixer> AudioMixer::load(const std::filesystem::path& path,
                                                   std::string& error) {
    const Result<std::string> text = readWholeFile(path, kContentJsonLimit);
    if (!text) {
        error = text.reason();
        return nullptr;
    }
    const json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        error = "it is not valid JSON";
        return nullptr;
    }
    return fromJson(parsed, error);
}

std::optional<std::size_t> AudioMixer::findGroup(std::string_view name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::string> AudioMixer::parameterNames() const {
    std::vector<std::string> names;
    for (const Parameter& each : parameters_) {
        names.push_back(each.name);
    }
    return names;
}

const AudioMixer::Parameter* AudioMixer::findParameter(std::string_view name) const {
    const auto it =
        std::lower_bound(parameters_.begin(), parameters_.end(), name,
                         [](const Parameter& p, std::string_view n) { return p.name < n; });
    return it != parameters_.end() && it->name == name ? &*it : nullptr;
}

bool AudioMixer::setFloat(std::string_view parameter, float decibels) const {
    const Parameter* found = findParameter(parameter);
    if (!found) {
        std::string names;
        for (const Parameter& each : parameters_) {
            names += (names.empty() ? "" : ", ") + each.name;
        }
        log::error("audio mixer: no exposed parameter is named {} (exposed: {})",
                   inQuotes(parameter), names.empty() ? "none" : names);
        return false;
    }
    if (std::isnan(decibels)) {
        log::error("audio mixer: {} cannot be set to NaN decibels", inQuotes(parameter));
        return false;
    }
    volumes_[found->group] = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view parameter) const {
    const Parameter* found = findParameter(parameter);
    return found ? std::optional<float>(volumes_[found->group]) : std::nullopt;
}

float AudioMixer::groupGain(std::size_t group) const {
    float gain = 1.0f;
    for (std::optional<std::size_t> at = group; at; at = groups_.at(*at).parent) {
        gain *= decibelsToGain(volumes_[*at]);
    }
    return gain;
}

}  // namespace engine
