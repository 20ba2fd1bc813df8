#!/usr/bin/python3
"""The web build's font cutting (scripts/web_fonts.py): which characters count as the
code's own texts, and a whole run on a small content folder: each font becomes a face cut
to what its languages and labels need, packed by language group, and a cut face that
lacks one of those characters fails the run."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import web_fonts  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


class Literals(unittest.TestCase):
    def test_escapes_are_read_as_the_compiler_reads_them(self):
        cases = [
            (r"\xE2\x96\xBC", "\u25bc"),  # UTF-8 bytes spelt out
            (r"\342\226\274", "\u25bc"),  # the same in octal
            (r"\u00A0!", "\u00a0!"),
            (r"\U0001F600", "\U0001f600"),
            ("日本", "日本"),
            (r'a\"b\\c', 'a"b\\c'),
            (r"\n\t", "\n\t"),
        ]
        for body, want in cases:
            with self.subTest(body=body):
                self.assertEqual(web_fonts.literal_text(body), want)

    def test_only_what_is_inside_literals_counts(self):
        cases = [
            ('auto s = "\u25bc";', {"\u25bc"}),
            ('label(x + "  \\xE2\\x96\\xBC");', {"\u25bc"}),
            ('// 注 "釈"\nint x;', set()),
            ('/* "塊" */ f("字");', {"字"}),
            ("char32_t c = U'→';", {"→"}),
            ('int n = 1\'000, m = 0xFF\'FF; auto s = "ü";', {"ü"}),  # digit separators open no literal
            ('auto r = R"x(生の"字")x"; // 外', {"生", "の", "字"}),
            ('auto s = "a\\"b日"; auto t = "月";', {"日", "月"}),
        ]
        for source, want in cases:
            with self.subTest(source=source):
                found = set()
                web_fonts.literal_chars(source, found)
                self.assertEqual(found, want)


def slurp(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def cmap(path):
    font = TTFont(path, lazy=True)
    try:
        return {chr(c) for c in font.getBestCmap()}
    finally:
        font.close()


@unittest.skipUnless(os.path.isfile(CJK), CJK + " is not installed (fonts-noto-cjk)")
class Cut(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="web_fonts_test.")
        self.content = os.path.join(self.dir, "content")
        self.sources = os.path.join(self.dir, "src")
        self.out = os.path.join(self.dir, "out")
        os.makedirs(os.path.join(self.content, "templates"))
        os.makedirs(os.path.join(self.content, "scenes"))
        os.makedirs(os.path.join(self.sources, "texts"))
        self.write("content/fonts.json", "// faces\n" + json.dumps({"fonts": {
            "Body": {"files": [CJK], "face": 0, "family": "Noto Sans CJK JP"},
            "Story": {"files": ["/nowhere/missing.ttf", CJK], "face": 0, "family": "Noto Sans CJK JP"},
            "Hangul": {"files": [CJK], "face": 1, "family": "Noto Sans CJK KR"},
        }}))
        # Entry i of a font set is language i (ja, en, zh-Hant, zh-Hans, ko, fr, other).
        sets = ["Story", "Body", "", "", "Hangul", "Body", "Body"]
        self.write("content/templates/FontData.json", json.dumps({"name": "FontData", "components": [
            {"type": "FontDataArray", "FontSet": [{"FontAssetData": n} for n in sets]}]}))
        # A label naming Story outright: it may show any language's interface text.
        self.write("content/scenes/Scene.json", json.dumps({"name": "Scene", "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "\u00a9 Works", "font": "Story"}]}]}))
        self.write("src/a.cpp", 'auto arrow = "\\xE2\\x96\\xBC"; // 無\n')
        self.write("src/texts/table.cpp", 'auto t = "表";\n')  # the tables come from the tool
        texts = {lang: {"story": "", "interface": ""} for lang in web_fonts.LANGUAGES}
        texts["ja"] = {"story": "春", "interface": "始"}
        texts["en"] = {"story": "é", "interface": "ß"}
        texts["ko"] = {"story": "봄", "interface": "시"}
        self.write("chars.json", json.dumps(texts, ensure_ascii=False))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, rel, text):
        with open(os.path.join(self.dir, rel), "w", encoding="utf-8") as f:
            f.write(text)

    def run_cut(self):
        return subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "web_fonts.py"), "--chars",
                               os.path.join(self.dir, "chars.json"), "--content", self.content, "--sources",
                               self.sources, "--out", self.out, "--jobs", "2"], capture_output=True, text=True)

    def test_each_font_gets_what_its_languages_and_labels_show(self):
        run = self.run_cut()
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(self.out, "base", "fonts.json"), encoding="utf-8") as f:
            page = json.loads("".join(line for line in f if not line.startswith("//")))
        self.assertEqual(page, {"fonts": {"Body": {"files": ["fonts/Body.otf"]},
                                          "Hangul": {"files": ["fonts/Hangul.otf"]},
                                          "Story": {"files": ["fonts/Story.otf"]}}})
        body = cmap(os.path.join(self.out, "base", "fonts", "Body.otf"))
        story = cmap(os.path.join(self.out, "faces", "Story.otf"))
        hangul = cmap(os.path.join(self.out, "faces", "Hangul.otf"))
        common = {"A", "z", "0", "~", "\u00a9", "\u25bc"}  # ASCII, the label, the code's literal
        self.assertLessEqual(common | {"é", "ß"}, body)  # en and fr
        self.assertLessEqual(common | {"春", "始", "ß", "시"}, story)  # ja, and every interface text
        self.assertLessEqual(common | {"봄", "시"}, hangul)  # ko
        lost = [("春", body), ("始", body), ("봄", body), ("봄", story), ("é", story), ("春", hangul),
                ("表", body), ("無", body)]
        for char, face in lost:
            with self.subTest(char=char):
                self.assertNotIn(char, face)
        # Latin faces come with the content; ja's and ko's in packages of their own, ja's
        # early since a fixed label draws with it in every language.
        manifest = slurp(os.path.join(self.out, "manifest.js"), "r")
        packages = json.loads(re.search(r"= (\{.*\});", manifest, re.S).group(1))
        self.assertEqual(packages["early"], ["ja"])
        self.assertEqual(sorted(packages["packages"]), ["ja", "ko"])
        for group, name in (("ja", "Story"), ("ko", "Hangul")):
            with self.subTest(group=group):
                (entry,) = packages["packages"][group]["files"]
                blob = slurp(os.path.join(self.out, "fonts-%s.bin" % group))
                face = slurp(os.path.join(self.out, "faces", name + ".otf"))
                self.assertEqual(entry["path"], "/content/fonts/%s.otf" % name)
                self.assertEqual(blob[entry["offset"]:entry["offset"] + entry["size"]], face)
                self.assertEqual(base64.b64decode(entry["head"]), face[:web_fonts.HEAD_BYTES])

    def test_a_cut_face_missing_a_character_fails(self):
        self.assertEqual(self.run_cut().returncode, 0)
        # Body's cut has no 春: put it where Story's was; its key still matches, so it stays.
        shutil.copy(os.path.join(self.out, "base", "fonts", "Body.otf"), os.path.join(self.out, "faces", "Story.otf"))
        run = self.run_cut()
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, "font \"Story\" .*lacks .*春")

    def test_a_font_none_of_whose_files_is_installed_fails(self):
        self.write("content/fonts.json", json.dumps({"fonts": {"Gone": {"files": ["/nowhere/gone.ttf"]}}}))
        run = self.run_cut()
        self.assertEqual(run.returncode, 1)
        self.assertIn('font "Gone": none of its files is installed', run.stderr)


if __name__ == "__main__":
    unittest.main()
