// Transforms: world poses through parents, re-parenting with and without the world pose, the
// cached world pose going stale with every change above it, and the list of moved transforms
// a system watches.
#include "engine/scene/transform.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The tolerance is absolute and applies to each component by itself. A mismatch is reported
// without ending the test, so the checks after it still run.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

// The child's offset (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and moved by the
// parent's (1, 0, 0), which gives (3, 0, 0). Scale comes first, then rotation, then translation.
TEST(Transform, WorldPoseComposesParents) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& parent = runtime->createObject("Parent");
    parent.transform().setLocalPosition({1, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(glm::vec3(2));
    engine::SceneObject& child = runtime->createObject("Child", &parent);
    child.transform().setLocalPosition({0, 0, 1});
    // +Z of a parent turned 90 degrees about Y is world +X; scale 2 doubles the offset.
    expectNear(child.transform().position(), {3, 0, 0}, "child position");
    // A direction takes the parent's rotation but not its scale, so the result has length 1 and
    // not 2.
    expectNear(child.transform().forward(), {1, 0, 0}, "child forward");
    // The way back undoes the parent in reverse order: (1, 0, -4) less (1, 0, 0) is (0, 0, -4),
    // turned back by 90 degrees it is (4, 0, 0), and halved it is (2, 0, 0).
    child.transform().setPosition({1, 0, -4});
    expectNear(child.transform().localPosition(), {2, 0, 0}, "local from world");
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    for (const bool keepWorld : {true, false}) {
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& a = runtime->createObject("A");
        a.transform().setLocalPosition({5, 0, 0});
        engine::SceneObject& b = runtime->createObject("B");
        b.transform().setLocalPosition({0, 2, 0});
        // The turn makes the two modes clearly different. To stay at world (6, 0, 0) under B the
        // item needs the local position (-2, -6, 0), while keeping the local pose leaves it at (1,
        // 0, 0).
        b.transform().setLocalEulerAngles({0, 0, 90});
        engine::SceneObject& item = runtime->createObject("Item", &a);
        item.transform().setLocalPosition({1, 0, 0});
        item.setParent(&b, keepWorld);
        EXPECT_EQ(item.parent(), &b);
        if (keepWorld) {
            expectNear(item.transform().position(), {6, 0, 0}, "world pose kept");
        } else {
            expectNear(item.transform().localPosition(), {1, 0, 0}, "local pose kept");
        }
    }
}

// Rotations are compared and not the angles themselves, because different angle triples can stand
// for one rotation: 270 degrees may well come back as -90.
TEST(Transform, EulerDegreesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},
                               {0, 0, 60}, {10, 20, 30}, {80, 270, 15}};
    for (const glm::vec3& degrees : cases) {
        const glm::quat q = engine::eulerDegreesToQuat(degrees);
        const glm::quat back = engine::eulerDegreesToQuat(engine::quatToEulerDegrees(q));
        // A quaternion and its negative are the same rotation, so the dot product of two equal
        // rotations may be 1 or -1, and its absolute value is what counts.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f)
            << degrees.x << " " << degrees.y << " " << degrees.z;
    }
}

// The world matrix from scratch: the product of the local matrices down the chain.
glm::mat4 chainMatrix(const engine::SceneObject& object) {
    const engine::SceneObject* up = object.parent();
    const glm::mat4 local = object.transform().localMatrix();
    // The parent's product stands on the left, so a point goes through its own local matrix first
    // and the root's last. The recursion ends at an object without a parent.
    return up ? chainMatrix(*up) * local : local;
}

// Checks the cached world matrix against the product of the chain. The chain uses only local
// matrices, so a stale world cache cannot leak into the expected value. Reading the pose also
// leaves the cache up to date, which the tests below use to prepare for their next change.
void expectMatchesChain(const engine::SceneObject& object, const std::string& what) {
    const glm::mat4 fresh = chainMatrix(object);
    const glm::mat4& cached = object.transform().localToWorld();
    for (int column = 0; column < 4; ++column) {
        EXPECT_TRUE(glm::all(glm::epsilonEqual(cached[column], fresh[column], 1e-4f)))
            << what << ": " << object.path() << ", column " << column;
    }
    // The last column of the matrix is the translation, so position() has to agree with it as
    // well.
    expectNear(object.transform().position(), glm::vec3(fresh[3]), what.c_str());
}

// A chain Root/Middle/Leaf (with a sibling Other under Root) whose poses are all read, so
// every cache is up to date; then one change, and every pose must be what the chain gives.
TEST(TransformCache, EveryChangeAboveReachesTheWorldPoseBelow) {
    // One change to the tree. Each apply is handed all four objects and touches only those it
    // needs.
    struct Case {
        const char* change;
        std::function<void(engine::SceneObject& root, engine::SceneObject& middle,
                           engine::SceneObject& leaf, engine::SceneObject& other)>
            apply;
    };
    const std::vector<Case> cases = {
        {"root moved",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().setLocalPosition({3, -1, 2});
         }},
        {"root turned",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().setLocalEulerAngles({0, 90, 30});
         }},
        {"root scaled",
         [](auto& root, auto&, auto&, auto&) {
             // Uneven scale above the turned Middle gives a sheared world matrix, which no single
             // position, rotation and scale can express. That is why whole matrices are compared.
             root.transform().setLocalScale({2, 3, 0.5f});
         }},
        {"middle moved in world terms",
         [](auto&, auto& middle, auto&, auto&) {
             // Root stands at (1, 2, 3) without a turn, so the local position behind this is (-5,
             // -2, -2). Leaf has to follow just as it does after a local write.
             middle.transform().setPosition({-4, 0, 1});
         }},
        {"middle turned in world terms",
         [](auto&, auto& middle, auto&, auto&) {
             middle.transform().setRotation(engine::eulerDegreesToQuat({45, 0, 0}));
         }},
        {"middle moved under other, world pose kept",
         [](auto&, auto& middle, auto&, auto& other) { middle.setParent(&other, true); }},
        {"middle moved under other, local pose kept",
         [](auto&, auto& middle, auto&, auto& other) { middle.setParent(&other, false); }},
        {"middle made a root",
         [](auto&, auto& middle, auto&, auto&) { middle.setParent(nullptr, false); }},
        {"leaf moved under other",
         [](auto&, auto&, auto& leaf, auto& other) { leaf.setParent(&other, false); }},
        {"two changes in a row, the stale one first",
         [](auto& root, auto& middle, auto&, auto&) {
             // Nothing is read between the two writes, so Middle and Leaf are already stale when
             // Root turns. The second change must still reach Other, whose cache is up to date
             // until then.
             middle.transform().setLocalPosition({0, 5, 0});
             root.transform().setLocalEulerAngles({0, 0, 90});
         }},
    };
    for (const Case& c : cases) {
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& root = runtime->createObject("Root");
        engine::SceneObject& middle = runtime->createObject("Middle", &root);
        engine::SceneObject& leaf = runtime->createObject("Leaf", &middle);
        engine::SceneObject& other = runtime->createObject("Other", &root);
        root.transform().setLocalPosition({1, 2, 3});
        middle.transform().setLocalPosition({0, 1, 0});
        middle.transform().setLocalEulerAngles({0, 30, 0});
        leaf.transform().setLocalPosition({0, 0, 2});
        other.transform().setLocalPosition({5, 0, 0});
        other.transform().setLocalEulerAngles({0, 0, 45});
        // Reads every pose before the change. Without this the caches could still be stale from
        // the setup, and the checks afterwards would pass even if the change marked nothing.
        for (const engine::SceneObject* each : {&root, &middle, &leaf, &other}) {
            expectMatchesChain(*each, std::string("before ") + c.change);
        }
        const std::uint64_t leafMoves = leaf.transform().moveCount();
        c.apply(root, middle, leaf, other);
        for (const engine::SceneObject* each : {&root, &middle, &leaf, &other}) {
            expectMatchesChain(*each, c.change);
        }
        // The count must grow even where Middle keeps its world pose under a new parent: it tells
        // that a pose may have changed, not that it did.
        EXPECT_GT(leaf.transform().moveCount(), leafMoves) << c.change;
    }
}

// Seeded random edits of a forest (objects made, moved, turned, re-parented, made roots,
// destroyed and freed), every pose read after each one: the cached world poses must stay the
// chain's, so every change reaches every transform below it however the tree was reshaped.
TEST(TransformCache, RandomTreeEditsKeepEveryWorldPoseTheChains) {
    auto runtime = testing_support::makeRuntime();
    // The fixed seed makes a failing run repeatable with the same standard library. The
    // distributions are not specified exactly, so another library may draw other edits from the
    // same seed.
    std::mt19937 random(20261224);
    // Gives an index from 0 to count - 1. A count of zero would wrap around to a huge upper bound,
    // so callers must make sure there is something to pick from.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto anyFloat = [&] { return std::uniform_real_distribution<float>(-3, 3)(random); };
    // Handles and not pointers, because an edit may free an object together with everything below
    // it. The handle of a freed object gives null, and alive() drops it.
    std::vector<engine::Handle<engine::SceneObject>> objects;
    const auto alive = [&] {
        std::vector<engine::SceneObject*> now;
        for (const auto& each : objects) {
            if (engine::SceneObject* object = each.get()) {
                now.push_back(object);
            }
        }
        return now;
    };
    for (int i = 0; i < 4; ++i) {
        objects.emplace_back(&runtime->createObject("Root" + std::to_string(i)));
    }
    for (int edit = 0; edit < 600; ++edit) {
        std::vector<engine::SceneObject*> now = alive();
        // Destroying a root that holds all the others can empty the forest, and pick must not be
        // called with zero.
        if (now.empty()) {
            objects.emplace_back(&runtime->createObject("Root" + std::to_string(edit)));
            continue;
        }
        engine::SceneObject& some = *now[pick(now.size())];
        std::string what;
        // With fewer than six objects the edit always makes a new one, so the forest grows back
        // after a large subtree is destroyed. From six on, each of the six kinds of edit is
        // equally likely.
        switch (now.size() < 6 ? 0 : pick(6)) {
            case 0:
                what = "made under " + some.path();
                objects.emplace_back(&runtime->createObject("O" + std::to_string(edit), &some));
                break;
            case 1:
                what = "moved " + some.path();
                some.transform().setLocalPosition({anyFloat(), anyFloat(), anyFloat()});
                break;
            case 2:
                what = "turned " + some.path();
                // The factor stretches the range of -3 to 3 to angles between -90 and 90 degrees.
                some.transform().setLocalEulerAngles({30 * anyFloat(), 30 * anyFloat(), 0});
                break;
            case 3: {
                engine::SceneObject& other = *now[pick(now.size())];
                // Putting an object under itself or under its own descendant would close a loop in
                // the tree, so such a pick makes the object a root instead.
                if (&other == &some || other.isDescendantOf(some)) {
                    what = "made a root: " + some.path();
                    // Whether the world pose is kept is drawn evenly, so both ways of re-parenting
                    // are mixed into the sequence.
                    some.setParent(nullptr, pick(2) == 0);
                } else {
                    what = "moved under " + other.path() + ": " + some.path();
                    some.setParent(&other, pick(2) == 0);
                }
                break;
            }
            case 4:
                // The path is taken before the destruction, since the object can no longer be
                // asked for it afterwards.
                what = "destroyed " + some.path();
                runtime->destroy(some);
                // The frame carries the destruction out, so that alive() below no longer returns
                // the object or its descendants.
                runtime->runFrame();
                break;
            default:
                what = "scaled " + some.path();
                // The scale is the same on all axes and lies between 0.5 and 3.5. It never reaches
                // zero, so a world pose can still be turned back into a local one when an object
                // is re-parented.
                some.transform().setLocalScale(glm::vec3(0.5f + std::abs(anyFloat())));
                break;
        }
        // Every living pose is read after every edit. This checks the edit and also leaves the
        // caches up to date, so the next edit has to mark them stale by itself.
        for (const engine::SceneObject* each : alive()) {
            expectMatchesChain(*each, "after edit " + std::to_string(edit) + ", " + what);
        }
        // Stops at the first edit that fails, because the same wrong pose would be reported again
        // after each later edit.
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

// The move count says "maybe moved" for every change at or above the transform and stays
// put for changes elsewhere, so a system that compares it skips only what did not move.
TEST(TransformCache, MoveCountGrowsOnlyForChangesAtOrAbove) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& root = runtime->createObject("Root");
    engine::SceneObject& child = runtime->createObject("Child", &root);
    engine::SceneObject& sibling = runtime->createObject("Sibling", &root);
    // Brings all three caches up to date, so that a count is never compared while a transform is
    // still stale from its creation or from the change before.
    const auto readAll = [&] {
        for (const engine::SceneObject* each : {&root, &child, &sibling}) {
            (void)each->transform().position();
        }
    };
    readAll();
    const std::uint64_t childMoves = child.transform().moveCount();
    // Child and Sibling share a parent. The change must spread downwards from Sibling only, and
    // not by way of Root to its other children.
    sibling.transform().setLocalPosition({1, 0, 0});
    readAll();
    EXPECT_EQ(child.transform().moveCount(), childMoves) << "a sibling moved";
    // Child's own local pose is not touched here. Its count has to grow because its world pose
    // depends on Root's.
    root.transform().setLocalPosition({0, 1, 0});
    readAll();
    EXPECT_GT(child.transform().moveCount(), childMoves) << "the parent moved";
}

// A write of the value a transform already holds changes nothing, so it marks nothing: the
// move count stays, and the world pose is still the chain's.
TEST(TransformCache, WritingTheSameValueMarksNothing) {
    // Each write repeats one of the values given to the parent in the setup below, so the two
    // places must be changed together.
    const struct {
        const char* write;
        std::function<void(engine::Transform&)> apply;
    } cases[] = {
        {"position",
         [](engine::Transform& t) {
             t.setLocalPosition({1, 2, 3});
         }},
        {"rotation",
         [](engine::Transform& t) {
             // The angles are converted anew on each write, so this case relies on the same
             // degrees giving the same rotation as the one already held.
             t.setLocalEulerAngles({0, 30, 0});
         }},
        {"scale",
         [](engine::Transform& t) {
             t.setLocalScale({2, 2, 2});
         }},
    };
    for (const auto& c : cases) {
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& parent = runtime->createObject("Parent");
        engine::SceneObject& child = runtime->createObject("Child", &parent);
        engine::Transform& t = parent.transform();
        t.setLocalPosition({1, 2, 3});
        t.setLocalEulerAngles({0, 30, 0});
        t.setLocalScale({2, 2, 2});
        (void)child.transform().position();
        // The counts are taken after the child's pose was read. With its cache up to date, a
        // needless mark from the repeated write would show up in the comparison.
        const std::uint64_t parentMoves = t.moveCount();
        const std::uint64_t childMoves = child.transform().moveCount();
        c.apply(t);
        (void)child.transform().position();
        EXPECT_EQ(t.moveCount(), parentMoves) << c.write;
        EXPECT_EQ(child.transform().moveCount(), childMoves) << c.write;
        expectMatchesChain(child, c.write);
    }
}

// Takes a moved list as a watcher does (reading each pose it is handed), answering the notes
// handed out in their order.
std::vector<const engine::WatchNote*> takeAll(engine::MovedTransforms& moved) {
    std::vector<const engine::WatchNote*> handed;
    // The first callback reads the pose, which brings the transform up to date again. Only then
    // can a later change make it stale once more and put it back on the list.
    moved.take(
        [&](engine::Transform& transform, engine::WatchNote& note) {
            (void)transform.position();
            // Notes are told apart by address, so the caller can compare the result with pointers
            // to its own notes.
            handed.push_back(&note);
        },
        [](engine::WatchNote&) {});
    return handed;
}

// The moved list: every change that makes a watched transform stale lists it, once, until it
// is taken; a transform watched while stale is listed at once; one no longer watched is never
// handed out, whether it left before or while it was listed.
TEST(MovedTransforms, EveryChangeThatMakesAWatchedTransformStaleListsItOnce) {
    // Bundles the four objects of one case as references; the runtime owns them and has to outlive
    // this.
    struct Objects {
        engine::SceneObject& root;
        engine::SceneObject& middle;
        engine::SceneObject& leaf;
        engine::SceneObject& other;
    };
    const struct {
        const char* change;
        // The list is passed in as well, so that a case can take from it or stop watching partway
        // through its change.
        std::function<void(Objects&, engine::MovedTransforms&)> apply;
        bool listed;  // whether the leaf is handed out at the next take
    } cases[] = {
        {"nothing", [](Objects&, engine::MovedTransforms&) {}, false},
        {"the leaf moved",
         [](Objects& o, engine::MovedTransforms&) {
             o.leaf.transform().setLocalPosition({0, 0, 5});
         },
         true},
        {"the leaf set to where it is",
         [](Objects& o, engine::MovedTransforms&) {
             // The value is the one already held, so the transform does not go stale and has no
             // reason to be listed.
             o.leaf.transform().setLocalPosition(o.leaf.transform().localPosition());
         },
         false},
        {"the grandparent turned",
         [](Objects& o, engine::MovedTransforms&) {
             o.root.transform().setLocalEulerAngles({0, 45, 0});
         },
         true},
        {"a sibling of the parent moved",
         [](Objects& o, engine::MovedTransforms&) {
             // Other hangs beside Middle under Root, so nothing on the chain above the leaf has
             // changed.
             o.other.transform().setLocalPosition({9, 0, 0});
         },
         false},
        {"the parent moved twice, the leaf read in between",
         [](Objects& o, engine::MovedTransforms&) {
             // The first move lists the leaf, and the read makes it fresh while it is still on the
             // list. The second move makes it stale again, yet it must not be entered a second
             // time: the expected result is one note, not two.
             o.middle.transform().setLocalPosition({0, 3, 0});
             (void)o.leaf.transform().position();
             o.middle.transform().setLocalPosition({0, 4, 0});
         },
         true},
        {"the parent moved under another object",
         [](Objects& o, engine::MovedTransforms&) { o.middle.setParent(&o.other, false); }, true},
        {"the leaf moved under another object, which then moves",
         [](Objects& o, engine::MovedTransforms& moved) {
             // The world pose is kept, but the leaf is listed all the same. It is taken at once,
             // so that the take after the case can only show the move of Other, which proves the
             // leaf now follows its new parent.
             o.leaf.setParent(&o.other, true);
             EXPECT_EQ(takeAll(moved).size(), 1u) << "the move under another object";
             o.other.transform().setLocalPosition({0, 0, -2});
         },
         true},
        {"moved, then no longer watched",
         [](Objects& o, engine::MovedTransforms& moved) {
             // Here the leaf is already on the list when it stops being watched, so unwatch has to
             // withdraw the waiting entry too.
             o.leaf.transform().setLocalPosition({0, 0, 5});
             moved.unwatch(o.leaf.transform());
         },
         false},
        {"no longer watched, then moved",
         [](Objects& o, engine::MovedTransforms& moved) {
             moved.unwatch(o.leaf.transform());
             o.leaf.transform().setLocalPosition({0, 0, 5});
         },
         false},
    };
    for (const auto& c : cases) {
        auto runtime = testing_support::makeRuntime();
        Objects o{runtime->createObject("Root"), runtime->createObject("Middle"),
                  runtime->createObject("Leaf"), runtime->createObject("Other")};
        o.middle.setParent(&o.root);
        o.leaf.setParent(&o.middle);
        o.other.setParent(&o.root);
        engine::MovedTransforms moved;
        // The list refers to this very note, as its address is what comes back from a take. It has
        // to stay alive until the leaf is no longer watched.
        engine::WatchNote note;
        moved.watch(o.leaf.transform(), note);
        const std::vector<const engine::WatchNote*> once = {&note};
        // The leaf's pose has not been read since it was put under Middle, so it is stale when the
        // watch begins and must be listed without any further change.
        EXPECT_EQ(takeAll(moved), once) << c.change << ": watched while stale";
        // The take above has read the leaf; this reads the others, so every cache is up to date
        // when the change is made.
        for (const engine::SceneObject* each : {&o.root, &o.middle, &o.other}) {
            (void)each->transform().position();
        }
        c.apply(o, moved);
        EXPECT_EQ(takeAll(moved), c.listed ? once : std::vector<const engine::WatchNote*>{})
            << c.change;
        expectMatchesChain(o.leaf, c.change);
        // A take empties the list, so a second one without a change in between hands out nothing.
        EXPECT_TRUE(takeAll(moved).empty()) << c.change << ": handed out once";
        // Ends the watch before the note goes out of scope. Two of the cases have already done so,
        // so unwatch must also accept a transform that is not being watched.
        moved.unwatch(o.leaf.transform());
    }
}

// Many watched transforms under one parent: a move of the parent lists each child once, in
// the order they went stale, and one that stops being watched while listed leaves a gap that
// is never handed out.
TEST(MovedTransforms, AParentsMoveListsEveryWatchedChildOnce) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& parent = runtime->createObject("Parent");
    std::vector<engine::SceneObject*> children;
    engine::MovedTransforms moved;
    // Sized once at the start: the watches refer to the elements by address, and a vector that
    // grew later would move them.
    std::vector<engine::WatchNote> notes(6);
    for (int i = 0; i < 6; ++i) {
        children.push_back(&runtime->createObject("Child" + std::to_string(i), &parent));
        moved.watch(children.back()->transform(), notes[static_cast<std::size_t>(i)]);
    }
    // New children are stale when watched, so all six are handed out here. That clears the list
    // and makes their poses fresh for the parent's move below.
    ASSERT_EQ(takeAll(moved).size(), 6u);
    parent.transform().setLocalPosition({1, 0, 0});
    children[0]->transform().setLocalPosition({0, 1, 0});  // already stale: listed once
    // Child 2 was listed by the parent's move and leaves before the take, so its note must be
    // missing while the other five keep their order.
    moved.unwatch(children[2]->transform());
    const std::vector<const engine::WatchNote*> expected = {&notes[0], &notes[1], &notes[3],
                                                            &notes[4], &notes[5]};
    EXPECT_EQ(takeAll(moved), expected);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Child 2 is no longer watched. The rest must be released here, because the notes are
        // destroyed before the runtime that owns the transforms.
        if (i != 2) {
            moved.unwatch(children[i]->transform());
        }
    }
}

}  // namespace
