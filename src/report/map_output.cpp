#include "report/map_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>
#include <string>

namespace gob::report {
namespace {

// Where cairo's stream surfaces write. SVG gets a <title> element right after the opening
// tag of the document, so viewers and tools find the level's name as text.
struct Sink {
    AtomicOutput& out;
    std::string svgTitle;  // empty: bytes pass as they come
    std::string head;      // SVG bytes held until the title is in
    bool titled = false;

    bool put(const unsigned char* data, std::size_t length) {
        if (svgTitle.empty() || titled) return out.write(data, length);
        head.append(reinterpret_cast<const char*>(data), length);
        const std::size_t open = head.find("<svg");
        const std::size_t close = open == std::string::npos ? open : head.find('>', open);
        if (close == std::string::npos) return true;
        head.insert(close + 1, "\n<title>" + svgTitle + "</title>");
        titled = true;
        return out.write(head.data(), head.size());
    }
    bool finish() {
        if (svgTitle.empty() || titled) return true;
        titled = true;
        return out.write(head.data(), head.size());
    }
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<Sink*>(closure)->put(data, length) ? CAIRO_STATUS_SUCCESS
                                                          : CAIRO_STATUS_WRITE_ERROR;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string failure(std::string_view what, cairo_status_t status) {
    return std::string(what) + ": " + cairo_status_to_string(status);
}

// Draws onto the surface and finishes it; the first error of the drawing or the surface.
Result<bool> drawOn(cairo_surface_t* surface, const MapPicture& p) {
    cairo_t* cr = cairo_create(surface);
    drawMap(cr, p.scene, p.layout, p.texts, p.labels, p.floors);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS) return Error{failure("Cannot draw the map", drawn)};
    return true;
}

Result<bool> writeVector(const MapPicture& p, MapFormat format, AtomicOutput& out) {
    Sink sink{out, format == MapFormat::Svg ? xmlEscaped(p.texts.heading) : std::string(), {}, false};
    cairo_surface_t* surface =
        format == MapFormat::Svg
            ? cairo_svg_surface_create_for_stream(writeToSink, &sink, p.layout.width, p.layout.height)
            : cairo_pdf_surface_create_for_stream(writeToSink, &sink, p.layout.width, p.layout.height);
    if (format == MapFormat::Pdf) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, p.texts.heading.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "gobreport");
    }
    Result<bool> drawn = drawOn(surface, p);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return drawn;
    if (status != CAIRO_STATUS_SUCCESS || !sink.finish()) {
        return Error{failure("Cannot write " + out.target(), status)};
    }
    return true;
}

Result<bool> writePng(const MapPicture& p, AtomicOutput& out) {
    const int width = static_cast<int>(std::ceil(p.layout.width));
    const int height = static_cast<int>(std::ceil(p.layout.height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (const cairo_status_t made = cairo_surface_status(surface); made != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Error{failure("Cannot make a picture of " + std::to_string(width) + " by " +
                                 std::to_string(height) + " pixels",
                             made)};
    }
    Result<bool> drawn = drawOn(surface, p);
    Sink sink{out, {}, {}, false};
    const cairo_status_t written =
        drawn ? cairo_surface_write_to_png_stream(surface, writeToSink, &sink) : CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn) return drawn;
    if (written != CAIRO_STATUS_SUCCESS) return Error{failure("Cannot write " + out.target(), written)};
    return true;
}

bool endsWithUpper(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    name.remove_prefix(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<MapFormat> mapFormatOf(std::string_view fileName) {
    if (endsWithUpper(fileName, ".SVG")) return MapFormat::Svg;
    if (endsWithUpper(fileName, ".PNG")) return MapFormat::Png;
    if (endsWithUpper(fileName, ".PDF")) return MapFormat::Pdf;
    return std::nullopt;
}

Result<bool> writeMap(const MapPicture& picture, MapFormat format, AtomicOutput& out) {
    Result<bool> written =
        format == MapFormat::Png ? writePng(picture, out) : writeVector(picture, format, out);
    if (!written) return written;
    return out.commit();
}

}  // namespace gob::report
