/*
 * Reads each content file in a directory as JSON and reports templates whose root has a
 * confirmation controller but no active panel. Types are matched through the type registry, so
 * derived controllers and panels count as well. A file gives at most one fault, placed at the
 * controller's component.
 */
#include "framework/ui/screen_check.h"

#include "engine/scene/type_registry.h"
#include "framework/utils/content_json_files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace torvin::ui {
namespace {

// Whether the registered type `name` is `wanted` or derives from it.
bool isOfType(std::string_view name, std::string_view wanted) {
    // Walks from the named type up its chain of bases. A name the registry does not know ends the
    // walk at once with false, even if it equals the wanted name.
    engine::TypeRegistry& registry = engine::TypeRegistry::instance();
    for (const engine::TypeInfo* type = registry.find(name); type;
         type = type->base ? registry.find(*type->base) : nullptr) {
        if (type->name == wanted) {
            return true;
        }
    }
    return false;
}

// The index of the first component of `object` whose type is (or derives from) `wanted`.
std::optional<std::size_t> componentOf(const nlohmann::json& object, std::string_view wanted) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
        const nlohmann::json& component = (*components)[i];
        // The checks run left to right, so the type is read as a string only once it is known to
        // be one. Malformed components are passed over but still counted in the index.
        if (component.is_object() && component.contains("type") && component["type"].is_string() &&
            isOfType(component["type"].get<std::string>(), wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

// Whether `object`, when active, or an active object below it carries a panel.
bool hasActivePanel(const nlohmann::json& object) {
    // Only a literal false makes an object inactive; a missing "active" counts as active. An
    // inactive object rules out its whole subtree, even children that are active themselves.
    if (!object.is_object() || (object.contains("active") && object["active"] == false)) {
        return false;
    }
    if (componentOf(object, "TweeningCanvas")) {
        return true;
    }
    const auto children = object.find("children");
    if (children == object.end() || !children->is_array()) {
        return false;
    }
    for (const nlohmann::json& child : *children) {
        if (hasActivePanel(child)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<engine::ContentFault> checkScreenTemplates(const std::filesystem::path& directory) {
    engine::ContentFaults faults;
    utils::forEachContentText(directory, [&](const std::string& file, const std::string& text) {
        // Parsing with exceptions off turns bad JSON into a discarded value, which is not an
        // object and so leaves by the test below.
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (!document.is_object() || !document.contains("object") ||
            !document["object"].is_object()) {
            return;  // not a template
        }
        const nlohmann::json& root = document["object"];
        // Only the root's own components are searched for the controller, while the panel may sit
        // at any depth.
        const std::optional<std::size_t> controller = componentOf(root, "ConfirmCanvasController");
        if (!controller || hasActivePanel(root)) {
            return;
        }
        // The index becomes the fault's path: a controller in third place gives
        // $.object.components[2].
        faults.add(file, fmt::format("$.object.components[{}]", *controller),
                   fmt::format("the {} screen has no active TweeningCanvas on its root or "
                               "below, so it can never open nor answer, and the hub would wait "
                               "for its answer for the rest of the run",
                               root["components"][*controller]["type"].get<std::string>()));
    });
    return faults.list();
}

}  // namespace torvin::ui
