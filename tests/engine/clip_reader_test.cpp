// Clip files read without a document: every shipped clip is taken by the plain reader and
// comes out as the document's reading makes it, anything the document reading refuses
// is refused too, and a refused file still loads (or fails) as its document says.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/clip_reader.h"
#include "engine/core/content.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Floats compared by their bits: -0 and 0 differ, as they would in a pose.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameClip(const AnimationClip& plain, const AnimationClip& doc, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(Same(plain.length, doc.length)) << plain.length << " vs " << doc.length;
  EXPECT_EQ(plain.loop, doc.loop);
  ASSERT_EQ(plain.tracks.size(), doc.tracks.size());
  for (size_t t = 0; t < doc.tracks.size(); ++t) {
    const AnimationTrack& a = plain.tracks[t];
    const AnimationTrack& b = doc.tracks[t];
    EXPECT_EQ(a.path, b.path) << "track " << t;
    EXPECT_EQ(a.property, b.property) << "track " << t;
    ASSERT_EQ(a.keys.size(), b.keys.size()) << "track " << t;
    for (size_t k = 0; k < b.keys.size(); ++k) {
      EXPECT_TRUE(Same(a.keys[k].time, b.keys[k].time)) << "track " << t << " key " << k;
      EXPECT_TRUE(Same(a.keys[k].value, b.keys[k].value)) << "track " << t << " key " << k;
      EXPECT_EQ(a.keys[k].text, b.keys[k].text) << "track " << t << " key " << k;
      EXPECT_EQ(a.keys[k].ease, b.keys[k].ease) << "track " << t << " key " << k;
    }
  }
  ASSERT_EQ(plain.events.size(), doc.events.size());
  for (size_t e = 0; e < doc.events.size(); ++e) {
    EXPECT_TRUE(Same(plain.events[e].time, doc.events[e].time)) << "event " << e;
    EXPECT_EQ(plain.events[e].function, doc.events[e].function) << "event " << e;
    EXPECT_EQ(plain.events[e].param, doc.events[e].param) << "event " << e;
  }
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ClipReader, EveryShippedClipReadsPlainAsItsDocumentDoes) {
  Content content(test::GameContentDir());
  size_t files = 0, inline_clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::GameContentDir() + "/anim/clips")) {
    if (entry.path().extension() != ".json") continue;
    std::string text = ReadAll(entry.path());
    AnimationClip plain;
    ASSERT_TRUE(ReadPlainClip(text, plain)) << entry.path() << " is left to the document reader";
    AnimationClip doc = content.ParseClip(Content::ParseText(text, entry.path()), "", entry.path(), "");
    ExpectSameClip(plain, doc, entry.path().string());
    ++files;
  }
  // Controllers' inline clips, written out as the document library writes JSON (shortest
  // round-trip numbers), are read alike too.
  for (const std::string& name : content.ControllerNames()) {
    Json ctl = content.ParseFile("anim/" + name + ".json");
    for (const Json& state : ctl["states"]) {
      if (!state["clip"].is_object()) continue;
      AnimationClip plain;
      ASSERT_TRUE(ReadPlainClip(state["clip"].dump(1), plain)) << name;
      ExpectSameClip(plain, content.ParseClip(state["clip"], "", name, ""), name);
      ++inline_clips;
    }
  }
  EXPECT_GT(files, 0u);
  EXPECT_GT(inline_clips, 0u);
}

// Each text either reads plain to what its document gives, or is left to the document
// reader; whatever the document reading refuses, the plain reader refuses.
TEST(ClipReader, PlainReadingNeverDiffersFromTheDocument) {
  struct Case {
    const char* text;
    bool plain;  // taken by the plain reader
  };
  const Case cases[] = {
      {R"({"length": 2, "loop": true, "tracks": [{"path": "A/B", "property": "alpha", "keys": [[0, 1], [0.5, 0.25, "inout"]]}]})", true},
      {"// a comment\n{ /* here */ \"length\" : 1.5 // and here\n}\n/* the end */", true},
      {R"({"tracks": [{"property": "position.x", "keys": [[-0, -0], [0, -0.0], [1e-3, 1E2], [2, 123456789012345678]]}]})", true},
      {R"({"tracks": [{"property": "rotation", "keys": [[0, 3.4028234663852886e38]]}]})", true},
      // Decimals near the edges of exact conversion, and past them.
      {R"({"tracks": [{"property": "rotation", "keys": [[0, 0.1], [0.3333333333333333, 2.675], [4.35, -480.5],
          [5, 123.456e-5], [6, 1e22], [7, 1e23], [8, 9007199254740993.5], [9, 0.000000000000000000000012345],
          [10, 7.038531e-26], [11, 1.17549435e-38], [12, 1e-45], [13, -0.0000001]]}]})", true},
      // A double's last bit decides the float: a conversion off by that bit reads another value.
      {R"({"tracks": [{"property": "alpha", "keys": [[0, 3.186036229133606], [1, 5.077887296676635],
          [2, 3.591263651847839]]}]})", true},
      {R"({"tracks": [{"property": "rotation", "keys": [[0, 3.5e38]]}]})", false},          // past float range
      {R"({"tracks": [{"property": "rotation", "keys": [[0, 1e400]]}]})", false},
      {R"({"tracks": [{"property": "rotation", "keys": [[0, 1234567890123456789012]]}]})", false},  // long integer
      {R"({"tracks": [{"property": "active", "keys": [[0, true], [1, false], [2, 0.5], [3, 1, "bogus", {"x": [1]}]]}]})", true},
      {R"({"tracks": [{"property": "active", "keys": [[0, "on"]]}]})", false},
      {R"({"tracks": [{"property": "sprite", "keys": [[0, ""], [1, "", 7]]}]})", true},
      {R"({"tracks": [{"property": "sprite", "keys": [[0, 1]]}]})", false},
      {R"({"tracks": [{"property": "alpha", "keys": [[0, 1, "wobble"]]}]})", false},
      {R"({"tracks": [{"property": "alpha", "keys": [[0, 1, 2]]}]})", false},
      {R"({"tracks": [{"property": "alpha", "keys": [[0]]}]})", false},
      {R"({"tracks": [{"property": "alpha", "keys": []}]})", false},
      {R"({"tracks": [{"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]})", false},        // time goes back
      {R"({"tracks": [{"property": "alpha", "keys": [[1, 0], [1, 1]]}]})", true},           // the same time twice
      {R"({"tracks": [{"property": "size", "keys": [[0, 1]]}]})", false},
      {R"({"tracks": [{"keys": [[0, 1], [1, 0, "out"]], "path": "", "property": "alpha"}]})", true},
      {R"({"tracks": [{"keys": [[0, 1, "out"]], "property": "active"}]})", true},
      {R"({"tracks": [{"keys": [[0, 1, "wobble"]], "property": "alpha"}]})", false},
      {R"({"tracks": [{"keys": [[0, 1]]}]})", false},
      {R"({"tracks": [{"path": "A", "path": "B", "property": "alpha", "keys": [[0, 1]]}]})", false},
      {R"({"length": 1, "length": 2})", false},
      {R"({"length": 0})", false},
      {R"({"length": -1})", false},
      {R"({"length": "1"})", false},
      {R"({"loop": 1})", false},
      {R"({"tracks": {}})", false},
      {R"({"tracks": [7]})", false},
      {R"({"events": [{"time": 0.5, "function": "Hit", "int": -2147483648}, {"function": "End"}]})", true},
      {R"({"events": [{"function": "Hit", "int": 2147483648}]})", false},
      {R"({"events": [{"function": "Hit", "int": 1.0}]})", false},
      {R"({"events": [{"function": ""}]})", false},
      {R"({"events": [{"time": 1}]})", false},
      {R"({"note": {"deep": [[[{"a": null}]]], "s": "x"}, "length": 1})", true},
      {R"({"tracks": [{"path": "caf\u00e9", "property": "alpha", "keys": [[0, 1]]}]})", false},  // an escape
      {"{\"tracks\": [{\"path\": \"caf\xc3\xa9\", \"property\": \"alpha\", \"keys\": [[0, 1]]}]}", false},
      {"\xef\xbb\xbf{\"length\": 1}", false},                                                   // a byte order mark
      {R"({"length": 01})", false},
      {R"({"length": 1.})", false},
      {R"({"length": .5})", false},
      {R"({"length": +1})", false},
      {R"({"length": 1,})", false},
      {R"({"length": 1} x)", false},
      {R"({"length": 1} / comment)", false},
      {R"({"length": 1} /* open)", false},
      {R"([{"length": 1}])", false},
      {"", false},
  };
  Content content(test::GameContentDir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AnimationClip plain;
    bool taken = ReadPlainClip(c.text, plain);
    EXPECT_EQ(taken, c.plain);
    try {
      AnimationClip doc = content.ParseClip(Content::ParseText(c.text, "clip.json"), "", "clip.json", "");
      if (taken) ExpectSameClip(plain, doc, c.text);
    } catch (const ContentError&) {
      EXPECT_FALSE(taken) << "taken, but the document reading refuses it";
    }
  }
}

// A clip file the plain reader leaves alone still loads through its document, and a
// broken one is named by file and JSON path as before.
TEST(ClipReader, ClipsLeftToTheDocumentLoadOrFailByIt) {
  test::ScratchContent scratch;
  scratch.Write("anim/clips/escaped.json",
                R"({"tracks": [{"path": "caf\u00e9", "property": "alpha", "keys": [[0, 1]]}]})");
  scratch.Write("anim/clips/twice.json", R"({"tracks": [{"path": "A", "path": "B", "property": "alpha", "keys": [[0, 0.5]]}]})");
  scratch.Write("anim/clips/backwards.json", R"({"tracks": [{"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]})");
  scratch.Write("anim/clips/nopicture.json",
                R"({"tracks": [{"property": "sprite", "keys": [[0, "art/missing.svg"]]}]})");
  Content content(scratch.root());
  const AnimationClip* escaped = content.Clip("escaped");
  ASSERT_NE(escaped, nullptr);
  EXPECT_EQ(escaped->name, "escaped");
  EXPECT_EQ(escaped->tracks.at(0).path, "caf\xc3\xa9");
  const AnimationClip* twice = content.Clip("twice");  // the document keeps the last
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->tracks.at(0).path, "B");
  EXPECT_EQ(twice->tracks.at(0).keys.at(0).value, 0.5f);
  const std::pair<const char*, const char*> broken[] = {
      {"backwards", "anim/clips/backwards.json: tracks[0].keys[1]: key times must not go backwards"},
      {"nopicture", "anim/clips/nopicture.json: tracks[0].keys[0][1]: no picture \"art/missing.svg\" in the content folder"},
  };
  for (const auto& [name, message] : broken) {
    try {
      content.Clip(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace orv
