#!/usr/bin/env python3
"""Writes the story illustrations: one template per illustration object
(content/templates/Demo*.json) and its animator (content/anim/story_*.json).

Every animator state sets every slot of its illustration at time 0 (shown or hidden,
picture, place, size), so a state looks the same whichever state played before it.
Moments ("Scene" + n for the story's @AN[n], "Continue1".."Continue3" for the continue
screens) are listed below as slot -> look.
"""
import json
import os

import story_art

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = "art/story/"
GROUND = -520  # where feet stand; the message window hides them

# slot name, nominal size, draw order
SLOTS = [
    ("BG", (1920, 1080), -100),
    ("Dim", (1920, 1080), -60),
    ("A", (600, 1000), 0),
    ("B", (600, 1000), 1),
    ("C", (600, 1000), 2),
    ("Close", (960, 1600), 3),
    ("Close2", (960, 1600), 4),
    ("Prop", (360, 260), 5),
    ("Prop2", (320, 260), 6),
    ("Bubble", (640, 560), 7),
    ("Lines", (1920, 1080), 8),
    ("FX", (500, 500), 9),
    ("Spark", (400, 400), 10),
    ("Icon", (300, 280), 11),
    ("Icon2", (260, 340), 12),
    ("Flash", (1920, 1080), 20),
]


def stand(sprite, x, s=0.9, **kw):
    """A figure standing on the ground line (its sprite is 1000 units high at scale 1)."""
    return dict(sp=sprite, x=x, y=GROUND + 500 * s, s=s, **kw)


def close(sprite, x, y=-300, **kw):
    return dict(sp=sprite, x=x, y=y, s=1.0, **kw)


def thing(sprite, x, y, s=1.0, **kw):
    return dict(sp=sprite, x=x, y=y, s=s, **kw)


def keys_move(v, d, dur):
    return [[0, v + d], [dur, v]] if d else [[0, v]]


def state_clip(look, length=1.0):
    tracks = []
    events = [{"time": t, "function": fn, "int": n} for t, fn, n in look.get("_events", [])]
    for name, _size, _order in SLOTS:
        slot_look = look.get(name)
        if slot_look is None:
            tracks.append({"path": name, "property": "active", "keys": [[0, False]]})
            continue
        tracks.append({"path": name, "property": "active", "keys": [[0, True]]})
        if slot_look.get("sp"):
            tracks.append({"path": name, "property": "sprite", "keys": [[0, ART + slot_look["sp"] + ".svg"]]})
        x, y, s = slot_look.get("x", 0), slot_look.get("y", 0), slot_look.get("s", 1.0)
        dx, dy = slot_look.get("enter", (0, 0))
        dur = slot_look.get("dur", 0.45)
        kx = keys_move(x, dx, dur)
        ky = keys_move(y, dy, dur)
        if slot_look.get("hop"):  # two little hops on the spot
            ky = [[0, y], [0.12, y + 40], [0.24, y], [0.36, y + 28], [0.48, y]]
        if slot_look.get("shake"):
            kx = [[0, x], [0.05, x + 24], [0.1, x - 24], [0.15, x + 16], [0.2, x - 16], [0.25, x + 8], [0.3, x]]
        if slot_look.get("drift"):
            kx = [[0, x], [length, x + slot_look["drift"]]]
        tracks.append({"path": name, "property": "position.x", "keys": kx})
        tracks.append({"path": name, "property": "position.y", "keys": ky})
        if slot_look.get("pop"):
            ks = [[0, s * 0.5], [0.14, s * 1.12], [0.24, s]]
        elif slot_look.get("zoom"):
            ks = [[0, s], [length, s * slot_look["zoom"]]]
        else:
            ks = [[0, s]]
        tracks.append({"path": name, "property": "scale.xy", "keys": ks})
        if slot_look.get("flash"):
            ka = [[0, 1], [slot_look["flash"], 0]]
        elif slot_look.get("fade"):
            ka = [[0, 0], [slot_look["fade"], slot_look.get("a", 1)]]
        else:
            ka = [[0, slot_look.get("a", 1)]]
        tracks.append({"path": name, "property": "alpha", "keys": ka})
    clip = {"length": length, "tracks": tracks}
    if events:
        clip["events"] = events
    return clip


def template(name, controller, extra_children=(), extra_components=()):
    children = []
    for slot, size, order in SLOTS:
        sr = {"type": "SpriteRenderer", "sprite": "", "size": list(size), "order": order}
        if slot == "Flash":
            sr["color"] = "#ffffff"
        children.append({"name": slot, "active": False, "components": [sr]})
    children.extend(extra_children)
    return {"name": name,
            "components": [{"type": "Animator", "controller": controller}, {"type": "AnimationEvent"}] +
                          list(extra_components),
            "children": children}


def write_json(rel, doc):
    with open(os.path.join(CONTENT, rel), "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def illustration(name, controller, default, looks, lengths=None, extra_children=(), extra_components=()):
    lengths = lengths or {}
    states = [{"name": st, "clip": state_clip(look, lengths.get(st, 1.0))} for st, look in looks.items()]
    write_json(f"anim/{controller}.json", {"default": default, "states": states})
    write_json(f"templates/{name}.json", template(name, controller, extra_children, extra_components))


# ---- the stages --------------------------------------------------------------------------

def bg(sprite, **kw):
    return dict(sp=sprite, **kw)


STAGE1 = {
    # st1_1: up the hill with a trunk and a basket of warm bread
    "Scene10": {"BG": bg("bg_hill"), "A": stand("virl_smile", -420, enter=(-600, 0), dur=0.9),
                "Prop": thing("prop_basket", -190, -110, 0.8, enter=(-600, 0), dur=0.9),
                "Prop2": thing("prop_trunk", -700, -170, 0.9, enter=(-600, 0), dur=0.9)},
    # st1_2: the brass plaque over the front door
    "Scene11": {"BG": bg("bg_door", zoom=1.06), "A": stand("virl_surprised", -690, 0.8),
                "Spark": thing("fx_sparkle", 260, 330, 0.8, pop=True)},
    # st1_3: the youngest bursts in
    "Scene12": {"BG": bg("bg_hall"), "A": stand("virl_surprised", -430),
                "B": stand("lisette_smile", 430, 0.78, enter=(700, 0), hop=True),
                "Spark": thing("fx_sparkle", 640, 220, 0.6, pop=True)},
    # "Hold out your cheek!"
    "Scene13": {"BG": bg("bg_hall"), "Lines": thing("fx_speedlines", 0, 0, fade=0.2),
                "A": stand("virl_nervous", -640, 0.8),
                "Close": close("lisette_challenge", 300, -330, pop=True)},
    # st1_4: "A slapping match? On my very first day?"
    "Scene14": {"BG": bg("bg_hall"), "Close": close("virl_surprised", -260, shake=True),
                "B": stand("lisette_smug", 560, 0.78)},
    # dough at dawn for ten years
    "Scene15": {"BG": bg("bg_hall"), "A": stand("virl_smile", -420),
                "Bubble": thing("fx_bubble_dough", 80, 250, 0.9, pop=True), "B": stand("lisette_surprised", 600, 0.78)},
    # "Come on, little sister!"
    "Scene16": {"BG": bg("bg_hall"), "Lines": thing("fx_speedlines", 0, 0, fade=0.2),
                "Close": close("virl_slap", -220, pop=True), "B": stand("lisette_challenge", 600, 0.78),
                "Spark": thing("fx_sparkle", -440, 330, 0.7, pop=True)},
}

STAGE2 = {
    # st2_1: Lisette on the rug, pink-cheeked and beaming
    "Scene20": {"BG": bg("bg_hall"), "A": stand("lisette_slapped", -300, 0.78, y_=0),
                "B": stand("virl_smile", 420)},
    # a voice from the top of the grand staircase
    "Scene21": {"BG": bg("bg_hall"), "C": thing("odile_smug", 640, 240, 0.42, fade=0.8),
                "A": stand("lisette_surprised", -560, 0.78), "B": stand("virl_surprised", -200)},
    # one lace glove, finger by finger (and her look after the slap of st2_4)
    "Scene22": {"BG": bg("bg_hall"), "Close": close("odile_smug", 260),
                "Spark": thing("fx_sparkle", -340, 260, 0.5, pop=True)},
    # "Poets weep at my backhand."
    "Scene23": {"BG": bg("bg_hall"), "C": stand("odile_laugh", 380, 0.95, enter=(0, 60)),
                "A": stand("virl_nervous", -460), "Spark": thing("fx_sparkle", 560, 300, 0.8, pop=True)},
    # st2_4: "Go, big sister!"
    "Scene24": {"BG": bg("bg_hall"), "A": stand("lisette_smile", -620, 0.78, hop=True),
                "B": stand("virl_smile", -220), "C": stand("odile_angry", 460, 0.95)},
    # st2_3: "At the bakery, we call it a slap."
    "Scene25": {"BG": bg("bg_hall"), "Close": close("virl_determined", -260, pop=True),
                "C": stand("odile_smug", 560, 0.95)},
    # "Ow!" - the elder sister's backhand finds the younger
    "Scene26": {"BG": bg("bg_hall"), "Lines": thing("fx_speedlines", 0, 0, fade=0.1),
                "A": stand("lisette_hurt", -220, 0.78, shake=True), "C": stand("odile_slap", 260, 0.95),
                "FX": thing("fx_impact", -240, 230, 0.7, pop=True), "_events": [(0.05, "SetSE", 1)]},
}
STAGE2["Scene22"]["Icon2"] = thing("prop_glove", -260, 120, 0.9, enter=(0, -80), dur=0.8)
STAGE2["Scene20"]["A"]["y"] = -200  # sitting on the rug
del STAGE2["Scene20"]["A"]["y_"]

STAGE3 = {
    # st3_1 and st3_3: the housekeeper and the bride across the tea things
    "Scene30": {"BG": bg("bg_kitchen"), "A": stand("virl_smile", -440), "C": stand("berthe_stern", 420, 0.95),
                "Prop2": thing("prop_teapot", 690, -140, 0.8)},
    # "Thirty years I've run it, from cellar to attic."
    "Scene31": {"BG": bg("bg_kitchen"), "Close": close("berthe_stern", 240, pop=True),
                "Spark": thing("fx_sparkle", -200, 320, 0.6, pop=True)},
    # st3_4: "Cheek up, madame."
    "Scene32": {"BG": bg("bg_kitchen"), "Lines": thing("fx_speedlines", 0, 0, fade=0.2),
                "A": stand("virl_determined", -460), "C": stand("berthe_ready", 360, 0.95, enter=(120, 0))},
    # "...The LOSER washes up. I misspoke."
    "Scene33": {"BG": bg("bg_kitchen"), "Close": close("berthe_nervous", 200, shake=True),
                "A": stand("virl_laugh", -600, 0.85)},
}

STAGE4 = {
    # st4_1: the mistress of the house steps in
    "Scene40": {"BG": bg("bg_salon"), "A": stand("virl_surprised", -480),
                "C": stand("hortense_stern", 400, 0.95, enter=(700, 0), dur=0.8)},
    # st4_2: "My knees are shaking, but my hand isn't."
    "Scene41": {"BG": bg("bg_salon"), "A": stand("virl_nervous", -300, shake=True),
                "C": stand("hortense_stern", 480, 0.95)},
    # st4_3: "...her heart,"
    "Scene42": {"BG": bg("bg_salon"), "Close": close("hortense_smile", 220),
                "Icon": thing("fx_heart", -300, 300, 0.9, pop=True)},
    # "...her wits,"
    "Scene43": {"BG": bg("bg_salon"), "Close": close("hortense_stern", 220),
                "Icon": thing("fx_heart", -420, 300, 0.7), "Icon2": thing("fx_wits", -160, 310, 0.9, pop=True)},
    # "...and, when it comes to it, her right hand."
    "Scene44": {"BG": bg("bg_salon"), "Lines": thing("fx_speedlines", 0, 0, fade=0.2),
                "C": stand("hortense_raise", 260, 0.95, pop=True),
                "Spark": thing("fx_sparkle", 90, 330, 0.8, pop=True)},
    # st4_4: "Then I'll show you all three, Mother."
    "Scene45": {"BG": bg("bg_salon"), "A": stand("virl_determined", -360, pop=True),
                "C": stand("hortense_smile", 500, 0.95)},
    # "The heart, the wits..."
    "Scene46": {"BG": bg("bg_salon"), "Close": close("virl_smile", -220),
                "Icon": thing("fx_heart", 260, 360, 0.7, pop=True), "Icon2": thing("fx_wits", 500, 360, 0.75, pop=True)},
    # "...but the hand goes first!"
    "Scene47": {"BG": bg("bg_salon"), "Lines": thing("fx_speedlines", 0, 0),
                "Close": close("virl_slap", -160, pop=True), "FX": thing("fx_impact", 360, 240, 0.9, pop=True),
                "Flash": thing("", 0, 0, flash=0.3), "_events": [(0.05, "SetSE", 2)]},
}

STAGE5 = {
    # st5_1: a tiny old lady in the armchair by the fire
    "Scene50": {"BG": bg("bg_fireside"), "A": stand("hortense_slapped", 360, 0.95),
                "B": thing("clotilde_laugh", -600, -150, 0.62, fade=0.8)},
    # st5_2 and st5_4: she rises, and the family steps back
    "Scene51": {"BG": bg("bg_fireside"), "C": stand("clotilde_smug", -200, 0.62, pop=True),
                "A": stand("hortense_slapped", 340, 0.95, drift=90), "B": stand("lisette_nervous", 700, 0.78, drift=90)},
    # st5_3: the bear that said sorry
    "Scene52": {"BG": bg("bg_fireside"), "A": stand("lisette_nervous", -480, 0.78, shake=True),
                "Bubble": thing("fx_bubble_bear", 260, 220, 1.0, pop=True)},
    # st5_5: the face-off, four seconds without a word
    "Scene53": {"BG": bg("fx_tension"), "Lines": thing("fx_speedlines", 0, 0, fade=0.5),
                "Close": close("virl_determined", -470, enter=(-700, 0), dur=0.6),
                "Close2": close("clotilde_smug", 470, enter=(700, 0), dur=0.6)},
    # ...and the bell
    "Scene54": {"BG": bg("fx_go"), "Close": close("virl_slap", -380, pop=True),
                "Close2": close("clotilde_raise", 380, pop=True), "Flash": thing("", 0, 0, flash=0.5),
                "_events": [(0.05, "SetSE", 2)]},
}

# The ending: all six at one table, cheeks rosy, bread passed round.
ENDING = {
    "Scene60": {"BG": bg("bg_dining")},
}


def ending_children():
    family = [("clotilde_rosy", -700, 0.5), ("hortense_rosy", -420, 0.56), ("odile_rosy", -140, 0.56),
              ("virl_rosy", 140, 0.56), ("berthe_rosy", 420, 0.56), ("lisette_rosy", 700, 0.5)]
    kids = []
    for i, (sp, x, s) in enumerate(family):
        kids.append({"name": f"Family{i+1}", "position": [x, -40 + (0.56 - s) * 250], "scale": s,
                     "components": [{"type": "SpriteRenderer", "sprite": ART + sp + ".svg", "size": [600, 1000],
                                     "order": 0}]})
    kids.append({"name": "Table", "position": [0, -160],
                 "components": [{"type": "SpriteRenderer", "sprite": ART + "end_table.svg", "size": [1520, 380],
                                 "order": 4}]})
    kids.append({"name": "Streaks", "children": [
        {"name": "Band", "position": [0, 620],
         "components": [{"type": "SpriteRenderer", "sprite": ART + "end_streaks.svg", "size": [4000, 300], "order": -90,
                         "color": [1, 1, 1, 0.7]}]}]})
    kids.append({"name": "Garland", "children": [
        {"name": "String", "position": [0, 660],
         "components": [{"type": "SpriteRenderer", "sprite": ART + "end_garland.svg", "size": [2400, 130], "order": 6}]}]})
    kids.append({"name": "Petals", "components": [
        {"type": "PetalShower", "Petals": ["PetalVirl", "PetalTessane"], "Interval": 0.18,
         "From": [-900, -200], "To": [900, 520]}]})
    return kids


def continue_looks(who, laugh, smug, raise_):
    base = {"BG": None, "Dim": thing("fx_dim", 0, 0, fade=0.6)}
    return {
        "Continue1": dict(base, C=stand(laugh, 260, 0.95, pop=True), A=stand("virl_hurt", -620, 0.8)),
        "Continue2": dict(base, Close=close(smug, 200, pop=True), A=stand("virl_hurt", -640, 0.8)),
        "Continue3": dict(base, C=stand(raise_, 240, 0.95, enter=(300, 0)), Lines=thing("fx_speedlines", 0, 0, a=0.6),
                          A=stand("virl_hurt", -620, 0.8, shake=True)),
    }


CONTINUES = [
    ("bg_hall", "lisette", "lisette_smile", "lisette_smug", "lisette_challenge"),
    ("bg_hall", "odile", "odile_laugh", "odile_smug", "odile_slap"),
    ("bg_kitchen", "berthe", "berthe_laugh", "berthe_smug", "berthe_ready"),
    ("bg_salon", "hortense", "hortense_laugh", "hortense_smile", "hortense_raise"),
    ("bg_fireside", "clotilde", "clotilde_laugh", "clotilde_smug", "clotilde_raise"),
]

TEA = {
    # the bride calls a pause; Berthe is already pouring
    "Tea": {"BG": bg("bg_tea"), "A": stand("virl_laugh", -690, 0.85), "C": stand("berthe_laugh", -300, 0.9),
            "Prop2": thing("prop_teapot", -110, -150, 0.75), "Prop": thing("prop_biscuits", -430, -200, 0.8),
            "Spark": thing("fx_sparkle", -820, 330, 0.5, pop=True)},
}


def petal_template(name, mover, sprite):
    write_json(f"templates/{name}.json", {
        "name": name,
        "components": [{"type": mover}],
        "children": [{"name": "Leaf", "components": [
            {"type": "SpriteRenderer", "sprite": ART + sprite, "size": [56, 56], "order": 7},
            {"type": "Animator", "controller": "story_petal"}]}]})


def main():
    story_art.make_all()
    illustration("DemoStage1", "story_stage1", "Scene10", STAGE1)
    illustration("DemoStage2", "story_stage2", "Scene20", STAGE2)
    illustration("DemoStage3", "story_stage3", "Scene30", STAGE3)
    illustration("DemoStage4", "story_stage4", "Scene40", STAGE4)
    illustration("DemoStage5", "story_stage5", "Scene50", STAGE5, lengths={"Scene53": 4.0})
    illustration("DemoEnding", "story_ending", "Scene60", ENDING, extra_children=ending_children(),
                 extra_components=[{"type": "VirlEndDemo", "VirlEndBg": {"ref": "Streaks"},
                                    "VirlEndFt": {"ref": "Garland"}}])
    for i, (bgsprite, who, laugh, smug, raise_) in enumerate(CONTINUES, start=1):
        looks = continue_looks(who, laugh, smug, raise_)
        for look in looks.values():
            look["BG"] = bg(bgsprite)
        illustration(f"DemoContinue{i}", f"story_continue{i}", "Continue1", looks)
    illustration("DemoTeabreak", "story_teabreak", "Tea", TEA)
    petal_template("PetalVirl", "VirlP_Sc", "petal_virl.svg")
    petal_template("PetalTessane", "TessaneP_Sc", "petal_tessane.svg")
    # Petals flutter one of two ways, picked by their mover through "AnimeStyle".
    write_json("anim/story_petal.json", {
        "default": "Flutter",
        "states": [
            {"name": "Flutter", "clip": {"length": 0.8, "loop": True, "tracks": [
                {"property": "scale.x", "keys": [[0, 1], [0.4, -1], [0.8, 1]]}]}},
            {"name": "Spin", "clip": {"length": 1.2, "loop": True, "tracks": [
                {"property": "rotation", "keys": [[0, 0], [1.2, 360]]}]}}],
        "transitions": [{"parameter": "AnimeStyle", "equals": 0, "to": "Flutter"},
                        {"parameter": "AnimeStyle", "equals": 1, "to": "Spin"}]})
    # The next-page mark bobs under the text.
    write_json("anim/story_next.json", {
        "default": "Bob",
        "states": [{"name": "Bob", "clip": {"length": 0.8, "loop": True, "tracks": [
            {"property": "position.y", "keys": [[0, -486], [0.4, -496], [0.8, -486]]}]}}]})
    scenes()


# ---- the story scenes ------------------------------------------------------------------------

def sound(*names):
    """The first of the named music pieces that exists (the audio pieces arrive one by one)."""
    for n in names:
        if any(os.path.exists(os.path.join(CONTENT, "sound", n + ext)) for ext in (".json", ".ogg")):
            return n
    raise SystemExit("no music among " + ", ".join(names))


TEXT_SIZE = 42
# The window (1800 x 330 at y -372) has its inner frame line 26..296 px from its top.
TEXT_BOX_POS = (0, -367)
TEXT_BOX_SIZE = (1640, 260)
TEXT_COLOR = "#3a2226"


def rich(name, pos, size, font_size, color, font_no, key=None, align=0, order=110, middle=False, text=""):
    comps = [{"type": "RichText", "text": text, "font": "SerifJP", "fontSize": font_size, "color": color,
              "alignment": align, "size": list(size), "wrap": False, "middle": middle, "order": order},
             {"type": "AutoFontSetting", "Font_no": font_no}]
    if key:
        comps.append({"type": "StringSet", "ID_Name": key})
    return {"name": name, "position": list(pos), "components": comps}


def button(name, tag, pos, key):
    return {"name": name, "tag": tag, "position": list(pos),
            "components": [{"type": "SpriteRenderer", "sprite": "art/ui/button.svg", "size": [440, 110], "order": 120},
                           {"type": "Button", "size": [440, 110]}],
            "children": [rich("Label", (0, 4), (400, 80), 34, "#5a2a3a", 1, key=key, align=1, order=121, middle=True)]}


def continue_button():
    """The "Go battle" button with the continue window's countdown: a ring that empties over
    the ten seconds around the seconds left, the label moved left to make room."""
    calm, urgent = [0.7, 0.23, 0.33, 1], [0.88, 0.1, 0.14, 1]
    btn = button("ContinueBtn", "Continue_BTN", (660, 90), "sys04")
    label = btn["children"][0]
    label["position"] = [-42, 4]
    label["components"][0]["size"] = [320, 80]
    count = {"name": "Count", "position": [0, 2], "components": [
        {"type": "Text", "text": "10", "font": "SansJP-Bold", "fontSize": 36, "color": calm, "alignment": 1,
         "size": [70, 56], "wrap": False, "middle": True, "order": 124}]}
    btn["children"].append({"name": "Countdown", "position": [165, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "art/ui/countdown_badge.svg", "size": [84, 84], "order": 122},
        {"type": "LineRenderer", "width": 9, "color": calm, "order": 123},
        {"type": "AudioSource"},
        {"type": "ContinueCountdown", "Story": {"ref": "Controller"}, "Ring": {"ref": "Canvas/ContinueBtn/Countdown"},
         "Number": {"ref": "Canvas/ContinueBtn/Countdown/Count"}, "Tick": "se_countdown", "Radius": 34,
         "TickSeconds": 3, "Calm": calm, "Urgent": urgent}],
        "children": [count]})
    return btn


def audio(clips):
    return {"name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"},
                                            {"type": "AudioSource"},
                                            {"type": "AudioControllor", "BGM_Clip": clips,
                                             "SE_Clip": ["se_page", "se_slap_hit", "se_slap_critical"]}]}


def story_scene(name, clips, canvas_extra=(), objects_before=(), controller_extra=None):
    canvas = [
        {"name": "Window", "position": [0, -372],
         "components": [{"type": "SpriteRenderer", "sprite": ART + "ui_window.svg", "size": [1800, 330], "order": 100}]},
        # The text box's top meets the inner frame line (a line's box holds empty space
        # above the letters); four lines then end clear of the frame line at the bottom.
        rich("TextBase", TEXT_BOX_POS, TEXT_BOX_SIZE, TEXT_SIZE, TEXT_COLOR, 0),
        # the measuring twin of the text box: same font and size, never drawn
        rich("TextBase2", TEXT_BOX_POS, TEXT_BOX_SIZE, TEXT_SIZE, "#00000000", 0, order=109),
        {"name": "NextBtn", "position": [820, -486],
         "components": [{"type": "SpriteRenderer", "sprite": ART + "ui_next.svg", "size": [44, 36], "order": 111},
                        {"type": "Animator", "controller": "story_next"}]},
        {"name": "ExitButton", "position": [836, 474],
         "components": [{"type": "SpriteRenderer", "sprite": ART + "ui_skip.svg", "size": [180, 80], "order": 150},
                        {"type": "Button", "size": [180, 80]}]},
    ] + list(canvas_extra)
    ctrl = {"type": "DemoScript", "TextBase": {"ref": "Canvas/TextBase"}, "TextBase2": {"ref": "Canvas/TextBase2"},
            "AudioObj": {"ref": "Audio"}, "NextBtn": {"ref": "Canvas/NextBtn"}}
    ctrl.update(controller_extra or {})
    objects = [{"name": "Main Camera", "components": [{"type": "Camera", "background": "#1e1418"}]},
               {"name": "Canvas", "components": [{"type": "EventSystem"}], "children": canvas},
               audio(clips)] + list(objects_before) + [{"name": "Controller", "components": [ctrl]}]
    write_json(f"scenes/{name}.json", {"objects": objects})


def house_ad(name, art, title_color, picture=None):
    kids = [rich("Title", (-150, 130), (600, 140), 100, title_color, 1, key="title", align=1, order=8001, middle=True),
            rich("Subtitle", (-150, 30), (600, 70), 27, "#ffffff", 0, key="subtitle", align=1, order=8001, middle=True),
            rich("Start", (-290, -200), (300, 60), 32, "#7b4aa0", 1, key="start", align=1, order=8002, middle=True),
            {"name": "Badge", "position": [380, 213], "components": [
                {"type": "Text", "text": "AD", "font": "SansJP-Bold", "fontSize": 32, "color": "#4a2b2e", "alignment": 1,
                 "size": [120, 54], "order": 8002}]}]
    if picture:
        kids.append({"name": "Picture", "position": [300, -60], "components": [
            {"type": "SpriteRenderer", "sprite": ART + picture, "size": [300, 500], "order": 8001}]})
    write_json(f"templates/{name}.json", {
        "name": name,
        "components": [{"type": "SpriteRenderer", "sprite": ART + art, "size": [960, 540], "order": 8000}],
        "children": kids})


def staff_roll():
    # The credits, from the system table: headings and names in the app language. They sit
    # on a sheet at half scale, so the end marker at local y L rests at the screen's centre
    # when the plane stops at its end line (-L / 2).
    rows = [("roll01", "name01"), ("roll02", "name02"), ("roll03", "name03"), ("roll04", "name04"),
            ("roll05", "name05"), ("roll06", None), ("roll07", "name06"), ("roll08", "name07"),
            ("roll09", "name08"), ("roll10", "name09"), ("roll11", "name10"), ("roll12", "name11")]
    sheet = [rich("Staff", (0, 0), (3200, 200), 150, "#fff1e6", 1, key="roll00", align=1, middle=True)]
    y = -520
    for head, person in rows:
        sheet.append(rich(head, (0, y), (3200, 140), 72, "#ffe9a8", 1, key=head, align=1, middle=True))
        if person:
            sheet.append(rich(person, (0, y - 130), (3200, 170), 104, "#ffffff", 0, key=person, align=1, middle=True))
            y -= 430
        else:
            y -= 260
    end_y = y - 300
    sheet.append({"name": "End", "position": [0, end_y], "children": [
        rich("Title", (0, 80), (3200, 260), 220, "#fff1e6", 1, key="title", align=1, middle=True),
        rich("Subtitle", (0, -140), (3200, 140), 80, "#ffd1dc", 0, key="subtitle", align=1, middle=True)]})
    objects = [
        {"name": "Main Camera", "components": [{"type": "Camera", "background": "#3a2436"}]},
        {"name": "Canvas", "components": [{"type": "EventSystem"}], "children": [
            {"name": "Background", "components": [
                {"type": "SpriteRenderer", "sprite": ART + "staff_bg.svg", "size": [1920, 1080], "order": -100}]}]},
        {"name": "BasePlane", "position": [0, -700], "children": [
            {"name": "Sheet", "scale": 0.5, "children": sheet}]},
        {"name": "Petals", "components": [
            {"type": "PetalShower", "Petals": ["PetalVirl", "PetalTessane"], "Interval": 0.35,
             "From": [-940, -520], "To": [940, 520]}]},
        {"name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"},
                                         {"type": "AudioSource"},
                                         {"type": "AudioControllor",
                                          "BGM_Clip": [sound("bgm_staffroll", "bgm_ending", "bgm_story")]}]},
        {"name": "Roll", "components": [
            {"type": "StaffRollSC", "TextBase": {"ref": "BasePlane/Sheet/Staff"}, "BasePlane": {"ref": "BasePlane"},
             "AudioObj": {"ref": "Audio"}, "EndObject": {"ref": "BasePlane/Sheet/End"}}]},
    ]
    write_json("scenes/StaffRoll.json", {"objects": objects})


def scenes():
    story_scene("DemoMain", [sound("bgm_story"), sound("bgm_ending", "bgm_story")])
    story_scene("DemoMainContinue", [sound("bgm_story_sad", "bgm_story"), sound("bgm_continue", "bgm_story_sad")],
                canvas_extra=[continue_button(),
                              button("EndBtn", "End_BTN", (660, -60), "sys05")],
                controller_extra={"ContinueBtn": {"ref": "Canvas/ContinueBtn"}})
    ad = {"name": "NativeAd",
          "components": [{"type": "HouseAdView", "IosAppId": "orvelle-house-ios",
                          "Creatives": ["HouseAdOrvelle", "HouseAdVirl"]},
                         {"type": "Zurode_Main", "ddd": {"ref": "NativeAd/AdDebug"}}],
          "children": [{"name": "AdDebug", "active": False, "position": [0, 500], "components": [
              {"type": "Text", "text": "", "font": "SansJP", "fontSize": 20, "color": "#ffffff", "size": [800, 30],
               "order": 8100}]}]}
    story_scene("DemoMainTeaBreak", [sound("bgm_story")],
                canvas_extra=[{"name": "MovieQuad", "position": [430, 110], "components": [
                    {"type": "SpriteRenderer", "sprite": ART + "ui_adspace.svg", "size": [711, 400], "order": 90}]},
                              button("EndBtn", "End_BTN", (620, -148), "sys07")],
                objects_before=[ad], controller_extra={"MovieQuad": {"ref": "Canvas/MovieQuad"}})
    house_ad("HouseAdOrvelle", "ad_card.svg", "#ffffff")
    house_ad("HouseAdVirl", "ad_card.svg", "#fff3a0", picture="virl_laugh.svg")
    staff_roll()


if __name__ == "__main__":
    main()
