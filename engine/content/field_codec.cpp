/*
 * Moves field values between JSON and raw memory through codecs that hide the C++ type behind void
 * pointers. readFields matches each key of an object to a field, pushes the key on the context's
 * path and hands the field's address to its codec; array and record codecs go on from there into
 * their own elements and fields, and writeFields takes the same way back. A codec that cannot read
 * a value reports it to the context and returns false, and its caller carries on with the siblings
 * so that one load shows many faults. Codecs are static objects passed around by reference, and
 * names of enumerations, records and components are looked up when used, so registration has to
 * come before the first read.
 */
#include "engine/content/field_codec.h"

#include "engine/content/content_reader.h"

#include "engine/scene/transform.h"
#include "engine/scene/type_registry.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace engine {
namespace {

using json = Json;

// Integers and fractions get different words on purpose: 1.5 in an int field gives "expected a
// whole number, found a number".
const char* jsonKind(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "a value";
    }
}

void wrongType(const json& value, const std::string& expected, FieldReadContext& context) {
    context.error("expected " + expected + ", found " + jsonKind(value));
}

// Floats: numbers, or the strings "Infinity", "-Infinity" (JSON has no infinities).
bool readFloat(const json& value, float& out, FieldReadContext& context) {
    if (value.is_number()) {
        // Read as a double first so that the range can be checked before narrowing: 1e39 is a fine
        // double but lies beyond the largest float, about 3.4e38, and could only become infinite.
        const double wide = value.get<double>();
        if (std::isfinite(wide) && std::fabs(wide) > std::numeric_limits<float>::max()) {
            context.error("the number is out of the range of a 32-bit float (use \"Infinity\")");
            return false;
        }
        out = static_cast<float>(wide);
        return true;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The short spellings are accepted when reading, while writeFloat produces just the long
        // ones.
        if (text == "Infinity" || text == "inf") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (text == "-Infinity" || text == "-inf") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    wrongType(value, "a number", context);
    return false;
}

// The shortest decimal that reads back as the same float ("0.3", not 0.30000001192092896).
json writeFloat(float value) {
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (std::isnan(value)) {
        return nullptr;  // JSON has no NaN; reading it back is a fault, as it should be
    }
    // Negative zero compares equal to zero as well, so it is written without its sign.
    if (value == 0.0f) {
        return 0.0;
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // to_chars gives the shortest digits for the float, and parsing them as a double gives the
    // number the JSON library prints just as briefly. Widening the float directly would carry its
    // rounding error into the file. The temporary string supplies the terminator that strtod needs
    // and to_chars does not write.
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// [x, y, ...] of `count` numbers.
bool readFloats(const json& value, float* out, std::size_t count, const char* name,
                FieldReadContext& context) {
    // The length is checked before anything is stored, so a value of the wrong shape leaves the
    // target as it was.
    if (!value.is_array() || value.size() != count) {
        context.error(std::string("expected ") + name + " as an array of " + std::to_string(count) +
                      " numbers");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        context.push(i);
        // readFloat stands before the && so that it runs even after an earlier failure: ["a", 2,
        // "b"] reports elements 0 and 2, and still stores the 2.
        ok = readFloat(value[i], out[i], context) && ok;
        context.pop();
    }
    return ok;
}

json writeFloats(const float* in, std::size_t count) {
    json out = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(writeFloat(in[i]));
    }
    return out;
}

// Makes a codec of two plain functions. The void pointers are cast straight to T, so the caller
// must pass the address of a real T; nothing here can check it.
template <class T, class Read, class Write>
class SimpleCodec : public FieldCodec {
public:
    SimpleCodec(std::string name, Read read, Write write)
        : name_(std::move(name)), read_(read), write_(write) {}
    std::string typeName() const override { return name_; }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        return read_(value, *static_cast<T*>(target), context);
    }
    json write(const void* source, FieldWriteContext&) const override {
        return write_(*static_cast<const T*>(source));
    }

private:
    std::string name_;
    Read read_;
    Write write_;
};

template <class T, class Read, class Write>
const FieldCodec& makeCodec(std::string name, Read read, Write write) {
    // One static exists per combination of T, Read and Write. As each lambda has a type of its
    // own, each place that calls this gets its own codec, built on the first call; later calls
    // from there return that codec and ignore their arguments.
    static const SimpleCodec<T, Read, Write> codec(std::move(name), read, write);
    return codec;
}

// The order of the names matters when two share a number: both can be read, but the first one
// listed is the one written.
struct EnumInfo {
    std::string typeName;
    std::vector<std::pair<std::string, int>> names;
};

// The table sits inside the function so that it is built on first use. A registration that runs
// during static initialisation in another source file therefore finds it ready.
std::map<std::type_index, EnumInfo>& enumTable() {
    static std::map<std::type_index, EnumInfo> table;
    return table;
}

}  // namespace

template <>
const FieldCodec& codecFor<bool>() {
    return makeCodec<bool>(
        "bool",
        [](const json& v, bool& out, FieldReadContext& c) {
            if (!v.is_boolean()) {
                wrongType(v, "true or false", c);
                return false;
            }
            out = v.get<bool>();
            return true;
        },
        [](const bool& v) { return json(v); });
}

template <>
const FieldCodec& codecFor<std::int32_t>() {
    return makeCodec<std::int32_t>(
        "int",
        [](const json& v, std::int32_t& out, FieldReadContext& c) {
            // True for signed and unsigned integers alike, but not for a number written with a
            // fraction or exponent: 3.0 is refused.
            if (!v.is_number_integer()) {
                wrongType(v, "a whole number", c);
                return false;
            }
            const std::int64_t wide = v.get<std::int64_t>();
            // Tested as unsigned because a value above the 64-bit signed range would wrap in wide:
            // 18446744073709551615 turns into -1 there and would pass the range test below.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) {
                c.error("the number is out of the range of a 32-bit integer");
                return false;
            }
            if (wide < INT32_MIN || wide > INT32_MAX) {
                c.error("the number is out of the range of a 32-bit integer");
                return false;
            }
            out = static_cast<std::int32_t>(wide);
            return true;
        },
        [](const std::int32_t& v) { return json(v); });
}

template <>
const FieldCodec& codecFor<std::uint32_t>() {
    return makeCodec<std::uint32_t>(
        "unsigned int",
        [](const json& v, std::uint32_t& out, FieldReadContext& c) {
            if (!v.is_number_integer()) {
                wrongType(v, "a whole number", c);
                return false;
            }
            // The parser stores an integer without a minus sign as unsigned, so a signed one here
            // comes from a negative number in the text and is out of range whatever its size.
            if (!v.is_number_unsigned() || v.get<std::uint64_t>() > UINT32_MAX) {
                c.error("the number is out of the range of an unsigned 32-bit integer");
                return false;
            }
            out = static_cast<std::uint32_t>(v.get<std::uint64_t>());
            return true;
        },
        [](const std::uint32_t& v) { return json(v); });
}

template <>
const FieldCodec& codecFor<float>() {
    return makeCodec<float>(
        "float",
        [](const json& v, float& out, FieldReadContext& c) { return readFloat(v, out, c); },
        [](const float& v) { return writeFloat(v); });
}

template <>
const FieldCodec& codecFor<std::string>() {
    return makeCodec<std::string>(
        "string",
        [](const json& v, std::string& out, FieldReadContext& c) {
            if (!v.is_string()) {
                wrongType(v, "a string", c);
                return false;
            }
            out = v.get<std::string>();
            return true;
        },
        [](const std::string& v) { return json(v); });
}

// This codec and the two after it treat a vector as consecutive floats starting at x, which is how
// glm lays out its components.
template <>
const FieldCodec& codecFor<glm::vec2>() {
    return makeCodec<glm::vec2>(
        "vec2",
        [](const json& v, glm::vec2& out, FieldReadContext& c) {
            return readFloats(v, &out.x, 2, "a 2D vector", c);
        },
        [](const glm::vec2& v) { return writeFloats(&v.x, 2); });
}

template <>
const FieldCodec& codecFor<glm::vec3>() {
    return makeCodec<glm::vec3>(
        "vec3",
        [](const json& v, glm::vec3& out, FieldReadContext& c) {
            return readFloats(v, &out.x, 3, "a 3D vector", c);
        },
        [](const glm::vec3& v) { return writeFloats(&v.x, 3); });
}

template <>
const FieldCodec& codecFor<glm::vec4>() {
    return makeCodec<glm::vec4>(
        "vec4",
        [](const json& v, glm::vec4& out, FieldReadContext& c) {
            return readFloats(v, &out.x, 4, "a 4D vector", c);
        },
        [](const glm::vec4& v) { return writeFloats(&v.x, 4); });
}

// Rotations: [x, y, z] Euler degrees, or {"quaternion": [x, y, z, w]}; written as Euler.
template <>
const FieldCodec& codecFor<glm::quat>() {
    return makeCodec<glm::quat>(
        "rotation",
        [](const json& v, glm::quat& out, FieldReadContext& c) {
            // An object without this key falls through to the message about both accepted forms,
            // as it is not an array either.
            if (v.is_object() && v.contains("quaternion")) {
                float q[4];
                // Pushed by hand because readFloats adds just the index: a bad w is then reported
                // at .quaternion[3] below the field.
                c.push("quaternion");
                const bool ok = readFloats(v["quaternion"], q, 4, "a quaternion [x, y, z, w]", c);
                c.pop();
                if (!ok) {
                    return false;
                }
                // The file has w last, but this constructor takes it first.
                const glm::quat raw(q[3], q[0], q[1], q[2]);
                // normalize divides by the length, so a length of zero, infinity or NaN has to be
                // stopped before it. Any other length will do: [0, 0, 0, 2] becomes the identity
                // rotation.
                if (!std::isfinite(glm::length(raw)) || glm::length(raw) < 1e-6f) {
                    c.error("a quaternion needs a finite length above zero");
                    return false;
                }
                out = glm::normalize(raw);
                return true;
            }
            glm::vec3 degrees;
            if (!v.is_array()) {
                c.error(
                    "expected a rotation as [x, y, z] degrees or {\"quaternion\": [x, y, z, w]}");
                return false;
            }
            if (!readFloats(v, &degrees.x, 3, "Euler angles [x, y, z] in degrees", c)) {
                return false;
            }
            // One test covers the three angles, since an infinite angle makes the sum infinite and
            // two opposite infinities make it NaN. readFloat lets "Infinity" through, so it has to
            // be caught here.
            if (!std::isfinite(degrees.x + degrees.y + degrees.z)) {
                c.error("rotation angles must be finite");
                return false;
            }
            out = eulerDegreesToQuat(degrees);
            return true;
        },
        [](const glm::quat& q) {
            // Euler angles come back from a quaternion with float noise: a ten-thousandth
            // of a degree is finer than anyone authors.
            const glm::vec3 degrees = glm::round(quatToEulerDegrees(q) * 1e4f) / 1e4f;
            return writeFloats(&degrees.x, 3);
        });
}

// Colours: [r, g, b] or [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
template <>
const FieldCodec& codecFor<Color>() {
    return makeCodec<Color>(
        "colour",
        [](const json& v, Color& out, FieldReadContext& c) {
            if (v.is_string()) {
                const std::string& text = v.get_ref<const std::string&>();
                // Reads the two hex digits at an offset as a fraction of 255. For "#ff8000" the
                // offsets 1, 3 and 5 give 255, 128 and 0, so 1.0, about 0.502 and 0.0. It does not
                // check the digits or the length, so it may run only after the test below.
                auto hex = [&](std::size_t at) {
                    int byte = 0;
                    std::from_chars(text.data() + at, text.data() + at + 2, byte, 16);
                    return static_cast<float>(byte) / 255.0f;
                };
                const bool digits =
                    text.size() > 1 &&
                    text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
                // The sizes are the hash plus six or eight digits, so the three-digit short form
                // is refused. An empty string is refused as well: its text[0] is the terminator,
                // which std::string guarantees to be readable.
                if (text[0] != '#' || !digits || (text.size() != 7 && text.size() != 9)) {
                    c.error("expected a colour as \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
                    return false;
                }
                out = {hex(1), hex(3), hex(5), text.size() == 9 ? hex(7) : 1.0f};
                return true;
            }
            if (v.is_array() && v.size() == 3) {
                // Three numbers leave the alpha unsaid, which means opaque, the same as "#rrggbb".
                out.a = 1.0f;
                return readFloats(v, &out.r, 3, "a colour [r, g, b]", c);
            }
            // Also takes values that are neither string nor array, so their message asks for the
            // four-number form. Writing uses that form too, whichever one was read.
            return readFloats(v, &out.r, 4, "a colour [r, g, b, a]", c);
        },
        [](const Color& v) { return writeFloats(&v.r, 4); });
}

namespace {

// "Infinity", "-0.5": a number as a file would write it.
std::string written(float value) {
    // Infinities come back as JSON strings, and dump() would put quotes around them in the
    // message. Other values are dumped as they are, so NaN shows as null.
    const json text = writeFloat(value);
    return text.is_string() ? text.get<std::string>() : text.dump();
}

// The fault of one number under a rule, or "" when it keeps it.
std::string breaks(float value, NumberRule rule) {
    // Comes first because it holds under each rule, which is why Finite has no branch of its own.
    // The comparisons below would also let NaN pass, being false for it.
    if (!std::isfinite(value)) {
        return "expected a finite number, found " + written(value);
    }
    if (rule == NumberRule::NotNegative && value < 0.0f) {
        return "expected a number of 0 or more (a size), found " + written(value);
    }
    // Negative scales pass and mirror the object; negative zero equals zero and is refused.
    if (rule == NumberRule::NotZero && value == 0.0f) {
        return "expected a number other than zero (a scale of 0 flattens the object, and "
               "nothing can be placed inside it)";
    }
    return "";
}

// A codec that reads as another and then holds each of the value's floats to a rule.
class RuledCodec : public FieldCodec {
public:
    RuledCodec(const FieldCodec& inner, std::size_t count, NumberRule rule)
        : inner_(inner), count_(count), rule_(rule) {}
    std::string typeName() const override { return inner_.typeName(); }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        // The inner codec stores the value before the rule is applied, so a number that breaks the
        // rule is already in the target when this returns false. The caller must go by the result,
        // not by what the field holds.
        if (!inner_.read(value, target, context)) {
            return false;
        }
        const float* numbers = static_cast<const float*>(target);
        bool ok = true;
        for (std::size_t i = 0; i < count_; ++i) {
            const std::string fault = breaks(numbers[i], rule_);
            if (fault.empty()) {
                continue;
            }
            // A vector's fault needs the index of the number: a scale of [1, 0, 2] under NotZero
            // is reported at [1]. A single float is already named by the path of its field.
            if (count_ > 1) {
                context.push(i);
            }
            context.error(fault);
            if (count_ > 1) {
                context.pop();
            }
            ok = false;
        }
        return ok;
    }
    json write(const void* source, FieldWriteContext& context) const override {
        return inner_.write(source, context);
    }

private:
    const FieldCodec& inner_;
    std::size_t count_;
    NumberRule rule_;
};

}  // namespace

// Gives the codec of T with a rule laid over it. The number of floats follows from the size, so a
// vec3 of 12 bytes is checked as 3. The assertion looks at the size alone, not at what the members
// are, so T must really consist of floats.
template <class T>
const FieldCodec& codecFor(NumberRule rule) {
    static_assert(sizeof(T) % sizeof(float) == 0, "a float or a vector of floats");
    constexpr std::size_t count = sizeof(T) / sizeof(float);
    // All three are built on the first call for a T, whichever rule is asked for. They hold the
    // plain codec by reference, which works because that one is static too.
    static const RuledCodec finite(codecFor<T>(), count, NumberRule::Finite);
    static const RuledCodec notZero(codecFor<T>(), count, NumberRule::NotZero);
    static const RuledCodec notNegative(codecFor<T>(), count, NumberRule::NotNegative);
    switch (rule) {
        case NumberRule::NotZero:
            return notZero;
        case NumberRule::NotNegative:
            return notNegative;
        case NumberRule::Finite:
            break;
    }
    return finite;
}

// The template's body is in this source file, so other files can link just to the types
// instantiated here. Another type that needs rules needs a line of its own.
template const FieldCodec& codecFor<float>(NumberRule);
template const FieldCodec& codecFor<glm::vec2>(NumberRule);
template const FieldCodec& codecFor<glm::vec3>(NumberRule);
template const FieldCodec& codecFor<glm::vec4>(NumberRule);

// Registering the same type again replaces its earlier names instead of adding to them.
void registerEnumNames(std::type_index type, std::string typeName,
                       std::vector<std::pair<std::string, int>> names) {
    enumTable()[type] = EnumInfo{std::move(typeName), std::move(names)};
}

namespace detail {

// Goes from the most readable name to the least: the registered name of a component or record,
// then that of an enumeration, and last the compiler's own name for the type, which may be hard to
// read in a message.
std::string describeType(std::type_index type) {
    if (type == typeid(SceneObject)) {
        return "an object";
    }
    if (const TypeInfo* info = TypeRegistry::instance().find(type)) {
        return info->name;
    }
    if (const auto it = enumTable().find(type); it != enumTable().end()) {
        return it->second.typeName;
    }
    return type.name();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Composite types: each codec reaches into its values through the plain functions that
// codec_for.h makes for the type.

namespace {

// Enumerations: by name or by number, written by name.
class EnumCodec : public FieldCodec {
public:
    // Just the type is kept, not its names, so the codec can be made before registerEnumNames has
    // run for it.
    EnumCodec(std::type_index type, detail::EnumAccess access) : type_(type), access_(access) {}
    std::string typeName() const override { return detail::describeType(type_); }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        // Read into a local first, so that an unknown name leaves the target with the value it
        // had.
        int raw = 0;
        if (!readInt(value, raw, context)) {
            return false;
        }
        access_.set(target, raw);
        return true;
    }
    json write(const void* source, FieldWriteContext&) const override {
        return writeInt(access_.get(source));
    }

private:
    bool readInt(const json& value, int& out, FieldReadContext& context) const;
    json writeInt(int value) const;

    std::type_index type_;
    detail::EnumAccess access_;
};

bool EnumCodec::readInt(const json& value, int& out, FieldReadContext& context) const {
    const auto it = enumTable().find(type_);
    if (it == enumTable().end()) {
        context.error("the enumeration " + typeName() + " has no registered names");
        return false;
    }
    const auto& names = it->second.names;
    // Lists the names for the messages below, as in "Red, Green, Blue".
    std::string choices;
    for (const auto& [name, number] : names) {
        choices += (choices.empty() ? "" : ", ") + name;
    }
    if (value.is_string()) {
        for (const auto& [name, number] : names) {
            if (name == value.get_ref<const std::string&>()) {
                out = number;
                return true;
            }
        }
        context.error("\"" + value.get<std::string>() + "\" is not a value of " + typeName() +
                      " (one of: " + choices + ")");
        return false;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Compared at 64 bits, before any narrowing: 4294967297 cut down to an int would be 1 and
        // could match a name by accident.
        for (const auto& [name, each] : names) {
            if (each == number) {
                out = each;
                return true;
            }
        }
        context.error(std::to_string(number) + " is not a value of " + typeName() +
                      " (one of: " + choices + ")");
        return false;
    }
    wrongType(value, "a name of " + typeName(), context);
    return false;
}

// Falls back to the bare number when no name stands for the value, so writing never fails and the
// number is not lost.
json EnumCodec::writeInt(int value) const {
    const auto it = enumTable().find(type_);
    if (it != enumTable().end()) {
        for (const auto& [name, number] : it->second.names) {
            if (number == value) {
                return name;
            }
        }
    }
    return value;
}

// Arrays of any readable type: how many, and where each element is.
class ArrayCodec : public FieldCodec {
public:
    ArrayCodec(const FieldCodec& element, detail::ArrayAccess access)
        : element_(element), access_(access) {}
    std::string typeName() const override { return "array of " + element_.typeName(); }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        if (!value.is_array()) {
            wrongType(value, typeName(), context);
            return false;
        }
        // The array gets its full size before the first element is read and must not grow after
        // that. A reference element leaves its address with the context for later binding, and
        // moving the elements would make that address stale.
        access_.clearTo(target, value.size());
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            context.push(i);
            // The element is read before ok is consulted, so a bad element does not hide the
            // faults of those after it.
            ok = element_.read(value[i], access_.at(target, i), context) && ok;
            context.pop();
        }
        return ok;
    }
    json write(const void* source, FieldWriteContext& context) const override {
        json out = json::array();
        for (std::size_t i = 0; i < access_.size(source); ++i) {
            out.push_back(element_.write(access_.atConst(source, i), context));
        }
        return out;
    }

private:
    const FieldCodec& element_;
    detail::ArrayAccess access_;
};

// References to an object, or to a component of a type on an object, of the same file.
class ReferenceCodec : public FieldCodec {
public:
    // The target's name is looked up when asked, never while the program's static
    // registrations run (a lookup then would resolve types before all have registered).
    ReferenceCodec(std::type_index target, detail::ReferenceAccess access)
        : target_(target), access_(access) {}
    std::string typeName() const override { return "reference to " + expected(); }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        // Cleared before anything is checked, so null, a wrong type or a reference that is not
        // bound later all leave the field empty, not pointing at an old object.
        access_.clear(target);
        if (value.is_null()) {
            return true;  // no reference
        }
        if (!value.is_string()) {
            wrongType(value, "a reference (an object path or \"#id\")", context);
            return false;
        }
        // A local copy lets the lambda capture the access by value and stay independent of this
        // codec. The target is captured as a raw address, so the instance that holds the field
        // must stay where it is until the references have been bound.
        const detail::ReferenceAccess access = access_;
        context.resolveLater(
            value, [access, target](SceneObject& object) { return access.bind(object, target); },
            expected());
        // True means that the reference has the right form and was handed over. Whether an object
        // answers to it is not known yet.
        return true;
    }
    json write(const void* source, FieldWriteContext& context) const override {
        const SceneObject* object = access_.objectOf(source);
        return object ? json(context.referenceTo(*object)) : json(nullptr);
    }

private:
    std::string expected() const { return detail::describeType(target_); }

    std::type_index target_;
    detail::ReferenceAccess access_;
};

// Assets held as shared pointers to const: a path relative to content/, or null.
class AssetCodec : public FieldCodec {
public:
    AssetCodec(std::type_index type, detail::AssetAccess access) : type_(type), access_(access) {}
    std::string typeName() const override { return "asset (" + detail::describeType(type_) + ")"; }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        // As with references, the old asset is dropped first, so a failed read leaves none.
        access_.set(target, nullptr);
        if (value.is_null()) {
            return true;
        }
        if (!value.is_string()) {
            wrongType(value, "an asset path relative to content/", context);
            return false;
        }
        // Unlike a reference, an asset does not depend on the rest of the file, so it is loaded on
        // the spot. The reason for a failure is left to the context to report.
        auto asset = context.loadAsset(value.get_ref<const std::string&>(), type_);
        // Noted before the move on the next line, which empties the pointer.
        const bool ok = asset != nullptr;
        access_.set(target, std::move(asset));
        return ok;
    }
    json write(const void* source, FieldWriteContext& context) const override {
        const void* asset = access_.get(source);
        if (!asset) {
            return nullptr;
        }
        // An asset for which the context knows no path cannot be named in a file, so it is written
        // as null.
        const std::string path = context.assetPath(asset);
        return path.empty() ? json(nullptr) : json(path);
    }

private:
    std::type_index type_;
    detail::AssetAccess access_;
};

// Plain records registered with registerRecord<T>: a JSON object of their fields.
class RecordCodec : public FieldCodec {
public:
    explicit RecordCodec(std::type_index type) : type_(type) {}
    std::string typeName() const override { return detail::describeType(type_); }
    bool read(const json& value, void* target, FieldReadContext& context) const override {
        // Looked up on each read, so a record type may be registered after the codec was made.
        // Records can hold records: readFields calls the inner codec, which comes back here with
        // the path one level deeper.
        const TypeInfo* info = TypeRegistry::instance().find(type_);
        if (!info) {
            context.error("the record type " + typeName() + " is not registered");
            return false;
        }
        return readFields(*info, target, value, context);
    }
    json write(const void* source, FieldWriteContext& context) const override {
        const TypeInfo* info = TypeRegistry::instance().find(type_);
        // writeFields takes a mutable instance because it shares the address function with
        // reading. It passes the field addresses on to write, which takes them as const.
        return info ? writeFields(*info, const_cast<void*>(source), context) : json(nullptr);
    }

private:
    std::type_index type_;
};

// The composite codecs, made once per type for the whole program (like the basic ones).
template <class Codec, class... Args>
const FieldCodec& keep(Args&&... args) {
    // Held through unique_ptr because callers keep references: the vector may move its pointers
    // when it grows, but the codecs themselves stay put.
    static std::vector<std::unique_ptr<Codec>> made;
    // Each call adds a codec, even for a type that has one already. Callers are expected to ask
    // once and hold on to the result, unlike with makeCodec, which hands back its first.
    made.push_back(std::make_unique<Codec>(std::forward<Args>(args)...));
    return *made.back();
}

}  // namespace

// The element codec is kept by reference, so it must live as long as the array codec does.
const FieldCodec& detail::arrayCodec(const FieldCodec& element, ArrayAccess access) {
    return keep<ArrayCodec>(element, access);
}

const FieldCodec& detail::enumCodec(std::type_index type, EnumAccess access) {
    return keep<EnumCodec>(type, access);
}

const FieldCodec& detail::referenceCodec(std::type_index target, ReferenceAccess access) {
    return keep<ReferenceCodec>(target, access);
}

const FieldCodec& detail::assetCodec(std::type_index asset, AssetAccess access) {
    return keep<AssetCodec>(asset, access);
}

const FieldCodec& detail::recordCodec(std::type_index record) {
    return keep<RecordCodec>(record);
}

// std::vector<bool> packs its flags into bits, so an element has no address that ArrayCodec could
// give to an element codec. This one does the same work by hand.
template <>
const FieldCodec& codecFor<std::vector<bool>>() {
    // The flags are read and written one by one through a bool of their own.
    static const FieldCodec& codec = makeCodec<std::vector<bool>>(
        "array of bool",
        [](const json& value, std::vector<bool>& out, FieldReadContext& context) {
            if (!value.is_array()) {
                wrongType(value, "array of bool", context);
                return false;
            }
            out.assign(value.size(), false);
            bool ok = true;
            for (std::size_t i = 0; i < value.size(); ++i) {
                context.push(i);
                // Starts as false, and stays so when the read fails, so a bad element is stored as
                // false and not left undefined.
                bool element = false;
                ok = codecFor<bool>().read(value[i], &element, context) && ok;
                out[i] = element;
                context.pop();
            }
            return ok;
        },
        [](const std::vector<bool>& in) {
            json out = json::array();
            for (const bool each : in) {
                out.push_back(each);
            }
            return out;
        });
    return codec;
}

// Goes by the keys of the JSON, not by the fields: a field the object does not mention keeps the
// value the instance came with, which is how defaults work. A key that matches no field is a
// fault, so a misspelt name cannot pass for a default.
bool readFields(const TypeInfo& type, void* instance, const json& object,
                FieldReadContext& context) {
    if (!object.is_object()) {
        wrongType(object, "an object of the fields of " + type.name, context);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : object.items()) {
        const FieldInfo* field = type.findField(key);
        // Pushed before the outcome is known, so an unknown key and a bad value are both reported
        // at the key's own path. The single pop at the end of the loop serves both branches.
        context.push(key);
        if (!field) {
            std::vector<std::string> names;
            for (const FieldInfo& each : type.fields) {
                names.push_back(each.name);
            }
            // Engine types once named their content fields with an "m_" prefix.
            const bool oldName = key.starts_with("m_") && type.findField(key.substr(2));
            // The prefix is taken off before comparing, as it would add 2 to the distance:
            // "m_sped" is compared as "sped" and still leads to "speed".
            const std::string close =
                closestName(key.starts_with("m_") ? key.substr(2) : key, names);
            if (oldName) {
                context.error("\"" + key + "\" is the old name of the field \"" + key.substr(2) +
                              "\" of " + type.name + ": write \"" + key.substr(2) + "\"");
            } else {
                context.error("\"" + key + "\" is not a field of " + type.name +
                              (close.empty() ? "" : " (did you mean \"" + close + "\"?)"));
            }
            ok = false;
        } else {
            ok = field->codec->read(value, field->address(instance), context) && ok;
        }
        context.pop();
    }
    // Validation comes after the whole object, so it can look at several fields together. It is
    // skipped when a field failed, as it would then judge values the file did not give.
    if (ok) {
        type.validate(instance);
    }
    return ok;
}

// Writes the fields in their registered order, which the ordered JSON object keeps, and includes
// those that still have their default value. Reading the result back therefore does not depend on
// what the defaults are at that time.
json writeFields(const TypeInfo& type, void* instance, FieldWriteContext& context) {
    json out = json::object();
    for (const FieldInfo& field : type.fields) {
        out[field.name] = field.codec->write(field.address(instance), context);
    }
    return out;
}

}  // namespace engine
