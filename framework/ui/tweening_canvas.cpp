/*
 * Runs each opening or closing as two independent tweens: a fade of the content group, which
 * carries the lifecycle steps and the caller's callback, and an optional animation of the inner
 * group, which reports to nobody. Open and Close start the fade, raise the began events, play the
 * sound and start the inner animation last. The fade's start and end then lead to the virtual
 * steps, which switch input, raise the ended events and run the callback. Both tweens are built by
 * tweenGroup and run on real time.
 */
#include "framework/ui/tweening_canvas.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout_rect.h"
#include "framework/ui/click_sound.h"

#include <glm/glm.hpp>

namespace torvin::ui {
namespace {

namespace tween = engine::tween;

// Statics in one source file are initialised in order of definition, so the enum is registered
// before the component below, whose two animation type fields use it. The lambda only serves to
// make that call part of an initialiser.
const auto registeredType = [] {
    engine::registerEnum<AnimationType>("AnimationType",
                                        {{"NONE", AnimationType::NONE},
                                         {"FADE", AnimationType::FADE},
                                         {"SCALE", AnimationType::SCALE},
                                         {"PosX", AnimationType::PosX},
                                         {"PosY", AnimationType::PosY},
                                         {"AnchorPosX", AnimationType::AnchorPosX},
                                         {"AnchorPosY", AnimationType::AnchorPosY}});
    return true;
}();

// Open and Close are registered through their forms without parameters, since a default argument
// is not part of a member function's pointer type and a call by name has no callback to give.
const auto registered =
    engine::registerComponent<TweeningCanvas>("TweeningCanvas")
        .field("defaultCanvas", &TweeningCanvas::defaultCanvas)
        .field("key", &TweeningCanvas::key)
        .field("contentGroup", &TweeningCanvas::contentGroup)
        .field("animatingGroup", &TweeningCanvas::animatingGroup)
        .field("openAnimationType", &TweeningCanvas::openAnimationType)
        .field("openStartValue", &TweeningCanvas::openStartValue, engine::NumberRule::Finite)
        .field("openEndValue", &TweeningCanvas::openEndValue, engine::NumberRule::Finite)
        .field("openDuration", &TweeningCanvas::openDuration, engine::NumberRule::Finite)
        .field("openDelay", &TweeningCanvas::openDelay, engine::NumberRule::Finite)
        .field("openEase", &TweeningCanvas::openEase)
        .field("openSFX", &TweeningCanvas::openSFX)
        .field("openBeganEvent", &TweeningCanvas::openBeganEvent)
        .field("openEndedEvent", &TweeningCanvas::openEndedEvent)
        .field("closeAnimationType", &TweeningCanvas::closeAnimationType)
        .field("closeStartValue", &TweeningCanvas::closeStartValue, engine::NumberRule::Finite)
        .field("closeEndValue", &TweeningCanvas::closeEndValue, engine::NumberRule::Finite)
        .field("closeDuration", &TweeningCanvas::closeDuration, engine::NumberRule::Finite)
        .field("closeDelay", &TweeningCanvas::closeDelay, engine::NumberRule::Finite)
        .field("closeEase", &TweeningCanvas::closeEase)
        .field("closeSFX", &TweeningCanvas::closeSFX)
        .field("closeBeganEvent", &TweeningCanvas::closeBeganEvent)
        .field("closeEndedEvent", &TweeningCanvas::closeEndedEvent)
        .operation("Open", &TweeningCanvas::OpenWithoutCallback)
        .operation("Close", &TweeningCanvas::CloseWithoutCallback);

// A tween of one float of a panel's group, tied to the panel: it stops when the panel goes,
// and reads and writes nothing once the group is gone.
template <class Get, class Set>
tween::TweenBuilder<float> tweenGroup(TweeningCanvas& panel,
                                      engine::Handle<engine::GroupControl> group, Get get, Set set,
                                      float end, float duration) {
    // The tween's target is the panel and not the group, so a fade whose group is missing still
    // runs its time and reaches its start and end callbacks. Both lambdas look the group up
    // through the handle at each use.
    return tween::to(
        tween::TweenTarget(panel), [group, get]() -> float { return group ? get(*group) : 0.0f; },
        [group, set](float value) {
            if (group) {
                set(*group, value);
            }
        },
        end, duration);
}

float alphaOf(const engine::GroupControl& group) {
    return group.alpha();
}
void setAlphaOf(engine::GroupControl& group, float alpha) {
    group.setAlpha(alpha);
}

}  // namespace

void TweeningCanvas::onFirstActive() {
    PrepareContent();
}

void TweeningCanvas::PrepareContent() {
    if (prepared_) {
        return;
    }
    // Set before the activation below, so a call that comes back here while setActive runs returns
    // at once.
    prepared_ = true;
    if (engine::GroupControl* content = contentGroup.get()) {
        content->object().setActive(defaultCanvas);
    }
}

void TweeningCanvas::Open(Callback callback) {
    // Has to precede the activation below: with defaultCanvas off this step deactivates the
    // content, and run later it would hide the panel being opened.
    PrepareContent();
    if (engine::GroupControl* content = contentGroup.get()) {
        // The alpha is zeroed before the object becomes active, so the content does not show at
        // its old alpha before the fade's first update.
        content->setAlpha(0.0f);
        content->object().setActive(true);
    }
    engine::Handle<TweeningCanvas> self(this);
    tweenGroup(*this, contentGroup, alphaOf, setAlphaOf, 1.0f, kContentFadeSeconds)
        .from(0.0f)
        .realTime()
        .onStart([self] {
            if (self) {
                self->OpenBagan();
            }
        })
        .onComplete([self, callback = std::move(callback)] {
            if (self) {
                self->OpenEnded(callback);
            }
        });
    RaiseEvents(openBeganEvent, "openBeganEvent");
    if (openSFX) {
        PlayForwardClick();
    }
    Animate({openAnimationType, openStartValue, openEndValue, openDuration, openDelay, openEase});
}

void TweeningCanvas::Close(Callback callback) {
    PrepareContent();
    engine::Handle<TweeningCanvas> self(this);
    // No start value is given, so the fade begins at the alpha the content has, even if an opening
    // did not finish. The delay lets the inner animation play out first: with closeDuration 0.3
    // and closeDelay 0.1 the fade starts at 0.4 s and the callback runs at 0.65 s. The wait is the
    // same when closeAnimationType is NONE or there is no animating group.
    tweenGroup(*this, contentGroup, alphaOf, setAlphaOf, 0.0f, kContentFadeSeconds)
        .delay(closeDuration + closeDelay)
        .realTime()
        .onStart([self] {
            if (self) {
                self->CloseBagan();
            }
        })
        .onComplete([self, callback = std::move(callback)] {
            if (self) {
                self->CloseEnded(callback);
            }
        });
    RaiseEvents(closeBeganEvent, "closeBeganEvent");
    if (closeSFX) {
        PlayBackwardClick();
    }
    Animate(
        {closeAnimationType, closeStartValue, closeEndValue, closeDuration, closeDelay, closeEase});
}

void TweeningCanvas::OpenBagan() {
    SetContentTakesInput(false);
}

// Input is restored before the events and the callback run, so a handler that changes the flags
// has the last word.
void TweeningCanvas::OpenEnded(const Callback& callback) {
    SetContentTakesInput(true);
    RaiseEvents(openEndedEvent, "openEndedEvent");
    if (callback) {
        callback();
    }
}

void TweeningCanvas::CloseBagan() {
    // This comes after the fade's delay, so during the inner close animation the content keeps the
    // input flags it had.
    SetContentTakesInput(false);
}

// The content is already inactive when the events and the callback run. Its input flags stay off
// until the next OpenEnded. The callback comes last, and nothing in this method touches the panel
// after it, because an owner may destroy the screen there.
void TweeningCanvas::CloseEnded(const Callback& callback) {
    if (engine::GroupControl* content = contentGroup.get()) {
        content->object().setActive(false);
    }
    RaiseEvents(closeEndedEvent, "closeEndedEvent");
    if (callback) {
        callback();
    }
}

// Switches both flags on the content group only; the animating group's own flags are left alone.
void TweeningCanvas::SetContentTakesInput(bool takesInput) {
    if (engine::GroupControl* content = contentGroup.get()) {
        content->setInteractable(takesInput);
        content->setBlocksInput(takesInput);
    }
}

// Starts the inner animation and returns without keeping a reference to it. Each kind sets its
// start value explicitly, so the result does not depend on where an earlier animation left the
// group.
void TweeningCanvas::Animate(const Animation& animation) {
    engine::GroupControl* group = animatingGroup.get();
    if (!group) {
        return;
    }
    switch (animation.type) {
        case AnimationType::FADE:
            tweenGroup(*this, animatingGroup, alphaOf, setAlphaOf, animation.endValue,
                       animation.duration)
                .from(animation.startValue)
                .delay(animation.delay)
                .ease(animation.ease)
                .realTime();
            return;
        case AnimationType::SCALE:
            // One float drives a uniform scale: x alone is read and all three axes are written, so
            // 0.8 gives (0.8, 0.8, 0.8) and any uneven scale on the group is replaced.
            tweenGroup(
                *this, animatingGroup,
                [](const engine::GroupControl& g) { return g.transform().localScale().x; },
                [](engine::GroupControl& g, float scale) {
                    g.transform().setLocalScale(glm::vec3(scale));
                },
                animation.endValue, animation.duration)
                .from(animation.startValue)
                .delay(animation.delay)
                .ease(animation.ease)
                .realTime();
            return;
        case AnimationType::AnchorPosX:
        case AnimationType::AnchorPosY: {
            if (!group->object().component<engine::LayoutRect>()) {
                return;  // nothing to move; the content fade and the callbacks still run
            }
            // Chosen once and captured by value, since the lambdas outlive this call; the other
            // axis keeps its position.
            const bool onX = animation.type == AnimationType::AnchorPosX;
            tweenGroup(
                *this, animatingGroup,
                [onX](const engine::GroupControl& g) {
                    const auto* rect = g.object().component<engine::LayoutRect>();
                    const glm::vec2 at = rect ? rect->anchoredPosition() : glm::vec2(0.0f);
                    return onX ? at.x : at.y;
                },
                [onX](engine::GroupControl& g, float value) {
                    // Looked up again on every write, because the LayoutRect found above may be
                    // removed while the animation runs.
                    if (auto* rect = g.object().component<engine::LayoutRect>()) {
                        onX ? rect->setAnchoredX(value) : rect->setAnchoredY(value);
                    }
                },
                animation.endValue, animation.duration)
                .from(animation.startValue)
                .delay(animation.delay)
                .ease(animation.ease)
                .realTime();
            return;
        }
        case AnimationType::NONE:
        case AnimationType::PosX:
        case AnimationType::PosY:
            return;
    }
}

void TweeningCanvas::RaiseEvents(const std::vector<engine::OperationCall>& events,
                                 const char* which) const {
    // Tells each call where it came from: the object's path, a space and the list's name, such as
    // openEndedEvent.
    const std::string caller = object().path() + " " + which;
    const std::vector<engine::OperationCall> raised = events;  // a call may change the list
    for (const engine::OperationCall& call : raised) {
        call.call(caller);
    }
}

}  // namespace torvin::ui
