// Group controls: alpha and input flags for a whole branch of the interface.
#include "engine/ui/group_control.h"

#include "engine/content/registration.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const auto registered = registerComponent<GroupControl>("GroupControl")
                            .field("m_alpha", &GroupControl::m_alpha)
                            .field("m_interactable", &GroupControl::m_interactable)
                            .field("m_blocksInput", &GroupControl::m_blocksInput)
                            .validate(&GroupControl::validate);

}  // namespace

void GroupControl::setAlpha(float alpha) {
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

void GroupControl::validate() {
    setAlpha(m_alpha);
}

}  // namespace engine
