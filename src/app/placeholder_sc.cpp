/*
 * Steps through fade-in, tap and fade-out, then loads Next; without a fade object the two fade
 * waits pass at once.
 */
#include "app/placeholder_sc.h"

#include "app/fade_controllor.h"
#include "app/loading_scene.h"
#include "app/start_up.h"
#include "platform/world.h"

namespace orv {

void PlaceholderSc::Start() {
  fade_ = StartUp::FSc ? StartUp::FSc->GetComponent<FadeControllor>() : nullptr;
  if (fade_) fade_->SetFade(0);
}

void PlaceholderSc::Update() {
  switch (status_) {
    case 0:
      if (!fade_ || fade_->GetFadeEnd()) status_ = 1;
      break;
    case 1:
      if (world().input().GetMouseButtonDown(0)) {
        if (fade_) fade_->SetFade(1);
        status_ = 2;
      }
      break;
    case 2:
      if (!fade_ || fade_->GetFadeEnd()) {
        status_ = 3;
        // A prefix test: rfind from position 0 can match only at the start. The static name must
        // be set before "Loading" is requested.
        if (Next.rfind("GameMainS", 0) == 0) {
          LoadingScene::LoadingSceneName = Next;
          world().LoadScene("Loading");
        } else {
          world().LoadScene(Next);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace orv
