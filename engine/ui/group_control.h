// A group control: settings that apply to everything below an object at once.
//
// - alpha (0 to 1) multiplies the opacity of every element on the object and below it
//   (nested groups multiply);
// - interactable: when false, the elements below still catch pointers (so nothing behind
//   them receives those touches) but take no input, and buttons show their disabled look;
// - blocks input: when false, the elements below are not hit at all: pointers pass through
//   them to whatever lies behind (other interface elements, or the 3D scene).
// Panels use the pair to refuse touches while they animate.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class GroupControl : public Component {
public:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksInput = true;

    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable) { m_interactable = interactable; }
    bool blocksInput() const { return m_blocksInput; }
    void setBlocksInput(bool blocks) { m_blocksInput = blocks; }

    void validate();
};

}  // namespace engine
