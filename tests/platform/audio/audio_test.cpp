/*
 * Plays generated tones through a small world and checks how long they sound and how loud they
 * come out of the mix. Time moves only when a test steps the world, mostly in frames of 0.1 s, so
 * durations are counted in whole frames. Loudness is read by asking the audio system for a block
 * of samples and taking its peak. Listener volume and time scale are shared by all tests and have
 * to be put back after use. The later tests cover the built-in sounds, WAV loading and a real
 * output device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// One wave takes about 126 samples (2 pi / 0.05), so a block of 512 frames holds about four of
// them and its peak comes close to `amplitude`.
AudioClipPtr Tone(float seconds, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<size_t>(seconds * AudioClip::kFrequency));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(0.05f * static_cast<float>(i));
  return std::make_shared<AudioClip>("tone", 1, std::move(s));
}

// Starts a source from inside a frame's Update.
struct Player : Component {
  KESTREL_COMPONENT(Player)
 public:
  // Cleared after use, so the source is started once. Starting it again in each frame would keep
  // it from running out.
  AudioSource* target = nullptr;
  void Update() override {
    if (target) target->Play();
    target = nullptr;
  }
};

class AudioTest : public ::testing::Test {
 protected:
  World world;
  // Members are built in the order they are declared: the world first, then the object in it, then
  // the source on that object.
  GameObject& go = world.CreateGameObject("Speaker");
  AudioSource& src = go.AddComponent<AudioSource>();
  // The listener volume is static and would otherwise carry over into the next test.
  void TearDown() override { AudioListener::volume = 1; }
  // Frames of 0.1 s until the source stops; -1 if it is still playing after `limit`.
  int FramesUntilSilent(int limit = 100) {
    // The frame is stepped before the source is asked, so the result counts the frame in which the
    // sound ended.
    for (int i = 1; i <= limit; ++i) {
      world.Step(0.1);
      if (!src.isPlaying()) return i;
    }
    return -1;
  }
  float Peak() {
    // Two channels, interleaved: 512 frames need 1024 floats, and Mix is given the number of
    // frames, not of floats.
    std::vector<float> out(2 * 512);
    world.GetSystem<AudioSystem>()->Mix(out.data(), 512);
    float m = 0;
    for (float v : out) m = std::max(m, std::fabs(v));
    return m;
  }
};

TEST_F(AudioTest, AClipPlaysForItsLengthOverPitch) {
  struct Case {
    float seconds, pitch, timeScale;
    // Seconds divided by pitch, in frames of 0.1 s: 1 s at pitch 2 lasts 5 frames, and 0.5 s at
    // pitch 0.5 lasts 10.
    int frames;
  };
  // Time scale does not stretch sound: the clip ends on the frame clock either way.
  const Case cases[] = {{1.0f, 1, 1, 10}, {1.0f, 2, 1, 5}, {0.5f, 0.5f, 1, 10}, {1.0f, 1, 0, 10}, {1.0f, 1, 0.5f, 10}};
  for (const auto& c : cases) {
    src.clip = Tone(c.seconds);
    src.pitch = c.pitch;
    Time::setTimeScale(c.timeScale);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(FramesUntilSilent(), c.frames) << c.seconds << " s at pitch " << c.pitch << ", scale " << c.timeScale;
    // The time scale is global, so it goes back to 1 before the next case and the next test.
    Time::setTimeScale(1);
  }
}

TEST_F(AudioTest, PlayInsideAFrameStartsCountingFromTheNextFrame) {
  src.clip = Tone(0.3f);
  go.AddComponent<Player>().target = &src;
  world.Step(0.1);  // Play in Update: 0.3 s of sound still ahead
  // If the frame that called Play had already used up 0.1 s, just 2 frames would be left.
  EXPECT_EQ(FramesUntilSilent(), 3);
}

TEST_F(AudioTest, LoopPauseAndTime) {
  src.clip = Tone(0.5f);
  src.loop = true;
  src.Play();
  for (int i = 0; i < 7; ++i) world.Step(0.1);
  EXPECT_TRUE(src.isPlaying());
  // Seven frames are 0.7 s; less one full turn of the 0.5 s clip, that leaves 0.2 s.
  EXPECT_NEAR(src.time(), 0.2f, 1e-3);
  src.Pause();
  EXPECT_FALSE(src.isPlaying());
  // This frame passes while paused and must not count: the time goes from 0.2 to 0.3 s over the
  // two frames, not to 0.4.
  world.Step(0.1);
  src.UnPause();
  world.Step(0.1);
  EXPECT_NEAR(src.time(), 0.3f, 1e-3);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.time(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndStopWithTheSource) {
  src.PlayOneShot(Tone(0.2f));
  src.PlayOneShot(Tone(0.4f), 0.5f);
  EXPECT_TRUE(src.isPlaying());
  world.Step(0.1);
  world.Step(0.1);
  // After 0.2 s the shorter shot has ended and been removed. The longer one has 0.2 s to go, which
  // is the 2 frames expected next.
  EXPECT_EQ(src.oneShots().size(), 1u);
  EXPECT_EQ(FramesUntilSilent(), 2);

  src.PlayOneShot(Tone(1.0f));
  world.Step(0.1);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, ListenerVolumeMuteAndDisableReachTheMix) {
  src.clip = Tone(2.0f, 0.5f);
  src.Play();
  world.Step(0.1);
  EXPECT_NEAR(Peak(), 0.5f, 0.01f);
  AudioListener::volume = 0.5f;
  // Each change of volume, mute or active state is followed by a frame before the mix is measured.
  world.Step(0.1);
  EXPECT_NEAR(Peak(), 0.25f, 0.01f);
  AudioListener::volume = 0;
  world.Step(0.1);
  EXPECT_EQ(Peak(), 0);
  EXPECT_TRUE(src.isPlaying());  // silent, not stopped
  AudioListener::volume = 1;
  src.mute = true;
  world.Step(0.1);
  EXPECT_EQ(Peak(), 0);
  src.mute = false;
  // Unlike volume 0 or mute, switching the object off does stop the source.
  go.SetActive(false);
  world.Step(0.1);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(Peak(), 0);
}

TEST_F(AudioTest, DistanceAttenuation) {
  struct Case {
    AudioRolloffMode mode;
    float blend, distance, gain;
  };
  // Logarithmic gain is the minimum distance over the distance: 1/4 at 4 m, full inside 1 m, and
  // held at 1/10 beyond the maximum of 10 m. Linear falls evenly between the two, so 5.5 m gives
  // 4.5/9 = 0.5. The blend mixes with an unweakened 2D sound: half of 1 plus half of 0.25 is
  // 0.625.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 1, 0.5f, 1},   {AudioRolloffMode::Logarithmic, 1, 4, 0.25f},
      {AudioRolloffMode::Logarithmic, 1, 100, 0.1f}, {AudioRolloffMode::Logarithmic, 0.5f, 4, 0.625f},
      {AudioRolloffMode::Linear, 1, 5.5f, 0.5f},     {AudioRolloffMode::Linear, 1, 20, 0},
      {AudioRolloffMode::Linear, 0, 20, 1},
  };
  src.minDistance = 1;
  src.maxDistance = 10;
  for (const auto& c : cases) {
    src.rolloffMode = c.mode;
    src.spatialBlend = c.blend;
    EXPECT_NEAR(src.EffectiveGain(c.distance), c.gain, 1e-4) << c.distance;
  }

  GameObject& ears = world.CreateGameObject("Camera");
  ears.AddComponent<AudioListener>();
  // Four metres from the listener, with the distances of 1 and 10 still set from above: 0.8 times
  // a gain of 1/4 gives the peak of 0.2.
  go.transform().setPosition({0, 0, 4});
  src.rolloffMode = AudioRolloffMode::Logarithmic;
  src.spatialBlend = 1;
  src.clip = Tone(2.0f, 0.8f);
  src.Play();
  world.Step(0.1);
  EXPECT_NEAR(Peak(), 0.2f, 0.01f);
}

TEST_F(AudioTest, DopplerBendsThePitchOfMovingSourcesUnlessSwitchedOff) {
  struct Case {
    float level, blend;
    Vector3 sourceVelocity, listenerVelocity;
    // With sound at 343 m/s, a source closing in at 30 m/s gives 343 / (343 - 30), while a
    // listener closing in gives (343 + 30) / 343. The last case shows the cap: 193 is 343 - 150,
    // so 5000 m/s counts as 150.
    float factor;
  };
  // The source stands 10 m ahead of the listener (+z).
  const Case cases[] = {
      {1, 1, {0, 0, -30}, {}, 343.0f / 313.0f},  // coming closer: higher
      {1, 1, {0, 0, 30}, {}, 343.0f / 373.0f},   // going away: lower
      {1, 1, {}, {0, 0, 30}, 373.0f / 343.0f},   // the listener closing in
      {1, 1, {30, 0, 0}, {}, 1},                 // passing sideways: no shift yet
      {0, 1, {0, 0, -30}, {}, 1},                // Doppler switched off
      {1, 0, {0, 0, -30}, {}, 1},                // a 2D sound
      {1, 1, {0, 0, -5000}, {}, 343.0f / 193.0f},  // a jump, not a motion: capped
  };
  for (const Case& c : cases) {
    src.dopplerLevel = c.level;
    src.spatialBlend = c.blend;
    EXPECT_NEAR(src.DopplerFactor({0, 0, 10}, c.sourceVelocity, c.listenerVelocity), c.factor, 1e-4f)
        << c.level << " " << c.sourceVelocity.z;
  }
}

TEST(AudioClips, SynthesisedSoundsAreAudibleAndSensiblyLong) {
  for (std::string_view name : AudioClip::SynthNames()) {
    AudioClipPtr c = AudioClip::Synth(name);
    ASSERT_TRUE(c) << name;
    double sum = 0;
    float peak = 0;
    for (float v : c->samples()) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    // The root mean square shows a clip that is silent or nearly so, which a single stray peak
    // could hide.
    double rms = std::sqrt(sum / static_cast<double>(c->samples().size()));
    EXPECT_GT(rms, 0.02) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GE(c->length(), 0.05f) << name;
    EXPECT_LE(c->length(), 10.0f) << name;
    // Compares pointers, not samples: asking again must hand back the same clip.
    EXPECT_EQ(AudioClip::Synth(name), c) << name << " is made once";
  }
  EXPECT_EQ(AudioClip::SynthNames().size(), 16u);
  EXPECT_NEAR(AudioClip::Synth("music")->length(), 8.0f, 1e-3);
  // A loop that jumps at its seam clicks: the last and first samples must be close.
  for (const char* name : {"music", "levelMusic", "engineIdle", "engineHigh", "skid", "groundRoll"}) {
    const auto& s = AudioClip::Synth(name)->samples();
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f) << name;
  }
  size_t before = LogSink::Count();
  EXPECT_EQ(AudioClip::Synth("kazoo"), nullptr);
  // An unknown name gives null and also leaves a message in the log.
  EXPECT_GT(LogSink::Count(), before);
}

// Writes a minimal 16-bit PCM file: a 44-byte header, then the samples. `s` holds interleaved
// values, so its size is frames times channels.
void WriteWav16(const std::string& path, int rate, int channels, const std::vector<int16_t>& s) {
  std::ofstream f(path, std::ios::binary);
  // Numbers are written in the machine's own byte order, which matches WAV's little-endian order
  // on a little-endian machine.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
  // data.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: 22050 Hz in stereo with 2 bytes a sample makes 88200.
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(s.data()), bytes);
}

TEST(AudioClips, WavFilesAreConvertedToTheMixerFormat) {
  std::string dir = ::testing::TempDir();
  std::string path = dir + "/kestrel_tone.wav";
  std::vector<int16_t> s(22050 * 2);  // 1 s stereo at 22.05 kHz
  // Even entries are the left channel and odd ones the right. 16384 of 32768 is half of full
  // scale, so the channels should read 0.5 and -0.5, and swapping them would show.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i % 2 ? -16384 : 16384);
  WriteWav16(path, 22050, 2, s);
  AudioClipPtr c = AudioClip::LoadWav(path);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name(), "kestrel_tone");
  EXPECT_EQ(c->channels(), 2);
  EXPECT_NEAR(c->length(), 1.0f, 0.01f);
  // Read from the middle of the clip, away from any effect of the conversion at its ends.
  EXPECT_NEAR(c->Sample(c->frames() / 2, 0), 0.5f, 0.02f);
  EXPECT_NEAR(c->Sample(c->frames() / 2, 1), -0.5f, 0.02f);

  std::string bad = dir + "/kestrel_bad.wav";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // LoadWav opens it.
  std::ofstream(bad) << "not a wave file";
  size_t before = LogSink::Count();
  EXPECT_EQ(AudioClip::LoadWav(bad), nullptr);
  EXPECT_EQ(AudioClip::LoadWav(dir + "/missing.wav"), nullptr);
  // One message for the malformed file and one for the missing file.
  EXPECT_EQ(LogSink::Count(), before + 2);
  std::remove(path.c_str());
  std::remove(bad.c_str());
}

TEST(AudioDevice, OpensOnTheDummyDriverAndPlays) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // The test runs just when the environment picks the dummy driver, so it needs no sound hardware
  // and makes no noise elsewhere.
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
  World world;
  auto& sys = world.AddSystem(std::make_unique<AudioSystem>());
  ASSERT_TRUE(sys.OpenDevice());
  GameObject& go = world.CreateGameObject("Music");
  auto& src = go.AddComponent<AudioSource>();
  src.clip = AudioClip::Synth("click");
  src.Play();
  // Four frames of 20 ms are 80 ms, enough to outlast the click.
  for (int i = 0; i < 4; ++i) world.Step(0.02);
  EXPECT_FALSE(src.isPlaying());  // 60 ms of click
  // A finished sound must also give its voice back, not merely report that it has stopped.
  EXPECT_EQ(sys.voiceCount(), 0u);
}

}  // namespace
}  // namespace kestrel
