// PreviewController: the details of the item last picked in the shop's list (the entry's
// ItemController.ItemSelected): its name, attribute rows (a picture, a label and a bar each;
// an upgradable item starts with a row of its level), its price and one action button.
//
// The button, by the item's kind (upgradable items first, then purchasable ones):
//   upgradable                 the price of the next level; "UPGRADE": Upgrade
//   purchasable, locked        its price; "UNLOCK": Unlock (buys it)
//   other kinds, locked        no action, no caption; a hint says how it opens
//   unlocked, in use           no action; "ACTIVATED"
//   unlocked, not in use       "ACTIVATE": Activate (puts it in use)
// The price is white when the player can afford it and red otherwise. A purchase or an
// upgrade the balance cannot pay changes nothing and toasts LOCALIZATION_KEY_NOT_ENOUGH_COIN.
// After its own action the preview shows the item's new state (price, caption).
#pragma once

#include "engine/audio/sound_clip.h"
#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class GroupControl;
class Image;
struct Picture;
class TextLabel;
}  // namespace engine

namespace torvin::ui {
class FillBar;
}

namespace torvin::shop {

struct Item;

class PreviewController : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::SoundClip>;

    // The button's caption keys.
    static constexpr std::string_view ACTIVATE = "ACTIVATE";
    static constexpr std::string_view ACTIVATED = "ACTIVATED";
    static constexpr std::string_view UNLOCK = "UNLOCK";
    static constexpr std::string_view UPGRADE = "UPGRADE";

    // ---- configured ----
    engine::Handle<engine::SceneObject> iconRoot;
    engine::Handle<engine::SceneObject> labelRoot;
    engine::Handle<engine::SceneObject> valueRoot;
    engine::TemplateOf<engine::Image> iconTemplate;
    engine::TemplateOf<engine::TextLabel> nameLabelTemplate;
    engine::TemplateOf<engine::TextLabel> levelLabelTemplate;
    engine::TemplateOf<ui::FillBar> valueFillBarTemplate;
    engine::Handle<engine::GroupControl> costGroup;
    engine::Handle<engine::TextLabel> costLabel;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::TextLabel> buttonLabel;
    // The picked item's localised name.
    engine::Handle<engine::TextLabel> titleLabel;
    // How a locked item that opens by its condition is opened: the localised text of
    // "SHOP_HINT_LOGINS" (sign-in days) or "SHOP_HINT_" + its key (a player counter), with
    // the threshold as {0}; empty for every other item.
    engine::Handle<engine::TextLabel> hintLabel;
    Clip clipUpgrade;
    Clip clipUnlock;
    Clip clipActivate;

    // ---- working ----
    const Item* item = nullptr;

    // A price as shown: grouped thousands, no decimals ("12,500").
    static std::string CostText(std::int32_t cost);
    // The hint's localisation key for `item`; empty when it needs none.
    static std::string HintKey(const Item& item);

    // Rebuilds the preview of `item`.
    void ResetPreview();
    void ResetAttributes();
    void ResetCostGroup(std::int32_t cost, bool enoughCurrency);
    void HideCostGroup();
    // The button's actions.
    void Activate();
    void Upgrade();
    void Unlock();

    void onEnabled() override;
    void onDisabled() override;

private:
    void OnItemSelected(const Item& picked);
    void ShowHint();
    // The row objects below the roots, at their origin.
    void AddRow(const std::shared_ptr<const engine::Picture>& picture, const std::string& label,
                const std::string* level, float value);
    static void Play(const Clip& clip);
};

}  // namespace torvin::shop
