/*
 * Keeps each enabled shadow on the active list that the batch draws from. listed_ guards the list
 * against double adds and removes, and the destructor takes out a shadow that is still listed.
 */
#include "vehicles/blob_shadow.h"

#include "platform/core/active_list.h"
#include "platform/core/field_registry.h"
#include "platform/core/game_object.h"
#include "vehicles/blob_shadow_batch.h"

namespace kestrel {

BlobShadow::~BlobShadow() {
  if (listed_) ActiveList<BlobShadow>::Remove(this);
}

void BlobShadow::OnEnable() {
  if (!listed_) ActiveList<BlobShadow>::Add(this);
  listed_ = true;
  // The object may have moved while disabled, so the old probe is dropped and the next rebuild
  // casts afresh.
  ground.valid = false;
}

void BlobShadow::OnDisable() {
  if (listed_) ActiveList<BlobShadow>::Remove(this);
  listed_ = false;
}

void BlobShadow::Start() { BlobShadowBatch::Ensure(world()); }

void BlobShadow::Reflect(Reflector<BlobShadow>& r) {
  r.Field("darkness", &BlobShadow::darkness)
      .Field("followGround", &BlobShadow::followGround)
      .Field("fadeHeight", &BlobShadow::fadeHeight);
}

KESTREL_REGISTER(BlobShadow)

}  // namespace kestrel
