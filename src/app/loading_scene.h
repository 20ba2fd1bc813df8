#pragma once
// The scene "Loading": adds a battle scene beside itself in the background, shows the
// progress, and removes itself once the battle scene is there.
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

  void Awake() override;
  void Start() override;
  void Update() override;
  void UpdatePercentText(float prop);

  static void DeclareFields(Fields<LoadingScene>& f) { f.Add("percentTextUI", &LoadingScene::percentTextUI); }

 private:
  // The background routine: one step per frame until the load reports done.
  bool StepRoutine(bool first);
  std::shared_ptr<AsyncOperation> op_;
  bool running_ = false;
};

}  // namespace orv
