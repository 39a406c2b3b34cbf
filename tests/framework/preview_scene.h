// A camera preview in the interface, as the shop builds one: a canvas, an off-screen camera
// (not the main one) and an image at the canvas's bottom-left corner that shows what the
// camera sees through a RenderTextureConsumer.
#pragma once

#include "engine/physics/camera.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/raw_image.h"
#include "framework/utils/render_texture_consumer.h"

#include <glm/glm.hpp>

namespace testing_support {

struct PreviewScene {
    engine::Canvas* canvas = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* imageObject = nullptr;
    engine::LayoutRect* rect = nullptr;
    engine::RawImage* image = nullptr;
    torvin::utils::RenderTextureConsumer* consumer = nullptr;

    // The image's size is in canvas units; the consumer starts when `start` is called.
    PreviewScene(engine::Runtime& runtime, glm::vec2 imageSize) {
        canvas = &runtime.createObject("Canvas").addComponent<engine::Canvas>();
        camera = &runtime.createObject("PreviewCamera").addComponent<engine::Camera>();
        camera->m_isMain = false;
        camera->setEnabled(false);
        imageObject = &runtime.createObject("Preview", &canvas->object());
        imageObject->setActive(false);
        rect = &imageObject->addComponent<engine::LayoutRect>();
        rect->m_anchorMin = rect->m_anchorMax = rect->m_pivot = glm::vec2(0.0f);
        rect->m_size = imageSize;
        image = &imageObject->addComponent<engine::RawImage>();
        consumer = &imageObject->addComponent<torvin::utils::RenderTextureConsumer>();
        consumer->m_OffscreenCam = camera;
    }
    void start() { imageObject->setActive(true); }
};

}  // namespace testing_support
