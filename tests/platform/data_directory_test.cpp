// The default persistent data folder from XDG_DATA_HOME and HOME.
#include "engine/platform/data_directory.h"

#include <gtest/gtest.h>

namespace {

TEST(DataDirectoryTest, FollowsTheBaseDirectoryRule) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An unset and an empty variable count the same. An absolute XDG_DATA_HOME is enough without
    // HOME; a relative one is ignored, and HOME with ".local/share" takes over. With neither there
    // is no folder, and the answer is an empty path that callers have to expect.
    const Case cases[] = {
        {"/data", "/home/ana", "/data/stravo"},
        {nullptr, "/home/ana", "/home/ana/.local/share/stravo"},
        {"", "/home/ana", "/home/ana/.local/share/stravo"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/stravo"},  // not a valid base
        {"/data", nullptr, "/data/stravo"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::dataDirectoryFrom(c.xdgDataHome, c.home),
                  std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
