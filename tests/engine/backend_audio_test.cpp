#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// The real mixer path, from the in-memory WAV to channel generations, on SDL's dummy
// audio driver unless another is named.
TEST(BackendMixerAudio, VoiceIdsSurviveChannelReuse) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto audio = MakeMixerAudioBackend(error);
  if (!audio) GTEST_SKIP() << "no audio device: " << error;
  AudioClip clip = ClipOf(0.25f);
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

}  // namespace
}  // namespace orv
