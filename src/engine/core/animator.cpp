/*
 * Plays keyed clips on a game object and the objects below it. Awake, Play and the transitions
 * enter a state, which sets the playback time and poses at once. Advance then moves that time on,
 * fires the events it passed, poses again and only after that tests for a transition. Posing goes
 * through a table of bound tracks in the same order as the clip's own, rebuilt when the clip or
 * the tree's shape version no longer matches the one it was made for.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace orv {

namespace {

// The share of the way from one key to the next at fraction u of the time between them.
float Eased(AnimationTrack::Ease ease, float u) {
  using Ease = AnimationTrack::Ease;
  switch (ease) {
    case Ease::Linear:
      return u;
    case Ease::Step:
      // The value holds at the earlier key until the next key's time, when Sample moves to the
      // next pair.
      return 0;
    case Ease::In:  // cubic: gathers speed, for wind-ups and falls
      return u * u * u;
    case Ease::Out: {  // cubic: fast off the mark, settling into the key
      float v = 1 - u;
      return 1 - v * v * v;
    }
    case Ease::InOut:
      // Both halves give 0.5 at u = 0.5 (4 * 0.125 and 1 - 4 * 0.125), so the curve has no jump.
      if (u < 0.5f) return 4 * u * u * u;
      return 1 - 4 * (1 - u) * (1 - u) * (1 - u);
    case Ease::Overshoot: {  // ease-out that runs about 10 % past the key and comes back
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      float v = u - 1;
      return 1 + c3 * v * v * v + c1 * v * v;
    }
  }
  return u;
}

float Sample(const AnimationTrack& track, float t) {
  const auto& keys = track.keys;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      if (b.time <= a.time) return a.value;
      float u = (t - a.time) / (b.time - a.time);
      return a.value + (b.value - a.value) * Eased(a.ease, u);
    }
  }
  return keys.back().value;
}

// The text of the last key at or before t, or of the first key when t comes before them all, so
// the track must have a key.
const std::string& SampleText(const AnimationTrack& track, float t) {
  size_t at = 0;
  for (size_t i = 0; i < track.keys.size(); ++i)
    if (track.keys[i].time <= t) at = i;
  return track.keys[at].text;
}

// The object `path` names below `root` (each step the first child of that name).
GameObject* FollowPath(GameObject* root, std::string_view path) {
  if (path.empty()) return root;
  GameObject* cur = root;
  size_t start = 0;
  // A start equal to the size is still a step: "a/" looks for a child of "a" with an empty name.
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    GameObject* next = nullptr;
    for (GameObject* c : cur->transform.children())
      if (c->name == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return cur;
}

// The three colour entries must stay together in this order, as ApplyPose subtracts kColorR to get
// the channel.
enum Property : unsigned char {
  kUnknown,
  kSprite,
  kPositionX,
  kPositionY,
  kScaleX,
  kScaleY,
  kScaleXY,
  kRotation,
  kAlpha,
  kColorR,
  kColorG,
  kColorB,
  kActive,
};

Property PropertyNamed(const std::string& p) {
  static const std::pair<const char*, Property> kNames[] = {
      {"sprite", kSprite},   {"position.x", kPositionX}, {"position.y", kPositionY}, {"scale.x", kScaleX},
      {"scale.y", kScaleY},  {"scale.xy", kScaleXY},     {"rotation", kRotation},     {"alpha", kAlpha},
      {"color.r", kColorR},  {"color.g", kColorG},       {"color.b", kColorB},        {"active", kActive}};
  for (const auto& [name, prop] : kNames)
    if (p == name) return prop;
  return kUnknown;
}

}  // namespace

void Animator::Awake() {
  if (!controller) return;
  // A name waiting in pendingPlay_ wins over the default state and is used up here; a name the
  // controller lacks enters nothing.
  std::string first = pendingPlay_.empty() ? controller->defaultState : pendingPlay_;
  pendingPlay_.clear();
  if (const AnimatorState* s = controller->Find(first)) Enter(s, 0);
}

bool Animator::HasState(const std::string& state) const { return controller && controller->Find(state); }

void Animator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
  if (!controller) return;
  const AnimatorState* s = controller->Find(state);
  if (!s) {
    world().LogError("Animator: no state \"" + state + "\" in " + controller->name);
    return;
  }
  // NaN stands for a call that gives no time. Such a call leaves the current state running, while
  // a real number restarts even that state: 0.5 on a 2 s clip starts at 1 s.
  bool byNameOnly = std::isnan(normalizedTime);
  if (byNameOnly && current_ == s) return;  // already playing: keep it running
  Enter(s, byNameOnly ? 0.f : normalizedTime);
}

// `state` must not be null. A state without a clip counts as 1 s long, so it can still run out and
// move to its `next`.
void Animator::Enter(const AnimatorState* state, float normalizedTime) {
  current_ = state;
  float length = state->clip ? state->clip->length : 1.f;
  elapsed_ = normalizedTime * length;
  // Advance fires events strictly later than this mark; starting at 0 puts it just below, so an
  // event at time 0 still fires.
  lastEventTime_ = elapsed_ - 1e-6f;
  ApplyPose();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  if (!current_) return info;
  info.name = current_->name;
  info.length = current_->clip ? current_->clip->length : 1.f;
  // Not wrapped for loops: 5 s into a 2 s clip reads 2.5.
  info.normalizedTime = info.length > 0 ? elapsed_ / info.length : 0.f;
  return info;
}

void Animator::SetInteger(const std::string& name, int value) { ints_[name] = value; }

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::Advance(float dt) {
  if (!current_) return;
  const AnimatorState* state = current_;
  const AnimationClip* clip = state->clip;
  float step = dt * speed * state->speed;
  // A stopped or backward step still poses, but fires no events and tests no transitions.
  if (step <= 0) {
    ApplyPose();
    return;
  }
  float from = elapsed_;
  elapsed_ += step;
  if (clip && !clip->events.empty()) {
    float len = clip->length;
    // Walk each clip cycle the step covers, so looping clips fire their events every lap.
    float cycleStart = clip->loop ? std::floor(std::max(lastEventTime_, 0.f) / len) * len : 0.f;
    float lo = lastEventTime_;
    while (true) {
      for (const auto& ev : clip->events) {
        float t = cycleStart + ev.time;
        // The window excludes its start and includes its end, so an event on a frame boundary
        // fires once. With a 1 s loop, an event at 0.25, a mark of 0.9 and a time of 2.3, it fires
        // at 1.25 and 2.25.
        if (t > lo && t <= elapsed_ && (clip->loop || ev.time <= len)) {
          // The first component that answers true takes the event; the rest do not see it.
          for (auto& c : gameObject().components())
            if (c->OnAnimationEvent(ev.function, ev.param)) break;
          // Enter has already set the time and mark of the new state, which going on would
          // overwrite.
          if (current_ != state) return;  // an event switched state: stop firing this clip
        }
      }
      if (!clip->loop || cycleStart + len > elapsed_) break;
      cycleStart += len;
    }
  }
  (void)from;
  lastEventTime_ = elapsed_;
  ApplyPose();
  CheckTransitions();
}

void Animator::CheckTransitions() {
  if (!controller || !current_) return;
  for (const auto& tr : controller->transitions) {
    if (!tr.from.empty() && tr.from != current_->name) continue;
    // Without this, a transition from any state (empty `from`) would restart its target on every
    // step while its integer still matches.
    if (tr.to == current_->name) continue;
    if (GetInteger(tr.parameter) == tr.equals) {
      Enter(controller->Find(tr.to), 0);
      return;
    }
  }
  if (!current_->next.empty() && GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.f)
    Enter(controller->Find(current_->next), 0);
}

void Animator::ReserveTracks() {
  size_t most = 0;
  if (!controller) return;
  for (const auto& s : controller->states)
    if (s.clip) most = std::max(most, s.clip->tracks.size());
  bound_.reserve(most);
  // A picture's name gets room for the longest its clips show, so a pose copies into it.
  for (const auto& [path, longest] : controller->spriteRoom) {
    GameObject* target = FollowPath(&gameObject(), path);
    if (auto* sprite = target ? target->GetComponent<SpriteRenderer>() : nullptr) sprite->sprite.reserve(longest);
  }
  // The integers its transitions read, at 0 (as one never set reads): setting one in
  // play then makes no entry.
  for (const auto& tr : controller->transitions)
    if (!tr.parameter.empty()) ints_.try_emplace(tr.parameter, 0);
}

// Keeps the map entries already made, so later sets of those names allocate nothing. {a: 3, b: 5}
// reset to a fresh {a: 1} becomes {a: 1, b: 0}, and 0 reads the same as unset.
void Animator::ResetTo(const Animator& fresh) {
  std::map<std::string, int> kept = std::move(ints_);
  *this = fresh;
  for (auto& [name, value] : kept) value = 0;
  for (const auto& [name, value] : ints_) kept[name] = value;
  ints_ = std::move(kept);
}

void Animator::Bind(const AnimationClip* clip) {
  bound_.clear();
  // Room for the longest clip of the controller at once, so no state change in play
  // allocates.
  if (bound_.capacity() < clip->tracks.size()) {
    ReserveTracks();
    bound_.reserve(clip->tracks.size());
  }
  for (const auto& track : clip->tracks) {
    BoundTrack b;
    // A path that leads nowhere still gets an entry, with a null target, so that bound_[i] stays
    // the partner of tracks[i].
    b.target = FollowPath(&gameObject(), track.path);
    b.property = PropertyNamed(track.property);
    if (b.target) {
      b.sprite = b.target->GetComponent<SpriteRenderer>();
      b.text = b.target->GetComponent<Text>();
    }
    bound_.push_back(b);
  }
  boundClip_ = clip;
  boundShape_ = gameObject().shapeVersion();
}

void Animator::ApplyPose() {
  if (!current_ || !current_->clip) return;
  const AnimationClip* clip = current_->clip;
  float t = elapsed_;
  // A 2 s loop at 5 s shows second 1; a clip that does not loop holds its last pose.
  if (clip->loop) t = std::fmod(t, clip->length);
  else if (t > clip->length) t = clip->length;
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    // A track that wakes an object may change the tree under it: look again then.
    if (boundClip_ != clip || boundShape_ != gameObject().shapeVersion()) Bind(clip);
    const AnimationTrack& track = clip->tracks[i];
    const BoundTrack& b = bound_[i];
    if (!b.target) continue;
    Transform& tf = b.target->transform;
    if (b.property == kSprite) {
      if (b.sprite) b.sprite->sprite = SampleText(track, t);
      continue;
    }
    if (b.property == kUnknown) continue;
    float v = Sample(track, t);
    switch (b.property) {
      case kPositionX: tf.localPosition.x = v; break;
      case kPositionY: tf.localPosition.y = v; break;
      case kScaleX: tf.localScale.x = v; break;
      case kScaleY: tf.localScale.y = v; break;
      case kScaleXY: tf.localScale.x = tf.localScale.y = v; break;
      case kRotation: tf.localEulerAngles.z = v; break;
      case kAlpha:
        if (b.sprite) b.sprite->color.a = v;
        if (b.text) b.text->color.a = v;
        break;
      case kColorR:
      case kColorG:
      case kColorB: {
        // Gives 0, 1 or 2 for red, green or blue; the indexing below relies on r, g and b lying
        // one after another in the colour.
        int channel = b.property - kColorR;
        if (b.sprite) (&b.sprite->color.r)[channel] = v;
        if (b.text) (&b.text->color.r)[channel] = v;
        break;
      }
      case kActive: b.target->SetActive(v >= 0.5f); break;
      default: break;
    }
  }
}

}  // namespace orv
