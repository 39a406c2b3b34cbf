// RenderDemo: a small level laid out in code. Ground, obstacles, a hero and enemies made of
// limbs, a glass shield, a bullet flying a loop with its trail, another one fading in and
// out with its own material, under a sun that casts shadows.
//
// PreviewDemo: the same level with a framed interface image over it, in which a hero-like
// figure turns in front of an off-screen camera: the figure stands on a render layer of its
// own, which the main camera leaves out, as the shop's preview of the hero does.
#include "app/demo_scenes.h"

#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/raw_image.h"
#include "framework/utils/render_texture_consumer.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace app {
namespace {

using engine::Color;
using engine::PrimitiveMesh;
using engine::SceneObject;

// Flies its object along a figure of eight at a constant height.
class DemoLoop : public engine::Component {
public:
    void onFrame() override {
        const float t = static_cast<float>(runtime().clock().time()) * 1.4f + 0.6f;
        transform().setLocalPosition({2.6f * std::sin(t), 1.0f, 0.6f + 1.6f * std::sin(2.0f * t)});
    }
};

// Fades its renderer in and out through the renderer's own material.
class DemoFade : public engine::Component {
public:
    void onFrame() override {
        if (auto* renderer = object().component<engine::MeshRenderer>()) {
            const float t = static_cast<float>(runtime().clock().time());
            renderer->ownMaterial().m_color.a = 0.55f + 0.45f * std::cos(t * 2.0f);
        }
    }
};

// Turns its object about the vertical axis, a fixed speed of game time.
class DemoTurn : public engine::Component {
public:
    void onFrame() override {
        const float degrees = static_cast<float>(runtime().clock().time()) * 50.0f + 200.0f;
        transform().setLocalEulerAngles({0, degrees, 0});
    }
};

SceneObject& shape(engine::Scene& scene, SceneObject* parent, const char* name, PrimitiveMesh mesh,
                   glm::vec3 position, glm::vec3 scale, Color color,
                   glm::vec3 degrees = glm::vec3(0)) {
    SceneObject& object = scene.createObject(name, parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(scale);
    object.transform().setLocalEulerAngles(degrees);
    auto& renderer = object.addComponent<engine::MeshRenderer>();
    renderer.m_mesh = mesh;
    renderer.m_color = color;
    return object;
}

// A character of limbs standing on the ground at `feet`, facing `yaw` degrees.
SceneObject& character(engine::Scene& scene, const char* name, glm::vec3 feet, float yaw,
                       Color body) {
    SceneObject& root = scene.createObject(name);
    root.transform().setLocalPosition(feet);
    root.transform().setLocalEulerAngles({0, yaw, 0});
    const Color skin{1.0f, 0.84f, 0.68f, 1.0f};
    const Color legs{body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1.0f};
    shape(scene, &root, "Body", PrimitiveMesh::Capsule, {0, 1.25f, 0}, {0.5f, 0.36f, 0.36f}, body);
    shape(scene, &root, "Head", PrimitiveMesh::Sphere, {0, 1.88f, 0}, glm::vec3(0.42f), skin);
    for (const float side : {-1.0f, 1.0f}) {
        shape(scene, &root, "Arm", PrimitiveMesh::Capsule, {0.34f * side, 1.22f, 0.05f},
              {0.15f, 0.3f, 0.15f}, body, {0, 0, 12.0f * side});
        shape(scene, &root, "Leg", PrimitiveMesh::Capsule, {0.13f * side, 0.42f, 0},
              {0.18f, 0.34f, 0.18f}, legs);
    }
    return root;
}

bool buildRenderDemo(engine::Scene& scene) {
    SceneObject& cameraObject = scene.createObject("Camera");
    cameraObject.transform().setLocalPosition({0, 10.5f, -9.5f});
    cameraObject.transform().setLocalEulerAngles({43, 0, 0});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.m_fieldOfView = 55.0f;

    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.35f, -1.0f, 0.5f)), glm::vec3(0, 1, 0)));
    sun.addComponent<engine::DirectionalLight>();

    SceneObject& ground = shape(scene, nullptr, "Ground", PrimitiveMesh::Plane, {0, 0, 2},
                                {1.4f, 1, 2.4f}, {0.66f, 0.85f, 0.56f, 1});
    ground.component<engine::MeshRenderer>()->m_castShadow = false;

    const Color wood{0.93f, 0.66f, 0.38f, 1}, stone{0.78f, 0.8f, 0.86f, 1};
    shape(scene, nullptr, "Crate", PrimitiveMesh::Box, {-2.6f, 0.6f, 2.6f}, glm::vec3(1.2f), wood,
          {0, 20, 0});
    shape(scene, nullptr, "Crate", PrimitiveMesh::Box, {2.9f, 0.45f, 4.6f}, glm::vec3(0.9f), wood,
          {0, -15, 0});
    shape(scene, nullptr, "Wall", PrimitiveMesh::Box, {0.6f, 0.5f, 3.2f}, {2.6f, 1.0f, 0.5f},
          stone);
    shape(scene, nullptr, "Pillar", PrimitiveMesh::Cylinder, {-3.2f, 1.0f, 6.6f},
          {0.8f, 1.0f, 0.8f}, stone);
    shape(scene, nullptr, "Ball", PrimitiveMesh::Sphere, {3.3f, 0.5f, 0.6f}, glm::vec3(1.0f),
          {0.98f, 0.82f, 0.3f, 1});

    character(scene, "Hero", {0, 0, -2.6f}, 0, {0.25f, 0.55f, 0.98f, 1});
    character(scene, "Enemy", {-1.4f, 0, 5.6f}, 180, {0.95f, 0.32f, 0.3f, 1});
    character(scene, "Enemy", {1.8f, 0, 6.8f}, 200, {0.95f, 0.32f, 0.3f, 1});
    shape(scene, nullptr, "Shield", PrimitiveMesh::Sphere, {1.8f, 1.1f, 6.8f}, glm::vec3(2.4f),
          {0.55f, 0.85f, 1.0f, 0.3f});

    SceneObject& bullet = shape(scene, nullptr, "Bullet", PrimitiveMesh::Sphere, {0, 1, 0},
                                glm::vec3(0.3f), {1.0f, 0.95f, 0.55f, 1});
    bullet.component<engine::MeshRenderer>()->m_lit = false;
    bullet.addComponent<DemoLoop>();
    auto& trail = bullet.addComponent<engine::TrailRenderer>();
    trail.m_time = 0.9f;
    trail.m_widthStart = 0.3f;
    trail.m_widthEnd = 0.02f;
    trail.m_colorGradient = {{1.0f, 0.9f, 0.4f, 0.95f}, {1.0f, 0.45f, 0.2f, 0.0f}};
    trail.m_minVertexDistance = 0.05f;

    SceneObject& fading = shape(scene, nullptr, "FadingBullet", PrimitiveMesh::Sphere,
                                {-1.0f, 1.2f, 1.0f}, glm::vec3(0.35f), {1.0f, 0.5f, 0.75f, 1});
    fading.addComponent<DemoFade>();
    return true;
}

// The render layer of the preview figure: the main camera leaves it out.
constexpr int kPreviewLayer = 8;

// A layout rectangle anchored at `anchor` of its parent, pivot there too.
engine::LayoutRect& placed(SceneObject& object, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
    auto& rect = object.addComponent<engine::LayoutRect>();
    rect.m_anchorMin = rect.m_anchorMax = rect.m_pivot = anchor;
    rect.m_anchoredPosition = position;
    rect.m_size = size;
    return rect;
}

bool buildPreviewDemo(engine::Scene& scene) {
    buildRenderDemo(scene);
    for (const auto& root : scene.roots()) {
        if (auto* camera = root->component<engine::Camera>()) {
            camera->m_cullingMask = ~(1u << kPreviewLayer);
        }
    }

    // The figure, far off the level, with a camera of its own.
    SceneObject& figure = character(scene, "PreviewHero", {40, 0, 0}, 0, {0.25f, 0.55f, 0.98f, 1});
    figure.addComponent<DemoTurn>();
    SceneObject& hat = shape(scene, &figure, "Hat", PrimitiveMesh::Cylinder, {0, 2.18f, 0},
                             {0.46f, 0.12f, 0.46f}, {0.95f, 0.78f, 0.2f, 1});
    shape(scene, &hat, "Crown", PrimitiveMesh::Cylinder, {0, 1.4f, 0}, {0.62f, 1.6f, 0.62f},
          {0.95f, 0.78f, 0.2f, 1});
    shape(scene, &figure, "Gun", PrimitiveMesh::Box, {0.42f, 1.1f, 0.35f}, {0.12f, 0.16f, 0.5f},
          {0.25f, 0.25f, 0.28f, 1});
    for (engine::MeshRenderer* renderer : figure.componentsInChildren<engine::MeshRenderer>()) {
        renderer->m_layer = kPreviewLayer;
    }
    SceneObject& cameraObject = scene.createObject("PreviewCamera");
    cameraObject.transform().setLocalPosition({40, 1.3f, -5.0f});
    cameraObject.transform().setLocalEulerAngles({2, 0, 0});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.m_isMain = false;
    camera.m_fieldOfView = 40.0f;
    camera.m_cullingMask = 1u << kPreviewLayer;
    camera.m_backgroundBottom = {0.98f, 0.9f, 0.74f, 1};
    camera.m_backgroundTop = {0.99f, 0.97f, 0.9f, 1};
    camera.setEnabled(false);  // the preview turns it on once its target exists

    // A framed image at the bottom right of the interface shows the camera's picture.
    SceneObject& canvasObject = scene.createObject("Interface");
    canvasObject.addComponent<engine::Canvas>();
    SceneObject& frame = scene.createObject("PreviewFrame", &canvasObject);
    placed(frame, {1, 0}, {-40, 40}, {440, 580});
    frame.addComponent<engine::Image>().m_color = {0.16f, 0.2f, 0.32f, 0.92f};
    SceneObject& view = scene.createObject("Preview", &frame);
    auto& viewRect = view.addComponent<engine::LayoutRect>();
    viewRect.stretchToParent();
    viewRect.m_size = {-32, -32};  // an inset of 16 units a side
    view.addComponent<engine::RawImage>();
    view.addComponent<torvin::utils::RenderTextureConsumer>().m_OffscreenCam = &camera;
    return true;
}

}  // namespace

void addDemoScenes(engine::SceneCatalog& catalog) {
    catalog.add("RenderDemo", buildRenderDemo);
    catalog.add("PreviewDemo", buildPreviewDemo);
}

}  // namespace app
