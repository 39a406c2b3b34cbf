// Drawing that comes after the 3D scene each frame (the interface layer draws through this).
#pragma once

namespace engine {

// Called by the renderer once per drawn frame, after the 3D scene and before the picture is
// shown or captured, with the window's OpenGL context current and the viewport set to the
// whole drawable area.
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void drawOverlay(int widthPixels, int heightPixels) = 0;
};

}  // namespace engine
