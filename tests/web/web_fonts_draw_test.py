#!/usr/bin/python3
"""The web build's cut faces draw exactly what the installed ones draw: the game's own
content and texts are cut as the web build cuts them (text_chars, scripts/web_fonts.py),
then the desktop program shows the same screens once with the installed faces and once
with the cut ones, in every language, and the pictures must be the same to the byte.

  web_fonts_draw_test.py ORVELLE TEXT_CHARS
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORVELLE, TEXT_CHARS = (sys.argv[1:3] + [None, None])[:2]
LANGUAGES = ["ja", "en", "zh-Hant", "zh-Hans", "ko", "fr"]
# (name, options, frame): the title with every label, a story page half typed out, the
# continue screen's countdown (digits, a fixed label's face) and the debug menu.
SCREENS = [
    ("title", ["--scene", "TitleScene"], 180),
    ("story", ["--scene", "DemoMain"], 300),
    ("continue", ["--scene", "DemoMainContinue"], 545),
    ("menu", ["--debug-menu"], 30),
]


def slurp(path):
    with open(path, "rb") as f:
        return f.read()


class CutFacesDrawAsInstalled(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="web_fonts_draw_test.")
        chars = os.path.join(cls.dir, "chars.json")
        with open(chars, "wb") as f:
            subprocess.run([TEXT_CHARS], stdout=f, check=True)
        out = os.path.join(cls.dir, "cut")
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "web_fonts.py"), "--chars", chars, "--content",
                        os.path.join(ROOT, "content"), "--sources", os.path.join(ROOT, "src"), "--out", out,
                        "--jobs", str(min(4, os.cpu_count() or 1))], check=True, stdout=subprocess.DEVNULL)
        # The content as the page has it: its own fonts.json, naming the cut faces.
        cls.content = os.path.join(cls.dir, "page")
        shutil.copytree(os.path.join(ROOT, "content"), cls.content, ignore=shutil.ignore_patterns("music"))
        shutil.copy(os.path.join(out, "base", "fonts.json"), os.path.join(cls.content, "fonts.json"))
        os.makedirs(os.path.join(cls.content, "fonts"))
        for folder in (os.path.join(out, "base", "fonts"), os.path.join(out, "faces")):
            for name in os.listdir(folder):
                shutil.copy(os.path.join(folder, name), os.path.join(cls.content, "fonts", name))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def shot(self, content, lang, screen):
        name, options, frame = screen
        tag = "%s-%s-%s" % ("page" if content == self.content else "installed", lang, name)
        path = os.path.join(self.dir, tag + ".png")
        env = dict(os.environ, ORVELLE_DATA_DIR=os.path.join(self.dir, "data-" + tag))
        run = subprocess.run([ORVELLE, "--headless", "--content", content, "--lang", lang, *options, "--frames",
                              str(frame + 1), "--screenshot", "%d:%s" % (frame, path)], env=env,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        return slurp(path)

    def test_every_language_draws_the_same_pictures(self):
        installed = os.path.join(ROOT, "content")
        cases = [(lang, screen) for lang in LANGUAGES for screen in SCREENS]
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            pictures = list(pool.map(lambda case: (self.shot(installed, *case), self.shot(self.content, *case)), cases))
        for (lang, screen), (want, got) in zip(cases, pictures):
            with self.subTest(lang=lang, screen=screen[0]):
                self.assertTrue(want == got, "the cut faces draw %s in %s differently" % (screen[0], lang))


if __name__ == "__main__":
    if not ORVELLE or not TEXT_CHARS:
        sys.exit("usage: web_fonts_draw_test.py ORVELLE TEXT_CHARS")
    unittest.main(argv=sys.argv[:1])
