#pragma once
// A sound in the mixer's format: float samples at kFrequency, mono or stereo, interleaved.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class AudioClip {
 public:
  static constexpr int kFrequency = 44100;

  AudioClip(std::string name, int channels, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return kFrequency; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Seconds.
  float length() const { return static_cast<float>(frames()) / kFrequency; }
  const std::vector<float>& samples() const { return samples_; }
  // Sample of one channel at a frame (a mono clip answers the same for both channels).
  float Sample(size_t frame, int channel) const {
    return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel < channels_ ? channel : 0)];
  }

  // A WAV file converted to the mixer's format; null (and an error in the log) when the file
  // is missing or not a WAV SDL can read.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // One of the game's built-in sounds: "music", "levelMusic", "click", "levelComplete", "levelFail",
  // "siren1", "siren2", "gunShot", "engineIdle", "engineLow", "engineHigh", "crash", "nitro",
  // "gearChange", "skid", "groundRoll". The music, engine, skid and ground sounds loop
  // seamlessly. Null (and an error in the log) for any other name. Made once and shared.
  static std::shared_ptr<AudioClip> Synth(std::string_view name);
  static const std::vector<std::string_view>& SynthNames();

 private:
  std::string name_;
  int channels_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace kestrel
