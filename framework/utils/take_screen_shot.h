// A development tool: while enabled, the G key saves a screenshot at a fixed resolution.
//
// It disables itself when it first becomes active, so a scene may carry it unseen; a
// developer enables it to use it. Each shot asks for a windowed screen of `width` x
// `height`, then writes "ScreenShot-<W>X<H>-<N>.png" into the data folder's "screenshots"
// folder (made when missing), where W x H is the screen's size read right after the
// request and N the preference "number" (0 when absent), which then becomes N + 1: shots
// never overwrite each other, across runs too. The picture is the next frame drawn; a run
// without a window has none, and says so.
#pragma once

#include "engine/scene/component.h"

#include <filesystem>
#include <string>

class takeScreenShot : public engine::Component {
public:
    static constexpr const char* kNumberKey = "number";
    static constexpr const char* kFolder = "screenshots";

    // The resolution asked for before each shot.
    int width = 1080;
    int height = 1920;

    // Asks for the resolution, names the file and captures the next frame into it.
    void TakeScreenShot();

    void onFirstActive() override;
    void onFrame() override;
};
