// Trigger contacts: begins and ends on both objects, ends on disable and destruction, layers,
// no tunnelling of fast triggers, path order, and the bullet's hit count through a body.
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/humanoid.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::SceneObject;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using Journal = std::vector<std::string>;

// Writes the contacts its object hears into a journal, as "Self: begin Other".
class ContactLog : public engine::Component {
public:
    explicit ContactLog(Journal& journal) : journal_(&journal) {}
    void onContactBegin(engine::Collider& other) override { note("begin", other); }
    void onContactEnd(engine::Collider& other) override { note("end", other); }

private:
    void note(const char* what, const engine::Collider& other) {
        journal_->push_back(object().name() + ": " + what + " " + other.object().name());
    }
    Journal* journal_;
};

// Moves its object by a constant velocity each frame, as bullets do.
class Mover : public engine::Component {
public:
    explicit Mover(glm::vec3 velocity) : velocity_(velocity) {}
    void onFrame() override {
        transform().setPosition(transform().position() +
                                velocity_ * runtime().clock().frameSeconds());
    }

private:
    glm::vec3 velocity_;
};

// A bullet: a small trigger sphere on a kinematic body.
SceneObject& makeBullet(engine::Runtime& runtime, Journal& journal, const glm::vec3& at,
                        float radius = 0.05f, const std::string& name = "Bullet") {
    SceneObject& bullet = runtime.createObject(name);
    bullet.transform().setLocalPosition(at);
    auto& sphere = bullet.addComponent<engine::SphereCollider>();
    sphere.setRadius(radius);
    sphere.setIsTrigger(true);
    bullet.addComponent<engine::RigidBody>().setIsKinematic(true);
    bullet.addComponent<ContactLog>(journal);
    return bullet;
}

SceneObject& makeBox(engine::Runtime& runtime, Journal* journal, const std::string& name,
                     const glm::vec3& at, const glm::vec3& size, bool onKinematicBody = false) {
    SceneObject& box = runtime.createObject(name);
    box.transform().setLocalPosition(at);
    box.addComponent<engine::BoxCollider>().setSize(size);
    if (onKinematicBody) {
        box.addComponent<engine::RigidBody>().setIsKinematic(true);
    }
    if (journal) {
        box.addComponent<ContactLog>(*journal);
    }
    return box;
}

// What one object heard, without its name: "begin Other".
Journal heardBy(const Journal& journal, const std::string& name) {
    const std::string prefix = name + ": ";
    Journal heard;
    for (const std::string& line : journal) {
        if (line.rfind(prefix, 0) == 0) {
            heard.push_back(line.substr(prefix.size()));
        }
    }
    return heard;
}

struct TriggerScene {
    Journal journal;  // outlives the runtime: teardown still writes to it
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.02);
    SceneObject* bullet = nullptr;
    SceneObject* wall = nullptr;

    explicit TriggerScene(bool wallOnBody) {
        bullet = &makeBullet(*runtime, journal, {-3, 0, 0}, 0.5f);
        wall = &makeBox(*runtime, &journal, "Wall", {0, 0, 0}, {1, 1, 1}, wallOnBody);
        runtime->runFrame();
    }
    void moveBulletTo(float x) {
        bullet->transform().setPosition({x, 0, 0});
        runtime->runFrame();
    }
    engine::Collider& bulletCollider() const { return *bullet->component<engine::Collider>(); }
    engine::Collider& wallCollider() const { return *wall->component<engine::Collider>(); }
};

TEST(TriggerContacts, BeginAndEndReachBothObjectsInEveryCase) {
    const Journal met{"Bullet: begin Wall", "Wall: begin Bullet"};
    const struct {
        const char* name;
        std::function<void(TriggerScene&)> act;
        Journal expected;
    } cases[] = {
        {"overlap, and stay",
         [](TriggerScene& s) {
             s.moveBulletTo(0.2f);
             s.moveBulletTo(0.4f);
         },
         met},
        {"leave",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.moveBulletTo(3);
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall", "Wall: end Bullet"}},
        {"trigger disabled while inside, then enabled again",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.bulletCollider().setEnabled(false);
             s.journal.push_back("(disabled)");
             s.runtime->runFrame();
             s.bulletCollider().setEnabled(true);
             s.runtime->runFrame();
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall", "Wall: end Bullet",
          "(disabled)", "Bullet: begin Wall", "Wall: begin Bullet"}},
        {"other collider disabled while inside",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.wallCollider().setEnabled(false);
             s.journal.push_back("(disabled)");
             s.moveBulletTo(3);
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall", "Wall: end Bullet",
          "(disabled)"}},
        {"trigger destroyed while inside: the other side hears the end at the end of the frame",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.runtime->destroy(*s.bullet);
             s.journal.push_back("(asked)");
             s.runtime->runFrame();
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "(asked)", "Wall: end Bullet"}},
        {"other destroyed while inside",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.runtime->destroy(*s.wall);
             s.runtime->runFrame();
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall"}},
        {"trigger's object deactivated while inside",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.bullet->setActive(false);
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Wall: end Bullet"}},
        {"layers that may not collide",
         [](TriggerScene& s) {
             auto& layers = s.runtime->system<engine::PhysicsWorld>().layers();
             ASSERT_TRUE(layers.add("Bullets"));
             ASSERT_TRUE(layers.setCollides("Bullets", "Default", false));
             s.bullet->component<engine::Collider>()->setLayer("Bullets");
             s.moveBulletTo(0);
         },
         {}},
        {"layer table changed while inside ends the contact",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             auto& layers = s.runtime->system<engine::PhysicsWorld>().layers();
             layers.setCollides(0, 0, false);
             s.runtime->runFrame();
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall", "Wall: end Bullet"}},
        {"trigger that stops being one while inside ends the contact",
         [](TriggerScene& s) {
             s.moveBulletTo(0);
             s.bulletCollider().setIsTrigger(false);
             s.runtime->runFrame();
             s.moveBulletTo(3);
         },
         {"Bullet: begin Wall", "Wall: begin Bullet", "Bullet: end Wall", "Wall: end Bullet"}},
        {"a collider moved by code that becomes a trigger sweeps only from there",
         [](TriggerScene& s) {
             s.wall->transform().setPosition({-6, 0, 0});  // across the bullet, as a solid
             s.runtime->runFrame();
             s.wallCollider().setIsTrigger(true);
             s.runtime->runFrame();
         },
         {}},
        {"colliders on the trigger's own object are not contacts",
         [](TriggerScene& s) {
             s.bullet->addComponent<engine::BoxCollider>().setSize({2, 2, 2});
             s.moveBulletTo(-2.9f);
             s.moveBulletTo(0);
         },
         met},
        {"a disabled trigger reports nothing",
         [](TriggerScene& s) {
             s.bulletCollider().setEnabled(false);
             s.moveBulletTo(0);
         },
         {}},
    };
    for (const bool wallOnBody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (wallOnBody ? " (wall on a kinematic body)" : " (static wall)"));
            TriggerScene scene(wallOnBody);
            c.act(scene);
            EXPECT_THAT(scene.journal, ElementsAreArray(c.expected));
            const std::size_t heard = scene.journal.size();
            testing_support::tearDownAndExpectNoHandlers(scene.runtime);
            // Teardown ends what is still open, on the side that is not being destroyed first.
            for (std::size_t i = heard; i < scene.journal.size(); ++i) {
                EXPECT_NE(scene.journal[i].find(": end "), std::string::npos) << scene.journal[i];
            }
        }
    }
}

TEST(TriggerContacts, AFastTriggerNeverTunnelsThroughAThinBox) {
    for (const float speed : {10.0f, 60.0f, 200.0f}) {
        for (const double fps : {30.0, 60.0, 144.0, 240.0}) {
            SCOPED_TRACE(std::to_string(speed) + " units/s at " + std::to_string(fps) + " fps");
            Journal journal;
            auto runtime = testing_support::makeRuntime(1.0 / fps);
            SceneObject& bullet = makeBullet(*runtime, journal, {-10, 0.3f, 0});
            bullet.addComponent<Mover>(glm::vec3(speed, 0, 0));
            makeBox(*runtime, &journal, "Plate", {0.37f, 0, 0}, {0.1f, 2, 2});
            runtime->runFor(20.0 / speed + 0.2);
            EXPECT_GT(bullet.transform().position().x, 10.0f);
            EXPECT_THAT(journal, ElementsAre("Bullet: begin Plate", "Plate: begin Bullet",
                                             "Bullet: end Plate", "Plate: end Bullet"));
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }
}

TEST(TriggerContacts, CollidersCrossedInOneStepAreReportedInPathOrder) {
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        Journal journal;
        auto runtime = testing_support::makeRuntime(1.0 / 30.0);
        // Created out of path order, so ids alone would give another order.
        makeBox(*runtime, &journal, "Middle", {0, 0, 0}, {0.1f, 2, 2});
        makeBox(*runtime, &journal, "Right", {2, 0, 0}, {0.1f, 2, 2});
        makeBox(*runtime, &journal, "Left", {-2, 0, 0}, {0.1f, 2, 2});
        // A wide box the bullet starts inside and leaves on the way, and one it ends inside.
        makeBox(*runtime, &journal, "Start", {-4 * direction, 0, 0}, {1.2f, 2, 2});
        makeBox(*runtime, &journal, "Goal", {4 * direction, 0, 0}, {1.2f, 2, 2});
        SceneObject& bullet = makeBullet(*runtime, journal, {-4 * direction, 0, 0});
        runtime->runFrame();
        journal.clear();
        bullet.transform().setPosition({4 * direction, 0, 0});  // one jump of 8 units
        runtime->runFrame();
        const Journal begins = heardBy(journal, "Bullet");
        const Journal forward{"end Start",  "begin Left",  "end Left",  "begin Middle",
                              "end Middle", "begin Right", "end Right", "begin Goal"};
        const Journal backward{"end Start",  "begin Right", "end Right", "begin Middle",
                               "end Middle", "begin Left",  "end Left",  "begin Goal"};
        EXPECT_THAT(begins, ElementsAreArray(direction > 0 ? forward : backward));
        EXPECT_EQ(journal.size(), 16u) << "each report reaches both objects";
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

// A limb: a capsule along `axis` on a kinematic body.
void makeLimb(engine::Runtime& runtime, const std::string& name, const glm::vec3& at,
              engine::CapsuleCollider::Axis axis, float radius, float height) {
    SceneObject& limb = runtime.createObject(name);
    limb.transform().setLocalPosition(at);
    auto& capsule = limb.addComponent<engine::CapsuleCollider>();
    capsule.setAxis(axis);
    capsule.setRadius(radius);
    capsule.setHeight(height);
    limb.addComponent<engine::RigidBody>().setIsKinematic(true);
}

// A bullet's jump through a row of limbs (capsules along every axis) and a round target: each
// begin and end in the order the path meets them, whatever order the limbs were made in, with
// overlapping limbs interleaved (the path enters "Thigh" before it leaves "Shin"), and ties
// (inside two at once where the bullet is enabled) broken by id.
TEST(TriggerContacts, ABulletThroughSeveralLimbsInOneStepHearsThemInPathOrder) {
    using Axis = engine::CapsuleCollider::Axis;
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        Journal journal;
        auto runtime = testing_support::makeRuntime(1.0 / 30.0);
        makeLimb(*runtime, "Spine", {0, 0, 0}, Axis::Y, 0.2f, 2);
        makeLimb(*runtime, "Thigh", {2.2f * direction, 0, 0}, Axis::X, 0.2f, 1.2f);
        makeLimb(*runtime, "Shin", {1.4f * direction, 0, 0}, Axis::X, 0.2f, 1.2f);
        makeLimb(*runtime, "Arm", {-2 * direction, 0.1f, 0}, Axis::Z, 0.2f, 1);
        makeLimb(*runtime, "Hand", {-4 * direction, 0, 0}, Axis::Y, 0.3f, 1);
        makeLimb(*runtime, "Wrist", {-4.1f * direction, 0, 0}, Axis::Y, 0.3f, 1);
        SceneObject& head = runtime->createObject("Head");
        head.transform().setLocalPosition({4 * direction, 0, 0});
        head.addComponent<engine::SphereCollider>().setRadius(0.4f);
        SceneObject& bullet = makeBullet(*runtime, journal, {-4 * direction, 0, 0});
        runtime->runFrame();
        EXPECT_THAT(heardBy(journal, "Bullet"), ElementsAre("begin Hand", "begin Wrist"));
        journal.clear();

        bullet.transform().setPosition({4 * direction, 0, 0});  // one jump of 8 units
        runtime->runFrame();
        EXPECT_THAT(
            heardBy(journal, "Bullet"),
            ElementsAre("end Wrist", "end Hand", "begin Arm", "end Arm", "begin Spine", "end Spine",
                        "begin Shin", "begin Thigh", "end Shin", "end Thigh", "begin Head"));
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(TriggerContacts, SimultaneousContactsComeInIdOrder) {
    Journal journal;
    auto runtime = testing_support::makeRuntime(0.02);
    makeBox(*runtime, &journal, "B", {0, 0, 0}, {1, 1, 1});
    makeBox(*runtime, &journal, "A", {0.5f, 0, 0}, {1, 1, 1});
    makeBullet(*runtime, journal, {0.25f, 0, 0}, 0.2f, "T1");
    makeBullet(*runtime, journal, {0.25f, 0, 0}, 0.2f, "T2");
    runtime->runFrame();
    // Triggers in the order they were enabled; for each, the others in theirs; two triggers
    // are one pair, under the first.
    EXPECT_THAT(journal, ElementsAre("T1: begin B", "B: begin T1", "T1: begin A", "A: begin T1",
                                     "T1: begin T2", "T2: begin T1", "T2: begin B", "B: begin T2",
                                     "T2: begin A", "A: begin T2"));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(TriggerContacts, TwoFastTriggersCrossingEachOtherMeetOnce) {
    Journal journal;
    auto runtime = testing_support::makeRuntime(1.0 / 30.0);
    makeBullet(*runtime, journal, {-10, 0, 0}, 0.05f, "East")
        .addComponent<Mover>(glm::vec3(200, 0, 0));
    makeBullet(*runtime, journal, {10, 0, 0}, 0.05f, "West")
        .addComponent<Mover>(glm::vec3(-200, 0, 0));
    runtime->runFor(0.2);
    EXPECT_THAT(journal, ElementsAre("East: begin West", "West: begin East", "East: end West",
                                     "West: end East"));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(TriggerContacts, ACallbackThatDisablesTheOtherColliderEndsOnlyWhatWasHeard) {
    Journal journal;
    auto runtime = testing_support::makeRuntime(0.02);
    struct Disabler : engine::Component {
        Journal* journal;
        void onContactBegin(engine::Collider& other) override {
            journal->push_back(object().name() + ": begin " + other.object().name());
            other.setEnabled(false);
        }
        void onContactEnd(engine::Collider& other) override {
            journal->push_back(object().name() + ": end " + other.object().name());
        }
    };
    SceneObject& bullet = makeBullet(*runtime, journal, {0, 0, 0}, 0.3f);
    bullet.component<ContactLog>()->setEnabled(false);
    bullet.addComponent<Disabler>().journal = &journal;
    makeBox(*runtime, &journal, "First", {0, 0, 0}, {1, 1, 1});
    makeBox(*runtime, &journal, "Second", {0, 0, 0}, {1, 1, 1});
    runtime->runFrame();
    // The bullet disables each box as it meets it: the box never hears a begin, so it hears
    // no end either; the bullet hears both.
    EXPECT_THAT(journal, ElementsAre("Bullet: begin First", "Bullet: end First",
                                     "Bullet: begin Second", "Bullet: end Second"));
    EXPECT_EQ(runtime->system<engine::PhysicsWorld>().contactCount(), 0u);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// A callback may take another trigger out while the step's reports are being delivered: that
// trigger's reports of the step are dropped (it never touched anything, so nothing ends), and
// one enabled by a callback sweeps from the next step on.
TEST(TriggerContacts, TriggersRemovedOrAddedByACallbackDuringTheReports) {
    Journal journal;
    auto runtime = testing_support::makeRuntime(0.02);
    struct Remover : engine::Component {
        Journal* journal = nullptr;
        engine::Collider* removed = nullptr;
        engine::Collider* added = nullptr;
        void onContactBegin(engine::Collider& other) override {
            journal->push_back(object().name() + ": begin " + other.object().name());
            removed->setEnabled(false);
            added->setEnabled(true);
        }
    };
    // Three bullets along a long box, too far apart to touch each other.
    SceneObject& first = makeBullet(*runtime, journal, {5, 0, -1.5f}, 0.3f, "First");
    first.component<ContactLog>()->setEnabled(false);
    auto& remover = first.addComponent<Remover>();
    SceneObject& second = makeBullet(*runtime, journal, {5, 0, 0}, 0.3f, "Second");
    SceneObject& third = makeBullet(*runtime, journal, {0, 0, 1.5f}, 0.3f, "Third");
    remover.journal = &journal;
    remover.removed = second.component<engine::Collider>();
    remover.added = third.component<engine::Collider>();
    remover.added->setEnabled(false);
    makeBox(*runtime, &journal, "Box", {0, 0, 0}, {1, 1, 4});
    runtime->runFrame();
    EXPECT_THAT(journal, IsEmpty());
    // Both bullets reach the box in the same step; the first one's begin takes the second out.
    first.transform().setPosition({0, 0, -1.5f});
    second.transform().setPosition({0, 0, 0});
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("First: begin Box", "Box: begin First"));
    journal.clear();
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("Third: begin Box", "Box: begin Third"))
        << "the trigger enabled by the callback joins at the next step";
    auto& world = runtime->system<engine::PhysicsWorld>();
    EXPECT_EQ(world.contactCount(), 2u);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// The hero bullet's rule: damage when it enters a body from outside every limb of any body.
class HitCounter : public engine::Component {
public:
    int damage = 0;
    unsigned inside = 0;
    std::vector<std::string> limbs;
    void onContactBegin(engine::Collider& other) override {
        if (other.attachedBody()) {
            if (inside == 0) {
                ++damage;
            }
            ++inside;
            limbs.push_back(other.object().name());
        }
    }
    void onContactEnd(engine::Collider& other) override {
        if (other.attachedBody()) {
            --inside;
        }
    }
};

TEST(TriggerContacts, ABulletThroughABodyTouchesItsLimbsInOrderAndDealsOneHit) {
    for (const double fps : {30.0, 60.0, 240.0}) {
        SCOPED_TRACE(fps);
        Journal journal;
        auto runtime = testing_support::makeRuntime(1.0 / fps);
        testing_support::buildHumanoid(*runtime, {0, 0, 0}, glm::quat(1, 0, 0, 0),
                                       /*kinematic=*/true);
        // Flies along X at shoulder height: left forearm, left arm, spine, right arm, right
        // forearm.
        SceneObject& bullet = runtime->createObject("Bullet");
        bullet.transform().setLocalPosition({-5, 1.5f, 0});
        auto& sphere = bullet.addComponent<engine::SphereCollider>();
        sphere.setRadius(0.05f);
        sphere.setIsTrigger(true);
        bullet.addComponent<engine::RigidBody>().setIsKinematic(true);
        bullet.addComponent<Mover>(glm::vec3(200, 0, 0));
        auto& counter = bullet.addComponent<HitCounter>();
        runtime->runFor(0.1);
        EXPECT_THAT(counter.limbs,
                    ElementsAre("ForearmL", "UpperArmL", "Spine", "UpperArmR", "ForearmR"));
        EXPECT_EQ(counter.damage, 1);
        EXPECT_EQ(counter.inside, 0u);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

// A trigger meets a body's parts where the body is now, each at its place in the body: two
// parts one above the other (the body's centre between them), the body moved, turned or left
// to fall, then the bullet put on the upper part's new place and back on its old one.
TEST(TriggerContacts, ABodysPartsAreMetWhereTheBodyIsNow) {
    const struct {
        const char* name;
        bool kinematic;
        std::function<void(SceneObject&, engine::Runtime&)> act;
    } cases[] = {
        {"a kinematic body moved", true,
         [](SceneObject& target, engine::Runtime& runtime) {
             target.transform().setPosition({6, 0, 0});
             runtime.runFrame();
         }},
        {"a kinematic body turned", true,
         [](SceneObject& target, engine::Runtime& runtime) {
             target.transform().setRotation(
                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
             runtime.runFrame();
         }},
        {"a dynamic body moved by code", false,
         [](SceneObject& target, engine::Runtime& runtime) {
             target.transform().setPosition({0, 0, 6});
             runtime.runFrame();
         }},
        {"a dynamic body falling", false,
         [](SceneObject& target, engine::Runtime& runtime) {
             target.component<engine::RigidBody>()->setUseGravity(true);
             runtime.runFor(1.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        auto runtime = testing_support::makeRuntime(1.0 / 60.0);
        SceneObject& target = runtime->createObject("Target");
        for (const float height : {0.0f, 3.0f}) {
            auto& part = target.addComponent<engine::BoxCollider>();
            part.setSize({0.5f, 0.5f, 0.5f});
            part.setCenter({0, height, 0});
        }
        auto& body = target.addComponent<engine::RigidBody>();
        body.setIsKinematic(c.kinematic);
        body.setUseGravity(false);
        SceneObject& bullet = makeBullet(*runtime, journal, {20, 20, 20});
        runtime->runFrames(3);  // built, and stepped where it stands
        const glm::vec3 before = target.transform().transformPoint({0, 3, 0});
        c.act(target, *runtime);
        const glm::vec3 now = target.transform().transformPoint({0, 3, 0});
        ASSERT_GT(glm::length(now - before), 1.0f);
        bullet.transform().setPosition(now);
        runtime->runFrame();
        EXPECT_THAT(journal, ElementsAre("Bullet: begin Target"));
        // Away on the far side of the old place (never across the new one), then onto it.
        bullet.transform().setPosition(before + 20.0f * glm::normalize(before - now));
        runtime->runFrame();
        bullet.transform().setPosition(before);
        runtime->runFrame();
        EXPECT_THAT(journal, ElementsAre("Bullet: begin Target", "Bullet: end Target"));
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
