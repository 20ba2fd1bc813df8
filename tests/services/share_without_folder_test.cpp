// With no data folder to be had (no home, no usable temporary folder) the share button
// says so and does nothing: no picture is deleted, captured or waited for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle_view/hud_fixture.h"
#include "services/share_controllor.h"
#include "support/scoped_env.h"

namespace orv {
namespace {

TEST(ShareControllor, WithoutADataFolderTheShareRefusesWithALine) {
  test::HudWorld w;
  auto* share = w.world().CreateObject("Battle")->AddComponent<ShareControllor>();
  w.eng->Step();
  // The data folder is looked for at the first share.
  test::ScopedEnv env;
  for (const char* name : {"ORVELLE_DATA_DIR", "XDG_DATA_HOME", "HOME"}) env.Set(name, nullptr);
  env.Set("TMPDIR", "/nonexistent/orvelle-test");
  share->Share();
  EXPECT_FALSE(share->Waiting());
  w.eng->Step();
  int refused = 0, shared = 0, captured = 0;
  for (auto& line : w.eng->trace) {
    refused += line["event"] == "log" && line["text"] == "Share: no data folder to keep the picture in; not sharing";
    shared += line["event"] == "share";
    captured += line["event"] == "screenshot";
  }
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(shared, 0);
  EXPECT_EQ(captured, 0);
}

}  // namespace
}  // namespace orv
