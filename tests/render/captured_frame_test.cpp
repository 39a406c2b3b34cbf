// Writing screenshots: faults are answered with the reason, not crashed on.
#include "engine/render/captured_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(CapturedFrame, AnEmptyPictureOrAnUnwritablePlaceIsRefusedWithTheReason) {
    // A complete 2x2 picture: 4 pixels of 4 bytes make 16. The last case uses it so that only the
    // missing folder can be at fault.
    const std::vector<std::uint8_t> white(2 * 2 * 4, 255);
    struct Case {
        const char* what;
        const char* file;
        engine::CapturedFrame frame;
        std::string reason;
    };
    // The second case holds 3 pixels, 3 * 4 = 12 bytes, where 2x2 needs 16.
    const Case cases[] = {
        {"no pixels", "/tmp/never.png", {}, "the picture for \"/tmp/never.png\" is empty"},
        {"fewer pixels than its size",
         "/tmp/never.png",
         {2, 2, std::vector<std::uint8_t>(3 * 4, 255)},
         "the picture for \"/tmp/never.png\" holds 12 bytes, 2x2 takes 16"},
        {"a folder that is not there",
         "/no/such/folder/shot.png",
         {2, 2, white},
         "cannot write \"/no/such/folder/shot.png\""},
    };
    for (const Case& c : cases) {
        const engine::Status written = engine::writePng(c.file, c.frame);
        EXPECT_FALSE(written) << c.what;
        // The whole reason is compared, so a change to its wording or its numbers fails here.
        EXPECT_EQ(written.reason(), c.reason) << c.what;
    }
}

}  // namespace
