#include "report/map_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "level/pass_job.h"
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

// The closure must be the Sink given when the stream was set up. A failed write becomes a cairo
// status, which the writers read back later.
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

// How many bands of rows a large level is drawn in side by side: one for each CPU this
// process may run on, up to a few.
int bandCount(const MapPicture& p) {
    constexpr std::size_t LargeLevelWalls = 20000;
    constexpr int MostBands = 4;
    if (p.floors || p.scene.walls.size() < LargeLevelWalls) return 1;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::clamp(CPU_COUNT(&cpus), 1, MostBands);
}

// What encodes the picture drawn; `awaitRow` returns once the row it is given is drawn.
using PixelEncoder = std::function<Status(const PngRowWait& awaitRow)>;

// The picture onto an image surface, encoded by `encode`: the level in bands of rows drawn
// side by side, each on a surface of its own over the band's pixels, the title, legend and
// notes around it. The first draw error is returned before what the encoding returned.
Status drawPixels(cairo_surface_t* surface, const MapPicture& p, const PixelEncoder& encode) {
    const int bands = bandCount(p);
    if (bands == 1) {
        if (Status drawn = drawOn(surface, p); !drawn) return drawn;
        cairo_surface_flush(surface);
        return encode({});
    }
    const CairoContext cr(cairo_create(surface));
    setColour(cr.get(), map_style::Page);
    cairo_paint(cr.get());
    // The title, legend and notes lie outside the map area, the only part the bands draw on:
    // drawn first, they leave each band's rows whole once the band is done.
    drawDecor(cr.get(), p.scene, p.layout, p.texts);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<cairo_status_t> statuses(static_cast<std::size_t>(bands), CAIRO_STATUS_SUCCESS);
    statuses.push_back(cairo_status(cr.get()));
    // The map area's rows shared out evenly; the first band and the last take the rows above
    // and below it too.
    const double mapTop = std::clamp(p.layout.map.y, 0.0, static_cast<double>(height));
    const double mapRows =
        std::clamp(p.layout.map.y + p.layout.map.height, mapTop, static_cast<double>(height)) -
        mapTop;
    const auto rowAt = [&](int band) {
        if (band == 0) return 0;
        if (band == bands) return height;
        return static_cast<int>(std::lround(mapTop + mapRows * band / bands));
    };
    std::optional<LevelPlan> ownPlan;
    if (!p.plan) ownPlan = planLevel(p.scene, p.layout);
    const LevelPlan& plan = p.plan ? *p.plan : *ownPlan;
    const auto drawBand = [&](int band) {
        const int top = rowAt(band), bottom = rowAt(band + 1);
        const CairoSurface rows(cairo_image_surface_create_for_data(
            data + static_cast<std::ptrdiff_t>(top) * stride, CAIRO_FORMAT_RGB24, width,
            bottom - top, stride));
        const CairoContext bandCr(cairo_create(rows.get()));
        cairo_translate(bandCr.get(), 0, -top);
        const PageRect window{0, static_cast<double>(top), static_cast<double>(width),
                              static_cast<double>(bottom - top)};
        drawLevel(bandCr.get(), p.scene, p.layout, p.labels, nullptr, &window, &plan);
        cairo_surface_flush(rows.get());
        statuses[static_cast<std::size_t>(band)] = cairo_status(bandCr.get());
    };
    Status encoded = Success;
    {
        std::vector<std::unique_ptr<PassJob>> jobs;
        for (int band = 1; band < bands; ++band)
            jobs.push_back(std::make_unique<PassJob>([&drawBand, band] { drawBand(band); }));
        drawBand(0);
        // The first band's rows are encoded while the others are drawn; each of these is
        // waited for, in turn, once its first row is reached.
        std::size_t joined = 0;
        const auto awaitRow = [&](std::uint32_t row) {
            while (joined < jobs.size() &&
                   static_cast<std::int64_t>(row) >= rowAt(static_cast<int>(joined) + 1))
                jobs[joined++]->join();
        };
        encoded = encode(awaitRow);
        for (; joined < jobs.size(); ++joined) jobs[joined]->join();
    }
    for (const cairo_status_t status : statuses)
        if (status != CAIRO_STATUS_SUCCESS) return Error{failure("Cannot draw the map", status)};
    return encoded;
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
    const RgbWordImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                             cairo_image_surface_get_data(surface.get()),
                             static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()))};
    const PixelEncoder encode = [&](const PngRowWait& awaitRow) -> Status {
        bool writeFailed = false;
        const Status written = encodeRgbPng(
            image,
            [&](const void* data, std::size_t length) {
                writeFailed = !write(data, length);
                return !writeFailed;
            },
            awaitRow);
        if (written) return Success;
        if (writeFailed) return Error{"Cannot write " + std::string(target)};
        return Error{"Cannot write " + std::string(target) + ": " + written.error().message};
    };
    return drawPixels(surface.get(), p, encode);
}

}  // namespace

Status writeMap(const MapPicture& picture, MapFormat format, const MapBytes& write,
                      std::string_view target) {
    if (format == MapFormat::Png) return writePng(picture, write, target);
    if (format == MapFormat::Svg && !picture.floors) return writeSvgMap(picture, write, target);
    return writeVector(picture, format, write, target);
}

}  // namespace gob::report
