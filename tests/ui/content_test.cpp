// The interface's types as content sees them: registered names and fields, and buttons'
// bound calls read from JSON.
#include "engine/content/field_codec.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/operation_call.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A read context that records faults with their JSON paths and resolves no references.
class Context : public engine::FieldReadContext {
public:
    std::vector<std::string> errors;
    // The path is built when the fault arrives, so it holds just the members pushed and not yet
    // popped: a fault found inside "argument" is stored as "/argument: " and the message.
    void error(std::string message) override { errors.push_back(path() + ": " + message); }
    void push(std::string_view member) override { path_.emplace_back(member); }
    void push(std::size_t index) override { path_.push_back(std::to_string(index)); }
    // Each pop has to match an earlier push, because pop_back on an empty vector is undefined
    // behaviour.
    void pop() override { path_.pop_back(); }
    // The callback is dropped uncalled, so an unresolved reference adds no error to the count the
    // tests check.
    void resolveLater(const engine::Json&, std::function<bool(engine::SceneObject&)>,
                      std::string) override {}
    std::shared_ptr<const void> loadAsset(std::string_view, std::type_index) override {
        return nullptr;
    }

private:
    // Puts a slash before every segment, so member "a" and then index 2 give "/a/2". At the root
    // the result is empty and a fault starts with ": ".
    std::string path() const {
        std::string out;
        for (const auto& p : path_) {
            out += "/" + p;
        }
        return out;
    }
    std::vector<std::string> path_;
};

TEST(UiContentTest, EveryWidgetIsRegisteredWithItsFields) {
    struct Expected {
        const char* type;
        std::vector<const char*> fields;
    };
    // The rows demand presence, not completeness: a field the type has beyond those named here
    // passes unnoticed.
    const Expected expected[] = {
        {"Canvas", {"referenceResolution", "scaleBy", "matchWidthOrHeight", "sortOrder"}},
        {"LayoutRect", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"}},
        {"Image", {"color", "raycastTarget", "picture", "fillMethod", "fillAmount", "keepAspect"}},
        {"TextLabel", {"color", "text", "font", "fontSize", "alignment", "wrap"}},
        {"Button", {"interactable", "onClick", "pressedColor", "disabledColor"}},
        {"Slider", {"minimum", "maximum", "value", "fillRect", "handleRect"}},
        {"GroupControl", {"alpha", "interactable", "blocksInput"}},
        {"HorizontalLayout", {"padding", "spacing", "childAlignment", "fitContent"}},
        {"VerticalLayout", {"padding", "spacing", "stretchAcross"}},
        {"GridLayout", {"padding", "cellSize", "columns"}},
        {"ScrollView", {"content", "horizontal", "vertical", "clip", "inertia"}},
    };
    for (const Expected& e : expected) {
        const engine::TypeInfo* info = engine::TypeRegistry::instance().find(e.type);
        // This has to be an ASSERT since info is dereferenced next. The first unregistered type
        // therefore ends the test and leaves the later rows unchecked.
        ASSERT_TRUE(info) << e.type;
        EXPECT_TRUE(info->factory) << e.type << " can be made from content";
        for (const char* field : e.fields) {
            EXPECT_TRUE(info->findField(field)) << e.type << "." << field;
        }
    }
}

TEST(UiContentTest, BoundCallArgumentsReadByKind) {
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find("OperationCall");
    ASSERT_TRUE(info);
    struct Case {
        const char* json;
        engine::ArgumentKind kind;
        bool ok;
    };
    // A whole number reads as Int and one with a fraction as Float, while a missing argument and a
    // null one both give None. 4294967296 is 2 to the power 32, too large for a 32-bit int, and
    // must be refused rather than wrapped to 0. The kind in the failing rows is not compared.
    const Case cases[] = {
        {R"({"operation": "Close"})", engine::ArgumentKind::None, true},
        {R"({"operation": "Close", "argument": null})", engine::ArgumentKind::None, true},
        {R"({"operation": "WatchVideo", "argument": 1})", engine::ArgumentKind::Int, true},
        {R"({"operation": "PlaySFX", "argument": 0.75})", engine::ArgumentKind::Float, true},
        {R"({"operation": "SwitchCanvas", "argument": "Shop"})", engine::ArgumentKind::String,
         true},
        {R"({"operation": "WatchVideo", "argument": 4294967296})", engine::ArgumentKind::None,
         false},
        {R"({"operation": "WatchVideo", "argument": [1]})", engine::ArgumentKind::None, false},
    };
    for (const Case& c : cases) {
        // A new call and context for each row keep an earlier argument or error from leaking into
        // this one.
        engine::OperationCall call;
        Context context;
        const bool ok = engine::readFields(*info, &call, engine::Json::parse(c.json), context);
        EXPECT_EQ(ok, c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(call.argument.kind(), c.kind) << c.json;
            EXPECT_TRUE(context.errors.empty()) << c.json;
        } else {
            // Exactly one error means the fault is neither silent nor reported twice. The ASSERT
            // also guards the read of errors[0] below.
            ASSERT_EQ(context.errors.size(), 1u) << c.json;
            EXPECT_THAT(context.errors[0], testing::StartsWith("/argument: "))
                << "the fault names where it is";
        }
    }
}

}  // namespace
