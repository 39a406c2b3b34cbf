/*
 * Turns a JSON file into one registered record and hands it back as the type the asking field
 * wants. Registration fills a table with a maker and upcasts for record types, and gives each of
 * them an asset type whose loader calls loadRecord. That function walks the registered bases from
 * the file's own type to the asked one, makes and fills the object, then applies the upcasts along
 * the same walk.
 */
#include "engine/content/record_asset.h"

#include "engine/content/asset_cache.h"
#include "engine/content/asset_types.h"
#include "engine/content/content_reader.h"
#include "engine/platform/files.h"
#include "engine/scene/type_registry.h"

#include <map>

namespace engine {
namespace {

// An empty `make` marks a type that no file can create, such as an abstract one.
struct RecordKind {
    std::function<std::shared_ptr<void>()> make;
    // To the direct registered base, pointer adjusted.
    std::map<std::type_index, std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>>
        toBase;
};

// Registrations run from start-up initializers in many source files, whose order is not fixed, so
// the table is built on first use.
std::map<std::type_index, RecordKind>& kinds() {
    static std::map<std::type_index, RecordKind> table;
    return table;
}

// The record named by the file, made and filled, as a pointer to the `asked` type.
std::shared_ptr<const void> loadRecord(std::type_index asked, const ContentFile& file,
                                       AssetCache& cache, ContentFaults& faults) {
    const Result<std::string> text = readWholeFile(file.file, kContentJsonLimit);
    if (!text) {
        faults.add(file.path, "$", text.reason());
        return nullptr;
    }
    const std::optional<Json> parsed = parseContentJson(*text, file.path, faults);
    if (!parsed) {
        return nullptr;
    }
    const Json& document = *parsed;
    ContentReader reader(file.path, faults, &cache);
    reader.forbidReferences();
    TypeRegistry& registry = TypeRegistry::instance();
    const TypeInfo* wanted = registry.find(asked);
    const std::string wantedName = wanted ? wanted->name : "record";
    if (!document.is_object() || !document.contains("record")) {
        reader.error("a record file is {\"record\": \"" + wantedName + "\", \"fields\": {...}}");
        return nullptr;
    }
    // An unknown key does not stop the load here, so later faults are reported too; the error
    // count checked after the fields refuses the file.
    for (const auto& [key, value] : document.items()) {
        if (key != "record" && key != "fields" && key != "comment") {
            reader.push(key);
            reader.error("unknown key \"" + key + "\" (a record file has record, fields, comment)");
            reader.pop();
        }
    }
    reader.push("record");
    const Json& name = document["record"];
    const TypeInfo* named = name.is_string() ? registry.find(name.get<std::string>()) : nullptr;
    if (!named || named->isComponent) {
        reader.error(name.is_string() ? "unknown record type " + name.dump()
                                      : "expected the name of a record type");
        return nullptr;
    }
    // The file's kind must be the asked type or derive from it.
    std::vector<std::type_index> chain{named->type};
    // With Item asked and ItemPurchasable named, the chain becomes ItemPurchasable, Item. A file
    // of exactly the asked type leaves one link, and a type whose bases run out first is refused.
    while (chain.back() != asked) {
        const TypeInfo* at = registry.find(chain.back());
        if (!at || !at->base) {
            reader.error(named->name + " is not a kind of " + wantedName);
            return nullptr;
        }
        chain.push_back(*at->base);
    }
    const auto kind = kinds().find(named->type);
    if (kind == kinds().end() || !kind->second.make) {
        reader.error("a " + named->name + " cannot be made from a file (it is abstract)");
        return nullptr;
    }
    reader.pop();
    std::shared_ptr<void> object = kind->second.make();
    if (document.contains("fields")) {
        reader.push("fields");
        readFields(*named, object.get(), document["fields"], reader);
        reader.pop();
    } else {
        // Without fields the type's own rule must still run, here on the default values.
        named->validate(object.get());
    }
    if (reader.errorCount() > 0) {
        return nullptr;
    }
    // A void pointer cannot be adjusted by itself, so each step uses the cast registered for that
    // pair of types. Two links need one cast, one link none.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& casts = kinds()[chain[i]].toBase;
        const auto cast = casts.find(chain[i + 1]);
        if (cast == casts.end()) {
            reader.error("the record type " + named->name + " does not say how it is a " +
                         wantedName);
            return nullptr;
        }
        object = cast->second(object);
    }
    // Every cast shared the first pointer's ownership, so the record is still destroyed as the
    // type it was made as.
    return std::shared_ptr<const void>(std::move(object));
}

}  // namespace

namespace detail {

void registerRecordAssetType(std::type_index type, std::string name,
                             std::function<std::shared_ptr<void>()> make) {
    kinds()[type].make = std::move(make);
    AssetType asset;
    asset.type = type;
    asset.name = "record " + name;
    asset.extensions = {".json"};
    // The captured type is the one asked for; the file may name a derived one.
    asset.loadContent = [type](const ContentFile& file, AssetCache& cache, ContentFaults& faults) {
        return loadRecord(type, file, cache, faults);
    };
    registerAssetType(std::move(asset));
}

void registerRecordBase(std::type_index type, std::type_index base,
                        std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> toBase) {
    // Indexing creates a missing entry, so the base and the maker may be registered in either
    // order.
    kinds()[type].toBase[base] = std::move(toBase);
}

}  // namespace detail
}  // namespace engine
