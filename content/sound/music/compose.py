#!/usr/bin/env python3
"""Writes the game's music as Standard MIDI Files from the note data next to this script.

Each piece is content/sound/music/<name>.json in the note format of the effect
synthesiser (see src/engine/core/synth.h: "bpm", "beats", tracks of
[beat, pitch, length, velocity?] notes, "start"/"every"/"until" repeats, "transpose",
"gain"), with General MIDI instruments instead of synthesiser voices:

    "instruments": {
      "flute":  {"program": 73, "volume": 100, "pan": -0.2, "reverb": 50},
      "kick":   {"drum": 36}            // General MIDI percussion key, played on channel 10
    },
    // optional, how the written beats are laid out in time: sections played in order,
    // each a span of the written beats, with lead changes ("swap": track -> instrument),
    // tracks left out ("mute") or made quieter/louder ("gain": track -> factor)
    "form": [{"from": 0, "to": 96}, {"from": 0, "to": 48, "swap": {"flute": "oboe"}}],
    "intro": 8,       // beats of the laid-out piece before the part that loops
    "loop": true      // false: played once

The MIDI file carries the loop in two markers on the first track: "loop" where the
looping part starts and "end" where the piece ends (the end is exact even when the last
notes ring on). tools/music_render turns a MIDI file into the Ogg stream the game plays:

    python3 content/sound/music/compose.py          # every piece, or name the pieces
    build/debug/tools/music_render --all             # renders every .mid here

Nothing here is random: the same note data always gives the same bytes.
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PPQ = 480
DRUM_CHANNEL = 9


def strip_comments(text):
    """JSON with // comments, as the game reads it (comments never start inside strings)."""
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 2
                continue
            if c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = len(text) if j < 0 else j
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_number(name, where):
    if isinstance(name, (int, float)):
        return int(name)
    letter, rest = name[0].upper(), name[1:]
    if letter not in NOTE_BASE:
        raise ValueError(f"{where}: \"{name}\" is not a note name")
    n = NOTE_BASE[letter]
    while rest and rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def pitches(p, where):
    if isinstance(p, (int, float)):
        return [int(p)]
    if p == "x":
        return []
    return [note_number(part, where) for part in p.split()]


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track_chunk(events):
    """events: (tick, order, bytes); order keeps note-offs before note-ons on one tick."""
    data = bytearray()
    last = 0
    for tick, _, body in sorted(events, key=lambda e: (e[0], e[1])):
        data += var_len(tick - last) + body
        last = tick
    data += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def meta(kind, payload):
    return bytes([0xFF, kind]) + var_len(len(payload)) + payload


def compose(name, doc):
    bpm = float(doc["bpm"])
    beats = float(doc["beats"])
    instruments = doc["instruments"]
    form = doc.get("form", [{"from": 0, "to": beats}])
    total = sum(s["to"] - s["from"] for s in form)
    intro = float(doc.get("intro", 0))
    loop = bool(doc.get("loop", False))
    if not 0 <= intro < total:
        raise ValueError(f"{name}: intro {intro} is not inside the piece ({total} beats)")

    # One channel per instrument, in order of first use; percussion shares channel 10.
    channels = {}
    free = [c for c in range(16) if c != DRUM_CHANNEL]

    def channel_of(inst_name, where):
        if inst_name not in instruments:
            raise ValueError(f"{where}: no instrument \"{inst_name}\"")
        inst = instruments[inst_name]
        if "drum" in inst:
            return DRUM_CHANNEL
        if inst_name not in channels:
            if not free:
                raise ValueError(f"{where}: more than 15 pitched instruments")
            channels[inst_name] = free.pop(0)
        return channels[inst_name]

    # The written notes, expanded by their repeats: (beat, [keys], length, velocity).
    written = []
    for ti, t in enumerate(doc["tracks"]):
        where = f"{name}: tracks[{ti}]"
        start = float(t.get("start", 0))
        every = float(t.get("every", 0))
        until = float(t.get("until", beats))
        repeats = 1 if every <= 0 else max(0, int(-(-(until - start - 1e-9) // every)))
        for ni, n in enumerate(t["notes"]):
            keys = pitches(n[1], f"{where}.notes[{ni}]")
            vel = float(n[3]) if len(n) > 3 else 1.0
            for r in range(repeats):
                at = start + r * every + float(n[0])
                if at >= until:
                    continue
                written.append((t, at, keys, float(n[2]), vel))

    events = {}  # channel -> list of events
    used = set()
    offset = 0.0
    for si, section in enumerate(form):
        lo, hi = float(section["from"]), float(section["to"])
        swap = section.get("swap", {})
        mute = set(section.get("mute", []))
        gains = section.get("gain", {})
        shift = int(section.get("transpose", 0))
        for t, at, keys, length, vel in written:
            if not lo <= at < hi or t["name"] in mute:
                continue
            inst_name = swap.get(t["name"], t["instrument"])
            where = f"{name}: form[{si}] {t['name']}"
            ch = channel_of(inst_name, where)
            inst = instruments[inst_name]
            used.add(inst_name)
            v = vel * float(t.get("gain", 1)) * float(gains.get(t["name"], 1)) * float(inst.get("velocity", 1))
            velocity = max(1, min(127, round(127 * v)))
            on = round((offset + at - lo) * PPQ)
            off = on + max(1, round(length * PPQ))
            if "drum" in inst:
                keys = [int(inst["drum"])]
            else:
                base = int(t.get("transpose", 0)) + shift + int(inst.get("transpose", 0))
                keys = [k + base for k in keys]
            for k in keys:
                events.setdefault(ch, []).append((on, 1, bytes([0x90 | ch, k, velocity])))
                events.setdefault(ch, []).append((off, 0, bytes([0x80 | ch, k, 0])))
        offset += hi - lo

    tempo = round(60_000_000 / bpm)
    head = [(0, 0, meta(0x03, name.encode())),
            (0, 0, meta(0x51, tempo.to_bytes(3, "big"))),
            (0, 0, meta(0x58, bytes([int(doc.get("meter", 4)), 2, 24, 8])))]
    if loop:
        head.append((round(intro * PPQ), 0, meta(0x06, b"loop")))
    head.append((round(total * PPQ), 0, meta(0x06, b"end")))
    chunks = [track_chunk(head)]
    for inst_name in sorted(used, key=lambda n: channel_of(n, name)):
        inst = instruments[inst_name]
        if "drum" in inst:
            continue
        ch = channels[inst_name]
        pan = max(0, min(127, round(64 + 63 * float(inst.get("pan", 0)))))
        setup = [(0, 0, meta(0x03, inst_name.encode())),
                 (0, 0, bytes([0xC0 | ch, int(inst["program"])])),
                 (0, 0, bytes([0xB0 | ch, 7, int(inst.get("volume", 100))])),
                 (0, 0, bytes([0xB0 | ch, 10, pan])),
                 (0, 0, bytes([0xB0 | ch, 91, int(inst.get("reverb", 40))])),
                 (0, 0, bytes([0xB0 | ch, 93, 0]))]
        chunks.append(track_chunk(setup + events.get(ch, [])))
    if DRUM_CHANNEL in events:
        setup = [(0, 0, meta(0x03, b"drums")),
                 (0, 0, bytes([0xB0 | DRUM_CHANNEL, 7, int(doc.get("drumVolume", 100))])),
                 (0, 0, bytes([0xB0 | DRUM_CHANNEL, 91, 30])),
                 (0, 0, bytes([0xB0 | DRUM_CHANNEL, 93, 0]))]
        chunks.append(track_chunk(setup + events[DRUM_CHANNEL]))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ)
    return header + b"".join(chunks)


def main(argv):
    out_dir = HERE
    names = []
    i = 0
    while i < len(argv):
        if argv[i] == "--out":
            out_dir = argv[i + 1]
            i += 2
            continue
        names.append(argv[i])
        i += 1
    if not names:
        names = sorted(f[:-5] for f in os.listdir(HERE) if f.endswith(".json"))
    os.makedirs(out_dir, exist_ok=True)
    for name in names:
        path = os.path.join(HERE, name + ".json")
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.loads(strip_comments(f.read()))
            data = compose(name, doc)
        except (OSError, ValueError, KeyError, IndexError) as e:
            print(f"compose.py: {path}: {e}", file=sys.stderr)
            return 1
        with open(os.path.join(out_dir, name + ".mid"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
