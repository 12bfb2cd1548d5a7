// Until the picture decoders are part of the build, the report's picture members (PAL, CMP,
// BM, FME, WAX) get the page of a member that does not decode, which says so.
#include "report/html_assets.h"

namespace gob::report {

class PaletteChoice {};

std::shared_ptr<PaletteChoice> choosePalettes(const Session&, const std::vector<Session>&,
                                              const std::vector<CheckedLevel>&, std::string) {
    return std::make_shared<PaletteChoice>();
}

Status pictureFigure(AssetPages&, std::int32_t, AssetKind, std::span<const std::uint8_t>, FactList&,
                     std::string&, std::string& problem, std::vector<std::string>&) {
    problem = "pictures are not decoded by this build yet";
    return Success;
}

}  // namespace gob::report
