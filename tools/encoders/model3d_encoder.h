// Writes a 3DO model as text, in the layout the decoder reads.
#pragma once

#include <string>

#include "assets/model3d.h"

namespace gob::encoders {

// The header's totals are written from the objects; `model.declared*` are not used.
std::string encode3do(const assets::Model& model);

}  // namespace gob::encoders
