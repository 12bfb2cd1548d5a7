// Arbitrary bytes as an FME: refused, or one cell of see-through index 0 that keeps the
// promises of a picture.
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/sprite.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<gob::assets::Fme> fme = gob::assets::decodeFme(bytes);
    checkFacts("FUZZ.FME", bytes, fme.ok());
    if (!fme) return 0;
    checkPicture(fme->cell.picture);
    if (fme->cell.picture.seeThrough != gob::assets::SeeThrough::IndexZero) __builtin_trap();
    if (fme->cell.picture.width > std::uint32_t(gob::assets::MaxCellSide)) __builtin_trap();
    return 0;
}
