/*
 * Gathers the members of four makers into one list, in array order, moving each entry across.
 */
#include "demo_assets.h"
#include "demo_sounds.h"

namespace gob::demo {

std::vector<GobMemberSource> soundMembers() {
    std::vector<GobMemberSource> all;
    for (auto* make : {&voiceMembers, &tuneMembers, &modelMembers, &pathMembers})
        for (GobMemberSource& m : make()) all.push_back(std::move(m));
    return all;
}

}  // namespace gob::demo
