/*
 * Turns the playing sources into stereo sound in two halves that meet at one lock. Once per frame
 * AfterUpdate advances the tracked sources and drops those no longer playing, then Publish reduces
 * the rest to plain voices with gains and rate already worked out. On the SDL callback thread Mix
 * resamples those voices into the output, keeping a play position of its own for each voice id. A
 * source is heard only once Track has listed it and a later frame has published it.
 */
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace kestrel {

AudioSystem* AudioSystem::Get() {
  World* w = World::current();
  if (!w) return nullptr;
  if (auto* s = w->GetSystem<AudioSystem>()) return s;
  return &w->AddSystem(std::make_unique<AudioSystem>());
}

AudioSystem::~AudioSystem() {
  // device_ is non-zero only when both the subsystem and the device opened, so each successful
  // init is matched by one quit, here or on OpenDevice's failure path.
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioSystem::OpenDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("Audio: no sound (", SDL_GetError(), "); the game runs silent");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = AudioClip::kFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // At 44.1 kHz, 1024 frames make each callback fill about 23 ms of sound.
  want.samples = 1024;
  want.callback = &AudioSystem::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
  if (!device_) {
    LogWarning("Audio: no sound device (", SDL_GetError(), "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Log("Audio: playing through \"", SDL_GetCurrentAudioDriver(), "\"");
  // SDL opens a device paused; the callback does not run until this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioSystem::Track(AudioSource& s) {
  Ref<AudioSource> r(s);
  // A source that starts several sounds is listed once; a second entry would advance its time
  // twice per frame and double its voices.
  if (std::find(sources_.begin(), sources_.end(), r) == sources_.end()) sources_.push_back(r);
}

void AudioSystem::AfterUpdate() {
  World* w = World::current();
  if (!w) return;
  float dt = w->time().unscaledDeltaTime;
  int64_t frame = w->time().frameCount;
  // A paused application holds every sound where it is.
  if (Application::isPaused()) dt = 0;
  for (auto& r : sources_)
    if (AudioSource* s = r.get()) s->Advance(dt, frame);
  // Runs after Advance, so a source that ended in this frame is not published again.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r || !r->isPlaying(); });
  Publish(dt);
}

void AudioSystem::Publish(float dt) {
  AudioListener* listener = AudioListener::main();
  // Velocities from the motion since last frame (none in a frame of no length).
  auto velocity = [dt](Vector3 now, Vector3& last, bool& seen) {
    // An object seen for the first time has no earlier position, so its velocity is zero rather
    // than a jump from the origin. Moving 0.5 units in 0.02 s gives 25 units per second.
    const Vector3 v = seen && dt > 0 ? (now - last) / dt : Vector3{};
    last = now;
    seen = true;
    return v;
  };
  Vector3 listenerVelocity;
  if (listener) listenerVelocity = velocity(listener->transform().position(), listenerLast_, listenerSeen_);
  std::vector<MixVoice> next;
  // A paused application is silent; the sources keep their place.
  for (auto& r : sources_) {
    // The empty list published during a pause also clears the cursors, so on resume Mix starts
    // each voice from the frame its source kept.
    if (Application::isPaused()) break;
    AudioSource* s = r.get();
    if (!s) continue;
    float distance = 0, pan = 0, doppler = 1;
    // Runs for non-spatial sources too, so lastPosition is current if spatialBlend rises later.
    const Vector3 sourceVelocity = velocity(s->transform().position(), s->lastPosition, s->hasLastPosition);
    if (listener && s->spatialBlend > 0) {
      Vector3 d = s->transform().position() - listener->transform().position();
      doppler = s->DopplerFactor(d, sourceVelocity, listenerVelocity);
      distance = d.magnitude();
      // At almost no distance there is no direction to divide out, and pan stays in the centre.
      if (distance > 1e-4f) pan = Vector3::Dot(d / distance, listener->transform().right()) * Mathf::Clamp01(s->spatialBlend);
    }
    float gain = s->EffectiveGain(distance);
    // Panning only lowers the far side: pan 0.5 gives half gain on the left and full gain on the
    // right.
    float gainL = gain * std::min(1.0f, 1 - pan), gainR = gain * std::min(1.0f, 1 + pan);
    // A negative pitch counts as 0, which makes the mixer's position stand still instead of
    // running backwards.
    float rate = std::max(0.0f, s->pitch) * doppler;
    auto add = [&](const AudioSource::Voice& v, bool loop) {
      next.push_back({v.id, v.clip, v.frame, rate, gainL * v.volumeScale, gainR * v.volumeScale, loop});
    };
    if (const AudioSource::Voice* m = s->mainVoice()) add(*m, s->loop);
    for (const auto& v : s->oneShots()) add(v, false);
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The list was built before taking the lock, so the callback waits only for this swap and the
    // cursor clean-up.
    voices_.swap(next);
    // Forget positions of voices that ended on this side.
    for (auto it = cursors_.begin(); it != cursors_.end();) {
      bool live = std::any_of(voices_.begin(), voices_.end(), [&](const MixVoice& v) { return v.id == it->first; });
      it = live ? std::next(it) : cursors_.erase(it);
    }
  }
  // `next` now holds the old list; its clips are released here, never on the audio thread.
}

size_t AudioSystem::voiceCount() {
  std::lock_guard<std::mutex> guard(mutex_);
  return voices_.size();
}

void AudioSystem::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard<std::mutex> guard(mutex_);
  for (const MixVoice& v : voices_) {
    const AudioClip& c = *v.clip;
    const double len = static_cast<double>(c.frames());
    if (len < 1 || (v.gainL <= 0 && v.gainR <= 0)) continue;
    // startFrame counts only when the id is new. Later lists carry newer frames, but following
    // them would make the position jump, so the mixer runs on from its own.
    auto [it, fresh] = cursors_.try_emplace(v.id, v.startFrame);
    double pos = it->second;
    for (int i = 0; i < frames; ++i) {
      if (pos >= len) {
        if (!v.loop) break;
        // Keeps the fraction when wrapping, so a loop has no timing slip: 100.5 in a clip of 100
        // frames becomes 0.5.
        pos = std::fmod(pos, len);
      }
      auto f0 = static_cast<size_t>(pos);
      // The second frame to blend: a loop's last frame blends into frame 0, while a one-shot's
      // last frame blends with itself. Position 10.25 takes three quarters of frame 10 and one
      // quarter of frame 11.
      size_t f1 = f0 + 1 < c.frames() ? f0 + 1 : (v.loop ? 0 : f0);
      float k = static_cast<float>(pos - static_cast<double>(f0));
      float l = c.Sample(f0, 0) + (c.Sample(f1, 0) - c.Sample(f0, 0)) * k;
      float r = c.Sample(f0, 1) + (c.Sample(f1, 1) - c.Sample(f0, 1)) * k;
      out[2 * i] += l * v.gainL;
      out[2 * i + 1] += r * v.gainR;
      pos += v.rate;
    }
    // A finished one-shot is saved at or past its end, so it adds nothing more until Publish drops
    // it.
    it->second = pos;
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::Callback(void* self, uint8_t* stream, int len) {
  auto* sys = static_cast<AudioSystem*>(self);
  // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
  sys->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace kestrel
