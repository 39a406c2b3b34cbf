/*
 * Registers the test types with the engine while static objects are initialised, so they are known
 * before a test body runs, and gives tests a throwaway content folder on disk. A test creates a
 * TempContent, writes text or generated pictures into it and then asks it for a runtime that reads
 * from that folder. Pictures are encoded in memory and go through the same write as text. The
 * folder disappears with its object, so a runtime made from it should not outlive it.
 */
#include "tests/content/content_fixture.h"

#include "engine/content/registration.h"

#include <stb_image_write.h>

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace content_test {
namespace {

// The value is not used; initialising it is what runs the registrations. The names given here are
// the keys the JSON files use, and some differ from the members, such as "speed" for m_speed.
const bool registered = [] {
    engine::registerEnum<Mood>(
        "Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    engine::registerRecord<Stats>("Stats")
        .field("hp", &Stats::hp)
        .field("speed", &Stats::speed)
        .field("tags", &Stats::tags)
        .field("mood", &Stats::mood);
    // Naming the base lets a file of this kind set the fields of Stats too and be loaded where
    // Stats is asked for.
    engine::registerRecord<ArmouredStats>("ArmouredStats")
        .inherits<Stats>()
        .field("armour", &ArmouredStats::armour);
    engine::registerRecord<Squad>("Squad")
        .field("leader", &Squad::leader)
        .field("members", &Squad::members);
    engine::registerComponent<Mover>("ContentMover")
        .field("speed", &Mover::m_speed)
        .field("minimum", &Mover::m_minimum)
        .field("m_target", &Mover::m_target)
        .field("m_partner", &Mover::m_partner)
        .field("m_waypoints", &Mover::m_waypoints)
        .validate(&Mover::Validate);
    engine::registerComponent<Probe>("ContentProbe")
        .field("m_flag", &Probe::m_flag)
        .field("m_int", &Probe::m_int)
        .field("m_unsigned", &Probe::m_unsigned)
        .field("m_float", &Probe::m_float)
        .field("m_infinite", &Probe::m_infinite)
        .field("text", &Probe::m_text)
        .field("m_vec2", &Probe::m_vec2)
        .field("m_vec3", &Probe::m_vec3)
        .field("m_vec4", &Probe::m_vec4)
        .field("m_euler", &Probe::m_euler)
        .field("m_quaternion", &Probe::m_quaternion)
        .field("m_colour", &Probe::m_colour)
        .field("m_hexColour", &Probe::m_hexColour)
        .field("m_mood", &Probe::m_mood)
        .field("m_moodByNumber", &Probe::m_moodByNumber)
        .field("m_object", &Probe::m_object)
        .field("m_mover", &Probe::m_mover)
        .field("template", &Probe::m_template)
        .field("m_moverTemplate", &Probe::m_moverTemplate)
        .field("picture", &Probe::m_picture)
        .field("m_textFile", &Probe::m_textFile)
        .field("font", &Probe::m_font)
        .field("m_statsFile", &Probe::m_statsFile)
        .field("m_flags", &Probe::m_flags)
        .field("m_ints", &Probe::m_ints)
        .field("m_points", &Probe::m_points)
        .field("m_objects", &Probe::m_objects)
        .field("m_pictures", &Probe::m_pictures)
        .field("m_stats", &Probe::m_stats)
        .field("m_squad", &Probe::m_squad);
    return true;
}();

// The encoder may hand over its output in several pieces, so each call appends to the string
// behind `context`.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<unsigned char> gradient(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast wraps at 256: byte 1 is 7 and byte 37 is 259 - 256 = 3. The picture test relies
        // on byte 1.
        pixels[i] = static_cast<unsigned char>(i * 7);
    }
    return pixels;
}

}  // namespace

void Mover::Validate() {
    m_minimum = std::max(m_minimum, 1);
}

TempContent::TempContent() {
    // The process id keeps parallel test programs apart and the counter keeps folders within one
    // program apart.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("stravo-content-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by a killed run could otherwise bring old files
    // into this test.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempContent::~TempContent() {
    std::error_code ignored;
    // The form with an error code does not throw on a failed removal, which in a destructor would
    // end the program.
    std::filesystem::remove_all(root_, ignored);
}

void TempContent::write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps encoded pictures byte for byte. The stream is a temporary, so the file is
    // flushed and closed when this statement ends.
    std::ofstream(file, std::ios::binary) << text;
}

void TempContent::writePng(const std::string& path, int width, int height) const {
    std::string bytes;
    const auto pixels = gradient(width, height);
    stbi_write_png_to_func(appendBytes, &bytes, width, height, 3, pixels.data(), width * 3);
    write(path, bytes);
}

void TempContent::writeJpeg(const std::string& path, int width, int height) const {
    std::string bytes;
    const auto pixels = gradient(width, height);
    stbi_write_jpg_to_func(appendBytes, &bytes, width, height, 3, pixels.data(), 90);
    write(path, bytes);
}

std::unique_ptr<engine::Runtime> TempContent::runtime() const {
    engine::RuntimeOptions options;
    // A manual clock with steps of a sixtieth of a second keeps frames independent of real time.
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.contentDirectory = root_;
    options.fontSearchPaths = engine::desktopFontFolders();
    return std::make_unique<engine::Runtime>(std::move(options));
}

std::string describe(const std::vector<engine::ContentFault>& faults) {
    std::string text;
    for (const auto& fault : faults) {
        text += fault.text() + "\n";
    }
    return text;
}

}  // namespace content_test
