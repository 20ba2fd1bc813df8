// Sharing the end screen: the old picture goes first, the share waits for the new one,
// a second press while waiting shares nothing more, the text ends with the hashtag of
// the app language, and the share panel shows what was shared until it is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

#include "battle/battle_fixture.h"
#include "battle/battle_main.h"
#include "battle_view/hud_fixture.h"
#include "battle_view/ui_contollor.h"
#include "services/share_controllor.h"
#include "services/share_panel.h"
#include "texts/script_data.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The persistent data folder is this test's own.
struct DataDir {
  DataDir() : path(fs::temp_directory_path() / ("orvelle-share-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
    ::setenv("ORVELLE_DATA_DIR", path.c_str(), 1);
  }
  ~DataDir() { fs::remove_all(path); }
  fs::path path;
};

struct ShareWorld {
  ShareWorld() {
    share = w.world().CreateObject("Battle")->AddComponent<ShareControllor>();
    w.eng->Step();
  }
  std::vector<nlohmann::json> Shares() const {
    std::vector<nlohmann::json> out;
    for (auto& line : w.eng->trace)
      if (line["event"] == "share") out.push_back(line);
    return out;
  }
  // Steps until the routine has shared. Headless, the capture is written in the frame
  // that renders it; the wait is a guard should that ever change.
  void StepUntilShared() {
    for (int i = 0; i < 2000 && share->Waiting(); ++i) {
      w.eng->Step();
      if (share->Waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  DataDir dir;
  test::HudWorld w;
  ShareControllor* share = nullptr;
};

bool IsPng(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  return in.gcount() == 8 && std::string(sig + 1, 3) == "PNG";
}

TEST(ShareControllor, DeletesTheOldPictureAndSharesTheNewOneOnce) {
  ShareWorld s;
  const std::string path = s.share->ImagePath();
  EXPECT_EQ(fs::path(path), s.dir.path / "image.png");
  std::ofstream(path) << "an old picture";
  s.share->Share();
  EXPECT_TRUE(s.share->Waiting());
  EXPECT_FALSE(fs::exists(path));  // gone before anything could share it
  s.share->Share();                // pressed again while waiting
  s.StepUntilShared();
  s.share->Share();  // a new press afterwards is a new share
  s.StepUntilShared();
  ASSERT_FALSE(s.share->Waiting());
  auto shares = s.Shares();
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0]["image"], path);
  EXPECT_TRUE(IsPng(path));
  EXPECT_EQ(shares[0]["text"], s.share->ShareText());
  int ignored = 0;
  for (auto& line : s.w.eng->trace)
    if (line["event"] == "log" && line["text"] == "Share: already waiting for the screenshot") ++ignored;
  EXPECT_EQ(ignored, 1);
}

// A capture that cannot be written (here a folder holds the picture's name, which no
// rename replaces, even for root) never appears: the share ends with one line instead of
// waiting for ever (the battle's end screen waits while a share does), and a later press
// once the name is free shares as usual.
TEST(ShareControllor, ACaptureThatCannotBeWrittenEndsTheShareWithALine) {
  ShareWorld s;
  const fs::path blocker = s.share->ImagePath();
  fs::create_directories(blocker / "kept");
  s.share->Share();
  for (int i = 0; i < 10 && s.share->Waiting(); ++i) s.w.eng->Step();
  EXPECT_FALSE(s.share->Waiting()) << "still waiting for a picture that cannot come";
  EXPECT_TRUE(s.Shares().empty());
  EXPECT_FALSE(s.share->PanelOpen());
  int failed = 0;
  for (auto& line : s.w.eng->trace)
    if (line["event"] == "log" && line["text"] == "Share: the picture could not be written; not sharing") ++failed;
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(fs::is_directory(blocker / "kept"));
  fs::remove_all(blocker);
  s.share->Share();
  s.StepUntilShared();
  EXPECT_EQ(s.Shares().size(), 1u);
  EXPECT_TRUE(IsPng(blocker));
}

TEST(ShareControllor, TextIsTheStoreLinksThatAreSetAndTheHashtag) {
  struct Case {
    const char* android;
    const char* ios;
    const char* text;
  } cases[] = {
      {"https://a.example/app", "https://i.example/app", "https://a.example/app\nhttps://i.example/app\n\n#Tag"},
      {"https://a.example/app", "", "https://a.example/app\n\n#Tag"},
      {"", "https://i.example/app", "https://i.example/app\n\n#Tag"},
      {"", "", "#Tag"},  // a desktop build: no store page to name
  };
  for (const Case& c : cases) {
    PublisherLinks links;
    links.androidStoreLink = c.android;
    links.iosStoreLink = c.ios;
    EXPECT_EQ(ShareControllor::ComposeShareText(links, "#Tag"), c.text) << c.android << " | " << c.ios;
  }
}

TEST(ShareControllor, ShippedTextIsTheAppLanguagesHashtag) {
  ShareWorld s;
  std::set<std::string> hashtags;
  for (int language = 0; language < 6; ++language) {
    s.w.pv->AppLanguage = language;
    std::string hashtag = ScriptDataSystemCV::Get("hashtag");
    ASSERT_FALSE(hashtag.empty());
    hashtags.insert(hashtag);
    EXPECT_EQ(s.share->ShareText(), hashtag) << language;  // links.json ships no store links
  }
  EXPECT_GT(hashtags.size(), 1u);  // switching the language changes the ending
}

TEST(SharePanel, ShowsThePictureAndTextUntilClosed) {
  ShareWorld s;
  s.share->Share();
  EXPECT_FALSE(s.share->PanelOpen());
  s.StepUntilShared();
  ASSERT_TRUE(s.share->PanelOpen());
  GameObject* panelObj = s.w.world().Find("SharePanel(Clone)");
  ASSERT_NE(panelObj, nullptr);
  auto* panel = panelObj->GetComponent<SharePanel>();
  EXPECT_EQ(panel->Picture->sprite, s.share->ImagePath());
  EXPECT_EQ(panel->Message->text, s.share->ShareText());
  EXPECT_EQ(panel->CloseButton->tag, "ShareClose_BTN");
  // A press beside the close button leaves it open; a press on it closes it.
  Rect close = panel->CloseButton->GetComponent<Button>()->ScreenRect(s.w.world().mainCamera());
  s.w.eng->Press(close.x - 300, close.y + close.h / 2);
  s.w.eng->Step(2);
  s.w.eng->Release();
  s.w.eng->Step();
  EXPECT_TRUE(s.share->PanelOpen());
  s.w.eng->Press(close.x + close.w / 2, close.y + close.h / 2);
  s.w.eng->Step(2);
  s.w.eng->Release();
  s.w.eng->Step();
  EXPECT_FALSE(s.share->PanelOpen());
  EXPECT_EQ(s.w.world().Find("SharePanel(Clone)"), nullptr);
}

// The panel's buttons in a headless run: the text goes to the clipboard, the picture into
// the pictures folder the test gives (never over a file there), and the folder is asked
// for but not opened; the status line says each outcome in the app language.
TEST(SharePanel, CopiesTheTextSavesThePictureAndNamesItsFolder) {
  ShareWorld s;
  const fs::path pictures = s.dir.path / "Pictures";
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  s.share->Share();
  s.StepUntilShared();
  ASSERT_TRUE(s.share->PanelOpen());
  auto* panel = s.w.world().Find("SharePanel(Clone)")->GetComponent<SharePanel>();
  auto press = [&](GameObject* button) {
    Rect r = button->GetComponent<Button>()->ScreenRect(s.w.world().mainCamera());
    s.w.eng->Release();
    s.w.eng->Step();
    s.w.eng->Press(r.x + r.w / 2, r.y + r.h / 2);
    s.w.eng->Step();
  };
  auto last = [&](const std::string& event) {
    nlohmann::json found;
    for (auto& line : s.w.eng->trace)
      if (line["event"] == event) found = line;
    return found;
  };
  EXPECT_EQ(panel->Status->text, "");

  press(panel->CopyButton);
  EXPECT_EQ(last("clipboard")["text"], s.share->ShareText());
  EXPECT_EQ(panel->Status->text, "The text is on the clipboard.");

  fs::create_directories(pictures);
  std::ofstream(pictures / "Orvelle 1970-01-01 00.00.00.png") << "the player's own file";
  press(panel->SaveButton);
  const fs::path saved = pictures / "Orvelle 1970-01-01 00.00.00 (2).png";
  EXPECT_EQ(last("save_picture")["file"], saved.string());
  EXPECT_TRUE(IsPng(saved));
  std::ifstream own(pictures / "Orvelle 1970-01-01 00.00.00.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "the player's own file");
  EXPECT_EQ(panel->Status->text, "Picture saved:\n" + saved.string());

  press(panel->FolderButton);
  EXPECT_EQ(last("open_folder")["path"], s.dir.path.string());
  EXPECT_EQ(panel->Status->text, "The folder could not be opened. The picture is in:\n" + s.dir.path.string());

  ::unsetenv("XDG_PICTURES_DIR");
  s.w.pv->AppLanguage = 5;  // the status follows the app language
  press(panel->SaveButton);
  EXPECT_EQ(last("save_picture")["file"], "");
  EXPECT_EQ(panel->Status->text, "Impossible d’enregistrer l’image.");
  EXPECT_TRUE(s.share->PanelOpen());
}

// At either end of a battle the share button shares, once; the share panel's own buttons
// are the panel's: pressing them (each is selected as it is pressed) starts no new share.
TEST(ShareControllor, AtEitherEndOfABattleOnlyTheShareButtonShares) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    test::Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    bm.StageStatus = won ? STAGE_STATUS::PLAYER_WIN : STAGE_STATUS::PLAYER_LOSE;
    b.eng->Step();
    ASSERT_EQ(bm.StageStatus, won ? STAGE_STATUS::GAME_ENDWAIT_WIN : STAGE_STATUS::GAME_ENDWAIT_LOSE);
    GameObject* button = bm.UIc->TweetButton;
    ASSERT_TRUE(button->activeInHierarchy());
    auto hold = [&](Vec3 at) {
      b.Frame(false, at);
      for (int i = 0; i < 4; ++i) b.Frame(true, at);
      b.Frame(false, at);
    };
    hold(button->transform.position());
    EXPECT_FALSE(button->activeInHierarchy());
    auto* share = bm.GetComponent<ShareControllor>();
    for (int i = 0; i < 2000 && share->Waiting(); ++i) {
      b.eng->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(share->PanelOpen());
    WeakObject panelObject(b.world().Find("SharePanel(Clone)"));
    for (GameObject* SharePanel::*own : {&SharePanel::CopyButton, &SharePanel::FolderButton}) {
      ASSERT_TRUE(panelObject) << "a new share took the panel away";
      hold((panelObject.get()->GetComponent<SharePanel>()->*own)->transform.position());
      ASSERT_EQ(b.Events("screenshot").size(), 1u);
      ASSERT_EQ(b.Events("share").size(), 1u);
    }
    EXPECT_TRUE(share->PanelOpen());
    EXPECT_EQ(b.Events("clipboard").size(), 1u);  // the panel's button did its own job
  }
}

}  // namespace
}  // namespace orv
