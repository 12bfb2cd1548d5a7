#include "demo_assets.h"

namespace gob::demo {

std::vector<GobMemberSource> soundMembers() { return {}; }

}  // namespace gob::demo
