#pragma once
// The rig through the Hamlib library: the list of every model it knows, and
// a RigLink that opens one of them. The library is set up once, quietly
// (its own messages stay off the terminal; what matters comes back as a
// reason in a RigAnswer).

#include <memory>
#include <vector>

#include "app/radio/rig_link.h"
#include "rig/hamlib_choice.h"

namespace verevav {

// Every model the library knows, by manufacturer and model name.
const std::vector<RigModel>& hamlibModels();
// The model with this number; nothing when the library knows none.
const RigModel* hamlibModel(int number);

std::unique_ptr<RigLink> makeHamlibLink();

}  // namespace verevav
