/*
 * Converts a picture of palette indices into a cairo ARGB32 surface, one 32-bit word per pixel,
 * and gives the caller sole ownership of it through Surface.
 */
#include "report/picture_surface.h"

namespace gob::report {

Surface pictureSurface(const assets::Picture& picture, const std::array<assets::Rgb, 256>& colours,
                       bool flip, const std::array<std::uint8_t, 256>* remap) {
    if (picture.width == 0 || picture.height == 0) return nullptr;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(picture.width),
                                         static_cast<int>(picture.height)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        // The stride counts bytes and may exceed width * 4, so the row is found on the byte
        // pointer before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // Mirrored, a picture 4 wide reads source columns 3, 2, 1, 0.
            const std::size_t i = std::size_t{y} * picture.width + (flip ? picture.width - 1 - x : x);
            // Tested on the source pixel, so the remap table cannot change what is see-through.
            if (picture.clearAt(i)) {
                row[x] = 0;
                continue;
            }
            const std::uint8_t index = remap ? (*remap)[picture.pixels[i]] : picture.pixels[i];
            const assets::Rgb& c = colours[index];
            // ARGB32 is premultiplied; at full opacity the components stand unscaled.
            row[x] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

}  // namespace gob::report
