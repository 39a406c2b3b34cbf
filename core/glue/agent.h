// Agent: a plain level loader. When first active it creates the hub's current level from the
// first category, as a child of its own object. It neither wraps the level number nor looks
// at the current category: a level number past the first category's templates is logged and
// nothing is created.
#pragma once

#include "engine/scene/component.h"

class Agent : public engine::Component {
public:
    void onFirstActive() override;
};
