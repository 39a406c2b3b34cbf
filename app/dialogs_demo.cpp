#include "app/dialogs_demo.h"

#include "engine/content/asset_cache.h"
#include "engine/content/placed_template.h"
#include "engine/content/template.h"
#include "engine/physics/camera.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"

namespace app {
namespace {

using engine::SceneObject;

// Asks for a toast once the texts are loaded, as a rewarded-video button does when no video
// is ready.
class DemoToast : public engine::Component {
public:
    void onFrame() override {
        if (done_) {
            return;
        }
        const auto* localization = torvin::localization::LocalizationManager::Find(runtime());
        if (localization && !localization->hasTriedLoading()) {
            return;
        }
        done_ = true;
        const std::string key = "LOCALIZATION_KEY_NO_VIDEO";
        torvin::manager::GameEvent::ToastPoped.raise(
            localization ? localization->GetLocalizedValue(key) : key);
    }

private:
    bool done_ = false;
};

// An object carrying a copy of the template at `path`.
void place(engine::Scene& scene, SceneObject* parent, const char* name, const char* path) {
    SceneObject& holder = scene.createObject(name, parent);
    holder.addComponent<engine::LayoutRect>().stretchToParent();
    holder.addComponent<engine::PlacedTemplate>().m_template =
        scene.runtime().system<engine::AssetCache>().load<engine::Template>(path);
}

bool buildDialogsDemo(engine::Scene& scene) {
    auto& camera = scene.createObject("Camera").addComponent<engine::Camera>();
    camera.m_backgroundTop = {0.24f, 0.35f, 0.54f, 1.0f};
    camera.m_backgroundBottom = {0.14f, 0.19f, 0.29f, 1.0f};
    place(scene, nullptr, "Localization", "templates/framework/localization.json");

    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::LayoutRect>();
    // A floor band, so the veil of the dialog has something to dim.
    SceneObject& floor = scene.createObject("Floor", &canvas);
    auto& floorRect = floor.addComponent<engine::LayoutRect>();
    floorRect.setAnchors({0.0f, 0.0f}, {1.0f, 0.45f});
    floorRect.m_size = {0.0f, 0.0f};
    floor.addComponent<engine::Image>().setColor({0.86f, 0.80f, 0.70f, 1.0f});

    place(scene, &canvas, "Confirm", "templates/framework/confirm_screen.json");
    place(scene, &canvas, "Toast", "templates/framework/toast_screen.json");
    canvas.addComponent<DemoToast>();
    return true;
}

}  // namespace

void addDialogsDemo(engine::SceneCatalog& catalog) {
    catalog.add("DialogsDemo", buildDialogsDemo);
}

}  // namespace app
