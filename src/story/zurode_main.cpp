/*
 * Serves house-ad cards in turn and fits them over a placeholder of the game's layout. Zurode_Main
 * keeps one instance across scenes, and its static calls reach the HouseAdView on the same object
 * through it. Place turns the placeholder's layout into a frame in screen pixels, and the view
 * turns that frame back into world position and scale. A failed load comes back through the error
 * handler during LoadAd itself, and Update tries again later. NativeInit has to find the view
 * before Place or HideNative has any effect.
 */
#include "story/zurode_main.h"

#include <algorithm>

#include "platform/float_text.h"
#include "platform/render.h"
#include "platform/world.h"

namespace orv {

namespace {

// The height of a placeholder's layout rectangle: its picture, or its hit area, or its
// text box.
float LayoutHeight(const GameObject* place) {
  if (auto* s = place->GetComponent<SpriteRenderer>()) return s->size.y;
  if (auto* b = place->GetComponent<Selectable>()) return b->size.y;
  if (auto* t = place->GetComponent<Text>()) return t->size.y;
  // A height of zero leads to an empty frame and a card scaled to nothing.
  return 0;
}

}  // namespace

// ---- the house-ad view -----------------------------------------------------------------

std::string HouseAdView::Description() const {
  return "HouseAdView (app " + IosAppId + ", " + std::to_string(Creatives.size()) + " house ads)";
}

// Drops the card and hides the view, but keeps next_, so the rotation goes on where it stopped.
// The frame, the load count and the error handler also survive.
void HouseAdView::Initialize() {
  if (GameObject* old = card_.get()) world().Destroy(old);
  card_ = WeakObject();
  shown_ = false;
  initialized_ = true;
}

void HouseAdView::Fail(int code) {
  if (onError_) onError_(IosAppId, code);
}

void HouseAdView::LoadAd() {
  // Counts attempts, including those that fail below.
  ++loads_;
  if (!initialized_) {
    Fail(kInvalidRequest);
    return;
  }
  if (Creatives.empty()) {
    Fail(kNoFill);
    return;
  }
  const std::string& name = Creatives[next_ % Creatives.size()];
  // Moving on before the template is looked up keeps a missing template from blocking the
  // rotation: the retry serves the next name.
  next_ = (next_ + 1) % Creatives.size();
  const Template* tmpl = world().FindTemplate(name);
  if (!tmpl) {
    Fail(kInternalError);
    return;
  }
  // The old card goes only once a new template is found, so a load that fails earlier leaves it in
  // place.
  if (GameObject* old = card_.get()) world().Destroy(old);
  GameObject* card = world().Instantiate(tmpl, &gameObject());
  card_ = card;
  if (!card) return;  // broken content, logged
  PlaceCard();
  card->SetActive(shown_);
}

void HouseAdView::SetFrame(float x, float y, float width, float height) {
  frame_ = {x, y, width, height};
  PlaceCard();
}

void HouseAdView::Show() {
  shown_ = true;
  if (GameObject* card = card_.get()) card->SetActive(true);
  PlaceCard();
}

void HouseAdView::Hide() {
  shown_ = false;
  if (GameObject* card = card_.get()) card->SetActive(false);
}

// The card is authored kCardHeight units high around its centre: scale and move it so
// it fills the frame on the current screen.
void HouseAdView::PlaceCard() {
  GameObject* card = card_.get();
  if (!card) return;
  Screen& screen = world().screen();
  const float W = float(screen.width()), H = float(screen.height());
  if (H <= 0) return;
  Vec3 centre{frame_.x + frame_.w / 2, frame_.y + frame_.h / 2, 0};
  // Without a camera the view is taken as 1080 units high around the origin. On a 720-pixel screen
  // that is 1.5 units per pixel, so a frame 360 pixels high gives 540 units and a scale of 1.
  float unitsPerPixel = 1080.f / H;
  Vec3 at{(centre.x - W / 2) * unitsPerPixel, (H / 2 - centre.y) * unitsPerPixel, 0};
  if (const Camera* cam = world().mainCamera()) {
    // orthographicSize is half the view's height in world units, hence the doubling.
    unitsPerPixel = 2 * cam->orthographicSize / H;
    at = cam->ScreenToWorldPoint(centre);
    at.z = 0;
  }
  // Height alone sets the scale, which keeps the card's proportions; the frame's width matters
  // only for the centre.
  const float s = frame_.h * unitsPerPixel / kCardHeight;
  card->transform.SetPosition(at);
  card->transform.localScale = {s, s, 1};
}

// Placing the card again each frame lets it follow changes of screen size or camera.
void HouseAdView::LateUpdate() { PlaceCard(); }

// ---- the service -----------------------------------------------------------------------

Zurode_Main* Zurode_Main::instance = nullptr;

void Zurode_Main::Awake() {
  if (instance && instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(&gameObject());
}

void Zurode_Main::Start() {
  // A duplicate that Awake has marked for destruction must not set up a view of its own.
  if (instance == this) NativeInit();
}

void Zurode_Main::OnDestroy() {
  // A duplicate being destroyed must leave the surviving instance's pointer alone.
  if (instance == this) instance = nullptr;
}

void Zurode_Main::NativeInit() {
  native = GetComponent<HouseAdView>();
  if (!native) {
    world().Log("Native Connecting :(no native ad view)");
    return;
  }
  world().Log("Native Connecting :" + native->Description());
  if (ddd) ddd->text = native->IosAppId;
  native->Initialize();
  native->SetLoadErrorHandler([this](const std::string& appId, int errorCode) { OnLoadError(appId, errorCode); });
  // The retry state is reset before LoadAd because a failure inside that call schedules a retry,
  // which a later reset would wipe out.
  retryIn_ = -1;
  retryDelay_ = kFirstRetrySeconds;
  native->LoadAd();
}

// A load can fail inside LoadAd itself: retrying from here would loop within the frame.
// The retry waits for a later frame instead, longer after every failure in a row.
void Zurode_Main::OnLoadError(const std::string& appId, int errorCode) {
  world().Log("Native Load Error : " + appId + " : " + std::to_string(errorCode));
  retryIn_ = retryDelay_;
  // Failures in a row wait 1, 2, 4 and so on up to 64 seconds.
  retryDelay_ = std::min(retryDelay_ * 2, kMaxRetrySeconds);
  errorFrame_ = world().time().frameCount;
}

void Zurode_Main::Update() {
  // Skipping the frame of the error also keeps that frame's deltaTime from shortening the wait.
  if (retryIn_ < 0 || world().time().frameCount <= errorFrame_) return;
  retryIn_ -= world().time().deltaTime;
  if (retryIn_ > 0) return;
  // Cleared before loading, since another failure sets it anew.
  retryIn_ = -1;
  if (native) native->LoadAd();
}

void Zurode_Main::Place(GameObject* moviePlace) {
  if (!native || !moviePlace) return;
  const float rh = float(int(LayoutHeight(moviePlace)));
  const float lx = float(int(moviePlace->transform.localPosition.x));
  const float ly = float(int(moviePlace->transform.localPosition.y));
  Screen& screen = world().screen();
  const float W = float(screen.width()), H = float(screen.height());
  world().Log("SizeCheck / Screen.w : " + FloatText(W) + " Screen.h : " + FloatText(H) +
              " Curw : " + FloatText(1920.f) + " Cyrh : " + FloatText(1080.f));
  // Layout units scale by screen height alone, and offsets run from the screen's centre with y up.
  // On a 960 x 540 screen e is 0.5: a placeholder 400 high at (200, 100) gets h 200, w about
  // 355.6, x about 402.2 and y 120.
  const float e = H / 1080.f;
  const float h = e * rh;
  const float w = h * 1.7777778f;  // 16 : 9 whatever the placeholder's own width
  const float x = W / 2 + e * lx - w / 2;
  const float y = H / 2 - (e * ly + h / 2);
  native->SetFrame(x, y, w, h);
  world().Log("size2 :: x:" + FloatText(x) + " / y: " + FloatText(y) + " /w: " + FloatText(w) + " /h;" +
              FloatText(h));
  native->Show();
}

void Zurode_Main::PlayNative(GameObject* moviePlace) {
  if (instance) instance->Place(moviePlace);
}

void Zurode_Main::HideNative() {
  // native stays null until NativeInit has found a view, so an early call does nothing.
  if (instance && instance->native) instance->native->Hide();
}

void Zurode_Main::EveryNativeInit() {
  if (instance) instance->NativeInit();
}

}  // namespace orv
