// The audio mixer: a tree of groups whose volumes, in decibels, scale what is routed to them.
//
// A mixer is an asset, a small JSON file (content/audio/mixer.json, documented in
// docs/audio.md): named groups, each with a parent except the one root, a starting volume,
// and exposed parameters that name a group's volume ("MusicVolume" -> group "Music"). An
// audio source names its mixer and its output group; what it plays is scaled by the gain of
// that group and of every group above it.
//
// Volumes are decibels: gain = 10^(dB / 20), so 0 dB leaves a sound as it is, -6 dB halves
// it, and -80 dB and below is silence. Volumes are kept from -80 to +20 dB.
//
// A mixer is shared by everything that names its file, and its volumes are its run-time
// state: `setFloat` changes them through any holder (assets are handed out as const, so the
// volumes are mutable), every source routed to the mixer follows within the frame, and
// nothing is written back to the file. Main thread only.
#pragma once

#include "engine/log/result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr float kSilentDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// 10^(dB / 20); 0 at -80 dB and below (and for NaN).
float decibelsToGain(float decibels);

class AudioMixer {
public:
    struct Group {
        std::string name;
        // Index of the parent group, or none for the root.
        std::optional<std::size_t> parent;
        // The volume the file gives, in dB.
        float volume = 0.0f;
    };

    // A mixer from the text of its JSON form; a fault's reason names its JSON path.
    static Result<std::shared_ptr<const AudioMixer>> fromText(std::string_view text);
    // Reads a mixer file: the loader registered for the asset type "audio mixer".
    static Result<std::shared_ptr<const AudioMixer>> load(const std::filesystem::path& file);

    const std::vector<Group>& groups() const { return groups_; }
    std::size_t root() const { return root_; }
    std::optional<std::size_t> findGroup(std::string_view name) const;
    // The names of the exposed parameters, in name order.
    std::vector<std::string> parameterNames() const;

    // Sets the volume behind an exposed parameter, in dB, kept from -80 to +20. An unknown
    // name or a NaN changes nothing, is logged as an error and answers false.
    bool setFloat(std::string_view parameter, float decibels) const;
    // The current volume behind an exposed parameter, or none for an unknown name.
    std::optional<float> getFloat(std::string_view parameter) const;

    // The current volume of a group in dB, and its gain: its own gain times its parents'.
    float groupVolume(std::size_t group) const { return volumes_.at(group); }
    float groupGain(std::size_t group) const;

private:
    struct Reader;  // builds a mixer from its parsed JSON, in the source file
    struct Parameter {
        std::string name;
        std::size_t group;
    };
    const Parameter* findParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::size_t root_ = 0;
    std::vector<Parameter> parameters_;   // sorted by name
    mutable std::vector<float> volumes_;  // per group, dB
};

}  // namespace engine
