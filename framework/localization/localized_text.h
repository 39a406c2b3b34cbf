// LocalizedText: gives the text label on its object the text of its key, once.
//
// When it first becomes active it waits, one end of frame at a time, while a localisation
// manager exists that has not yet tried to load its table; then it sets the label to the
// key's text (the key itself when the table is missing or lacks it). So a label made
// before the table is loaded shows its text at the end of the frame in which loading
// finished. With no manager, no label or an empty key the label keeps its text. A later
// change of language is not applied.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/routine.h"

#include <string>

namespace torvin::localization {

class LocalizedText : public engine::Component {
public:
    std::string key;

    void onFirstActive() override;

private:
    engine::Routine Localize();
};

}  // namespace torvin::localization
