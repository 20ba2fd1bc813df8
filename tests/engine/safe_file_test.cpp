// Writing at a path someone may have prepared: nothing planted at the name (or at the
// temporary names an earlier version used) is written through, only a regular file is
// ever replaced, a failed write leaves no trace, and bytes that are not UTF-8 are escaped
// for the log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/safe_file.h"
#include "support/file_text.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) { return test::FileText(p); }

// Lists every entry of a folder, dot files included, so a leftover temporary file shows up in a
// comparison. The names are sorted because directory_iterator gives them in no set order.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// fputs returns a negative number on failure, which becomes the false that a writer hands back to
// WriteFileSafely.
bool Puts(std::FILE* f, const char* text) { return std::fputs(text, f) >= 0; }

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Ids get reused, so whatever
    // an older run left under the same name is cleared first.
    dir_ = fs::temp_directory_path() / ("orvelle_safe_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    victim_ = dir_ / "victim.txt";
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // a test reads it.
    std::ofstream(victim_) << "precious";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, victim_;
};

TEST_F(SafeFile, WritesNewFilesAndReplacesRegularOnesWithNothingLeftBehind) {
  // Neither "deep" nor "er" exists yet, so the write has to make the parent folders too.
  const fs::path target = dir_ / "deep" / "er" / "shot.png";
  EXPECT_EQ(WriteFileSafely(target, [](std::FILE* f) { return Puts(f, "first"); }), "");
  EXPECT_EQ(Read(target), "first");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The umask can only be read by setting it, so it is set to 0 and put straight back. With a
  // umask of 022 the check below expects 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions, not mkstemp's 0600";

  ::chmod(target.c_str(), 0640);
  // The 0640 set just before differs from the 0644 a usual umask of 022 gives, so permissions that
  // were kept can be told from freshly made ones.
  EXPECT_EQ(WriteFileSafely(target, [](std::FILE* f) { return Puts(f, "second"); }), "");
  EXPECT_EQ(Read(target), "second");
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"shot.png"});

  // A writer that fails (or a disk that fills) leaves the old file as it was.
  std::string error = WriteFileSafely(target, [](std::FILE* f) {
    // Some bytes go out before the writer reports failure. Had they gone straight into the target,
    // it would no longer read "second" below.
    Puts(f, "half");
    return false;
  });
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"shot.png"});

  // /dev/full is a device and not a folder, so nothing can be made beneath it. The error must
  // still say which path was at fault.
  const std::string full = WriteFileSafely("/dev/full/x.png", [](std::FILE* f) { return Puts(f, "x"); });
  EXPECT_NE(full.find("/dev/full"), std::string::npos) << full;
}

TEST_F(SafeFile, NothingButARegularFileIsWrittenOrReplaced) {
  fs::create_symlink(victim_, dir_ / "link.png");
  fs::create_symlink(dir_ / "absent", dir_ / "dangling.png");
  fs::create_directories(dir_ / "folder.png");
  // A plain open of a FIFO for writing blocks until something reads from it, so the kind of file
  // has to be found out without such an open, or this test would hang.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"link.png", "symbolic link"},
      {"dangling.png", "symbolic link"},
      {"folder.png", "folder"},
      {"fifo.png", "FIFO"},
  };
  for (const Case& c : cases) {
    const fs::path target = dir_ / c.name;
    // The check made up front and the write itself are both asked, and both messages must name the
    // kind of thing found and the full path.
    std::string checked = CheckWritableFile(target);
    std::string written = WriteFileSafely(target, [](std::FILE* f) { return Puts(f, "picture"); });
    for (const std::string& error : {checked, written}) {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
      EXPECT_NE(error.find(target.string()), std::string::npos) << c.name << ": " << error;
    }
  }
  EXPECT_EQ(Read(victim_), "precious");
  // is_symlink looks at the link itself while exists follows it, so this line shows the link was
  // not replaced and the next that its missing target was not created.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_FALSE(fs::exists(dir_ / "absent")) << "a dangling link is not a way to create a file";
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.png"));
  // The whole listing is compared, so a temporary file left by any of the four refused writes
  // would fail here.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"dangling.png", "fifo.png", "folder.png", "link.png", "victim.txt"}));
}

TEST_F(SafeFile, LinksPlantedAtTheOldTemporaryNamesAreNotFollowed) {
  // Earlier versions wrote PATH.tmp; a link there (or at a guess of the new names) is
  // simply not one of the names used.
  const fs::path target = dir_ / "image.png";
  // The last name is a mkstemp-style template with its six X's left unfilled.
  for (const char* planted : {"image.png.tmp", ".image.png.tmp", ".image.png.XXXXXX"})
    fs::create_symlink(victim_, dir_ / planted);
  EXPECT_EQ(WriteFileSafely(target, [](std::FILE* f) { return Puts(f, "picture"); }), "");
  EXPECT_EQ(Read(target), "picture");
  // If the target were itself a link to the victim it would read "picture" as well, so the text
  // alone proves little. This check and the next rule that out.
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Read(victim_), "precious");
  for (const char* planted : {"image.png.tmp", ".image.png.tmp", ".image.png.XXXXXX"})
    EXPECT_TRUE(fs::is_symlink(dir_ / planted)) << planted;
}

TEST_F(SafeFile, UpFrontChecksNameTheProblem) {
  std::ofstream(dir_ / "plain.txt") << "x";
  // Missing parent folders count as writable, since WriteFileSafely makes them. Where a regular
  // file stands in a folder's place, the message must name that file, plain.txt, and not the x.png
  // asked for below it.
  struct Case {
    std::string path;
    const char* says;  // "" = writable
  } cases[] = {
      {(dir_ / "new.png").string(), ""},
      {(dir_ / "not" / "yet" / "made.png").string(), ""},
      {(dir_ / "plain.txt").string(), ""},
      {(dir_ / "plain.txt" / "x.png").string(), "plain.txt is not a folder"},
      {dir_.string() + "/", "is a folder"},
      {dir_.string(), "is a folder"},
      {"", "no file name"},
  };
  for (const Case& c : cases) {
    std::string why = CheckWritableFile(c.path);
    // An empty expectation needs its own comparison: find("") succeeds in any string, so the
    // search below would pass whatever the error said.
    if (*c.says == '\0')
      EXPECT_EQ(why, "") << c.path;
    else
      EXPECT_NE(why.find(c.says), std::string::npos) << c.path << ": " << why;
  }
  EXPECT_FALSE(fs::exists(dir_ / "not")) << "checking makes nothing";
}

TEST_F(SafeFile, FileNamesThatAreNotUtf8AreWrittenAndEscapedForTheLog) {
  // The byte 0xFE occurs nowhere in valid UTF-8, yet it is allowed in a Linux file name, so the
  // folder must be made under exactly these bytes.
  const fs::path target = dir_ / "h\xfe" / "image.png";
  EXPECT_EQ(WriteFileSafely(target, [](std::FILE* f) { return Puts(f, "picture"); }), "");
  EXPECT_EQ(Read(target), "picture");

  // Whole characters of two, three and four bytes pass unchanged, while each byte of a bad
  // sequence is escaped by itself: e6 97 gives two escapes. Some sequences look well formed but
  // decode to values UTF-8 forbids: ed a0 80 would be U+D800, and f4 90 80 80 would be U+110000.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"/tmp/plain", "/tmp/plain"},
      {"/tmp/h\xfe/x", "/tmp/h\\xfe/x"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x91\x8b", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x91\x8b"},
      {"cut \xe6\x97", "cut \\xe6\\x97"},             // a character cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                     // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},            // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\x80lone", "\\x80lone"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeInvalidUtf8(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace orv
