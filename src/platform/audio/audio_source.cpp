/*
 * Keeps the playback state of a sound emitter: one main voice and a list of one-shots, each with
 * its own clip position. Play and PlayOneShot create voices and register the source with the audio
 * system; Advance then moves the positions by elapsed time and drops finished voices. Gain and
 * Doppler factors are computed on request from the public settings and do not alter the voices.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace kestrel {

namespace {
// Starts at 1, so a default Voice with id 0 never matches a started one.
std::atomic<uint64_t> g_voiceIds{1};
int64_t FrameNow() {
  World* w = World::current();
  return w ? w->time().frameCount : 0;
}
}  // namespace

AudioSource::Voice AudioSource::NewVoice(AudioClipPtr c, bool looping, float volumeScale) {
  Voice v;
  v.id = g_voiceIds++;
  v.clip = std::move(c);
  v.loop = looping;
  v.volumeScale = volumeScale;
  v.startFrame = FrameNow();
  return v;
}

void AudioSource::Register() {
  if (AudioSystem* s = AudioSystem::Get()) s->Track(*this);
}

// Playing again restarts the main clip from 0 under a new id; one-shots already sounding carry on.
void AudioSource::Play() {
  if (!clip) return;
  main_ = NewVoice(clip, loop, 1);
  playing_ = true;
  paused_ = false;
  Register();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  main_ = {};
  oneShots_.clear();
}

// Holds only the main clip; Advance still moves the one-shots.
void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  main_.id = g_voiceIds++;  // the mixer picks it up again at the kept position
  // Counts as started this frame, so Advance leaves the kept position alone until the next one.
  main_.startFrame = FrameNow();
  Register();
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  oneShots_.push_back(NewVoice(std::move(oneShot), false, volumeScale));
  Register();
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

float AudioSource::time() const {
  return playing_ && main_.clip ? static_cast<float>(main_.frame / main_.clip->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
  if (!playing_ || !main_.clip) return;
  double f = std::max(0.0, static_cast<double>(seconds) * main_.clip->frequency());
  // A seek past the end stops at the clip's length; a later Advance then ends the clip, or wraps
  // it if looping.
  main_.frame = std::min(f, static_cast<double>(main_.clip->frames()));
  main_.id = g_voiceIds++;
}

float AudioSource::EffectiveGain(float distance) const {
  if (mute) return 0;
  float att = 1;
  // The floor keeps the logarithmic division away from zero, and hi is never below lo, so the
  // clamp range stays valid.
  float lo = std::max(minDistance, 1e-3f);
  float hi = std::max(maxDistance, lo);
  if (rolloffMode == AudioRolloffMode::Logarithmic) {
    // With minDistance 1, a source 4 m away gets 0.25; past maxDistance 500 it stays at 1/500.
    att = lo / Mathf::Clamp(distance, lo, hi);
  } else {
    // With a range of 1 to 5 m, 3 m gives 0.5. An empty range becomes a hard cut at lo instead of
    // dividing by zero.
    att = hi > lo ? 1 - Mathf::Clamp01((distance - lo) / (hi - lo)) : (distance <= lo ? 1.0f : 0.0f);
  }
  float blend = Mathf::Clamp01(spatialBlend);
  // The blend mixes full level with the attenuated one: blend 0.5 and attenuation 0.2 give 0.6.
  return std::max(0.0f, volume) * AudioListener::volume * (1 - blend + blend * att);
}

// The step returns false once a voice is finished. The main voice follows the source's current
// `loop`, so clearing it mid-play lets the clip end.
void AudioSource::Advance(float seconds, int64_t frameCount) {
  auto step = [&](Voice& v, bool looping) {
    if (v.startFrame >= frameCount) return true;  // started this frame: moves from the next
    // 0.1 s at pitch 2 moves 8820 frames of a 44100 Hz clip. Negative pitch counts as 0 and holds
    // the position.
    v.frame += static_cast<double>(seconds) * std::max(0.0f, pitch) * v.clip->frequency();
    double len = static_cast<double>(v.clip->frames());
    if (v.frame < len) return true;
    if (looping && len > 0) {
      // Keeps the overshoot, so loops do not drift: position 105 in a 100-frame clip becomes 5. An
      // empty clip ends even when looping.
      v.frame = std::fmod(v.frame, len);
      return true;
    }
    return false;
  };
  if (playing_ && !paused_ && !step(main_, loop)) {
    playing_ = false;
    main_ = {};
  }
  std::erase_if(oneShots_, [&](Voice& v) { return !step(v, false); });
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// An inactive source is silent; it starts over when it comes back (play on awake).
void AudioSource::OnDisable() { Stop(); }

float AudioSource::DopplerFactor(Vector3 toSource, Vector3 sourceVelocity, Vector3 listenerVelocity) const {
  const float d = toSource.magnitude();
  // Almost on top of the listener the direction is meaningless, so there is no shift.
  if (dopplerLevel <= 0 || spatialBlend <= 0 || d < 1e-4f) return 1;
  constexpr float kSpeedOfSound = 343;  // m/s
  // Motion faster than this is a jump (a respawn, a scene change), not a passing car.
  constexpr float kMaxSpeed = 150;
  const Vector3 dir = toSource / d;
  const float away = Mathf::Clamp(Vector3::Dot(sourceVelocity, dir), -kMaxSpeed, kMaxSpeed);
  const float closing = Mathf::Clamp(Vector3::Dot(listenerVelocity, dir), -kMaxSpeed, kMaxSpeed);
  // A source receding at 34.3 m/s from a still listener gives 343 / 377.3, about 0.91. The speed
  // clamp keeps the divisor at 193 or more.
  const float f = (kSpeedOfSound + closing) / (kSpeedOfSound + away);
  return Mathf::Clamp(1 + dopplerLevel * Mathf::Clamp01(spatialBlend) * (f - 1), 0.25f, 4.0f);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  r.Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("dopplerLevel", &AudioSource::dopplerLevel)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", &AudioSource::time, &AudioSource::setTime)
      .Property("clip", [](AudioSource& s) { return s.clip ? s.clip->name() : std::string(); })
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

KESTREL_REGISTER(AudioSource)

}  // namespace kestrel
