// Group controls: alpha and input flags for a whole branch of the interface.
#include "engine/ui/group_control.h"

#include "engine/content/registration.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const auto registered = registerComponent<GroupControl>("GroupControl")
                            .field("alpha", &GroupControl::m_alpha)
                            .field("interactable", &GroupControl::m_interactable)
                            .field("blocksInput", &GroupControl::m_blocksInput)
                            .validate(&GroupControl::validate);

}  // namespace

void GroupControl::setAlpha(float alpha) {
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

void GroupControl::validate() {
    setAlpha(m_alpha);
}

}  // namespace engine
