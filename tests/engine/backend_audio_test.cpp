#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/synth.h"
#include "engine/headless/null_audio.h"
#include "engine/sdl/mixer_audio.h"

namespace orv {
namespace {

AudioClip ClipOf(float seconds) {
  AudioClip clip;
  clip.name = "test";
  clip.samples.assign(size_t(seconds * 44100), 1000);
  return clip;
}

TEST(BackendNullAudio, VoicesEndAfterTheirClipUnlessLooping) {
  auto audio = MakeNullAudioBackend();
  AudioClip half = ClipOf(0.5f);
  int once = audio->Play(&half, false, 1);
  int loop = audio->Play(&half, true, 1);
  ASSERT_GE(once, 0);
  ASSERT_GE(loop, 0);
  audio->Advance(0.3f);
  EXPECT_TRUE(audio->IsPlaying(once));
  audio->PauseAll(true);
  audio->Advance(5);  // a paused voice does not run out
  EXPECT_TRUE(audio->IsPlaying(once));
  audio->PauseAll(false);
  audio->Advance(0.3f);
  EXPECT_FALSE(audio->IsPlaying(once));
  audio->Advance(10);
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  EXPECT_EQ(audio->Play(nullptr, false, 1), -1);
}

TEST(BackendNullAudio, StaleIdNeverStopsANewerVoice) {
  auto audio = MakeNullAudioBackend();
  AudioClip clip = ClipOf(1);
  int first = audio->Play(&clip, false, 1);
  audio->Stop(first);
  int second = audio->Play(&clip, false, 1);
  EXPECT_NE(first, second);
  audio->Stop(first);
  EXPECT_TRUE(audio->IsPlaying(second));
  EXPECT_FALSE(audio->IsPlaying(first));
}

// With every voice taken a new sound is refused, as on the mixer; a voice that ends or is
// stopped gives its place to the next sound.
TEST(BackendNullAudio, EndedAndStoppedVoicesMakeRoom) {
  auto audio = MakeNullAudioBackend();
  AudioClip shortClip = ClipOf(0.5f), longClip = ClipOf(2);
  std::vector<int> voices;
  for (int id = audio->Play(&shortClip, false, 1); id >= 0 && voices.size() < 1000;
       id = audio->Play(&shortClip, false, 1))
    voices.push_back(id);
  ASSERT_FALSE(voices.empty());
  ASSERT_LT(voices.size(), 1000u) << "no voice limit";
  audio->Advance(1);  // every voice has ended
  std::vector<int> again;
  for (size_t i = 0; i < voices.size(); ++i) again.push_back(audio->Play(&longClip, false, 1));
  for (int id : again) EXPECT_GE(id, 0);
  EXPECT_EQ(audio->Play(&longClip, false, 1), -1);
  audio->Stop(again[3]);
  int next = audio->Play(&longClip, false, 1);
  ASSERT_GE(next, 0);
  EXPECT_TRUE(audio->IsPlaying(next));
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(audio->IsPlaying(again[i]), i != 3) << i;
  audio->Advance(1.5f);
  EXPECT_TRUE(audio->IsPlaying(next));
  audio->Advance(1);
  EXPECT_FALSE(audio->IsPlaying(next));
}

std::unique_ptr<AudioBackend> OpenMixer(std::string& error) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // SDL's dummy driver unless another is named
  return MakeMixerAudioBackend(error);
}

// The real mixer path, on the device's own thread.
TEST(BackendMixerAudio, VoiceIdsSurviveChannelReuse) {
  AudioClip clip = ClipOf(0.25f);  // made before the backend and outliving it, as content is
  std::string error;
  auto audio = OpenMixer(error);
  if (!audio) GTEST_SKIP() << "no audio device: " << error;
  int first = audio->Play(&clip, true, 0.5f);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(audio->IsPlaying(first));
  audio->Stop(first);
  EXPECT_FALSE(audio->IsPlaying(first));
  int second = audio->Play(&clip, true, 0.5f);  // takes the freed channel again
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  audio->Stop(first);
  EXPECT_TRUE(audio->IsPlaying(second));
  audio->PauseAll(true);
  EXPECT_TRUE(audio->IsPlaying(second)) << "paused is not stopped";
  audio->PauseAll(false);
  audio->Stop(second);
  EXPECT_FALSE(audio->IsPlaying(second));
}

// Records what every channel hands the mix, before its volume. Channel effects receive
// a copy of the chunk's bytes, so under AddressSanitizer every read the mixer makes of a
// clip's buffer is checked too. A channel drops its effects when its sound ends or is
// halted: listen again before each start.
class ChannelTap {
 public:
  ~ChannelTap() {
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) Mix_UnregisterAllEffects(ch);
  }
  void Listen() {
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
      Mix_UnregisterAllEffects(ch);
      Mix_RegisterEffect(ch, &ChannelTap::Effect, nullptr, this);
    }
  }
  std::vector<int16_t> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(heard_, {});
  }

 private:
  static void SDLCALL Effect(int, void* stream, int len, void* self) {
    auto* tap = static_cast<ChannelTap*>(self);
    std::lock_guard<std::mutex> lock(tap->mutex_);
    const size_t at = tap->heard_.size();
    tap->heard_.resize(at + size_t(len) / sizeof(int16_t));
    std::memcpy(tap->heard_.data() + at, stream, size_t(len));
  }
  std::mutex mutex_;
  std::vector<int16_t> heard_;
};

// Waits on the device's own clock, generously: the check is what was played, not when.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    SDL_Delay(5);
  }
  return true;
}

AudioClip Ramp(size_t count, int step) {
  AudioClip clip;
  clip.name = "ramp";
  for (size_t i = 0; i < count; ++i) clip.samples.push_back(int16_t(int(i) * step % 20000 - 10000));
  return clip;
}

TEST(BackendMixerAudio, TheDeviceRunsInTheClipsFormatAndPlaysItsSamplesAsTheyAre) {
  AudioClip clip = Ramp(4410, 7);
  AudioClip otherRate = Ramp(4410, 7);
  otherRate.sampleRate = 22050;
  std::string error;
  auto audio = OpenMixer(error);
  if (!audio) GTEST_SKIP() << "no audio device: " << error;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
  EXPECT_EQ(rate, kSynthSampleRate);
  EXPECT_EQ(format, AUDIO_S16SYS);
  EXPECT_EQ(channels, 1);

  ChannelTap tap;
  tap.Listen();
  int voice = audio->Play(&clip, false, 0.4f);
  ASSERT_GE(voice, 0);
  ASSERT_TRUE(WaitFor([&] { return !audio->IsPlaying(voice); }));
  EXPECT_EQ(tap.Take(), clip.samples) << "every sample once, unconverted";
  // At the device's rate another rate would play at the wrong pitch: it is not played.
  EXPECT_EQ(audio->Play(&otherRate, false, 1), -1);
}

// A stopped voice lets go of its clip at once; and a clip whose samples were replaced
// plays the new ones, never the freed buffer it had before.
TEST(BackendMixerAudio, StopReleasesTheClipAndReplacedSamplesPlayNext) {
  AudioClip clip = ClipOf(0.25f);
  std::string error;
  auto audio = OpenMixer(error);
  if (!audio) GTEST_SKIP() << "no audio device: " << error;
  ChannelTap tap;
  tap.Listen();
  int looped = audio->Play(&clip, true, 1);
  ASSERT_GE(looped, 0);
  ASSERT_TRUE(WaitFor([&] { return !tap.Take().empty(); }));
  audio->Stop(looped);
  clip.samples = Ramp(3000, 11).samples;  // the old buffer is freed here
  tap.Take();
  SDL_Delay(100);  // several device buffers: a channel still on the old buffer would be heard
  EXPECT_TRUE(tap.Take().empty());
  tap.Listen();
  int once = audio->Play(&clip, false, 1);
  ASSERT_GE(once, 0);
  ASSERT_TRUE(WaitFor([&] { return !audio->IsPlaying(once); }));
  EXPECT_EQ(tap.Take(), clip.samples);
}


AudioClip StreamOf(const std::string& name) {
  AudioClip clip;
  clip.name = name;
  clip.streamFile = std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/sound/" + name + ".ogg";
  clip.streamSeconds = 10;
  return clip;
}

// Music streams from its file on the mixer's one music slot: a new piece replaces the
// one playing, and the replaced piece's id never reaches the new one.
TEST(BackendMixerAudio, MusicStreamsOnePieceAtATimeAndIdsStayWithTheirPiece) {
  AudioClip win = StreamOf("bgm_win"), lose = StreamOf("bgm_lose"), missing = StreamOf("no_such_piece");
  AudioClip effect = ClipOf(0.5f);
  std::string error;
  auto audio = OpenMixer(error);
  if (!audio) GTEST_SKIP() << "no audio device: " << error;
  const int first = audio->Play(&win, true, 1);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(audio->IsPlaying(first));
  EXPECT_TRUE(Mix_PlayingMusic());
  const int sound = audio->Play(&effect, false, 1);  // effects play beside it, on channels
  ASSERT_GE(sound, 0);
  const int second = audio->Play(&lose, false, 1);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_FALSE(audio->IsPlaying(first)) << "the replaced piece still counts as playing";
  EXPECT_TRUE(audio->IsPlaying(second));
  EXPECT_TRUE(audio->IsPlaying(sound));
  audio->Stop(first);
  EXPECT_TRUE(audio->IsPlaying(second)) << "a replaced piece's id stopped the new one";
  audio->PauseAll(true);
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_TRUE(audio->IsPlaying(second)) << "paused is not stopped";
  audio->PauseAll(false);
  EXPECT_FALSE(Mix_PausedMusic());
  audio->Stop(second);
  EXPECT_FALSE(audio->IsPlaying(second));
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(audio->Play(&missing, true, 1), -1);
  EXPECT_TRUE(audio->IsPlaying(sound)) << "a piece that cannot play stopped an effect";
}

// Advances the engine's clock by nothing until the late device has opened or failed.
LateMixerAudio::Device Settle(LateMixerAudio& audio) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (audio.device() == LateMixerAudio::Device::Opening && std::chrono::steady_clock::now() < until) {
    audio.Advance(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return audio.device();
}

// A window opens its device after the first frame: voices asked for before then keep
// their ids, run on the engine's clock, and those still sounding move onto the device,
// paused if the game was paused meanwhile.
TEST(BackendLateMixerAudio, VoicesAskedForBeforeTheDeviceOpensPlayOnItUnderTheirIds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (bool pausedMeanwhile : {false, true}) {
    SCOPED_TRACE(pausedMeanwhile ? "paused before the device opened" : "playing");
    AudioClip loop = ClipOf(0.5f), once = ClipOf(0.5f), stopped = ClipOf(0.5f), piece = StreamOf("bgm_win");
    auto audio = MakeLateMixerAudioBackend();
    const int looping = audio->Play(&loop, true, 1), shortOne = audio->Play(&once, false, 1);
    const int cancelled = audio->Play(&stopped, false, 1), music = audio->Play(&piece, true, 1);
    for (int id : {looping, shortOne, cancelled, music}) ASSERT_GE(id, 0);
    EXPECT_EQ(std::set<int>({looping, shortOne, cancelled, music}).size(), 4u);
    audio->Stop(cancelled);
    EXPECT_FALSE(audio->IsPlaying(cancelled));
    audio->Advance(0.6f);  // the short one runs out on the engine's clock; the loop does not
    EXPECT_FALSE(audio->IsPlaying(shortOne));
    EXPECT_TRUE(audio->IsPlaying(looping));
    EXPECT_TRUE(audio->IsPlaying(music));
    EXPECT_EQ(audio->device(), LateMixerAudio::Device::NotAsked);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device opened before it was asked for";
    if (pausedMeanwhile) audio->PauseAll(true);

    audio->OpenDevice();
    if (Settle(*audio) != LateMixerAudio::Device::Open) GTEST_SKIP() << "no audio device";
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the loop still sounding moves onto a channel";
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Paused(-1), pausedMeanwhile ? 1 : 0);
    EXPECT_EQ(Mix_PausedMusic() != 0, pausedMeanwhile);
    audio->PauseAll(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio->IsPlaying(looping));
    EXPECT_FALSE(audio->IsPlaying(shortOne));
    audio->Stop(looping);
    EXPECT_EQ(Mix_Playing(-1), 0) << "the loop's id does not reach its channel";
    EXPECT_FALSE(audio->IsPlaying(looping));
    audio->Stop(music);
    EXPECT_FALSE(Mix_PlayingMusic());
    const int later = audio->Play(&once, false, 1);
    EXPECT_GE(later, 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(audio->IsPlaying(later));
  }
}

// No device: the reason is said once and the game plays on silently, every voice (asked
// for before or after) ending when its clip would, pauses left out.
TEST(BackendLateMixerAudio, WithoutADeviceVoicesRunOnTheEnginesClock) {
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioClip half = ClipOf(0.5f);
  testing::internal::CaptureStderr();
  auto audio = MakeLateMixerAudioBackend();
  const int before = audio->Play(&half, false, 1);
  audio->OpenDevice();
  const LateMixerAudio::Device device = Settle(*audio);
  const int after = audio->Play(&half, false, 1), loop = audio->Play(&half, true, 1);
  audio->Advance(0.3f);
  const std::string said = testing::internal::GetCapturedStderr();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(device, LateMixerAudio::Device::None);
  EXPECT_EQ(said.find("orvelle: no sound ("), 0u) << said;
  EXPECT_EQ(said.find("no sound", 10), std::string::npos) << "said more than once: " << said;
  for (int id : {before, after, loop}) ASSERT_GE(id, 0);
  EXPECT_EQ(std::set<int>({before, after, loop}).size(), 3u);
  EXPECT_TRUE(audio->IsPlaying(before));
  audio->PauseAll(true);
  audio->Advance(5);
  EXPECT_TRUE(audio->IsPlaying(after)) << "a paused voice ran out";
  audio->PauseAll(false);
  audio->Advance(0.3f);
  EXPECT_FALSE(audio->IsPlaying(before));
  EXPECT_FALSE(audio->IsPlaying(after));
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  EXPECT_EQ(audio->Play(nullptr, false, 1), -1);
}

TEST(OutputLimiter, GainsTheMixBackAndHoldsOverlapsUnderMinusOneDbfs) {
  constexpr int kCeiling = int(0.891 * 32767) + 1;
  struct Case {
    const char* what;
    int16_t level;  // mixed 6 dB down, as the mixer does
    size_t count;
  };
  const Case cases[] = {{"quiet", 3000, 4410}, {"just under", 14000, 4410}, {"two slaps over music", 32767, 4410},
                        {"negative full scale", -32768, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> s(c.count, c.level);
    const float gain = ApplyOutputLimiter(s.data(), s.size(), 1.0f);
    for (int16_t v : s) EXPECT_LE(std::abs(int(v)), kCeiling);
    if (std::abs(2 * int(c.level)) < kCeiling) {
      EXPECT_EQ(s.front(), 2 * c.level) << "under the ceiling the mix comes back exactly";
      EXPECT_FLOAT_EQ(gain, 1.0f);
    } else {
      EXPECT_LT(gain, 1.0f);
      EXPECT_GE(std::abs(int(s.back())), kCeiling - 2) << "held at the ceiling, not pumped below it";
    }
  }
  // After a loud burst the gain recovers: 0.4 s on, quiet sound is back at full gain.
  std::vector<int16_t> burst(441, 30000);
  float gain = ApplyOutputLimiter(burst.data(), burst.size(), 1.0f);
  std::vector<int16_t> after(44100 * 2 / 5, 1000);
  gain = ApplyOutputLimiter(after.data(), after.size(), gain);
  EXPECT_LT(after.front(), 2000);
  EXPECT_NEAR(after.back(), 2000, 2);
  EXPECT_GT(gain, 0.999f);
}

}  // namespace
}  // namespace orv
