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
#include "framework/bridge/ads_config.h"
#include "framework/bridge/payment_method_switcher.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"
#include "framework/ui/game_canvas_controller.h"
#include "framework/ui/mask_controller.h"
#include "framework/ui/message_canvas_controller.h"
#include "framework/utils/torvin_utils.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace app {
namespace {

using engine::SceneObject;
using Localization = torvin::localization::LocalizationManager;

// Runs its action once, when the texts are loaded: what the screen's caller would do.
class DemoAction : public engine::Component {
public:
    using Action = std::function<void(engine::Runtime&, const Localization*)>;
    Action action;

    void onFrame() override {
        const auto* localization = Localization::Find(runtime());
        if (!action || (localization && !localization->hasTriedLoading())) {
            return;
        }
        const Action once = std::move(action);
        action = nullptr;
        once(runtime(), localization);
    }
};

std::string textOf(const Localization* localization, const std::string& key) {
    return localization ? localization->GetLocalizedValue(key) : key;
}

// An object carrying a copy of the template at `path`.
void place(engine::Scene& scene, SceneObject* parent, const char* name, const char* path) {
    SceneObject& holder = scene.createObject(name, parent);
    holder.addComponent<engine::LayoutRect>().stretchToParent();
    holder.addComponent<engine::PlacedTemplate>().m_template =
        scene.runtime().system<engine::AssetCache>().load<engine::Template>(path);
}

// The backdrop (a sky and a floor band, so the veils have something to dim) and the canvas;
// answers the canvas.
SceneObject& stage(engine::Scene& scene) {
    auto& camera = scene.createObject("Camera").addComponent<engine::Camera>();
    camera.m_backgroundTop = {0.24f, 0.35f, 0.54f, 1.0f};
    camera.m_backgroundBottom = {0.14f, 0.19f, 0.29f, 1.0f};
    place(scene, nullptr, "Localization", "templates/framework/localization.json");
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::LayoutRect>();
    SceneObject& floor = scene.createObject("Floor", &canvas);
    auto& floorRect = floor.addComponent<engine::LayoutRect>();
    floorRect.setAnchors({0.0f, 0.0f}, {1.0f, 0.45f});
    floorRect.m_size = {0.0f, 0.0f};
    floor.addComponent<engine::Image>().setColor({0.86f, 0.80f, 0.70f, 1.0f});
    return canvas;
}

// A confirmation (it opens itself) and a toast, asked for as a rewarded-video button does
// when no video is ready.
bool buildDialogsDemo(engine::Scene& scene) {
    SceneObject& canvas = stage(scene);
    place(scene, &canvas, "Confirm", "templates/framework/confirm_screen.json");
    place(scene, &canvas, "Toast", "templates/framework/toast_screen.json");
    canvas.addComponent<DemoAction>().action = [](engine::Runtime&, const Localization* texts) {
        torvin::manager::GameEvent::ToastPoped.raise(textOf(texts, "LOCALIZATION_KEY_NO_VIDEO"));
    };
    return true;
}

bool buildTutorialDemo(engine::Scene& scene) {
    place(scene, &stage(scene), "Tutorial", "templates/framework/tutorial_screen.json");
    return true;
}

// The message box with a message, over the wait screen's veil to the side.
bool buildMessageDemo(engine::Scene& scene) {
    SceneObject& canvas = stage(scene);
    place(scene, &canvas, "Message", "templates/framework/message_screen.json");
    canvas.addComponent<DemoAction>().action = [](engine::Runtime&, const Localization* texts) {
        if (auto* box = torvin::ui::MessageCanvasController::instance()) {
            box->PopMessage(textOf(texts, "LOCALIZATION_KEY_CONFIRM_TITLE"),
                            textOf(texts, "LOCALIZATION_KEY_VIDEO_NOT_FINISH"));
        }
    };
    return true;
}

bool buildMaskDemo(engine::Scene& scene) {
    SceneObject& canvas = stage(scene);
    place(scene, &canvas, "Mask", "templates/framework/mask_screen.json");
    canvas.addComponent<DemoAction>().action = [](engine::Runtime& runtime, const Localization*) {
        if (auto* mask = runtime.findFirst<torvin::ui::MaskController>()) {
            mask->ShowMask("LOCALIZATION_KEY_PLEASE_WAIT");
        }
    };
    return true;
}

// The game screen over the backdrop, with `action` run on it once the texts are loaded: the
// pause button pressed, or the level won or lost as the referee reports it.
bool buildGameScreenDemo(engine::Scene& scene,
                         std::function<void(torvin::ui::GameCanvasController&)> action) {
    SceneObject& canvas = stage(scene);
    place(scene, &canvas, "Game", "templates/framework/game_screen.json");
    canvas.addComponent<DemoAction>().action = [action](engine::Runtime& runtime,
                                                        const Localization*) {
        if (auto* screen = runtime.findFirst<torvin::ui::GameCanvasController>()) {
            action(*screen);
        }
    };
    return true;
}

// One of the hub's questions, as its template lays it out.
engine::SceneBuilder questionDemo(std::string path) {
    return [path = std::move(path)](engine::Scene& scene) {
        place(scene, &stage(scene), "Question", path.c_str());
        return true;
    };
}

// The unlock question with the game-currency buttons, as GAME_CURRENCY shows it.
bool buildUnlockLevelCoinsDemo(engine::Scene& scene) {
    SceneObject& canvas = stage(scene);
    place(scene, &canvas, "Question", "templates/framework/confirm_unlock_level_screen.json");
    canvas.addComponent<DemoAction>().action = [](engine::Runtime& runtime, const Localization*) {
        if (auto* payment = runtime.findFirst<torvin::bridge::PaymentMethodSwitcher>()) {
            payment->Setup({torvin::manager::PaymentMethod::GAME_CURRENCY, 0});
        }
    };
    return true;
}

// The desktop host's ads as a player meets them: once the built-in configuration's network
// has loaded, the banner and the native card over the game screen's lose panel, and a second
// later a rewarded video's card over everything. Asked of the host directly, as the ads manager
// would; its notifications find no ads manager here and are logged as dropped.
class DemoDesktopAds : public engine::Component {
public:
    void onFrame() override {
        engine::Runtime& run = runtime();
        if (!configured_) {
            const auto config = run.system<engine::AssetCache>().load<torvin::bridge::AdsConfig>(
                "records/ads_config.json");
            if (config) {
                TorvinUtils::CallNativeActivity(run, "initAds", {config->ToJson()});
            }
            configured_ = true;
            return;
        }
        const engine::NativeArguments network = {std::string("desktop"), 0};
        if (!readyAt_ && TorvinUtils::AskNativeActivity(run, "isRewardedVideoAdReady", network)) {
            readyAt_ = run.clock().realTime();
            TorvinUtils::CallNativeActivity(run, "showBannerAd", network);
            TorvinUtils::CallNativeActivity(run, "showNativeAd", network);
        }
        // A second later, the video over them.
        if (readyAt_ && !videoShown_ && run.clock().realTime() >= *readyAt_ + 1.0) {
            videoShown_ = true;
            TorvinUtils::CallNativeActivity(run, "showRewardedVideoAd", network);
        }
    }

private:
    bool configured_ = false;
    std::optional<double> readyAt_;
    bool videoShown_ = false;
};

}  // namespace

void addDialogsDemo(engine::SceneCatalog& catalog) {
    catalog.add("DesktopAdsDemo", [](engine::Scene& scene) {
        buildGameScreenDemo(scene, [](auto& screen) { screen.OnLevelFail(""); });
        scene.createObject("Host").addComponent<DemoDesktopAds>();
        return true;
    });
    const std::pair<const char*, const char*> questions[] = {
        {"RemoveAdsDemo", "confirm_remove_ads_screen.json"},
        {"RateDemo", "confirm_rate_screen.json"},
        {"ReviewDemo", "confirm_review_screen.json"},
        {"SpinWheelOfferDemo", "confirm_spin_wheel_screen.json"},
        {"UnlockLevelDemo", "confirm_unlock_level_screen.json"},
        {"SkipLevelDemo", "confirm_skip_level_screen.json"},
    };
    for (const auto& [name, file] : questions) {
        catalog.add(name, questionDemo(std::string("templates/framework/") + file));
    }
    catalog.add("UnlockLevelCoinsDemo", buildUnlockLevelCoinsDemo);
    catalog.add("DialogsDemo", buildDialogsDemo);
    catalog.add("TutorialDemo", buildTutorialDemo);
    catalog.add("MessageDemo", buildMessageDemo);
    catalog.add("MaskDemo", buildMaskDemo);
    catalog.add("GamePauseDemo", [](engine::Scene& scene) {
        return buildGameScreenDemo(scene, [](auto& screen) { screen.PauseLevel(); });
    });
    catalog.add("GameWinDemo", [](engine::Scene& scene) {
        return buildGameScreenDemo(scene, [](auto& screen) { screen.OnLevelComplete(); });
    });
    catalog.add("GameLoseDemo", [](engine::Scene& scene) {
        return buildGameScreenDemo(scene, [](auto& screen) { screen.OnLevelFail(""); });
    });
    catalog.add("GameOutOfBulletsDemo", [](engine::Scene& scene) {
        return buildGameScreenDemo(scene, [](auto& screen) { screen.OnOutOfBullets(); });
    });
}

}  // namespace app
