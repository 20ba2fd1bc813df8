"""The battle's SVG art: simple, flat and readable. Faces, hair, bodies and hands of the
heroine and the five Tessane women, the rooms, the cues (guard flash, counter flash,
swipe hint, stars) and the turn gauge. nanosvg draws it: no text, no <use>, no filters;
gradients in percent units."""
import math
import os
import sys

# The characters share one design with the story illustrations: colours and hair come from there.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "story"))
import story_art  # noqa: E402

INK = story_art.INK

OPP_NAMES = ["Lisette, the Younger Daughter", "Odile, the Elder Daughter", "Berthe, the Housekeeper",
             "Hortense, the Matriarch", "Clotilde, the Grand Madame"]

# Per opponent: skin, hair, eyes, lips, dress colours, body size and the hair style.
OPP_LOOKS = [
    dict(skin="#ffe1cf", shade="#f4c3ad", lip="#f06a86", dress_dk="#e8739a", style="twintails", body_size=(470, 520),
         body_y=-120, age=0, accent="#ff6f9a", cast="lisette"),
    dict(skin="#fbe0d0", shade="#eec2ae", lip="#c2406a", dress_dk="#55307a", style="long", body_size=(500, 580),
         body_y=-140, age=0, accent="#fffaf0", cast="odile"),
    dict(skin="#f3cfb4", shade="#e1ae92", lip="#b4545a", dress_dk="#365a33", style="cap", body_size=(600, 560),
         body_y=-130, age=1, accent="#fbfbf4", cast="berthe"),
    dict(skin="#f6d3bf", shade="#e4b39c", lip="#a01f3d", dress_dk="#6a1622", style="bouffant", body_size=(620, 600),
         body_y=-150, age=2, accent="#f0d28a", cast="hortense"),
    dict(skin="#f1d6c8", shade="#dcb6a6", lip="#8a3a6a", dress_dk="#7e6aa8", style="hat", body_size=(580, 620),
         body_y=-150, age=3, accent="#d9b44a", cast="clotilde"),
]
for _lk in OPP_LOOKS:
    _ch = story_art.CAST[_lk["cast"]]
    _lk.update(hair=_ch["hair"], hair_dk=_ch["hair2"], eye=_ch["eyes"], brow=_ch.get("brow", _ch["hair"]),
               dress=_ch["dress"], trim=_ch["trim"], glasses=_ch.get("glasses", False))


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, d, body))


def lin(id_, stops, x2="0%", y2="100%"):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, ' stop-opacity="%s"' % a if a is not None else "")
                for o, c, a in stops)
    return '<linearGradient id="%s" x1="0%%" y1="0%%" x2="%s" y2="%s">%s</linearGradient>' % (id_, x2, y2, s)


def rad(id_, stops):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (o, c, a) for o, c, a in stops)
    return '<radialGradient id="%s" cx="50%%" cy="50%%" r="50%%">%s</radialGradient>' % (id_, s)


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


# ---- faces (viewBox 400 x 440; the face oval centred at 200, 235) ----------------------------

FACE_OVAL = '<ellipse cx="200" cy="235" rx="122" ry="148" fill="{skin}" stroke="#4a2b2e" stroke-width="5"/>'
EARS = ('<ellipse cx="82" cy="245" rx="20" ry="30" fill="{shade}" stroke="#4a2b2e" stroke-width="4"/>'
        '<ellipse cx="318" cy="245" rx="20" ry="30" fill="{shade}" stroke="#4a2b2e" stroke-width="4"/>')


def skin(lk):
    return (EARS + FACE_OVAL).format(**lk)


def eye(x, y, lk, kind="open", side=1):
    if kind == "open":
        return ('<ellipse cx="%d" cy="%d" rx="19" ry="24" fill="#ffffff" stroke="#3a2a2a" stroke-width="3"/>'
                '<circle cx="%d" cy="%d" r="13" fill="%s"/><circle cx="%d" cy="%d" r="6" fill="#1c1420"/>'
                '<circle cx="%d" cy="%d" r="4" fill="#ffffff"/>'
                '<path d="M%d %d Q%d %d %d %d" stroke="#2a1c1c" stroke-width="5" fill="none" stroke-linecap="round"/>'
                % (x, y, x, y + 3, lk["eye"], x, y + 3, x - 4, y - 3, x - 21, y - 14, x, y - 30, x + 21, y - 14))
    if kind == "squint":
        return ('<path d="M%d %d L%d %d L%d %d" stroke="#2a1c1c" stroke-width="6" fill="none" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (x - 18 * side, y - 10, x + 16 * side, y, x - 18 * side, y + 10))
    if kind == "shut":
        return ('<path d="M%d %d Q%d %d %d %d" stroke="#2a1c1c" stroke-width="6" fill="none" stroke-linecap="round"/>'
                % (x - 19, y, x, y + 12, x + 19, y))
    if kind == "x":
        return ('<path d="M%d %d L%d %d M%d %d L%d %d" stroke="#2a1c1c" stroke-width="7" stroke-linecap="round"/>'
                % (x - 15, y - 15, x + 15, y + 15, x + 15, y - 15, x - 15, y + 15))
    if kind == "spiral":
        return ('<circle cx="%d" cy="%d" r="18" fill="#ffffff" stroke="#2a1c1c" stroke-width="3"/>'
                '<path d="M%d %d m-2 0 a4 4 0 1 1 6 3 a8 8 0 1 1 -12 -6 a12 12 0 1 1 18 10" stroke="#2a1c1c" '
                'stroke-width="3" fill="none"/>' % (x, y, x, y))
    if kind == "wide":
        return ('<ellipse cx="%d" cy="%d" rx="22" ry="28" fill="#ffffff" stroke="#3a2a2a" stroke-width="3"/>'
                '<circle cx="%d" cy="%d" r="7" fill="#1c1420"/>' % (x, y, x, y + 2))
    raise ValueError(kind)


def brows(lk, mood="calm"):
    dy = {"calm": (0, 0), "angry": (10, -8), "sad": (-8, 10), "hurt": (-4, 12)}[mood]
    return ('<path d="M128 %d Q152 %d 176 %d" stroke="%s" stroke-width="7" fill="none" stroke-linecap="round"/>'
            '<path d="M224 %d Q248 %d 272 %d" stroke="%s" stroke-width="7" fill="none" stroke-linecap="round"/>'
            % (190 - dy[1], 178, 190 + dy[0], lk["brow"], 190 + dy[0], 178, 190 - dy[1], lk["brow"]))


def nose(lk):
    return '<path d="M200 248 Q192 270 204 272" stroke="%s" stroke-width="4" fill="none" stroke-linecap="round"/>' % lk["shade"]


def mouth(lk, kind="smile"):
    if kind == "smile":
        return ('<path d="M176 305 Q200 322 224 305 Q200 314 176 305 Z" fill="%s" stroke="%s" stroke-width="3"/>'
                % (lk["lip"], lk["lip"]))
    if kind == "smirk":
        return '<path d="M178 308 Q210 318 230 300" stroke="%s" stroke-width="7" fill="none" stroke-linecap="round"/>' % lk["lip"]
    if kind == "o":
        return '<ellipse cx="200" cy="312" rx="14" ry="18" fill="#7a2030" stroke="%s" stroke-width="5"/>' % lk["lip"]
    if kind == "wail":
        return ('<path d="M168 300 Q200 290 232 300 Q226 342 200 344 Q174 342 168 300 Z" fill="#7a2030" stroke="%s" '
                'stroke-width="4"/><path d="M184 330 Q200 322 216 330" fill="#ff8aa0"/>' % lk["lip"])
    if kind == "frown":
        return '<path d="M178 316 Q200 300 222 316" stroke="%s" stroke-width="7" fill="none" stroke-linecap="round"/>' % lk["lip"]
    if kind == "wave":
        return ('<path d="M170 312 L182 302 L194 314 L206 302 L218 314 L230 302" stroke="%s" stroke-width="6" '
                'fill="none" stroke-linecap="round" stroke-linejoin="round"/>' % lk["lip"])
    if kind == "tongue":
        return ('<path d="M174 304 Q200 318 226 304" stroke="%s" stroke-width="6" fill="none" stroke-linecap="round"/>'
                '<path d="M204 310 Q214 336 226 322 Q222 312 214 308 Z" fill="#ff7b93"/>' % lk["lip"])
    raise ValueError(kind)


def blush(alpha=0.45, big=False):
    rx = 34 if big else 24
    return ('<ellipse cx="138" cy="282" rx="%d" ry="14" fill="#ff7f8f" opacity="%.2f"/>'
            '<ellipse cx="262" cy="282" rx="%d" ry="14" fill="#ff7f8f" opacity="%.2f"/>' % (rx, alpha, rx, alpha))


def wrinkles(lk):
    if lk["age"] < 2:
        return ""
    w = ('<path d="M112 232 L124 236 M114 246 L126 246" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
         '<path d="M288 232 L276 236 M286 246 L274 246" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
         % (lk["shade"], lk["shade"]))
    if lk["age"] >= 3:
        w += ('<path d="M166 292 Q160 306 168 318 M234 292 Q240 306 232 318" stroke="%s" stroke-width="3" '
              'fill="none"/>' % lk["shade"])
    return w


def handprint(x, y, scale=1.0, alpha=0.8):
    s = scale
    fingers = "".join('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#ff3f5f" opacity="%.2f" '
                      'transform="rotate(%d %.1f %.1f)"/>'
                      % (x + dx * s, y - 52 * s, 13 * s, 40 * s, 6 * s, alpha, ang, x + dx * s, y - 20 * s)
                      for dx, ang in [(-30, -18), (-14, -6), (2, 4), (18, 14)])
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ff3f5f" opacity="%.2f"/>' % (x, y, 30 * s, 26 * s, alpha)
            + fingers)


def tear(x, y):
    return '<path d="M%d %d Q%d %d %d %d Q%d %d %d %d Z" fill="#7cc8ff" stroke="#4a9ad8" stroke-width="2"/>' % (
        x, y, x - 10, y + 22, x, y + 28, x + 10, y + 22, x, y)


def face_layer(lk, kind):
    """The face layers: each paints the face oval so it covers the one below."""
    sk = skin(lk)
    wr = wrinkles(lk)
    L, R = 152, 248
    if kind == "face":
        b = sk + wr + brows(lk) + eye(L, 225, lk) + eye(R, 225, lk) + nose(lk) + mouth(lk, "smile") + blush(0.35)
    elif kind == "face2":  # a little hurt
        b = (sk + wr + brows(lk, "hurt") + eye(L, 225, lk) + eye(R, 228, lk, "squint", -1) + nose(lk) + mouth(lk, "frown")
             + blush(0.5) + handprint(266, 292, 0.7, 0.45))
    elif kind == "face3":  # hurt, tears
        b = (sk + wr + brows(lk, "sad") + eye(L, 228, lk, "shut") + eye(R, 228, lk, "shut") + nose(lk) + mouth(lk, "o")
             + blush(0.6, True) + handprint(266, 292, 0.85, 0.6) + tear(140, 246) + tear(262, 250))
    elif kind == "face4":  # badly hurt: swollen cheek
        b = (sk + '<ellipse cx="282" cy="285" rx="62" ry="56" fill="%s"/>' % lk["skin"] + wr + brows(lk, "sad")
             + eye(L, 228, lk, "squint", 1) + eye(R, 230, lk, "squint", -1) + nose(lk) + mouth(lk, "wail")
             + blush(0.7, True) + handprint(280, 296, 1.0, 0.75) + tear(132, 246) + tear(146, 262))
    elif kind == "face2_p":  # rush, slapped to one side
        b = (sk + brows(lk, "hurt") + eye(L, 228, lk, "squint", 1) + eye(R, 228, lk, "squint", -1) + mouth(lk, "wave")
             + blush(0.7, True) + handprint(272, 290, 0.9, 0.7))
    elif kind == "face3_p":  # rush, the other side
        b = (sk + brows(lk, "hurt") + eye(L, 228, lk, "squint", 1) + eye(R, 228, lk, "squint", -1) + mouth(lk, "o")
             + blush(0.7, True) + handprint(128, 290, 0.9, 0.7))
    elif kind == "face4_p":  # rush, both cheeks red
        b = (sk + brows(lk, "sad") + eye(L, 228, lk, "shut") + eye(R, 228, lk, "shut") + mouth(lk, "wail")
             + blush(0.8, True) + handprint(128, 292, 0.9, 0.75) + handprint(272, 292, 0.9, 0.75))
    elif kind == "face4_c":  # critical: a big hand mark, eyes wide
        b = (sk + brows(lk, "hurt") + eye(L, 222, lk, "wide") + eye(R, 222, lk, "wide") + mouth(lk, "o")
             + handprint(268, 296, 1.25, 0.85)
             + '<path d="%s" fill="#fff27a" stroke="#ffb400" stroke-width="3"/>' % star_path(318, 190, 26, 11))
    elif kind == "faceKO":
        b = sk + brows(lk, "sad") + eye(L, 226, lk, "spiral") + eye(R, 226, lk, "spiral") + mouth(lk, "tongue") + blush(0.7, True)
    else:
        raise ValueError(kind)
    if lk.get("glasses"):
        b += ('<circle cx="152" cy="226" r="34" fill="none" stroke="#8a6a3a" stroke-width="6"/>'
              '<circle cx="248" cy="226" r="34" fill="none" stroke="#8a6a3a" stroke-width="6"/>'
              '<path d="M186 222 Q200 212 214 222" fill="none" stroke="#8a6a3a" stroke-width="6"/>')
    return svg(400, 440, b)


# ---- hair (viewBox 440 x 480; the face centre at 220, 255) ----------------------------------------

def hair_layers(lk):
    ch = story_art.CAST[lk["cast"]]
    fit = '<g transform="translate(220 255) scale(0.95 1.09) translate(-300 -270)">%s</g>'
    back = fit % story_art.hair_back(ch["style"], ch["hair"], ch["hair2"])
    front = fit % story_art.hair_front(ch["style"], ch["hair"], ch["hair2"])
    return svg(440, 480, back), svg(440, 480, front)


# ---- bodies ------------------------------------------------------------------------------------------

LEGS = 300
ARM_W = 56  # a sleeve's width  # the skirt, legs and shoes under an opponent's body


def opp_body(lk):
    w, hgt = lk["body_size"]
    cx = w / 2
    sh = w * 0.46  # half the shoulder width
    neck = ('<rect x="%.0f" y="0" width="64" height="90" rx="20" fill="%s"/>' % (cx - 32, lk["shade"]))
    dress = ('<path d="M%.0f %d Q%.0f 70 %.0f 78 L%.0f 78 Q%.0f 70 %.0f %d L%.0f %d L%.0f %d Z" fill="url(#d)" stroke="#4a2b2e" stroke-width="5" stroke-linejoin="round"/>'
             % (cx - sh, 150, cx - sh + 30, cx - 60, cx + 60, cx + sh - 30, cx + sh, 150, cx + sh + 10, hgt, cx - sh - 10, hgt))
    collar = {"twintails": '<path d="M%.0f 78 Q%.0f 150 %.0f 78" fill="none" stroke="%s" stroke-width="16"/>'
                           '<path d="%s" fill="%s"/>' % (cx - 70, cx, cx + 70, lk["trim"], star_path(cx, 140, 26, 12, 4, 0),
                                                         lk["accent"]),
              "long": '<path d="M%.0f 84 Q%.0f 160 %.0f 84" fill="none" stroke="%s" stroke-width="6" '
                      'stroke-dasharray="2 12" stroke-linecap="round"/>' % (cx - 66, cx, cx + 66, lk["trim"]),
              "cap": '<path d="M%.0f 120 L%.0f 120 L%.0f %d L%.0f %d Z" fill="%s"/>'
                     '<path d="M%.0f 78 L%.0f 120 L%.0f 78" fill="%s"/>'
                     % (cx - 110, cx + 110, cx + 140, hgt, cx - 140, hgt, lk["trim"], cx - 60, cx, cx + 60, lk["trim"]),
              "bouffant": '<path d="M%.0f 40 L%.0f 100 L%.0f 40 L%.0f 96 L%.0f 40 Z" fill="%s" opacity="0.9"/>'
                          '<circle cx="%.0f" cy="130" r="18" fill="%s"/>'
                          % (cx - 70, cx - 30, cx, cx + 30, cx + 70, lk["dress_dk"], cx, lk["trim"]),
              "hat": '<path d="M%.0f 78 Q%.0f 200 %.0f 78" fill="none" stroke="%s" stroke-width="10"/>'
                     '<circle cx="%.0f" cy="160" r="16" fill="%s"/>'
                     % (cx - 70, cx, cx + 70, lk["trim"], cx, lk["trim"])}[lk["style"]]
    shade = ('<path d="M%.0f 160 Q%.0f 300 %.0f %d" stroke="%s" stroke-width="10" fill="none" opacity="0.5"/>'
             '<path d="M%.0f 160 Q%.0f 300 %.0f %d" stroke="%s" stroke-width="10" fill="none" opacity="0.5"/>'
             % (cx - sh + 60, cx - sh + 40, cx - sh + 70, hgt, lk["dress_dk"], cx + sh - 60, cx + sh - 40, cx + sh - 70, hgt,
                lk["dress_dk"]))
    ch = story_art.CAST[lk["cast"]]
    extra = ""
    if ch.get("shawl"):  # Clotilde's shawl, as in the story
        extra += ('<path d="M%.0f 150 Q%.0f 60 %.0f 150 L%.0f %.0f Q%.0f %.0f %.0f %.0f Z" fill="%s" stroke="%s" '
                  'stroke-width="5" stroke-linejoin="round"/>'
                  % (cx - sh, cx, cx + sh, cx + sh * 0.7, hgt * 0.62, cx, hgt * 0.4, cx - sh * 0.7, hgt * 0.62,
                     ch["shawl"], INK))
    if ch.get("neck") == "pearls":  # the family pearls worn by Odile and Hortense
        extra += "".join('<circle cx="%.0f" cy="%.0f" r="9" fill="#fffaf0" stroke="#b9a98f" stroke-width="2"/>'
                         % (cx + 60 * math.sin(a), 92 + 40 * math.cos(a)) for a in [i * 0.3 - 1.2 for i in range(9)])
    # Below the picture's edge at rest, but seen when she is knocked flying: her skirt ends in
    # a hem, with legs and shoes under it, so she never shows a cut edge.
    hem, foot = hgt + LEGS - 130, hgt + LEGS - 24
    legs = "".join('<rect x="%.0f" y="%.0f" width="52" height="%.0f" rx="20" fill="%s" stroke="%s" stroke-width="4"/>'
                   '<ellipse cx="%.0f" cy="%.0f" rx="44" ry="22" fill="%s" stroke="%s" stroke-width="4"/>'
                   % (cx + dx - 26, hgt, foot - hgt, lk["skin"], INK, cx + dx + 8 * (1 if dx > 0 else -1), foot,
                      lk["dress_dk"], INK) for dx in (-70, 70))
    skirt = ('<path d="M%.0f %d L%.0f %.0f Q%.0f %.0f %.0f %.0f L%.0f %d Z" fill="url(#k)" stroke="%s" stroke-width="5" '
             'stroke-linejoin="round"/>'
             % (cx - sh - 10, hgt - 40, cx - sh - 40, hem - 20, cx, hem + 40, cx + sh + 40, hem - 20, cx + sh + 10,
                hgt - 40, INK))
    defs = (lin("d", [("0%", lk["dress"], None), ("100%", lk["dress_dk"], None)])
            + lin("k", [("0%", lk["dress_dk"], None), ("100%", lk["dress"], None)]))
    return svg(int(w), int(hgt + LEGS), legs + skirt + neck + dress + shade + collar + extra, defs)


def arm(colour, dark, width):
    """A sleeve, 100 units long: the rig stretches and turns it from joint to joint, its ends
    hidden under the body, the elbow's other half and the hand's cuff."""
    # Outlined along its sides only: where two sleeves overlap at the elbow no line crosses the arm.
    return svg(int(width), 100, '<rect x="3" y="0" width="%d" height="100" fill="%s"/>'
               '<path d="M3 0 L3 100 M%d 0 L%d 100" stroke="%s" stroke-width="5"/>'
               % (width - 6, colour, width - 3, width - 3, dark))


def opp_hand(lk):
    cuff = lk["dress"] if lk["style"] != "cap" else lk["trim"]
    ring = ('<circle cx="58" cy="98" r="7" fill="none" stroke="%s" stroke-width="4"/>' % lk["accent"]
            if lk["age"] >= 2 else "")
    b = ('<rect x="34" y="128" width="82" height="52" rx="14" fill="%s"/>'
         '<path d="M40 132 Q28 70 44 52 Q56 46 60 60 L62 40 Q66 20 80 24 Q90 28 88 44 L90 30 Q96 14 108 20 Q116 26 112 46 '
         'L116 60 Q124 48 132 56 Q138 66 126 92 Q118 130 110 136 Z" fill="%s" stroke="%s" stroke-width="4"/>%s'
         % (cuff, lk["skin"], INK, ring))
    return svg(150, 180, b)


# ---- Virl ----------------------------------------------------------------------------------------------

VIRL = dict(skin="#ffe4d4", shade="#f0c0a8", hair=story_art.CAST["virl"]["hair"], hair_dk=story_art.CAST["virl"]["brow"], dress="#fffaf2", dress_dk="#e8dccb",
            veil="#ffffff", ribbon=story_art.CAST["virl"]["trim"])


def virl_art():
    v = VIRL
    body = svg(470, 540,
               '<rect x="203" y="0" width="64" height="110" rx="22" fill="%s"/>'
               '<path d="M25 190 Q40 110 150 96 L320 96 Q430 110 445 190 L470 540 L0 540 Z" fill="url(#d)"/>'
               '<path d="M150 96 Q235 150 320 96" fill="none" stroke="%s" stroke-width="8"/>'
               '<path d="M140 300 Q235 340 330 300" fill="none" stroke="%s" stroke-width="22"/>'
               '<path d="M215 300 L190 360 L235 330 L280 360 L255 300 Z" fill="%s"/>'
               '<path d="M130 60 Q235 0 340 60 L400 540 L70 540 Z" fill="%s" opacity="0.35"/>'
               % (v["shade"], v["dress_dk"], v["ribbon"], v["ribbon"], v["veil"]),
               lin("d", [("0%", v["dress"], None), ("100%", v["dress_dk"], None)]))
    # Her bob seen from behind, the bridal crown of blossoms and her own white flower, as in the story.
    crown = "".join('<circle cx="%d" cy="%d" r="14" fill="%s" stroke="%s" stroke-width="3"/>' % (x, y, c, INK)
                    for x, y, c in ((86, 92, "#ffd1dc"), (120, 68, "#ffffff"), (160, 60, "#ffd1dc"),
                                    (200, 68, "#ffffff"), (234, 92, "#ffd1dc")))
    head = svg(320, 340,
               '<ellipse cx="34" cy="200" rx="16" ry="24" fill="%s" stroke="%s" stroke-width="4"/>'
               '<path d="M28 190 Q20 60 160 50 Q300 60 292 190 Q300 300 250 330 L70 330 Q20 300 28 190 Z" fill="%s" '
               'stroke="%s" stroke-width="5"/>'
               '<path d="M160 60 Q150 200 160 326 M100 80 Q70 200 96 322 M220 80 Q250 200 224 322" fill="none" '
               'stroke="%s" stroke-width="6" stroke-linecap="round" opacity="0.7"/>'
               '<path d="M70 120 Q160 70 250 120" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" '
               'opacity="0.6"/>%s%s'
               % (v["skin"], INK, v["hair"], INK, v["hair_dk"], story_art.CAST["virl"]["hair2"], crown,
                  story_art.signature_flower(262, 150, 30)))
    hand = svg(160, 200,
               '<rect x="40" y="140" width="84" height="60" rx="16" fill="%s" stroke="%s" stroke-width="4"/>'
               '<path d="M44 146 Q30 80 46 58 Q60 50 64 66 L66 40 Q70 16 86 20 Q98 24 96 44 L98 28 Q104 10 118 16 '
               'Q128 24 122 48 L126 64 Q136 50 146 58 Q152 70 138 100 Q128 140 120 148 Z" fill="%s" stroke="%s" '
               'stroke-width="4"/><path d="M60 140 Q90 150 120 140" stroke="%s" stroke-width="6" fill="none"/>'
               % (v["dress"], v["dress_dk"], v["skin"], INK, v["ribbon"]))
    hand_left = svg(140, 170,
                    '<rect x="34" y="118" width="74" height="52" rx="14" fill="%s" stroke="%s" stroke-width="4"/>'
                    '<path d="M38 124 Q26 64 40 48 Q52 42 56 56 L58 36 Q62 16 76 20 Q86 24 84 40 L86 28 Q92 12 104 18 '
                    'Q112 24 108 44 L112 58 Q120 46 128 54 Q134 64 122 90 Q114 120 106 126 Z" fill="%s" stroke="%s" '
                    'stroke-width="4"/>' % (v["dress"], v["dress_dk"], v["skin"], INK))
    swoosh = svg(760, 240,
                 '<path d="M740 60 Q380 -20 20 150 Q380 40 740 110 Z" fill="url(#s)"/>'
                 '<path d="M740 120 Q400 80 60 200 Q400 120 740 150 Z" fill="url(#s)" opacity="0.6"/>',
                 lin("s", [("0%", "#ffffff", "0"), ("100%", "#fff0f6", "0.95")], x2="100%", y2="0%"))
    sparkle = svg(260, 260,
                  '<circle cx="130" cy="130" r="120" fill="url(#g)"/>'
                  '<path d="%s" fill="#fff27a" stroke="#ffb400" stroke-width="5"/>'
                  '<path d="%s" fill="#ffffff"/><path d="%s" fill="#ffffff"/>'
                  % (star_path(130, 130, 100, 34, 4, -90), star_path(52, 60, 20, 7, 4), star_path(210, 200, 24, 8, 4)),
                  rad("g", [("0%", "#fff7c2", "0.9"), ("100%", "#ffd84a", "0")]))
    shield = svg(420, 420,
                 '<circle cx="210" cy="210" r="200" fill="url(#g)"/>'
                 '<circle cx="210" cy="210" r="170" fill="none" stroke="#8fe3ff" stroke-width="12"/>'
                 '<circle cx="210" cy="210" r="138" fill="none" stroke="#ffffff" stroke-width="5" stroke-dasharray="18 12"/>',
                 rad("g", [("0%", "#dff7ff", "0.55"), ("70%", "#8fe3ff", "0.35"), ("100%", "#8fe3ff", "0")]))
    hurt = svg(520, 620, '<ellipse cx="260" cy="310" rx="250" ry="300" fill="url(#g)"/>',
               rad("g", [("0%", "#ff2a4a", "0.45"), ("100%", "#ff2a4a", "0")]))
    sweat = svg(60, 80, tear(30, 6).replace("#7cc8ff", "#bfe8ff"))
    return dict(body=body, head=head, hand=hand, hand_left=hand_left, swoosh=swoosh, sparkle=sparkle, shield=shield,
                hurt=hurt, sweat=sweat)


# ---- cues ------------------------------------------------------------------------------------------------

def cue_art():
    guard = svg(200, 200,
                '<path d="%s" fill="#fff15a" stroke="#ff5a1f" stroke-width="8" stroke-linejoin="round"/>'
                '<rect x="88" y="46" width="24" height="70" rx="10" fill="#e0301e"/>'
                '<circle cx="100" cy="142" r="14" fill="#e0301e"/>' % star_path(100, 100, 96, 60, 12))
    counter = svg(240, 200,
                  '<path d="%s" fill="#ffd84a" stroke="#ff9b00" stroke-width="6" stroke-linejoin="round"/>'
                  '<path d="M176 100 L70 100 M106 64 L70 100 L106 136" stroke="#c0392b" stroke-width="18" fill="none" '
                  'stroke-linecap="round" stroke-linejoin="round"/>' % star_path(120, 100, 100, 66, 10))
    hint = svg(180, 120,
               '<path d="M170 60 L50 60" stroke="#ffffff" stroke-width="26" stroke-linecap="round"/>'
               '<path d="M84 20 L30 60 L84 100" stroke="#ffffff" stroke-width="26" fill="none" stroke-linecap="round" '
               'stroke-linejoin="round"/>'
               '<path d="M170 60 L50 60" stroke="#ff4f7b" stroke-width="14" stroke-linecap="round"/>'
               '<path d="M84 20 L30 60 L84 100" stroke="#ff4f7b" stroke-width="14" fill="none" stroke-linecap="round" '
               'stroke-linejoin="round"/>')
    stars = svg(300, 120, "".join('<path d="%s" fill="#fff27a" stroke="#f0a800" stroke-width="4"/>'
                                  % star_path(x, y, 24, 10) for x, y in [(40, 60), (110, 30), (190, 36), (260, 64), (150, 92)]))
    aura = svg(720, 760, '<ellipse cx="360" cy="380" rx="350" ry="370" fill="url(#g)"/>',
               rad("g", [("0%", "#ff2a2a", "0.55"), ("60%", "#ff4a2a", "0.3"), ("100%", "#ff4a2a", "0")]))
    sweat = svg(50, 70, tear(25, 4).replace("#7cc8ff", "#bfe8ff"))
    # The glint on a winding-up hand: a four-point flare in a warm glow, long rays up and across.
    glint = svg(170, 170,
                '<circle cx="85" cy="85" r="80" fill="url(#g)"/>'
                '<path d="%s" fill="#fff6c8" stroke="#ffb400" stroke-width="3" stroke-linejoin="round"/>'
                '<path d="%s" fill="#ffffff" opacity="0.8"/>'
                '<circle cx="85" cy="85" r="10" fill="#ffffff"/>'
                % (star_path(85, 85, 80, 13, 4, -90), star_path(85, 85, 38, 9, 4, -45)),
                rad("g", [("0%", "#fffbe0", "0.95"), ("45%", "#ffe27a", "0.45"), ("100%", "#ffd84a", "0")]))
    return dict(guard_cue=guard, counter_cue=counter, swipe_hint=hint, stars=stars, crit_aura=aura, sweat=sweat,
                glint=glint)


# ---- rooms ---------------------------------------------------------------------------------------------------

def room(n):
    W, H = 2400, 1080
    if n == 1:  # a garden terrace in spring
        b = ('<rect width="2400" height="1080" fill="url(#sky)"/>'
             + "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#ffffff" opacity="0.8"/>' % c
                       for c in [(400, 180, 160, 50), (520, 160, 120, 60), (1700, 140, 180, 50), (1850, 170, 120, 45)])
             + '<path d="M0 620 Q300 520 600 600 Q900 520 1200 600 Q1500 520 1800 600 Q2100 530 2400 600 L2400 1080 L0 1080 Z" fill="#8fcf7a"/>'
             + "".join('<circle cx="%d" cy="%d" r="%d" fill="#5fae5a"/>' % (x, 620 - (x * 37) % 60, 70 + (x * 13) % 40)
                       for x in range(0, 2401, 120))
             + '<rect y="700" width="2400" height="380" fill="#e8d9b8"/>'
             + "".join('<rect x="%d" y="700" width="6" height="380" fill="#d2c19a"/>' % x for x in range(0, 2400, 160))
             + "".join('<circle cx="%d" cy="%d" r="10" fill="%s"/>' % (x, 650 + (x * 7) % 40, c)
                       for x, c in [(200, "#ff8fb1"), (430, "#ffd166"), (700, "#ff8fb1"), (1650, "#ffd166"),
                                    (1900, "#ff8fb1"), (2150, "#c59cff")]))
        defs = lin("sky", [("0%", "#8fd3f4", None), ("100%", "#e4f6ff", None)])
    elif n == 2:  # the music room
        b = ('<rect width="2400" height="1080" fill="url(#wall)"/>'
             + "".join('<rect x="%d" y="0" width="40" height="760" fill="#d6bfd6" opacity="0.5"/>' % x for x in range(0, 2400, 120))
             + '<rect x="1480" y="120" width="420" height="480" rx="200" fill="#cfe7f7" stroke="#fffaf2" stroke-width="24"/>'
             + '<path d="M1690 120 L1690 600 M1480 360 L1900 360" stroke="#fffaf2" stroke-width="14"/>'
             + '<rect y="760" width="2400" height="320" fill="#8a5a7a"/><rect y="750" width="2400" height="22" fill="#f4e6f0"/>'
             + '<path d="M260 760 L260 520 Q420 470 560 560 L560 760 Z" fill="#2b1d2e"/>'
             + '<rect x="250" y="600" width="330" height="40" fill="#ffffff"/>')
        defs = lin("wall", [("0%", "#f1dcea", None), ("100%", "#e2c6da", None)])
    elif n == 3:  # the kitchen
        b = ('<rect width="2400" height="1080" fill="#f4ecd6"/>'
             + "".join('<rect x="%d" y="%d" width="76" height="76" fill="%s"/>' % (x, y, "#e6dcc0" if (x // 80 + y // 80) % 2 else "#f8f2e2")
                       for x in range(0, 2400, 80) for y in range(320, 760, 80))
             + '<rect y="0" width="2400" height="320" fill="#dfe7d7"/>'
             # copper pans hung low enough to clear the score panels
             + "".join('<rect x="%d" y="150" width="10" height="%d" fill="#6b4a2a"/>'
                       '<circle cx="%d" cy="330" r="%d" fill="#d9894a" stroke="#a35a22" stroke-width="8"/>'
                       % (x - 5, 180 - r, x, r)
                       for x, r in [(1500, 60), (1660, 48), (1800, 70), (1960, 44)])
             + '<rect y="760" width="2400" height="320" fill="#a4784f"/><rect y="740" width="2400" height="30" fill="#7b5331"/>')
        defs = ""
    elif n == 4:  # the drawing room
        b = ('<rect width="2400" height="1080" fill="url(#wall)"/>'
             + "".join('<rect x="%d" y="150" width="220" height="300" fill="#5a3a20" stroke="#d7b24a" stroke-width="16"/>'
                       '<ellipse cx="%d" cy="290" rx="70" ry="100" fill="#7a6a5a"/>' % (x, x + 110)
                       for x in [260, 1500, 1900])
             + '<rect y="760" width="2400" height="320" fill="#3a2418"/>'
             + '<rect y="740" width="2400" height="26" fill="#d7b24a"/>'
             + '<path d="M1200 0 L1200 60 M1080 60 Q1200 160 1320 60 Z" stroke="#d7b24a" stroke-width="8" fill="#f6e7a8"/>')
        defs = lin("wall", [("0%", "#2f4a3f", None), ("100%", "#1f3a2f", None)])
    else:  # the grand hall
        b = ('<rect width="2400" height="1080" fill="url(#wall)"/>'
             + "".join('<rect x="%d" y="0" width="90" height="780" fill="url(#gold)"/>' % x for x in [180, 700, 1610, 2130])
             + '<path d="M900 780 L1000 380 L1400 380 L1500 780 Z" fill="#5e1e34"/>'
             + "".join('<rect x="%d" y="%d" width="%d" height="26" fill="#7a2a44"/>' % (1000 - i * 25, 400 + i * 76, 400 + i * 50)
                       for i in range(5))
             + '<rect y="780" width="2400" height="300" fill="#2a0f1c"/>'
             + '<rect x="0" y="780" width="2400" height="300" fill="url(#carpet)" opacity="0.6"/>')
        defs = (lin("wall", [("0%", "#6a2438", None), ("100%", "#3a1020", None)])
                + lin("gold", [("0%", "#f0d27a", None), ("100%", "#a67c22", None)], x2="100%", y2="0%")
                + lin("carpet", [("0%", "#8a1030", None), ("100%", "#2a0f1c", None)]))
    # A soft light behind the fighters keeps them readable on every room.
    b += '<ellipse cx="1200" cy="560" rx="980" ry="520" fill="url(#light)"/>'
    defs += rad("light", [("0%", "#ffffff", "0.35"), ("100%", "#ffffff", "0")])
    return svg(W, H, b, defs)


def rush_lines():
    lines = []
    for i in range(48):
        a = i * 2 * math.pi / 48
        r0, r1 = 360 + (i * 53) % 160, 1500
        w = 10 + (i * 7) % 18
        x0, y0 = 1200 + r0 * math.cos(a), 540 + r0 * math.sin(a)
        x1, y1 = 1200 + r1 * math.cos(a + 0.03), 540 + r1 * math.sin(a + 0.03)
        x2, y2 = 1200 + r1 * math.cos(a - 0.03), 540 + r1 * math.sin(a - 0.03)
        lines.append('<path d="M%.0f %.0f L%.0f %.0f L%.0f %.0f Z" fill="%s" opacity="%.2f"/>'
                     % (x0, y0, x1, y1, x2, y2, "#fff6c8" if i % 3 else "#ffffff", 0.55 + (w % 5) * 0.08))
    return svg(2400, 1080, "".join(lines))


# ---- turn gauge ---------------------------------------------------------------------------------------------

def gauge_art():
    def fill(c0, c1):
        return svg(580, 28, '<rect width="580" height="28" rx="14" fill="url(#f)"/>'
                            '<rect x="10" y="4" width="560" height="7" rx="3" fill="#ffffff" opacity="0.45"/>',
                   lin("f", [("0%", c0, None), ("100%", c1, None)], x2="100%", y2="0%"))

    def badge(c, inner):
        return svg(76, 76, '<circle cx="38" cy="38" r="34" fill="%s" stroke="#ffffff" stroke-width="5"/>%s' % (c, inner))

    hand = ('<path d="M26 56 Q18 36 24 28 Q30 26 32 32 L32 20 Q34 12 40 14 Q44 16 44 22 L46 16 Q50 10 54 14 '
            'Q58 18 56 26 L58 32 Q62 28 64 32 Q64 40 56 50 Q52 58 48 60 Z" fill="#ffffff"/>')
    shield = ('<path d="M38 14 L58 22 Q58 46 38 62 Q18 46 18 22 Z" fill="#ffffff"/>'
              '<path d="M38 22 L50 27 Q50 44 38 54 Z" fill="#5b8def"/>')
    star = '<path d="%s" fill="#ffffff"/>' % star_path(38, 40, 24, 10)
    return dict(
        frame=svg(660, 56, '<rect x="2" y="2" width="656" height="52" rx="26" fill="#2b1d2e" opacity="0.78" '
                           'stroke="#ffffff" stroke-width="4"/>'),
        fill_idle=fill("#cfc6d6", "#e8e2ee"), fill_player=fill("#ff4f7b", "#ffa0b8"),
        fill_enemy=fill("#3a6fe0", "#8fb4ff"), fill_rush=fill("#ffb400", "#fff07a"),
        icon_idle=badge("#9a8fa6", ""), icon_hand=badge("#ff4f7b", hand), icon_shield=badge("#3a6fe0", shield),
        icon_star=badge("#ffb400", star))


def write_all(root):
    def put(rel, text):
        path = os.path.join(root, "art/battle", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    for name, text in virl_art().items():
        put("virl/%s.svg" % name, text)
    put("virl/neck.svg", svg(64, 160, '<rect x="2" y="0" width="60" height="160" rx="22" fill="%s"/>' % VIRL["shade"]))
    put("virl/arm.svg", arm(VIRL["dress"], VIRL["dress_dk"], ARM_W))
    for i, lk in enumerate(OPP_LOOKS):
        d = "e%d/" % (i + 1)
        for kind in ["face", "face2", "face3", "face4", "face2_p", "face3_p", "face4_p", "face4_c", "faceKO"]:
            put(d + kind + ".svg", face_layer(lk, kind))
        back, front = hair_layers(lk)
        put(d + "hair_back.svg", back)
        put(d + "hair_front.svg", front)
        put(d + "body.svg", opp_body(lk))
        put(d + "hand.svg", opp_hand(lk))
        put(d + "neck.svg", svg(64, 200, '<rect x="2" y="0" width="60" height="200" rx="22" fill="%s"/>' % lk["shade"]))
        put(d + "arm.svg", arm(lk["dress"] if lk["style"] != "cap" else lk["trim"], INK, ARM_W))
    for name, text in cue_art().items():
        put("cues/%s.svg" % name, text)
    for n in range(1, 6):
        put("bg/room%d.svg" % n, room(n))
    put("bg/rush_lines.svg", rush_lines())
    for name, text in gauge_art().items():
        put("gauge/%s.svg" % name, text)
