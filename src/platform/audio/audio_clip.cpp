/*
 * Builds clips in the one format the mixer uses, either from samples in memory or from a WAV file.
 * LoadWav decodes, converts rate, channels and sample type through SDL, then passes the floats to
 * the constructor.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/log.h"

namespace kestrel {

// Any channel count but 2 is taken as mono. A stereo clip with a stray half frame loses it: 5
// samples become 4, or 2 frames.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  if (samples_.size() % static_cast<size_t>(channels_) != 0) samples_.resize(samples_.size() - 1);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    LogError("Audio: cannot load \"", path, "\": ", SDL_GetError());
    return nullptr;
  }
  int outChannels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, static_cast<Uint8>(outChannels),
                        kFrequency) < 0) {
    LogError("Audio: cannot convert \"", path, "\": ", SDL_GetError());
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, len times
  // len_mult.
  std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    LogError("Audio: cannot convert \"", path, "\": ", SDL_GetError());
    return nullptr;
  }
  size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  // "sounds/horn.wav" becomes "horn"; with no slash, npos + 1 wraps to 0 and keeps the whole
  // string.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return std::make_shared<AudioClip>(name.substr(0, name.find_last_of('.')), outChannels, std::move(samples));
}

}  // namespace kestrel
