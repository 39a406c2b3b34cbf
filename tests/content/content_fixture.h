// Test types and a temporary content folder for the content layer's suites.
#pragma once

#include "engine/content/font_file.h"
#include "engine/content/picture.h"
#include "engine/content/template.h"
#include "engine/content/text_asset.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/runtime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace content_test {

enum class Mood { Calm = 0, Angry = 5, Sleepy = 7 };

struct Stats {
    std::int32_t hp = 1;
    float speed = 2.0f;
    std::vector<std::string> tags;
    Mood mood = Mood::Calm;
};

// A record kind that extends Stats (a file of it may fill a Stats asset field).
struct ArmouredStats : Stats {
    std::int32_t armour = 0;
};

struct Squad {
    Stats leader;
    std::vector<Stats> members;
};

// Counts how many of each kind of life-cycle call the content types got.
struct Calls {
    static inline int created = 0;
    static inline int enabled = 0;
    static inline int live = 0;  // constructed and not yet destroyed
    static void reset() { created = enabled = 0; }
};

class Mover : public engine::Component {
public:
    Mover() { ++Calls::live; }
    ~Mover() override { --Calls::live; }
    float m_speed = 1.0f;
    std::int32_t m_minimum = 1;
    engine::Handle<engine::SceneObject> m_target;
    engine::Handle<Mover> m_partner;
    std::vector<engine::Handle<engine::SceneObject>> m_waypoints;

    void onCreated() override { ++Calls::created; }
    void onEnabled() override { ++Calls::enabled; }
    void Validate();  // a minimum below 1 is raised to 1
};

// Carries one field of every type the content format knows.
class Probe : public engine::Component {
public:
    Probe() { ++Calls::live; }
    ~Probe() override { --Calls::live; }
    bool m_flag = false;
    std::int32_t m_int = 0;
    std::uint32_t m_unsigned = 0;
    float m_float = 0.0f;
    float m_infinite = 0.0f;
    std::string m_text;
    glm::vec2 m_vec2{0.0f};
    glm::vec3 m_vec3{0.0f};
    glm::vec4 m_vec4{0.0f};
    glm::quat m_euler{1, 0, 0, 0};
    glm::quat m_quaternion{1, 0, 0, 0};
    engine::Color m_colour;
    engine::Color m_hexColour;
    Mood m_mood = Mood::Calm;
    Mood m_moodByNumber = Mood::Calm;
    engine::Handle<engine::SceneObject> m_object;
    engine::Handle<Mover> m_mover;
    std::shared_ptr<const engine::Template> m_template;
    engine::TemplateOf<Mover> m_moverTemplate;
    std::shared_ptr<const engine::Picture> m_picture;
    std::shared_ptr<const engine::TextAsset> m_textFile;
    std::shared_ptr<const engine::FontFile> m_font;
    std::shared_ptr<const Stats> m_statsFile;
    std::vector<bool> m_flags;
    std::vector<std::int32_t> m_ints;
    std::vector<glm::vec3> m_points;
    std::vector<engine::Handle<engine::SceneObject>> m_objects;
    std::vector<std::shared_ptr<const engine::Picture>> m_pictures;
    Stats m_stats;
    Squad m_squad;
};

// A content folder under the system's temporary folder, removed with the object.
class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes a file (folders are made as needed).
    void write(const std::string& path, const std::string& text) const;
    // A small RGB PNG or JPEG of the given size.
    void writePng(const std::string& path, int width, int height) const;
    void writeJpeg(const std::string& path, int width, int height) const;
    // A runtime whose content folder is this one.
    std::unique_ptr<engine::Runtime> runtime() const;

private:
    std::filesystem::path root_;
};

// The text of every fault, one a line (for readable failure output).
std::string describe(const std::vector<engine::ContentFault>& faults);

}  // namespace content_test
