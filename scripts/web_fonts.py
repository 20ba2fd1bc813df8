#!/usr/bin/python3
"""Fonts for the web build: every font fonts.json names, cut with fonttools' pyftsubset to
the characters the game can draw in it, as a single-face file, and grouped into packages
the page loads by language.

  web_fonts.py --chars CHARS.json --content DIR --sources DIR --out DIR [--jobs N]

CHARS.json is what the text_chars tool prints (the game's text tables, per language).
Each face gets printable ASCII, every character of the content's JSON strings and of the
code's own string literals outside the text tables (fixed labels, log labels, the mail's
caution), the texts of the languages whose font sets name it, and, when a label names it
directly (no per-language choice) or no font set does, every language's interface texts.

Writes into DIR:
  base/fonts.json, base/fonts/*      the page's fonts.json and the Latin faces, preloaded
                                     with the content (at /content)
  fonts-<group>.bin                  the other faces of one language group, end to end
                                     (in --packages DIR: they are served with the page)
  manifest.js                        where each face sits, for src/engine/web/web_fonts.js
  packages.json                      the packages' sizes and which come before the title
Faces are cut again only when their characters, their source or this script change.
Then every face is read back: a character its texts need that the installed face has
and the cut one lacks fails the build.
"""
import argparse
import base64
import concurrent.futures
import hashlib
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

LANGUAGES = ["ja", "en", "zh-Hant", "zh-Hans", "ko", "fr"]
# A font set's entry 6 is for any other system language, which the game shows in English.
SET_LANGUAGES = LANGUAGES + ["en"]
LATIN = {"en", "fr"}
# The Noto CJK families name their language group.
FAMILY_GROUPS = {"JP": "ja", "KR": "ko", "SC": "zh-Hans", "TC": "zh-Hant"}
# The layout features HarfBuzz applies by default stay (pyftsubset's default set); hints
# stay too, so the cut faces measure and draw exactly as the installed ones. The game
# sets no text vertically: those tables and features go.
SUBSET_OPTIONS = ["--notdef-outline", "--name-IDs=*", "--name-languages=*", "--drop-tables+=vhea,vmtx,VORG",
                  "--layout-features-=vert,vrt2,vkrn,vpal,vhal"]
HEAD_BYTES = 64  # served without a download: the start-up check reads a font's header


def slurp(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def fail(message):
    print("web_fonts: " + message, file=sys.stderr)
    sys.exit(1)


def load_json(path):
    """A content JSON file: the game's reader allows // and /* */ comments outside strings."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    out, i, n = [], 0, len(text)
    while i < n:
        if text[i] == '"':
            m = re.match(r'"(?:[^"\\]|\\.)*"', text[i:], re.S)
            j = i + (len(m.group(0)) if m else 1)
            out.append(text[i:j])
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(text[i])
            i += 1
    try:
        return json.loads("".join(out))
    except json.JSONDecodeError as e:
        fail("%s: %s" % (path, e))


def json_strings(value, out):
    if isinstance(value, str):
        out.update(c for c in value if ord(c) >= 0x20)
    elif isinstance(value, dict):
        for v in value.values():
            json_strings(v, out)
    elif isinstance(value, list):
        for v in value:
            json_strings(v, out)


ESCAPE = re.compile(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)", re.S)


def literal_text(body):
    """The characters of a literal's body: escapes read as C++ does, \\x and octal ones as
    the bytes of UTF-8 text ("\\xE2\\x96\\xBC" is one character)."""
    data, i = bytearray(), 0
    while i < len(body):
        if body[i] != "\\":
            data += body[i].encode()
            i += 1
            continue
        m = ESCAPE.match(body, i)
        e = m.group(1)
        if e[0] == "x":
            data.append(int(e[1:], 16) & 0xFF)
        elif e[0] in "uU":
            data += chr(int(e[1:], 16)).encode()
        elif e[0] in "01234567":
            data.append(int(e, 8) & 0xFF)
        else:
            data += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(e, e.encode())
        i = m.end()
    return data.decode("utf-8", "replace").replace("\ufffd", "")


def digit_separator(source, i):
    """Whether the ' at i sits inside a number (1'000, 0xFF'FF) rather than opening a
    character literal (U'x', u8'x')."""
    j = i
    while j > 0 and (source[j - 1].isalnum() or source[j - 1] in "_'"):
        j -= 1
    return j < i and source[j].isdigit()


def literal_chars(source, out):
    """Non-ASCII characters inside the string and character literals of a C++ file, comments
    skipped."""
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "R" and source.startswith('R"', i) and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', source[i:])
            end = source.find(")" + m.group(1) + '"', i) if m else -1
            body = source[i + len(m.group(0)):end] if m and end >= 0 else ""
            out.update(ch for ch in body if ord(ch) > 0x7E)
            i = n if end < 0 else end + len(m.group(1)) + 2
        elif c == '"' or (c == "'" and not digit_separator(source, i)):
            m = re.compile(c + r"((?:[^" + c + r"\\\n]|\\.)*)" + c, re.S).match(source, i)
            if not m:
                i += 1
                continue
            out.update(ch for ch in literal_text(m.group(1)) if ord(ch) > 0x7E)
            i = m.end()
        else:
            i += 1


def font_uses(content):
    """Per font name: the languages whose font sets choose it, and whether some label names
    it directly (drawn in it whatever the language)."""
    languages, fixed = {}, set()

    def walk(value):
        if isinstance(value, dict):
            comps = value.get("components")
            if isinstance(comps, list):
                types = {c.get("type") for c in comps if isinstance(c, dict)}
                for comp in comps:
                    if not isinstance(comp, dict):
                        continue
                    if comp.get("type") == "FontDataArray":
                        for i, entry in enumerate(comp.get("FontSet", [])):
                            name = entry.get("FontAssetData") if isinstance(entry, dict) else None
                            if name and i < len(SET_LANGUAGES):
                                languages.setdefault(name, set()).add(SET_LANGUAGES[i])
                    if isinstance(comp.get("font"), str) and "AutoFontSetting" not in types:
                        fixed.add(comp["font"])
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    for folder, _, files in os.walk(content):
        for name in sorted(files):
            if name.endswith(".json"):
                walk(load_json(os.path.join(folder, name)))
    return languages, fixed


def group_of(name, langs, family):
    cjk = {lang for lang in langs if lang not in LATIN}
    if langs and not cjk:
        return "base"
    if len(cjk) == 1:
        return cjk.pop()
    for token, group in FAMILY_GROUPS.items():
        if re.search(r"\b" + token + r"\b", family):
            return group
    return "base" if not cjk else "shared"


def cut(job):
    source, face, text, out = job
    args = [source, "--font-number=%d" % face, "--output-file=" + out, "--unicodes=" +
            ",".join("%04X" % ord(c) for c in sorted(text))] + SUBSET_OPTIONS
    subset.main(args)
    return out


def cmap(path, face=0):
    font = TTFont(path, fontNumber=face, lazy=True)
    try:
        return set(font.getBestCmap() or {})
    finally:
        font.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--chars", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--sources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--packages", help="where the fonts-*.bin packages go (default: --out)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()

    with open(a.chars, encoding="utf-8") as f:
        texts = json.load(f)
    missing = [lang for lang in LANGUAGES if lang not in texts]
    if missing:
        fail("%s: no characters for %s" % (a.chars, ", ".join(missing)))
    story = {lang: set(texts[lang]["story"]) for lang in LANGUAGES}
    interface = {lang: set(texts[lang]["interface"]) for lang in LANGUAGES}
    every_interface = set().union(*interface.values())

    common = {chr(c) for c in range(0x20, 0x7F)}
    labels = set()
    for folder, _, files in os.walk(a.content):
        for name in files:
            if name.endswith(".json") and name != "fonts.json":
                json_strings(load_json(os.path.join(folder, name)), labels)
    literals = set()
    texts_dir = os.path.join(os.path.normpath(a.sources), "texts")
    for folder, _, files in os.walk(a.sources):
        if os.path.normpath(folder).startswith(texts_dir):
            continue  # the tables: their characters come per language from the tool
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    literal_chars(f.read(), literals)
    common |= labels | literals

    fonts = load_json(os.path.join(a.content, "fonts.json"))["fonts"]
    set_languages, fixed = font_uses(a.content)
    recipe = hashlib.sha256(slurp(__file__)).hexdigest()

    faces, jobs = {}, []
    os.makedirs(os.path.join(a.out, "base", "fonts"), exist_ok=True)
    os.makedirs(os.path.join(a.out, "faces"), exist_ok=True)
    os.makedirs(os.path.join(a.out, "keys"), exist_ok=True)
    for name, entry in sorted(fonts.items()):
        source = next((f for f in entry.get("files", []) if f.startswith("/") and os.path.isfile(f)), None)
        if source is None:
            source = next((os.path.join(a.content, f) for f in entry.get("files", [])
                           if not f.startswith("/") and os.path.isfile(os.path.join(a.content, f))), None)
        if source is None:
            fail("%s: font \"%s\": none of its files is installed (fonts-noto-cjk, fonts-noto-core)"
                 % (os.path.join(a.content, "fonts.json"), name))
        face = int(entry.get("face", 0))
        langs = set_languages.get(name, set())
        wide = name in fixed or not langs
        need = set(common)
        for lang in langs:
            need |= story[lang] | interface[lang]
        if wide:
            need |= every_interface
        group = group_of(name, langs, entry.get("family", ""))
        probe = TTFont(source, fontNumber=face, lazy=True)
        ext = ".otf" if probe.sfntVersion == "OTTO" else ".ttf"
        probe.close()
        folder = os.path.join(a.out, "base", "fonts") if group == "base" else os.path.join(a.out, "faces")
        out = os.path.join(folder, name + ext)
        st = os.stat(source)
        key = hashlib.sha256(("%s\n%s\n%d\n%d\n%d\n%s\n" % (recipe, source, face, st.st_size, int(st.st_mtime),
                                                             "".join(sorted(need)))).encode()).hexdigest()
        faces[name] = {"source": source, "face": face, "need": need, "group": group, "out": out,
                       "langs": langs, "wide": wide}
        stamp = os.path.join(a.out, "keys", name + ".key")
        if not (os.path.isfile(out) and os.path.isfile(stamp) and slurp(stamp, "r") == key):
            jobs.append(((source, face, "".join(sorted(need)), out), stamp, key))

    if jobs:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            for (job, stamp, key), _ in zip(jobs, pool.map(cut, [j[0] for j in jobs])):
                with open(stamp, "w") as f:
                    f.write(key)
    print("web_fonts: %d of %d faces cut" % (len(jobs), len(faces)))

    # Read every face back: what its texts need and the installed face draws must be there.
    problems, notes = [], []
    for name, f in sorted(faces.items()):
        have = cmap(f["out"])
        original = cmap(f["source"], f["face"])
        need = {ord(c) for c in f["need"]}
        lost = sorted((need & original) - have)
        if lost:
            for_whom = sorted(f["langs"]) + (["every language's interface texts"] if f["wide"] else [])
            problems.append("font \"%s\" (%s, for %s) lacks %s" % (
                name, os.path.basename(f["out"]), ", ".join(for_whom), "".join(chr(c) for c in lost[:40])))
        absent = sorted({ord(c) for lang in f["langs"] for c in story[lang] | interface[lang]} - original)
        if absent:
            notes.append("%s: %d characters of its texts (%s) are not in the installed face either: U+%s" % (
                name, len(absent), ", ".join(sorted(f["langs"])), ", U+".join("%04X" % c for c in absent[:12])))
    for note in notes:
        print("web_fonts: note: " + note)
    if problems:
        for p in problems:
            print("web_fonts: " + p, file=sys.stderr)
        fail("the cut fonts miss characters the game's texts use")

    # The page's fonts.json, its packages and where each face sits in them.
    web_fonts = {}
    packages = {}
    for name, f in sorted(faces.items()):
        rel = "fonts/" + os.path.basename(f["out"])
        web_fonts[name] = {"files": [rel]}
        if f["group"] != "base":
            packages.setdefault(f["group"], []).append((name, f["out"], "/content/" + rel))
    with open(os.path.join(a.out, "base", "fonts.json"), "w", encoding="utf-8") as out:
        out.write("// Written by scripts/web_fonts.py: the faces cut to the game's texts.\n")
        json.dump({"fonts": web_fonts}, out, indent=1, ensure_ascii=False)
        out.write("\n")
    manifest = {"packages": {}, "early": sorted({faces[n]["group"] for n in fixed if n in faces} - {"base"})}
    for group, members in sorted(packages.items()):
        blob, files = bytearray(), []
        for name, path, page_path in members:
            with open(path, "rb") as f:
                data = f.read()
            files.append({"path": page_path, "offset": len(blob), "size": len(data),
                          "head": base64.b64encode(data[:HEAD_BYTES]).decode()})
            blob += data
        url = "fonts-%s.bin" % group
        target = os.path.join(a.packages or a.out, url)
        if not os.path.isfile(target) or slurp(target) != bytes(blob):
            with open(target, "wb") as f:
                f.write(blob)
        manifest["packages"][group] = {"url": url, "size": len(blob), "files": files}
    # A group that is gone leaves no package behind to be served.
    packages_dir = a.packages or a.out
    for name in os.listdir(packages_dir):
        m = re.fullmatch(r"fonts-(.+)\.bin", name)
        if m and m.group(1) not in manifest["packages"]:
            os.remove(os.path.join(packages_dir, name))
    with open(os.path.join(a.out, "manifest.js"), "w", encoding="utf-8") as out:
        out.write("// Written by scripts/web_fonts.py: the font packages the page fetches by language.\n")
        out.write("var orvelleFontPackages = %s;\n" % json.dumps(manifest, indent=1))
    with open(os.path.join(a.out, "packages.json"), "w") as out:
        json.dump({"early": manifest["early"], "sizes": {g: p["size"] for g, p in manifest["packages"].items()}}, out)
    for group, p in sorted(manifest["packages"].items()):
        print("web_fonts: fonts-%s.bin %.2f MB (%s)" % (group, p["size"] / 1e6,
                                                       ", ".join(os.path.basename(x["path"]) for x in p["files"])))


if __name__ == "__main__":
    main()
