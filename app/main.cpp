// The `stravo` executable: the game in a window, or headless for tests and tools.
#include "app/options.h"
#include "app/script_run.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int runHeadless(const app::Options& options) {
    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.headless = true;
    runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    engine::Runtime runtime(std::move(runtimeOptions));
    const int frames = options.frames.value_or(1);
    runtime.runFrames(frames);
    engine::log::info("ran {} frames headless", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parseOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "stravo: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    engine::log::addSink(std::make_shared<engine::ConsoleSink>());
    if (!options.logFile.empty()) {
        auto file = std::make_shared<engine::FileSink>(options.logFile);
        if (!file->isOpen()) {
            std::fprintf(stderr, "stravo: cannot open the log file \"%s\"\n", options.logFile.c_str());
            return 2;
        }
        engine::log::addSink(file);
    }
    if (options.headless) {
        return options.script.empty() ? runHeadless(options) : app::runScript(options);
    }
    std::fprintf(stderr, "stravo: the window is not built yet; run with --headless\n");
    return 1;
}
