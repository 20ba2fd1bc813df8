/*
 * Moves the credits plane, the ending's two layers and the falling petals. The credits run on two
 * nested states: FadeStatus decides whether anything moves at all, and while it is kRunning,
 * Status hands each frame to Scroll or Drag, which share Pos, EndLine and Dpos. PetalShower builds
 * petals from templates; each petal then moves itself and leaves on a timer set in its Start.
 * Movement steps are fixed per frame, whereas the rest time and the petal interval are counted in
 * seconds. The content checks report scene data that the Start methods rely on.
 */
#include "story/staff_roll.h"

#include <algorithm>
#include <cmath>

#include "platform/float_text.h"
#include "platform/render.h"
#include "platform/world.h"
#include "services/audio_controllor.h"
#include "services/content_contract.h"
#include "services/fade_controllor.h"
#include "services/start_up.h"

namespace orv {

// ---- staff roll ------------------------------------------------------------------------

void StaffRollSC::Start() {
  Pos = BasePlane ? BasePlane->transform.localPosition : Vec3{};
  if (BasePlane) BasePlane->transform.localPosition = Pos;
  Fdc = StartUp::FSc ? StartUp::FSc->GetComponent<FadeControllor>() : nullptr;
  if (Fdc) Fdc->SetFade(0);
  FadeStatus = kFadingIn;
  // The resting height is half the end marker's local y with the sign turned: a marker at y -3000
  // stops the plane at 1500.
  EndLine = EndObject ? EndObject->transform.localPosition.y * -0.5f : 0;
  if (AudioObj) AudioObj->SetBGM(0, true);
  tmm = 0;
  Status = kScrolling;
}

Vec3 StaffRollSC::PointerWorld() {
  Vec3 p = world().input().mousePosition();
  mPos = {p.x, p.y, 10};
  const Camera* cam = world().mainCamera();
  return cam ? cam->ScreenToWorldPoint(mPos) : mPos;
}

// Taps and drags are ignored during either fade, because input is read only inside Scroll and
// Drag. Without a fade controller both fades count as finished at once.
void StaffRollSC::Update() {
  switch (FadeStatus) {
    case kFadingIn:
      if (!Fdc || Fdc->GetFadeEnd()) FadeStatus = kRunning;
      break;
    case kFadingOut:
      if (!Fdc || Fdc->GetFadeEnd()) {
        world().LoadScene("StartUp");
        // Leaving kFadingOut here keeps later frames from asking for the scene again.
        FadeStatus = kLoading;
      }
      break;
    case kLoading:
      break;
    case kRunning:
      switch (Status) {
        case kScrolling:
          Scroll();
          break;
        case kDragging:
          Drag();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void StaffRollSC::Scroll() {
  Pos.y += kScrollPerFrame;
  // The test is strict, so rest time starts on the frame after the plane lands exactly on EndLine.
  // Only Start clears tmm, so rest gathered before a drag still counts after it.
  if (Pos.y > EndLine) {
    Pos.y = EndLine;
    tmm += world().time().deltaTime;
  }
  if (BasePlane) BasePlane->transform.localPosition = Pos;
  if (!world().input().GetMouseButtonDown(0)) return;
  world().Log("Time>>>" + FloatText(tmm));
  if (tmm > kRestSeconds) {
    if (Fdc) Fdc->SetFade(1);
    FadeStatus = kFadingOut;
  } else {
    Status = kDragging;
    Dpos = PointerWorld();
  }
}

// Moves the plane by the pointer's change since the last frame: from Dpos.y 100 to Npos.y 130 it
// rises 30. Dpos follows the pointer even when Pos is clamped, so reversing the drag takes effect
// at once. Movement in the release frame is still applied before scrolling resumes.
void StaffRollSC::Drag() {
  Npos = PointerWorld();
  if (Npos.y != Dpos.y) {
    Pos.y += Npos.y - Dpos.y;
    if (Pos.y > EndLine) Pos.y = EndLine;
    if (Pos.y < kLowest) Pos.y = kLowest;
    Dpos = Npos;
  }
  if (!world().input().GetMouseButton(0)) Status = kScrolling;
  if (BasePlane) BasePlane->transform.localPosition = Pos;
}

// ---- ending scroller -------------------------------------------------------------------

void VirlEndDemo::Start() {
  BgPos = {-500, -200, 0};
  FtPos = {-100, -200, 0};
  Place();
}

// Each layer jumps back once it passes its limit: the front steps from 100 to 102 and returns to
// -100 on frame 101, the back goes from 490 to 520 and returns to -500 on frame 34.
void VirlEndDemo::Update() {
  FtPos.x += 2;
  if (FtPos.x > 100) FtPos.x = -100;
  BgPos.x += 30;
  if (BgPos.x > 500) BgPos.x = -500;
  Place();
}

void VirlEndDemo::Place() {
  if (VirlEndBg) VirlEndBg->transform.SetPosition(BgPos);
  if (VirlEndFt) VirlEndFt->transform.SetPosition(FtPos);
}

// ---- petals ----------------------------------------------------------------------------

void PetalMover::Start() {
  World& w = world();
  // Every field that changes during a petal's life is set again here, which a reused copy depends
  // on.
  pos = transform().position();
  const float a = w.looks().Range(driftMin_, driftMax_);
  const float b = w.looks().Range(-6, 6);
  AddVec = {a, b, 0};
  angle = w.looks().Range(0, 2 * 3.14159265f);
  ani = GetComponentInChildren<Animator>();
  if (ani) ani->SetInteger("AnimeStyle", w.looks().Range(0, 1) < 0.5f ? 0 : 1);
  w.Destroy(&gameObject(), kLifeSeconds);
}

// pos is the drifting centre and never includes the circle's offset; storing the offset in it
// would add it up frame after frame. A full turn takes about 299 frames.
void PetalMover::Update() {
  pos = pos + AddVec;
  transform().SetPosition({pos.x + kRadius * std::cos(angle), pos.y + kRadius * std::sin(angle), 0});
  angle += kTurnPerFrame;
}

void PetalShower::Awake() {
  if (Petals.empty() || Interval <= 0) return;
  // Each template's petals come every Interval x Petals seconds and stay three: those
  // in the air at once, and one more for the frame a petal comes as another goes.
  const float every = Interval * float(Petals.size());
  // With Interval 0.25 and three templates, each template returns every 0.75 s, so ceil(3 / 0.75)
  // + 1 gives 5 copies of each.
  const size_t copies = size_t(std::ceil(PetalMover::kLifeSeconds / every)) + 1;
  for (const Template* petal : Petals) world().PrepareCopies(petal, copies);
  transform().ReserveChildren(transform().children().size() + copies * Petals.size());
}

void PetalShower::Update() {
  // An interval of zero would keep the loop below from ending, and an empty list would make the
  // modulo divide by zero.
  if (Petals.empty() || Interval <= 0) return;
  timer_ += world().time().deltaTime;
  // A long frame catches up: 0.6 s at an interval of 0.25 drops two petals and carries 0.1 s over.
  while (timer_ >= Interval) {
    timer_ -= Interval;
    const Template* petal = Petals[next_ % Petals.size()];
    next_ = (next_ + 1) % Petals.size();
    Random& r = world().looks();
    const Vec3 at{r.Range(From.x, To.x), r.Range(From.y, To.y), 0};
    world().Instantiate(petal, at, r.Range(0, 360), &gameObject());
  }
}

// ---- content check ----------------------------------------------------------------------

void StaffRollSC::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // Start plays BGM 0, so that clip has to exist.
  if (!AudioObj) problems.push_back("AudioObj: not set");
  else if (AudioObj->BGM_Clip.empty() || !AudioObj->BGM_Clip[0]) problems.push_back("AudioObj: BGM_Clip 0 not set");
}

void PetalMover::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // Start picks the flutter style through this parameter.
  const Animator* a = GetComponentInChildren<Animator>();
  const AnimatorController* c = a ? a->controller : nullptr;
  bool used = c && std::any_of(c->transitions.begin(), c->transitions.end(),
                               [](const AnimatorTransition& t) { return t.parameter == "AnimeStyle"; });
  // A petal without an animator or controller also ends up here, with an empty name in the
  // message.
  if (!used)
    problems.push_back(std::string("animator \"") + (c ? c->name : "") + "\" has no transition on \"AnimeStyle\"");
}

}  // namespace orv
