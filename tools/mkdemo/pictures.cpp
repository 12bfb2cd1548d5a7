#include "demo_assets.h"
#include "picture_art.h"

namespace gob::demo {

std::vector<GobMemberSource> pictureMembers() {
    std::vector<GobMemberSource> members;
    for (auto* make : {&paletteMembers, &textureMembers, &frameMembers, &spriteMembers})
        for (GobMemberSource& made : make()) members.push_back(std::move(made));
    return members;
}

}  // namespace gob::demo
