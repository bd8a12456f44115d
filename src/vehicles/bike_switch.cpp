/*
 * Gives one bike of the list the player's control and takes it from the others, then hands the
 * chosen bike to the camera and sets the camera's Switch back to 0.
 */
#include "vehicles/bike_switch.h"

#include "platform/core/field_registry.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_model.h"

namespace kestrel {

void BikeSwitch::CurrentBikeActive(int current) {
  BikeCamera* cam = MyCamera ? MyCamera->GetComponent<BikeCamera>() : nullptr;
  for (size_t i = 0; i < Bikes.size(); ++i) {
    GameObject* bike = Bikes[i].get();
    BikeModel* model = bike ? bike->GetComponent<BikeModel>() : nullptr;
    // Skipped entries still count in the numbering. An index outside the list leaves all listed
    // bikes uncontrolled and the camera untouched.
    if (!model) continue;
    const bool mine = static_cast<int>(i) == current;
    model->activeControl = mine;
    if (mine && cam) {
      cam->TakeBike(bike->transform());
      cam->Switch = 0;
    }
  }
}

void BikeSwitch::Reflect(Reflector<BikeSwitch>& r) {
  r.Field("Bikes", &BikeSwitch::Bikes).Field("MyCamera", &BikeSwitch::MyCamera).Method("CurrentBikeActive", &BikeSwitch::CurrentBikeActive);
}

KESTREL_REGISTER(BikeSwitch)

}  // namespace kestrel
