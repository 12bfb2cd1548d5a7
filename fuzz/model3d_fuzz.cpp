// Feeds arbitrary bytes to the 3DO decoder: what it accepts stays within the element limits
// and every index it holds names an element that exists.
#include <cstddef>
#include <cstdint>

#include "asset_facts.h"
#include "assets/model3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gob::Result<gob::assets::Model> model = gob::assets::decode3do(bytes);
    if (model) {
        if (model->vertexCount() > gob::assets::MaxModelElements ||
            model->polygonCount() > gob::assets::MaxModelElements)
            __builtin_trap();
        for (const gob::assets::ModelObject& o : model->objects) {
            if (o.texture >= static_cast<std::int64_t>(model->textures.size())) __builtin_trap();
            for (const gob::assets::Polygon& p : o.triangles)
                for (int i = 0; i < 3; ++i)
                    if (p.vertices[i] >= o.vertices.size()) __builtin_trap();
            for (const gob::assets::Polygon& p : o.quads)
                for (const std::uint32_t v : p.vertices)
                    if (v >= o.vertices.size()) __builtin_trap();
        }
    }
    checkFacts("FUZZ.3DO", bytes, model.ok());
    return 0;
}
