// MainCanvasController: the main screen. It owns the screen's panels (title, settings,
// category chooser, level list, shop) through the TweeningCanvasController on its object and
// turns the buttons into panel switches, hub requests and GameEvent notifications; the play
// itself starts elsewhere, when the main scene's glue hears GameStarted.
//
// When created it moves the hub to the first unfinished level (FindNextLevel); when first
// active it writes the level label (chapter and level, or the level alone when the CATEGORY
// switch is off) in the localised format and the language's font, and hides the banner.
// Every operation is bound to a button; each plays the click first (forward at pitch 1,
// backward at a pitch from 0.6 to 0.8). Without a hub the label, OpenCategory and NoAds do
// nothing; StartGame, SelectLevel, OpenShop and CloseCategory still work.
//
// Back: the Escape key (or the phone's back button) goes one panel back: the settings panel
// closes; from the level list to the chooser, from the chooser or the shop to the title. On the
// title panel Back answers false, and the program treats that as a request to quit. The screen
// answers the input system's back key while it is enabled.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "framework/ui/tweening_canvas_controller.h"

#include <string>

namespace engine {
class TextLabel;
}

namespace torvin::ui {

class MainCanvasController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<TweeningCanvasController> tweeningCanvasController;
    std::string mainCanvasName = "Main";
    std::string settingCanvasName = "Setting";
    std::string categoryCanvasName = "Category";
    std::string listCanvasName = "List";
    std::string shopCanvasName = "Shop";
    engine::Handle<engine::TextLabel> levelLabel;

    // The label's text for the hub's category and level (from 0), in the localised format
    // of `withCategory`'s key; the key itself when the format is missing or broken.
    static std::string LevelLabelText(bool withCategory, int category, int level);

    void StartGame();
    void OpenCategory();
    void CloseCategory();
    void SelectCategory(int index);
    void CloseList();
    void SelectLevel(int index);
    void OpenShop();
    void OpenSetting();
    void CloseSetting();
    void NoAds();
    void RateUs();
    void ShowTutorial();
    // One panel back; false on the title panel (nothing to go back to).
    bool Back();

    void onCreated() override;
    void onEnabled() override;
    void onFirstActive() override;
    void onDisabled() override;

private:
    void SwitchCanvas(const std::string& key);
    // The key of the panel on show ("" while none is).
    std::string CurrentCanvas() const;
    // Closes the settings panel and runs `then` once its close has ended.
    void CloseSettingThen(TweeningCanvas::Callback then);

    bool settingOpen_ = false;  // the settings panel is popped up over the title
};

}  // namespace torvin::ui
