/*
 * Picks the palette a picture is shown with and decodes palettes on demand. The constructor boils
 * the checked levels down to lookup maps keyed by upper-cased names; forPicture walks from the
 * forced palette through those maps to the grey ramp and takes the first that decodes. decoded
 * looks in the report's archive, then in the others, and remembers the outcome in decoded_,
 * failures too. The palette pointers handed out point into the object, so they last only as long
 * as it does.
 */
#include "report/html_palettes.h"

#include "base/text.h"

namespace gob::report {
namespace {

std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

assets::Palette greyRamp() {
    assets::Palette p;
    for (std::size_t i = 0; i < p.colours.size(); ++i) {
        // Components run from 0 to 63, so four neighbouring entries share a grey: entries 0 to 3
        // get 0, entry 255 gets 63.
        const auto v = static_cast<std::uint8_t>(i / 4);
        p.colours[i] = {v, v, v};
    }
    return p;
}

}  // namespace

PaletteChoice::PaletteChoice(const Session& session, const std::vector<Session>& others,
                             const std::vector<CheckedLevel>& levels, std::string forced)
    : session_(session), others_(others), forced_(std::move(forced)), grey_(greyRamp()) {
    for (const CheckedLevel& level : levels) {
        if (level.palette.empty()) continue;
        if (firstLevelPalette_.empty()) firstLevelPalette_ = level.palette;
        // try_emplace keeps an entry that is already there, so the first level to name an asset
        // wins and a later one cannot change it.
        byLevel_.try_emplace(upper(level.name), level.palette);
        for (const std::string& asset : level.assets)
            byAsset_.try_emplace(upper(asset), level.palette);
    }
}

const assets::Palette* PaletteChoice::decoded(std::string_view name) {
    const std::string key = upper(name);
    auto found = decoded_.find(key);
    if (found != decoded_.end()) return found->second ? &*found->second : nullptr;
    std::optional<assets::Palette> palette;
    // Tells whether the archive has the member, not whether it could be read: a palette that does
    // not decode in one archive is not replaced by one of the same name in the next.
    const auto tryArchive = [&](const Session& s) {
        const std::int32_t row = findMember(s.archive, name);
        if (row == 0) return false;
        Result<ReadOnlyFile> file = ReadOnlyFile::open(s.archivePath);
        if (!file) return true;
        Result<std::vector<std::uint8_t>> bytes =
            readMemberBytes(*file, s.archive.row(row), MaxDecodedMember);
        if (!bytes) return true;
        Result<assets::Palette> decodedPalette = assets::decodePalette(*bytes);
        if (decodedPalette) palette = std::move(*decodedPalette);
        return true;
    };
    if (!tryArchive(session_)) {
        for (const Session& other : others_)
            if (tryArchive(other)) break;
    }
    found = decoded_.emplace(key, std::move(palette)).first;
    return found->second ? &*found->second : nullptr;
}

PagePalette PaletteChoice::forPicture(std::string_view name) {
    const auto pick = [&](const std::string& palette,
                          std::string why) -> std::optional<PagePalette> {
        if (palette.empty()) return std::nullopt;
        if (const assets::Palette* p = decoded(palette))
            return PagePalette{p, palette, std::move(why)};
        return std::nullopt;
    };
    if (auto p = pick(forced_, "given with --palette")) return *p;
    // A level's light tables are named after it.
    const std::string key = upper(name);
    // For X.CMP the last four characters go and level X is looked up. An empty name or a palette
    // that does not decode falls through to the next choice.
    if (key.ends_with(".CMP")) {
        const auto level = byLevel_.find(key.substr(0, key.size() - 4));
        if (level != byLevel_.end()) {
            if (auto p = pick(level->second, "of the level of that name")) return *p;
        }
    }
    const auto named = byAsset_.find(key);
    if (named != byAsset_.end()) {
        if (auto p = pick(named->second, "of the first level that names it")) return *p;
    }
    if (auto p = pick(firstLevelPalette_, "of the first level")) return *p;
    return PagePalette{&grey_, "", "no palette at hand: a grey ramp"};
}

// session and others are kept by reference and must outlive the result; levels is only read during
// the call.
std::shared_ptr<PaletteChoice> choosePalettes(const Session& session,
                                              const std::vector<Session>& others,
                                              const std::vector<CheckedLevel>& levels,
                                              std::string forced) {
    return std::make_shared<PaletteChoice>(session, others, levels, std::move(forced));
}

}  // namespace gob::report
