// The streaming SVG writer: nesting, escaping of values and text, numbers, and output in blocks.
#include "report/svg_writer.h"

#include <gtest/gtest.h>

namespace gob::test {
namespace {

using report::SvgWriter;

TEST(SvgWriter, WritesNestedElementsWithEscapedValuesAndText) {
    std::string out;
    {
        // The writer hands its text to this callback piece by piece, so the pieces are appended.
        // The inner scope ends the writer before the result is compared.
        SvgWriter svg([&](std::string_view bytes) { out += bytes; });
        svg.open("svg").attr("viewBox", "0 0 10 10");
        svg.open("g").attr("data-name", "<a href=\"x\">&'").open("path").attr("d", "M0 0").close();
        svg.open("text").attr("x", 1.5).attr("y", std::int64_t{-2}).text("</text><script>").close();
        // The g and svg elements are still open here, and finish closes them from the inside out.
        // The path had no content and ends in "/>", while the text element gets a closing tag.
        svg.finish();
    }
    EXPECT_EQ(
        out,
        "<svg viewBox=\"0 0 10 10\"><g data-name=\"&lt;a href=&quot;x&quot;&gt;&amp;&#39;\">"
        "<path d=\"M0 0\"/><text x=\"1.5\" y=\"-2\">&lt;/text&gt;&lt;script&gt;</text></g></svg>");
}

TEST(SvgWriter, NumbersHaveAtMostTwoDecimalsAndNoNegativeZero) {
    // Values that round to zero lose their sign, as -0.004 does, while -0.05 keeps it. 0.125 is
    // exact in binary and goes up to 0.13. Infinity becomes 0, and large values are written out
    // without an exponent.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},        {-0.001, "0"},     {12.5, "12.5"},   {-3, "-3"},  {1.005e6, "1005000"},
        {0.125, "0.13"}, {2.0 / 3, "0.67"}, {1.0 / 0.0, "0"}, {-1e-9, "0"},
        {-0.05, "-0.05"}, {-12.07, "-12.07"}, {3.1, "3.1"}, {-0.004, "0"},
        {1e14, "100000000000000"}, {-7.5e12, "-7500000000000"}};
    for (const auto& [value, text] : cases) {
        std::string out;
        SvgWriter::appendNumber(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

TEST(SvgWriter, HandsItsOutputOnInBlocksNotWhole) {
    std::size_t calls = 0, bytes = 0, largest = 0;
    {
        SvgWriter svg([&](std::string_view b) {
            ++calls;
            bytes += b.size();
            largest = std::max(largest, b.size());
        });
        // Each path takes 26 characters and the digits of its id, about 3.1 million in all. With
        // blocks below 70000 bytes that needs at least 45 calls, well over the 20 asked for.
        svg.open("svg");
        for (int i = 0; i < 100000; ++i)
            svg.open("path").attr("id", std::int64_t{i}).attr("d", "M0 0L1 1").close();
        svg.finish();
    }
    EXPECT_GT(bytes, 2'000'000u);
    EXPECT_GT(calls, 20u);
    EXPECT_LT(largest, 70'000u);
}

}  // namespace
}  // namespace gob::test
