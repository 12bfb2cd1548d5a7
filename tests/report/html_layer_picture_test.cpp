// A picture layer: what each colour draws shows in that colour over a see-through ground, the
// later colour over the earlier one, read back from the PNG.
#include "report/html_layer_picture.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <memory>
#include <string>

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
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    ASSERT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx.get(), &ihdr), 0);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_INDEXED);
    std::string rgba(20 * 10 * 4, '\0');
    ASSERT_EQ(
        spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS),
        0);
    const auto at = [&](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(rgba.data()) + (y * 20 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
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

}  // namespace
}  // namespace gob::test
