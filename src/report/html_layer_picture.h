// A picture layer of the level map (walls or objects past the element budget): line art in a
// few colours, drawn one colour at a time into an alpha mask whose coverage goes into palette
// indices, each colour with LayerLevels steps of opacity, and written as an indexed PNG.
// It holds one byte a pixel twice (mask and indices) instead of the four of a colour
// picture, and its file is small and quick to make.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "report/map_style.h"
#include "report/png_file.h"

namespace gob::report {

inline constexpr int LayerLevels = 15;   // opacities of one colour, besides none
inline constexpr int LayerColours = 16;  // colours of one picture; more share the last

class LayerPicture {
  public:
    LayerPicture(int width, int height);
    // A strip of a picture: rows `top` to `top + rows` of it, their indices kept in `out`
    // (`width * rows` bytes). Strips drawn with the same calls give the rows of the whole.
    // The strip is drawn `above` and `below` rows further, whose coverage is left out: the
    // edge of a drawing differs from the inside of one.
    LayerPicture(int width, int rows, int top, int above, int below, std::span<std::uint8_t> out);
    ~LayerPicture();
    LayerPicture(const LayerPicture&) = delete;
    LayerPicture& operator=(const LayerPicture&) = delete;

    // The context to fill or stroke in `colour` until the next call (its path and settings
    // carry over). What earlier colours drew stays under what this one draws.
    cairo_t* draw(Rgb colour);

    // The picture as an indexed PNG with see-through background.
    Status write(const PngSink& sink);

    // What a strip drew, its coverage merged into its indices; the colours in index order.
    Status finish();
    const std::vector<Rgb>& colours() const { return colours_; }

    // Indices of a whole picture (from its strips) as an indexed PNG.
    static Status writeIndices(int width, int height, std::span<const std::uint8_t> indices,
                               const std::vector<Rgb>& colours, const PngSink& sink);

  private:
    void merge();
    int width_;
    int height_;
    cairo_surface_t* mask_;
    cairo_t* cr_;
    std::vector<std::uint8_t> own_;
    std::uint8_t* indices_;
    int rows_;  // of the indices, from row `first_` of the mask
    int first_ = 0;
    std::vector<Rgb> colours_;
    int current_ = -1;  // the colour the mask holds, -1 for none
};

}  // namespace gob::report
