// Writing screenshots: faults are answered, not crashed on.
#include "engine/render/captured_frame.h"

#include <gtest/gtest.h>

namespace {

TEST(CapturedFrame, AnEmptyPictureOrAnUnwritablePlaceIsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(engine::writePng("/tmp/never.png", engine::CapturedFrame{}, error));
    EXPECT_EQ(error, "the picture to write is empty");

    const engine::CapturedFrame short_{2, 2, std::vector<std::uint8_t>(3 * 4, 255)};
    EXPECT_FALSE(engine::writePng("/tmp/never.png", short_, error)) << "fewer pixels than its size";

    const engine::CapturedFrame frame{2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255)};
    EXPECT_FALSE(engine::writePng("/no/such/folder/shot.png", frame, error));
    EXPECT_EQ(error, "cannot write \"/no/such/folder/shot.png\"");
}

}  // namespace
