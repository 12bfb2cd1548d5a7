/*
 * Turns archives and the level models read from them into a lookup from a picture's member name to
 * the palette that draws it. PaletteChooser::make is the main entry: a requested palette or level
 * goes to given, which holds one palette, and otherwise the names gathered from every readable
 * level go to byLevels. There a map sends upper-cased member names to indices into a palette list,
 * with sentinels for a missing palette or note. Afterwards choose and noteFor answer from that map
 * without reading the archives again.
 */
#include "report/asset_palettes.h"

#include "base/text.h"
#include "model/level_reader.h"
#include "report/report_context.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

// A dot anywhere in the name counts as an extension: "OUTPOST" becomes "OUTPOST.PAL", while
// "OUTPOST.PAL" and "OUTPOST.X" stay as they are.
std::string withExtension(std::string_view name, std::string_view extension) {
    return name.find('.') == std::string_view::npos ? std::string(name) + std::string(extension)
                                                    : std::string(name);
}

}  // namespace

// A read error is passed on unchanged, while a decoding error gets the member's name put in front.
Result<ChosenPalette> loadPalette(const AssetSource& source, std::string_view name) {
    Result<std::vector<std::uint8_t>> bytes = source.readNamed(name);
    if (!bytes) return bytes.error();
    Result<assets::Palette> palette = assets::decodePalette(*bytes);
    if (!palette) return Error{std::string(name) + ": " + palette.error().message};
    return ChosenPalette{toUpper(name), palette->scaled(), false};
}

ChosenPalette greyRamp() {
    ChosenPalette grey{"a grey ramp", {}, true};
    // The array has 256 entries, so i always fits the byte it is cast to; index 200 gives (200,
    // 200, 200).
    for (std::size_t i = 0; i < grey.colours.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        grey.colours[i] = {v, v, v};
    }
    return grey;
}

Result<std::unique_ptr<AssetArchives>> openAssetArchives(const std::string& archive,
                                                         const std::vector<std::string>& with) {
    Result<Session> main = openReportArchive(archive);
    if (!main) return main.error();
    // The sessions reach their final place on the heap before the source is given them, so handing
    // the result to the caller moves only a pointer and not the archives.
    auto archives = std::make_unique<AssetArchives>(AssetArchives{std::move(*main), {}, {}});
    if (Result<bool> added =
            archives->source.add(archives->main.archivePath, archives->main.archive);
        !added)
        return added.error();
    for (const std::string& other : with) {
        Result<Session> more = openReportArchive(other);
        if (!more) return more.error();
        // Each session has its own allocation, so growth of the vector leaves the earlier ones
        // where they are.
        archives->with.push_back(std::make_unique<Session>(std::move(*more)));
        const Session& s = *archives->with.back();
        if (Result<bool> added = archives->source.add(s.archivePath, s.archive); !added)
            return Error{other + ": " + added.error().message};
    }
    return archives;
}

LevelNames levelNames(std::string level, const LevelModel& model) {
    LevelNames names{std::move(level), {}, {}};
    // A level without a palette keeps the empty string, which byLevels takes as the sign to skip
    // it.
    if (model.header.palette.name != NoName)
        names.palette = std::string(model.text(model.header.palette.name));
    // The names are copied, so the result outlives the model. Repeats are kept, since byLevels
    // enters only the first.
    for (const NamedLine& t : model.header.textures) names.assets.emplace_back(model.text(t.name));
    for (const ResourceList* list : {&model.sprites, &model.frames, &model.pods})
        for (const NamedLine& n : list->names) names.assets.emplace_back(model.text(n.name));
    return names;
}

Result<PaletteChooser> PaletteChooser::given(const AssetSource& source, std::string_view name) {
    Result<ChosenPalette> chosen = loadPalette(source, name);
    if (!chosen) return chosen.error();
    PaletteChooser chooser;
    chooser.palettes_.push_back(std::move(*chosen));
    // With this set, choose returns entry 0 before it looks at the map. The map stays empty, so
    // noteFor has nothing to say either.
    chooser.given_ = true;
    return chooser;
}

Result<PaletteChooser> PaletteChooser::make(const AssetArchives& archives,
                                            const PaletteRequest& request) {
    const Session& s = archives.main;
    // A requested palette wins over a requested level, which is then not looked at.
    if (!request.palette.empty())
        return given(archives.source, withExtension(request.palette, ".PAL"));
    const LevelSource levels{s.archivePath, s.archive, s.catalogue};
    if (!request.level.empty()) {
        const Result<std::int32_t> place = levelPlace(s.catalogue, request.level);
        if (!place) return place.error();
        // levelPlace gives a position in the menu order; the reader wants the level's own index,
        // so it is translated here.
        const std::int32_t level = s.catalogue.levelAt(*place);
        Result<LevelModel> model = readLevelModel(levels, level);
        if (!model) return Error{s.catalogue.name(level) + ": " + model.error().message};
        if (model->header.palette.name == NoName)
            return Error{s.catalogue.name(level) + ": the level names no palette"};
        Result<PaletteChooser> chosen =
            given(archives.source, model->text(model->header.palette.name));
        if (!chosen) return Error{s.catalogue.name(level) + ": " + chosen.error().message};
        return chosen;
    }

    std::vector<LevelNames> named;
    std::vector<std::string> warnings;
    // Places count from 1. Going through them in order is what makes "first level" mean first in
    // the menu when byLevels lets the earliest entry win.
    for (std::int32_t place = 1; place <= s.catalogue.levelCount(); ++place) {
        const std::int32_t level = s.catalogue.levelAt(place);
        Result<LevelModel> model = readLevelModel(levels, level);
        // Here an unreadable level costs only a warning and the rest go on, whereas a level asked
        // for by name fails the whole request above.
        if (!model) {
            warnings.push_back("warning: " + shown(s.catalogue.name(level), MessageStyle) + ": " +
                               shown(model.error().message, MessageStyle));
            continue;
        }
        named.push_back(levelNames(s.catalogue.name(level), *model));
    }
    PaletteChooser chooser = byLevels(archives.source, named);
    chooser.warnings_ = std::move(warnings);
    return chooser;
}

PaletteChooser PaletteChooser::byLevels(const AssetSource& source,
                                        const std::vector<LevelNames>& levels) {
    PaletteChooser chooser;
    // The grey ramp must be entry 0: in the loaded map index 0 stands for a palette that failed,
    // and fallback_ at 0 means that none has loaded yet.
    chooser.palettes_.push_back(greyRamp());
    std::unordered_map<std::string, std::size_t> loaded;  // palette name -> index
    for (const LevelNames& level : levels) {
        if (level.palette.empty()) continue;
        const std::string paletteName = toUpper(level.palette);
        // Entered with 0 before loading, so a failed palette is remembered and not tried again for
        // a later level.
        auto [entry, fresh] = loaded.try_emplace(paletteName, 0);
        Use use{Fallback, NoNote};
        if (fresh) {
            Result<ChosenPalette> chosen = loadPalette(source, paletteName);
            if (chosen) {
                chooser.palettes_.push_back(std::move(*chosen));
                entry->second = chooser.palettes_.size() - 1;
            } else {
                chooser.notes_.push_back("warning: " + shown(level.level, MessageStyle) + ": " +
                                         shown(chosen.error().message, MessageStyle) +
                                         "; its pictures take another palette");
                // Kept in step with notes_: the same index serves both.
                chooser.noteSaid_.push_back(false);
                use.note = chooser.notes_.size() - 1;
            }
        }
        if (entry->second != 0) {
            use.palette = entry->second;
            // The first level's palette draws what no level names.
            if (chooser.fallback_ == 0) chooser.fallback_ = entry->second;
        } else if (!fresh) {
            // Nothing is entered for this level's members, so a later level can still claim them.
            continue;  // the failure was said for the level that named the palette first
        }
        for (const std::string& asset : level.assets)
            chooser.byMember_.try_emplace(toUpper(asset), use);
        // The light table shares the level's palette and note and differs only in the reason
        // given. A level "outpost" enters "OUTPOST.CMP", unless an earlier entry has that name.
        Use own = use;
        own.ownLevel = true;
        chooser.byMember_.try_emplace(toUpper(level.level) + ".CMP", own);
    }
    return chooser;
}

// The pointer returned leads into this chooser's own list, so it must not be used after the
// chooser is gone.
PaletteUse PaletteChooser::choose(std::string_view memberName) const {
    if (given_) return {&palettes_[0], PaletteReason::Given};
    const auto found = byMember_.find(toUpper(memberName));
    // The sentinel has to be caught before it is used as an index. If the first level's palette
    // fails and the second's loads as entry 1, the first level's members come here and get entry 1
    // with FirstLevel.
    if (found == byMember_.end() || found->second.palette == Fallback) {
        return {&palettes_[fallback_],
                fallback_ == 0 ? PaletteReason::Grey : PaletteReason::FirstLevel};
    }
    return {&palettes_[found->second.palette],
            found->second.ownLevel ? PaletteReason::LevelOfName : PaletteReason::NamedByLevel};
}

// One note serves all members of a level, so whichever asks first uses it up. Though const, this
// changes noteSaid_, so threads sharing a chooser need a lock around it.
std::optional<std::string> PaletteChooser::noteFor(std::string_view memberName) const {
    const auto found = byMember_.find(toUpper(memberName));
    if (found == byMember_.end() || found->second.note == NoNote) return std::nullopt;
    if (noteSaid_[found->second.note]) return std::nullopt;
    noteSaid_[found->second.note] = true;
    return notes_[found->second.note];
}

}  // namespace gob::report
