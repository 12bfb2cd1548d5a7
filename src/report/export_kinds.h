// What `export` makes of one member: the files, in memory, that go beside each other under
// the member's safe name plus their own suffix (".png", ".0.png", ".json", ...). A member is
// converted whole before any of its files is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/asset_source.h"
#include "report/asset_palettes.h"

namespace gob::report {

enum class ExportKind : std::uint8_t { Bm, Fme, Wax, Pal, Cmp, Voc, Gmd, Model, Vue, Copy };

// By the member's extension, in any letter case; Copy for every other member.
ExportKind exportKindOf(std::string_view memberName);

// Whether the kind is drawn through a palette (pictures, light tables, 3D colours).
bool usesPalette(ExportKind kind);

struct ExportedFile {
    std::string suffix;
    std::vector<std::uint8_t> bytes;
};

struct ExportInput {
    std::string_view name;            // the member's name as stored
    std::string_view fileName;        // its safe file name (what the suffixes are added to)
    std::span<const std::uint8_t> bytes;
    const ChosenPalette& palette;
    const AssetSource& source;  // for the textures a 3D object names
};

// The files of a picture member (BM, FME, WAX, PAL, CMP); an Error when it does not decode.
Result<std::vector<ExportedFile>> exportPicture(ExportKind kind, const ExportInput& input);

// The files of a sound, tune, model or path member (VOC, GMD, 3DO, VUE).
Result<std::vector<ExportedFile>> exportSound(ExportKind kind, const ExportInput& input);

// A member's safe file name as extraction makes it, or its row as "#N" when none remains.
std::string exportFileName(std::string_view memberName, std::int32_t row);

}  // namespace gob::report
