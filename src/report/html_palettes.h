// Which palette each picture of the report is shown with: the one named by --palette; else
// that of the first level (in menu order) that names the picture (as a texture, sprite,
// frame or 3D object), or for light tables that of the level they are named after; else the
// first level's; else a grey ramp, which the page says.
// Palettes are read from the archive or a --with archive, each decoded once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "assets/palette.h"
#include "level/session.h"
#include "report/html_assets.h"
#include "report/html_checks.h"

namespace gob::report {

struct PagePalette {
    const assets::Palette* palette = nullptr;  // never null
    std::string name;                          // the PAL member, or empty for the grey ramp
    std::string why;                           // how it was chosen, for the page
};

class PaletteChoice {
  public:
    // `others` are the --with archives; `levels` the checked levels in menu order.
    PaletteChoice(const Session& session, const std::vector<Session>& others,
                  const std::vector<CheckedLevel>& levels, std::string forced);

    // The palette for the picture member named `name`.
    PagePalette forPicture(std::string_view name);
    // The palette the member named `name` holds itself, when it is one (a PAL page).
    const assets::Palette* decoded(std::string_view name);

  private:
    const Session& session_;
    const std::vector<Session>& others_;
    std::string forced_;
    std::string firstLevelPalette_;
    std::map<std::string, std::string> byAsset_;  // upper-cased asset name -> palette name
    std::map<std::string, std::string> byLevel_;  // upper-cased level name -> palette name
    std::map<std::string, std::optional<assets::Palette>> decoded_;  // by upper-cased name
    assets::Palette grey_;
};

}  // namespace gob::report
