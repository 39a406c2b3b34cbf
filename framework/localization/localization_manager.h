// LocalizationManager: picks one of the two text tables, once, and answers lookups.
//
// When it first becomes active it resolves the language (language.h), takes the Chinese or
// the other table and loads it into a map from key to text; from then on GetLocalizedValue
// answers the text of a key. Nothing reloads or switches the table during the run: a later
// change of language is not applied.
//
// Failures never stop the game; they make lookups answer their keys, so the interface shows
// keys where texts are missing:
// - no table file set for the language: no table (isReady stays false);
// - a table that is not a table (bad JSON, a wrong member): the faults are logged with the
//   file and the JSON path, no table;
// - a repeated key: the load stops there, the key is logged with its path, no table;
// - a key the table does not hold answers itself.
// `hasTriedLoading` tells a waiting label that the attempt is over, loaded or not.
#pragma once

#include "engine/content/font_file.h"
#include "engine/scene/component.h"
#include "engine/ui/text_label.h"
#include "framework/localization/language.h"
#include "framework/localization/localization_data.h"
#include "framework/localization/localization_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace torvin::localization {

class LocalizationManager : public engine::Component {
public:
    // ---- configured ----
    // The language to use; NONE follows the device's system language.
    Language defaultyLanguage = Language::NONE;
    std::shared_ptr<const LocalizationFile> localizationChineseSimplified;
    std::shared_ptr<const LocalizationFile> localizationOthers;
    std::shared_ptr<const engine::FontFile> fontChinese;
    std::shared_ptr<const engine::FontFile> fontOthers;

    // ---- working ----
    // True once a table has been loaded.
    bool isReady = false;
    LocalizationTable localizedText;

    void onFirstActive() override;

    // The language rule for this manager and this device.
    bool isChinese() const;
    // The font of dynamic labels for the resolved language.
    const std::shared_ptr<const engine::FontFile>& font() const;
    // Gives a dynamic label the font of the resolved language, by the name content gave it;
    // with no font, or one that was not read from content, the label keeps its own.
    void ApplyFont(engine::TextLabel& label) const;
    // The text of `key` when a table is loaded and holds it; otherwise `key` itself.
    std::string GetLocalizedValue(std::string_view key) const;
    // Whether the load has run (whatever its outcome).
    bool hasTriedLoading() const { return triedLoading_; }

    // The manager of a runtime's scenes, or none.
    static LocalizationManager* Find(const engine::Runtime& runtime);

private:
    // Loads the table the language picks; false (with the reason logged) when there is none.
    bool LoadTable();

    bool triedLoading_ = false;
};

}  // namespace torvin::localization
