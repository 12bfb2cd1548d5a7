/*
 * Draws line art in a few colours without a full colour buffer. Cairo draws one colour at a time
 * into a mask of alpha alone; when the colour changes, or the drawing is finished, the mask is
 * folded into one byte a pixel that encodes colour and opacity together. Those bytes are the
 * palette indices of the PNG, so writing it needs only a matching palette. Strips of one picture
 * can be drawn apart into a shared index buffer, and the whole is then written from that.
 */
#include "report/html_layer_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace gob::report {
namespace {

std::uint8_t byteOf(double v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255));
}

// The index of colour `k` at opacity step `q` (1 to LayerLevels); 0 is see-through.
std::uint8_t indexOf(int k, int q) {
    return static_cast<std::uint8_t>(1 + k * LayerLevels + q - 1);
}

}  // namespace

LayerPicture::LayerPicture(int width, int height)
    : width_(width),
      height_(height),
      mask_(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)),
      cr_(cairo_create(mask_)),
      own_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      indices_(own_.data()),
      rows_(height) {
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
}

// `out` is not copied, so it must outlive the strip, and it is cleared here because merge() reads
// what is already there.
LayerPicture::LayerPicture(int width, int rows, int top, int above, int below,
                           std::span<std::uint8_t> out)
    : width_(width),
      height_(above + rows + below),
      mask_(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height_)),
      cr_(cairo_create(mask_)),
      indices_(out.data()),
      rows_(rows),
      first_(above) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    // Puts picture row `top` on mask row `above`, the first one merge() reads. With top 100 and
    // above 2 the drawing moves up by 98, and rows 98 and 99 fall into the margin.
    cairo_translate(cr_, 0, -(top - above));
}

LayerPicture::~LayerPicture() {
    cairo_destroy(cr_);
    cairo_surface_destroy(mask_);
}

// Colours are matched exactly and numbered in order of first use; from the seventeenth on, new
// ones share the last number. Asking for the current colour again keeps the mask, so shapes of one
// colour gather in it and are merged once.
cairo_t* LayerPicture::draw(Rgb colour) {
    int k = 0;
    while (k < static_cast<int>(colours_.size()) &&
           (colours_[static_cast<std::size_t>(k)].r != colour.r ||
            colours_[static_cast<std::size_t>(k)].g != colour.g ||
            colours_[static_cast<std::size_t>(k)].b != colour.b))
        ++k;
    if (k == static_cast<int>(colours_.size())) {
        if (colours_.size() < LayerColours)
            colours_.push_back(colour);
        else
            k = LayerColours - 1;
    }
    if (k == current_) return cr_;
    merge();
    if (cairo_surface_status(mask_) == CAIRO_STATUS_SUCCESS) {
        // Cairo wants a flush before its pixels are touched directly and mark_dirty() after they
        // are changed; otherwise it may go on drawing from a state that no longer holds.
        cairo_surface_flush(mask_);
        std::memset(cairo_image_surface_get_data(mask_), 0,
                    static_cast<std::size_t>(cairo_image_surface_get_stride(mask_)) *
                        static_cast<std::size_t>(height_));
        cairo_surface_mark_dirty(mask_);
    }
    current_ = k;
    return cr_;
}

// The mask's coverage over the indices: where colours meet, the one of more coverage shows
// and the opacities add up as when one is painted over the other.
void LayerPicture::merge() {
    if (current_ < 0 || cairo_surface_status(mask_) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(mask_);
    const unsigned char* data = cairo_image_surface_get_data(mask_);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(mask_));
    const std::size_t width = static_cast<std::size_t>(width_);
    for (std::size_t y = 0; y < static_cast<std::size_t>(rows_); ++y) {
        const unsigned char* row = data + (y + static_cast<std::size_t>(first_)) * stride;
        std::uint8_t* out = indices_ + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            // Most of a layer is empty, so eight clear pixels are skipped at once: 7 here and 1 by
            // the loop. memcpy reads them without needing an aligned address.
            if (x + 8 <= width) {
                std::uint64_t eight;
                std::memcpy(&eight, row + x, 8);
                if (eight == 0) {
                    x += 7;
                    continue;
                }
            }
            // Rounds coverage 0 to 255 to a step of 0 to 15: 128 gives (1920 + 127) / 255 = 8, and
            // anything below 9 gives 0 and leaves the pixel alone.
            const int q = (row[x] * LayerLevels + 127) / 255;
            if (q == 0) continue;
            const std::uint8_t old = out[x];
            if (old == 0) {
                out[x] = indexOf(current_, q);
                continue;
            }
            // The reverse of indexOf(): index 20 is colour 19 / 15 = 1 at step 19 % 15 + 1 = 5.
            const int oldColour = (old - 1) / LayerLevels;
            const int oldLevel = (old - 1) % LayerLevels + 1;
            // The old step shows through what the new one leaves open: 8 over 10 gives 8 + 10 * 7
            // / 15 = 12, and the sum cannot pass 15. As 8 is less than 10, the old colour stays.
            const int level = q + oldLevel * (LayerLevels - q) / LayerLevels;
            out[x] = indexOf(q >= oldLevel ? current_ : oldColour, level);
        }
    }
    // The mask now counts as empty, so a second merge does nothing, and the next draw() clears it
    // even for the same colour.
    current_ = -1;
}

Status LayerPicture::finish() {
    // merge() quietly does nothing on a failed surface, so the failure has to be reported here or
    // the picture would come out blank.
    if (cairo_status_t s = cairo_surface_status(mask_); s != CAIRO_STATUS_SUCCESS)
        return Error{std::string("picture layer: ") + cairo_status_to_string(s)};
    merge();
    return Success;
}

// For whole pictures only: a strip leaves `own_` empty, and its rows go out through
// writeIndices().
Status LayerPicture::write(const PngSink& sink) {
    if (Status s = finish(); !s) return s;
    return writeIndices(width_, height_, own_, colours_, sink);
}

Status LayerPicture::writeIndices(int width, int height, std::span<const std::uint8_t> indices,
                                  const std::vector<Rgb>& colours, const PngSink& sink) {
    IndexedImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.indices = indices;
    PngLayout layout;
    // A picture in which nothing was drawn still gets the palette of one colour, so the count is
    // at least 16; with all 16 colours it is 241.
    const int count = std::max<int>(1, static_cast<int>(colours.size()));
    layout.colourCount = static_cast<std::uint32_t>(1 + count * LayerLevels);
    std::array<std::uint8_t, 256> alphas{};
    for (int k = 0; k < static_cast<int>(colours.size()); ++k) {
        const Rgb c = colours[static_cast<std::size_t>(k)];
        for (int q = 1; q <= LayerLevels; ++q) {
            image.colours[indexOf(k, q)] = {byteOf(c.r), byteOf(c.g), byteOf(c.b)};
            // Step q becomes alpha q * 17, from 17 up to 255; index 0 keeps the array's 0 and so
            // is see-through.
            alphas[indexOf(k, q)] = static_cast<std::uint8_t>(q * 255 / LayerLevels);
        }
    }
    layout.alphas = std::span<const std::uint8_t>(alphas.data(), layout.colourCount);
    layout.quick = true;
    return encodeIndexedPng(image, sink, layout);
}

}  // namespace gob::report
