// The interface test layout, built in code.
#include "tests/ui/ui_test_layout.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace testing_support {
namespace {

using engine::Alignment;
using engine::Color;
using engine::SceneObject;

// A round badge: a soft radial gradient from gold to orange with an antialiased edge.
std::shared_ptr<const engine::Picture> badgePicture(int size) {
    // Each pixel takes its colour from d, the distance of its centre to the middle as a fraction
    // of the radius. For size 128, r is 64: pixel (64, 64) has d near 0.011 and becomes 255, 214,
    // 79 at full alpha, while corner (0, 0) has d near 1.4 and alpha 0.
    auto picture = std::make_shared<engine::Picture>();
    picture->width = picture->height = size;
    // Four bytes per pixel; the cast comes first so that the whole product is computed in size_t,
    // not int.
    picture->pixels.resize(static_cast<std::size_t>(size) * size * 4);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - r) / r;
            const float dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // (1 - d) * r is the distance to the rim in pixels, so alpha ramps over the last pixel
            // inside the circle: half a pixel from the rim gives 0.5, and anything beyond it gives
            // 0.
            const float edge = std::clamp((1.0f - d) * r, 0.0f, 1.0f);
            // Corner pixels have d above 1. Unclamped, 80 - 60 * 1.4 would be -4, and converting
            // that to an unsigned byte is undefined.
            const float t = std::clamp(d, 0.0f, 1.0f);
            std::uint8_t* p = &picture->pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = 255;
            p[1] = static_cast<std::uint8_t>(215 - 90 * t);
            p[2] = static_cast<std::uint8_t>(80 - 60 * t);
            p[3] = static_cast<std::uint8_t>(255 * edge);
        }
    }
    return picture;
}

// Adds the component, so call it once per object. The reference is returned because the slider and
// the scroll view below keep pointers to some of these rectangles.
engine::LayoutRect& rect(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto& r = object.addComponent<engine::LayoutRect>();
    r.m_anchorMin = anchorMin;
    r.m_anchorMax = anchorMax;
    r.m_pivot = pivot;
    r.m_anchoredPosition = position;
    r.m_size = size;
    return r;
}

engine::TextLabel& text(SceneObject& object, std::string content, float size, Color color,
                        Alignment alignment, const char* font = "DejaVu Sans") {
    auto& label = object.addComponent<engine::TextLabel>();
    label.setText(std::move(content));
    label.m_fontSize = size;
    label.setColor(color);
    label.m_alignment = alignment;
    label.setFont(font);
    return label;
}

// Returned so that callers can go on to set the picture, the fill or the raycast flag.
engine::Image& image(SceneObject& object, Color color) {
    auto& i = object.addComponent<engine::Image>();
    i.setColor(color);
    return i;
}

}  // namespace

// Positions inside the panel are fixed numbers that depend on each other. The pointers in the
// result do not own their objects; they belong to the runtime and must not be used after it is
// gone.
UiTestLayout buildUiTestLayout(engine::Runtime& runtime) {
    UiTestLayout out;
    SceneObject& root = runtime.createObject("UICanvas");
    root.addComponent<engine::Canvas>();
    out.canvas = &root;

    SceneObject& backdrop = runtime.createObject("Backdrop", &root);
    rect(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The backdrop covers the whole canvas, so it is kept from catching pointers meant for nothing
    // in particular.
    image(backdrop, {0.13f, 0.16f, 0.24f, 1.0f}).m_raycastTarget = false;

    SceneObject& panel = runtime.createObject("Panel", &root);
    // Centred with a fixed size: a 1080x1920 canvas leaves 60 at each side and 160 above and
    // below.
    rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1600});
    image(panel, {0.96f, 0.95f, 0.91f, 1.0f});
    panel.addComponent<engine::GroupControl>();

    SceneObject& title = runtime.createObject("Title", &panel);
    rect(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-80, 110});
    text(title, "Interface test", 84, {0.16f, 0.18f, 0.26f, 1}, Alignment::UpperCenter);

    SceneObject& chinese = runtime.createObject("Chinese", &panel);
    rect(chinese, {0, 1}, {1, 1}, {0.5f, 1}, {0, -180}, {-80, 100});
    text(chinese, "\u6BCF\u65E5\u5956\u52B1\uFF1A\u9886\u53D6\u91D1\u5E01", 72,
         {0.75f, 0.22f, 0.16f, 1}, Alignment::UpperCenter, "WenQuanYi Micro Hei");

    SceneObject& body = runtime.createObject("Body", &panel);
    rect(body, {0, 1}, {1, 1}, {0.5f, 1}, {0, -310}, {-120, 130});
    text(body,
         "Mixed text wraps inside its box: \u5173\u5361 12 \u00B7 Level 12, coins \u91D1\u5E01 "
         "x250.",
         44, {0.25f, 0.27f, 0.33f, 1}, Alignment::UpperLeft);

    SceneObject& badge = runtime.createObject("Badge", &panel);
    rect(badge, {0, 1}, {0, 1}, {0.5f, 0.5f}, {220, -640}, {260, 260});
    image(badge, {1, 1, 1, 1}).setPicture(badgePicture(128));
    SceneObject& star = runtime.createObject("Star", &badge);
    rect(star, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // U+F005 is a private-use code point, so it needs the icon font to show as a star.
    text(star, "\uF005", 140, {1, 1, 1, 1}, Alignment::MiddleCenter, "FontAwesome");

    SceneObject& gauge = runtime.createObject("Gauge", &panel);
    rect(gauge, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-220, -640}, {260, 260});
    image(gauge, {0.85f, 0.86f, 0.88f, 1});
    SceneObject& sweep = runtime.createObject("Sweep", &gauge);
    rect(sweep, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& sweepImage = image(sweep, {0.20f, 0.62f, 0.38f, 1});
    sweepImage.m_fillMethod = engine::FillMethod::Radial;
    // The "70%" caption below is separate text; change both together.
    sweepImage.setFillAmount(0.7f);
    SceneObject& percent = runtime.createObject("Percent", &gauge);
    rect(percent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    text(percent, "70%", 64, {1, 1, 1, 1}, Alignment::MiddleCenter, "DejaVu Sans Bold");

    SceneObject& button = runtime.createObject("PlayButton", &panel);
    rect(button, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -930}, {560, 150});
    image(button, {0.22f, 0.55f, 0.93f, 1});
    button.addComponent<engine::Button>();
    SceneObject& caption = runtime.createObject("Caption", &button);
    rect(caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    text(caption, "Play \u5F00\u59CB", 64, {1, 1, 1, 1}, Alignment::MiddleCenter,
         "DejaVu Sans Bold");
    out.button = &button;

    SceneObject& slider = runtime.createObject("Volume", &panel);
    rect(slider, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {60, -1110}, {600, 36});
    image(slider, {0.80f, 0.81f, 0.84f, 1});
    SceneObject& fill = runtime.createObject("Fill", &slider);
    auto& fillRect = rect(fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    image(fill, {0.95f, 0.60f, 0.12f, 1});
    SceneObject& handle = runtime.createObject("Handle", &slider);
    // Anchored to the full height of the bar, so the handle stands 36 + 28 = 64 tall and 56 wide.
    auto& handleRect = rect(handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {56, 28});
    image(handle, {0.30f, 0.30f, 0.36f, 1});
    auto& sliderComponent = slider.addComponent<engine::Slider>();
    sliderComponent.m_fillRect = &fillRect;
    sliderComponent.m_handleRect = &handleRect;
    sliderComponent.setValue(0.6f);
    out.slider = &slider;
    SceneObject& volumeLabel = runtime.createObject("VolumeLabel", &panel);
    rect(volumeLabel, {0, 1}, {0, 1}, {0, 0.5f}, {60, -1110}, {200, 60});
    text(volumeLabel, "\u97F3\u91CF", 44, {0.25f, 0.27f, 0.33f, 1}, Alignment::MiddleLeft);

    SceneObject& list = runtime.createObject("List", &panel);
    rect(list, {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {-120, 300});
    image(list, {0.88f, 0.87f, 0.83f, 1});
    auto& scroll = list.addComponent<engine::ScrollView>();
    SceneObject& content = runtime.createObject("Content", &list);
    // Starts with no height; the column's fit to content supplies it: 4 * 110 for rows, 3 * 12 for
    // gaps and 2 * 16 for padding make 508, against a list 300 high, which leaves 208 to scroll.
    auto& contentRect = rect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& column = content.addComponent<engine::VerticalLayout>();
    column.m_padding = {16, 16, 16, 16};
    column.m_spacing = 12;
    column.m_stretchAcross = true;
    column.m_fitContent = true;
    scroll.m_content = &contentRect;
    const char* rows[] = {"Level 1 \u5173\u5361", "Level 2 \u5173\u5361", "Level 3 \u5173\u5361",
                          "Level 4 \u5173\u5361"};
    for (const char* label : rows) {
        SceneObject& row = runtime.createObject(label, &content);
        // Width 0 relies on the column stretching rows across: 840 - 32 = 808.
        rect(row, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 110});
        image(row, {1, 1, 1, 1});
        row.addComponent<engine::Button>();
        SceneObject& rowText = runtime.createObject("Text", &row);
        rect(rowText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
        text(rowText, label, 48, {0.16f, 0.18f, 0.26f, 1}, Alignment::MiddleLeft);
    }
    return out;
}

}  // namespace testing_support
