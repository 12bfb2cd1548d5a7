// Feeds arbitrary bytes to the VUE decoder: what it accepts has a keyframe in every path and
// ids that are not repeated.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "asset_facts.h"
#include "assets/path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gob::Result<gob::assets::PathSet> paths = gob::assets::decodeVue(bytes);
    if (paths) {
        std::set<std::string> ids;
        for (const gob::assets::ObjectPath& p : paths->paths)
            if (p.keyframes.empty() || !ids.insert(p.id).second) __builtin_trap();
    }
    checkFacts("FUZZ.VUE", bytes, paths.ok());
    return 0;
}
