/*
 * Both makers start from testOptions, so test runtimes share a headless setup, a manual clock and
 * a given seed. A test ends by handing its runtime to the teardown check, which destroys it and
 * then compares the text from heldHandlers with an empty string.
 */
#include "tests/support/runtime_fixture.h"

#include "engine/content/font_file.h"

namespace testing_support {

engine::RuntimeOptions testOptions(double step, std::uint64_t seed) {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(step);
    options.seed = seed;
    options.headless = true;
    options.fontSearchPaths = engine::desktopFontFolders();
    // With the variable unset, contentDirectory keeps the default from RuntimeOptions.
    if (const char* content = std::getenv("STRAVO_CONTENT_DIR")) {
        options.contentDirectory = content;
    }
    return options;
}

std::unique_ptr<engine::Runtime> makeRuntime(double step, std::uint64_t seed) {
    return std::make_unique<engine::Runtime>(testOptions(step, seed));
}

std::unique_ptr<engine::Runtime> makeRuntimeWithData(const std::filesystem::path& dataDirectory,
                                                     double step) {
    engine::RuntimeOptions options = testOptions(step, 1);
    options.dataDirectory = dataDirectory;
    return std::make_unique<engine::Runtime>(std::move(options));
}

engine::ManualTimeSource& manualTime(engine::Runtime& runtime) {
    // The reference cast throws std::bad_cast if the runtime was given another kind of time
    // source.
    return dynamic_cast<engine::ManualTimeSource&>(runtime.timeSource());
}

std::string heldHandlers() {
    std::string text;
    for (const auto& held : engine::liveNotificationHandlers()) {
        // Two handlers on a list named Foo add "Foo (2) ".
        text += held.name + " (" + std::to_string(held.handlers) + ") ";
    }
    return text;
}

void tearDownAndExpectNoHandlers(std::unique_ptr<engine::Runtime>& runtime) {
    // Destruction comes first, since handlers still subscribed by live components would fail the
    // check; the caller's pointer is null afterwards.
    runtime.reset();
    EXPECT_EQ(heldHandlers(), "") << "notification lists still hold handlers after teardown";
}

}  // namespace testing_support
