// Trigger contacts: which colliders each trigger touches, and the order they are reported in.
//
// Guarantees (the whole contract is at the top of physics_world.h):
// - every begin reported to an object is followed by exactly one end reported to it;
// - a collider that a trigger crossed between two steps gets its begin and its end, in the
//   order the trigger's path met them, whatever the speed and the frame rate;
// - the reports of a step come in an order that depends only on ids and geometry, never on
//   memory addresses or on the order Bullet keeps its objects in.
//
// Data: the open contacts, one list of (trigger id, other id) sorted by key; the pass's
// working lists (sweeping colliders, candidates, changes, events) are kept from step to step.
//
// Algorithm, each step (`updateContacts`):
// 0. `syncTriggers`: triggers take their objects' poses again, as written back this step.
// Then `findContacts`, for each trigger in id order:
// 1. `candidatesOf`: the solid colliders whose boxes meet the box around the trigger's path
//    (Bullet's broadphase), every trigger of a higher id, and the trigger's open contacts.
// 2. `changesOf`: for each candidate, exact tests (trigger_sweeps.h) answer whether the
//    trigger overlaps it now and, when the trigger moved, whether its sweep touched it. A
//    sphere against a sphere or a capsule (a bullet against a limb) is answered in closed
//    form, from distances between points and segments; any other pair by GJK on the convex
//    shapes, the sweep being the trigger's shape Minkowski-summed with the segment of its
//    path. With the open list that gives nothing, an end, a begin, or a begin and an end
//    (crossed).
// 3. `placeInOrder`: when one trigger has several reports, where along its path each
//    happened. The path points where the two shapes overlap form one interval (both are
//    convex and the motion is a translation): in closed form, where the line of the path
//    enters and leaves the other's core grown by both margins; otherwise by bisection on
//    partial sweeps ("does the sweep from the start to here touch" only grows along the path,
//    "does the sweep from here to the end touch" only shrinks). Reports are sorted by that
//    point.
// 4. `report`: every report of the step is delivered in order. Each one updates the open list
//    just before its calls, so a callback that disables a collider ends exactly the contacts
//    begun so far, and the later reports that involve it are dropped.
#include "engine/physics/simulation.h"
#include "engine/physics/trigger_sweeps.h"

#include "engine/scene/scene_object.h"

#include <algorithm>

namespace engine::physics_detail {
namespace {

// The exact tests of one trigger against one other collider (trigger_sweeps.h): in closed
// form for a sphere against a sphere or a capsule (bullets against limbs), with GJK for any
// other pair.
class PairTests {
public:
    PairTests(const ColliderRecord& trigger, const ColliderRecord& other)
        : trigger_(*trigger.bulletShape),
          other_(*other.bulletShape),
          otherAt_(shapeWorldOf(other)) {
        if (trigger_.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            core_ = roundCore(other_, otherAt_);
        }
    }
    // The trigger at `at`.
    bool overlaps(const btTransform& at) const {
        return core_ ? closed_form::overlaps(at.getOrigin(), trigger_.getMarginNonVirtual(), *core_)
                     : gjk::overlaps(trigger_, at, other_, otherAt_);
    }
    bool sweepTouches(const TriggerPath& path) const {
        return core_ ? closed_form::sweepTouches(path.start.getOrigin(), path.end.getOrigin(),
                                                 trigger_.getMarginNonVirtual(), *core_)
                     : gjk::sweepTouches(trigger_, path.start, path.end, other_, otherAt_);
    }
    // Where along the path the trigger first (`entry`) or last touches the other, 0 to 1.
    float boundaryAlong(const TriggerPath& path, bool entry) const {
        return core_ ? closed_form::boundaryAlong(path.start.getOrigin(), path.end.getOrigin(),
                                                  trigger_.getMarginNonVirtual(), *core_, entry)
                     : gjk::boundaryAlong(trigger_, path.start, path.end, other_, otherAt_, entry);
    }

private:
    const btConvexShape& trigger_;
    const btConvexShape& other_;
    const btTransform otherAt_;
    std::optional<RoundCore> core_;
};

btVector3 lowest(btVector3 a, const btVector3& b) {
    a.setMin(b);
    return a;
}
btVector3 highest(btVector3 a, const btVector3& b) {
    a.setMax(b);
    return a;
}

// The solid colliders whose boxes the broadphase finds: a static collider's record, or
// every solid part of a body.
struct CollectSolids : btBroadphaseAabbCallback {
    std::vector<ColliderRecord*>* found = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kColliderRecord) {
            auto* record = static_cast<ColliderRecord*>(object->getUserPointer());
            if (!record->trigger) {
                found->push_back(record);
            }
        } else if (object->getUserIndex() == kBodyRecord) {
            const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
            found->insert(found->end(), body->parts.begin(), body->parts.end());
        }
        return true;
    }
};

// The first open contact at `key` or after it in key order.
template <class List>
auto firstFrom(List& contacts, ContactKey key) {
    return std::lower_bound(contacts.begin(), contacts.end(), key,
                            [](const OpenContact& c, const ContactKey& k) { return c.key < k; });
}

void callObject(SceneObject& object, Collider& other, bool begin) {
    if (!object.isAlive() || !object.isActiveInTree()) {
        return;
    }
    // By index: a callback may add components to the object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* component = object.components()[i].get();
        if (component->isAlive() && component->isRunning()) {
            if (begin) {
                component->onContactBegin(other);
            } else {
                component->onContactEnd(other);
            }
        }
    }
}

}  // namespace

// 0. A trigger below a dynamic body moved with it at the write-back.
void Simulation::syncTriggers() {
    for (ColliderRecord* record : triggers_) {
        const Transform& transform = record->collider->transform();
        if (!record->built || !record->standalone || transform.moveCount() == record->takenMoves) {
            continue;
        }
        moveStandalone(*record, shapeWorld(worldPose(transform), record->shape));
        record->takenMoves = transform.moveCount();
    }
}

void Simulation::sweepingColliders(std::vector<ColliderRecord*>& sweeping) const {
    sweeping.clear();
    for (ColliderRecord* record : triggers_) {
        if (record->built) {
            sweeping.push_back(record);
        }
    }
    // Open contacts are sorted by trigger: one look per former trigger.
    bool former = false;
    for (auto it = contacts_.begin(); it != contacts_.end();
         it = firstFrom(contacts_, ContactKey{it->key.trigger + 1, 0})) {
        ColliderRecord* record = findCollider(it->key.trigger);
        if (record && record->built && !record->trigger) {
            sweeping.push_back(record);
            former = true;
        }
    }
    if (former) {
        std::sort(sweeping.begin(), sweeping.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    }
}

void Simulation::findContacts(std::vector<TriggerEvent>& events) {
    // The boxes of bodies that moved are up to date: the write-back saw to them.
    // A collider that stopped being a trigger still ends the contacts it had as one.
    ContactBuffers& buffers = contactBuffers_;
    sweepingColliders(buffers.sweeping);
    for (ColliderRecord* record : buffers.sweeping) {
        // A former trigger may be a part of a body now.
        const btTransform now = shapeWorldOf(*record);
        TriggerPath path{now, now};
        path.start.setOrigin(record->previous.getOrigin());
        candidatesOf(*record, path, buffers.candidates);
        changesOf(*record, path, buffers.candidates, buffers.changes);
        placeInOrder(*record, buffers.changes, events);
    }
    for (ColliderRecord* record : triggers_) {
        if (record->built) {
            record->previous = record->world;
        }
    }
}

// 1. In id order, each once. A former trigger has only its open contacts, all to end.
void Simulation::candidatesOf(const ColliderRecord& trigger, const TriggerPath& path,
                              std::vector<ColliderRecord*>& candidates) {
    candidates.clear();
    const btConvexShape& shape = *trigger.bulletShape;
    btVector3 low;
    btVector3 high;
    shape.getAabb(path.end, low, high);
    if (trigger.trigger) {
        // Solids, from the broadphase.
        btVector3 low0;
        btVector3 high0;
        shape.getAabb(path.start, low0, high0);
        CollectSolids collect;
        collect.found = &candidates;
        broadphase_.aabbTest(lowest(low, low0), highest(high, high0), collect);
    }
    for (ColliderRecord* record : triggers_) {
        if (trigger.trigger && record->built && record->id > trigger.id) {
            // The box around the path relative to that trigger must meet its box.
            btVector3 otherLow;
            btVector3 otherHigh;
            record->bulletShape->getAabb(record->world, otherLow, otherHigh);
            btTransform from = path.start;
            from.setOrigin(path.start.getOrigin() +
                           (record->world.getOrigin() - record->previous.getOrigin()));
            btVector3 low0;
            btVector3 high0;
            shape.getAabb(from, low0, high0);
            if (TestAabbAgainstAabb2(lowest(low, low0), highest(high, high0), otherLow,
                                     otherHigh)) {
                candidates.push_back(record);
            }
        }
    }
    for (auto it = firstFrom(contacts_, ContactKey{trigger.id, 0});
         it != contacts_.end() && it->key.trigger == trigger.id; ++it) {
        if (ColliderRecord* other = findCollider(it->key.other)) {
            candidates.push_back(other);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
}

// 2. In the candidates' order.
void Simulation::changesOf(const ColliderRecord& trigger, const TriggerPath& path,
                           const std::vector<ColliderRecord*>& candidates,
                           std::vector<ContactChange>& changes) {
    changes.clear();
    const SceneObject& own = trigger.collider->object();
    for (ColliderRecord* other : candidates) {
        const bool was = findContact({trigger.id, other->id}) != nullptr;
        const bool eligible = trigger.trigger && other != &trigger && other->built &&
                              other->bulletShape && &other->collider->object() != &own &&
                              layers.collides(trigger.layer, other->layer) &&
                              !(other->trigger && other->id < trigger.id);
        if (!eligible) {
            if (was) {
                changes.push_back({other, ContactChange::Gone, path});
            }
            continue;
        }
        // Against another trigger, the path relative to it.
        TriggerPath relative = path;
        if (other->trigger) {
            relative.start.setOrigin(path.start.getOrigin() +
                                     (other->world.getOrigin() - other->previous.getOrigin()));
        }
        const PairTests tests(trigger, *other);
        const bool now = tests.overlaps(path.end);
        if (now && !was) {
            changes.push_back({other, ContactChange::Begin, relative});
        } else if (!now && was) {
            changes.push_back({other, ContactChange::End, relative});
        } else if (!now && !was &&
                   (relative.end.getOrigin() - relative.start.getOrigin()).length2() >=
                       btScalar(1e-12) &&
                   tests.sweepTouches(relative)) {
            changes.push_back({other, ContactChange::Crossed, relative});
        }
    }
}

// 3. Where along the path each change happened, when it matters, then in that order.
void Simulation::placeInOrder(const ColliderRecord& trigger,
                              const std::vector<ContactChange>& changes,
                              std::vector<TriggerEvent>& events) const {
    const std::size_t first = events.size();
    const bool placeThem =
        changes.size() > 1 || std::any_of(changes.begin(), changes.end(), [](const auto& c) {
            return c.kind == ContactChange::Crossed;
        });
    auto boundary = [&](const ContactChange& change, bool entry) {
        return PairTests(trigger, *change.other).boundaryAlong(change.path, entry);
    };
    for (const ContactChange& change : changes) {
        const ContactKey key{trigger.id, change.other->id};
        switch (change.kind) {
            case ContactChange::Gone:
                events.push_back({key, 0.0f, 0});
                break;
            case ContactChange::End:
                events.push_back({key, placeThem ? boundary(change, false) : 0.0f, 0});
                break;
            case ContactChange::Begin:
                events.push_back({key, placeThem ? boundary(change, true) : 0.0f, 1});
                break;
            case ContactChange::Crossed: {
                const float entry = boundary(change, true);
                const float exit = boundary(change, false);
                events.push_back({key, entry, 1});
                events.push_back({key, std::max(entry, exit), 2});
                break;
            }
        }
    }
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
              [](const TriggerEvent& a, const TriggerEvent& b) {
                  if (a.at != b.at) {
                      return a.at < b.at;
                  }
                  if (a.rank != b.rank) {
                      return a.rank < b.rank;
                  }
                  return a.key.other < b.key.other;
              });
}

// ---------------------------------------------------------------------------------------
// 4. Delivery

OpenContact* Simulation::findContact(ContactKey key) {
    const auto it = firstFrom(contacts_, key);
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

bool Simulation::touching(std::uint32_t a, std::uint32_t b) const {
    auto has = [&](ContactKey key) {
        return std::binary_search(
            contacts_.begin(), contacts_.end(), OpenContact{key},
            [](const OpenContact& x, const OpenContact& y) { return x.key < y.key; });
    };
    return has({a, b}) || has({b, a});
}

void Simulation::report(const std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& event : events) {
        ColliderRecord* trigger = findCollider(event.key.trigger);
        ColliderRecord* other = findCollider(event.key.other);
        if (!trigger || !other) {
            continue;  // removed by an earlier callback, which ended its contacts then
        }
        if (event.begin()) {
            if (!findContact(event.key)) {
                beginContact(event.key, *trigger, *other);
            }
        } else if (const OpenContact* contact = findContact(event.key)) {
            endContact(static_cast<std::size_t>(contact - contacts_.data()));
        }
    }
}

void Simulation::beginContact(ContactKey key, ColliderRecord& trigger, ColliderRecord& other) {
    contacts_.insert(firstFrom(contacts_, key), OpenContact{key, true, false});
    Collider& triggerCollider = *trigger.collider;
    Collider& otherCollider = *other.collider;
    callObject(triggerCollider.object(), otherCollider, true);
    // A callback may have ended the contact already; then the other side never hears of it.
    if (OpenContact* contact = findContact(key)) {
        contact->otherHeard = true;
        callObject(otherCollider.object(), triggerCollider, true);
    }
}

void Simulation::endContact(std::size_t index) {
    const OpenContact contact = contacts_[index];
    contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(index));
    ColliderRecord* trigger = findCollider(contact.key.trigger);
    ColliderRecord* other = findCollider(contact.key.other);
    if (!trigger || !other) {
        return;
    }
    Collider& triggerCollider = *trigger->collider;
    Collider& otherCollider = *other->collider;
    if (contact.triggerHeard) {
        callObject(triggerCollider.object(), otherCollider, false);
    }
    if (contact.otherHeard) {
        callObject(otherCollider.object(), triggerCollider, false);
    }
}

void Simulation::endContactsOf(std::uint32_t id) {
    // One at a time, looking again each time: a callback may end other contacts meanwhile.
    for (;;) {
        std::size_t found = contacts_.size();
        for (std::size_t i = 0; i < contacts_.size(); ++i) {
            if (contacts_[i].key.trigger == id || contacts_[i].key.other == id) {
                found = i;
                break;
            }
        }
        if (found == contacts_.size()) {
            return;
        }
        endContact(found);
    }
}

}  // namespace engine::physics_detail
