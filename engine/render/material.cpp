// The Material record and its asset loader ("*.material" files).
#include "engine/render/material.h"

#include "engine/content/asset_types.h"
#include "engine/content/registration.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Reads the fields of one material file. A material holds no references and no assets, so
// this context only keeps the JSON path for messages.
class MaterialReadContext : public FieldReadContext {
public:
    void error(std::string message) override {
        if (!error_.empty()) {
            return;  // the first fault is the one worth reading
        }
        std::string at;
        for (const std::string& part : path_) {
            at += part;
        }
        error_ = (at.empty() ? std::string() : at + ": ") + message;
    }
    void push(std::string_view member) override { path_.push_back("/" + std::string(member)); }
    void push(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
    void pop() override { path_.pop_back(); }
    void resolveLater(const nlohmann::json&, std::function<bool(SceneObject&)>,
                      std::string) override {
        error("a material cannot refer to objects");
    }
    std::shared_ptr<const void> loadAsset(std::string_view, std::type_index) override {
        error("a material cannot name other assets");
        return nullptr;
    }
    const std::string& firstError() const { return error_; }

private:
    std::vector<std::string> path_;
    std::string error_;
};

std::shared_ptr<const Material> loadMaterial(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        error = "is not valid JSON";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    MaterialReadContext context;
    const TypeInfo* type = TypeRegistry::instance().find(typeid(Material));
    if (!type || !readFields(*type, material.get(), json, context)) {
        error = context.firstError().empty() ? "is not a material" : context.firstError();
        return nullptr;
    }
    return material;
}

const auto registered = registerRecord<Material>("Material")
                            .field("m_color", &Material::m_color)
                            .field("m_lit", &Material::m_lit);

const bool assetRegistered = [] {
    registerAssetType<Material>("material", {".material"}, loadMaterial);
    return true;
}();

}  // namespace
}  // namespace engine
