// Drawing that comes after the 3D scene each frame (the interface layer draws through this).
#pragma once

namespace engine {

// Called by the renderer once per drawn frame, after the 3D scene and before the picture is
// shown or captured, with the window's OpenGL context current and the viewport set to the
// whole drawable area.
//
// State at the call: the frame's framebuffer is bound (draw into it; do not bind another
// one without restoring it), depth test, depth writes and face culling are off, blending is
// on with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for colour and (ONE, ONE_MINUS_SRC_ALPHA) for
// alpha, no program, vertex array or texture is bound, texture unit 0 is active. A pass may
// change any of this but the framebuffer: the renderer sets everything it needs each frame.
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void drawOverlay(int widthPixels, int heightPixels) = 0;
};

}  // namespace engine
