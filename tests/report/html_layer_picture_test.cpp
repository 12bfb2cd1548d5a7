// A picture layer: what each colour draws shows in that colour over a see-through ground, the
// later colour over the earlier one, read back from the PNG.
#include "report/html_layer_picture.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gob::test {
namespace {

using namespace gob::report;

struct Rgba {
    int r, g, b, a;
};

TEST(HtmlLayerPicture, ColoursOverASeeThroughGround) {
    LayerPicture picture(20, 10);
    cairo_t* cr = picture.draw({1, 0, 0});
    cairo_rectangle(cr, 0, 0, 12, 10);
    cairo_fill(cr);
    cr = picture.draw({0, 0, 1});
    cairo_rectangle(cr, 8, 0, 4, 10);
    cairo_rectangle(cr, 14.5, 0, 1, 10);  // half a pixel each side: half covered
    cairo_fill(cr);
    cr = picture.draw({1, 0, 0});  // the first colour again, over the second
    cairo_rectangle(cr, 10, 0, 1, 10);
    cairo_fill(cr);

    std::string png;
    ASSERT_TRUE(picture.write([&](const void* data, std::size_t n) {
        png.append(static_cast<const char*>(data), n);
        return true;
    }));
    // The deleter frees the decoder even when a failed ASSERT leaves the test early. The context
    // reads from png's own bytes, so png must stay as it is until the image is decoded.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    ASSERT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx.get(), &ihdr), 0);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_INDEXED);
    std::string rgba(20 * 10 * 4, '\0');
    // SPNG_DECODE_TRNS brings in the alpha kept beside the palette; without it the ground would
    // decode as opaque.
    ASSERT_EQ(
        spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS),
        0);
    // Rows have no padding: pixel (9, 5) starts at byte (5 * 20 + 9) * 4 = 436. Unsigned bytes
    // keep 255 from reading as -1.
    const auto at = [&](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(rgba.data()) + (y * 20 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // At x 2 only the first red lies, at 9 blue covers it, and at 10 the second red covers the
    // blue. 13 falls in the gap between 12 and 14.5. Half coverage comes back as 136, which is 8
    // of the 15 steps of 17 in 255.
    const struct {
        int x;
        Rgba want;
    } cases[] = {{2, {255, 0, 0, 255}}, {9, {0, 0, 255, 255}},  {10, {255, 0, 0, 255}},
                 {13, {0, 0, 0, 0}},    {14, {0, 0, 255, 136}}, {15, {0, 0, 255, 136}},
                 {19, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        const Rgba got = at(c.x, 5);
        EXPECT_EQ(got.a, c.want.a) << "x " << c.x;
        if (c.want.a > 0) {
            EXPECT_EQ(got.r, c.want.r) << "x " << c.x;
            EXPECT_EQ(got.b, c.want.b) << "x " << c.x;
        }
    }
}

// Thin slanted bands in two colours, as walls are drawn, crossing every strip's edge at
// fractions of a pixel.
void drawShapes(LayerPicture& p) {
    // The seed starts afresh in every call, so the whole picture and the strips get the very same
    // shapes. The product wraps at 32 bits, and the upper 24 bits give a number from 0 up to but
    // not including 1.
    std::uint32_t seed = 7;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1u << 24);
    };
    for (int colour = 0; colour < 2; ++colour) {
        cairo_t* cr = p.draw({static_cast<double>(colour), 0, 1});
        cairo_new_path(cr);
        for (int i = 0; i < 3000; ++i) {
            const double x = next() * 200, y = next() * 150;
            const double dx = next() * 12 - 6, dy = next() * 12 - 6;
            const double h = 0.4 + colour * 0.4;
            cairo_move_to(cr, x - h, y);
            cairo_line_to(cr, x + dx - h, y + dy);
            cairo_line_to(cr, x + dx + h, y + dy + h);
            cairo_line_to(cr, x + h, y + h);
            cairo_close_path(cr);
            // cairo_fill also clears the path, so the 3000 bands go out as six fills of 500. The
            // fill after the loop has bands left only if the count stops being a multiple of 500.
            if (i % 500 == 499) cairo_fill(cr);
        }
        cairo_fill(cr);
    }
}

std::string pngOf(const std::function<Status(const PngSink&)>& write) {
    std::string png;
    EXPECT_TRUE(write([&](const void* data, std::size_t n) {
        png.append(static_cast<const char*>(data), n);
        return true;
    }));
    return png;
}

TEST(HtmlLayerPicture, StripsMakeTheWholePicture) {
    constexpr int W = 200, H = 150;
    LayerPicture whole(W, H);
    drawShapes(whole);
    const std::string want = pngOf([&](const PngSink& sink) { return whole.write(sink); });

    std::vector<std::uint8_t> indices(W * H);
    const int tops[] = {0, 50, 100, H};
    std::vector<Rgb> colours;
    for (int k = 0; k < 3; ++k) {
        const int rows = tops[k + 1] - tops[k];
        // The 6 is passed only on a side where another strip adjoins: 0 and 6, then 6 and 6, then
        // 6 and 0. Each strip gets its own 10,000 bytes of indices, starting at 0, 10,000 and
        // 20,000, so none writes over another's rows.
        LayerPicture strip(W, rows, tops[k], k > 0 ? 6 : 0, k < 2 ? 6 : 0,
                           std::span<std::uint8_t>(indices.data() + W * tops[k], W * rows));
        drawShapes(strip);
        ASSERT_TRUE(strip.finish());
        colours = strip.colours();
    }
    EXPECT_EQ(pngOf([&](const PngSink& sink) {
                  return LayerPicture::writeIndices(W, H, indices, colours, sink);
              }),
              want);
}

}  // namespace
}  // namespace gob::test
