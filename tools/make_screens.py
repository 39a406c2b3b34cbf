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
  main_screen.json      the main screen: title with play and the level label, settings,
                        category chooser, level list and the shop's panel
  level_button.json     one level of the list: number, lock, current highlight, video mark
  category_button.json  one category of the chooser
  game_screen.json      the screen over a level: its label and pause button, the pause, win
                        and lose panels, and the retry-or-skip offer once the bullets are spent
  game_award_panel.json one line of the win panel's award: a currency icon and "+count"
  spin_wheel_screen.json the lucky wheel: eight segments with their rewards under a pointer,
                        the ticket balance (a CurrencyLabel), a spin button paid by a ticket
                        or by a video

Every screen opens through one TweeningCanvas on its root: the content group (the whole
screen below the root) fades, the card inside it pops with a scale or slides. Texts are
localisation keys (LocalizedText); the art is tools/make_panels.py's, drawn sliced so the
cards and buttons keep their rounded corners at any size. The canvas reference is 1080 x
1920; every card fits its short side. `--check` compares instead of writing.
"""
import math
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
# one shown by the screen's PaymentMethodSwitcher; the coin yes costs PRICES[topic] coins).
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
PRICES = {"UNLOCK_LEVEL": 200, "SKIP_LEVEL": 100}


def video_yes(made, path, flag, target, operation):
    """Makes the button `made` (at `path`) play a rewarded video whose reward calls
    `operation` on `target`; with no video the button stays and its press toasts so."""
    made["components"][2]["fields"]["onClick"] = [{"target": path, "operation": "ButtonClicked"}]
    made["components"].append({"type": "RewardVideoButton", "fields": {
        "flag": flag, "invisibleWhenNoValid": False,
        "onRewarded": [{"target": target, "operation": operation}]}})
    return made


def coin_yes(made, path, price, target, operation):
    """Makes the button `made` (at `path`) spend `price` coins and then call `operation` on
    `target`; its caption shows the price."""
    made["components"][2]["fields"]["onClick"] = [{"target": path, "operation": "ButtonClicked"}]
    caption = made["children"][1]
    caption["components"][1:] = [label(str(price), 60, WHITE, "DejaVu Sans Bold")]
    caption["id"] = "price"
    made["components"].append({"type": "CurrencyPaymentButton", "fields": {
        "currencyIndex": 0, "price": price, "priceLabel": "#price",
        "onPaid": [{"target": target, "operation": operation}]}})
    return made


def question_screen(root, topic, mark, yes_key, payment):
    yes_at, yes_size = [190, -330], [420, 150]
    if payment == "free":
        yes = [button("Yes", yes_key, yes_at, yes_size, YES, root, "Confirm")]
    else:
        video = video_yes(pay_button("Yes", "LOCALIZATION_KEY_WATCH", VIDEO_MARK, yes_at,
                                     yes_size, root, "Confirm"),
                          f"{root}/Content/Card/Video/Yes", topic.lower(), root, "Confirm")
        yes = [obj("Video", [stretch()], [video])]
    components = [{"type": "ConfirmCanvasController"}, pop_panel(root, "Content", "Card")]
    if payment == "switch":
        coins = coin_yes(pay_button("Yes", "LOCALIZATION_KEY_USE_COINS", COIN_MARK, yes_at,
                                    yes_size, root, "Confirm"),
                         f"{root}/Content/Card/Coins/Yes", PRICES[topic], root, "Confirm")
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


GOLD_TEXT = "#ffd24a"
LOCKED = "#1b2235c0"
VIDEO = "#e8473c"


def corner(anchor, position, size):
    return rect(anchor, anchor, anchor, position, size)


def slide_panel(root, key, default=False, began=None):
    """A full-screen panel of the main screen: its content fades in while it slides up a
    little; `began` is the operation (on the panel's own object) its opening calls first."""
    fields = {
        "key": key, "defaultCanvas": default,
        "contentGroup": f"{root}/Content", "animatingGroup": f"{root}/Content",
        "openAnimationType": "AnchorPosY", "openStartValue": -120, "openEndValue": 0,
        "openDuration": 0.3, "openEase": "OutQuad",
        "closeAnimationType": "AnchorPosY", "closeStartValue": 0, "closeEndValue": -120,
        "closeDuration": 0.1, "closeEase": "InQuad",
    }
    if began:
        fields["openBeganEvent"] = [{"target": root, "operation": began}]
    return {"type": "TweeningCanvas", "fields": fields}


def heading(key):
    """The ribbon at the top of a full-screen panel."""
    return obj("Heading", [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -150], [640, 170]),
                           image("title.png", RIBBON, 40, raycast=False)],
               [obj("Text", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 8], [-48, -24])]
                    + localized(key, 70, WHITE))])


def back_button(root, screen, operation):
    made = button("Back", None, [0, 0], [170, 150], NEUTRAL, screen, operation, icon="\uf053")
    made["components"][0] = corner([0, 1], [50, -160], [170, 150])
    return made


def no_ads_timer(name, placement):
    """The countdown of the ad-free time: a dark plate with the no-ads mark and "mm:ss",
    transparent while no ad-free time runs (NoAdsTimer fades its own group)."""
    made = obj(name, [placement, group(), image("toast.png", WHITE, 44, raycast=False),
                      {"type": "NoAdsTimer", "fields": {"timerText": f"#{name}Text"}}], [
        obj("Mark", [rect([0, 0.5], [0, 0.5], [0, 0.5], [20, 0], [70, 70]),
                     label("\uf05e", 50, NO, "FontAwesome")]),
        obj("Text", [rect([0, 0], [1, 1], [0.5, 0.5], [35, 0], [-80, 0]),
                     dict(label("00:00", 48, WHITE, "DejaVu Sans Bold"))], id_=f"{name}Text"),
    ])
    made["children"][1]["components"][1]["fields"]["wrap"] = False
    return made


def title_panel(screen):
    root = f"{screen}/Title"
    gear = button("Settings", None, [0, 0], [150, 150], NEUTRAL, screen, "OpenSetting", icon="\uf013")
    gear["components"][0] = corner([1, 1], [-50, -60], [150, 150])
    shop = button("Shop", None, [0, 0], [150, 150], RIBBON, screen, "OpenShop", icon="\uf07a")
    shop["components"][0] = corner([0, 1], [50, -60], [150, 150])
    shop["children"].append(obj("Notable", [corner([1, 1], [12, 12], [56, 56]),
                                            image("button.png", "#ff2d2d", 16, raycast=False),
                                            {"type": "NotableMark"}]))
    no_ads = button("No Ads", None, [0, 0], [150, 150], NO, screen, "NoAds", icon="\uf05e")
    no_ads["components"][0] = corner([0, 1], [230, -60], [150, 150])
    timer = no_ads_timer("NoAdsTimer", corner([0, 1], [165, -230], [280, 80]))
    return obj("Title", [stretch(), slide_panel(root, "Main", default=True)], [
        obj("Content", [stretch(), group()], [
            gear, shop, no_ads, timer, *reward_entries(root),
            wheel_button(f"{root}/Content", corner([1, 1], [-230, -60], [150, 150])),
            spread_place("Spread", "spread_icon_button.json",
                         rect([1, 0.5], [1, 0.5], [1, 0.5], [-40, 200], [190, 190])),
            obj("Game Name", [rect([0.5, 1], [0.5, 1], [0.5, 0.5], [0, -480], [1000, 260]),
                              label("STRAVO", 190, WHITE, "DejaVu Sans Bold")]),
            text("Tagline", "LOCALIZATION_KEY_MAIN_TAGLINE", [0, 0], [900, 120], 54, WHITE),
            obj("Level Label", [rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 800], [900, 110]),
                                label("", 62, GOLD_TEXT, "DejaVu Sans Bold")], id_="levelLabel"),
            dict(button("Play", "LOCALIZATION_KEY_PLAY", [0, 0], [620, 210], YES, screen, "StartGame"),
                 components=[rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 590], [620, 210]),
                             image("button.png", YES, 36),
                             {"type": "Button", "fields": {"onClick": [{"target": screen, "operation": "StartGame"}],
                                                           "pressedColor": [0.85, 0.85, 0.85, 1]}}]),
            dict(button("Levels", "LOCALIZATION_KEY_LEVELS", [0, 0], [460, 150], NEUTRAL, screen, "OpenCategory"),
                 components=[rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 380], [460, 150]),
                             image("button.png", NEUTRAL, 36),
                             {"type": "Button", "fields": {"onClick": [{"target": screen, "operation": "OpenCategory"}],
                                                           "pressedColor": [0.85, 0.85, 0.85, 1]}}]),
        ])])


# The daily reward's button with its badge and the coin balance on the title panel. The spin
# wheel's button takes the place below the shop's, corner([0, 1], [50, -240], [150, 150]).
def reward_entries(root):
    daily = daily_reward_button(f"{root}/Content/Daily Reward", corner([1, 1], [-50, -240], [150, 150]))
    return [daily, coin_balance(corner([0.5, 1], [0, -80], [300, 110]))]


def daily_reward_button(path, layout):
    """The gift button at `path` that opens the daily reward, with its badge."""
    daily = button("Daily Reward", None, [0, 0], [150, 150], NO, path, "ShowDailyReward", icon="\uf06b")
    daily["components"][0] = layout
    daily["components"] += [
        {"type": "DailyRewardButton"},
        {"type": "NotableMarkerDailyReward", "fields": {"marker": f"{path}/Badge"}}]
    daily["children"].append(badge())
    return daily


def badge():
    """The red dot with "!" that a NotableMarker shows on its button."""
    return obj("Badge", [corner([1, 1], [14, 14], [60, 60]), image("button.png", "#ff3b30", 20, raycast=False)],
               [obj("Mark", [stretch(), label("!", 44, WHITE, "DejaVu Sans Bold")])])


def coin_balance(layout):
    """The coins' balance widget (templates/framework/currency_label.json) in `layout`."""
    return obj("Coins", [layout, {"type": "PlacedTemplate",
                                  "fields": {"template": "templates/framework/currency_label.json"}}])


def setting_panel(screen):
    root = f"{screen}/Setting"
    close = button("Close", None, [400, 440], [130, 130], NO, screen, "CloseSetting", icon="\uf00d")
    return obj("Setting", [stretch(), pop_panel(root, "Content", "Card", key="Setting")], [
        obj("Content", [stretch(), group()], [
            dimmer(), card(960, 1000, [
                ribbon("LOCALIZATION_KEY_SETTINGS", 660, 1000), close,
                obj("Sound", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 200], [900, 420]),
                              {"type": "PlacedTemplate", "fields": {"template": "templates/framework/sound_settings.json"}}]),
                button("Tutorial", "LOCALIZATION_KEY_HOW_TO_PLAY", [0, -140], [600, 150], NEUTRAL, screen,
                       "ShowTutorial"),
                button("Rate", "LOCALIZATION_KEY_RATE_US", [0, -330], [600, 150], RIBBON, screen, "RateUs"),
            ])])])


def category_panel(screen):
    root = f"{screen}/Category"
    chooser = {"type": "CategoryController", "fields": {
        "categoryRoot": f"{root}/Content/Buttons", "categoryButtonTemplate": "templates/framework/category_button.json"}}
    return obj("Category", [stretch(), slide_panel(root, "Category", began="SetCategory"), chooser], [
        obj("Content", [stretch(), group()], [
            heading("LOCALIZATION_KEY_CHAPTERS"), back_button(root, screen, "CloseCategory"),
            obj("Buttons", [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -400], [800, 1200]),
                            {"type": "VerticalLayout", "fields": {"spacing": 40, "childAlignment": "UpperCenter"}}]),
        ])])


def list_panel(screen):
    root = f"{screen}/List"
    levels = {"type": "ListController", "fields": {
        "listRoot": f"{root}/Content/Grid", "levelButtonTemplate": "templates/framework/level_button.json"}}
    return obj("List", [stretch(), slide_panel(root, "List", began="SetList"), levels], [
        obj("Content", [stretch(), group()], [
            heading("LOCALIZATION_KEY_LEVELS"), back_button(root, screen, "CloseList"),
            obj("Grid", [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -400], [900, 1300]),
                         {"type": "GridLayout", "fields": {"cellSize": [160, 160], "spacing": [25, 40],
                                                           "columns": 5, "childAlignment": "UpperCenter"}}]),
        ])])


def shop_panel(screen):
    root = f"{screen}/Shop"
    return obj("Shop", [stretch(), slide_panel(root, "Shop")], [
        obj("Content", [stretch(), group()], [
            heading("LOCALIZATION_KEY_SHOP"), back_button(root, screen, "CloseCategory"),
            obj("Body", [stretch(), {"type": "PlacedTemplate",
                                     "fields": {"template": "templates/shop/shop_panel.json"}}]),
        ])])


def spread_place(name, template, placement):
    """A promotion widget of tools/make_spread.py, placed at `placement`."""
    return obj(name, [placement, {"type": "PlacedTemplate",
                                  "fields": {"template": f"templates/framework/{template}"}}])


def main_screen():
    root = "MainScreen"
    controller = {"type": "MainCanvasController", "fields": {"levelLabel": "#levelLabel"}}
    return {"comment": "The main screen: the title with play and the level label, the settings card, the "
                       "category chooser, the level list and the shop's panel, switched by the "
                       "TweeningCanvasController. Generated by tools/make_screens.py.",
            "object": obj(root, [stretch(), {"type": "TweeningCanvasController"}, controller], [
                title_panel(root), category_panel(root), list_panel(root), shop_panel(root),
                setting_panel(root)])}


def level_button():
    root = "LevelButton"
    controller = {"type": "LevelButtonController", "fields": {
        "currentLevelBg": f"{root}/Current", "lockObject": f"{root}/Lock",
        "videoObject": f"{root}/Video", "levelNameText": f"{root}/Number"}}
    return {"comment": "One level of the level list: its number, or a lock when it is closed; a gold rim on "
                       "the current level; a video mark on a gate not yet unlocked. Generated by "
                       "tools/make_screens.py.",
            "object": obj(root, [rect([0, 1], [0, 1], [0.5, 0.5], [0, 0], [160, 160]),
                                 image(colour="#ffffff00"),
                                 {"type": "Button", "fields": {"pressedColor": [0.85, 0.85, 0.85, 1]}},
                                 controller], [
                obj("Current", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [20, 20]),
                                image("button.png", GOLD_TEXT, 36, raycast=False)]),
                obj("Plate", [stretch(), image("button.png", NEUTRAL, 36, raycast=False)]),
                obj("Number", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 8], [0, -16]),
                               label("1", 68, WHITE, "DejaVu Sans Bold")]),
                obj("Lock", [stretch(), image("button.png", LOCKED, 36, raycast=False)], [
                    obj("Icon", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 6], [0, -12]),
                                 label("\uf023", 70, "#c9d3e8", "FontAwesome")])]),
                obj("Video", [rect([1, 1], [1, 1], [0.5, 0.5], [-14, -14], [70, 70]),
                              image("button.png", VIDEO, 20, raycast=False)], [
                    obj("Icon", [stretch(), label("\uf04b", 34, WHITE, "FontAwesome")])]),
            ])}


def category_button():
    root = "CategoryButton"
    # The game's button: the category's own picture (tools/make_category_art.py) beside its name.
    controller = {"type": "CategoryArtButton", "fields": {
        "categoryNameText": f"{root}/Name", "m_art": f"{root}/Art",
        "m_pictures": ["pictures/categories/street.png", "pictures/categories/rooftops.png"]}}
    return {"comment": "One category of the chooser: its picture and its name on an orange plate. Generated by "
                       "tools/make_screens.py.",
            "object": obj(root, [rect([0, 1], [0, 1], [0.5, 0.5], [0, 0], [760, 190]),
                                 image("button.png", RIBBON, 36),
                                 {"type": "Button", "fields": {"pressedColor": [0.85, 0.85, 0.85, 1]}},
                                 controller], [
                obj("Art", [rect([0, 0.5], [0, 0.5], [0, 0.5], [18, 4], [156, 156]),
                            {"type": "Image", "fields": {"picture": "pictures/categories/street.png",
                                                         "raycastTarget": False}}]),
                obj("Name", [rect([0, 0], [1, 1], [0.5, 0.5], [86, 8], [-212, -20]),
                             label("", 64, WHITE, "DejaVu Sans Bold")])])}




# ---------------------------------------------------------------------------------------
# The game screen (GameCanvasController) and its award line.

GAME = "GameScreen"
GOLD = "#f2b632"


def game_icon_button(name, icon, position, size, tint, operation, anchor=(0.5, 0.5)):
    """A square tinted button with a FontAwesome icon, calling `operation` on the screen."""
    made = button(name, None, position, size, tint, GAME, operation, icon=icon)
    made["components"][0] = rect(list(anchor), list(anchor), [0.5, 0.5], position, size)
    return made


def game_panel(key, card_size, card_children, dim=True, extra=()):
    """One panel of the game screen: a TweeningCanvas under `key` whose content fades while
    its card pops in; `extra` objects lie over the card."""
    root = f"{GAME}/{key}"
    content = ([dimmer()] if dim else []) + [card(*card_size, card_children)] + list(extra)
    return obj(key, [stretch(), pop_panel(root, "Content", "Card", key=key)],
               [obj("Content", [stretch(), group()], content)])


def game_level_label(position, colour=INK, size=(760, 90), font_size=54):
    """A label the screen fills with the level's name (its laid-out text is the English
    one, for a screen shown without a hub)."""
    return obj("Level", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, list(size)),
                         label("Level 1", font_size, colour, "DejaVu Sans Bold",
                               "MiddleCenter")])


def game_big_icon(glyph, colour, position):
    return obj("Icon", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], position, [260, 220]),
                        label(glyph, 190, colour, "FontAwesome")])


def game_in_game():
    """The bar over the level (the label on a plate, the pause button) and the offer that
    comes once the bullets are spent. Only the plates and buttons catch touches: the rest of
    the screen goes to the level."""
    root = f"{GAME}/InGame"
    panel = {"type": "TweeningCanvas", "fields": {
        "key": "InGame", "defaultCanvas": True, "contentGroup": f"{root}/Content",
        "animatingGroup": f"{root}/Content", "openDuration": 0.2, "closeDuration": 0.2}}
    plate = obj("Plate", [rect([0.5, 1], [0.5, 1], [0.5, 0.5], [0, -300], [620, 110]),
                          image("toast.png", WHITE, 44, raycast=False)],
                [game_level_label([0, 0], WHITE, (580, 100), 50)])
    offer = obj("OutOfBullets", [
        rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 200], [980, 400]),
        image("panel.png", WHITE, 44)], [
        text("Text", "LOCALIZATION_KEY_OUT_OF_BULLETS", [0, 85], [900, 180], 48),
        button("Retry", "LOCALIZATION_KEY_RETRY", [-230, -100], [400, 150], YES, GAME,
               "RestartLevel"),
        button("Skip", "LOCALIZATION_KEY_SKIP", [230, -100], [400, 150], NEUTRAL, GAME,
               "SkipLevelInGame"),
    ])
    offer["active"] = False
    timer = no_ads_timer("NoAdsTimer", rect([0, 1], [0, 1], [0, 0.5], [40, -420], [280, 80]))
    return obj("InGame", [stretch(), panel], [obj("Content", [stretch(), group()], [
        plate, timer,
        game_icon_button("Pause", "\uf04c", [-110, -300], [150, 150], NEUTRAL, "PauseLevel",
                         anchor=(1, 1)),
        offer,
        coin_balance(corner([0.5, 1], [0, -380], [300, 100])),
    ])])


def game_pause():
    return game_panel("Pause", (820, 1060), [
        ribbon("LOCALIZATION_KEY_PAUSED", 600, 1060),
        game_level_label([0, 330]),
        button("Resume", "LOCALIZATION_KEY_RESUME", [0, 130], [600, 160], YES, GAME,
               "ResumeLevel"),
        button("Restart", "LOCALIZATION_KEY_RESTART", [0, -70], [600, 160], NEUTRAL, GAME,
               "RestartLevel"),
        button("Home", "LOCALIZATION_KEY_HOME", [0, -270], [600, 160], NO, GAME, "QuitLevel"),
    ])


def game_win():
    award_root = obj("Lines", [
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"type": "HorizontalLayout", "fields": {"childAlignment": "MiddleCenter",
                                                "spacing": 40}}])
    # Both start hidden: a won level shows them only when it collected something.
    award = obj("Award", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -20], [760, 170]),
                          image("toast.png", "#4a352060", 44, raycast=False)], [award_root])
    award["active"] = False
    with_award = obj("WithAward", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -250],
                                        [820, 170])], [
        button("Claim", "LOCALIZATION_KEY_CLAIM", [-205, 0], [370, 150], NEUTRAL, GAME,
               "ClaimAwardNormal"),
        video_yes(pay_button("ClaimEx", "LOCALIZATION_KEY_CLAIM_TRIPLE", VIDEO_MARK, [205, 0],
                             [370, 150], GAME, "ClaimAwardEx"),
                  f"{GAME}/Win/Content/Card/WithAward/ClaimEx", "claimTriple", GAME,
                  "ClaimAwardEx"),
    ])
    with_award["active"] = False
    without_award = obj("WithoutAward", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -250],
                                              [820, 170])], [
        button("Next", "LOCALIZATION_KEY_NEXT", [0, 0], [560, 160], YES, GAME, "ForwardLevel"),
    ])
    won = game_panel("Win", (900, 1200), [
        ribbon("LOCALIZATION_KEY_LEVEL_COMPLETE", 680, 1200),
        game_level_label([0, 400]),
        game_big_icon("\uf091", GOLD, [0, 220]),
        award, with_award, without_award,
        button("Home", "LOCALIZATION_KEY_HOME", [0, -450], [420, 130], NO, GAME, "QuitLevel"),
        wheel_button(f"{GAME}/Win/Content/Card",
                     rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [300, 220], [150, 150])),
    ])
    # The balance above the card counts up as the award is paid.
    won["children"][0]["children"].append(coin_balance(corner([0.5, 1], [0, -170], [320, 110])))
    # Beside the trophy: the daily reward's button, shown while today's is unclaimed.
    won["children"][0]["children"][-2]["children"].append(daily_reward_button(
        f"{GAME}/Win/Content/Card/Daily Reward",
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [-300, 220], [150, 150])))
    # Over the card: the promotion's icon and its cover panel (tools/make_spread.py).
    won["children"][0]["children"].append(spread_place("Spread", "spread_widget.json", stretch()))
    return won


def game_lose():
    # The skip shows its price as the settings' skipLevelPaymentConfig says: a video mark or
    # a coin beside the caption (the hub's question then takes the payment).
    skip = pay_button("Skip", "LOCALIZATION_KEY_SKIP", VIDEO_MARK, [0, -270], [560, 150], GAME,
                      "SkipLevelInGame")
    skip["components"][1] = image("button.png", NEUTRAL, 36)
    video_mark = dict(skip["children"][0], name="Video")
    coin_mark = dict(picture("Coins", COIN_MARK, [0, 0], [0, 0]), active=False)
    coin_mark["components"][0] = video_mark["components"][0]
    skip["children"] = [video_mark, coin_mark, skip["children"][1]]
    skip_path = f"{GAME}/Lose/Content/Card/Skip"
    skip["components"].append({"type": "PaymentMethodSwitcher", "fields": {
        "unlockWithRewardedVideoRoot": f"{skip_path}/Video",
        "unlockWithGameCurrencyRoot": f"{skip_path}/Coins"}})
    return game_panel("Lose", (900, 1200), [
        ribbon("LOCALIZATION_KEY_LEVEL_FAILED", 680, 1200),
        game_level_label([0, 400]),
        game_big_icon("\uf119", NO, [0, 250]),
        text("Text", "LOCALIZATION_KEY_LEVEL_FAILED_TEXT", [0, 60], [780, 140], 44),
        button("Retry", "LOCALIZATION_KEY_RETRY", [0, -100], [560, 150], YES, GAME,
               "RestartLevel"),
        skip,
        button("Home", "LOCALIZATION_KEY_HOME", [0, -460], [420, 130], NO, GAME, "QuitLevel"),
    ], extra=[spread_place("Spread", "spread_widget.json", stretch())])


def game_screen():
    card = lambda key: f"{GAME}/{key}/Content/Card"
    controller = {"type": "GameCanvasController", "fields": {
        "levelLabels": [f"{GAME}/InGame/Content/Plate/Level", f"{card('Pause')}/Level",
                        f"{card('Win')}/Level", f"{card('Lose')}/Level"],
        "winningAwardContent": f"{card('Win')}/Award",
        "winningAwardRoot": f"{card('Win')}/Award/Lines",
        "winningButtonWithAward": f"{card('Win')}/WithAward",
        "winningButtonWithoutAward": f"{card('Win')}/WithoutAward",
        "gameAwardPanelTemplate": "templates/framework/game_award_panel.json",
        "paymentMethodSwitcher": f"{card('Lose')}/Skip",
        "outOfBulletsOffer": f"{GAME}/InGame/Content/OutOfBullets",
        "dailyRewardButton": f"{card('Win')}/Daily Reward",
        "ExtraBonusRate": 2,
        "spinWheelButton": f"{card('Win')}/Spin Wheel",
    }}
    return {"comment": "The screen over a level: its label and pause button, the pause, win "
                       "and lose panels, the award and the retry-or-skip offer. Generated by "
                       "tools/make_screens.py.",
            "object": obj(GAME, [stretch(), {"type": "TweeningCanvasController"}, controller],
                          [game_in_game(), game_pause(), game_win(), game_lose()])}


def game_award_panel():
    icon = image(None, WHITE, raycast=False)
    icon["fields"]["keepAspect"] = True
    return {"comment": "One line of the win panel's award: the currency's icon and +count. "
                       "Generated by tools/make_screens.py.",
            "object": obj("GameAwardPanel", [
                rect([0, 1], [0, 1], [0.5, 0.5], [0, 0], [300, 150]),
                {"type": "GameAwardPanel"}], [
                obj("Icon", [rect([0, 0.5], [0, 0.5], [0, 0.5], [10, 0], [120, 120]), icon]),
                obj("Count", [rect([0, 0.5], [0, 0.5], [0, 0.5], [145, 0], [160, 120]),
                              label("+0", 72, WHITE, "DejaVu Sans Bold", "MiddleLeft")]),
            ])}


# ---------------------------------------------------------------------------------------
# The spin wheel (SpinWheelController) and the buttons that open it.

WHEEL = "SpinWheelScreen"
WHEEL_SIZE = 860
# The centre of each segment on the wheel's face (tools/make_panels.py paints them there),
# in degrees counter-clockwise from the right: with the wheel at 157.5 - 45 k degrees,
# segment k is under the pointer at the top.
SEGMENT_ANGLES = [-67.5 + 45 * k for k in range(8)]


def wheel_segment(k):
    """Segment k: its reward's icon, and the count on a dark plate below it (towards the
    centre), turned so that it reads from the rim inwards."""
    angle = SEGMENT_ANGLES[k]
    radius = 255
    at = [round(radius * math.cos(math.radians(angle)), 2),
          round(radius * math.sin(math.radians(angle)), 2)]
    icon = image(None, WHITE, raycast=False)
    icon["fields"].update(keepAspect=True, picture="pictures/currencies/coin.png")
    made = obj(f"Segment {k}", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], at, [190, 250])], [
        obj("Icon", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 55], [130, 130]), icon]),
        obj("Plate", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -65], [150, 76]),
                      image("toast.png", WHITE, 30, raycast=False)], [
            obj("Count", [stretch(), label("0", 50, WHITE, "DejaVu Sans Bold")])]),
    ])
    made["rotation"] = [0, 0, angle - 90]
    return made


def spin_wheel_screen():
    card_path = f"{WHEEL}/Content/Card"
    wheel = obj("Wheel", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40],
                               [WHEEL_SIZE, WHEEL_SIZE]),
                          image("wheel.png", WHITE, raycast=False)],
                [wheel_segment(k) for k in range(8)])
    wheel["rotation"] = [0, 0, 157.5]
    ticket = pay_button("Ticket", "LOCALIZATION_KEY_SPIN", "pictures/currencies/spin_ticket.png",
                        [0, -620], [600, 170], WHEEL, "Spin")
    video = pay_button("Video", "LOCALIZATION_KEY_SPIN_FREE", VIDEO_MARK, [0, -620], [600, 170],
                       f"{card_path}/Video", "ButtonClicked")
    video["components"].append({"type": "RewardVideoButton", "fields": {
        "flag": "spinWheel", "onRewarded": [{"target": WHEEL, "operation": "DoSpin"}]}})
    video["active"] = False
    close = button("Close", None, [410, 690], [130, 130], NO, WHEEL, "CloseSpinWheel",
                   icon="\uf00d")
    # The ticket balance: a CurrencyLabel of the tickets, bouncing as a spin takes one.
    tickets = obj("Tickets", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [-300, 560], [230, 96]),
                              image("toast.png", WHITE, 40, raycast=False),
                              {"type": "CurrencyLabel", "fields": {
                                  "currencyIndex": 1,
                                  "currencyIcon": f"{card_path}/Tickets/Icon",
                                  "currencyLabel": f"{card_path}/Tickets/Count"}}], [
        picture("Icon", "pictures/currencies/spin_ticket.png", [-55, 0], [80, 80]),
        obj("Count", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [40, 2], [110, 80]),
                      label("0", 52, WHITE, "DejaVu Sans Bold", "MiddleLeft")]),
    ])
    controller = {"type": "SpinWheelController", "fields": {
        "tweeningCanvas": WHEEL, "wheelRoot": f"{card_path}/Wheel",
        "items": [f"{card_path}/Wheel/Segment {k}" for k in range(8)],
        "ButtonWithVideo": f"{card_path}/Video", "ButtonWithTicket": f"{card_path}/Ticket",
        "ticketCurrencyIndex": 1,
        "spinWheelClip": "sounds/spin.wav"}}
    return screen(
        "The lucky wheel: a ticket or a video spins it, and it stops on the drawn segment.",
        WHEEL, [controller, pop_panel(WHEEL, "Content", "Card")],
        [dimmer(), card(1000, 1560, [
            ribbon("LOCALIZATION_KEY_SPIN_WHEEL_TITLE", 640, 1560),
            close, tickets, wheel,
            obj("Hub", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [170, 170]),
                        image("wheel_hub.png", WHITE, raycast=False)]),
            obj("Pointer", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5],
                                 [0, 40 + WHEEL_SIZE / 2 - 10], [100, 134]),
                            image("wheel_pointer.png", WHITE, raycast=False)]),
            ticket, video,
        ])])


def wheel_button(parent_path, layout):
    """The button in `layout` that asks the hub for the wheel (SpinWheelButton on itself): the
    wheel's face on an orange plate, with the badge that shows while the player holds tickets."""
    path = f"{parent_path}/Spin Wheel"
    return obj("Spin Wheel", [
        layout,
        image("button.png", RIBBON, 36),
        {"type": "Button", "fields": {"onClick": [{"target": path, "operation": "ShowSpinWheel"}],
                                      "pressedColor": [0.85, 0.85, 0.85, 1]}},
        {"type": "SpinWheelButton"},
        {"type": "NotableMarkerCurrency", "fields": {"marker": f"{path}/Badge",
                                                     "currencyIndex": 1}},
    ], [obj("Face", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 5], [-30, -30]),
                     image("wheel.png", WHITE, raycast=False)]),
        badge()])


def main():
    files = {
        "main_screen.json": main_screen(),
        "level_button.json": level_button(),
        "category_button.json": category_button(),
        "confirm_screen.json": confirm_screen(),
        "tutorial_screen.json": tutorial_screen(),
        "toast_screen.json": toast_screen(),
        "message_screen.json": message_screen(),
        "mask_screen.json": mask_screen(),
        "game_screen.json": game_screen(),
        "game_award_panel.json": game_award_panel(),
        "spin_wheel_screen.json": spin_wheel_screen(),
    }
    for root, name, topic, mark, yes_key, payment in QUESTIONS:
        files[name] = question_screen(root, topic, mark, yes_key, payment)
    return write_or_check(OUT, files, "tools/make_screens.py")


if __name__ == "__main__":
    sys.exit(main())
