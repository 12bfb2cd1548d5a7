/*
 * Supplies an empty picture list, so pictureMembers adds no members.
 */
#include "demo_assets.h"

namespace gob::demo {

std::vector<GobMemberSource> pictureMembers() { return {}; }

}  // namespace gob::demo
