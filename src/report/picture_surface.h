// Decoded pictures as cairo image surfaces, for contact sheets and textured maps: each index
// drawn through the palette, see-through pixels fully transparent.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>

#include "assets/palette.h"
#include "assets/picture.h"

namespace gob::report {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// The picture as an ARGB surface, mirrored left to right when `flip`; `remap` (a light table)
// first turns each index into the one to draw. Null when cairo cannot make it.
Surface pictureSurface(const assets::Picture& picture, const std::array<assets::Rgb, 256>& colours,
                       bool flip = false, const std::array<std::uint8_t, 256>* remap = nullptr);

}  // namespace gob::report
