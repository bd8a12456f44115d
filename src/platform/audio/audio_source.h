#pragma once
// A sound emitter: one main clip (play, pause, stop, loop) plus any number of one-shots.
// Playback keeps the game's frame clock but not its time scale: a 1 s clip started at frame
// time t plays until t + 1 s / pitch whatever the time scale, as real sound would (so the
// pause page still clicks and the music plays on). Headless runs hear nothing but keep the
// same time, so isPlaying and time() read the same with or without a sound device.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

enum class AudioRolloffMode { Logarithmic, Linear };

template <>
struct EnumNames<AudioRolloffMode> {
  static constexpr std::array values{std::pair{AudioRolloffMode::Logarithmic, "Logarithmic"},
                                     std::pair{AudioRolloffMode::Linear, "Linear"}};
};

class AudioSource : public Component {
  KESTREL_COMPONENT(AudioSource)
 public:
  AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;  // playback speed; 0 holds the sound still
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays `clip` each time the source becomes active
  // 0 = heard the same everywhere (2D), 1 = fully placed in the world (3D).
  float spatialBlend = 0;
  float minDistance = 1;    // metres: full volume up to here
  float maxDistance = 500;  // metres: logarithmic stops falling here; linear reaches silence
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  // How much the source's and listener's motion bends the pitch (0 = not at all, 1 = real).
  float dopplerLevel = 1;

  void Play();
  void Stop();  // also stops the one-shots
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
  // The main clip or a one-shot is sounding (a paused clip is not).
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;
  void setTime(float seconds);

  // Distance and listener volume applied; what the mixer multiplies samples by.
  float EffectiveGain(float distanceToListener) const;
  // Pitch factor of the Doppler shift: `toSource` points from the listener to the source;
  // velocities in metres per second. 1 for a 2D source or dopplerLevel 0.
  float DopplerFactor(Vector3 toSource, Vector3 sourceVelocity, Vector3 listenerVelocity) const;
  // The audio system's record of where the source was last frame (for its velocity).
  Vector3 lastPosition;
  bool hasLastPosition = false;

  // Called by the audio system once per frame.
  struct Voice {
    uint64_t id = 0;
    AudioClipPtr clip;
    double frame = 0;  // position, in clip frames
    float volumeScale = 1;
    bool loop = false;
    int64_t startFrame = 0;  // the frame it started in; it moves from the next frame on
  };
  void Advance(float seconds, int64_t frameCount);
  const Voice* mainVoice() const { return playing_ && !paused_ ? &main_ : nullptr; }
  const std::vector<Voice>& oneShots() const { return oneShots_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<AudioSource>& r);

 private:
  Voice NewVoice(AudioClipPtr c, bool looping, float volumeScale);
  void Register();

  Voice main_;
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace kestrel
