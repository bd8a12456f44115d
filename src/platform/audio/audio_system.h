#pragma once
// Keeps every playing source's time once per frame (after Update) and, when a sound device
// is open, hands the mixer a fresh list of what to play. The SDL callback thread is the only
// other thread; it reads the list and its own play positions under one lock. Headless runs
// open no device: sources keep time, nothing is heard.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

namespace kestrel {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  AudioSystem() = default;
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current world's audio system, added (without a device) on first use.
  static AudioSystem* Get();

  // Opens the default SDL sound device (stereo float at 44.1 kHz). False, with a warning in
  // the log, when there is none; the game then runs silent.
  bool OpenDevice();
  bool deviceOpen() const { return device_ != 0; }

  // Called by a source when it starts something; the system keeps its time from then on.
  void Track(AudioSource& s);
  void AfterUpdate() override;

  // Mixes `frames` interleaved stereo frames of what is sounding into `out`. The device
  // callback calls this; tests call it to hear the mix without a device.
  void Mix(float* out, int frames);
  size_t voiceCount();

 private:
  struct MixVoice {
    uint64_t id;
    AudioClipPtr clip;
    double startFrame;
    float rate;
    float gainL, gainR;
    bool loop;
  };
  static void Callback(void* self, uint8_t* stream, int len);
  void Publish(float dt);

  std::vector<Ref<AudioSource>> sources_;
  std::mutex mutex_;                 // guards voices_ and cursors_
  std::vector<MixVoice> voices_;
  std::map<uint64_t, double> cursors_;  // the mixer's own play positions
  uint32_t device_ = 0;
  Vector3 listenerLast_;
  bool listenerSeen_ = false;
};

}  // namespace kestrel
