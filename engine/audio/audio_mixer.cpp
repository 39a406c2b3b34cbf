/*
 * Builds a tree of volume groups from JSON and answers how loud each group is. Text goes through
 * load or fromText to Reader::read, which checks everything and fails with a message naming the
 * field, so a mixer that is returned has one root and no cycles. Parents, parameters and current
 * volumes all refer to groups by their index in groups_, whose order must therefore stay fixed.
 * Afterwards setFloat changes only the current volumes, and groupGain multiplies them up the tree.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/result_loader.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using nlohmann::json;

// The lambda runs during static initialization for its side effect; the bool only gives it
// somewhere to run.
const bool registered = [] {
    registerResultLoader<AudioMixer>("audio mixer", {".json"}, &AudioMixer::load);
    return true;
}();

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Checks that `object` holds only the named members.
Status onlyMembers(const json& object, std::initializer_list<const char*> allowed,
                   const std::string& where) {
    for (const auto& member : object.items()) {
        const std::string& key = member.key();
        // `key` is a std::string, so this compares text, not pointers.
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
            allowed.end()) {
            std::string names;
            for (const char* a : allowed) {
                names += (names.empty() ? "" : ", ") + std::string(a);
            }
            return fail(where + key + ": unknown field (known: " + names + ")");
        }
    }
    return {};
}

}  // namespace

float decibelsToGain(float decibels) {
    // Written as a negated test so that NaN also gives silence. At the floor the gain is exactly
    // 0, not the small remainder the formula would leave.
    if (!(decibels > kSilentDecibels)) {
        return 0.0f;
    }
    // 0 dB gives 1, -20 dB gives 0.1 and 20 dB gives 10.
    return std::pow(10.0f, decibels / 20.0f);
}

// As a nested type it has access to the mixer's private members, which it fills in directly.
struct AudioMixer::Reader {
    static Result<std::shared_ptr<const AudioMixer>> read(const json& file);
};

Result<std::shared_ptr<const AudioMixer>> AudioMixer::Reader::read(const json& file) {
    if (!file.is_object()) {
        return fail("a mixer is a JSON object with \"groups\" and \"exposedParameters\"");
    }
    if (Status members = onlyMembers(file, {"groups", "exposedParameters"}, ""); !members) {
        return members.failure();
    }
    const auto groupsIt = file.find("groups");
    if (groupsIt == file.end() || !groupsIt->is_object() || groupsIt->empty()) {
        return fail("groups: expected an object of named groups, with at least the root group");
    }
    auto mixer = std::shared_ptr<AudioMixer>(new AudioMixer());
    // Runs parallel to groups_. Names are resolved only after all groups are read, because a group
    // may name a parent that comes later in the object.
    std::vector<std::string> parentNames;
    for (const auto& [name, group] : groupsIt->items()) {
        const std::string where = "groups." + name + ".";
        if (!group.is_object()) {
            return fail("groups." + name + ": expected an object (with \"parent\" and \"volume\")");
        }
        if (Status members = onlyMembers(group, {"parent", "volume"}, where); !members) {
            return members.failure();
        }
        // A group without a volume plays at 0 dB, which leaves the sound unchanged.
        Group each{name, std::nullopt, 0.0f};
        if (const auto volume = group.find("volume"); volume != group.end()) {
            if (!volume->is_number()) {
                return fail(where + "volume: expected a number of decibels");
            }
            each.volume = volume->get<float>();
            if (!(each.volume >= kSilentDecibels && each.volume <= kMaxDecibels)) {
                return fail(where + "volume: " + volume->dump() + " dB is outside -80 to 20 dB");
            }
        }
        std::string parent;
        if (const auto p = group.find("parent"); p != group.end()) {
            if (!p->is_string()) {
                return fail(where + "parent: expected the name of another group");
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
        // An empty parent name counts as no parent, just like a missing one.
        if (parentNames[i].empty()) {
            if (root) {
                return fail("groups: " + inQuotes(mixer->groups_[*root].name) + " and " +
                            inQuotes(group.name) +
                            " both have no parent; a mixer has one root group");
            }
            root = i;
            continue;
        }
        group.parent = mixer->findGroup(parentNames[i]);
        if (!group.parent) {
            return fail("groups." + group.name + ".parent: no group is named " +
                        inQuotes(parentNames[i]));
        }
    }
    // With finitely many groups, each having a parent, some chain has to return to itself.
    if (!root) {
        return fail(
            "groups: every group has a parent, so the groups form a cycle; one root group is "
            "needed");
    }
    // A single root does not rule out a cycle beside it: with a root and two groups B and C naming
    // each other, the root test passes. A chain without a cycle takes fewer steps than there are
    // groups, so the climb from B is stopped when steps reaches 4, above the 3 groups. Without
    // this check groupGain could climb for ever.
    for (std::size_t i = 0; i < mixer->groups_.size(); ++i) {
        std::size_t at = i;
        for (std::size_t steps = 0; mixer->groups_[at].parent; ++steps) {
            if (steps > mixer->groups_.size()) {
                return fail("groups." + mixer->groups_[i].name +
                            ".parent: the parents form a cycle");
            }
            at = *mixer->groups_[at].parent;
        }
    }
    mixer->root_ = *root;

    const auto params = file.find("exposedParameters");
    if (params != file.end()) {
        if (!params->is_object()) {
            return fail("exposedParameters: expected an object of parameter names to group names");
        }
        for (const auto& [name, group] : params->items()) {
            const std::string where = "exposedParameters." + name;
            if (!group.is_string()) {
                return fail(where + ": expected the name of a group");
            }
            const auto index = mixer->findGroup(group.get<std::string>());
            if (!index) {
                return fail(where + ": no group is named " + group.dump());
            }
            // A group may be exposed only once, so two parameters cannot overwrite each other's
            // volume.
            for (const Parameter& other : mixer->parameters_) {
                if (other.group == *index) {
                    return fail(where + ": the group " + group.dump() + " is already exposed as " +
                                inQuotes(other.name));
                }
            }
            mixer->parameters_.push_back({name, *index});
        }
    }
    // findParameter searches by halving and needs this order. Sorting is harmless to the group
    // indices, since only the parameters move.
    std::sort(mixer->parameters_.begin(), mixer->parameters_.end(),
              [](const Parameter& a, const Parameter& b) { return a.name < b.name; });
    for (const Group& group : mixer->groups_) {
        // The current volumes start at the authored ones, at the same indices as groups_.
        mixer->volumes_.push_back(group.volume);
    }
    return std::shared_ptr<const AudioMixer>(std::move(mixer));
}

Result<std::shared_ptr<const AudioMixer>> AudioMixer::load(const std::filesystem::path& path) {
    const Result<std::string> text = readWholeFile(path, kContentJsonLimit);
    if (!text) {
        return text.failure();
    }
    return fromText(*text);
}

Result<std::shared_ptr<const AudioMixer>> AudioMixer::fromText(std::string_view text) {
    // With exceptions off, bad text gives a discarded value, which the next test turns into an
    // ordinary failure.
    const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        return fail("it is not valid JSON");
    }
    return Reader::read(parsed);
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
    // lower_bound gives the first name not before the wanted one, which may be a different name or
    // the end, so both are checked.
    return it != parameters_.end() && it->name == name ? &*it : nullptr;
}

// Callable on a const mixer, which is how load hands them out; everyone holding the same mixer
// hears the change. An unknown name or NaN is logged and changes nothing.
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
    // std::clamp would pass NaN on into the stored volume.
    if (std::isnan(decibels)) {
        log::error("audio mixer: {} cannot be set to NaN decibels", inQuotes(parameter));
        return false;
    }
    volumes_[found->group] = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view parameter) const {
    const Parameter* found = findParameter(parameter);
    // Gives the volume as stored, so a value set beyond the limits reads back clamped.
    return found ? std::optional<float>(volumes_[found->group]) : std::nullopt;
}

// `group` must be a valid index. Multiplying gains is the same as adding decibels: a group at -20
// under a parent at -20 and a root at 0 gives 0.1 * 0.1 * 1 = 0.01, or -40 dB. One silent ancestor
// silences everything below it.
float AudioMixer::groupGain(std::size_t group) const {
    float gain = 1.0f;
    for (std::optional<std::size_t> at = group; at; at = groups_.at(*at).parent) {
        gain *= decibelsToGain(volumes_[*at]);
    }
    return gain;
}

}  // namespace engine
