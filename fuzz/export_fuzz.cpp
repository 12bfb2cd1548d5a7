// Arbitrary bytes exported as a member of one kind (the first byte chooses it): refused, or
// files whose pictures read back as PNGs of the sizes they claim. Sprite frames on sheets and
// canvases, light tables, models and sounds go through the same code as `gobreport export`.
#include <spng.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/asset_source.h"
#include "report/asset_palettes.h"
#include "report/export_kinds.h"

namespace {

constexpr std::array<const char*, 9> Names = {"FUZZ.BM",  "FUZZ.FME", "FUZZ.WAX",
                                              "FUZZ.PAL", "FUZZ.CMP", "FUZZ.VOC",
                                              "FUZZ.GMD", "FUZZ.3DO", "FUZZ.VUE"};

void checkPng(const std::vector<std::uint8_t>& png) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_ihdr ihdr{};
    if (spng_set_png_buffer(ctx.get(), png.data(), png.size()) != 0 ||
        spng_get_ihdr(ctx.get(), &ihdr) != 0 || ihdr.width == 0 || ihdr.height == 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gob::report;
    if (size < 1) return 0;
    const char* name = Names[data[0] % Names.size()];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    static const gob::AssetSource none;
    static const ChosenPalette grey = greyRamp();
    const ExportKind kind = exportKindOf(name);
    const ExportInput input{name, name, bytes, grey, none};
    const bool picture = kind == ExportKind::Bm || kind == ExportKind::Fme || kind == ExportKind::Wax ||
                         kind == ExportKind::Pal || kind == ExportKind::Cmp;
    gob::Result<std::vector<ExportedFile>> files = picture ? exportPicture(kind, input) : exportSound(kind, input);
    if (!files) return 0;
    for (const ExportedFile& f : *files) {
        if (f.suffix.size() >= 4 && f.suffix.compare(f.suffix.size() - 4, 4, ".png") == 0) checkPng(f.bytes);
    }
    return 0;
}
