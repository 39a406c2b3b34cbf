// LoadCurrentLevel: the start of the simpler flow, where each level is a scene of its own.
// When first active it makes sure a level number is stored (0 becomes 1); each frame it asks
// for the scene whose build number is that level number, until the scene is replaced. A number the
// build has no scene for is logged once and nothing more is asked.
#pragma once

#include "engine/scene/component.h"

class LoadCurrentLevel : public engine::Component {
public:
    void onFirstActive() override;
    void onFrame() override;

private:
    bool failed_ = false;
};
