#pragma once
// The native ad of the tea break, on a view of our own: HouseAdView shows one of the
// game's own ad cards (a template, no network) in a frame given in screen pixels, the
// way an ad package's native view sits over the game. Zurode_Main is the single,
// persistent service around it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace orv {

// A native-ad view that serves house ads. A load takes the next card of `Creatives`
// (template names, in turn) and builds it under this object; it fails at once with an
// error code when the view is not initialised, when there is nothing to serve, or when
// the card's template is missing.
class HouseAdView : public Component {
 public:
  enum ErrorCode : int { kInternalError = 0, kInvalidRequest = 1, kNoFill = 3 };
  // Height of the cards as authored, in world units: the card is scaled to the frame.
  static constexpr float kCardHeight = 540;

  std::string IosAppId;                // configuration, shown on the debug label only
  std::vector<std::string> Creatives;  // house-ad card templates

  using ErrorHandler = std::function<void(const std::string& appId, int errorCode)>;

  void Initialize();
  void SetLoadErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }
  void LoadAd();
  // Screen pixels, top-left origin, y down.
  void SetFrame(float x, float y, float width, float height);
  void Show();
  void Hide();

  bool initialized() const { return initialized_; }
  bool loaded() const { return card_.get() != nullptr; }
  bool shown() const { return shown_; }
  Rect frame() const { return frame_; }
  GameObject* card() const { return card_.get(); }
  int loadCount() const { return loads_; }
  std::string Description() const;

  void LateUpdate() override;

  static void DeclareFields(Fields<HouseAdView>& f) {
    f.Add("IosAppId", &HouseAdView::IosAppId).Add("Creatives", &HouseAdView::Creatives);
  }

 private:
  void Fail(int code);
  void PlaceCard();

  ErrorHandler onError_;
  bool initialized_ = false;
  bool shown_ = false;
  Rect frame_;
  WeakObject card_;
  size_t next_ = 0;  // the creative the next load serves
  int loads_ = 0;
};

class Zurode_Main : public Component {
 public:
  // A failed load is tried again after this many seconds, doubled after each failure
  // up to the cap; a fresh initialisation starts again from the first delay.
  static constexpr float kFirstRetrySeconds = 1;
  static constexpr float kMaxRetrySeconds = 64;

  HouseAdView* native = nullptr;
  static Zurode_Main* instance;
  Text* ddd = nullptr;  // debug label: the configuration's iOS application id

  static void PlayNative(GameObject* moviePlace);
  static void HideNative();
  static void EveryNativeInit();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Seconds until the pending retry, or a negative value when none is due.
  float retryIn() const { return retryIn_; }

  static void DeclareFields(Fields<Zurode_Main>& f) { f.Add("ddd", &Zurode_Main::ddd); }

 private:
  void NativeInit();
  void OnLoadError(const std::string& appId, int errorCode);
  void Place(GameObject* moviePlace);

  float retryIn_ = -1;
  float retryDelay_ = kFirstRetrySeconds;
  int64_t errorFrame_ = -1;
};

}  // namespace orv
