// The parts of the demo's sound members, one file each.
#pragma once

#include <vector>

#include "archive/gob_writer.h"

namespace gob::demo {

std::vector<GobMemberSource> voiceMembers();  // VOC
std::vector<GobMemberSource> tuneMembers();   // GMD
std::vector<GobMemberSource> modelMembers();  // 3DO
std::vector<GobMemberSource> pathMembers();   // VUE

}  // namespace gob::demo
