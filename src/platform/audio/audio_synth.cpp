// The game's built-in sounds, made from sines, noise and envelopes. Each is rendered once,
// normalised to a fixed peak, and shared by every source that plays it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace kestrel {

namespace {

constexpr float kRate = AudioClip::kFrequency;
constexpr float kTwoPi = 6.28318530718f;

size_t Frames(float seconds) { return static_cast<size_t>(seconds * kRate); }
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Repeatable noise, independent of the game's random generator.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  float operator()() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// One-pole low-pass; `cutoff` in Hz.
struct LowPass {
  float y = 0;
  float operator()(float x, float cutoff) {
    float a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// Blends the rendered tail past `loopFrames` into the head, so the loop point has no click.
void FoldLoop(std::vector<float>& s, size_t loopFrames) {
  size_t tail = s.size() - loopFrames;
  for (size_t i = 0; i < tail; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(tail);
    s[i] = s[i] * w + s[loopFrames + i] * (1 - w);
  }
  s.resize(loopFrames);
}

// A plucked note: a few harmonics under an exponential decay, added with wrap-around so
// notes that ring past the end of a loop come back at its start.
void AddNote(std::vector<float>& s, float startSec, float freq, float decaySec, float gain,
             std::initializer_list<float> harmonics, bool wrap) {
  size_t start = Frames(startSec);
  size_t len = Frames(decaySec * 5);
  for (size_t i = 0; i < len; ++i) {
    size_t at = start + i;
    if (at >= s.size()) {
      if (!wrap) break;
      at %= s.size();
    }
    float t = static_cast<float>(i) / kRate;
    float attack = std::min(1.0f, t / 0.004f);
    float env = attack * std::exp(-t / decaySec);
    float v = 0;
    int h = 1;
    for (float a : harmonics) v += a * std::sin(kTwoPi * freq * static_cast<float>(h++) * t);
    s[at] += gain * env * v;
  }
}

// A drum thump: a sine falling from `f0` to `f1`.
void AddThump(std::vector<float>& s, float startSec, float f0, float f1, float decaySec, float gain) {
  size_t start = Frames(startSec);
  float phase = 0;
  for (size_t i = 0; i < Frames(decaySec * 5) && start + i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f1 + (f0 - f1) * std::exp(-t / (decaySec * 0.5f));
    phase += kTwoPi * f / kRate;
    s[start + i] += gain * std::exp(-t / decaySec) * std::sin(phase);
  }
}

// 120 beats a minute, four bars of A minor, F, C, G: a bass line in eighths, an arpeggio in
// sixteenths and a soft kick on each beat. Eight seconds, looping.
struct Progression {
  float beat;  // seconds
  float roots[4];
  float chords[4][3];
};

std::vector<float> Music(const Progression& p) {
  const float beat = p.beat;
  std::vector<float> s(Frames(16 * beat));
  const auto& roots = p.roots;
  const auto& chords = p.chords;
  const int arp[8] = {0, 1, 2, 3, 2, 1, 0, 2};  // 3 = the root an octave up
  for (int bar = 0; bar < 4; ++bar) {
    for (int e = 0; e < 8; ++e) {
      float t = (static_cast<float>(bar) * 4 + static_cast<float>(e) * 0.5f) * beat;
      float note = roots[bar] + ((e % 4 == 3) ? 12.0f : 0.0f);
      AddNote(s, t, Midi(note), 0.18f, 0.55f, {1.0f, 0.5f, 0.25f}, true);
    }
    for (int x = 0; x < 16; ++x) {
      float t = (static_cast<float>(bar) * 4 + static_cast<float>(x) * 0.25f) * beat;
      int k = arp[x % 8];
      float note = (k == 3 ? chords[bar][0] + 12 : chords[bar][k]) + 12;
      AddNote(s, t, Midi(note), 0.09f, 0.22f, {1.0f, 0.0f, 0.3f, 0.0f, 0.12f}, true);
    }
    for (int b = 0; b < 4; ++b) AddThump(s, (static_cast<float>(bar) * 4 + static_cast<float>(b)) * beat, 110, 45, 0.06f, 0.5f);
  }
  Normalise(s, 0.5f);
  return s;
}

// The menu's calm loop: A minor, F, C, G.
std::vector<float> Music() {
  return Music({0.5f, {45, 41, 48, 43}, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}});
}

// The levels' faster, darker loop: E minor, C, D, B minor.
std::vector<float> LevelMusic() {
  return Music({0.36f, {40, 36, 38, 35}, {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}}});
}

std::vector<float> Click() {
  std::vector<float> s(Frames(0.06f));
  Noise n(7);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    s[i] = std::exp(-t / 0.008f) * (std::sin(kTwoPi * 1800 * t) + 0.2f * n());
  }
  Normalise(s, 0.7f);
  return s;
}

std::vector<float> Jingle(std::initializer_list<float> notes, float step, float last, bool slide) {
  std::vector<float> s(Frames(step * static_cast<float>(notes.size()) + last));
  float t = 0;
  size_t i = 0;
  for (float n : notes) {
    bool final = ++i == notes.size();
    float decay = final ? last / 3 : step * 0.8f;
    AddNote(s, t, Midi(n), decay, 1.0f, {1.0f, 0.35f, 0.15f}, false);
    AddNote(s, t, Midi(n + 12), decay * 0.6f, 0.25f, {1.0f}, false);
    t += step;
  }
  if (slide)  // a sinking tone under the last note
    for (size_t k = 0; k < Frames(last); ++k) {
      float u = static_cast<float>(k) / kRate;
      size_t at = Frames(t - step) + k;
      if (at < s.size()) s[at] += 0.3f * std::exp(-u / 0.4f) * std::sin(kTwoPi * (Midi(52) - 40 * u) * u);
    }
  Normalise(s, 0.75f);
  return s;
}

// A siren sweeping between two pitches; `wail` sweeps smoothly, otherwise a fast yelp.
std::vector<float> Siren(float lo, float hi, float period, float seconds, bool wail) {
  std::vector<float> s(Frames(seconds));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float u = std::fmod(t / period, 1.0f);
    float sweep = wail ? 0.5f - 0.5f * std::cos(kTwoPi * u) : u;
    float f = lo + (hi - lo) * sweep;
    phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
    float fade = std::min({1.0f, t / 0.02f, (seconds - t) / 0.05f});
    s[i] = fade * (std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.1f * std::sin(5 * phase));
  }
  Normalise(s, 0.6f);
  return s;
}

std::vector<float> GunShot() {
  std::vector<float> s(Frames(0.35f));
  Noise n(11);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    s[i] = std::exp(-t / 0.045f) * lp(n(), 5000 - 12000 * t);
  }
  AddThump(s, 0, 160, 45, 0.07f, 0.8f);
  Normalise(s, 0.9f);
  return s;
}

std::vector<float> Crash() {
  std::vector<float> s(Frames(1.1f));
  Noise n(23);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    s[i] = std::exp(-t / 0.22f) * lp(n(), 3500);
    // Metal: inharmonic partials ringing a little longer than the noise.
    s[i] += 0.25f * std::exp(-t / 0.35f) *
            (std::sin(kTwoPi * 415 * t) + 0.7f * std::sin(kTwoPi * 1133 * t) + 0.4f * std::sin(kTwoPi * 2271 * t));
  }
  AddThump(s, 0, 120, 40, 0.12f, 1.2f);
  AddThump(s, 0.18f, 100, 40, 0.08f, 0.6f);
  Normalise(s, 0.9f);
  return s;
}

// An engine at a firing rate: a buzz of harmonics pulsed at half the base frequency, with
// a little rough noise. Whole numbers of cycles in one second, so it loops.
std::vector<float> Engine(float base, uint32_t seed) {
  const size_t loop = Frames(1.0f);
  std::vector<float> s(loop + Frames(0.1f));
  Noise n(seed);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * base * static_cast<float>(h) * t) / static_cast<float>(h);
    float pulse = 0.65f + 0.35f * std::sin(kTwoPi * base * 0.5f * t);
    s[i] = v * pulse + 0.25f * lp(n(), base * 8);
  }
  FoldLoop(s, loop);
  Normalise(s, 0.6f);
  return s;
}

std::vector<float> Nitro() {
  std::vector<float> s(Frames(1.2f));
  Noise n(31);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t / 0.08f) * std::exp(-t / 0.5f);
    s[i] = env * lp(n(), 400 + 5000 * t);
  }
  Normalise(s, 0.7f);
  return s;
}

std::vector<float> GearChange() {
  std::vector<float> s(Frames(0.2f));
  Noise n(41);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    s[i] = 0.4f * std::exp(-t / 0.004f) * n();
  }
  AddThump(s, 0.0f, 260, 120, 0.03f, 1.0f);
  AddThump(s, 0.07f, 200, 90, 0.025f, 0.6f);
  Normalise(s, 0.7f);
  return s;
}

// Tyre squeal: a wavering high tone over hiss. The waver repeats eight times a second.
std::vector<float> Skid() {
  const size_t loop = Frames(1.0f);
  std::vector<float> s(loop + Frames(0.1f));
  Noise n(53);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float phase = kTwoPi * 1100 * t + 6.0f * std::sin(kTwoPi * 8 * t);
    s[i] = 0.6f * std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.5f * (n() - lp(n(), 2000));
  }
  FoldLoop(s, loop);
  Normalise(s, 0.5f);
  return s;
}

// Tyres on the road: a low rumble.
std::vector<float> GroundRoll() {
  const size_t loop = Frames(1.0f);
  std::vector<float> s(loop + Frames(0.1f));
  Noise n(67);
  LowPass a, b;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    s[i] = b(a(n(), 300), 180) + 0.05f * std::sin(kTwoPi * 42 * t);
  }
  FoldLoop(s, loop);
  Normalise(s, 0.5f);
  return s;
}

using Maker = std::function<std::vector<float>()>;
const std::vector<std::pair<std::string_view, Maker>>& Makers() {
  static const std::vector<std::pair<std::string_view, Maker>> m = {
      {"music", [] { return Music(); }},
      {"levelMusic", LevelMusic},
      {"click", Click},
      {"levelComplete", [] { return Jingle({72, 76, 79, 84}, 0.14f, 0.7f, false); }},
      {"levelFail", [] { return Jingle({67, 66, 65, 64}, 0.3f, 0.9f, true); }},
      {"siren1", [] { return Siren(650, 1250, 2.0f, 2.0f, true); }},
      {"siren2", [] { return Siren(700, 1500, 0.25f, 1.5f, false); }},
      {"gunShot", GunShot},
      {"engineIdle", [] { return Engine(30, 3); }},
      {"engineLow", [] { return Engine(56, 5); }},
      {"engineHigh", [] { return Engine(96, 9); }},
      {"crash", Crash},
      {"nitro", Nitro},
      {"gearChange", GearChange},
      {"skid", Skid},
      {"groundRoll", GroundRoll},
  };
  return m;
}

}  // namespace

const std::vector<std::string_view>& AudioClip::SynthNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const auto& [n, m] : Makers()) v.push_back(n);
    return v;
  }();
  return names;
}

std::shared_ptr<AudioClip> AudioClip::Synth(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> made;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const auto& [n, make] : Makers())
    if (n == name) {
      auto clip = std::make_shared<AudioClip>(std::string(name), 1, make());
      made.emplace(std::string(name), clip);
      return clip;
    }
  LogError("Audio: no built-in sound named \"", name, "\"");
  return nullptr;
}

}  // namespace kestrel
