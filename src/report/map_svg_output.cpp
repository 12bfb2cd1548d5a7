// A level map as SVG, written as a stream: the level's elements go out as they are drawn
// (SvgCanvas), so a level of a hundred thousand sectors never stands whole in memory. The
// title, legend, scale bar and notes, a few hundred elements, are cairo's, nested in the page.
#include <cairo-svg.h>

#include <cmath>
#include <string>

#include "report/cairo_handles.h"
#include "report/map_output.h"
#include "report/map_svg_canvas.h"
#include "report/svg_writer.h"

namespace gob::report {
namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The decor as an <svg> element of the page's size in the page's units; empty on failure.
std::string decorElement(const MapPicture& p, std::string& size, cairo_status_t& status) {
    std::string bytes;
    {
        const CairoSurface surface(
            cairo_svg_surface_create_for_stream(appendTo, &bytes, p.layout.width, p.layout.height));
        const CairoContext cr(cairo_create(surface.get()));
        drawDecor(cr.get(), p.scene, p.layout, p.texts);
        status = cairo_status(cr.get());
        cairo_surface_finish(surface.get());
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    }
    const std::size_t open = bytes.find("<svg");
    const std::size_t close = open == std::string::npos ? open : bytes.find('>', open);
    if (status != CAIRO_STATUS_SUCCESS || close == std::string::npos) return {};
    // cairo's root says points; nested, the page's own units are meant.
    return "<svg " + size + ">" + bytes.substr(close + 1);
}

}  // namespace

Status writeSvgMap(const MapPicture& p, const MapBytes& write, std::string_view target) {
    bool failed = false;
    SvgWriter svg([&](std::string_view bytes) {
        if (!failed && !write(bytes.data(), bytes.size())) failed = true;
    });
    std::string width, height;
    SvgWriter::appendNumber(width, p.layout.width);
    SvgWriter::appendNumber(height, p.layout.height);
    std::string size =
        "width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\"";
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    const std::string decor = decorElement(p, size, status);
    if (decor.empty()) {
        return Error{std::string("Cannot draw the map: ") + cairo_status_to_string(status)};
    }
    svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.open("svg")
        .attr("xmlns", "http://www.w3.org/2000/svg")
        .attr("xmlns:xlink", "http://www.w3.org/1999/xlink")
        .attr("width", width + "pt")
        .attr("height", height + "pt")
        .attr("viewBox", "0 0 " + width + " " + height)
        .attr("version", "1.1");
    svg.open("title").text(p.texts.heading).close();
    SvgCanvas canvas(svg);
    canvas.rectangle(0, 0, p.layout.width, p.layout.height);
    canvas.fill(map_style::Page);
    drawLevel(canvas, p.scene, p.layout, p.labels, nullptr, nullptr, p.plan);
    svg.raw(decor);
    svg.finish();
    if (failed) {
        return Error{"Cannot write " + std::string(target) + ": " +
                     cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR)};
    }
    return Success;
}

}  // namespace gob::report
