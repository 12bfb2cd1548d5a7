#include "report/map_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>
#include <string>

#include "base/text.h"
#include "report/cairo_handles.h"
#include "report/html_text.h"
#include "report/png_file.h"

namespace gob::report {
namespace {

// Where cairo's stream surfaces write. SVG gets a <title> element right after the opening
// tag of the document, so viewers and tools find the level's name as text.
struct Sink {
    const MapBytes& write;
    std::string svgTitle;  // empty: bytes pass as they come
    std::string head;      // SVG bytes held until the title is in
    bool titled = false;

    bool put(const unsigned char* data, std::size_t length) {
        if (svgTitle.empty() || titled) return write(data, length);
        head.append(reinterpret_cast<const char*>(data), length);
        const std::size_t open = head.find("<svg");
        const std::size_t close = open == std::string::npos ? open : head.find('>', open);
        if (close == std::string::npos) return true;
        head.insert(close + 1, "\n<title>" + svgTitle + "</title>");
        titled = true;
        return write(head.data(), head.size());
    }
    bool finish() {
        if (svgTitle.empty() || titled) return true;
        titled = true;
        return write(head.data(), head.size());
    }
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<Sink*>(closure)->put(data, length) ? CAIRO_STATUS_SUCCESS
                                                          : CAIRO_STATUS_WRITE_ERROR;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    appendHtml(out, text);
    return out;
}

std::string failure(std::string_view what, cairo_status_t status) {
    return std::string(what) + ": " + cairo_status_to_string(status);
}

// Draws onto the surface and finishes it; the first error of the drawing or the surface.
Status drawOn(cairo_surface_t* surface, const MapPicture& p) {
    const CairoContext cr(cairo_create(surface));
    drawMap(cr.get(), p.scene, p.layout, p.texts, p.labels, p.floors);
    const cairo_status_t drawn = cairo_status(cr.get());
    if (drawn != CAIRO_STATUS_SUCCESS) return Error{failure("Cannot draw the map", drawn)};
    return Success;
}

Status writeVector(const MapPicture& p, MapFormat format, const MapBytes& write,
                    std::string_view target) {
    Sink sink{write, format == MapFormat::Svg ? xmlEscaped(p.texts.heading) : std::string(), {}, false};
    const CairoSurface surface(format == MapFormat::Svg
                                   ? cairo_svg_surface_create_for_stream(
                                         writeToSink, &sink, p.layout.width, p.layout.height)
                                   : cairo_pdf_surface_create_for_stream(
                                         writeToSink, &sink, p.layout.width, p.layout.height));
    if (format == MapFormat::Pdf) {
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       p.texts.heading.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "gobreport");
    }
    Status drawn = drawOn(surface.get(), p);
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (!drawn) return drawn;
    if (status != CAIRO_STATUS_SUCCESS || !sink.finish()) {
        return Error{failure("Cannot write " + std::string(target), status)};
    }
    return Success;
}

Status writePng(const MapPicture& p, const MapBytes& write, std::string_view target) {
    const int width = static_cast<int>(std::ceil(p.layout.width));
    const int height = static_cast<int>(std::ceil(p.layout.height));
    const CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (const cairo_status_t made = cairo_surface_status(surface.get());
        made != CAIRO_STATUS_SUCCESS) {
        return Error{failure("Cannot make a picture of " + std::to_string(width) + " by " +
                                 std::to_string(height) + " pixels",
                             made)};
    }
    Status drawn = drawOn(surface.get(), p);
    if (!drawn) return drawn;
    cairo_surface_flush(surface.get());
    const RgbWordImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                             cairo_image_surface_get_data(surface.get()),
                             static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()))};
    bool writeFailed = false;
    const Status written = encodeRgbPng(image, [&](const void* data, std::size_t length) {
        writeFailed = !write(data, length);
        return !writeFailed;
    });
    if (written) return Success;
    if (writeFailed) return Error{"Cannot write " + std::string(target)};
    return Error{"Cannot write " + std::string(target) + ": " + written.error().message};
}

bool endsWithUpper(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           equalsUpper(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

std::optional<MapFormat> mapFormatOf(std::string_view fileName) {
    if (endsWithUpper(fileName, ".SVG")) return MapFormat::Svg;
    if (endsWithUpper(fileName, ".PNG")) return MapFormat::Png;
    if (endsWithUpper(fileName, ".PDF")) return MapFormat::Pdf;
    return std::nullopt;
}

std::optional<MapFormat> mapFormatNamed(std::string_view name) {
    if (name == "svg") return MapFormat::Svg;
    if (name == "png") return MapFormat::Png;
    if (name == "pdf") return MapFormat::Pdf;
    return std::nullopt;
}

Status writeMap(const MapPicture& picture, MapFormat format, const MapBytes& write,
                      std::string_view target) {
    if (format == MapFormat::Png) return writePng(picture, write, target);
    if (format == MapFormat::Svg && !picture.floors) return writeSvgMap(picture, write, target);
    return writeVector(picture, format, write, target);
}

}  // namespace gob::report
