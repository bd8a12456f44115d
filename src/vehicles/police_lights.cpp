/*
 * Steps a twelve-step flash counter and keeps the siren in line with activeLight. Awake starts a
 * random clip; each Update then either darkens the lights and mutes the siren, or advances the
 * counter, unmutes the siren and shows the step's colour through SetLights.
 */
#include "vehicles/police_lights.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_registry.h"
#include "platform/core/random.h"
#include "platform/core/math.h"
#include "platform/core/time.h"

namespace kestrel {

void PoliceLights::SetLights(bool red, bool blue) {
  redOn_ = red;
  blueOn_ = blue;
  for (auto& l : RedLights)
    if (l) l->SetActive(red);
  for (auto& l : BlueLights)
    if (l) l->SetActive(blue);
}

void PoliceLights::PickClip() {
  AudioSource* siren = policeAudioSource.get();
  if (!siren || policeAudioClips.empty()) return;
  siren->clip = policeAudioClips[static_cast<size_t>(Random::Range(0, static_cast<int>(policeAudioClips.size())))];
}

void PoliceLights::Awake() {
  if (policeAudioClips.empty()) return;
  PickClip();
  if (AudioSource* siren = policeAudioSource.get()) siren->Play();
}

void PoliceLights::Update() {
  AudioSource* siren = policeAudioSource.get();
  if (!activeLight) {
    // The mute flag doubles as a marker, so a new clip is picked once per switch-off and not every
    // dark frame.
    if (siren && !siren->mute) {
      PickClip();
      siren->mute = true;
    }
    SetLights(false, false);
    return;
  }
  timer = Mathf::MoveTowards(timer, 0, Time::deltaTime() * time);
  if (timer == 0) {
    // At most one step passes per frame, however long the frame; from 0 the first lit Update moves
    // to step 1.
    lightNum_ = lightNum_ >= 12 ? 1 : lightNum_ + 1;
    timer = 1;
  }
  if (siren) {
    siren->mute = false;
    if (!siren->isPlaying()) siren->Play();
  }
  switch (lightNum_) {
    case 1:
    case 3: SetLights(true, false); break;
    case 5:
    case 7: SetLights(false, true); break;
    case 2:
    case 4:
    case 6:
    case 8: SetLights(false, false); break;
    // Nothing needs setting here, since step 8 has already switched both colours off.
    default: break;  // 9..12 stay dark
  }
}

void PoliceLights::Reflect(Reflector<PoliceLights>& r) {
  r.Field("activeLight", &PoliceLights::activeLight)
      .Field("time", &PoliceLights::time)
      .Field("policeAudioSource", &PoliceLights::policeAudioSource);
}

KESTREL_REGISTER(PoliceLights)

}  // namespace kestrel
