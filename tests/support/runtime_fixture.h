// Helpers shared by the test suites: a runtime on a manual clock, and the teardown check.
#pragma once

#include "engine/log/log.h"
#include "engine/scene/notification.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// The options of the test runtimes below, for a test that changes some before it makes one.
engine::RuntimeOptions testOptions(double step = 1.0 / 60.0, std::uint64_t seed = 1);

// A runtime whose frames last `step` seconds of real time each.
std::unique_ptr<engine::Runtime> makeRuntime(double step = 1.0 / 60.0, std::uint64_t seed = 1);

// The same, with `dataDirectory` as its persistent data folder (preferences, the save).
std::unique_ptr<engine::Runtime> makeRuntimeWithData(const std::filesystem::path& dataDirectory,
                                                     double step = 1.0 / 60.0);

// The manual time source of a runtime made by makeRuntime.
engine::ManualTimeSource& manualTime(engine::Runtime& runtime);

// Destroys the runtime and fails the test if any notification list still holds a handler:
// every component must unsubscribe by the time its scene is gone.
void tearDownAndExpectNoHandlers(std::unique_ptr<engine::Runtime>& runtime);

// A description of the lists still holding handlers ("" when none does).
std::string heldHandlers();

}  // namespace testing_support
