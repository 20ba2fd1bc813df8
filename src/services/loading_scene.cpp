#include "services/loading_scene.h"

#include "platform/world.h"

namespace orv {

std::string LoadingScene::LoadingSceneName;

void LoadingScene::Awake() {
  UpdatePercentText(0);
  if (ProgressView) ProgressView->SetActive(false);
}

void LoadingScene::Start() {
  running_ = true;
  op_ = world().LoadSceneAsync(LoadingSceneName, /*additive=*/true);
  if (StepRoutine(true)) running_ = false;
}

void LoadingScene::Update() {
  if (running_ && StepRoutine(false)) running_ = false;
  if (!running_ || !ProgressView || ProgressView->activeSelf()) return;
  loadingFor_ += world().time().deltaTime;
  if (loadingFor_ >= ShowAfterSeconds) ProgressView->SetActive(true);
}

bool LoadingScene::StepRoutine(bool first) {
  if (!first) UpdatePercentText(op_->progress);
  if (op_->failed) {
    // The scene's content is broken (logged): nothing to wait for, back to the title.
    world().LoadScene("TitleScene");
    return true;
  }
  if (op_->isDone) {
    world().UnloadSceneAsync("Loading");
    return true;
  }
  return false;
}

void LoadingScene::UpdatePercentText(float prop) {
  int p = int(prop * 100);
  if (prevPercent != -1 && prevPercent == p) return;  // rewrite only on a new whole percent
  if (percentTextUI) percentTextUI->text = "(" + std::to_string(p) + "%)";
  prevPercent = p;
}

}  // namespace orv
