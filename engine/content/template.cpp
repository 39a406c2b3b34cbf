/*
 * Parses a scene or template file into entries and builds those entries into live objects. Parsing
 * checks the structure and keeps component fields as JSON; building creates the objects, reads the
 * fields, then binds references and measures the placed templates against the limits. Loading a
 * template builds it once in a detached scene, which reports its faults early and stores the full
 * size that files placing it add to their own. Copies go through the same build and are destroyed
 * if it reports a fault.
 */
#include "engine/content/template.h"

#include "engine/content/asset_cache.h"
#include "engine/content/content_reader.h"
#include "engine/content/placed_template.h"
#include "engine/content/template_entries.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

#include <algorithm>

namespace engine {

// Reads the structure of a file: objects, their keys, component entries. Field values are
// read later, when the file is built.
class TemplateParser {
public:
    // The result's path must be set before this runs, because the reader takes it here. The reader
    // gets no asset cache: parsing reads only plain values, and fields that may name assets wait
    // for the build.
    TemplateParser(Template& result, ContentFaults& faults)
        : result_(result), reader_(result.path_, faults, nullptr) {}

    // The document is spent afterwards, since component fields are moved out of it. Most faults do
    // not end the walk, so one pass reports as many as it can, and the error count decides the
    // result at the end.
    bool parse(Json& document) {
        if (!document.is_object()) {
            reader_.error(
                "a content file is a JSON object with \"objects\" (a scene) or "
                "\"object\" (a template)");
            return false;
        }
        const bool many = document.contains("objects");
        const bool one = document.contains("object");
        for (auto& [key, value] : document.items()) {
            if (key != "objects" && key != "object" && key != "comment") {
                reader_.push(key);
                reader_.error(key == "record"
                                  ? "this is a record file, not a scene or a template"
                                  : "unknown key \"" + key +
                                        "\" (a file has \"objects\" or \"object\", and may have "
                                        "\"comment\")");
                reader_.pop();
            }
        }
        // Equal flags cover two mistakes at once: both keys present, or neither. Past this point
        // exactly one is there, so `many` alone tells a scene from a template.
        if (many == one) {
            reader_.error(many ? "a file has either \"objects\" (a scene) or \"object\" (a "
                                 "template), not both"
                               : "a scene file has \"objects\", a template file has \"object\"");
            return false;
        }
        result_.scene_ = many;
        if (many) {
            reader_.push("objects");
            Json& list = document["objects"];
            if (!list.is_array()) {
                reader_.error("expected an array of objects");
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    reader_.push(i);
                    // The reference to the new entry holds during the call, because the recursion
                    // adds to the entry's own children and not to this list.
                    result_.objects_.emplace_back();
                    object(list[i], result_.objects_.back(), "");
                    reader_.pop();
                }
            }
            reader_.pop();
        } else {
            reader_.push("object");
            result_.objects_.emplace_back();
            object(document["object"], result_.objects_.back(), "");
            reader_.pop();
        }
        // The count is also the number of slots a build needs, as indexes run from 0 to one less.
        // The extent covers only this file's own objects for now; load replaces it with the size
        // including placed templates.
        result_.count_ = next_;
        result_.depth_ = depth_;
        result_.extent_ = {next_, depth_};
        // Exactly the limit is still accepted. The object path is cleared first, since the fault
        // belongs to the whole file and not to the object read last.
        if (next_ > Template::kMaxObjectsPerLoad) {
            reader_.setObjectPath("");
            reader_.error("the file has " + std::to_string(next_) + " objects, more than the " +
                          std::to_string(Template::kMaxObjectsPerLoad) + " one load may make");
        }
        return reader_.errorCount() == 0;
    }

private:
    // Deeper trees are refused rather than walked: the building and the objects' own
    // destruction recurse once a level.
    void object(Json& value, Template::ObjectEntry& entry, const std::string& parentPath,
                int depth = 1) {
        // Indexes follow the order of the walk, parent before children. A root A with children B
        // and D, where B holds C, gives A 0, B 1, C 2 and D 3. The build stores each object under
        // this index, and references resolve to it.
        entry.index = next_++;
        if (depth > Template::kMaxDepth) {
            reader_.error("objects are nested more than " + std::to_string(Template::kMaxDepth) +
                          " levels deep");
            return;
        }
        // Reached only by levels within the limit, so the recorded depth cannot exceed it.
        depth_ = std::max(depth_, depth);
        if (!value.is_object()) {
            reader_.error("expected an object with a \"name\"");
            return;
        }
        // Without a usable name the path stays the parent's, so later faults still point at the
        // nearest object that can be named.
        std::string path = parentPath;
        if (const auto name = value.find("name"); name == value.end()) {
            reader_.error("an object needs a \"name\"");
        } else if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
                   name->get_ref<const std::string&>().find('/') != std::string::npos) {
            // resolve splits paths at '/', so a name holding one could not be reached by path.
            reader_.push("name");
            reader_.error("a name is a non-empty string without '/'");
            reader_.pop();
        } else {
            entry.name = name->get<std::string>();
            path = parentPath.empty() ? entry.name : parentPath + "/" + entry.name;
        }
        reader_.setObjectPath(path);
        for (auto& [key, member] : value.items()) {
            reader_.push(key);
            // Accepted without action: the name was read before this loop, because the object path
            // needs it whatever the order of the keys, and a comment carries no data.
            if (key == "name" || key == "comment") {
            } else if (key == "id") {
                id(member, entry);
            } else if (key == "active") {
                codecFor<bool>().read(member, &entry.active, reader_);
            } else if (key == "position") {
                codecFor<glm::vec3>(NumberRule::Finite).read(member, &entry.position, reader_);
            } else if (key == "rotation") {
                codecFor<glm::quat>().read(member, &entry.rotation, reader_);
            } else if (key == "scale") {
                codecFor<glm::vec3>(NumberRule::NotZero).read(member, &entry.scale, reader_);
            } else if (key == "components") {
                components(member, entry);
            } else if (key == "children") {
                if (!member.is_array()) {
                    reader_.error("expected an array of objects");
                } else {
                    // All children are made before the first is read, so the reference passed down
                    // stays valid while its siblings are filled.
                    entry.children.resize(member.size());
                    for (std::size_t i = 0; i < member.size(); ++i) {
                        reader_.push(i);
                        object(member[i], entry.children[i], path, depth + 1);
                        reader_.pop();
                    }
                    // Each child set the object path to its own; without this, faults in keys
                    // after "children" would be reported against the last child.
                    reader_.setObjectPath(path);
                }
            } else {
                reader_.error("unknown key \"" + key +
                              "\" (an object has name, id, active, position, rotation, scale, "
                              "components, children, comment)");
            }
            reader_.pop();
        }
    }

    // Stores the id without a '#', which is how resolve looks it up. The first object with an id
    // keeps it, and a second one makes the file fail.
    void id(const Json& value, Template::ObjectEntry& entry) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            reader_.error("an id is a non-empty string");
            return;
        }
        const std::string& text = value.get_ref<const std::string&>();
        if (!result_.ids_.emplace(text, entry.index).second) {
            reader_.error("the id \"" + text + "\" is used by another object of this file");
            return;
        }
        entry.id = text;
    }

    void components(Json& value, Template::ObjectEntry& entry) {
        if (!value.is_array()) {
            reader_.error("expected an array of components");
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            reader_.push(i);
            Json& item = value[i];
            Template::ComponentEntry component;
            if (!item.is_object()) {
                reader_.error("expected a component: {\"type\": ..., \"fields\": {...}}");
                reader_.pop();
                continue;
            }
            // Each read stands to the left of `&& ok`, so it still runs and reports its own faults
            // after an earlier key has failed.
            bool ok = true;
            for (auto& [key, member] : item.items()) {
                reader_.push(key);
                if (key == "type") {
                    ok = type(member, component) && ok;
                } else if (key == "enabled") {
                    ok = codecFor<bool>().read(member, &component.enabled, reader_) && ok;
                } else if (key == "fields") {
                    if (!member.is_object()) {
                        reader_.error("expected an object of fields");
                        ok = false;
                    } else {
                        // Kept unread until a build, when the objects it may refer to are being
                        // made. Moving spares a copy of what can be a large value.
                        component.fields = std::move(member);
                    }
                } else if (key != "comment") {
                    reader_.error("unknown key \"" + key +
                                  "\" (a component has type, enabled, fields, comment; its "
                                  "configured values go in \"fields\")");
                    ok = false;
                }
                reader_.pop();
            }
            // Tested apart from the loop, which sees only the keys that are present.
            if (!item.contains("type")) {
                reader_.error("a component needs a \"type\"");
                ok = false;
            }
            // A faulty component is left out, but the following ones are still checked; its error
            // already refuses the file.
            if (ok) {
                entry.components.push_back(std::move(component));
            }
            reader_.pop();
        }
    }

    // Accepts only a registered component type that has a factory. The build and rootCarries call
    // the factory without testing it, so they depend on this check.
    bool type(const Json& value, Template::ComponentEntry& component) {
        if (!value.is_string()) {
            reader_.error("expected the name of a component type");
            return false;
        }
        const std::string& name = value.get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::instance().find(name);
        // Only component names are offered, so the suggestion cannot lead to a record type, which
        // would be refused in turn.
        if (!info) {
            std::vector<std::string> names;
            for (const TypeInfo* each : TypeRegistry::instance().all()) {
                if (each->isComponent) {
                    names.push_back(each->name);
                }
            }
            const std::string close = closestName(name, names);
            reader_.error("unknown component type \"" + name + "\"" +
                          (close.empty() ? "" : " (did you mean \"" + close + "\"?)"));
            return false;
        }
        if (!info->isComponent) {
            reader_.error("\"" + name + "\" is a record type, not a component");
            return false;
        }
        if (!info->factory) {
            reader_.error("\"" + name + "\" cannot be placed in a file (it is abstract)");
            return false;
        }
        component.type = info;
        return true;
    }

    Template& result_;
    ContentReader reader_;
    // The index the next object gets and, once the walk is over, the number of objects.
    std::size_t next_ = 0;
    int depth_ = 0;  // the deepest object so far
};

Template::Template() = default;
Template::~Template() = default;

// Gives back a changeable template so that load can store the measured size before others see it
// as const. A null result means the reasons are in `faults`.
std::shared_ptr<Template> Template::parseFile(std::string_view text, std::string path,
                                              ContentFaults& faults) {
    std::shared_ptr<Template> result(new Template());
    result->path_ = std::move(path);
    std::optional<Json> document = parseContentJson(text, result->path_, faults);
    if (!document) {
        return nullptr;
    }
    TemplateParser parser(*result, faults);
    if (!parser.parse(*document)) {
        return nullptr;
    }
    return result;
}

// Checks structure only: no component is made and no field value is read, which is why it needs no
// runtime.
std::shared_ptr<const Template> Template::parse(std::string_view text, std::string path,
                                                ContentFaults& faults) {
    return parseFile(text, std::move(path), faults);
}

std::shared_ptr<const Template> Template::load(std::string_view text, std::string path,
                                               Runtime& runtime, ContentFaults& faults) {
    std::shared_ptr<Template> result = parseFile(text, std::move(path), faults);
    // A scene is returned after parsing alone, so faults in its fields first show when buildInto
    // runs. A failed parse leaves here too, as null.
    if (!result || result->scene_) {
        return result;
    }
    const std::optional<Measure> measured = result->checkBuild(runtime, faults);
    if (!measured) {
        return nullptr;
    }
    // These totals include everything placed inside this template, at any depth, so a file that
    // places it adds them once and does not have to walk further down.
    result->extent_ = measured->extent;
    result->objectsChain_ = measured->objectsChain;
    result->depthChain_ = measured->depthChain;
    return result;
}

// ---------------------------------------------------------------------------------------
// Building

void Template::buildObject(const ObjectEntry& entry, SceneObject& object, int depth,
                           ContentReader& reader, Building& building) const {
    // Every entry passes here once, so when references are resolved each index has its object.
    building.objects[entry.index] = &object;
    Transform& transform = object.transform();
    transform.setLocalPosition(entry.position);
    transform.setLocalRotation(entry.rotation);
    transform.setLocalScale(entry.scale);
    if (!entry.active) {
        object.setActive(false);
    }
    if (!entry.components.empty()) {
        reader.push("components");
        for (std::size_t i = 0; i < entry.components.size(); ++i) {
            const ComponentEntry& component = entry.components[i];
            std::unique_ptr<Component> made = component.type->factory();
            made->setEnabled(component.enabled);
            Component& added = object.addComponent(std::move(made));
            reader.push(i);
            reader.push("fields");
            reader.setObject(&object, component.type);
            // References are not bound yet, because their target may come later in the file; the
            // reader collects them for resolveReferences.
            readFields(*component.type, static_cast<void*>(&added), component.fields, reader);
            reader.pop();
            // The template is only noted here, for measure to count. The path is taken after
            // "fields" is popped and before the index is, so a size fault points at this
            // component's entry.
            if (const auto* placing = dynamic_cast<const PlacedTemplate*>(&added);
                placing && placing->m_template) {
                building.placements.push_back({placing->m_template, reader.currentPath(), depth});
            }
            reader.pop();
        }
        reader.pop();
    }
    if (!entry.children.empty()) {
        reader.push("children");
        for (std::size_t i = 0; i < entry.children.size(); ++i) {
            const ObjectEntry& child = entry.children[i];
            reader.push(i);
            buildObject(child, object.scene().createObject(child.name, &object), depth + 1, reader,
                        building);
            reader.pop();
        }
        reader.pop();
    }
}

// Turns a reference into an object's index. "#door" looks up the id "door"; "Level/Door" searches
// the top objects for Level and then its children for Door. Paths therefore start at the file's
// root, also in a template. An empty reference matches no name and fails.
Result<std::size_t> Template::resolve(const std::string& reference) const {
    if (!reference.empty() && reference[0] == '#') {
        const auto it = ids_.find(std::string_view(reference).substr(1));
        if (it == ids_.end()) {
            return fail("no object of this file has the id \"" + reference.substr(1) + "\"");
        }
        return it->second;
    }
    const std::vector<ObjectEntry>* level = &objects_;
    const ObjectEntry* found = nullptr;
    std::string_view rest = reference;
    std::string walked;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Holds the path up to the current step, so the message shows where the walk failed: for
        // "A/B/C" with no B under A it says "A/B".
        walked += (walked.empty() ? "" : "/") + std::string(part);
        found = nullptr;
        // The search goes on after the first match to count the others. Two siblings with the same
        // name make the path ambiguous, even at a middle step, and picking the first would bind to
        // an object the file did not clearly mean.
        int matches = 0;
        for (const ObjectEntry& each : *level) {
            if (each.name == part) {
                found = found ? found : &each;
                ++matches;
            }
        }
        if (!found) {
            return fail("no object of this file is at the path \"" + walked + "\"");
        }
        if (matches > 1) {
            return fail("the path \"" + walked + "\" names " + std::to_string(matches) +
                        " objects; give the one meant an \"id\" and refer to \"#id\"");
        }
        // Without a further slash this part was the last one, and the object found is the target.
        if (slash == std::string_view::npos) {
            return found->index;
        }
        rest = rest.substr(slash + 1);
        level = &found->children;
    }
}

// Must run after every object is built, since any of them can be a target. It continues past a
// failure so that all broken references are reported, both those that find no object and those
// whose object lacks what the field expects.
bool Template::resolveReferences(ContentReader& reader, const Building& building,
                                 ContentFaults& faults) const {
    bool ok = true;
    for (ContentReader::Reference& reference : reader.references()) {
        const Result<std::size_t> index = resolve(reference.text);
        if (!index) {
            faults.add(path_, ContentReader::format(reference.path),
                       index.reason() + ContentReader::whereOf(reference));
            ok = false;
        } else if (!reference.assign(*building.objects[*index])) {
            faults.add(path_, ContentReader::format(reference.path),
                       "\"" + reference.text + "\" has no " + reference.expected +
                           ContentReader::whereOf(reference));
            ok = false;
        }
    }
    return ok;
}

// Adds the templates placed in the file to its own size. A file of 10 objects, 2 deep, that places
// a template of 4 objects, 3 deep, twice at level 2 makes 10 + 4 + 4 = 18 objects and nests 2 + 3
// = 5 levels.
Template::Measure Template::measure(const std::vector<Placement>& placements) const {
    Measure measured;
    measured.extent = {count_, depth_};
    // Copies of each placed template, in the order first placed.
    std::vector<std::pair<const Placement*, std::size_t>> copies;
    // Gives each template its position in `copies`. Walking this map instead would follow pointer
    // order, and the template named on a tie could change between runs.
    std::map<const Template*, std::size_t> slot;
    for (const Placement& placement : placements) {
        const Extent& placed = placement.file->extent_;
        measured.extent.objects += placed.objects;
        // The copy hangs below the placing object, so the depths add up. On a tie the first
        // placement stays the one reported, and the chain text continues with the placed file's
        // own chain.
        if (placement.depth + placed.depth > measured.extent.depth) {
            measured.extent.depth = placement.depth + placed.depth;
            measured.depthChain = " -> " + placement.file->path_ + placement.file->depthChain_;
            measured.depthPath = placement.path;
        }
        const auto [at, added] = slot.emplace(placement.file.get(), copies.size());
        if (added) {
            copies.emplace_back(&placement, 0);
        }
        ++copies[at->second].second;
    }
    std::size_t heaviest = 0;
    for (const auto& [placement, count] : copies) {
        // Copies are weighed together: 5 copies of 10 objects (50) outweigh a single copy of 40,
        // so the message names the template that contributes most in total.
        const std::size_t weight = count * placement->file->extent_.objects;
        if (weight > heaviest) {
            heaviest = weight;
            measured.objectsChain = " -> " + std::to_string(count) + " x " +
                                    placement->file->path_ + placement->file->objectsChain_;
            measured.objectsPath = placement->path;
        }
    }
    return measured;
}

// Both limits are tested before returning, so a file that breaks both gets both messages. The
// file's own objects passed the same limits when it was parsed, so a failure here comes from what
// is placed in it.
bool Template::withinLimits(const Measure& measured, ContentFaults& faults) const {
    bool ok = true;
    if (measured.extent.objects > kMaxObjectsPerLoad) {
        faults.add(path_, measured.objectsPath,
                   "with the templates placed in it, one load of this file makes " +
                       std::to_string(measured.extent.objects) + " objects, more than the " +
                       std::to_string(kMaxObjectsPerLoad) + " one load may make (most through " +
                       path_ + measured.objectsChain + ")");
        ok = false;
    }
    if (measured.extent.depth > kMaxDepth) {
        faults.add(path_, measured.depthPath,
                   "with the templates placed in it, objects of this file nest " +
                       std::to_string(measured.extent.depth) + " levels deep, more than " +
                       std::to_string(kMaxDepth) + " (through " + path_ + measured.depthChain +
                       ")");
        ok = false;
    }
    return ok;
}

// With a scene the roots are created in it; without one they are made under `parent` as objects
// still being built. `roots` is filled as they are created, so the caller can reach them after a
// failure. Nothing is destroyed here: that is left to the caller.
std::optional<Template::Measure> Template::build(Runtime& runtime, Scene* scene,
                                                 SceneObject* parent, ContentFaults& faults,
                                                 std::vector<SceneObject*>& roots) const {
    ContentReader reader(path_, faults, &runtime.system<AssetCache>());
    Building building(count_);
    reader.push(scene_ ? "objects" : "object");
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const ObjectEntry& entry = objects_[i];
        SceneObject& root = scene ? scene->createObject(entry.name, nullptr)
                                  : runtime.createBuildingObject(entry.name, parent);
        roots.push_back(&root);
        // A scene's roots sit in an array and a template's does not, so only the scene's fault
        // paths carry an index here.
        if (scene_) {
            reader.push(i);
        }
        buildObject(entry, root, 1, reader, building);
        if (scene_) {
            reader.pop();
        }
    }
    reader.pop();
    // All three results are gathered before deciding, so one attempt reports field, reference and
    // size faults together.
    const bool fieldsRead = reader.errorCount() == 0;
    const bool resolved = resolveReferences(reader, building, faults);
    Measure measured = measure(building.placements);
    const bool fits = withinLimits(measured, faults);
    if (!fieldsRead || !resolved || !fits) {
        return std::nullopt;
    }
    return measured;
}

// Tells whether the template's root has a component of the wanted type or one derived from it.
// Only the root is looked at, not its children.
bool Template::rootCarries(std::type_index type,
                           const std::function<bool(const Component&)>& isA) const {
    if (objects_.empty()) {
        return false;
    }
    TypeRegistry& registry = TypeRegistry::instance();
    for (const ComponentEntry& component : objects_.front().components) {
        // Climbs the registered bases, so a component matches by its own type or by any base type
        // above it. This needs no instance, which is why it comes before the sampling below.
        for (const TypeInfo* at = component.type; at;
             at = at->base ? registry.find(*at->base) : nullptr) {
            if (at->type == type) {
                return true;
            }
        }
    }
    // The type asked for may be an interface the registry does not know: ask a sample.
    for (const ComponentEntry& component : objects_.front().components) {
        // The sample is never added to an object and is destroyed at the end of this test, but its
        // constructor does run.
        if (isA(*component.type->factory())) {
            return true;
        }
    }
    return false;
}

// False means `faults` has the reasons; the objects made up to then remain in the scene, so the
// caller must not use it as a complete one.
bool Template::buildInto(Scene& scene, ContentFaults& faults) const {
    std::vector<SceneObject*> roots;
    return build(scene.runtime(), &scene, nullptr, faults, roots).has_value();
}

// Builds into a scene that is destroyed on return, together with the trial objects. The measure
// holds only numbers and text, so it can outlive them. finishBuilding is not called for these
// objects.
std::optional<Template::Measure> Template::checkBuild(Runtime& runtime,
                                                      ContentFaults& faults) const {
    const std::unique_ptr<Scene> scratch = Scene::detached(runtime, "check " + path_);
    std::vector<SceneObject*> roots;
    return build(runtime, scratch.get(), nullptr, faults, roots);
}

// Reports the size without storing it; only load updates the template's own extent.
std::optional<Template::Extent> Template::check(Runtime& runtime, ContentFaults& faults) const {
    const std::optional<Measure> measured = checkBuild(runtime, faults);
    if (!measured) {
        return std::nullopt;
    }
    return measured->extent;
}

void Template::discard(Runtime& runtime, SceneObject& root) const {
    runtime.destroy(root);
}

// The message needs the root's name, so it is logged before the root is destroyed.
void Template::refuseRoot(SceneObject& root, std::type_index wanted) const {
    log::error("{}: $.object: the template has no {} on its root object \"{}\"", path_,
               detail::describeType(wanted), root.name());
    discard(root.runtime(), root);
}

// `position` and `rotation` must be both null or both set, because only the first is tested. Null
// keeps the root pose written in the file.
SceneObject* Template::copy(Runtime& runtime, SceneObject* parent, const glm::vec3* position,
                            const glm::quat* rotation) const {
    if (parent && !parent->isAlive()) {
        log::error("{}: $: no copy is made under \"{}\": it is being destroyed", path_,
                   parent->name());
        return nullptr;
    }
    // A scene may have several roots or none, while the code below takes the first and treats it
    // as the whole copy.
    if (scene_) {
        log::error("{}: $: a scene file cannot be copied as a template", path_);
        return nullptr;
    }
    ContentFaults faults;
    std::vector<SceneObject*> roots;
    // The returned measure is not needed: a failed build leaves its reasons in `faults`. The root
    // exists even then, since it is created before any field is read.
    build(runtime, nullptr, parent, faults, roots);
    SceneObject* root = roots.front();
    if (position) {
        root->transform().setPosition(*position);
        root->transform().setRotation(*rotation);
    }
    // Comes before finishBuilding, so a faulty copy is destroyed instead of being started. The
    // pose was set earlier for a similar reason: the copy is already in place when it wakes.
    if (!faults.empty()) {
        faults.log();
        log::error("{}: $: the template could not be copied", path_);
        discard(runtime, *root);
        return nullptr;
    }
    // Under an object of a scene that is still loading, the scene's own start wakes it.
    if (!root->scene().loading()) {
        runtime.finishBuilding(*root);
    }
    return root;
}

SceneObject* Template::makeCopy(Runtime& runtime, SceneObject* parent) const {
    return copy(runtime, parent, nullptr, nullptr);
}

SceneObject* Template::makeCopy(Runtime& runtime, SceneObject* parent, const glm::vec3& position,
                                const glm::quat& rotation) const {
    return copy(runtime, parent, &position, &rotation);
}

// ---------------------------------------------------------------------------------------
// Fields that hold a template of a kind (TemplateOf<T>)

namespace {

// Reads and writes like the plain template codec and adds one condition on reading: the root must
// carry the wanted component. `file_` finds the shared pointer inside the field's own type, so one
// class serves every kind.
class TemplateOfCodec : public FieldCodec {
public:
    TemplateOfCodec(std::type_index root, bool (*isA)(const Component&),
                    detail::TemplateFileOf file)
        : root_(root), isA_(isA), file_(file) {}

    std::string typeName() const override { return "template of " + detail::describeType(root_); }
    bool read(const Json& value, void* target, FieldReadContext& context) const override {
        std::shared_ptr<const Template>& out = file_(target);
        // Cleared first, so a failed read leaves the field empty and not holding its former
        // template.
        out = nullptr;
        std::shared_ptr<const Template> loaded;
        if (!files().read(value, &loaded, context)) {
            return false;
        }
        // A null template that was read without error passes and leaves the field unset.
        if (loaded && !loaded->rootCarries(root_, isA_)) {
            context.error("the template \"" + loaded->path() + "\" has no " +
                          detail::describeType(root_) + " on its root object");
            return false;
        }
        out = std::move(loaded);
        return true;
    }
    Json write(const void* source, FieldWriteContext& context) const override {
        // Only read: the accessor is the one for both directions.
        return files().write(&file_(const_cast<void*>(source)), context);
    }

private:
    static const FieldCodec& files() { return codecFor<std::shared_ptr<const Template>>(); }

    std::type_index root_;
    bool (*isA_)(const Component&);
    detail::TemplateFileOf file_;
};

}  // namespace

const FieldCodec& detail::templateOfCodec(std::type_index root, bool (*isA)(const Component&),
                                          TemplateFileOf file) {
    // One per kind of template, made once for the program (like every other codec).
    static std::vector<std::unique_ptr<TemplateOfCodec>> codecs;
    // Each codec is held by pointer, so references returned earlier stay valid when the vector
    // grows.
    codecs.push_back(std::make_unique<TemplateOfCodec>(root, isA, file));
    return *codecs.back();
}

// ---------------------------------------------------------------------------------------
// The asset type: a template is checked by building it once when it loads.

namespace {

// Initializing this variable is what registers the asset type at start-up; the returned value only
// gives it something to hold.
const bool registered = [] {
    AssetType type;
    type.type = typeid(Template);
    type.name = "template";
    type.extensions = {".json"};
    type.loadContent = [](const ContentFile& file, AssetCache& cache,
                          ContentFaults& faults) -> std::shared_ptr<const void> {
        const Result<std::string> text = readWholeFile(file.file, kContentJsonLimit);
        if (!text) {
            faults.add(file.path, "$", text.reason());
            return nullptr;
        }
        // The trial build inside load reads fields that name other templates, so those are loaded
        // and measured before this one is.
        return Template::load(*text, file.path, cache.runtime(), faults);
    };
    registerAssetType(std::move(type));
    return true;
}();

}  // namespace

}  // namespace engine
