#!/usr/bin/env python3
"""Writes the framework's dialog screens as templates in content/templates/framework:

  confirm_screen.json   a yes/no question: title ribbon, text, a green yes and a coral no
  confirm_*_screen.json the hub's questions (remove ads for a while, rate, review, the spin
                        wheel offer, unlocking the next levels, skipping a level): a picture
                        over the question; those that cost something carry a rewarded-video
                        and a game-currency yes, one of which PaymentMethodSwitcher shows
  tutorial_screen.json  three pages that teach the game, stepped by arrows, closed by "Got it!"
  toast_screen.json     a dark plate near the bottom that slides up and goes by itself
  message_screen.json   a card with a title, a text and an OK button that closes it
  mask_screen.json      a dim veil with a wait mark and a caption in each language

Every screen opens through one TweeningCanvas on its root: the content group (the whole
screen below the root) fades, the card inside it pops with a scale or slides. Texts are
localisation keys (LocalizedText); the art is tools/make_panels.py's, drawn sliced so the
cards and buttons keep their rounded corners at any size. The canvas reference is 1080 x
1920; every card fits its short side. `--check` compares instead of writing.
"""
import pathlib
import sys

from generated_json import write_or_check
from make_levels import label, rect

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "templates" / "framework"

STRETCH = ([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])
INK = "#4a3520"          # text on the cream card
WHITE = "#ffffff"
YES = "#5cc94a"
NO = "#f07060"
RIBBON = "#f29a2e"
NEUTRAL = "#4f9bea"


def stretch():
    return rect(*STRETCH)


def obj(name, components, children=None, id_=None):
    made = {"name": name}
    if id_:
        made["id"] = id_
    made["components"] = components
    if children:
        made["children"] = children
    return made


def image(picture=None, colour=WHITE, border=None, raycast=True):
    fields = {"color": colour, "raycastTarget": raycast}
    if picture:
        fields["picture"] = f"pictures/ui/{picture}"
    if border:
        fields["sliceBorder"] = [border] * 4
    return {"type": "Image", "fields": fields}


def localized(key, size, colour=INK, alignment="MiddleCenter", font="DejaVu Sans Bold"):
    text = label(key, size, colour, font, alignment)
    text["fields"]["wrap"] = True
    return [text, {"type": "LocalizedText", "fields": {"key": key}}]


def group():
    return {"type": "GroupControl"}


def text(name, key, position, size, font_size, colour=INK, **more):
    return obj(name, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, size)]
               + localized(key, font_size, colour, **more))


def button(name, key, position, size, tint, target, operation, icon=None):
    """A tinted button calling `operation` on `target`; its caption is a key or an icon."""
    if icon:
        caption = label(icon, 64, WHITE, "FontAwesome")
    else:
        caption = localized(key, 60, WHITE)
    caption = caption if isinstance(caption, list) else [caption]
    return obj(name, [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, size),
        image("button.png", tint, 36),
        {"type": "Button", "fields": {"onClick": [{"target": target, "operation": operation}],
                                      "pressedColor": [0.85, 0.85, 0.85, 1]}},
    ], [obj("Caption", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 10], [-24, -20])] + caption)])


def ribbon(key, width, card_height):
    return obj("Title", [
        rect([0.5, 1], [0.5, 1], [0.5, 0.5], [0, -8], [width, 140]),
        image("title.png", RIBBON, 40, raycast=False),
    ], [obj("Text", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 8], [-48, -24])]
            + localized(key, 64, WHITE))])


def pop_panel(root, content, card, **more):
    """The panel of a card screen: the content fades while the card pops in and shrinks a
    little before the content fades out."""
    fields = {
        "contentGroup": f"{root}/Content", "animatingGroup": f"{root}/Content/{card}",
        "openAnimationType": "SCALE", "openStartValue": 0.5, "openEndValue": 1,
        "openDuration": 0.35, "openEase": "OutBack", "openSFX": False,
        "closeAnimationType": "SCALE", "closeStartValue": 1, "closeEndValue": 0.85,
        "closeDuration": 0.15, "closeEase": "InQuad",
    }
    fields.update(more)
    return {"type": "TweeningCanvas", "fields": fields}


def dimmer():
    """The veil behind a card: it takes every touch, so nothing behind the dialog reacts."""
    return obj("Dimmer", [stretch(), image(colour="#0b1020b4")])


def card(width, height, children):
    return obj("Card", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [width, height]),
                        group(), image("panel.png", WHITE, 44)], children)


def screen(comment, root, components, content_children):
    return {"comment": comment + " Generated by tools/make_screens.py.",
            "object": obj(root, [stretch()] + components,
                          [obj("Content", [stretch(), group()], content_children)])}


def confirm_screen():
    root = "ConfirmScreen"
    return screen(
        "A yes/no question: the answer goes to the code that asked, after the close.", root,
        [{"type": "ConfirmCanvasController"}, pop_panel(root, "Content", "Card")],
        [dimmer(), card(900, 760, [
            ribbon("LOCALIZATION_KEY_CONFIRM_TITLE", 660, 760),
            text("Text", "LOCALIZATION_KEY_CONFIRM_TEXT", [0, 60], [780, 360], 52),
            button("Yes", "LOCALIZATION_KEY_YES", [190, -250], [360, 150], YES, root, "Confirm"),
            button("No", "LOCALIZATION_KEY_NO", [-190, -250], [360, 150], NO, root, "Cancel"),
        ])])


def glyph(name, icon, position, size, font_size, colour):
    """A picture drawn from the icon font."""
    return obj(name, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, size),
                      label(icon, font_size, colour, "FontAwesome")])


def picture(name, path, position, size):
    shown = {"type": "Image", "fields": {"picture": path, "color": WHITE, "raycastTarget": False,
                                          "keepAspect": True}}
    return obj(name, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, size), shown])


def pay_button(name, key, mark, position, size, target, operation):
    """A green yes that says how it is paid: a mark (an icon-font glyph, or a picture path)
    at its left, the caption beside it."""
    if mark.endswith(".png"):
        shown = picture("Mark", mark, [0, 0], [0, 0])
    else:
        shown = obj("Mark", [label(mark, 64, WHITE, "FontAwesome")])
    shown["components"][0:0 if not mark.endswith(".png") else 1] = [
        rect([0, 0], [0, 1], [0, 0.5], [30, 8], [90, -40])]
    made = button(name, key, position, size, YES, target, operation)
    caption = made["children"][0]
    caption["components"][0] = rect([0, 0], [1, 1], [0.5, 0.5], [50, 10], [-150, -20])
    caption["components"][1]["fields"]["fontSize"] = 50
    made["children"] = [shown, caption]
    return made


# The hub's questions: root name, file, title and text keys, the picture over the text (an
# icon-font glyph with its colour, or a picture), the caption of the plain yes, and how a yes
# is paid: "free" (a plain yes), "video" (a rewarded-video yes) or "switch" (both kinds of yes,
# one shown by the screen's PaymentMethodSwitcher).
QUESTIONS = [
    ("ConfirmRemoveAdsScreen", "confirm_remove_ads_screen.json", "REMOVE_ADS",
     ("\uf05e", NO), None, "video"),
    ("ConfirmRateScreen", "confirm_rate_screen.json", "RATE",
     ("\uf005", "#f5b731"), "LOCALIZATION_KEY_RATE", "free"),
    ("ConfirmReviewScreen", "confirm_review_screen.json", "REVIEW",
     ("\uf040", NEUTRAL), "LOCALIZATION_KEY_WRITE", "free"),
    ("ConfirmSpinWheelScreen", "confirm_spin_wheel_screen.json", "SPIN_WHEEL",
     "pictures/currencies/spin_ticket.png", "LOCALIZATION_KEY_SPIN", "free"),
    ("ConfirmUnlockLevelScreen", "confirm_unlock_level_screen.json", "UNLOCK_LEVEL",
     ("\uf09c", "#f29a2e"), None, "switch"),
    ("ConfirmSkipLevelScreen", "confirm_skip_level_screen.json", "SKIP_LEVEL",
     ("\uf050", NEUTRAL), None, "switch"),
]
VIDEO_MARK = "\uf144"
COIN_MARK = "pictures/currencies/coin.png"


def question_screen(root, topic, mark, yes_key, payment):
    yes_at, yes_size = [190, -330], [420, 150]
    if payment == "free":
        yes = [button("Yes", yes_key, yes_at, yes_size, YES, root, "Confirm")]
    else:
        video = pay_button("Yes", "LOCALIZATION_KEY_WATCH", VIDEO_MARK, yes_at, yes_size, root,
                           "Confirm")
        yes = [obj("Video", [stretch()], [video])]
    components = [{"type": "ConfirmCanvasController"}, pop_panel(root, "Content", "Card")]
    if payment == "switch":
        coins = pay_button("Yes", "LOCALIZATION_KEY_USE_COINS", COIN_MARK, yes_at, yes_size,
                           root, "Confirm")
        yes.append(dict(obj("Coins", [stretch()], [coins]), active=False))
        components.append({"type": "PaymentMethodSwitcher", "fields": {
            "unlockWithRewardedVideoRoot": f"{root}/Content/Card/Video",
            "unlockWithGameCurrencyRoot": f"{root}/Content/Card/Coins"}})
    if isinstance(mark, tuple):
        shown = glyph("Picture", mark[0], [0, 200], [260, 260], 200, mark[1])
    else:
        shown = picture("Picture", mark, [0, 200], [260, 260])
    key = f"LOCALIZATION_KEY_{topic}"
    return screen(
        "One of the hub's questions: the answer goes to the hub, after the close.", root,
        components,
        [dimmer(), card(900, 1000, [
            ribbon(f"{key}_TITLE", 700, 1000),
            shown,
            text("Text", f"{key}_TEXT", [0, -60], [780, 240], 50),
            button("No", "LOCALIZATION_KEY_LATER", [-250, -330], [320, 150], NO, root, "Cancel"),
            *yes,
        ])])


def tutorial_page(number, picture, key):
    picture_image = image(picture, WHITE, raycast=False)
    picture_image["fields"]["keepAspect"] = True
    return obj(f"Page {number}", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [860, 900])], [
        obj("Picture", [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -20], [500, 500]),
                        picture_image]),
        obj("Text", [rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 20], [800, 340])]
            + localized(key, 50)),
    ], id_=f"page{number}")


def tutorial_screen():
    root = "TutorialScreen"
    pages = [("tutorial_press.png", "LOCALIZATION_KEY_TUTORIAL_PRESS"),
             ("tutorial_draw.png", "LOCALIZATION_KEY_TUTORIAL_DRAW"),
             ("tutorial_magazine.png", "LOCALIZATION_KEY_TUTORIAL_MAGAZINE")]
    controller = {"type": "TutorialController",
                  "fields": {"steps": [f"#page{k + 1}" for k in range(len(pages))]}}
    return screen(
        "The tutorial: three pages stepped by the arrows; Got it! answers yes.", root,
        [controller, pop_panel(root, "Content", "Card")],
        [dimmer(), card(960, 1400, [
            ribbon("LOCALIZATION_KEY_TUTORIAL_TITLE", 700, 1400),
            *[tutorial_page(k + 1, *page) for k, page in enumerate(pages)],
            button("Previous", None, [-330, -540], [170, 150], NEUTRAL, root, "PrevStep",
                   icon="\uf053"),
            button("Next", None, [330, -540], [170, 150], NEUTRAL, root, "NextStep",
                   icon="\uf054"),
            button("Done", "LOCALIZATION_KEY_TUTORIAL_DONE", [0, -540], [400, 150], YES, root,
                   "ComplateTutorial"),
        ])])


def toast_screen():
    root = "ToastScreen"
    panel = {"type": "TweeningCanvas", "fields": {
        "contentGroup": f"{root}/Content", "animatingGroup": f"{root}/Content/Plate",
        "openAnimationType": "AnchorPosY", "openStartValue": -80, "openEndValue": 0,
        "openDuration": 0.3, "openEase": "OutBack",
        "closeAnimationType": "FADE", "closeStartValue": 1, "closeEndValue": 0,
        "closeDuration": 0.2}}
    controller = {"type": "ToastCanvasController", "fields": {
        "tweeningCanvas": root, "toastText": f"{root}/Content/Plate/Text"}}
    plate = obj("Plate", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), group(),
                          image("toast.png", WHITE, 44, raycast=False)],
                [obj("Text", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-80, -30]),
                              label("", 46, WHITE, "DejaVu Sans", "MiddleCenter")])])
    return {"comment": "The toast: a short text near the bottom that goes by itself; touches "
                       "pass around and through it. Generated by tools/make_screens.py.",
            "object": obj(root, [stretch(), controller, panel], [
                obj("Content", [rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 380], [900, 170]),
                                group()], [plate])])}


def message_screen():
    root = "MessageScreen"
    controller = {"type": "MessageCanvasController", "fields": {
        "tweeningCanvas": root, "titleText": f"{root}/Content/Card/Title/Text",
        "infoText": f"{root}/Content/Card/Text"}}
    info = obj("Text", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [780, 360]),
                        label("", 50, INK, "DejaVu Sans Bold", "MiddleCenter")])
    info["components"][1]["fields"]["wrap"] = True
    title = ribbon("", 660, 760)
    title["children"][0]["components"] = title["children"][0]["components"][:1] + [
        label("", 64, WHITE, "DejaVu Sans Bold", "MiddleCenter")]
    return screen(
        "A message box: a title and a text set by code, closed by its OK button.", root,
        [controller, pop_panel(root, "Content", "Card")],
        [dimmer(), card(900, 760, [
            title, info,
            button("OK", "LOCALIZATION_KEY_OK", [0, -250], [420, 150], YES, root, "Close"),
        ])])


def mask_screen():
    root = "MaskScreen"
    # The captions as laid out, until the hub's ShowMask writes the text of its key. The
    # Chinese one starts hidden, so without a localisation manager the English one shows.
    caption = lambda name, laid_out, font: obj(name, [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -170], [900, 200]),
        label(laid_out, 54, WHITE, font, "MiddleCenter")])
    return {"comment": "The wait screen: a veil that takes every touch, a wait mark and the "
                       "caption in the player's language. Generated by tools/make_screens.py.",
            "object": obj(root, [stretch(), {"type": "MaskController", "fields": {
                "enObject": f"{root}/Caption EN", "cnObject": f"{root}/Caption CN"}}], [
                obj("Veil", [stretch(), image(colour="#0b1020c8")]),
                obj("Mark", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [220, 220]),
                             image("spinner.png", WHITE, raycast=False)]),
                caption("Caption EN", "Please wait…", "DejaVu Sans Bold"),
                dict(caption("Caption CN", "请稍候…", "WenQuanYi Micro Hei"), active=False),
            ])}


def main():
    files = {
        "confirm_screen.json": confirm_screen(),
        "tutorial_screen.json": tutorial_screen(),
        "toast_screen.json": toast_screen(),
        "message_screen.json": message_screen(),
        "mask_screen.json": mask_screen(),
    }
    for root, name, topic, mark, yes_key, payment in QUESTIONS:
        files[name] = question_screen(root, topic, mark, yes_key, payment)
    return write_or_check(OUT, files, "tools/make_screens.py")


if __name__ == "__main__":
    sys.exit(main())
