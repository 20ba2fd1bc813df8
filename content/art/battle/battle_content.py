#!/usr/bin/env python3
"""Writes the battle content: the fighter templates with their tuning and animation
tables, their animators and clips, the room templates, the turn gauge, the five battle
scenes, and the battle art (battle_art.py).

Run from anywhere: python3 content/art/battle/battle_content.py
"""
import json
import math
import os
import re
import sys

import battle_art as art

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", ".."))

# Sounds the battle plays: the music (0 while fighting; the win and lose pieces, a
# stinger that runs into a short loop, start from the fighters' end clips) and the six
# battle effects in SetBattleSE order.
BGM = ["bgm_battle", "bgm_win", "bgm_lose"]
BGM_WIN, BGM_LOSE = 1, 2
BATTLE_SE = ["se_slap_hit", "se_slap_miss", "se_slap_critical", "se_enemy_hit", "se_enemy_miss", "se_enemy_critical"]

# Effects the fighters' clips call through their AnimationEvent (SetSE n).
SE = ["se_windup", "se_guard", "se_dizzy", "se_capture", "se_rush", "se_fall", "se_finish", "se_win", "se_lose",
      "se_too_slow", "se_tell1", "se_tell2", "se_tell3", "se_tell_go"]
(SE_WINDUP, SE_GUARD, SE_DIZZY, SE_CAPTURE, SE_RUSH, SE_FALL, SE_FINISH, SE_WIN, SE_LOSE, SE_TOO_SLOW,
 SE_TELL1, SE_TELL2, SE_TELL3, SE_TELL_GO) = range(len(SE))

FPS = 60.0
GUARD_LEN = 0.7          # the heroine's guard pose; its first half is the guard window
CUE = GUARD_LEN / 2 - 1.0 / FPS  # the "guard now" flash: the last part of a wind-up that guards
# The telegraph of a wind-up, from its first frame to the flash: three rising ticks that
# come quicker and quicker, at these shares of the lead-up, then the "go" with the flash,
# while a glint on the striking hand grows. The rhythm is the same at every speed, so the
# moment can be counted in, not only reacted to.
TELL_TICKS = [(0.0, SE_TELL1), (0.5, SE_TELL2), (0.8, SE_TELL3)]


# An array of plain values (a clip key, a position) on one line.
SCALAR = r'(?:-?[0-9.e+-]+|true|false|"[^"\n]*")'
FLAT_ARRAY = re.compile(r'\[\s*(%s(?:,\s*%s)*)\s*\]' % (SCALAR, SCALAR))
# A list of such arrays (a track's keys).
TRACK = re.compile(r'\{\s*("path": [^\n]*),\s*("property": [^\n]*),\s*("keys": [^\n]*)\s*\}')
KEY_LIST = re.compile(r'\[\s*(\[[^\[\]\n]*\](?:,\s*\[[^\[\]\n]*\])*)\s*\]')


def write(rel, obj, comment=None, flat=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(obj, indent=1, ensure_ascii=False)
    if flat:
        text = FLAT_ARRAY.sub(lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", text)
        # A track's keys on one line too: clips stay readable a track a line, and the
        # installed game stays small.
        text = KEY_LIST.sub(lambda m: "[" + re.sub(r"\],\s+\[", "], [", m.group(1)) + "]", text)
        text = TRACK.sub(lambda m: "{" + ", ".join(m.groups()) + "}", text)
    with open(path, "w") as f:
        if comment:
            for line in comment.strip().splitlines():
                f.write("// " + line + "\n")
        f.write(text)
        f.write("\n")


# ---- clips ---------------------------------------------------------------------------------

def _key(k):
    """(t, v) or (t, v, ease) -> a clip key; the ease names the curve towards the next key."""
    t, v = k[0], k[1]
    ease = k[2] if len(k) > 2 else None
    if isinstance(v, float):
        v = round(v, 3)
    out = [round(t, 4) if isinstance(t, float) else t, v]
    if ease and ease != "linear":
        out.append(ease)
    return out


class Clip:
    def __init__(self, name, length, loop=False, keep=()):
        self.name, self.length, self.loop = name, length, loop
        self.tracks = {}
        self.events = []
        self.keep = set(keep)  # (path, property) the clip leaves as the state before left them
        self.comment = ""

    def key(self, path, prop, *keys):
        """keys: (t, v) or (t, v, ease). A key replaces one already at its time."""
        t = self.tracks.setdefault((path, prop), [])
        for k in keys:
            k = _key(k)
            t[:] = [old for old in t if old[0] != k[0]] + [k]
        return self

    def on(self, path, *times_values):
        """Active track: pairs (t, bool)."""
        return self.key(path, "active", *[(t, bool(v)) for t, v in times_values])

    def pos(self, path, *keys):
        """keys: (t, x, y) or (t, x, y, ease)."""
        self.key(path, "position.x", *[(k[0], k[1]) + tuple(k[3:]) for k in keys])
        self.key(path, "position.y", *[(k[0], k[2]) + tuple(k[3:]) for k in keys])
        return self

    def rot(self, path, *keys):
        return self.key(path, "rotation", *keys)

    def se(self, t, n):
        self.events.append({"time": round(t, 4), "function": "SetSE", "int": n})
        return self

    def music(self, t, n):
        """Starts looping battle music n (the win or lose piece) on the battle's sound player."""
        self.events.append({"time": round(t, 4), "function": "SetBGMLoop", "int": n})
        return self

    def write(self, comment=None):
        if comment is not None:
            self.comment = comment
        tracks = []
        for (path, prop), keys in self.tracks.items():
            keys = sorted(keys, key=lambda k: k[0])
            tracks.append({"path": path, "property": prop, "keys": keys})
        doc = {"length": round(self.length, 4), "loop": self.loop, "tracks": tracks}
        if self.events:
            doc["events"] = self.events
        write("anim/clips/%s.json" % self.name, doc, self.comment, flat=True)
        return self.name


# ---- arms ---------------------------------------------------------------------------------------

def _eased(ease, u):
    """The share of the way to the next key at fraction u, as the game's animator has it."""
    if ease == "step":
        return 0.0
    if ease == "in":
        return u * u * u
    if ease == "out":
        return 1 - (1 - u) ** 3
    if ease == "inout":
        return 4 * u * u * u if u < 0.5 else 1 - 4 * (1 - u) ** 3
    if ease == "overshoot":
        c1 = 1.70158
        v = u - 1
        return 1 + (c1 + 1) * v * v * v + c1 * v * v
    return u


def sample(keys, t):
    keys = sorted(keys, key=lambda k: k[0])
    if t <= keys[0][0]:
        return keys[0][1]
    for a, b in zip(keys, keys[1:]):
        if t < b[0]:
            if b[0] <= a[0]:
                return a[1]
            return a[1] + (b[1] - a[1]) * _eased(a[2] if len(a) > 2 else "linear", (t - a[0]) / (b[0] - a[0]))
    return keys[-1][1]


class Arm:
    """An arm joining a shoulder, fixed on the body, to the wrist of a hand the clips move: an
    upper arm and a forearm of sleeve, bent at the elbow (outwards and down) while the hand
    is within reach and stretched straight past it. Its keys are worked out from the hand's,
    frame by frame, so it never comes apart from the hand or the body."""

    def __init__(self, hand, upper, fore, shoulder, side, wrist, length, width):
        self.hand, self.upper, self.fore = hand, upper, fore
        self.shoulder, self.side, self.wrist = shoulder, side, wrist
        self.length, self.width = length, width  # of each of the two segments

    def wrist_at(self, x, y, rot):
        r = math.radians(rot)
        return (x + math.sin(r) * self.wrist, y - math.cos(r) * self.wrist)

    def solve(self, wx, wy, prev=None):
        sx, sy = self.shoulder
        dx, dy = wx - sx, wy - sy
        d = max(math.hypot(dx, dy), 1e-3)
        ux, uy = dx / d, dy / d
        a = self.length
        if d >= 2 * a:
            return (sx + ux * d / 2, sy + uy * d / 2)
        al = math.acos(d / (2 * a))
        cands = []
        for sg in (1, -1):
            c, s_ = math.cos(sg * al), math.sin(sg * al)
            cands.append((sx + a * (ux * c - uy * s_), sy + a * (ux * s_ + uy * c)))
        if prev is not None:
            return min(cands, key=lambda e: math.hypot(e[0] - prev[0], e[1] - prev[1]))
        return max(cands, key=lambda e: self.side * (e[0] - sx) - (e[1] - sy))

    def segment(self, p0, p1):
        """Position, rotation and length scale of a sleeve from p0 to p1, its ends running on
        by half its width so the joints are covered."""
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        d = max(math.hypot(dx, dy), 1e-3)
        ux, uy = dx / d, dy / d
        h = self.width / 2
        return (p0[0] - ux * h, p0[1] - uy * h, math.degrees(math.atan2(-dx, dy)), (d + 2 * h) / 100.0)

    def pose(self, x, y, rot, prev=None):
        w = self.wrist_at(x, y, rot)
        e = self.solve(w[0], w[1], prev)
        return e, self.segment(self.shoulder, e), self.segment(e, w)

    def add_to(self, c):
        tr = [c.tracks.get((self.hand, p)) for p in ("position.x", "position.y", "rotation")]
        if not all(tr):
            return  # the clip leaves this hand, and so its arm, as the state before left them
        times = set(k[0] for t in tr for k in t)
        n = int(round(c.length * FPS))
        times |= set(round(i / FPS, 4) for i in range(n + 1))
        times = sorted(t for t in times if t <= c.length + 1e-6)
        prev = None
        up, fo = [], []
        for t in times:
            prev, u, f = self.pose(*[sample(k, t) for k in tr], prev=prev)
            up.append((t,) + u)
            fo.append((t,) + f)
        for path, keys in ((self.upper, up), (self.fore, fo)):
            for i, prop in enumerate(("position.x", "position.y", "rotation", "scale.y")):
                c.tracks[(path, prop)] = [_key((k[0], float(k[1 + i]))) for k in _thin(keys, i + 1)]


def _thin(keys, i):
    """Keeps only the keys a straight line between the kept ones would miss (by a fifth of a
    unit, a tenth of a degree, a five-hundredth of the length), so a still arm is a couple of
    keys and a moving one stays on its hand."""
    tol = {3: 0.1, 4: 0.002}.get(i, 0.2)

    def fits(a, e):
        ta, te = keys[a][0], keys[e][0]
        return all(abs(keys[a][i] + (keys[e][i] - keys[a][i]) * (keys[m][0] - ta) / (te - ta) - keys[m][i]) <= tol
                   for m in range(a + 1, e))

    out, a = [keys[0]], 0
    while a < len(keys) - 1:
        e = a + 1
        while e + 1 < len(keys) and fits(a, e + 1):
            e += 1
        out.append(keys[e])
        a = e
    return out


class Fighter:
    """The clips of one fighter. A pose a state does not set would stay as the state before
    left it, so every clip gets a key at 0 for everything any of its sister clips animates:
    the value of `rest`, or nothing where rest is None (left to the battle's face change) or
    the clip keeps it on purpose."""

    def __init__(self, controller_name, rest, arms=()):
        self.controller_name, self.rest = controller_name, rest
        self.arms = arms
        self.clips = []

    def add(self, clip, comment):
        clip.comment = comment
        self.clips.append(clip)
        return clip.name

    def write(self, states, default, comment):
        animated = set()
        for c in self.clips:
            animated |= set(c.tracks)
        for c in self.clips:
            for tr in sorted(animated - set(c.tracks) - c.keep):
                if tr not in self.rest:
                    raise KeyError("%s: no rest value for %s %s" % (c.name, tr[0], tr[1]))
                if self.rest[tr] is not None:
                    c.key(tr[0], tr[1], (0, self.rest[tr]))
            for a in self.arms:
                a.add_to(c)
            c.write()
        controller(self.controller_name, states, default, comment)


def controller(name, clips, default, comment):
    write("anim/%s.json" % name,
          {"default": default, "states": [{"name": c, "clip": c} for c in clips]}, comment)


def hand(c, path, *keys):
    """keys: (t, x, y, rot) or (t, x, y, rot, ease)."""
    c.pos(path, *[(k[0], k[1], k[2]) + tuple(k[4:]) for k in keys])
    c.rot(path, *[(k[0], k[3]) + tuple(k[4:]) for k in keys])
    return c


def wobble(t0, t1, base, amp, n, ease="inout"):
    """Keys from t0 to t1 swinging n times about `base` by +-amp (a tuple or a number), ending
    on base: a tremble, a sway, a laugh."""
    keys = []
    for i in range(n + 1):
        t = t0 + (t1 - t0) * i / n
        s = 0 if i in (0, n) else (1 if i % 2 else -1)
        if isinstance(base, tuple):
            keys.append((t,) + tuple(b + s * a for b, a in zip(base, amp)) + (ease,))
        else:
            keys.append((t, base + s * amp, ease))
    return keys


# ---- the heroine, Virl -----------------------------------------------------------------------

# Rig-local poses (the rig sits at the template root; world = root + local).
V_ROOT = [560, -380]
V_HAND_REST = (-230, 120, 0)
V_HAND_L_REST = (200, 100, 0)
V_READY = (-250, 300, 20)
V_DRAWN = (-145, 372, 46)     # cocked back for the slap: where the press pose ends, the slap starts
V_LOW = (-700, 40, -20)       # the slapping hand's way back, low under the opponent's chin
V_GRAB_L = (-760, 170, 20)    # her free hand holding the opponent through the rush
# The opponent's cheek, seen from her rig: world (-315, -5).
V_CHEEK = (-875, 375)

V_REST = {
    ("Rig", "position.x"): 0, ("Rig", "position.y"): 0, ("Rig", "rotation"): 0,
    ("Rig", "scale.x"): 1, ("Rig", "scale.y"): 1, ("Rig/Head", "rotation"): 0,
    ("Rig/HandR", "position.x"): V_HAND_REST[0], ("Rig/HandR", "position.y"): V_HAND_REST[1],
    ("Rig/HandR", "rotation"): 0,
    ("Rig/HandL", "position.x"): V_HAND_L_REST[0], ("Rig/HandL", "position.y"): V_HAND_L_REST[1],
    ("Rig/HandL", "rotation"): 0,
    ("Rig/HurtFlash", "active"): False, ("Rig/HurtFlash", "alpha"): 1,
    ("Rig/Shield", "active"): False, ("Rig/Shield", "alpha"): 1, ("Rig/Shield", "scale.xy"): 1,
    ("Rig/Swoosh", "active"): False, ("Rig/Swoosh", "alpha"): 1,
    ("Rig/Sparkle", "active"): False, ("Rig/Sparkle", "alpha"): 1, ("Rig/Sparkle", "scale.xy"): 1,
    ("Rig/Sparkle", "position.x"): -880, ("Rig/Sparkle", "position.y"): 380,
    ("Rig/Stars", "active"): False, ("Rig/Stars", "rotation"): 0,
    ("Rig/Sweat", "active"): False,
}
# The press pose moves only the slapping hand: the rest of her stays as the ready pose or
# the grab of a rush left it.
V_SET2_KEEPS = [("Rig", p) for p in ("position.x", "position.y", "rotation", "scale.x", "scale.y")] + \
    [("Rig/Head", "rotation"), ("Rig/HandL", "position.x"), ("Rig/HandL", "position.y"), ("Rig/HandL", "rotation")]


V_ARMS = [Arm("Rig/HandR", "Rig/ArmR", "Rig/ForeR", (-165, 130), -1, 70, 130, art.ARM_W),
          Arm("Rig/HandL", "Rig/ArmL", "Rig/ForeL", (165, 130), 1, 59, 130, art.ARM_W)]


def virl_clips():
    F = Fighter("fighter_virl", V_REST, V_ARMS)
    out = {}
    C = V_CHEEK

    c = Clip("v_start", 1.0)
    c.key("Rig", "position.x", (0, 420), (0.5, 70, "out"), (0.74, -12, "inout"), (0.92, 0))
    c.key("Rig", "position.y", (0, -24, "out"), (0.125, 0, "in"), (0.25, -24, "out"), (0.375, 0, "in"),
          (0.5, -24, "out"), (0.72, 4, "inout"), (0.92, 0))
    c.rot("Rig", (0, -2, "inout"), (0.25, 2, "inout"), (0.5, -2, "inout"), (0.74, 1, "inout"), (0.92, 0))
    c.rot("Rig/Head", (0, 3, "inout"), (0.25, -3, "inout"), (0.5, 3, "inout"), (0.85, 0))
    hand(c, "Rig/HandR", (0, -230, 95, -12, "inout"), (0.25, -230, 140, 10, "inout"), (0.5, -230, 95, -12, "inout"),
         (0.85, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, 200, 130, 10, "inout"), (0.25, 200, 80, -10, "inout"), (0.5, 200, 130, 10, "inout"),
         (0.85, *V_HAND_L_REST))
    out["start"] = F.add(c, "Virl walks in from the right, a bounce in each step, and settles.")

    waits = []
    for band in range(4):
        tired = band / 3.0
        L = 2.0 - 0.2 * band
        c = Clip("v_wait%d" % band, L, loop=True)
        sag, breath = -12 * tired, 8 + 4 * tired
        c.key("Rig", "position.x", (0, -5 * tired, "inout"), (L / 2, 5 * tired, "inout"), (L, -5 * tired))
        c.key("Rig", "position.y", (0, sag, "inout"), (L / 2, sag + breath, "inout"), (L, sag))
        c.rot("Rig", (0, 1.5 * tired, "inout"), (L / 2, -1.5 * tired, "inout"), (L, 1.5 * tired))
        c.rot("Rig/Head", (0, -6 * tired, "inout"), (L / 2, -6 * tired + 3, "inout"), (L, -6 * tired))
        hand(c, "Rig/HandR", (0, -230, 120 - 30 * tired, 0, "inout"), (L / 2, -230, 132 - 30 * tired, 4, "inout"),
             (L, -230, 120 - 30 * tired, 0))
        hand(c, "Rig/HandL", (0, 200, 100 - 30 * tired, 0, "inout"), (L / 2, 200, 110 - 30 * tired, -3, "inout"),
             (L, 200, 100 - 30 * tired, 0))
        c.on("Rig/Sweat", (0, band >= 2))
        waits.append(F.add(c, "Virl at rest, HP band %d: the lower her HP, the more she sags, sways and "
                              "pants." % band))
    out["wait"] = waits

    c = Clip("v_set", 1.6, loop=True)
    c.key("Rig", "position.y", (0, 0, "inout"), (0.8, 6, "inout"), (1.6, 0))
    c.rot("Rig/Head", (0, 0, "inout"), (0.8, 2, "inout"), (1.6, 0))
    hand(c, "Rig/HandR", (0, *V_READY, "inout"), (0.8, V_READY[0] + 4, V_READY[1] + 16, V_READY[2] + 5, "inout"),
         (1.6, *V_READY))
    out["set"] = F.add(c, "Ready to slap: her hand raised, swaying a little.")

    # Not a loop: the hand cocks back once and holds there until the finger lets go.
    c = Clip("v_set2", 0.6, keep=V_SET2_KEEPS)
    hand(c, "Rig/HandR", (0, *V_READY, "overshoot"), (0.1, *V_DRAWN, "inout"),
         (0.35, V_DRAWN[0] + 4, V_DRAWN[1] + 5, V_DRAWN[2] + 2, "inout"), (0.6, *V_DRAWN))
    out["set2"] = F.add(c, "The finger is down: her hand snaps back for the swing and holds there.")

    c = Clip("v_attack", 0.45)
    c.key("Rig", "position.x", (0, 0), (0.05, -40, "out"), (0.13, -55, "inout"), (0.45, 0))
    c.rot("Rig", (0, -2), (0.05, 4, "out"), (0.14, 6, "inout"), (0.45, 0))
    c.rot("Rig/Head", (0, -4), (0.05, 4, "out"), (0.14, 8, "inout"), (0.45, 0))
    hand(c, "Rig/HandR", (0, *V_DRAWN), (0.05, C[0], C[1], -30, "out"), (0.12, C[0] - 280, C[1] - 150, -70, "inout"),
         (0.17, C[0] - 290, C[1] - 170, -68, "inout"), (0.3, *V_LOW, "inout"), (0.45, *V_READY))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.06, 228, 80, 14, "inout"), (0.45, *V_HAND_L_REST))
    c.on("Rig/Swoosh", (0, True), (0.18, False))
    c.key("Rig/Swoosh", "alpha", (0, 1), (0.06, 1, "in"), (0.18, 0))
    out["attack"] = F.add(c, "A slap: the hand whips across her opponent's cheek in three frames, follows "
                             "through past the face and comes back under the chin to the ready pose.")

    c = Clip("v_critical", 0.6)
    c.key("Rig", "position.x", (0, 0, "in"), (0.03, 12), (0.075, -70), (0.105, -72, "out"), (0.22, -85, "inout"),
          (0.6, 0))
    c.key("Rig", "position.y", (0, 0), (0.075, 10, "inout"), (0.6, 0))
    c.rot("Rig", (0, -3, "in"), (0.03, -4), (0.075, 6), (0.105, 6, "out"), (0.22, 9, "inout"), (0.6, 0))
    c.rot("Rig/Head", (0, -6), (0.075, 6), (0.105, 6, "out"), (0.22, 10, "inout"), (0.6, 0))
    hand(c, "Rig/HandR", (0, *V_DRAWN, "in"), (0.03, V_DRAWN[0] + 25, V_DRAWN[1] + 25, 56),
         (0.075, C[0], C[1], -35), (0.105, C[0] - 25, C[1] - 6, -40, "out"),
         (0.2, C[0] - 330, C[1] - 180, -85, "inout"), (0.28, C[0] - 340, C[1] - 195, -82, "inout"),
         (0.43, *V_LOW, "inout"), (0.6, *V_READY))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.08, 235, 70, 18, "inout"), (0.6, *V_HAND_L_REST))
    c.on("Rig/Swoosh", (0, True), (0.24, False))
    c.key("Rig/Swoosh", "alpha", (0, 1), (0.1, 1, "in"), (0.24, 0))
    c.on("Rig/Sparkle", (0, False), (0.075, True), (0.34, False))
    c.key("Rig/Sparkle", "scale.xy", (0, 0.4), (0.075, 0.4, "overshoot"), (0.15, 1.1, "inout"), (0.34, 0.7))
    c.key("Rig/Sparkle", "alpha", (0, 1), (0.16, 1, "in"), (0.34, 0))
    out["critical"] = F.add(c, "A critical slap: a flick further back, a harder blow that sticks on the cheek "
                               "for two frames, a bigger follow-through and a sparkle.")

    c = Clip("v_damage", 0.5)
    c.key("Rig", "position.x", (0, 0, "out"), (0.07, 70, "inout"), (0.24, -8, "inout"), (0.38, 3, "inout"), (0.5, 0))
    c.key("Rig", "position.y", (0, 0, "out"), (0.07, -14, "inout"), (0.3, 2, "inout"), (0.5, 0))
    c.rot("Rig", (0, 0, "out"), (0.07, -7, "inout"), (0.26, 2, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, 0, "out"), (0.1, -20, "inout"), (0.3, 4, "inout"), (0.5, 0))
    hand(c, "Rig/HandR", (0, *V_HAND_REST, "out"), (0.08, -190, 170, -25, "inout"), (0.5, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.08, 235, 150, 25, "inout"), (0.5, *V_HAND_L_REST))
    c.on("Rig/HurtFlash", (0, True), (0.22, False))
    c.key("Rig/HurtFlash", "alpha", (0, 1), (0.1, 1, "in"), (0.22, 0.2))
    out["damage"] = F.add(c, "Virl is slapped: she is knocked to the right, her head a beat behind, and "
                             "rocks back.")

    c = Clip("v_damagec", 0.8)
    c.key("Rig", "position.x", (0, 0, "out"), (0.08, 125, "inout"), (0.3, -14, "inout"), (0.5, 8, "inout"),
          (0.65, -3, "inout"), (0.8, 0))
    c.key("Rig", "position.y", (0, 0, "out"), (0.08, -26, "inout"), (0.35, 4, "inout"), (0.8, 0))
    c.rot("Rig", (0, 0, "out"), (0.08, -10, "inout"), (0.32, 4, "inout"), (0.55, -2, "inout"), (0.8, 0))
    c.rot("Rig/Head", (0, 0, "out"), (0.12, -26, "inout"), (0.36, 8, "inout"), (0.6, -3, "inout"), (0.8, 0))
    hand(c, "Rig/HandR", (0, *V_HAND_REST, "out"), (0.09, -170, 210, -40, "inout"), (0.4, -220, 110, 5, "inout"),
         (0.8, *V_HAND_REST))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.09, 250, 190, 40, "inout"), (0.4, 205, 95, -5, "inout"),
         (0.8, *V_HAND_L_REST))
    c.on("Rig/HurtFlash", (0, True), (0.32, False))
    c.key("Rig/HurtFlash", "alpha", (0, 1), (0.14, 1, "in"), (0.32, 0.2))
    c.on("Rig/Stars", (0, True))
    c.rot("Rig/Stars", (0, 0), (0.8, -220))
    out["damagec"] = F.add(c, "Virl takes a critical blow: a big recoil, two rocks to settle, and stars.")

    c = Clip("v_guard", GUARD_LEN)
    c.key("Rig", "position.x", (0, 0, "out"), (0.07, 22, "inout"), (0.3, 14, "inout"), (GUARD_LEN, 10))
    c.rot("Rig", (0, 0, "out"), (0.07, -3, "inout"), (GUARD_LEN, -1))
    c.rot("Rig/Head", (0, 4))
    hand(c, "Rig/HandR", (0, -140, 250, 60, "overshoot"), (0.08, -90, 320, 75, "inout"), (GUARD_LEN, -100, 310, 70))
    hand(c, "Rig/HandL", (0, 80, 230, -50, "overshoot"), (0.08, 30, 300, -65, "inout"), (GUARD_LEN, 40, 290, -60))
    # The shield glows for the half of the pose that still blocks a blow.
    c.on("Rig/Shield", (0, True), (GUARD_LEN / 2, False))
    c.key("Rig/Shield", "alpha", (0, 1), (GUARD_LEN / 2 - 0.05, 0.85, "in"), (GUARD_LEN / 2, 0.6))
    c.key("Rig/Shield", "scale.xy", (0, 0.6, "overshoot"), (0.1, 1.0, "inout"), (GUARD_LEN / 2, 1.04))
    c.se(0, SE_GUARD)
    out["guard"] = F.add(c, "Guard: both hands snap up; the shield pops and glows while the guard still blocks.")

    c = Clip("v_capture", 0.6)
    c.key("Rig", "position.x", (0, 0, "out"), (0.08, 25, "in"), (0.2, -85, "inout"), (0.35, -55, "inout"), (0.6, -60))
    c.rot("Rig", (0, 0, "out"), (0.08, -3, "in"), (0.2, 5, "inout"), (0.6, 1))
    c.rot("Rig/Head", (0, 0, "out"), (0.08, -4, "in"), (0.2, 6, "inout"), (0.6, 2))
    hand(c, "Rig/HandR", (0, *V_READY, "out"), (0.08, -180, 340, 30, "in"), (0.2, -990, 265, -22, "inout"),
         *wobble(0.3, 0.6, (-952, 250, -20), (5, 6, 2), 3))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.08, 230, 120, 10, "in"), (0.2, -790, 185, 22, "inout"),
         (0.35, -755, 168, 18, "inout"), (0.6, *V_GRAB_L))
    c.se(0, SE_CAPTURE).se(0.25, SE_RUSH)
    out["capture"] = F.add(c, "Virl grabs her dizzy opponent: a little lean back, a lunge, and a firm hold.")

    rushl, rushr = [], []
    for i, dy in enumerate([0, 50, -40]):
        c = Clip("v_rushl%d" % i, 0.18)
        c.key("Rig", "position.x", (0, -72, "out"), (0.06, -50, "inout"), (0.18, -54))
        c.rot("Rig", (0, 1, "out"), (0.06, -2, "inout"), (0.18, -1))
        c.rot("Rig/Head", (0, -2, "out"), (0.06, 4, "inout"), (0.18, 3))
        hand(c, "Rig/HandR", (0, C[0] - 175, C[1] + dy, 160, "out"), (0.07, C[0] + 70, C[1] + dy - 10, 150, "inout"),
             (0.18, C[0] + 85, C[1] + dy - 16, 148))
        hand(c, "Rig/HandL", (0, *V_GRAB_L, "out"), (0.06, V_GRAB_L[0] + 12, V_GRAB_L[1] + 6, 24, "inout"),
             (0.18, *V_GRAB_L))
        if i == 1:
            c.on("Rig/Swoosh", (0, True), (0.12, False))
            c.key("Rig/Swoosh", "alpha", (0, 1, "in"), (0.12, 0))
        rushl.append(F.add(c, "Rush: a back-hand slap, the finger swept right; her body follows the hand."))
        c = Clip("v_rushr%d" % i, 0.18)
        c.key("Rig", "position.x", (0, -54, "out"), (0.06, -76, "inout"), (0.18, -72))
        c.rot("Rig", (0, -1, "out"), (0.06, 2, "inout"), (0.18, 1))
        c.rot("Rig/Head", (0, 3, "out"), (0.06, -3, "inout"), (0.18, -2))
        hand(c, "Rig/HandR", (0, C[0] + 85, C[1] + dy, -20, "out"), (0.07, C[0] - 160, C[1] + dy - 10, -40, "inout"),
             (0.18, C[0] - 175, C[1] + dy - 16, -42))
        hand(c, "Rig/HandL", (0, *V_GRAB_L, "out"), (0.06, V_GRAB_L[0] - 12, V_GRAB_L[1] + 6, 16, "inout"),
             (0.18, *V_GRAB_L))
        if i == 2:
            c.on("Rig/Swoosh", (0, True), (0.12, False))
            c.key("Rig/Swoosh", "alpha", (0, 1, "in"), (0.12, 0))
        rushr.append(F.add(c, "Rush: a forehand slap, the finger swept left; her body follows the hand."))
    out["rushl"], out["rushr"] = rushl, rushr

    c = Clip("v_rushend", 1.0)
    c.key("Rig", "position.x", (0, -50, "inout"), (1.0, 0))
    c.rot("Rig/Head", (0, 2, "inout"), (0.3, -5, "inout"), (1.0, -3))
    hand(c, "Rig/HandR", (0, -560, 380, 10, "overshoot"), (0.3, -415, 545, 30, "inout"),
         *wobble(0.45, 1.0, (-412, 548, 31), (3, 6, 2), 4)[1:])
    hand(c, "Rig/HandL", (0, *V_GRAB_L, "inout"), (0.3, *V_HAND_L_REST))
    c.on("Rig/Sparkle", (0, True), (0.6, False))
    c.pos("Rig/Sparkle", (0, -420, 660))  # at her raised hand
    c.key("Rig/Sparkle", "scale.xy", (0, 0.4, "overshoot"), (0.2, 0.9, "inout"), (0.6, 0.7))
    c.key("Rig/Sparkle", "alpha", (0, 1), (0.4, 1, "in"), (0.6, 0))
    out["rushend"] = F.add(c, "The rush is over: she lets go and raises her hand high for the finishing blow.")

    c = Clip("v_win", 1.6, loop=True)
    c.key("Rig", "position.y", (0, 0, "out"), (0.3, 48, "in"), (0.55, 0, "out"), (0.7, 0, "out"), (0.95, 24, "in"),
          (1.2, 0, "inout"), (1.6, 0))
    # Squashed as she lands, stretched as she takes off: what one axis loses the other gains.
    squash = [(0, 0.05, "out"), (0.12, -0.035, "inout"), (0.3, 0, "in"), (0.55, 0.05, "out"), (0.7, 0, "out"),
              (0.8, -0.025, "inout"), (0.95, 0, "in"), (1.2, 0.04, "inout"), (1.6, 0.05)]
    c.key("Rig", "scale.y", *[(t, 1 - a) + tuple(e) for t, a, *e in squash])
    c.key("Rig", "scale.x", *[(t, 1 + a) + tuple(e) for t, a, *e in squash])
    c.rot("Rig/Head", (0, 4, "inout"), (0.55, -4, "inout"), (1.2, 4, "inout"), (1.6, 4))
    hand(c, "Rig/HandR", (0, -160, 460, 30, "inout"), (0.3, -170, 535, 16, "inout"), (0.55, -160, 460, 30, "inout"),
         (0.95, -165, 505, 22, "inout"), (1.2, -160, 460, 30), (1.6, -160, 460, 30))
    hand(c, "Rig/HandL", (0, 210, 380, -30, "inout"), (0.3, 220, 450, -16, "inout"), (0.55, 210, 380, -30, "inout"),
         (0.95, 215, 420, -22, "inout"), (1.2, 210, 380, -30), (1.6, 210, 380, -30))
    c.on("Rig/Sparkle", (0, True))
    c.pos("Rig/Sparkle", (0, -40, 600))
    c.key("Rig/Sparkle", "scale.xy", (0, 0.7, "inout"), (0.3, 1.05, "inout"), (0.8, 0.8, "inout"), (1.1, 1.0, "inout"),
          (1.6, 0.7))
    out["win"] = F.add(c, "Virl wins: both hands up, a big hop and a small one, squashing as she lands.")

    c = Clip("v_dead", 1.2)
    c.key("Rig", "position.x", (0, 0, "out"), (0.12, 70, "inout"), (0.4, 40, "inout"), (0.55, 60, "in"),
          (1.0, 85, "out"), (1.2, 80))
    c.key("Rig", "position.y", (0, 0, "out"), (0.12, -20, "inout"), (0.4, -5, "inout"), (0.55, -30, "in"),
          (1.0, -340, "out"), (1.1, -316, "in"), (1.2, -325))
    c.rot("Rig", (0, 0, "out"), (0.12, -6, "inout"), (0.4, 2, "inout"), (0.55, 0, "in"), (1.0, -16))
    c.rot("Rig/Head", (0, 0, "out"), (0.12, -16, "inout"), (0.45, -6, "in"), (1.0, -28))
    hand(c, "Rig/HandR", (0, *V_HAND_REST, "out"), (0.12, -190, 170, -25, "inout"), (0.5, -210, 100, -20, "in"),
         (1.0, -260, 40, -40))
    hand(c, "Rig/HandL", (0, *V_HAND_L_REST, "out"), (0.12, 235, 150, 25, "inout"), (0.5, 220, 80, 20, "in"),
         (1.0, 260, 30, 40))
    c.on("Rig/HurtFlash", (0, True), (0.3, False))
    c.key("Rig/HurtFlash", "alpha", (0, 1), (0.15, 1, "in"), (0.3, 0.2))
    c.on("Rig/Stars", (0, True))
    c.rot("Rig/Stars", (0, 0), (1.2, -300))
    c.music(0.7, BGM_LOSE)
    out["dead"] = F.add(c, "Virl is beaten: knocked back, she wobbles, her knees give and she sinks out of "
                           "the picture.")

    clips = [out["start"], *out["wait"], out["set"], out["set2"], out["attack"], out["critical"], out["damage"],
             out["damagec"], out["guard"], out["capture"], *out["rushl"], *out["rushr"], out["rushend"], out["win"],
             out["dead"]]
    F.write(clips, out["start"], "The heroine Virl: one state per animation of her table.")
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
E_HIT_BAR = (92, 232)      # upright, from her brow to her jaw, just inside the edge of her face
E_CRIT_BAR = (64, 215)     # upright, through the blush of her cheek: the sweet spot
# The swipe hint: an arrow whose point is 73 units left of its centre. At rest it points at
# the bars from the right at the critical bar's height, where a slap is best; in her idle
# it sweeps right to left across her cheek, as a slap goes, and the critical bar lights
# up as the point reaches it. Only the arrow and the bar's colour move: the bars'
# transforms are the judgement's geometry.
HINT_TIP = 73
HINT_REST_X = E_HIT_BAR[0] + 20 + HINT_TIP     # point just right of the hit bar
HINT_FROM_X = E_HIT_BAR[0] + 165 + HINT_TIP    # a sweep starts out past her cheek ...
HINT_TO_X = E_CRIT_BAR[0] + 13 + HINT_TIP      # ... and ends with its point on the critical bar
HINT_Y = E_CRIT_BAR[1]
HINT_SWEEP = 0.7                                # seconds, two sweeps to each idle loop
MARKER_ALPHA = 0.6                              # the bars' sprite alpha (their templates)
E_CAPTURE = (0, 430)     # above her head, among the dizzy stars

RUSH_FACES = ["face2_p", "face3_p", "face4_p", "face4_c"]
GLINT_L, GLINT_R = "Rig/HandL/Glint", "Rig/HandR/Glint"
GLINTS = [GLINT_L, GLINT_R]
FX = ["Stars", "GuardCue", "CounterCue", "CritAura", "Sweat"]

GLINT_AT = (0, 50)                 # on the hand, by the fingertips
E_HIPS_L = (200, -10, 30)          # hands on her hips: the pose of her turn
E_HIPS_R = (-200, -10, -30)
E_COCK_L = (310, 365, -48)         # the striking hand drawn back high, on the heroine's side
E_COCK_R = (-310, 365, 48)
E_BRACE_R = (-235, -40, -15)       # the other hand while one winds up and strikes
E_BRACE_L = (235, -40, 15)
E_DANGLE_L = (220, -110, 20)       # dizzy: hands hanging
E_DANGLE_R = (-220, -110, -20)


def e_arms(n):
    lk = art.OPP_LOOKS[n - 1]
    w, h = lk["body_size"]
    sx, sy = w * 0.46 - 40, lk["body_y"] + h / 2 - 130
    return [Arm("Rig/HandL", "Rig/ArmL", "Rig/ForeL", (sx, sy), 1, 60, 125, art.ARM_W),
            Arm("Rig/HandR", "Rig/ArmR", "Rig/ForeR", (-sx, sy), -1, 60, 125, art.ARM_W)]


def e_rest():
    r = {("Rig", "position.x"): 0, ("Rig", "position.y"): 0, ("Rig", "rotation"): 0,
         ("Rig/Head", "position.x"): E_HEAD[0], ("Rig/Head", "position.y"): E_HEAD[1], ("Rig/Head", "rotation"): 0,
         ("Rig/Head", "scale.x"): 1, ("Rig/Head", "scale.y"): 1,
         ("Rig/HandL", "position.x"): E_HAND_L_REST[0], ("Rig/HandL", "position.y"): E_HAND_L_REST[1],
         ("Rig/HandL", "rotation"): 0,
         ("Rig/HandR", "position.x"): E_HAND_R_REST[0], ("Rig/HandR", "position.y"): E_HAND_R_REST[1],
         ("Rig/HandR", "rotation"): 0,
         ("Rig/Guide", "active"): False, ("Rig/Guide/SwipeHint", "alpha"): 0.95,
         ("Rig/Guide/SwipeHint", "position.x"): HINT_REST_X, ("Rig/Guide/SwipeHint", "position.y"): HINT_Y,
         ("Rig/Guide/CritBar", "alpha"): MARKER_ALPHA,
         ("Rig/Head/Stars", "rotation"): 0, ("Rig/Head/Stars", "scale.xy"): 1,
         ("Rig/GuardCue", "scale.xy"): 1, ("Rig/CounterCue", "scale.xy"): 1,
         ("Rig/CritAura", "scale.xy"): 1, ("Rig/CritAura", "alpha"): 1}
    for g in GLINTS:
        r.update({(g, "active"): False, (g, "scale.xy"): 1, (g, "rotation"): 0, (g, "alpha"): 1})
    for f in RUSH_FACES + ["faceKO"]:
        r[("Rig/Head/" + f, "active")] = False
    for f in ["face2", "face3", "face4"]:
        r[("Rig/Head/" + f, "active")] = None  # the battle's face change
    for f in FX:
        r[(fx_path(f), "active")] = False
    return r


def fx_path(f):
    return "Rig/Head/" + f if f in ("Stars", "Sweat") else "Rig/" + f


def e_common(c, faces=None, guide=False, show=()):
    """Sets every face and effect at t = 0. `faces`: the damage faces to show, or None to
    leave face2..face4 to the battle's face change."""
    for f in RUSH_FACES + ["faceKO"]:
        c.on("Rig/Head/" + f, (0, f in show))
    for f in FX:
        c.on(fx_path(f), (0, f in show))
    if faces is not None:
        for f in ["face2", "face3", "face4"]:
            c.on("Rig/Head/" + f, (0, f in faces))
    c.on("Rig/Guide", (0, guide))
    return c


def cue(c, path, start, end):
    """A cue flash from start to end: it pops in past its size and keeps growing a little."""
    start = max(0.0, start)
    c.on(path, (0, False), (start, True), (end, True))
    c.key(path, "scale.xy", (start, 0.5, "overshoot"), (start + 0.1, 1.0, "inout"), (end, 1.08))


def telegraph(c, glints, t0, opens, end, full=True):
    """The wind-up's telegraph on clip c: from t0 the glints of the striking hands grow and
    spin faster and the ticks come, until the guard window opens at `opens` with the "go"
    and the glint's flare; the flare holds to `end`. A feint (full=False) stops at `end`
    before the window: the glint dies away and no "go" comes."""
    lead = opens - t0
    for t, tick in TELL_TICKS:
        if not full and t0 + lead * t >= end:
            break
        c.se(t0 + lead * t, tick)
    if full:
        c.se(opens, SE_TELL_GO)
    for g in glints:
        if full:
            c.on(g, (0, False), (t0, True), (c.length, True))
            c.key(g, "scale.xy", (0, 0.3), (t0, 0.3, "in"), (opens, 1.0, "overshoot"), (opens + 0.08, 1.5, "inout"),
                  (c.length, 1.25))
            c.key(g, "alpha", (0, 0.55), (t0, 0.55, "in"), (opens, 1.0))
            c.rot(g, (0, 0), (t0, 0, "in"), (opens, 150, "out"), (c.length, 210))
        else:
            grown = (end - t0) / lead  # how far towards the flare the feint got
            c.on(g, (0, False), (t0, True), (end + 0.15, False))
            c.key(g, "scale.xy", (0, 0.3), (t0, 0.3, "in"), (end, 0.3 + 0.7 * grown, "in"), (end + 0.15, 0.05))
            c.key(g, "alpha", (0, 0.55), (t0, 0.55, "in"), (end, 0.55 + 0.45 * grown, "in"), (end + 0.15, 0))
            c.rot(g, (0, 0), (t0, 0, "in"), (end, 150 * grown))


def hint_sweeps(c, length):
    """Two sweeps of the swipe hint in an idle loop of `length` seconds: the arrow fades in
    past her cheek, slides right to left like a slap and fades as its point reaches the
    critical bar, which flashes."""
    x, a, bar = [], [], []
    for t0 in (0.0, length / 2):
        t1 = t0 + HINT_SWEEP
        x += [(t0, HINT_FROM_X, "inout"), (t1, HINT_TO_X, "step")]
        a += [(t0, 0.0, "out"), (t0 + 0.15, 0.95), (t1 - 0.18, 0.95, "in"), (t1, 0.0)]
        bar += [(t0, MARKER_ALPHA), (t1 - 0.2, MARKER_ALPHA, "out"), (t1 - 0.1, 1.0, "inout"),
                (t1 + 0.3, MARKER_ALPHA)]
    x.append((length, HINT_FROM_X))
    a.append((length, 0.0))
    bar.append((length, MARKER_ALPHA))
    c.key("Rig/Guide/SwipeHint", "position.x", *x)
    c.key("Rig/Guide/SwipeHint", "alpha", *a)
    c.key("Rig/Guide/CritBar", "alpha", *bar)


def enemy_clips(o):
    p = "e%d_" % o["no"]
    L, S = o["windup"], o["strike"]
    zest = 1.25 - 0.1 * o["no"]   # the young ones bounce more than their elders
    F = Fighter("fighter_e%d" % o["no"], e_rest(), e_arms(o["no"]))
    out = {}

    def hands(c, left, right):
        hand(c, "Rig/HandL", *left)
        hand(c, "Rig/HandR", *right)

    def head(c, *keys):  # (t, x, y) offsets from the neck
        c.pos("Rig/Head", *[(k[0], E_HEAD[0] + k[1], E_HEAD[1] + k[2]) + tuple(k[3:]) for k in keys])

    def squash(c, t, amount, back):
        """The head squashed sideways by a blow at t, back to round by t + back."""
        c.key("Rig/Head", "scale.x", (0, 1), (t, 1, "out"), (t + 0.04, 1 + amount, "inout"), (t + back, 1))
        c.key("Rig/Head", "scale.y", (0, 1), (t, 1, "out"), (t + 0.04, 1 - amount * 0.7, "inout"), (t + back, 1))

    rest_l = [(0, *E_HAND_L_REST)]
    rest_r = [(0, *E_HAND_R_REST)]

    c = e_common(Clip(p + "start", 1.0), faces=[])
    hop = 22 * zest
    c.key("Rig", "position.x", (0, -520), (0.55, 20, "out"), (0.75, -6, "inout"), (0.9, 0))
    c.key("Rig", "position.y", (0, 0, "out"), (0.14, hop, "in"), (0.28, 0, "out"), (0.42, hop, "in"), (0.56, 0, "out"),
          (0.68, 6, "inout"), (0.8, 0))
    c.rot("Rig", (0, 3, "inout"), (0.28, -3, "inout"), (0.56, 2, "inout"), (0.8, 0))
    c.rot("Rig/Head", (0, -4, "inout"), (0.28, 4, "inout"), (0.56, -3, "inout"), (0.85, 0))
    hands(c, [(0, 240, -40, 12, "inout"), (0.28, 230, -95, -10, "inout"), (0.56, 240, -40, 12, "inout"),
              (0.85, *E_HAND_L_REST)],
          [(0, -230, -95, 10, "inout"), (0.28, -240, -40, -12, "inout"), (0.56, -230, -95, 10, "inout"),
           (0.85, *E_HAND_R_REST)])
    out["start"] = F.add(c, "She skips in from the left and settles.")

    waits = []
    for band in range(4):
        Lw = 2.4 - 0.2 * band
        c = e_common(Clip(p + "wait%d" % band, Lw, loop=True),
                     faces=[] if band == 0 else ["face%d" % (band + 1)], guide=True,
                     show=("Sweat",) if band >= 2 else ())
        # The rig carries the slap markers: it only breathes; the hurt shows in the head and hands.
        c.key("Rig", "position.y", (0, 0, "inout"), (Lw / 2, 8 - 4 * band, "inout"), (Lw, 0))
        droop, sway = [0, -2, -6, -10][band], [2, 3, 4, 7][band]
        head(c, (0, 0, [0, -2, -8, -14][band], "inout"), (Lw / 2, sway * (band >= 2), [4, 2, -4, -10][band], "inout"),
             (Lw, 0, [0, -2, -8, -14][band]))
        c.rot("Rig/Head", (0, droop, "inout"), (Lw / 2, droop + sway, "inout"), (Lw, droop))
        low = [0, 8, 24, 40][band]
        hand(c, "Rig/HandL", (0, E_HAND_L_REST[0], E_HAND_L_REST[1] - low, band * 4, "inout"),
             (Lw / 2, E_HAND_L_REST[0], E_HAND_L_REST[1] - low + 8, band * 4 + 3, "inout"),
             (Lw, E_HAND_L_REST[0], E_HAND_L_REST[1] - low, band * 4))
        hand(c, "Rig/HandR", (0, E_HAND_R_REST[0], E_HAND_R_REST[1] - low, -band * 4, "inout"),
             (Lw / 2, E_HAND_R_REST[0], E_HAND_R_REST[1] - low + 8, -band * 4 - 3, "inout"),
             (Lw, E_HAND_R_REST[0], E_HAND_R_REST[1] - low, -band * 4))
        hint_sweeps(c, Lw)
        waits.append(F.add(c, "At rest in the heroine's turn, HP band %d: the lower her HP, the more hurt her "
                              "face and the more her head droops and wobbles; the guide shows where to slap." % band))
    out["wait"] = waits

    c = e_common(Clip(p + "preset", 1.4, loop=True))
    c.key("Rig", "position.x", (0, 0, "inout"), (0.7, 6, "inout"), (1.4, 0))
    c.key("Rig", "position.y", (0, 0, "inout"), (0.35, 6, "inout"), (0.7, 0, "inout"), (1.05, 6, "inout"), (1.4, 0))
    c.rot("Rig/Head", (0, -3, "inout"), (0.7, 3, "inout"), (1.4, -3))
    hands(c, [(0, *E_HIPS_L, "inout"), (0.7, E_HIPS_L[0] + 4, E_HIPS_L[1] + 6, E_HIPS_L[2] - 3, "inout"),
              (1.4, *E_HIPS_L)],
          [(0, *E_HIPS_R, "inout"), (0.7, E_HIPS_R[0] - 4, E_HIPS_R[1] + 6, E_HIPS_R[2] + 3, "inout"),
           (1.4, *E_HIPS_R)])
    out["preset"] = F.add(c, "Her turn: hands on her hips, bobbing, choosing her moment.")

    c = e_common(Clip(p + "fake", max(0.6, L * 0.9)))
    Lf = c.length
    A = Lf * 0.45
    c.key("Rig", "position.x", (0, 0, "inout"), (A, -25, "inout"), (Lf * 0.7, 8, "inout"), (Lf, 0))
    c.rot("Rig", (0, 0, "inout"), (A, 3, "inout"), (Lf, 0))
    c.rot("Rig/Head", (0, 0, "inout"), (A, 7, "inout"), (Lf * 0.7, -8, "inout"), (Lf, -3))
    hands(c, [(0, *E_HIPS_L, "out"), (A * 0.3, 190, -35, 40, "inout"), (A, 285, 330, -40, "inout"),
              (Lf * 0.7, 250, 240, -15, "inout"), (Lf, *E_HIPS_L)],
          [(0, *E_HIPS_R, "inout"), (A, *E_BRACE_R, "inout"), (Lf, *E_HIPS_R)])
    # Her telegraph starts as a real wind-up's would, and breaks off where her hand stops.
    telegraph(c, [GLINT_L], 0, L - CUE, A, full=False)
    out["fake"] = F.add(c, "A feint: she starts a wind-up, ticks and glint as for a real one, stops short of "
                           "the top, and puts her hand back on her hip with a shrug. No go, no flash: no blow "
                           "comes.")

    def windup(name, length, left=True, aura=False, comment=""):
        """The hand dips, rises with a little overshoot to the top, and trembles there,
        drawn back further and further, while the flash tells the heroine to guard."""
        c = e_common(Clip(p + name, length), show=("CritAura",) if aura else ())
        A = length - CUE            # the flash comes up when the hand reaches the top
        sgn = 1 if left else -1
        lean = 1.4 if aura else 1.0
        c.key("Rig", "position.x", (0, 0, "inout"), (A, -28 * lean, "in"), (length, -38 * lean))
        c.key("Rig", "position.y", (0, 0, "inout"), (A * 0.35, -8, "inout"), (A, 6, "inout"), (length, 8))
        c.rot("Rig", (0, 0, "inout"), (A, 4 * lean, "in"), (length, 5.5 * lean))
        c.rot("Rig/Head", (0, 0, "inout"), (A * 0.35, -3 * sgn, "inout"), (A, 8 * sgn, "in"), (length, 11 * sgn))
        hips, cock, brace = (E_HIPS_L, E_COCK_L, E_BRACE_R) if left else (E_HIPS_R, E_COCK_R, E_BRACE_L)
        dip = (hips[0] - 10 * sgn, hips[1] - 30, hips[2] + 10 * sgn)
        end = (cock[0] + 10 * sgn, cock[1] + 8, cock[2] - 4 * sgn)
        shake = 6 if aura else 4
        n = max(2, int(round(CUE / 0.05)))
        tremble = []
        for i in range(1, n + 1):
            f = i / n
            x = cock[0] + (end[0] - cock[0]) * f
            y = cock[1] + (end[1] - cock[1]) * f
            r = cock[2] + (end[2] - cock[2]) * f
            s = 0 if i == n else (1 if i % 2 else -1)
            tremble.append((A + CUE * f, x + s * shake * sgn, y + s * shake * 0.5, r + s * 2, "inout"))
        striking = [(0, *hips, "out"), (A * 0.35, *dip, "overshoot"), (A, *cock, "inout")] + tremble
        other = [(0, *(E_HIPS_R if left else E_HIPS_L), "inout"), (A, *brace)]
        hands(c, striking if left else other, other if left else striking)
        cue(c, "Rig/GuardCue", A, length)
        if aura:
            c.key("Rig/CritAura", "scale.xy", *wobble(0, length, 1.0, 0.08, max(2, int(length / 0.15))))
            c.key("Rig/CritAura", "alpha", (0, 0.3, "out"), (A, 1.0))
        telegraph(c, [GLINT_L if left else GLINT_R], 0, A, length)
        return F.add(c, comment + " From her first move the ticks and the glint on her hand build up to the "
                               "flash, which marks the moment to flick right and guard: the blow comes the "
                               "frame after the wind-up ends.")

    out["set"] = [windup("set0", L, True, comment="Wind-up with her left hand."),
                  windup("set1", L, False, comment="Wind-up with her right hand.")]
    out["setc"] = windup("setc", L + 0.25, True, aura=True,
                         comment="Critical wind-up: a red glow, a deeper lean and a harder tremble.")
    out["set2"] = windup("set2", L, True, comment="Double wind-up.")

    def strike_keys(length, left, reach=0.033):
        """The striking hand from the top of the wind-up to the heroine's face in two frames,
        through and down, then back to her hip."""
        sgn = 1 if left else -1
        cock = E_COCK_L if left else E_COCK_R
        top = (cock[0] + 10 * sgn, cock[1] + 8, cock[2] - 4 * sgn)
        hit = (E_STRIKE[0], E_STRIKE[1], -85) if left else (E_STRIKE[0] - 30, E_STRIKE[1] - 40, -100)
        through = (hit[0] + 60, hit[1] - 80, hit[2] - 12)
        back = (660, -60, -50)
        hips = E_HIPS_L if left else E_HIPS_R
        return [(0, *top), (reach, *hit, "out"), (reach + 0.08, *through, "inout"),
                (reach + 0.16, through[0] - 10, through[1] - 10, through[2], "inout"),
                (length * 0.7, *back, "inout"), (length, *hips)]

    def strike(name, length, left=True, lunge=70, comment="", aura=False):
        c = e_common(Clip(p + name, length), show=("CritAura",) if aura else ())
        sgn = 1 if left else -1
        c.key("Rig", "position.x", (0, -38 * (1.4 if aura else 1)), (0.033, lunge, "out"), (0.12, lunge + 12, "inout"),
              (length, 0))
        c.rot("Rig", (0, 5), (0.033, -6, "out"), (0.15, -4, "inout"), (length, 0))
        c.rot("Rig/Head", (0, 11 * sgn), (0.04, -6, "overshoot"), (0.2, -3, "inout"), (length, 0))
        other_hips = E_HIPS_R if left else E_HIPS_L
        brace = E_BRACE_R if left else E_BRACE_L
        other = [(0, *brace, "out"), (0.06, brace[0] - 40 * sgn, brace[1] + 30, brace[2] - 15 * sgn, "inout"),
                 (length, *other_hips)]
        hands(c, strike_keys(length, True) if left else other, other if left else strike_keys(length, False))
        if aura:
            c.on("Rig/CritAura", (0, True), (0.25, False))
            c.key("Rig/CritAura", "scale.xy", (0, 1.0, "out"), (0.1, 1.3))
            c.key("Rig/CritAura", "alpha", (0, 1), (0.1, 1, "in"), (0.25, 0))
        return F.add(c, comment)

    out["attack"] = [strike("attack0", S, True, comment="Strike with her left hand: the blow lands in the first "
                                                        "frames, follows through and she comes back to her hips."),
                     strike("attack1", S, False, comment="Strike with her right hand.")]
    out["critical"] = strike("critical", S + 0.1, True, lunge=110, aura=True, comment="Critical strike.")

    D1 = 1.1
    c = e_common(Clip(p + "double1", D1))
    c.key("Rig", "position.x", (0, -38), (0.033, 70, "out"), (0.12, 82, "inout"), (0.4, 0, "inout"),
          (D1 - CUE, -28, "in"), (D1, -38))
    c.rot("Rig", (0, 5), (0.033, -6, "out"), (0.15, -4, "inout"), (0.4, 0, "inout"), (D1 - CUE, 4, "in"), (D1, 5.5))
    c.rot("Rig/Head", (0, 11), (0.04, -6, "overshoot"), (0.2, -3, "inout"), (0.4, 0, "inout"), (D1 - CUE, -4, "in"),
          (D1, 2))
    # The first strike comes back short; then both hands go up, ready for either hand's blow.
    first = strike_keys(0.4, True)[:-2] + [(0.4, 420, 120, -40, "inout")]
    wl = [(D1 - CUE, *E_COCK_L, "inout")] + wobble(D1 - CUE, D1, E_COCK_L, (4, 2, 2), 6)[1:]
    wr = [(D1 - CUE, *E_COCK_R, "inout")] + wobble(D1 - CUE, D1, E_COCK_R, (-4, 2, -2), 6)[1:]
    hands(c, first + wl, [(0, *E_BRACE_R, "inout"), (0.4, -250, 60, 10, "inout")] + wr)
    cue(c, "Rig/GuardCue", D1 - CUE, D1)
    telegraph(c, GLINTS, 0.4, D1 - CUE, D1)
    out["double1"] = F.add(c, "Double: the first strike, then both hands wind up for the second. Guard each with "
                              "a new flick.")

    c = e_common(Clip(p + "miss", 1.4), show=("Sweat",))
    # Blocked: she recoils and stumbles; from the counter flash on, her rig
    # stands still, where the slap markers are.
    c.key("Rig", "position.x", (0, -38, "out"), (0.14, -75, "inout"), (0.36, -85, "inout"), (0.55, 10, "inout"),
          (GUARD_LEN, 0))
    c.key("Rig", "position.y", (0, 0), (0.14, -10, "inout"), (0.36, -4, "inout"), (GUARD_LEN, 0))
    c.rot("Rig", (0, 5, "out"), (0.16, 9, "inout"), (0.4, -3, "inout"), (GUARD_LEN, 0))
    c.rot("Rig/Head", (0, 0, "out"), (0.14, -16, "inout"), (0.38, 8, "inout"),
          *wobble(GUARD_LEN, 1.4, -2, 6, 4)[1:])
    head(c, (0, 0, 0), (0.14, -6, -6, "inout"), (0.38, 4, 0, "inout"), (GUARD_LEN, 0, -4, "inout"), (1.4, 0, 0))
    # Either hand may have struck: both fly up, stung, whichever it was.
    hands(c, [(0, 330, 250, -20, "out"), (0.14, 370, 330, 15, "inout"), (0.36, 300, 120, 30, "inout"),
              (GUARD_LEN, 280, 20, 20, "inout"), (1.05, 265, 40, 28, "inout"), (1.4, *E_HIPS_L)],
          [(0, -330, 250, 20, "out"), (0.14, -370, 330, -15, "inout"), (0.36, -300, 120, -30, "inout"),
           (GUARD_LEN, -280, 20, -20, "inout"), (1.05, -265, 40, -28, "inout"), (1.4, *E_HIPS_R)])
    cue(c, "Rig/CounterCue", GUARD_LEN, 1.4)
    c.on("Rig/Guide", (0, False), (GUARD_LEN, True))
    out["miss"] = F.add(c, "Her blow was guarded: stung, she throws up her hands and stumbles back. Golden flash: "
                           "the counter window, while she stands wobbling.")

    # The heroine's hand reaches the cheek 0.05 s into her slap: the face reacts from there.
    HIT = 0.05
    c = e_common(Clip(p + "damage", 0.5), faces=[], guide=True)
    c.on("Rig/Head/face3", (0, False), (HIT, True))
    c.key("Rig", "position.x", (0, 0), (HIT, 0, "out"), (HIT + 0.06, -50, "inout"), (0.3, 6, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, 0), (HIT, 0, "out"), (HIT + 0.06, 24, "inout"), (0.3, -4, "inout"), (0.5, 0))
    head(c, (0, 0, 0), (HIT, 0, 0, "out"), (HIT + 0.06, -18, -6, "inout"), (0.3, 3, 0, "inout"), (0.5, 0, 0))
    squash(c, HIT, 0.08, 0.22)
    hands(c, [(0, *E_HAND_L_REST), (HIT, *E_HAND_L_REST, "out"), (HIT + 0.07, 250, -20, 25, "inout"),
              (0.5, *E_HAND_L_REST)],
          [(0, *E_HAND_R_REST), (HIT, *E_HAND_R_REST, "out"), (HIT + 0.07, -265, -40, -10, "inout"),
           (0.5, *E_HAND_R_REST)])
    out["damage"] = F.add(c, "Slapped: her head snaps to the left, squashed for a moment, and rocks back.")

    HITC = 0.075
    c = e_common(Clip(p + "damagec", 0.7), faces=[], guide=True, show=("face4_c",))
    c.key("Rig", "position.x", (0, 0), (HITC, 0, "out"), (HITC + 0.06, -95, "inout"), (0.36, 12, "inout"),
          (0.52, -4, "inout"), (0.7, 0))
    c.rot("Rig/Head", (0, 0), (HITC, 0, "out"), (HITC + 0.07, 32, "inout"), (0.38, -8, "inout"), (0.55, 3, "inout"),
          (0.7, 0))
    head(c, (0, 0, 0), (HITC, 0, 0, "out"), (HITC + 0.06, -26, -10, "inout"), (0.38, 5, 0, "inout"), (0.7, 0, 0))
    squash(c, HITC, 0.13, 0.3)
    hands(c, [(0, *E_HAND_L_REST), (HITC, *E_HAND_L_REST, "out"), (HITC + 0.08, 270, 40, 40, "inout"),
              (0.7, *E_HAND_L_REST)],
          [(0, *E_HAND_R_REST), (HITC, *E_HAND_R_REST, "out"), (HITC + 0.08, -290, 0, -30, "inout"),
           (0.7, *E_HAND_R_REST)])
    c.on("Rig/Head/face4_c", (0, False), (HITC, True), (0.55, False))
    out["damagec"] = F.add(c, "A critical slap: a red hand mark, a big squashing recoil and a wobble back.")

    c = e_common(Clip(p + "guard", 0.5), guide=True)
    c.key("Rig", "position.x", (0, 0, "out"), (0.06, -110, "inout"), (0.22, -100, "inout"), (0.5, 0))
    c.key("Rig", "position.y", (0, 0, "out"), (0.06, -30, "inout"), (0.22, -26, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, 0, "out"), (0.06, 14, "inout"), (0.3, -5, "inout"), (0.5, 0))
    hands(c, rest_l, rest_r)
    out["guard"] = F.add(c, "She ducks a weak or stray slap, down and away, and bobs back up.")

    # Long enough for the whole capture window; its sound plays once.
    PL = 6.0
    c = e_common(Clip(p + "piyo", PL), show=("Stars",))
    laps = int(PL / 1.2)
    n = 2 * laps
    # A slow figure of eight: sideways at half the rate of the dips, the head lagging behind.
    c.key("Rig", "position.x", *[(i * 0.6, 12 if i % 2 else -12, "inout") for i in range(n + 1)])
    c.key("Rig", "position.y", *[(i * 0.3, -8 if i % 2 else 0, "inout") for i in range(2 * n + 1)])
    c.rot("Rig/Head", *[(0.15 + i * 0.6, -15 if i % 2 else 15, "inout") for i in range(n)], (0, 9))
    head(c, (0, -6, 0), *[(0.15 + i * 0.6, 15 if i % 2 else -15, -6, "inout") for i in range(n)])
    hands(c, [(0.25 + i * 0.6, E_DANGLE_L[0] + (6 if i % 2 else -6), E_DANGLE_L[1], 28 if i % 2 else 12, "inout")
              for i in range(n)] + [(0, *E_DANGLE_L)],
          [(0.25 + i * 0.6, E_DANGLE_R[0] + (6 if i % 2 else -6), E_DANGLE_R[1], -12 if i % 2 else -28, "inout")
           for i in range(n)] + [(0, *E_DANGLE_R)])
    c.rot("Rig/Head/Stars", (0, 0), (PL, 360 * laps))
    c.key("Rig/Head/Stars", "scale.xy", *wobble(0, PL, 1.0, 0.08, 2 * laps))
    c.se(0, SE_DIZZY)
    out["piyo"] = F.add(c, "Dizzy: she reels in a slow figure of eight, her head a beat behind, stars circling; "
                           "tap the button on her to grab her.")

    GRAB = 0.2  # the heroine's hands close on her
    c = e_common(Clip(p + "capture", 0.5), show=("Stars",))
    c.on("Rig/Head/face2_p", (0, False), (GRAB, True))
    c.key("Rig", "position.x", (0, -12, "inout"), (GRAB, 0, "out"), (GRAB + 0.05, 42, "inout"), (0.5, 30))
    c.key("Rig", "position.y", (0, 0, "inout"), (GRAB, -6, "out"), (GRAB + 0.05, 8, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, 6, "inout"), (GRAB, 2, "out"), (GRAB + 0.05, -14, "inout"), (0.5, -8))
    head(c, (0, -4, 0, "inout"), (GRAB, 0, 0, "out"), (GRAB + 0.05, 12, 6, "inout"), (0.5, 6, 0))
    squash(c, GRAB, -0.06, 0.2)
    hands(c, [(0, *E_DANGLE_L, "inout"), (GRAB, *E_DANGLE_L, "out"), (GRAB + 0.05, 250, -40, 40, "inout"),
              (0.5, *E_DANGLE_L)],
          [(0, *E_DANGLE_R, "inout"), (GRAB, *E_DANGLE_R, "out"), (GRAB + 0.05, -250, -40, -40, "inout"),
           (0.5, *E_DANGLE_R)])
    c.rot("Rig/Head/Stars", (0, 0), (0.5, 40))
    out["capture"] = F.add(c, "Grabbed: still reeling, she is jerked towards the heroine and stiffens.")

    def rush(name, face, rot):
        """A rush slap: the head whips from the last slap's side to this one's, squashed,
        with this slap's face."""
        c = e_common(Clip(p + name, 0.2), show=(face,))
        sgn = -1 if rot < 0 else 1      # -1: slapped to the right
        c.key("Rig", "position.x", (0, 30 + 22 * sgn, "out"), (0.035, 30 - 30 * sgn, "inout"), (0.2, 30 - 22 * sgn))
        c.rot("Rig/Head", (0, -0.6 * rot, "out"), (0.035, 1.2 * rot, "inout"), (0.2, 0.6 * rot))
        head(c, (0, 10 * sgn, 0, "out"), (0.035, -16 * sgn, -4, "inout"), (0.2, -10 * sgn, 0))
        c.key("Rig/Head", "scale.x", (0, 1, "out"), (0.035, 1.1, "inout"), (0.16, 1))
        c.key("Rig/Head", "scale.y", (0, 1, "out"), (0.035, 0.93, "inout"), (0.16, 1))
        hands(c, [(0, *E_DANGLE_L, "out"), (0.05, E_DANGLE_L[0] - 20 * sgn, E_DANGLE_L[1] + 20, 20 - 20 * sgn, "inout"),
                  (0.2, *E_DANGLE_L)],
              [(0, *E_DANGLE_R, "out"), (0.05, E_DANGLE_R[0] - 20 * sgn, E_DANGLE_R[1] + 20, -20 - 20 * sgn, "inout"),
               (0.2, *E_DANGLE_R)])
        return F.add(c, "Rush slap: her head whips to the %s, squashed, with a rush face."
                     % ("right" if sgn < 0 else "left"))

    out["rushl"] = [rush("rushl0", "face2_p", -22), rush("rushl1", "face4_p", -26)]
    out["rushr"] = [rush("rushr0", "face3_p", 22), rush("rushr1", "face4_c", 26)]

    c = e_common(Clip(p + "rushend", 1.2), show=("Stars", "faceKO"))
    c.key("Rig", "position.x", (0, 20, "inout"), (0.6, 0, "inout"), (1.2, 0))
    c.key("Rig", "position.y", (0, 0, "inout"), (0.6, -14, "inout"), (1.2, -8))
    c.rot("Rig/Head", (0, 10, "inout"), (0.3, -10, "inout"), (0.6, 7, "inout"), (0.9, -4, "inout"), (1.2, 2))
    head(c, (0, 8, 0, "inout"), (0.3, -8, -6, "inout"), (0.6, 6, -10, "inout"), (0.9, -3, -12, "inout"), (1.2, 0, -12))
    hands(c, [(0, 220, -130, 20, "inout"), (0.6, 225, -150, 30, "inout"), (1.2, 220, -145, 26)],
          [(0, -220, -130, -20, "inout"), (0.6, -225, -150, -30, "inout"), (1.2, -220, -145, -26)])
    c.rot("Rig/Head/Stars", (0, 0), (1.2, 200))
    out["rushend"] = F.add(c, "The rush has emptied her: dazed and sagging, her head lolling to a stop, waiting "
                              "for the finishing blow.")

    c = e_common(Clip(p + "win", 2.0, loop=True))
    # A laugh: quick little bounces of the shoulders, the head thrown back.
    bounce = 10 * zest
    c.key("Rig", "position.y", *[(i * 0.25, bounce if i % 2 else 0, "out" if i % 2 == 0 else "in") for i in range(9)])
    c.rot("Rig/Head", (0, 4, "inout"), (0.5, -6, "inout"), (1.0, 4, "inout"), (1.5, -6, "inout"), (2.0, 4))
    head(c, (0, 0, 0), *[(i * 0.25, 0, 6 if i % 2 else 0, "inout") for i in range(9)])
    hands(c, [(0, *E_HIPS_L)],
          [(0, -100, 150, -70, "inout"), (0.5, -96, 162, -64, "inout"), (1.0, -100, 150, -70, "inout"),
           (1.5, -96, 162, -64, "inout"), (2.0, -100, 150, -70)])
    out["win"] = F.add(c, "She won: a hand to her mouth, the other on her hip, laughing.")

    c = e_common(Clip(p + "dead", 1.4), faces=[], show=("faceKO", "Stars"))
    c.key("Rig", "position.x", (0, 0, "out"), (0.1, -50, "inout"), (0.35, -20, "inout"), (0.6, -50, "in"),
          (0.9, -65, "out"), (1.4, -60))
    c.key("Rig", "position.y", (0, 0, "out"), (0.1, 10, "inout"), (0.35, -20, "inout"), (0.6, -40, "in"),
          (0.9, -430, "out"), (1.02, -405, "in"), (1.14, -425, "inout"), (1.4, -420))
    c.rot("Rig", (0, 0, "out"), (0.1, 6, "inout"), (0.35, -4, "inout"), (0.6, 4, "in"), (0.9, 18, "inout"), (1.4, 18))
    c.rot("Rig/Head", (0, 0, "out"), (0.1, 22, "inout"), (0.35, -10, "inout"), (0.6, 10, "in"), (0.9, 24, "out"),
          (1.1, 16, "inout"), (1.4, 20))
    hands(c, [(0, *E_HAND_L_REST, "out"), (0.1, 270, 40, 40, "inout"), (0.6, 240, -40, 20, "in"),
              (0.9, 250, 60, 50, "inout"), (1.4, 240, -60, 30)],
          [(0, *E_HAND_R_REST, "out"), (0.1, -280, 0, -30, "inout"), (0.6, -240, -40, -20, "in"),
           (0.9, -250, 60, -50, "inout"), (1.4, -240, -60, -30)])
    c.rot("Rig/Head/Stars", (0, 0), (1.4, 300))
    c.se(0.9, SE_FALL).music(1.3, BGM_WIN)
    out["dead"] = F.add(c, "Knocked out: she reels, her knees give and she drops out of the picture, bouncing "
                           "once.")

    STOP = 0.08  # the blow holds her for a moment before she flies
    c = e_common(Clip(p + "todome", 1.6), show=("faceKO", "Stars"))
    # Up and away on a long arc, spinning; she drops out of the bottom left as she lands.
    c.key("Rig", "position.x", (0, 0, "out"), (STOP, 20), (1.2, -760), (1.6, -1010))
    c.key("Rig", "position.y", (0, 0, "out"), (STOP, -10, "out"), (0.48, 300, "in"), (1.2, -900), (1.6, -1500))
    c.rot("Rig", (0, 0, "out"), (STOP, -8), (1.2, 470), (1.6, 620))
    c.rot("Rig/Head", (0, 0, "out"), (STOP, 30, "inout"), (0.5, 10, "inout"), (1.6, 20))
    c.key("Rig/Head", "scale.x", (0, 1, "out"), (STOP, 1.18, "overshoot"), (0.3, 1))
    c.key("Rig/Head", "scale.y", (0, 1, "out"), (STOP, 0.86, "overshoot"), (0.3, 1))
    hands(c, [(0, *E_HAND_L_REST, "out"), (STOP, 300, 60, 60, "inout"), (0.5, 330, 260, 80, "inout"),
              (1.6, 300, 200, 70)],
          [(0, *E_HAND_R_REST, "out"), (STOP, -300, 60, -60, "inout"), (0.5, -330, 260, -80, "inout"),
           (1.6, -300, 200, -70)])
    c.rot("Rig/Head/Stars", (0, 0), (1.6, 500))
    c.se(0, SE_FINISH).se(1.2, SE_FALL).music(1.5, BGM_WIN)
    out["todome"] = F.add(c, "Felled by the finishing blow: squashed for a beat, then she flies off spinning up "
                             "and away to the left, and lands out of sight.")

    c = e_common(Clip(p + "setend", 0.5))
    c.key("Rig", "position.x", (0, 0, "inout"), (0.5, 0))
    c.key("Rig", "position.y", (0, 0, "inout"), (0.2, -6, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, -3, "inout"), (0.2, -8, "inout"), (0.5, 0))
    hands(c, [(0, *E_HIPS_L, "inout"), (0.35, *E_HAND_L_REST)], [(0, *E_HIPS_R, "inout"), (0.35, *E_HAND_R_REST)])
    out["setend"] = F.add(c, "Her turn ran out while she waited: she drops her hands from her hips with a sigh.")

    c = e_common(Clip(p + "attackend", 0.5))
    c.key("Rig", "position.x", (0, 30, "inout"), (0.5, 0))
    c.rot("Rig", (0, -3, "inout"), (0.5, 0))
    c.rot("Rig/Head", (0, -4, "inout"), (0.5, 0))
    hands(c, [(0, 600, 120, -60, "inout"), (0.5, *E_HAND_L_REST)], [(0, *E_BRACE_R, "inout"), (0.5, *E_HAND_R_REST)])
    out["attackend"] = F.add(c, "Her turn ran out mid-attack: she pulls her hand back.")

    clips = [out["start"], *out["wait"], out["preset"], out["fake"], *out["set"], out["setc"], out["set2"],
             *out["attack"], out["critical"], out["double1"], out["miss"], out["damage"], out["damagec"],
             out["guard"], out["piyo"], out["capture"], *out["rushl"], *out["rushr"], out["rushend"], out["win"],
             out["dead"], out["todome"], out["setend"], out["attackend"]]
    F.write(clips, out["start"],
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


def arm_objects(arms, art_file, order, rest):
    """The sleeves of `arms` in their rest pose (`rest`: hand path -> (x, y, rot))."""
    out = []
    for a in arms:
        _, up, fo = a.pose(*rest[a.hand])
        for path, (x, y, rot, sy), o in ((a.upper, up, order), (a.fore, fo, order + 1)):
            out.append(obj(path.split("/")[-1], (round(x, 3), round(y, 3)),
                           [sprite(art_file, (art.ARM_W, 100), o, pivot=[0.5, 0])],
                           rotation=round(rot, 3), scale=[1, round(sy, 3)]))
    return out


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
            # Her neck turns with her head and runs down under her collar: no gap when it tilts.
            obj("Neck", (10, 40), [sprite(A + "neck.svg", (64, 160), 199, pivot=[0.5, 1])]),
            obj("Hair", (0, 110), [sprite(A + "head.svg", (320, 340), 210)]),
            obj("Sweat", (-120, 170), [sprite(A + "sweat.svg", (60, 80), 215)], active=False),
        ]),
        *arm_objects(V_ARMS, A + "arm.svg", 196, {"Rig/HandR": V_HAND_REST, "Rig/HandL": V_HAND_L_REST}),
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
    # Her neck turns with her head and runs down under her collar: no gap when it tilts or flies.
    layers = [obj("Neck", (0, 40), [sprite(A + "neck.svg", (64, 200), 99, pivot=[0.5, 1])]),
              obj("HairBack", face_pos, [sprite(A + "hair_back.svg", (440, 480), 110)]),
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
        obj("SwipeHint", (HINT_REST_X, HINT_Y), [sprite("art/battle/cues/swipe_hint.svg", (180, 120), 410)]),
    ], active=False)
    rig = obj("Rig", (0, 0), children=[
        obj("Body", (0, lk["body_y"] - art.LEGS / 2),
            [sprite(A + "body.svg", (lk["body_size"][0], lk["body_size"][1] + art.LEGS), 100)]),
        *arm_objects(e_arms(n), A + "arm.svg", 96, {"Rig/HandL": E_HAND_L_REST, "Rig/HandR": E_HAND_R_REST}),
        obj("Head", E_HEAD, children=layers),
        obj("HandR", E_HAND_R_REST[:2], [sprite(A + "hand.svg", (150, 180), 320, flipX=True)],
            [obj("Glint", GLINT_AT, [sprite("art/battle/cues/glint.svg", (170, 170), 330)], active=False)]),
        obj("HandL", E_HAND_L_REST[:2], [sprite(A + "hand.svg", (150, 180), 321)],
            [obj("Glint", GLINT_AT, [sprite("art/battle/cues/glint.svg", (170, 170), 331)], active=False)]),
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
                                {"type": "AudioControllor", "BGM_Clip": BGM, "SE_Clip": SE, "BattleSE_Clip": BATTLE_SE}])
    battle = obj("BattleMain", None, [
        {"type": "BattleMain", "AudioControl": {"ref": "Audio"}, "PlayerGo": "FighterVirl",
         "StageCharacter": "FighterE%d" % n, "StageBackGround": "BattleBG%d" % n, "GageAnime": {"ref": "TurnGauge"},
         "UI_ContollorSC": {"ref": "BattleHUD"}, "UIc": {"ref": "BattleHUD"}, "scr": {"ref": "BattleHUD/ScoreConsole"},
         "PCon": {"ref": "BattleHUD/PlayerConsole"}, "ECon": {"ref": "BattleHUD/EnemyConsole"},
         "TrailNew": "TrailSegment", "TrailBase": "FadingArrow", "HitSpeed": 30, "TooSlowSE": SE_TOO_SLOW},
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
