// Copying a picture into a folder the user owns: names are tried in order, nothing there
// is ever replaced or followed, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "engine/sdl/safe_save.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, zero bytes included. A file that cannot be opened reads as an
// empty string, so comparing two missing files would find them equal.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("orvelle-safe-save-" + std::to_string(std::random_device{}()));
    // Sources and the victim sit in the root, beside "out" and not in it, so Names() lists only
    // what a test planted there or a copy left.
    fs::create_directories(root_ / "out");
    // The length is given because a plain C string would stop at the \0. It counts the literal's
    // 21 characters and its terminating zero, so a copy that treats the picture as text comes out
    // short.
    std::ofstream(root_ / "image.png", std::ios::binary) << std::string("\x89PNG picture bytes\0\1\2", 22);
    std::ofstream(root_ / "victim.txt") << "keep me";
  }
  void TearDown() override { fs::remove_all(root_); }
  // Returns the path saved to, or an empty string with the reason in `error`. The names expected
  // below rely on n starting at 1 and going up by one.
  std::string Copy(std::string& error) {
    return CopyFileNoReplace((root_ / "image.png").string(), (root_ / "out").string(),
                             [](int n) { return "pic " + std::to_string(n) + ".png"; }, error);
  }
  // Dot files are listed too, so a temporary file left in the folder would show.
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(root_ / "out")) out.insert(e.path().filename().string());
    return out;
  }
  fs::path root_;
};

TEST_F(SafeSave, TakesTheFirstFreeNameAndNeverReplacesOrFollowsWhatIsThere) {
  std::ofstream(root_ / "out" / "pic 1.png") << "an older picture";
  // Opening this name for writing in the ordinary way would follow the link and overwrite the
  // victim, which is why its text is checked afterwards.
  fs::create_symlink(root_ / "victim.txt", root_ / "out" / "pic 2.png");
  fs::create_symlink(root_ / "nowhere", root_ / "out" / "pic 3.png");  // dangling
  std::string error;
  std::string saved = Copy(error);
  EXPECT_EQ(saved, (root_ / "out" / "pic 4.png").string()) << error;
  EXPECT_EQ(Read(saved), Read(root_ / "image.png"));
  EXPECT_EQ(Read(root_ / "out" / "pic 1.png"), "an older picture");
  EXPECT_EQ(Read(root_ / "victim.txt"), "keep me");
  EXPECT_TRUE(fs::is_symlink(root_ / "out" / "pic 2.png"));
  // fs::exists says false for a dangling link, so a test of that kind would take "pic 3.png" for
  // free, and writing there would create this file.
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  // The first copy now holds 4, so the same search passes over 1 to 4 and ends at 5.
  std::string second = Copy(error);
  EXPECT_EQ(second, (root_ / "out" / "pic 5.png").string());
  EXPECT_EQ(Names(), (std::set<std::string>{"pic 1.png", "pic 2.png", "pic 3.png", "pic 4.png", "pic 5.png"}));
}

TEST_F(SafeSave, RefusesWhatItCannotCopyAndLeavesNothingBehind) {
  fs::create_symlink(root_ / "victim.txt", root_ / "link.png");
  fs::create_directories(root_ / "a folder.png");
  struct Case {
    fs::path source;
    fs::path folder;
    const char* says;
  } cases[] = {
      {root_ / "link.png", root_ / "out", "cannot read"},                 // a planted link is not followed
      {root_ / "a folder.png", root_ / "out", "is not a regular file"},
      {root_ / "missing.png", root_ / "out", "cannot read"},
      {root_ / "image.png", root_ / "no such folder", "cannot open the folder"},
      {root_ / "image.png", root_ / "victim.txt", "cannot open the folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each case asks for the same free name, x.png, so no refusal can be put down to a name being
    // taken, and a stray file would show in Names() after the loop.
    std::string saved = CopyFileNoReplace(c.source.string(), c.folder.string(), [](int) { return "x.png"; }, error);
    EXPECT_EQ(saved, "") << c.source;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_TRUE(Names().empty());
  // Unlike WriteFileSafely, which makes missing parents, the copy refuses a folder that does not
  // exist and leaves it unmade.
  EXPECT_FALSE(fs::exists(root_ / "no such folder"));
  EXPECT_EQ(Read(root_ / "victim.txt"), "keep me");
}

TEST_F(SafeSave, GivesUpWhenEveryNameIsTaken) {
  std::ofstream(root_ / "out" / "x.png") << "taken";
  std::string error;
  // The name is the same for every n, so trying again can never help. The call returns only
  // because the search for a name has an end.
  std::string saved = CopyFileNoReplace((root_ / "image.png").string(), (root_ / "out").string(),
                                        [](int) { return "x.png"; }, error);
  EXPECT_EQ(saved, "");
  EXPECT_NE(error.find("is taken"), std::string::npos) << error;
  EXPECT_EQ(Names(), (std::set<std::string>{"x.png"}));
  EXPECT_EQ(Read(root_ / "out" / "x.png"), "taken");
}

}  // namespace
}  // namespace orv
