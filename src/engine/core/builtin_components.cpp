// The engine's own components: camera, UI selection, audio sources, particles.
#include <algorithm>
#include <cmath>

#include "engine/core/engine_world.h"
#include "engine/core/text_layout.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

namespace {
// Pixels per UI unit, with the screen 1080 units high whatever its size: 720 pixels give about
// 0.667.
float ScreenScale(const World& w) {
  return float(const_cast<World&>(w).screen().height()) / 1080.f;
}
}  // namespace

// ---- camera ----------------------------------------------------------------------------

float Camera::HalfWidth() const {
  // orthographicSize is half the view's height in world units. At size 5 a 1920 x 1080 screen
  // gives about 8.89; a screen of no height falls back to the half height instead of dividing by
  // zero.
  Screen& s = world().screen();
  return s.height() > 0 ? orthographicSize * float(s.width()) / float(s.height()) : orthographicSize;
}

// Screen y grows downwards and world y upwards, hence the swapped subtraction. At size 5 on 1080
// pixels the scale is 108 pixels per unit, so the middle of the top edge maps to 5 units above the
// camera. The camera's rotation plays no part, and z passes through.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Screen& s = world().screen();
  float scale = float(s.height()) / (2 * orthographicSize);
  Vec3 cam = transform().position();
  return {(screen.x - float(s.width()) / 2) / scale + cam.x, (float(s.height()) / 2 - screen.y) / scale + cam.y,
          screen.z};
}

// The inverse of ScreenToWorldPoint; the two must change together, or pointer positions and drawn
// places drift apart.
Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  Screen& s = world().screen();
  float scale = float(s.height()) / (2 * orthographicSize);
  Vec3 cam = transform().position();
  return {(p.x - cam.x) * scale + float(s.width()) / 2, float(s.height()) / 2 - (p.y - cam.y) * scale, p.z};
}

void Camera::OnDestroy() {}

// ---- UI --------------------------------------------------------------------------------

Rect Selectable::ScreenRect(const Camera* camera) const {
  Vec3 c = transform().position();
  Vec2 sc = transform().LossyScale();
  // Absolute scales keep the width and height positive when an object is mirrored by a negative
  // scale.
  float w = size.x * std::fabs(sc.x), h = size.y * std::fabs(sc.y);
  // Without a camera the position counts from the screen's centre in UI units. On 1280 x 720 a
  // centred 300 x 90 control gets x 540, y 330, width 200 and height 60.
  if (!camera) {
    float k = ScreenScale(world());
    Screen& s = world().screen();
    return {float(s.width()) / 2 + (c.x - w / 2) * k, float(s.height()) / 2 - (c.y + h / 2) * k, w * k, h * k};
  }
  // The top-left corner takes the larger world y, which becomes the smaller screen y, so the
  // height comes out positive.
  Vec3 tl = camera->WorldToScreenPoint({c.x - w / 2, c.y + h / 2, 0});
  Vec3 br = camera->WorldToScreenPoint({c.x + w / 2, c.y - h / 2, 0});
  return {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
}

bool Selectable::IsRaycastLocationValid(Vec2 p, const Camera* camera) const {
  return ScreenRect(camera).Contains(p.x, p.y);
}

// The value is stored before the callback runs, so the callback reads the new one. Setting the
// value it already has calls nothing.
void Dropdown::SetValue(int v) {
  if (v == value_) return;
  value_ = v;
  if (onValueChanged) onValueChanged(*this);
}

// An empty list does not open, and a press on an open one leaves it open.
void Dropdown::OnPointerDown() { expanded = !options.empty(); }

// Options hang below the control, each as high as the control itself: with the control at y 100
// and 30 high, option 0 starts at 130 and option 2 at 190.
Rect Dropdown::OptionRect(int index, const Camera* camera) const {
  Rect r = ScreenRect(camera);
  return {r.x, r.y + r.h * float(index + 1), r.w, r.h};
}

// Gives -1 when no option is hit. `expanded` is not looked at, so the options answer here even
// while the list is closed.
int Dropdown::OptionAt(Vec2 p, const Camera* camera) const {
  for (int i = 0; i < int(options.size()); ++i)
    if (OptionRect(i, camera).Contains(p.x, p.y)) return i;
  return -1;
}

void EventSystem::Awake() {}
void EventSystem::OnDestroy() { selected_ = WeakObject(); }

float RichText::preferredWidth() const {
  // Only what changes a line's width is compared; line and paragraph spacing do not.
  Measured& m = measured_;
  if (m.valid && m.text == text && m.font == font && m.fontSize == fontSize && m.characterSpacing == characterSpacing &&
      m.wordSpacing == wordSpacing)
    return m.width;
  // Whatever this width depends on must be both compared above and copied below, or a change to it
  // would return the old width.
  m.width = UnwrappedWidth(text, StyleOf(*this), world().textMetrics());
  m.text = text;
  m.font = font;
  m.fontSize = fontSize;
  m.characterSpacing = characterSpacing;
  m.wordSpacing = wordSpacing;
  m.valid = true;
  return m.width;
}

// ---- audio -----------------------------------------------------------------------------

namespace {
// The cast is unchecked: a component that plays sound must live in an EngineWorld.
AudioBackend& AudioOf(const Component& c) { return static_cast<EngineWorld&>(c.world()).audio(); }
}  // namespace

// The old voice is stopped first, so the source holds at most one. Without a clip, this only stops
// it.
void AudioSource::Play() {
  AudioBackend& audio = AudioOf(*this);
  if (voice >= 0) audio.Stop(voice);
  voice = clip ? audio.Play(clip, loop, volume) : -1;
}

// -1 means no voice, so a second Stop does nothing.
void AudioSource::Stop() {
  if (voice >= 0) AudioOf(*this).Stop(voice);
  voice = -1;
}

// The voice is not kept, so Stop and isPlaying do not reach it and several can overlap. The
// volumes multiply: 0.5 with a scale of 0.8 plays at 0.4.
void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  ++oneShots;
  AudioOf(*this).Play(oneShot, false, volume * volumeScale);
}

bool AudioSource::isPlaying() const { return voice >= 0 && AudioOf(*this).IsPlaying(voice); }

// Once the source is gone nothing else here holds the voice number, so a looping clip could no
// longer be stopped.
void AudioSource::OnDestroy() { Stop(); }

// ---- particles -------------------------------------------------------------------------

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

// Starts over: particles still in flight are dropped, and the whole burst is made at once from the
// present position and rotation.
void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  particles_.clear();
  Random& rng = world().looks();
  Vec3 origin = transform().position();
  float base = transform().WorldRotationZ();
  for (int i = 0; i < burstCount; ++i) {
    Particle p;
    // The 90 degrees turn an unrotated system's burst upwards. With a spread of 60 the angles run
    // from 60 to 120 degrees.
    float angle = (base + rng.Range(-spreadDegrees / 2, spreadDegrees / 2) + 90.f) * 3.14159265f / 180.f;
    // The random draws go in a fixed order for each particle; adding or moving one changes every
    // burst that follows from the same generator state.
    float speed = main.startSpeed * rng.Range(0.45f, 1.f);
    p.pos = {origin.x, origin.y};
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.life = main.startLifetime * rng.Range(0.7f, 1.f);
    p.size = main.startSize * rng.Range(0.6f, 1.2f);
    p.spin = rng.Range(-360, 360);
    particles_.push_back(p);
  }
}

void ParticleSystem::Stop() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  float dt = world().time().deltaTime;
  elapsed_ += dt;
  for (auto& p : particles_) {
    p.age += dt;
    // Gravity and drag act on the velocity before it moves the particle, so the position uses this
    // update's speed.
    p.vel.y -= main.gravity * dt;
    // Drag takes 4 % of the speed each update: after 10 updates about 66 % is left.
    p.vel.x *= 0.96f;
    p.vel.y *= 0.96f;
    p.pos.x += p.vel.x * dt;
    p.pos.y += p.vel.y * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  // Both must hold: a burst that dies early plays on until the duration is over, and one that
  // lives longer plays until its last particle is gone.
  if (elapsed_ >= main.duration && particles_.empty()) playing_ = false;
}

// ---- registration ----------------------------------------------------------------------

namespace {
// Builds the type record for T and hands it to the registry. `declare` must run before the field
// list is moved out of `f`, or the type would have no fields.
template <class T, class F>
void RegisterBuiltin(const std::string& name, F declare) {
  ComponentType type;
  type.name = name;
  type.make = [] { return std::make_unique<T>(); };
  type.passes = ComponentPasses<T>();  // a picture or a text has no per-frame code
  Fields<T> f;
  declare(f);
  type.fields = std::move(f.infos());
  SetPoolReset<T>(type);
  ComponentRegistry::Get().Add(std::move(type));
}

// Reads like any string, then reports the name to the load context, so sprite names are checked at
// load.
struct SpritePath {
  static void Read(const Json& v, std::string& out, LoadContext& ctx) {
    FieldCodec<std::string>::Read(v, out, ctx);
    ctx.CheckSprite(out);
  }
};

// Binds the member pointer into the reader. The reader gets an untyped target and casts it to T,
// so it must only be given objects of the type it was registered for.
template <class T>
void AddSprite(Fields<T>& f, const char* name, std::string T::*member) {
  f.infos().push_back({name, [member](void* target, const Json& value, LoadContext& ctx) {
                         SpritePath::Read(value, static_cast<T*>(target)->*member, ctx);
                       }});
}

// Shared by Text and RichText, so a field added here becomes loadable in both.
template <class T>
void TextFields(Fields<T>& f) {
  f.Add("text", &T::text).Add("font", &T::font).Add("fontSize", &T::fontSize).Add("color", &T::color);
  f.Add("alignment", &T::alignment).Add("size", &T::size).Add("wrap", &T::wrap).Add("middle", &T::middle);
  f.Add("order", &T::order);
}
}  // namespace

// The strings are the names the types and their fields are registered under, so renaming one means
// changing the data that uses it. Fields not listed keep the defaults of their type.
void RegisterEngineComponents() {
  RegisterBuiltin<SpriteRenderer>("SpriteRenderer", [](Fields<SpriteRenderer>& f) {
    AddSprite(f, "sprite", &SpriteRenderer::sprite);
    f.Add("color", &SpriteRenderer::color).Add("size", &SpriteRenderer::size).Add("pivot", &SpriteRenderer::pivot);
    f.Add("order", &SpriteRenderer::order).Add("flipX", &SpriteRenderer::flipX);
  });
  RegisterBuiltin<LineRenderer>("LineRenderer", [](Fields<LineRenderer>& f) {
    f.Add("positions", &LineRenderer::positions).Add("width", &LineRenderer::width).Add("color", &LineRenderer::color);
    f.Add("endColor", &LineRenderer::endColor).Add("useEndColor", &LineRenderer::useEndColor);
    AddSprite(f, "texture", &LineRenderer::texture);
    f.Add("order", &LineRenderer::order);
  });
  RegisterBuiltin<MeshRenderer>("MeshRenderer", [](Fields<MeshRenderer>& f) {
    AddSprite(f, "texture", &MeshRenderer::texture);
    f.Add("color", &MeshRenderer::color).Add("order", &MeshRenderer::order);
  });
  RegisterBuiltin<Camera>("Camera", [](Fields<Camera>& f) {
    f.Add("orthographicSize", &Camera::orthographicSize).Add("isMain", &Camera::isMain);
    f.Add("background", &Camera::background);
  });
  RegisterBuiltin<RectMask>("RectMask", [](Fields<RectMask>& f) { f.Add("size", &RectMask::size); });
  RegisterBuiltin<ImageEffect>("ImageEffect", [](Fields<ImageEffect>& f) { f.Add("material", &ImageEffect::material); });
  RegisterBuiltin<Animator>("Animator", [](Fields<Animator>& f) {
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
  });
  RegisterBuiltin<AudioSource>("AudioSource", [](Fields<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip).Add("loop", &AudioSource::loop).Add("volume", &AudioSource::volume);
  });
  RegisterBuiltin<ParticleSystem>("ParticleSystem", [](Fields<ParticleSystem>& f) {
    // These settings sit in the nested `main`, which a plain member pointer of ParticleSystem does
    // not reach, so each has its own reader. Some data names differ from the members: "lifetime"
    // fills startLifetime.
    f.infos().push_back({"duration", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<float>::Read(v, static_cast<ParticleSystem*>(t)->main.duration, ctx);
                         }});
    f.infos().push_back({"lifetime", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<float>::Read(v, static_cast<ParticleSystem*>(t)->main.startLifetime, ctx);
                         }});
    f.infos().push_back({"speed", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<float>::Read(v, static_cast<ParticleSystem*>(t)->main.startSpeed, ctx);
                         }});
    f.infos().push_back({"particleSize", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<float>::Read(v, static_cast<ParticleSystem*>(t)->main.startSize, ctx);
                         }});
    f.infos().push_back({"color", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<Color>::Read(v, static_cast<ParticleSystem*>(t)->main.startColor, ctx);
                         }});
    f.infos().push_back({"gravity", [](void* t, const Json& v, LoadContext& ctx) {
                           FieldCodec<float>::Read(v, static_cast<ParticleSystem*>(t)->main.gravity, ctx);
                         }});
    f.Add("burstCount", &ParticleSystem::burstCount).Add("spreadDegrees", &ParticleSystem::spreadDegrees);
    AddSprite(f, "sprite", &ParticleSystem::sprite);
    f.Add("order", &ParticleSystem::order).Add("playOnAwake", &ParticleSystem::playOnAwake);
  });
  // Has nothing to load, but still needs registering so that it can be made by name.
  RegisterBuiltin<EventSystem>("EventSystem", [](Fields<EventSystem>&) {});
  RegisterBuiltin<Button>("Button", [](Fields<Button>& f) {
    f.Add("size", &Button::size).Add("interactable", &Button::interactable);
  });
  RegisterBuiltin<Dropdown>("Dropdown", [](Fields<Dropdown>& f) {
    f.Add("size", &Dropdown::size).Add("options", &Dropdown::options).Add("font", &Dropdown::font);
    f.Add("fontSize", &Dropdown::fontSize);
  });
  RegisterBuiltin<Text>("Text", [](Fields<Text>& f) { TextFields(f); });
  RegisterBuiltin<RichText>("RichText", [](Fields<RichText>& f) {
    TextFields(f);
    f.Add("characterSpacing", &RichText::characterSpacing).Add("wordSpacing", &RichText::wordSpacing);
    f.Add("lineSpacing", &RichText::lineSpacing).Add("paragraphSpacing", &RichText::paragraphSpacing);
  });
}

}  // namespace orv
