// The demo archive's pictures, sounds, tunes, models and paths, made by our own encoders
// when the archive is built.
#pragma once

#include <vector>

#include "archive/gob_writer.h"

namespace gob::demo {

std::vector<GobMemberSource> pictureMembers();  // BM, FME, WAX, PAL, CMP
std::vector<GobMemberSource> soundMembers();    // VOC, GMD, 3DO, VUE

}  // namespace gob::demo
