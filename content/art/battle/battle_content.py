#!/usr/bin/env python3
"""Writes the battle content: the fighter templates with their tuning and animation
tables, their animators and clips, the room templates, the turn gauge, the five battle
scenes, and the battle art (battle_art.py).

Run from anywhere: python3 content/art/battle/battle_content.py
"""
import json
import os
import sys

import battle_art as art

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", ".."))

# Sounds the battle plays: music 0 and the six battle effects in SetBattleSE order.
BGM = "bgm_battle"
BATTLE_SE = ["se_slap_hit", "se_slap_miss", "se_slap_critical", "se_enemy_hit", "se_enemy_miss", "se_enemy_critical"]

# Effects the fighters' clips call through their AnimationEvent (SetSE n).
SE = ["se_windup", "se_guard", "se_dizzy", "se_capture", "se_rush", "se_fall", "se_finish", "se_win", "se_lose"]
SE_WINDUP, SE_GUARD, SE_DIZZY, SE_CAPTURE, SE_RUSH, SE_FALL, SE_FINISH, SE_WIN, SE_LOSE = range(len(SE))

FPS = 60.0
GUARD_LEN = 0.7          # the heroine's guard pose; its first half is the guard window
CUE = GUARD_LEN / 2 - 1.0 / FPS  # the "guard now" flash: the last part of a wind-up that guards


def write(rel, obj, comment=None):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if comment:
            for line in comment.strip().splitlines():
                f.write("// " + line + "\n")
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


# ---- clips ---------------------------------------------------------------------------------

class Clip:
    def __init__(self, name, length, loop=False):
        self.name, self.length, self.loop = name, length, loop
        self.tracks = {}
        self.events = []

    def key(self, path, prop, *keys):
        t = self.tracks.setdefault((path, prop), [])
        for k in keys:
            t.append(list(k))
        return self

    def on(self, path, *times_values):
        """Active track: pairs (t, bool)."""
        return self.key(path, "active", *[(t, bool(v)) for t, v in times_values])

    def pos(self, path, *keys):
        """keys: (t, x, y)."""
        self.key(path, "position.x", *[(t, x) for t, x, _ in keys])
        self.key(path, "position.y", *[(t, y) for t, _, y in keys])
        return self

    def rot(self, path, *keys):
        return self.key(path, "rotation", *keys)

    def se(self, t, n):
        self.events.append({"time": round(t, 4), "function": "SetSE", "int": n})
        return self

    def write(self, comment):
        tracks = []
        for (path, prop), keys in self.tracks.items():
            keys = sorted(keys, key=lambda k: k[0])
            tracks.append({"path": path, "property": prop, "keys": keys})
        doc = {"length": round(self.length, 4), "loop": self.loop, "tracks": tracks}
        if self.events:
            doc["events"] = self.events
        write("anim/clips/%s.json" % self.name, doc, comment)
        return self.name


def controller(name, clips, default, comment):
    write("anim/%s.json" % name,
          {"default": default, "states": [{"name": c, "clip": c} for c in clips]}, comment)


# ---- the heroine, Virl -----------------------------------------------------------------------

# Rig-local poses (the rig sits at the template root; world = root + local).
V_ROOT = [560, -380]
V_HAND_REST = (-230, 120, 0)
V_HAND_L_REST = (200, 100, 0)
V_READY = (-250, 300, 20)
V_DRAWN = (-170, 350, 40)
# The opponent's cheek, seen from her rig: world (-315, -5).
V_CHEEK = (-875, 375)


def v_common(c, hurt=False, shield=False, swoosh=False, sparkle=False, stars=False):
    c.on("Rig/HurtFlash", (0, hurt))
    c.on("Rig/Shield", (0, shield))
    c.on("Rig/Swoosh", (0, swoosh))
    c.on("Rig/Sparkle", (0, sparkle))
    c.on("Rig/Stars", (0, stars))
    return c


def hand(c, path, *keys):
    """keys: (t, x, y, rot)."""
    c.pos(path, *[(t, x, y) for t, x, y, _ in keys])
    c.rot(path, *[(t, r) for t, _, _, r in keys])
    return c


def virl_clips():
    out = {}

    def rest_body(c, x=0, y=0, head=0):
        c.pos("Rig", (0, x, y))
        c.rot("Rig", (0, 0))
        c.rot("Rig/Head", (0, head))

    c = v_common(Clip("v_start", 1.0))
    c.pos("Rig", (0, 420, -40), (0.6, -10, 0), (0.8, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 0))
    hand(c, "Rig/HandR", (0, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    out["start"] = c.write("Virl walks in from the right.")

    waits = []
    for band in range(4):
        tired = band / 3.0
        c = v_common(Clip("v_wait%d" % band, 2.0 - 0.2 * band, loop=True))
        L = c.length
        c.pos("Rig", (0, 0, -12 * tired), (L / 2, 0, 8 - 20 * tired), (L, 0, -12 * tired))
        c.rot("Rig", (0, 0))
        c.rot("Rig/Head", (0, -5 * tired), (L / 2, -5 * tired + 3), (L, -5 * tired))
        hand(c, "Rig/HandR", (0, -230, 120 - 30 * tired, 0), (L / 2, -230, 130 - 30 * tired, 4), (L, -230, 120 - 30 * tired, 0))
        hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
        c.on("Rig/Sweat", (0, band >= 2))
        waits.append(c.write("Virl at rest, HP band %d: the lower her HP, the more she sags." % band))
    out["wait"] = waits

    c = v_common(Clip("v_set", 1.6, loop=True))
    rest_body(c)
    hand(c, "Rig/HandR", (0, *V_READY), (0.8, V_READY[0], V_READY[1] + 14, V_READY[2] + 4), (1.6, *V_READY))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    c.on("Rig/Sweat", (0, False))
    out["set"] = c.write("Ready to slap: her hand raised, swaying a little.")

    c = v_common(Clip("v_set2", 0.6, loop=True))
    rest_body(c, head=-3)
    hand(c, "Rig/HandR", (0, *V_DRAWN), (0.3, V_DRAWN[0] + 6, V_DRAWN[1] + 6, V_DRAWN[2] + 3), (0.6, *V_DRAWN))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    out["set2"] = c.write("The finger is down: her hand drawn back for the swing.")

    c = v_common(Clip("v_attack", 0.45), swoosh=True)
    c.pos("Rig", (0, 0, 0), (0.08, -40, 0), (0.45, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, -4), (0.1, 6), (0.45, 0))
    hand(c, "Rig/HandR", (0, *V_DRAWN), (0.07, V_CHEEK[0], V_CHEEK[1], -30), (0.14, V_CHEEK[0] - 150, V_CHEEK[1] - 30, -50),
         (0.3, -600, 300, 0), (0.45, *V_READY))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    c.on("Rig/Swoosh", (0, True), (0.16, False))
    out["attack"] = c.write("A slap: the hand sweeps right to left across her opponent's cheek.")

    c = v_common(Clip("v_critical", 0.6), swoosh=True, sparkle=True)
    c.pos("Rig", (0, 0, 0), (0.08, -70, 10), (0.6, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, -6), (0.12, 8), (0.6, 0))
    hand(c, "Rig/HandR", (0, -150, 380, 50), (0.08, V_CHEEK[0], V_CHEEK[1], -35), (0.16, V_CHEEK[0] - 220, V_CHEEK[1] - 40, -70),
         (0.4, -600, 320, 0), (0.6, *V_READY))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    c.on("Rig/Swoosh", (0, True), (0.2, False))
    c.on("Rig/Sparkle", (0, True), (0.45, False))
    c.key("Rig/Sparkle", "scale.xy", (0, 0.6), (0.12, 1.3), (0.45, 1.0))
    out["critical"] = c.write("A critical slap: a bigger swing with a sparkle.")

    c = v_common(Clip("v_damage", 0.5), hurt=True)
    c.pos("Rig", (0, 0, 0), (0.06, 60, -10), (0.5, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 0), (0.06, -14), (0.5, 0))
    hand(c, "Rig/HandR", (0, -200, 100, -10), (0.5, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, 220, 90, 10), (0.5, *V_HAND_L_REST))
    c.on("Rig/HurtFlash", (0, True), (0.2, False))
    out["damage"] = c.write("Virl is slapped: she reels to the right.")

    c = v_common(Clip("v_damagec", 0.8), hurt=True, stars=True)
    c.pos("Rig", (0, 0, 0), (0.06, 110, -20), (0.8, 0, 0))
    c.rot("Rig", (0, 0), (0.06, -6), (0.8, 0))
    c.rot("Rig/Head", (0, 0), (0.06, -22), (0.8, 0))
    hand(c, "Rig/HandR", (0, -190, 90, -20), (0.8, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, 240, 80, 20), (0.8, *V_HAND_L_REST))
    c.on("Rig/HurtFlash", (0, True), (0.3, False))
    out["damagec"] = c.write("Virl takes a critical blow: a big recoil and stars.")

    c = v_common(Clip("v_guard", GUARD_LEN), shield=True)
    c.pos("Rig", (0, 0, 0), (0.08, 20, 0), (GUARD_LEN, 10, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 4))
    hand(c, "Rig/HandR", (0, -120, 300, 70), (0.06, -90, 320, 75), (GUARD_LEN, -100, 310, 70))
    hand(c, "Rig/HandL", (0, 60, 280, -60), (0.06, 30, 300, -65), (GUARD_LEN, 40, 290, -60))
    # The shield glows for the half of the pose that still blocks a blow.
    c.on("Rig/Shield", (0, True), (GUARD_LEN / 2, False))
    c.se(0, SE_GUARD)
    c.key("Rig/Shield", "alpha", (0, 1.0), (GUARD_LEN / 2 - 0.05, 0.85))
    out["guard"] = c.write("Guard: both hands up; the shield glows while the guard still blocks.")

    c = v_common(Clip("v_capture", 0.6))
    c.pos("Rig", (0, 0, 0), (0.2, -80, 0), (0.6, -60, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 0))
    hand(c, "Rig/HandR", (0, *V_READY), (0.2, -980, 260, -20), (0.6, -950, 250, -20))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST), (0.2, -780, 180, 20), (0.6, -760, 170, 20))
    c.se(0, SE_CAPTURE).se(0.25, SE_RUSH)
    out["capture"] = c.write("Virl grabs her dizzy opponent.")

    rushl, rushr = [], []
    for i, dy in enumerate([0, 50, -40]):
        c = v_common(Clip("v_rushl%d" % i, 0.18), swoosh=(i == 1))
        c.pos("Rig", (0, -60, 0))
        c.rot("Rig", (0, 0))
        c.rot("Rig/Head", (0, 3))
        hand(c, "Rig/HandR", (0, V_CHEEK[0] - 170, V_CHEEK[1] + dy, 160), (0.08, V_CHEEK[0] + 60, V_CHEEK[1] + dy - 10, 150),
             (0.18, V_CHEEK[0] + 80, V_CHEEK[1] + dy - 10, 150))
        hand(c, "Rig/HandL", (0, -760, 170, 20))
        rushl.append(c.write("Rush: a back-hand slap, the finger swept right."))
        c = v_common(Clip("v_rushr%d" % i, 0.18), swoosh=(i == 2))
        c.pos("Rig", (0, -60, 0))
        c.rot("Rig", (0, 0))
        c.rot("Rig/Head", (0, -3))
        hand(c, "Rig/HandR", (0, V_CHEEK[0] + 80, V_CHEEK[1] + dy, -20), (0.08, V_CHEEK[0] - 160, V_CHEEK[1] + dy - 10, -40),
             (0.18, V_CHEEK[0] - 170, V_CHEEK[1] + dy - 10, -40))
        hand(c, "Rig/HandL", (0, -760, 170, 20))
        rushr.append(c.write("Rush: a forehand slap, the finger swept left."))
    out["rushl"], out["rushr"] = rushl, rushr

    c = v_common(Clip("v_rushend", 1.0), sparkle=True)
    c.pos("Rig", (0, -40, 0), (1.0, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 0))
    hand(c, "Rig/HandR", (0, -500, 420, 20), (0.3, -420, 540, 30), (1.0, -400, 520, 30))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST))
    c.on("Rig/Sparkle", (0, True), (0.6, False))
    out["rushend"] = c.write("The rush is over: her hand raised for the finishing blow.")

    c = v_common(Clip("v_win", 1.6, loop=True), sparkle=True)
    c.pos("Rig", (0, 0, 0), (0.4, 0, 40), (0.8, 0, 0), (1.6, 0, 0))
    c.rot("Rig", (0, 0))
    c.rot("Rig/Head", (0, 4), (0.8, -4), (1.6, 4))
    hand(c, "Rig/HandR", (0, -160, 460, 30), (0.4, -160, 520, 20), (0.8, -160, 460, 30), (1.6, -160, 460, 30))
    hand(c, "Rig/HandL", (0, 210, 380, -30), (0.4, 210, 430, -20), (0.8, 210, 380, -30), (1.6, 210, 380, -30))
    c.key("Rig/Sparkle", "scale.xy", (0, 0.8), (0.8, 1.1), (1.6, 0.8))
    out["win"] = c.write("Virl wins: both hands up, hopping.")

    c = v_common(Clip("v_dead", 1.2), hurt=True, stars=True)
    c.pos("Rig", (0, 0, 0), (0.2, 60, -20), (1.0, 80, -330), (1.2, 80, -320))
    c.rot("Rig", (0, 0), (1.0, -16))
    c.rot("Rig/Head", (0, -10), (1.0, -25))
    hand(c, "Rig/HandR", (0, -200, 90, -20), (1.0, -260, 40, -40))
    hand(c, "Rig/HandL", (0, 220, 80, 20), (1.0, 260, 30, 40))
    c.on("Rig/HurtFlash", (0, True), (0.3, False))
    c.se(0.7, SE_LOSE)
    out["dead"] = c.write("Virl is beaten: she sinks out of the picture.")

    clips = [out["start"], *out["wait"], out["set"], out["set2"], out["attack"], out["critical"], out["damage"],
             out["damagec"], out["guard"], out["capture"], *out["rushl"], *out["rushr"], out["rushend"], out["win"],
             out["dead"]]
    controller("fighter_virl", clips, out["start"], "The heroine Virl: one state per animation of her table.")
    return out


# ---- the opponents -----------------------------------------------------------------------------

# Tuning of the five opponents of the Tessane family, the difficulty curve of the game.
OPPONENTS = [
    dict(no=1, key="younger", windup=1.00, strike=0.45,
         para=dict(Enemy_MAX_HP=400, HpIconAv=100, Enemy_Power=50, Enemy_CriticalAdd=20, Enemy_AttackValue=1.5,
                   Enemy_Escape=70, Enemy_MissReverseValue=70, Enemy_PiyoDamage=[200, 200, 150, 150],
                   Enemy_Fake=0, Enemy_Critical=5, Enemy_Double=0, EnemtTurnSpeed=1.25),
         hit=1.9, crit=0.75),
    dict(no=2, key="elder", windup=0.90, strike=0.45,
         para=dict(Enemy_MAX_HP=500, HpIconAv=100, Enemy_Power=70, Enemy_CriticalAdd=30, Enemy_AttackValue=2.5,
                   Enemy_Escape=60, Enemy_MissReverseValue=55, Enemy_PiyoDamage=[240, 220, 200, 180],
                   Enemy_Fake=10, Enemy_Critical=10, Enemy_Double=10, EnemtTurnSpeed=1.15),
         hit=1.8, crit=0.7),
    dict(no=3, key="housekeeper", windup=0.80, strike=0.42,
         para=dict(Enemy_MAX_HP=600, HpIconAv=100, Enemy_Power=90, Enemy_CriticalAdd=40, Enemy_AttackValue=3.5,
                   Enemy_Escape=50, Enemy_MissReverseValue=40, Enemy_PiyoDamage=[300, 280, 250, 220],
                   Enemy_Fake=20, Enemy_Critical=15, Enemy_Double=20, EnemtTurnSpeed=1.05),
         hit=1.7, crit=0.62),
    dict(no=4, key="matriarch", windup=0.70, strike=0.40,
         para=dict(Enemy_MAX_HP=700, HpIconAv=100, Enemy_Power=110, Enemy_CriticalAdd=50, Enemy_AttackValue=5,
                   Enemy_Escape=40, Enemy_MissReverseValue=25, Enemy_PiyoDamage=[330, 310, 280, 250],
                   Enemy_Fake=25, Enemy_Critical=20, Enemy_Double=25, EnemtTurnSpeed=1.0),
         hit=1.6, crit=0.55),
    dict(no=5, key="grand", windup=0.60, strike=0.38,
         para=dict(Enemy_MAX_HP=900, HpIconAv=100, Enemy_Power=130, Enemy_CriticalAdd=70, Enemy_AttackValue=8,
                   Enemy_Escape=25, Enemy_MissReverseValue=10, Enemy_PiyoDamage=[420, 380, 340, 300],
                   Enemy_Fake=30, Enemy_Critical=30, Enemy_Double=35, EnemtTurnSpeed=0.9),
         hit=1.5, crit=0.5),
]
WAIT_HP = [25, 50, 75, 100]  # band 3 at a quarter of the maximum or less ... band 0 above three quarters

# Rig-local layout shared by the opponents (the rig sits at the fighter's root).
E_HEAD = (0, 140)          # the neck: the head turns about it
E_FACE = (0, 130)          # face layers, relative to the head
E_HAND_L_REST = (235, -70, 0)   # her left hand, on the heroine's side
E_HAND_R_REST = (-235, -70, 0)
E_STRIKE = (900, 190)      # Virl's face, seen from the opponent's rig
E_HIT_BAR = (92, 232)
E_CRIT_BAR = (64, 252)
E_CAPTURE = (0, 430)     # above her head, among the dizzy stars

RUSH_FACES = ["face2_p", "face3_p", "face4_p", "face4_c"]
FX = ["Stars", "GuardCue", "CounterCue", "CritAura", "Sweat"]


def e_common(c, faces=None, guide=False, show=()):
    """Sets every face and effect at t = 0. `faces`: the damage faces to show, or None to
    leave face2..face4 to the battle's face change."""
    for f in RUSH_FACES + ["faceKO"]:
        c.on("Rig/Head/" + f, (0, f in show))
    for f in FX:
        path = "Rig/Head/" + f if f in ("Stars", "Sweat") else "Rig/" + f
        c.on(path, (0, f in show))
    if faces is not None:
        for f in ["face2", "face3", "face4"]:
            c.on("Rig/Head/" + f, (0, f in faces))
    c.on("Rig/Guide", (0, guide))
    return c


def cue(c, path, start, end):
    c.on(path, (0, False), (max(0.0, start), True), (end, True))
    c.key(path, "scale.xy", (max(0.0, start), 0.6), (max(0.0, start) + 0.08, 1.15), (end, 1.0))


def enemy_clips(o):
    p = "e%d_" % o["no"]
    L, S = o["windup"], o["strike"]
    out = {}

    def body(c, *keys):  # keys (t, x, y)
        c.pos("Rig", *keys)
        c.rot("Rig", (0, 0))

    def hands(c, left, right):
        hand(c, "Rig/HandL", *left)
        hand(c, "Rig/HandR", *right)

    rest_l = [(0, *E_HAND_L_REST)]
    rest_r = [(0, *E_HAND_R_REST)]

    c = e_common(Clip(p + "start", 1.0), faces=[])
    body(c, (0, -520, 0), (0.6, 12, 0), (0.8, 0, 0))
    c.rot("Rig/Head", (0, 0))
    hands(c, rest_l, rest_r)
    out["start"] = c.write("She steps in from the left.")

    waits = []
    for band in range(4):
        c = e_common(Clip(p + "wait%d" % band, 2.4 - 0.2 * band, loop=True),
                     faces=[] if band == 0 else ["face%d" % (band + 1)], guide=True,
                     show=("Sweat",) if band >= 2 else ())
        Lw = c.length
        body(c, (0, 0, 0), (Lw / 2, 0, 8 - 4 * band), (Lw, 0, 0))
        c.rot("Rig/Head", (0, 0), (Lw / 2, 2 + band), (Lw, 0))
        hand(c, "Rig/HandL", (0, *E_HAND_L_REST), (Lw / 2, E_HAND_L_REST[0], E_HAND_L_REST[1] + 8, 3), (Lw, *E_HAND_L_REST))
        hand(c, "Rig/HandR", (0, *E_HAND_R_REST), (Lw / 2, E_HAND_R_REST[0], E_HAND_R_REST[1] + 8, -3), (Lw, *E_HAND_R_REST))
        c.key("Rig/Guide/SwipeHint", "alpha", (0, 0.95), (Lw / 2, 0.45), (Lw, 0.95))
        c.key("Rig/Guide/SwipeHint", "position.x", (0, 250), (Lw / 2, 215), (Lw, 250))
        waits.append(c.write("At rest in the heroine's turn, HP band %d; the guide shows where to slap." % band))
    out["wait"] = waits

    c = e_common(Clip(p + "preset", 1.4, loop=True))
    body(c, (0, 0, 0), (0.7, 6, 6), (1.4, 0, 0))
    c.rot("Rig/Head", (0, -3), (0.7, 3), (1.4, -3))
    hands(c, [(0, 200, -10, 30)], [(0, -200, -10, -30)])
    out["preset"] = c.write("Her turn: hands on her hips, choosing her moment.")

    c = e_common(Clip(p + "fake", max(0.6, L * 0.9)))
    Lf = c.length
    body(c, (0, 0, 0), (Lf * 0.4, -25, 0), (Lf, 0, 0))
    c.rot("Rig/Head", (0, 0), (Lf * 0.4, 5), (Lf, -4))
    hands(c, [(0, 200, -10, 30), (Lf * 0.4, 270, 300, -35), (Lf * 0.7, 250, 250, -20), (Lf, *E_HAND_L_REST)], rest_r)
    out["fake"] = c.write("A feint: she raises her hand and lowers it again. No flash: no blow comes.")

    def windup(name, length, left=True, aura=False, comment=""):
        c = e_common(Clip(p + name, length), show=("CritAura",) if aura else ())
        body(c, (0, 0, 0), (length, -30, 0))
        c.rot("Rig/Head", (0, 0), (length, 6 if left else -6))
        up_l = [(0, 200, -10, 30), (length * 0.5, 270, 300, -35), (length, 290, 335, -42)]
        up_r = [(0, -200, -10, -30), (length * 0.5, -270, 300, 35), (length, -290, 335, 42)]
        hands(c, up_l if left else rest_l, up_r if not left else rest_r)
        cue(c, "Rig/GuardCue", length - CUE, length)
        c.se(0, SE_WINDUP)
        return c.write(comment + " The flash marks the moment to flick right and guard.")

    out["set"] = [windup("set0", L, True, comment="Wind-up with her left hand."),
                  windup("set1", L, False, comment="Wind-up with her right hand.")]
    out["setc"] = windup("setc", L + 0.25, True, aura=True, comment="Critical wind-up: a red glow.")
    out["set2"] = windup("set2", L, True, comment="Double wind-up.")

    def strike(name, length, left=True, lunge=60, comment="", aura=False):
        c = e_common(Clip(p + name, length), show=("CritAura",) if aura else ())
        body(c, (0, 0, 0), (0.06, lunge, 0), (length, 0, 0))
        c.rot("Rig/Head", (0, 6 if left else -6), (length, 0))
        if left:
            hands(c, [(0, 290, 335, -42), (0.06, *E_STRIKE, -85), (0.2, E_STRIKE[0] - 40, E_STRIKE[1], -80), (length, *E_HAND_L_REST)], rest_r)
        else:
            hands(c, rest_l, [(0, -290, 335, 42), (0.06, E_STRIKE[0] - 30, E_STRIKE[1] - 40, -100), (0.2, E_STRIKE[0] - 70, E_STRIKE[1] - 40, -95), (length, *E_HAND_R_REST)])
        if aura:
            c.on("Rig/CritAura", (0, True), (0.2, False))
        return c.write(comment)

    out["attack"] = [strike("attack0", S, True, comment="Strike with her left hand: the blow lands in the first frame."),
                     strike("attack1", S, False, comment="Strike with her right hand.")]
    out["critical"] = strike("critical", S + 0.1, True, lunge=100, aura=True, comment="Critical strike.")

    D1 = 1.1
    c = e_common(Clip(p + "double1", D1))
    body(c, (0, 0, 0), (0.06, 60, 0), (0.4, 0, 0), (D1, -25, 0))
    c.rot("Rig/Head", (0, 6), (0.4, 0), (D1, -6))
    hands(c, [(0, 290, 335, -42), (0.06, *E_STRIKE, -85), (0.2, E_STRIKE[0] - 40, E_STRIKE[1], -80), (0.4, *E_HAND_L_REST)],
          [(0, *E_HAND_R_REST), (0.4, *E_HAND_R_REST), (D1 * 0.75, -270, 300, 35), (D1, -290, 335, 42)])
    cue(c, "Rig/GuardCue", D1 - CUE, D1)
    c.se(0.4, SE_WINDUP)
    out["double1"] = c.write("Double: the first strike, then the other hand winds up. Guard each with a new flick.")

    c = e_common(Clip(p + "miss", 1.4), show=("Sweat",))
    body(c, (0, 40, 0), (0.3, -70, -10), (0.7, 0, 0))
    c.rot("Rig/Head", (0, -4), (0.3, -12), (0.7, 0))
    hands(c, [(0, 700, 150, -80), (0.3, 320, 60, -20), (0.7, *E_HAND_L_REST)], rest_r)
    cue(c, "Rig/CounterCue", GUARD_LEN, 1.4)
    c.on("Rig/Guide", (0, False), (GUARD_LEN, True))
    out["miss"] = c.write("Her blow was guarded: she stumbles. Golden flash: the counter window.")

    c = e_common(Clip(p + "damage", 0.5), faces=["face3"], guide=True)
    body(c, (0, 0, 0), (0.05, -45, 0), (0.5, 0, 0))
    c.rot("Rig/Head", (0, 0), (0.05, 18), (0.5, 0))
    hands(c, rest_l, rest_r)
    out["damage"] = c.write("Slapped: her head snaps to the left.")

    c = e_common(Clip(p + "damagec", 0.7), faces=[], guide=True, show=("face4_c",))
    body(c, (0, 0, 0), (0.05, -85, 0), (0.7, 0, 0))
    c.rot("Rig/Head", (0, 0), (0.05, 28), (0.7, 0))
    hands(c, rest_l, rest_r)
    c.on("Rig/Head/face4_c", (0, True), (0.55, False))
    out["damagec"] = c.write("A critical slap: a red hand mark and a big recoil.")

    c = e_common(Clip(p + "guard", 0.5), guide=True)
    body(c, (0, 0, 0), (0.12, -110, 0), (0.5, 0, 0))
    c.rot("Rig/Head", (0, 0), (0.12, 12), (0.5, 0))
    hands(c, rest_l, rest_r)
    out["guard"] = c.write("She dodges a weak or stray slap.")

    # Long enough for the whole capture window; its sound plays once.
    PL = 6.0
    c = e_common(Clip(p + "piyo", PL), show=("Stars",))
    laps = int(PL / 1.2)
    body(c, *[(i * 0.6, 12 if i % 2 else -12, -6 if i % 2 else 0) for i in range(2 * laps + 1)])
    c.rot("Rig/Head", *[(i * 0.6, 9 if i % 2 else -9) for i in range(2 * laps + 1)])
    hands(c, [(0, 220, -110, 20)], [(0, -220, -110, -20)])
    c.rot("Rig/Head/Stars", (0, 0), (PL, 360 * laps))
    c.se(0, SE_DIZZY)
    out["piyo"] = c.write("Dizzy: stars circle her head; tap the button on her to grab her.")

    c = e_common(Clip(p + "capture", 0.5), show=("Stars", "face2_p"))
    body(c, (0, 0, 0), (0.2, 40, 0), (0.5, 30, 0))
    c.rot("Rig/Head", (0, 0), (0.2, -8))
    hands(c, [(0, 220, -110, 20)], [(0, -220, -110, -20)])
    out["capture"] = c.write("Grabbed.")

    def rush(name, face, rot):
        c = e_common(Clip(p + name, 0.2), show=(face,))
        body(c, (0, 20 - rot, 0), (0.2, 25, 0))
        c.rot("Rig/Head", (0, rot), (0.2, rot / 4))
        hands(c, [(0, 220, -110, 20)], [(0, -220, -110, -20)])
        return c.write("Rush slap: her head swings.")

    out["rushl"] = [rush("rushl0", "face2_p", -22), rush("rushl1", "face4_p", -26)]
    out["rushr"] = [rush("rushr0", "face3_p", 22), rush("rushr1", "face4_c", 26)]

    c = e_common(Clip(p + "rushend", 1.2), show=("Stars", "faceKO"))
    body(c, (0, 20, 0), (0.6, 0, -10), (1.2, 0, 0))
    c.rot("Rig/Head", (0, 8), (0.3, -8), (0.6, 6), (1.2, 0))
    hands(c, [(0, 220, -130, 20)], [(0, -220, -130, -20)])
    out["rushend"] = c.write("The rush has emptied her: dazed, waiting for the finishing blow.")

    c = e_common(Clip(p + "win", 2.0, loop=True))
    body(c, (0, 0, 0), (0.5, 0, 14), (1.0, 0, 0), (2.0, 0, 0))
    c.rot("Rig/Head", (0, 4), (0.5, -4), (1.0, 4), (2.0, 4))
    hands(c, [(0, 200, -10, 30)], [(0, -60, 200, -60), (0.5, -60, 214, -55), (1.0, -60, 200, -60), (2.0, -60, 200, -60)])
    out["win"] = c.write("She won: a hand to her mouth, laughing.")

    c = e_common(Clip(p + "dead", 1.4), faces=[], show=("faceKO", "Stars"))
    body(c, (0, 0, 0), (0.2, -40, 10), (1.2, -60, -430), (1.4, -60, -420))
    c.rot("Rig", (0, 0), (1.2, 18))
    c.rot("Rig/Head", (0, 0), (1.2, 20))
    hands(c, rest_l, rest_r)
    c.se(0.9, SE_FALL).se(1.3, SE_WIN)
    out["dead"] = c.write("Knocked out: she sinks out of the picture.")

    c = e_common(Clip(p + "todome", 1.6), show=("faceKO", "Stars"))
    body(c, (0, 0, 0), (0.5, -380, 160), (1.4, -900, -520), (1.6, -920, -560))
    c.rot("Rig", (0, 0), (1.4, 110))
    c.rot("Rig/Head", (0, 0), (0.5, 25))
    hands(c, rest_l, rest_r)
    c.se(0, SE_FINISH).se(1.2, SE_FALL).se(1.5, SE_WIN)
    out["todome"] = c.write("Felled by the finishing blow: she flies off to the left.")

    c = e_common(Clip(p + "setend", 0.5))
    body(c, (0, -30, 0), (0.5, 0, 0))
    c.rot("Rig/Head", (0, 6), (0.5, 0))
    hands(c, [(0, 290, 335, -42), (0.5, *E_HAND_L_REST)], [(0, -200, -10, -30), (0.5, *E_HAND_R_REST)])
    out["setend"] = c.write("Her turn ran out while she waited: she lowers her hands.")

    c = e_common(Clip(p + "attackend", 0.5))
    body(c, (0, 30, 0), (0.5, 0, 0))
    c.rot("Rig/Head", (0, 0))
    hands(c, [(0, 600, 120, -60), (0.5, *E_HAND_L_REST)], rest_r)
    out["attackend"] = c.write("Her turn ran out mid-attack: she pulls her hand back.")

    clips = [out["start"], *out["wait"], out["preset"], out["fake"], *out["set"], out["setc"], out["set2"],
             *out["attack"], out["critical"], out["double1"], out["miss"], out["damage"], out["damagec"],
             out["guard"], out["piyo"], out["capture"], *out["rushl"], *out["rushr"], out["rushend"], out["win"],
             out["dead"], out["todome"], out["setend"], out["attackend"]]
    controller("fighter_e%d" % o["no"], clips, out["start"],
               "Opponent %d (%s): one state per animation of her table." % (o["no"], art.OPP_NAMES[o["no"] - 1]))
    return out


# ---- templates ------------------------------------------------------------------------------

def sprite(file, size, order, **kw):
    d = {"type": "SpriteRenderer", "sprite": file, "size": list(size), "order": order}
    d.update(kw)
    return d


def obj(name, pos=None, comps=(), children=(), **kw):
    d = {"name": name}
    if pos is not None:
        d["position"] = list(pos)
    d.update(kw)
    if comps:
        d["components"] = list(comps)
    if children:
        d["children"] = list(children)
    return d


def entry(clip, faces=False):
    e = {"AnimationClipName": clip}
    if faces:
        e.update({"face2": {"ref": "Rig/Head/face2"}, "face3": {"ref": "Rig/Head/face3"},
                  "face4": {"ref": "Rig/Head/face4"}})
    return e


def virl_template(v):
    A = "art/battle/virl/"
    para = dict(type="PlayerParamator", Player_HP=500, HpIconAv=100, Player_Power=100, Player_CriticalAdd=20,
                WaitHp=WAIT_HP, Binta_Power=10, AttackLowLimit=10, PlayerTurnSpeed=1,
                Start_A_n=entry(v["start"]), Wait_A_n=[entry(c) for c in v["wait"]], Set_A_n=[entry(v["set"])],
                Attack_A_n=[entry(v["attack"])], Critical_A_n=entry(v["critical"]), Damage_A_n=entry(v["damage"]),
                DamageC_A_n=entry(v["damagec"]), Guard_A_n=entry(v["guard"]), Capture_A_n=entry(v["capture"]),
                Set2_A_n=entry(v["set2"]), RushL_A_n=[entry(c) for c in v["rushl"]],
                RushR_A_n=[entry(c) for c in v["rushr"]], Win_A_n=entry(v["win"]), Dead_A_n=entry(v["dead"]),
                RushEnd_A_n=entry(v["rushend"]), WinRush_A_n=entry(v["win"]))
    rig = obj("Rig", (0, 0), children=[
        obj("Body", (0, 0), [sprite(A + "body.svg", (470, 540), 200)]),
        obj("Head", (-10, 230), children=[
            obj("Hair", (0, 110), [sprite(A + "head.svg", (320, 340), 210)]),
            obj("Sweat", (-120, 170), [sprite(A + "sweat.svg", (60, 80), 215)], active=False),
        ]),
        obj("HandL", V_HAND_L_REST[:2], [sprite(A + "hand_left.svg", (140, 170), 290)]),
        obj("HandR", V_HAND_REST[:2], [sprite(A + "hand.svg", (160, 200), 300)]),
        obj("Swoosh", (-520, 360), [sprite(A + "swoosh.svg", (760, 240), 295)], active=False),
        obj("Sparkle", (-880, 380), [sprite(A + "sparkle.svg", (260, 260), 310)], active=False),
        obj("Shield", (-40, 300), [sprite(A + "shield.svg", (420, 420), 305)], active=False),
        obj("HurtFlash", (0, 120), [sprite(A + "hurt.svg", (520, 620), 240)], active=False),
        obj("Stars", (-10, 420), [sprite("art/battle/cues/stars.svg", (260, 110), 245)], active=False),
    ])
    write("templates/FighterVirl.json",
          obj("FighterVirl", V_ROOT, [para, {"type": "Animator", "controller": "fighter_virl"}, {"type": "AnimationEvent"}],
              [rig]),
          "The heroine Virl, seen from behind on the right. Her tuning and animation table are on\n"
          "the PlayerParamator; the battle plays the states of fighter_virl.")


def enemy_template(o, e):
    n = o["no"]
    A = "art/battle/e%d/" % n
    lk = art.OPP_LOOKS[n - 1]
    para = dict(type="EnemyParamator", WaitHp=WAIT_HP, Enemy_ReverseValue=0, Enemy_PiyoTime=0, **o["para"])
    para.update(
        Start_A_n=entry(e["start"]), Wait_A_n=[entry(c) for c in e["wait"]],
        Set_A_n=[entry(c, True) for c in e["set"]], Attack_A_n=[entry(c, True) for c in e["attack"]],
        SetC_A_n=entry(e["setc"], True), Critical_A_n=entry(e["critical"], True), Damage_A_n=entry(e["damage"]),
        DamageC_A_n=entry(e["damagec"]), Guard_A_n=entry(e["guard"], True), Piyo_A_n=entry(e["piyo"], True),
        Capture_A_n=entry(e["capture"], True), Set2_A_n=entry(e["set2"], True),
        RushL_A_n=[entry(c) for c in e["rushl"]], RushR_A_n=[entry(c) for c in e["rushr"]],
        PreSet_A_n=entry(e["preset"], True), Win_A_n=entry(e["win"], True), Dead_A_n=entry(e["dead"]),
        RushEnd_A_n=entry(e["rushend"]), Fake_A_n=entry(e["fake"], True),
        Attack_Double1_n=[entry(e["double1"], True)], Attack_Double2_n=[entry(e["double1"], True)],
        Miss_A_n=entry(e["miss"]), SetEnd_A_n=entry(e["setend"], True), AttackEnd_A_n=entry(e["attackend"], True),
        TodomeLose_A_n=entry(e["todome"]))
    line = dict(type="LineCalculateSc", Line_Hit_Object={"ref": "Rig/Guide/OutBar"},
                Line_Out_Object={"ref": "Rig/Guide/HitBar"}, Line_Critical_Object={"ref": "Rig/Guide/CritBar"},
                Caputure_Object={"ref": "Rig/CapturePoint"}, AnimeObject={"ref": "Rig"})
    face_pos = E_FACE
    layers = [obj("HairBack", face_pos, [sprite(A + "hair_back.svg", (440, 480), 110)]),
              obj("FaceBase", face_pos, [sprite(A + "face.svg", (400, 440), 120)])]
    for i, f in enumerate(["face2", "face3", "face4", "face2_p", "face3_p", "face4_p", "face4_c", "faceKO"]):
        layers.append(obj(f, face_pos, [sprite(A + f + ".svg", (400, 440), 121 + i)], active=False))
    layers += [obj("HairFront", face_pos, [sprite(A + "hair_front.svg", (440, 480), 135)]),
               obj("Stars", (0, 350), [sprite("art/battle/cues/stars.svg", (300, 120), 140)], active=False),
               obj("Sweat", (150, 240), [sprite("art/battle/cues/sweat.svg", (50, 70), 139)], active=False)]
    guide = obj("Guide", (0, 0), children=[
        {"template": "HitSegmentMarker", "name": "HitBar", "position": list(E_HIT_BAR), "rotation": 90,
         "scale": [o["hit"], 2]},
        {"template": "CriticalSegmentMarker", "name": "CritBar", "position": list(E_CRIT_BAR), "rotation": 90,
         "scale": [o["crit"], 2.5]},
        {"template": "OutSegmentMarker", "name": "OutBar", "position": list(E_HIT_BAR), "rotation": 90,
         "scale": [6, 1], "active": False},
        obj("SwipeHint", (250, 300), [sprite("art/battle/cues/swipe_hint.svg", (180, 120), 410)]),
    ], active=False)
    rig = obj("Rig", (0, 0), children=[
        obj("Body", (0, lk["body_y"]), [sprite(A + "body.svg", lk["body_size"], 100)]),
        obj("Head", E_HEAD, children=layers),
        obj("HandR", E_HAND_R_REST[:2], [sprite(A + "hand.svg", (150, 180), 320, flipX=True)]),
        obj("HandL", E_HAND_L_REST[:2], [sprite(A + "hand.svg", (150, 180), 321)]),
        obj("CritAura", (0, 180), [sprite("art/battle/cues/crit_aura.svg", (720, 760), 90)], active=False),
        obj("GuardCue", (430, 250), [sprite("art/battle/cues/guard_cue.svg", (200, 200), 450)], active=False),
        obj("CounterCue", (120, 420), [sprite("art/battle/cues/counter_cue.svg", (240, 200), 450)], active=False),
        guide,
        {"template": "CaptureMarker", "name": "CapturePoint", "position": list(E_CAPTURE), "active": False},
    ])
    write("templates/FighterE%d.json" % n,
          obj("FighterE%d" % n, None, [para, line, {"type": "Animator", "controller": "fighter_e%d" % n},
                                       {"type": "AnimationEvent"}], [rig]),
          "Opponent %d, %s. Tuning (the difficulty curve) and animation table on the\n"
          "EnemyParamator; the swipe markers sit on her cheek under Rig/Guide." % (n, art.OPP_NAMES[n - 1]))


def background_template(n):
    A = "art/battle/bg/"
    write("templates/BattleBG%d.json" % n,
          obj("BattleBG%d" % n, (0, 0), [{"type": "Animator", "controller": "bg_battle"}], [
              obj("Room", (0, 0), [sprite(A + "room%d.svg" % n, (2400, 1080), 0)]),
              obj("RushTint", (0, 0), [sprite("", (2600, 1200), 5, color=[0.98, 0.42, 0.55, 0])]),
              obj("RushLines", (0, 0), [sprite(A + "rush_lines.svg", (2400, 1080), 6, color=[1, 1, 1, 0])]),
          ]),
          "The room of stage %d. During a rush the speed lines come up (BG_rushOn), pulse while\n"
          "the finishing blow waits (BG_rushWait) and fade (BG_rushOff)." % n)


def background_animator():
    idle = Clip("bg_idle", 1.0, loop=True)
    idle.key("RushTint", "alpha", (0, 0)).key("RushLines", "alpha", (0, 0)).key("RushLines", "scale.xy", (0, 1))
    on = Clip("BG_rushOn", 0.35)
    on.key("RushTint", "alpha", (0, 0), (0.35, 0.28)).key("RushLines", "alpha", (0, 0), (0.2, 1))
    on.key("RushLines", "scale.xy", (0, 1.25), (0.35, 1.0))
    wait = Clip("BG_rushWait", 0.6, loop=True)
    wait.key("RushTint", "alpha", (0, 0.4), (0.3, 0.5), (0.6, 0.4)).key("RushLines", "alpha", (0, 1), (0.3, 0.65), (0.6, 1))
    wait.key("RushLines", "scale.xy", (0, 1.0), (0.3, 1.06), (0.6, 1.0))
    off = Clip("BG_rushOff", 0.4)
    off.key("RushTint", "alpha", (0, 0.35), (0.4, 0)).key("RushLines", "alpha", (0, 1), (0.4, 0))
    off.key("RushLines", "scale.xy", (0, 1.0))
    names = [c.write(cm) for c, cm in [(idle, "The room at rest."), (on, "A rush begins: speed lines."),
                                      (wait, "The finishing blow waits: the lines pulse."),
                                      (off, "The rush is over: the lines fade.")]]
    controller("bg_battle", names, "bg_idle", "Battle backgrounds: rest and the three rush states.")


# ---- turn gauge ---------------------------------------------------------------------------------

def gauge_animator():
    F = "art/battle/gauge/"

    def turn(name, length, fill, icon, comment):
        c = Clip(name, length)
        c.key("Fill", "scale.x", (0, 1), (length, 0))
        c.key("Fill", "sprite", (0, F + fill))
        c.key("Icon", "sprite", (0, F + icon))
        c.key("Icon", "scale.xy", (0, 1.3), (0.25, 1.0))
        return c.write(comment)

    idle = Clip("GaugeIdle", 1.0, loop=True)
    idle.key("Fill", "scale.x", (0, 1)).key("Fill", "sprite", (0, F + "fill_idle.svg")).key("Icon", "sprite", (0, F + "icon_idle.svg"))
    names = [idle.write("Before the first turn: a full, quiet gauge."),
             turn("PlayerTurn", 6.0, "fill_player.svg", "icon_hand.svg", "The heroine's turn: a pink gauge with a hand runs out."),
             turn("EnemyTurn", 6.0, "fill_enemy.svg", "icon_shield.svg", "The opponent's turn: a blue gauge with a shield runs out."),
             turn("RushTurn", 5.0, "fill_rush.svg", "icon_star.svg", "Dizziness and rush: a golden gauge; the capture and the rush share it.")]
    controller("turn_gauge", names, "GaugeIdle", "The turn gauge: a turn lasts until its state has played through once.")


# ---- scenes ---------------------------------------------------------------------------------------

SCENE_BG = ["#bfe3f2", "#e8d5e6", "#e9e2cf", "#2f4a3f", "#4a1e2e"]


def scene(n):
    F = "art/battle/gauge/"
    gauge = obj("TurnGauge", (0, 372), [{"type": "Animator", "controller": "turn_gauge"}], [
        obj("Back", (0, 0), [sprite(F + "frame.svg", (660, 56), 1900)]),
        obj("Fill", (-290, 0), [sprite(F + "fill_idle.svg", (580, 28), 1910, pivot=[0, 0.5])]),
        obj("Icon", (-338, 0), [sprite(F + "icon_idle.svg", (76, 76), 1920)]),
    ])
    audio = obj("Audio", None, [{"type": "AudioSource", "loop": True, "volume": 0.7}, {"type": "AudioSource"},
                                {"type": "AudioSource"}, {"type": "AudioSource"},
                                {"type": "AudioControllor", "BGM_Clip": [BGM], "SE_Clip": SE, "BattleSE_Clip": BATTLE_SE}])
    battle = obj("BattleMain", None, [
        {"type": "BattleMain", "AudioControl": {"ref": "Audio"}, "PlayerGo": "FighterVirl",
         "StageCharacter": "FighterE%d" % n, "StageBackGround": "BattleBG%d" % n, "GageAnime": {"ref": "TurnGauge"},
         "UI_ContollorSC": {"ref": "BattleHUD"}, "UIc": {"ref": "BattleHUD"}, "scr": {"ref": "BattleHUD/ScoreConsole"},
         "PCon": {"ref": "BattleHUD/PlayerConsole"}, "ECon": {"ref": "BattleHUD/EnemyConsole"},
         "TrailNew": "TrailSegment", "TrailBase": "FadingArrow", "HitSpeed": 30},
        {"type": "ShareControllor"}])
    doc = {"objects": [
        obj("Main Camera", None, [{"type": "Camera", "background": SCENE_BG[n - 1]}]),
        obj("EventSystem", None, [{"type": "EventSystem"}]),
        audio,
        gauge,
        {"template": "BattleHUD", "name": "BattleHUD"},
        battle,
    ]}
    write("scenes/GameMainS%d.json" % n, doc,
          "Battle %d: Virl against %s. BattleMain builds the fighters and the room; the\n"
          "HUD, the turn gauge and the sound player are placed here." % (n, art.OPP_NAMES[n - 1]))


def main():
    art.write_all(ROOT)
    v = virl_clips()
    virl_template(v)
    for o in OPPONENTS:
        e = enemy_clips(o)
        enemy_template(o, e)
        background_template(o["no"])
        scene(o["no"])
    background_animator()
    gauge_animator()


if __name__ == "__main__":
    main()
