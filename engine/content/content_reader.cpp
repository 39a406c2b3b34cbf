/*
 * Keeps the place reached in a content file as a stack of path parts, and turns a message into a
 * fault that carries the JSON path and the scene object being read. Callers push a part before
 * they go into a value and pop it afterwards; a missed pop would put later faults at the wrong
 * path. References are queued with a copy of their path, to be bound once the objects exist, while
 * assets are fetched at once through the cache.
 */
#include "engine/content/content_reader.h"

#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/type_registry.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$';
    });
}

// Levenshtein distance without regard to case, kept in one row of the usual table: row[j] is the
// cost of turning the characters of a seen so far into the first j of b. "Sped" against "speed"
// gives 1, for the one missing letter.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since it is the diagonal neighbour of the next
            // column.
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

ContentReader::ContentReader(std::string file, ContentFaults& faults, AssetCache* cache)
    : file_(std::move(file)), faults_(&faults), cache_(cache) {}

void ContentReader::error(std::string message) {
    ++errors_;
    faults_->add(file_, currentPath(), message + where());
}

// Parts are kept raw and only formatted when a fault needs the path.
void ContentReader::push(std::string_view member) {
    parts_.push_back({std::string(member), 0, false});
}

void ContentReader::push(std::size_t index) {
    parts_.push_back({std::string(), index, true});
}

void ContentReader::pop() {
    if (!parts_.empty()) {
        parts_.pop_back();
    }
}

std::string ContentReader::currentPath() const {
    return format(parts_);
}

std::string ContentReader::format(const std::vector<Part>& parts) {
    std::string path = "$";
    for (const Part& part : parts) {
        if (part.isIndex) {
            path += "[" + std::to_string(part.index) + "]";
        } else if (isPlainName(part.member)) {
            path += "." + part.member;
        } else {
            // dump() adds the quotes and escapes what is inside them, so a member named max speed
            // comes out as $["max speed"].
            path += "[" + Json(part.member).dump() + "]";
        }
    }
    return path;
}

void ContentReader::setObject(const SceneObject* object, const TypeInfo* component) {
    object_ = object;
    component_ = component;
    objectPath_.clear();
}

namespace {

std::string describeWhere(const std::string& objectPath, const TypeInfo* component) {
    if (objectPath.empty()) {
        return "";
    }
    if (component) {
        return " (" + component->name + " on \"" + objectPath + "\")";
    }
    return " (on \"" + objectPath + "\")";
}

}  // namespace

std::string ContentReader::where() const {
    return describeWhere(object_ ? object_->path() : objectPath_, component_);
}

void ContentReader::resolveLater(const Json& reference, std::function<bool(SceneObject&)> assign,
                                 std::string expected) {
    if (!referencesAllowed_) {
        error("a record file holds no objects to refer to");
        return;
    }
    // The path is copied because the live stack will have moved on by the time the reference is
    // bound. The object is held as a bare pointer, so it must live until then.
    references_.push_back(
        Reference{reference.is_string() ? reference.get<std::string>() : reference.dump(), parts_,
                  object_, component_, std::move(assign), std::move(expected)});
}

std::string ContentReader::whereOf(const Reference& reference) {
    return describeWhere(reference.object ? reference.object->path() : std::string(),
                         reference.component);
}

std::shared_ptr<const void> ContentReader::loadAsset(std::string_view path, std::type_index type) {
    if (!cache_) {
        error("no asset can be named here");
        return nullptr;
    }
    AssetCache::Result result = cache_->load(path, type, *faults_);
    if (!result.asset) {
        error(result.reason);
        return nullptr;
    }
    // A scene file also loads as a Template, so the type alone cannot refuse it here. The cast
    // from void is valid because the type was compared first.
    if (type == typeid(Template) && static_cast<const Template*>(result.asset.get())->isScene()) {
        error("\"" + std::string(path) +
              "\" is a scene file (it has \"objects\"); a template has one \"object\"");
        return nullptr;
    }
    return result.asset;
}

std::string closestName(std::string_view name, const std::vector<std::string>& names) {
    std::string best;
    // One above the largest distance accepted, as the test below is strict: names of up to 8
    // characters may differ by 2, one of 12 by 4. With nothing that close the result is empty, and
    // on a tie the earlier candidate stays.
    std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const std::string& candidate : names) {
        const std::size_t distance = editDistance(name, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace engine
