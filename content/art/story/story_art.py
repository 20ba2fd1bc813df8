#!/usr/bin/env python3
"""Story art for Orvelle: characters, backgrounds, props and effects as plain SVG.

The shapes stay within what the engine's SVG loader draws (paths, strokes, linear and
radial gradients in percent units; no text, no <use>, no clip paths, no filters).
Run from anywhere; writes next to this file. The illustration templates and their
animators are written by story_content.py, which imports this module.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#4a2b2e"
SKIN = "#ffe2cf"
SKIN_SHADE = "#f4c4ad"


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{d}{body}</svg>\n")


def lin(id_, stops, x2="0%", y2="100%"):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(id_, stops):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


# ---- faces ------------------------------------------------------------------------------

def eyes(kind, iris):
    out = []
    for cx, side in ((248, -1), (352, 1)):
        cy = 268
        if kind in ("laugh",):
            out.append(f'<path d="M{cx-24} {cy+6} Q{cx} {cy-22} {cx+24} {cy+6}" fill="none" stroke="{INK}" '
                       f'stroke-width="7" stroke-linecap="round"/>')
            continue
        if kind == "hurt":
            # squeezed shut: > <
            a = -side
            out.append(f'<path d="M{cx-20*a} {cy-14} L{cx+18*a} {cy} L{cx-20*a} {cy+14}" fill="none" '
                       f'stroke="{INK}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
            out.append(f'<path d="M{cx+side*26} {cy+14} q-8 18 0 26 q8 -8 0 -26 z" fill="#8fd0ff" '
                       f'stroke="#3d86c6" stroke-width="3"/>')
            continue
        ry = {"surprised": 32, "angry": 20, "smug": 24, "determined": 24}.get(kind, 28)
        rx = 24 if kind != "surprised" else 26
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" stroke="{INK}" stroke-width="4"/>')
        ir = 11 if kind == "surprised" else 17
        out.append(f'<ellipse cx="{cx+side*2}" cy="{cy+3}" rx="{ir}" ry="{min(ry-4, ir+5)}" fill="{iris}"/>')
        out.append(f'<ellipse cx="{cx+side*2}" cy="{cy+5}" rx="{ir*0.5:.1f}" ry="{ir*0.6:.1f}" fill="#241416"/>')
        out.append(f'<circle cx="{cx-6}" cy="{cy-8}" r="6" fill="#ffffff"/>')
        # upper lash line
        out.append(f'<path d="M{cx-rx-4} {cy-ry*0.35:.1f} Q{cx} {cy-ry-10} {cx+rx+4} {cy-ry*0.35:.1f}" fill="none" '
                   f'stroke="{INK}" stroke-width="7" stroke-linecap="round"/>')
        if kind == "smug":  # heavy lid over the top half
            out.append(f'<path d="M{cx-rx-5} {cy-2} Q{cx} {cy-14} {cx+rx+5} {cy-2} L{cx+rx+5} {cy-ry-6} '
                       f'L{cx-rx-5} {cy-ry-6} Z" fill="{SKIN}"/>')
            out.append(f'<path d="M{cx-rx-5} {cy-2} Q{cx} {cy-14} {cx+rx+5} {cy-2}" fill="none" stroke="{INK}" '
                       f'stroke-width="7" stroke-linecap="round"/>')
    return "".join(out)


def brows(kind, color):
    if kind == "angry" or kind == "determined":
        d = ("M214 222 L276 240", "M386 222 L324 240") if kind == "angry" else ("M216 226 L276 236", "M384 226 L324 236")
    elif kind in ("surprised",):
        d = ("M218 208 Q248 192 278 208", "M322 208 Q352 192 382 208")
    elif kind in ("nervous", "hurt"):
        d = ("M216 232 L276 218", "M384 232 L324 218")
    elif kind == "smug":
        d = ("M216 228 Q248 222 278 230", "M322 222 Q352 204 384 216")
    else:
        d = ("M218 224 Q248 212 278 222", "M322 222 Q352 212 382 224")
    return "".join(f'<path d="{p}" fill="none" stroke="{color}" stroke-width="9" stroke-linecap="round"/>' for p in d)


def mouth(kind):
    if kind == "laugh":
        return (f'<path d="M262 330 Q300 330 338 330 Q334 378 300 380 Q266 378 262 330 Z" fill="#b8404e" '
                f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M276 362 Q300 352 324 362 Q312 376 300 376 Q288 376 276 362 Z" fill="#f08a94"/>')
    if kind == "surprised":
        return f'<ellipse cx="300" cy="348" rx="16" ry="20" fill="#b8404e" stroke="{INK}" stroke-width="5"/>'
    if kind == "angry":
        return f'<path d="M272 352 Q300 334 328 352" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
    if kind == "smug":
        return f'<path d="M272 340 Q304 356 332 330" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
    if kind == "nervous":
        return (f'<path d="M268 346 l10 -8 l10 8 l10 -8 l10 8 l10 -8 l10 8" fill="none" stroke="{INK}" '
                'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == "hurt":
        return (f'<path d="M270 354 Q300 330 330 354 Q300 346 270 354 Z" fill="#b8404e" stroke="{INK}" '
                'stroke-width="5" stroke-linejoin="round"/>')
    if kind == "determined":
        return f'<path d="M276 344 L326 340" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
    return f'<path d="M268 336 Q300 362 332 336" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'


def cheeks(kind, rosy):
    out = []
    alpha = 0.55 if kind in ("laugh", "smile", "happy", "nervous") or rosy else 0.3
    for cx in (222, 378):
        out.append(f'<ellipse cx="{cx}" cy="312" rx="26" ry="14" fill="#ff8a9a" opacity="{alpha}"/>')
    if kind == "hurt" or rosy == "slapped":
        out.append('<ellipse cx="214" cy="306" rx="40" ry="30" fill="#e8404f" opacity="0.75"/>')
        for i in range(3):
            out.append(f'<path d="M{190+i*16} 290 l6 30" stroke="#b0202e" stroke-width="4" stroke-linecap="round"/>')
    return "".join(out)


# ---- hair -------------------------------------------------------------------------------

def hair_back(style, c, c2):
    if style == "bob":
        return (f'<path d="M150 270 Q140 110 300 100 Q460 110 450 270 Q460 400 400 420 L200 420 Q140 400 150 270 Z" '
                f'fill="{c}" stroke="{INK}" stroke-width="5"/>')
    if style == "pigtails":
        tails = "".join(
            f'<path d="M{x} 250 Q{x+dx*110} 300 {x+dx*80} 470 Q{x+dx*40} 420 {x} 330 Z" fill="{c}" stroke="{INK}" stroke-width="5"/>'
            for x, dx in ((175, -1), (425, 1)))
        return tails + (f'<path d="M168 270 Q160 120 300 112 Q440 120 432 270 Z" fill="{c}" stroke="{INK}" stroke-width="5"/>')
    if style == "long":
        return (f'<path d="M156 215 Q140 420 178 462 Q300 476 422 462 Q460 420 444 215 Q440 96 300 88 Q160 96 156 215 Z" '
                f'fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    if style == "updo":
        return (f'<ellipse cx="300" cy="98" rx="92" ry="78" fill="{c}" stroke="{INK}" stroke-width="5"/>'
                f'<path d="M162 290 Q150 120 300 118 Q450 120 438 290 Q436 350 420 380 L180 380 Q164 350 162 290 Z" '
                f'fill="{c}" stroke="{INK}" stroke-width="5"/>')
    if style in ("bun", "capbun"):
        return (f'<circle cx="{300 if style == "bun" else 420}" cy="{120 if style == "bun" else 200}" r="62" fill="{c}" '
                f'stroke="{INK}" stroke-width="5"/>'
                f'<path d="M166 280 Q158 124 300 118 Q442 124 434 280 Z" fill="{c}" stroke="{INK}" stroke-width="5"/>')
    if style == "oldbun":
        puffs = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" stroke="{INK}" stroke-width="4"/>'
                        for x, y, r in ((300, 108, 60), (196, 190, 58), (404, 190, 58), (170, 272, 44), (430, 272, 44)))
        return puffs
    return ""


def hair_front(style, c, c2):
    if style == "bob":
        return (f'<path d="M168 250 Q176 140 300 136 Q420 140 434 250 Q400 196 352 186 Q330 220 286 226 Q300 200 296 186 '
                f'Q230 196 168 250 Z" fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<path d="M210 170 Q260 150 300 152" fill="none" stroke="{c2}" stroke-width="8" stroke-linecap="round"/>')
    if style == "pigtails":
        bows = "".join(
            f'<path d="M{x} 232 l-34 -26 l0 52 z M{x} 232 l34 -26 l0 52 z" fill="#ff6f9a" stroke="{INK}" stroke-width="4" '
            f'stroke-linejoin="round"/><circle cx="{x}" cy="232" r="10" fill="#ff9fbe" stroke="{INK}" stroke-width="4"/>'
            for x in (172, 428))
        return (f'<path d="M174 246 Q180 110 300 106 Q420 110 426 246 L394 210 L364 236 L336 206 L300 232 L266 206 '
                f'L236 236 L206 210 Z" fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>' + bows)
    if style == "long":
        return (f'<path d="M168 262 Q166 122 300 112 Q434 122 432 262 Q418 196 396 166 Q330 186 300 156 Q270 186 204 166 '
                f'Q182 196 168 262 Z" fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<path d="M186 152 Q300 108 414 152" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
                f'<path d="M186 152 Q300 108 414 152" fill="none" stroke="{c2}" stroke-width="12" stroke-linecap="round"/>')
    if style == "updo":
        return (f'<path d="M170 260 Q168 150 300 140 Q420 146 432 236 Q360 150 236 200 Q200 220 170 260 Z" fill="{c}" '
                f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<path d="M172 252 Q150 330 176 400" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round"/>'
                f'<circle cx="380" cy="74" r="16" fill="#f5d76e" stroke="{INK}" stroke-width="4"/>'
                f'<path d="M228 70 Q300 30 372 70" fill="none" stroke="{c2}" stroke-width="6" stroke-linecap="round"/>')
    if style == "bun":
        return (f'<path d="M172 256 Q176 126 300 122 Q424 126 428 256 Q400 180 310 172 L304 176 Q220 180 172 256 Z" '
                f'fill="{c}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                f'<path d="M318 150 Q380 160 420 230" fill="none" stroke="{c2}" stroke-width="10" stroke-linecap="round"/>')
    if style == "capbun":
        frill = "".join(f'<circle cx="{x}" cy="150" r="20" fill="#ffffff" stroke="{INK}" stroke-width="4"/>'
                        for x in range(196, 420, 38))
        return (f'<path d="M172 256 Q176 156 300 150 Q424 156 428 256 Q400 196 300 196 Q200 196 172 256 Z" fill="{c}" '
                f'stroke="{INK}" stroke-width="5"/>'
                f'<path d="M190 160 Q300 96 410 160 L404 180 Q300 140 196 180 Z" fill="#ffffff" stroke="{INK}" '
                f'stroke-width="5"/>' + frill)
    if style == "oldbun":
        return (f'<path d="M182 240 Q190 120 300 120 Q410 120 418 240 Q380 190 300 196 Q220 190 182 240 Z" fill="{c}" '
                f'stroke="{INK}" stroke-width="4"/>')
    return ""


def accessory(kind):
    if kind == "veil":
        flowers = "".join(f'<circle cx="{x}" cy="{y}" r="15" fill="{col}" stroke="{INK}" stroke-width="3"/>'
                          for x, y, col in ((220, 138, "#ffd1dc"), (260, 118, "#ffffff"), (300, 110, "#ffd1dc"),
                                            (340, 118, "#ffffff"), (380, 138, "#ffd1dc")))
        return flowers
    if kind == "glasses":
        return (f'<circle cx="248" cy="270" r="36" fill="none" stroke="#8a6a3a" stroke-width="6"/>'
                f'<circle cx="352" cy="270" r="36" fill="none" stroke="#8a6a3a" stroke-width="6"/>'
                f'<path d="M284 266 Q300 256 316 266" fill="none" stroke="#8a6a3a" stroke-width="6"/>')
    if kind == "pearls":
        return "".join(f'<circle cx="{300+58*math.sin(a):.0f}" cy="{404+30*math.cos(a):.0f}" r="8" fill="#fffaf0" '
                       f'stroke="#b9a98f" stroke-width="2"/>' for a in [i * 0.3 - 1.2 for i in range(9)])
    return ""


def signature_flower(x, y, r=26, petal="#ffffff", heart="#ff7fa3"):
    """Virl's flower, drawn the same in the story and in battle."""
    out = []
    for i in range(5):
        a = math.radians(-90 + i * 72)
        out.append(f'<circle cx="{x + r * 0.9 * math.cos(a):.0f}" cy="{y + r * 0.9 * math.sin(a):.0f}" r="{r * 0.62:.0f}" '
                   f'fill="{petal}" stroke="{INK}" stroke-width="4"/>')
    out.append(f'<circle cx="{x}" cy="{y}" r="{r * 0.45:.0f}" fill="{heart}" stroke="{INK}" stroke-width="4"/>')
    return "".join(out)


def veil_back():
    return ('<path d="M230 120 Q300 90 370 120 Q470 300 470 640 L130 640 Q130 300 230 120 Z" fill="#ffffff" '
            'opacity="0.55" stroke="#e6dcef" stroke-width="4"/>')


# ---- bodies -----------------------------------------------------------------------------

def body(ch, pose):
    dress, trim, sleeve = ch["dress"], ch["trim"], ch.get("sleeve", ch["dress"])
    short = ch.get("short", False)
    hem = 860 if short else 990
    out = []
    # skirt
    out.append(f'<path d="M214 560 Q150 {hem-120} 110 {hem} L490 {hem} Q450 {hem-120} 386 560 Z" fill="{dress}" '
               f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    if ch.get("apron"):
        out.append(f'<path d="M236 560 Q214 760 200 {hem-20} L400 {hem-20} Q386 760 364 560 Z" fill="#fffdf8" '
                   f'stroke="{INK}" stroke-width="4"/>')
    if short:
        for x in (240, 336):
            out.append(f'<rect x="{x}" y="{hem}" width="26" height="110" fill="#ffffff" stroke="{INK}" stroke-width="4"/>')
            out.append(f'<path d="M{x-10} {hem+110} h48 q0 24 -24 24 h-24 z" fill="#7a3b4a" stroke="{INK}" stroke-width="4"/>')
    # bodice
    out.append(f'<path d="M216 410 Q300 392 384 410 L398 570 Q300 590 202 570 Z" fill="{dress}" stroke="{INK}" '
               f'stroke-width="5" stroke-linejoin="round"/>')
    out.append(f'<path d="M204 560 Q300 584 396 560" fill="none" stroke="{trim}" stroke-width="22" stroke-linecap="round"/>')
    out.append(f'<path d="M256 408 Q300 446 344 408" fill="{trim}" stroke="{INK}" stroke-width="4"/>')
    if ch.get("shawl"):
        out.append(f'<path d="M196 420 Q300 380 404 420 L430 600 Q300 520 170 600 Z" fill="{ch["shawl"]}" '
                   f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    # arms: left (viewer's right) hangs, right is down or raised
    hand = ch.get("glove", SKIN)
    fore = SKIN if ch.get("rolled") else sleeve
    arm_w = 44 if ch.get("rolled") else 36
    out.append(f'<path d="M388 424 Q440 500 436 640" fill="none" stroke="{INK}" stroke-width="{arm_w+10}" stroke-linecap="round"/>')
    out.append(f'<path d="M388 424 Q440 500 436 640" fill="none" stroke="{fore}" stroke-width="{arm_w}" stroke-linecap="round"/>')
    out.append(f'<path d="M388 424 Q420 460 428 520" fill="none" stroke="{sleeve}" stroke-width="{arm_w+6}" stroke-linecap="round"/>')
    out.append(f'<circle cx="436" cy="650" r="26" fill="{hand}" stroke="{INK}" stroke-width="5"/>')
    if pose == "raise":
        out.append(f'<path d="M212 424 Q140 380 150 230" fill="none" stroke="{INK}" stroke-width="{arm_w+10}" stroke-linecap="round"/>')
        out.append(f'<path d="M212 424 Q140 380 150 230" fill="none" stroke="{fore}" stroke-width="{arm_w}" stroke-linecap="round"/>')
        out.append(f'<path d="M212 424 Q176 404 166 360" fill="none" stroke="{sleeve}" stroke-width="{arm_w+6}" stroke-linecap="round"/>')
        # open palm
        out.append(f'<path d="M118 226 Q110 150 150 140 Q196 146 186 226 Q180 250 150 254 Q122 250 118 226 Z" fill="{hand}" '
                   f'stroke="{INK}" stroke-width="5"/>')
        for i, x in enumerate((128, 146, 164, 180)):
            out.append(f'<path d="M{x} 170 L{x-4+i*2} {126-(i%3)*6}" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>')
            out.append(f'<path d="M{x} 170 L{x-4+i*2} {126-(i%3)*6}" stroke="{hand}" stroke-width="8" stroke-linecap="round"/>')
    else:
        out.append(f'<path d="M212 424 Q160 500 164 640" fill="none" stroke="{INK}" stroke-width="{arm_w+10}" stroke-linecap="round"/>')
        out.append(f'<path d="M212 424 Q160 500 164 640" fill="none" stroke="{fore}" stroke-width="{arm_w}" stroke-linecap="round"/>')
        out.append(f'<path d="M212 424 Q180 460 172 520" fill="none" stroke="{sleeve}" stroke-width="{arm_w+6}" stroke-linecap="round"/>')
        out.append(f'<circle cx="164" cy="650" r="26" fill="{hand}" stroke="{INK}" stroke-width="5"/>')
    if ch.get("cane"):
        out.append(f'<path d="M446 650 L470 {hem+4}" stroke="#6b4226" stroke-width="14" stroke-linecap="round"/>')
        out.append(f'<path d="M430 640 Q446 612 466 640" fill="none" stroke="#6b4226" stroke-width="14" stroke-linecap="round"/>')
    return "".join(out)


def character(ch, expr, pose="stand", rosy=None):
    c, c2 = ch["hair"], ch["hair2"]
    parts = []
    if ch.get("veil"):
        parts.append(veil_back())
    parts.append(hair_back(ch["style"], c, c2))
    parts.append(body(ch, pose))
    parts.append(f'<path d="M276 376 L276 416 Q300 430 324 416 L324 376 Z" fill="{SKIN_SHADE}" stroke="{INK}" stroke-width="4"/>')
    parts.append(accessory(ch.get("neck", "")))
    parts.append(f'<ellipse cx="300" cy="270" rx="128" ry="136" fill="{SKIN}" stroke="{INK}" stroke-width="5"/>')
    if ch.get("old"):
        parts.append(f'<path d="M206 312 q14 10 28 0 M366 312 q14 10 28 0" fill="none" stroke="{SKIN_SHADE}" stroke-width="5"/>')
    parts.append(cheeks(expr, rosy))
    parts.append(eyes(expr, ch["eyes"]))
    parts.append(brows(expr, ch.get("brow", c)))
    parts.append(mouth(expr))
    parts.append(hair_front(ch["style"], c, c2))
    if ch.get("veil"):
        parts.append(accessory("veil"))
    if ch.get("flower"):
        parts.append(signature_flower(*ch["flower"]))
    if ch.get("glasses"):
        parts.append(accessory("glasses"))
    if expr == "nervous":
        parts.append('<path d="M446 170 q-22 38 0 50 q22 -12 0 -50 z" fill="#bfe6ff" stroke="#3d86c6" stroke-width="4"/>')
    if expr == "angry":
        parts.append('<path d="M420 130 l20 10 l-6 -22 m14 30 l22 -6 l-18 -14" fill="none" stroke="#e0283c" '
                     'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(600, 1000, "".join(parts))


# One design per character, shared with the battle art (battle_art.py imports CAST and the hair).
CAST = {
    "virl": dict(hair="#a4502e", hair2="#cc7a4e", eyes="#3d7a5a", style="bob", dress="#fbf6ff", trim="#ff7fa3",
                 sleeve="#fbf6ff", veil=True, flower=(424, 176), brow="#7a3620"),
    "lisette": dict(hair="#f2c14e", hair2="#ffe08a", eyes="#4a78c8", style="pigtails", dress="#ff9fbe", trim="#ffffff",
                    short=True, brow="#c9922a"),
    "odile": dict(hair="#3b2440", hair2="#e9d8ff", eyes="#7a3fa0", style="long", dress="#7b4aa0", trim="#e9d8ff",
                  glove="#ffffff", neck="pearls"),
    "berthe": dict(hair="#7a4a2a", hair2="#a06a42", eyes="#5a4a2a", style="capbun", dress="#4f7d4a", trim="#e8f0d8",
                   apron=True, rolled=True),
    "hortense": dict(hair="#2e2228", hair2="#9a9098", eyes="#8a2a2a", style="bun", dress="#9e2836", trim="#f0d28a",
                     neck="pearls"),
    "clotilde": dict(hair="#f4f1f6", hair2="#d8d2de", eyes="#6a5a8a", style="oldbun", dress="#b7a3d6", trim="#ffffff",
                     shawl="#7e6aa8", cane=True, glasses=True, old=True, brow="#c8c0cc"),
}

# (file suffix, expression, pose, cheek)
POSES = {
    "virl": [("smile", "smile", "stand", None), ("surprised", "surprised", "stand", None),
             ("nervous", "nervous", "stand", None), ("determined", "determined", "stand", None),
             ("slap", "determined", "raise", None), ("laugh", "laugh", "stand", None),
             ("hurt", "hurt", "stand", None), ("rosy", "laugh", "stand", "rosy")],
    "lisette": [("smile", "laugh", "stand", None), ("challenge", "determined", "raise", None),
                ("slapped", "laugh", "stand", "slapped"), ("surprised", "surprised", "stand", None),
                ("hurt", "hurt", "stand", None), ("nervous", "nervous", "stand", None),
                ("smug", "smug", "stand", None), ("rosy", "laugh", "stand", "rosy")],
    "odile": [("smug", "smug", "stand", None), ("angry", "angry", "stand", None), ("slap", "angry", "raise", None),
              ("laugh", "laugh", "stand", None), ("slapped", "surprised", "stand", "slapped"),
              ("rosy", "smile", "stand", "rosy")],
    "berthe": [("stern", "determined", "stand", None), ("smug", "smug", "stand", None),
               ("nervous", "nervous", "stand", None), ("ready", "determined", "raise", None),
               ("laugh", "laugh", "stand", None), ("slapped", "surprised", "stand", "slapped"),
               ("rosy", "smile", "stand", "rosy")],
    "hortense": [("stern", "determined", "stand", None), ("smile", "smile", "stand", None),
                 ("raise", "angry", "raise", None), ("slapped", "nervous", "stand", "slapped"),
                 ("laugh", "laugh", "stand", None), ("rosy", "smile", "stand", "rosy")],
    "clotilde": [("laugh", "laugh", "stand", None), ("smug", "smug", "stand", None),
                 ("raise", "determined", "raise", None), ("smile", "smile", "stand", None),
                 ("rosy", "laugh", "stand", "rosy")],
}


def make_characters():
    names = []
    for who, poses in POSES.items():
        for suffix, expr, pose, rosy in poses:
            name = f"{who}_{suffix}.svg"
            write(name, character(CAST[who], expr, pose, rosy))
            names.append(name)
    return names


# ---- backgrounds ------------------------------------------------------------------------

def blossoms(seed, n, x0, x1, y0, y1, r=(10, 22), col="#ffc4d6"):
    import random
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y, rr = rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(*r)
        out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rr:.0f}" fill="{col}" opacity="0.85"/>')
    return "".join(out)


def manor(x, y, s):
    out = [f'<g transform="translate({x} {y}) scale({s})">',
           f'<rect x="-260" y="-180" width="520" height="260" fill="#f3e1c7" stroke="{INK}" stroke-width="6"/>',
           f'<path d="M-300 -180 L0 -330 L300 -180 Z" fill="#9c4b4b" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>',
           f'<rect x="-360" y="-110" width="120" height="190" fill="#ead2b2" stroke="{INK}" stroke-width="6"/>',
           f'<rect x="240" y="-110" width="120" height="190" fill="#ead2b2" stroke="{INK}" stroke-width="6"/>',
           f'<path d="M-380 -110 L-300 -190 L-220 -110 Z M220 -110 L300 -190 L380 -110 Z" fill="#8a3f42" stroke="{INK}" '
           f'stroke-width="6" stroke-linejoin="round"/>']
    for wx in (-200, -110, 70, 160):
        out.append(f'<rect x="{wx}" y="-130" width="50" height="70" rx="24" fill="#ffe9a8" stroke="{INK}" stroke-width="5"/>')
    for wx in (-330, 270):
        out.append(f'<rect x="{wx}" y="-70" width="60" height="80" rx="28" fill="#ffe9a8" stroke="{INK}" stroke-width="5"/>')
    out.append(f'<path d="M-46 80 L-46 -40 Q0 -80 46 -40 L46 80 Z" fill="#7a4a32" stroke="{INK}" stroke-width="6"/>')
    out.append(f'<rect x="-22" y="-66" width="44" height="18" rx="4" fill="#e8b84a" stroke="{INK}" stroke-width="3"/>')
    out.append("</g>")
    return "".join(out)


def bg_hill():
    defs = lin("sky", [(0, "#9fd3f0"), (70, "#ffe3cf"), (100, "#ffd2b8")])
    body = ['<rect width="1920" height="1080" fill="url(#sky)"/>',
            '<circle cx="1560" cy="190" r="90" fill="#fff6d8" opacity="0.9"/>',
            '<path d="M0 760 Q480 560 960 640 Q1440 720 1920 600 L1920 1080 L0 1080 Z" fill="#a8d58a"/>',
            manor(1180, 520, 1.0),
            '<path d="M0 820 Q600 620 1200 600 Q1560 610 1920 700 L1920 1080 L0 1080 Z" fill="#8cc46e"/>',
            '<path d="M980 600 Q900 780 620 1080 L900 1080 Q1060 800 1060 600 Z" fill="#e8d2a8"/>',
            '<path d="M140 900 Q160 520 330 420 Q420 520 380 900 Z" fill="#7a5a3a"/>',
            blossoms(3, 70, 60, 520, 260, 620),
            blossoms(4, 40, 1600, 1900, 420, 700)]
    return svg(1920, 1080, "".join(body), defs)


def bg_door():
    defs = lin("wall", [(0, "#f6e4cc"), (100, "#e8cfb0")]) + lin("brass", [(0, "#fbe08a"), (100, "#c8902e")])
    body = ['<rect width="1920" height="1080" fill="url(#wall)"/>',
            '<rect x="560" y="0" width="800" height="1080" fill="#8a5436" stroke="#4a2b2e" stroke-width="10"/>',
            '<rect x="620" y="480" width="300" height="560" rx="16" fill="#7a4a30" stroke="#4a2b2e" stroke-width="8"/>',
            '<rect x="1000" y="480" width="300" height="560" rx="16" fill="#7a4a30" stroke="#4a2b2e" stroke-width="8"/>',
            # the plaque: an open palm engraved in brass
            '<rect x="610" y="90" width="700" height="330" rx="30" fill="url(#brass)" stroke="#6a4a1a" stroke-width="12"/>',
            '<rect x="640" y="120" width="640" height="270" rx="18" fill="none" stroke="#fff2b8" stroke-width="5" opacity="0.8"/>',
            '<path d="M910 360 Q860 280 870 200 Q880 170 900 200 L910 250 L920 150 Q935 125 950 150 L952 240 L968 135 '
            'Q985 110 1000 140 L995 245 L1020 160 Q1040 140 1050 170 L1030 270 Q1050 230 1075 240 Q1085 260 1040 330 '
            'Q1010 370 960 372 Q930 372 910 360 Z" fill="#b87a1e" stroke="#6a4a1a" stroke-width="8" stroke-linejoin="round"/>',
            '<path d="M700 255 L820 255 M1100 255 L1220 255" stroke="#8a5a12" stroke-width="14" stroke-linecap="round"/>',
            '<circle cx="1240" cy="760" r="26" fill="#e8b84a" stroke="#4a2b2e" stroke-width="6"/>']
    return svg(1920, 1080, "".join(body), defs)


def room(wall1, wall2, floor, extra):
    defs = lin("wall", [(0, wall1), (100, wall2)])
    body = ['<rect width="1920" height="1080" fill="url(#wall)"/>',
            f'<rect y="780" width="1920" height="300" fill="{floor}"/>',
            '<rect y="760" width="1920" height="26" fill="#6b4226" opacity="0.7"/>', extra]
    return svg(1920, 1080, "".join(body), defs)


def window(x, y, w, h, sky="#bfe6ff", night=False):
    s = "#1e2a5a" if night else sky
    out = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w//2}" fill="{s}" stroke="#6b4226" stroke-width="14"/>'
    out += f'<path d="M{x+w//2} {y} L{x+w//2} {y+h} M{x} {y+h//2} L{x+w} {y+h//2}" stroke="#6b4226" stroke-width="10"/>'
    if night:
        out += f'<circle cx="{x+w*0.7:.0f}" cy="{y+h*0.3:.0f}" r="{w*0.12:.0f}" fill="#fff6c8"/>'
    return out


def bg_hall():
    stairs = "".join(f'<rect x="{1240+i*60}" y="{760-i*70}" width="{680-i*60}" height="70" fill="#c89a6a" stroke="#6b4226" '
                     f'stroke-width="5"/>' for i in range(10))
    extra = (window(200, 160, 220, 420) +
             '<path d="M1240 780 L1860 80" stroke="#6b4226" stroke-width="18"/>' + stairs +
             '<path d="M1200 780 L1800 100" stroke="#8a5436" stroke-width="12"/>' +
             '<ellipse cx="760" cy="900" rx="520" ry="110" fill="#b2384a" stroke="#7a1e2e" stroke-width="10"/>' +
             '<ellipse cx="760" cy="900" rx="420" ry="70" fill="none" stroke="#f0c060" stroke-width="8"/>' +
             '<path d="M760 0 L760 120" stroke="#6b4226" stroke-width="6"/>' +
             '<path d="M640 120 Q760 220 880 120 Z" fill="#f5d76e" stroke="#8a6a1a" stroke-width="6"/>' +
             "".join(f'<circle cx="{x}" cy="150" r="14" fill="#fff3b0"/>' for x in (660, 710, 760, 810, 860)))
    return room("#f3dcc4", "#e2c4a4", "#a06a42", extra)


def bg_kitchen():
    extra = (window(820, 140, 280, 360) +
             '<rect x="120" y="200" width="420" height="560" fill="#c8a070" stroke="#6b4226" stroke-width="10"/>' +
             "".join(f'<rect x="150" y="{230+i*130}" width="360" height="12" fill="#6b4226"/>' for i in range(4)) +
             "".join(f'<circle cx="{190+j*80}" cy="{215+i*130}" r="26" fill="{c}" stroke="#4a2b2e" stroke-width="4"/>'
                     for i in range(4) for j, c in enumerate(("#ffffff", "#9ac8e8", "#ffffff", "#f0b0c0", "#ffffff"))) +
             '<ellipse cx="1380" cy="820" rx="440" ry="90" fill="#fffaf0" stroke="#6b4226" stroke-width="8"/>' +
             '<rect x="1000" y="820" width="760" height="160" fill="#fffaf0" stroke="#6b4226" stroke-width="8"/>' +
             '<path d="M1000 900 L1760 900" stroke="#f28aa8" stroke-width="14"/>')
    return room("#fff1d6", "#f4dcb4", "#b88a5a", extra)


def bg_salon():
    frames = "".join(f'<rect x="{x}" y="180" width="220" height="280" fill="#5a3a4a" stroke="#d8a84a" stroke-width="18"/>'
                     f'<ellipse cx="{x+110}" cy="290" rx="60" ry="80" fill="#c8a0a8"/>' for x in (520, 860, 1200))
    extra = ('<rect x="0" y="0" width="300" height="780" fill="#8a1e2e"/><rect x="1620" y="0" width="300" height="780" fill="#8a1e2e"/>' +
             '<path d="M0 0 Q200 300 300 780 L0 780 Z M1920 0 Q1720 300 1620 780 L1920 780 Z" fill="#a8283a"/>' +
             frames + '<rect x="0" y="700" width="1920" height="80" fill="#e8d0b0"/>')
    return room("#e9d2cc", "#d4b0ae", "#7a4a3a", extra)


def bg_fireside():
    extra = ('<rect x="1220" y="300" width="520" height="480" fill="#a88a7a" stroke="#4a2b2e" stroke-width="10"/>' +
             '<rect x="1300" y="420" width="360" height="360" fill="#2a1a1a"/>' +
             '<path d="M1340 780 Q1360 600 1420 520 Q1440 620 1480 560 Q1520 640 1560 500 Q1620 640 1620 780 Z" fill="#ff9a2a"/>' +
             '<path d="M1390 780 Q1420 660 1460 620 Q1480 700 1520 640 Q1560 720 1570 780 Z" fill="#ffe06a"/>' +
             '<rect x="1180" y="270" width="600" height="40" fill="#6b4226"/>' +
             '<path d="M180 460 Q180 330 380 330 Q580 330 580 460 L600 860 L160 860 Z" fill="#6a3a5a" stroke="#4a2b2e" stroke-width="10"/>' +
             '<rect x="140" y="640" width="480" height="160" rx="40" fill="#7e4a6e" stroke="#4a2b2e" stroke-width="10"/>')
    defs_room = room("#d8b89a", "#a8826a", "#5a3a2a", extra)
    return defs_room


def bg_dining():
    candles = "".join(f'<rect x="{x}" y="640" width="24" height="90" fill="#fffaf0" stroke="#4a2b2e" stroke-width="4"/>'
                      f'<path d="M{x+12} 610 q14 20 0 30 q-14 -10 0 -30 z" fill="#ffd05a"/>' for x in (560, 940, 1340))
    breads = "".join(f'<ellipse cx="{x}" cy="748" rx="70" ry="34" fill="#d8963a" stroke="#6b4226" stroke-width="6"/>'
                     f'<path d="M{x-40} 740 l20 -12 M{x-6} 742 l20 -12 M{x+28} 744 l20 -12" stroke="#f2c478" stroke-width="6"/>'
                     for x in (720, 1160))
    extra = (window(180, 140, 260, 380, night=True) + window(1480, 140, 260, 380, night=True) +
             '<rect x="760" y="200" width="400" height="300" fill="#4a2a3a" stroke="#d8a84a" stroke-width="14"/>'
             '<path d="M800 300 Q960 220 1120 300" fill="none" stroke="#f0d28a" stroke-width="8"/>')
    return room("#5a3a4e", "#3a2436", "#4a2a2a", extra)


def end_table():
    candles = "".join(f'<rect x="{x}" y="40" width="24" height="90" fill="#fffaf0" stroke="#4a2b2e" stroke-width="4"/>'
                      f'<path d="M{x+12} 10 q14 20 0 30 q-14 -10 0 -30 z" fill="#ffd05a"/>' for x in (360, 740, 1140))
    breads = "".join(f'<ellipse cx="{x}" cy="148" rx="70" ry="34" fill="#d8963a" stroke="#6b4226" stroke-width="6"/>'
                     f'<path d="M{x-40} 140 l20 -12 M{x-6} 142 l20 -12 M{x+28} 144 l20 -12" stroke="#f2c478" stroke-width="6"/>'
                     for x in (520, 960, 1320))
    return svg(1520, 380, '<rect x="0" y="160" width="1520" height="60" fill="#fffaf0" stroke="#6b4226" stroke-width="8"/>'
               '<rect x="0" y="212" width="1520" height="160" fill="#f0d8c8" stroke="#6b4226" stroke-width="8"/>'
               '<path d="M0 290 L1520 290" stroke="#f28aa8" stroke-width="12"/>' + candles + breads)


def bg_tea():
    plants = "".join(f'<ellipse cx="{x}" cy="640" rx="90" ry="140" fill="#6fa85a"/>'
                     f'<rect x="{x-50}" y="700" width="100" height="90" fill="#c8704a" stroke="#4a2b2e" stroke-width="6"/>'
                     for x in (160, 1780))
    extra = (window(300, 120, 320, 440) + window(1300, 120, 320, 440) + plants +
             '<ellipse cx="620" cy="860" rx="380" ry="80" fill="#fffaf0" stroke="#6b4226" stroke-width="8"/>')
    return room("#eaf4e0", "#d2e6c4", "#c8a070", extra)


# ---- props and effects ------------------------------------------------------------------

def prop_basket():
    return svg(360, 260, '<path d="M30 100 L330 100 L290 240 L70 240 Z" fill="#c8904a" stroke="#4a2b2e" stroke-width="8" '
               'stroke-linejoin="round"/><path d="M70 100 Q180 -30 290 100" fill="none" stroke="#8a5a2a" stroke-width="16"/>'
               '<ellipse cx="130" cy="96" rx="70" ry="34" fill="#e8a84a" stroke="#6b4226" stroke-width="6"/>'
               '<ellipse cx="236" cy="92" rx="66" ry="32" fill="#d8963a" stroke="#6b4226" stroke-width="6"/>'
               '<path d="M60 150 L300 150 M70 195 L290 195" stroke="#8a5a2a" stroke-width="6"/>')


def prop_trunk():
    return svg(360, 260, '<rect x="20" y="60" width="320" height="180" rx="24" fill="#8a4a32" stroke="#4a2b2e" stroke-width="8"/>'
               '<path d="M20 120 L340 120" stroke="#4a2b2e" stroke-width="8"/><rect x="150" y="100" width="60" height="44" '
               'rx="8" fill="#e8b84a" stroke="#4a2b2e" stroke-width="6"/><path d="M90 60 L90 240 M270 60 L270 240" '
               'stroke="#c8904a" stroke-width="14"/>')


def prop_teapot():
    return svg(320, 260, '<ellipse cx="160" cy="160" rx="110" ry="90" fill="#ffffff" stroke="#4a2b2e" stroke-width="8"/>'
               '<path d="M50 140 Q0 120 10 80" fill="none" stroke="#4a2b2e" stroke-width="14" stroke-linecap="round"/>'
               '<path d="M265 130 Q320 140 300 210 Q280 230 262 200" fill="none" stroke="#4a2b2e" stroke-width="14"/>'
               '<ellipse cx="160" cy="76" rx="56" ry="18" fill="#f28aa8" stroke="#4a2b2e" stroke-width="6"/>'
               '<circle cx="160" cy="52" r="14" fill="#f28aa8" stroke="#4a2b2e" stroke-width="6"/>'
               '<path d="M80 160 Q160 200 240 160" fill="none" stroke="#9ac8e8" stroke-width="10"/>')


def prop_teacup():
    return svg(260, 180, '<path d="M30 40 L200 40 Q200 150 115 160 Q30 150 30 40 Z" fill="#ffffff" stroke="#4a2b2e" '
               'stroke-width="8"/><path d="M198 60 Q250 70 230 110 Q215 130 190 118" fill="none" stroke="#4a2b2e" '
               'stroke-width="10"/><ellipse cx="115" cy="40" rx="85" ry="16" fill="#c8804a" stroke="#4a2b2e" stroke-width="6"/>'
               '<ellipse cx="115" cy="166" rx="110" ry="12" fill="#f0e6f0" stroke="#4a2b2e" stroke-width="6"/>'
               '<path d="M90 0 q20 20 0 36 M140 0 q20 20 0 36" fill="none" stroke="#ffffff" stroke-width="8" opacity="0.8"/>')


def prop_biscuits():
    return svg(320, 160, '<ellipse cx="160" cy="120" rx="150" ry="34" fill="#ffffff" stroke="#4a2b2e" stroke-width="6"/>' +
               "".join(f'<circle cx="{x}" cy="{y}" r="36" fill="#e0a860" stroke="#6b4226" stroke-width="6"/>'
                       f'<circle cx="{x-10}" cy="{y-8}" r="5" fill="#6b4226"/><circle cx="{x+10}" cy="{y+6}" r="5" fill="#6b4226"/>'
                       for x, y in ((100, 100), (170, 88), (236, 104))))


def prop_glove():
    return svg(300, 360, '<path d="M90 340 L90 200 Q60 120 70 60 Q90 40 104 70 L120 150 L126 30 Q146 10 160 34 L162 150 '
               'L182 36 Q202 20 212 50 L200 160 L226 90 Q246 76 252 104 L222 220 Q210 300 200 340 Z" fill="#ffffff" '
               'stroke="#4a2b2e" stroke-width="8" stroke-linejoin="round"/>'
               '<path d="M90 300 L200 300" stroke="#e0c8f0" stroke-width="16"/>'
               '<path d="M110 250 q20 -20 40 0 q20 20 40 0" fill="none" stroke="#c8b0e0" stroke-width="6"/>')


def fx_impact():
    pts = []
    for i in range(24):
        a = i * math.pi / 12
        r = 250 if i % 2 == 0 else 120
        pts.append(f"{250+r*math.cos(a):.0f} {250+r*math.sin(a):.0f}")
    star = "M" + " L".join(pts) + " Z"
    pts2 = []
    for i in range(24):
        a = i * math.pi / 12 + 0.13
        r = 160 if i % 2 == 0 else 80
        pts2.append(f"{250+r*math.cos(a):.0f} {250+r*math.sin(a):.0f}")
    return svg(500, 500, f'<path d="{star}" fill="#ffe36a" stroke="#e0283c" stroke-width="10" stroke-linejoin="round"/>'
               f'<path d="M{" L".join(pts2)} Z" fill="#ffffff"/>')


def fx_speedlines():
    out = []
    import random
    rnd = random.Random(11)
    for i in range(90):
        a = i * 2 * math.pi / 90 + rnd.uniform(-0.02, 0.02)
        r0 = rnd.uniform(380, 520)
        w = rnd.uniform(6, 18)
        x0, y0 = 960 + r0 * math.cos(a) * 1.5, 540 + r0 * math.sin(a)
        x1, y1 = 960 + 1400 * math.cos(a), 540 + 1000 * math.sin(a)
        out.append(f'<path d="M{x0:.0f} {y0:.0f} L{x1:.0f} {y1:.0f}" stroke="#4a2b2e" stroke-width="{w:.0f}" '
                   f'stroke-linecap="round" opacity="0.55"/>')
    return svg(1920, 1080, "".join(out))


def fx_sparkle():
    def star(x, y, r, c):
        return (f'<path d="M{x} {y-r} Q{x+r*0.18:.0f} {y-r*0.18:.0f} {x+r} {y} Q{x+r*0.18:.0f} {y+r*0.18:.0f} {x} {y+r} '
                f'Q{x-r*0.18:.0f} {y+r*0.18:.0f} {x-r} {y} Q{x-r*0.18:.0f} {y-r*0.18:.0f} {x} {y-r} Z" fill="{c}"/>')
    return svg(400, 400, star(200, 200, 150, "#fff3a0") + star(80, 90, 60, "#ffffff") + star(330, 300, 50, "#ffd1dc"))


def fx_heart():
    return svg(300, 280, '<path d="M150 260 Q20 160 20 90 Q20 20 90 20 Q130 20 150 60 Q170 20 210 20 Q280 20 280 90 '
               'Q280 160 150 260 Z" fill="#ff5a7a" stroke="#a01e3a" stroke-width="10" stroke-linejoin="round"/>'
               '<ellipse cx="90" cy="80" rx="30" ry="20" fill="#ffffff" opacity="0.6"/>')


def fx_wits():
    # a light bulb of bright ideas
    return svg(260, 340, '<circle cx="130" cy="130" r="100" fill="#fff3a0" stroke="#b8902a" stroke-width="10"/>'
               '<rect x="90" y="220" width="80" height="70" rx="10" fill="#c8c8d0" stroke="#4a2b2e" stroke-width="8"/>'
               '<path d="M90 245 L170 245 M90 268 L170 268" stroke="#4a2b2e" stroke-width="6"/>'
               '<path d="M100 150 Q130 70 160 150" fill="none" stroke="#e0a020" stroke-width="10"/>')


def fx_bubble(content):
    circles = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="#4a2b2e" stroke-width="6"/>'
                      for x, y, r in ((80, 520, 18), (130, 470, 28)))
    return svg(640, 560, circles + '<ellipse cx="360" cy="240" rx="260" ry="200" fill="#ffffff" stroke="#4a2b2e" '
               'stroke-width="8"/>' + content)


def bear_content():
    return ('<circle cx="270" cy="150" r="40" fill="#8a5a3a" stroke="#4a2b2e" stroke-width="6"/>'
            '<circle cx="450" cy="150" r="40" fill="#8a5a3a" stroke="#4a2b2e" stroke-width="6"/>'
            '<ellipse cx="360" cy="250" rx="130" ry="120" fill="#9a6a44" stroke="#4a2b2e" stroke-width="8"/>'
            '<ellipse cx="360" cy="290" rx="54" ry="40" fill="#e8c8a0"/><circle cx="360" cy="276" r="14" fill="#2a1a1a"/>'
            '<circle cx="316" cy="226" r="10" fill="#2a1a1a"/><circle cx="404" cy="226" r="10" fill="#2a1a1a"/>'
            '<ellipse cx="290" cy="280" rx="34" ry="24" fill="#e8404f" opacity="0.8"/>'
            '<path d="M296 200 l10 -18 M410 200 l-10 -18" stroke="#4a2b2e" stroke-width="6"/>'
            '<path d="M430 330 q10 24 -6 30" fill="none" stroke="#3d86c6" stroke-width="8"/>')


def dough_content():
    return ('<path d="M200 300 Q190 180 360 170 Q530 180 520 300 Q500 360 360 360 Q220 360 200 300 Z" fill="#f4e0b8" '
            'stroke="#6b4226" stroke-width="8"/><path d="M250 280 Q360 220 470 280" fill="none" stroke="#d8b88a" stroke-width="8"/>'
            '<path d="M300 120 q-10 -30 10 -50 M360 110 q-10 -30 10 -50 M420 120 q-10 -30 10 -50" fill="none" '
            'stroke="#c8a070" stroke-width="8" stroke-linecap="round"/>')


def fx_tension():
    # the face-off: two halves split by a lightning seam
    return svg(1920, 1080, '<path d="M0 0 L1040 0 L900 420 L1040 560 L880 1080 L0 1080 Z" fill="#ffd1dc"/>'
               '<path d="M1040 0 L1920 0 L1920 1080 L880 1080 L1040 560 L900 420 Z" fill="#d8c8f0"/>'
               '<path d="M1040 0 L900 420 L1040 560 L880 1080" fill="none" stroke="#ffffff" stroke-width="40" '
               'stroke-linejoin="round"/><path d="M1040 0 L900 420 L1040 560 L880 1080" fill="none" stroke="#4a2b2e" '
               'stroke-width="10" stroke-linejoin="round"/>')


def fx_dim():
    return svg(1920, 1080, '<rect width="1920" height="1080" fill="#2a1420" opacity="0.55"/>')


def fx_go():
    # a bright ring burst for the bell of the last battle
    rays = "".join(f'<path d="M960 540 L{960+1300*math.cos(i*math.pi/16):.0f} {540+1300*math.sin(i*math.pi/16):.0f} '
                   f'L{960+1300*math.cos(i*math.pi/16+0.09):.0f} {540+1300*math.sin(i*math.pi/16+0.09):.0f} Z" '
                   f'fill="#fff3a0" opacity="0.8"/>' for i in range(32))
    return svg(1920, 1080, '<rect width="1920" height="1080" fill="#fffaf0"/>' + rays +
               '<circle cx="960" cy="540" r="260" fill="none" stroke="#f28aa8" stroke-width="40"/>')


def end_streaks():
    # one period is 1000 units: the pattern repeats so the scroller's jump back is seamless
    out = []
    for k in range(4):
        for x, y, w, c in ((40, 60, 420, "#ffe9a8"), (520, 140, 300, "#ffd1dc"), (300, 230, 520, "#fff6d8"),
                           (760, 40, 200, "#ffd1dc"), (880, 200, 260, "#ffe9a8")):
            out.append(f'<rect x="{k*1000+x}" y="{y}" width="{w}" height="14" rx="7" fill="{c}" opacity="0.8"/>')
    return svg(4000, 300, "".join(out))


def end_garland():
    # period 200: a string of pennants in the family colours and the bride's pink
    out = ['<path d="M0 20 Q1200 40 2400 20" fill="none" stroke="#6b4226" stroke-width="6"/>']
    cols = ("#f28aa8", "#7b4aa0")
    for i in range(24):
        x = i * 100
        out.append(f'<path d="M{x+10} 22 L{x+90} 22 L{x+50} 110 Z" fill="{cols[i % 2]}" stroke="#4a2b2e" '
                   f'stroke-width="4" stroke-linejoin="round"/>')
    return svg(2400, 130, "".join(out))


def petal(col, edge):
    return svg(80, 80, f'<path d="M40 6 Q74 30 40 74 Q6 30 40 6 Z" fill="{col}" stroke="{edge}" stroke-width="4"/>'
               f'<path d="M40 16 L40 60" stroke="{edge}" stroke-width="3" opacity="0.6"/>')


def ui_window():
    defs = lin("paper", [(0, "#fffaf3"), (100, "#f8eadc")])
    return svg(1800, 330, '<rect x="8" y="14" width="1784" height="310" rx="42" fill="#4a2b2e" opacity="0.3"/>'
               '<rect x="8" y="6" width="1784" height="310" rx="42" fill="url(#paper)" stroke="#8a3b52" stroke-width="8"/><rect x="28" y="26" width="1744" height="270" rx="30" fill="none" stroke="#e9b7c6" '
               'stroke-width="4"/>', defs)


def ui_next():
    return svg(60, 50, '<path d="M6 8 L54 8 L30 44 Z" fill="#8a3b52" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>')


def ui_skip():
    return svg(200, 90, '<rect x="4" y="4" width="192" height="82" rx="40" fill="#fff7ee" stroke="#8a3b52" stroke-width="6"/>'
               '<path d="M62 24 L100 45 L62 66 Z M102 24 L140 45 L102 66 Z" fill="#8a3b52"/>'
               '<rect x="144" y="24" width="10" height="42" fill="#8a3b52"/>')


def ui_adspace():
    return svg(711, 400, '<rect x="4" y="4" width="703" height="392" rx="20" fill="#ffffff" opacity="0.35" '
               'stroke="#8a3b52" stroke-width="6" stroke-dasharray="24 14"/>')


def ad_card():
    defs = lin("adbg", [(0, "#7b4aa0"), (100, "#f28aa8")], x2="100%", y2="100%")
    palm = ('<path d="M700 420 Q650 340 660 260 Q670 230 690 260 L700 310 L710 210 Q725 185 740 210 L742 300 L758 195 '
            'Q775 170 790 200 L785 305 L810 220 Q830 200 840 230 L820 330 Q840 290 865 300 Q875 320 830 390 '
            'Q800 430 750 432 Q720 432 700 420 Z" fill="#ffe2cf" stroke="#4a2b2e" stroke-width="8" stroke-linejoin="round"/>')
    return svg(960, 540, '<rect width="960" height="540" rx="28" fill="url(#adbg)"/>'
               '<rect x="14" y="14" width="932" height="512" rx="20" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.7"/>' +
               blossoms(21, 26, 30, 930, 30, 510, r=(8, 18), col="#ffe0ea") + palm +
               '<rect x="40" y="440" width="300" height="60" rx="30" fill="#ffffff" opacity="0.9"/>'
               '<rect x="800" y="30" width="120" height="54" rx="12" fill="#ffe36a" stroke="#4a2b2e" stroke-width="4"/>', defs)


def staff_bg():
    defs = lin("sb", [(0, "#3a2436"), (60, "#7b4a6a"), (100, "#f2a8b8")])
    return svg(1920, 1080, '<rect width="1920" height="1080" fill="url(#sb)"/>' +
               blossoms(31, 60, 0, 1920, 0, 1080, r=(3, 8), col="#fff6d8"), defs)


def make_all():
    make_characters()
    for name, fn in (("bg_hill", bg_hill), ("bg_door", bg_door), ("bg_hall", bg_hall), ("bg_kitchen", bg_kitchen),
                     ("bg_salon", bg_salon), ("bg_fireside", bg_fireside), ("bg_dining", bg_dining), ("end_table", end_table), ("bg_tea", bg_tea),
                     ("prop_basket", prop_basket), ("prop_trunk", prop_trunk), ("prop_teapot", prop_teapot),
                     ("prop_teacup", prop_teacup), ("prop_biscuits", prop_biscuits), ("prop_glove", prop_glove),
                     ("fx_impact", fx_impact), ("fx_speedlines", fx_speedlines), ("fx_sparkle", fx_sparkle),
                     ("fx_heart", fx_heart), ("fx_wits", fx_wits), ("fx_tension", fx_tension), ("fx_dim", fx_dim),
                     ("fx_go", fx_go), ("end_streaks", end_streaks), ("end_garland", end_garland),
                     ("ui_window", ui_window), ("ui_next", ui_next), ("ui_skip", ui_skip), ("ui_adspace", ui_adspace),
                     ("ad_card", ad_card), ("staff_bg", staff_bg)):
        write(name + ".svg", fn())
    write("fx_bubble_bear.svg", fx_bubble(bear_content()))
    write("fx_bubble_dough.svg", fx_bubble(dough_content()))
    write("petal_virl.svg", petal("#ffb8cc", "#d0607e"))
    write("petal_tessane.svg", petal("#c8a8f0", "#7b4aa0"))


if __name__ == "__main__":
    make_all()
