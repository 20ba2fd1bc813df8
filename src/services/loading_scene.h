#pragma once
// The scene "Loading": adds a battle scene beside itself in the background, shows the
// progress, and removes itself once the battle scene is there. The screen stays under the
// fade's cover meanwhile; the progress view (drawn above the cover) appears only once the
// load has lasted long enough to be noticed, so a load of a few frames shows nothing.
#include <memory>
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace orv {

class LoadingScene : public Component {
 public:
  static std::string LoadingSceneName;  // set by the story scene before it loads "Loading"
  RichText* percentTextUI = nullptr;
  int prevPercent = -1;
  GameObject* ProgressView = nullptr;  // the spinner and the percentage, hidden at first
  float ShowAfterSeconds = 0.25f;      // how long a load runs before the view appears

  void Awake() override;
  void Start() override;
  void Update() override;
  void UpdatePercentText(float prop);

  static void DeclareFields(Fields<LoadingScene>& f) {
    f.Add("percentTextUI", &LoadingScene::percentTextUI).Add("ProgressView", &LoadingScene::ProgressView);
    f.Add("ShowAfterSeconds", &LoadingScene::ShowAfterSeconds);
  }

 private:
  // The background routine: one step per frame until the load reports done.
  bool StepRoutine(bool first);
  std::shared_ptr<AsyncOperation> op_;
  bool running_ = false;
  float loadingFor_ = 0;  // seconds since the load started
};

}  // namespace orv
