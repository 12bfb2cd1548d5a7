#include "report/asset_palettes.h"

#include "base/text.h"
#include "model/level_reader.h"
#include "report/report_context.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

std::string withExtension(std::string_view name, std::string_view extension) {
    return name.find('.') == std::string_view::npos ? std::string(name) + std::string(extension)
                                                    : std::string(name);
}

}  // namespace

Result<ChosenPalette> loadPalette(const AssetSource& source, std::string_view name) {
    Result<std::vector<std::uint8_t>> bytes = source.readNamed(name);
    if (!bytes) return bytes.error();
    Result<assets::Palette> palette = assets::decodePalette(*bytes);
    if (!palette) return Error{std::string(name) + ": " + palette.error().message};
    return ChosenPalette{toUpper(name), palette->scaled(), false};
}

ChosenPalette greyRamp() {
    ChosenPalette grey{"a grey ramp", {}, true};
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
    auto archives = std::make_unique<AssetArchives>(AssetArchives{std::move(*main), {}, {}});
    if (Result<bool> added = archives->source.add(archives->main.archivePath, archives->main.archive);
        !added)
        return added.error();
    for (const std::string& other : with) {
        Result<Session> more = openReportArchive(other);
        if (!more) return more.error();
        archives->with.push_back(std::make_unique<Session>(std::move(*more)));
        const Session& s = *archives->with.back();
        if (Result<bool> added = archives->source.add(s.archivePath, s.archive); !added)
            return Error{other + ": " + added.error().message};
    }
    return archives;
}

Result<PaletteChooser> PaletteChooser::make(const AssetArchives& archives,
                                            const PaletteRequest& request) {
    PaletteChooser chooser;
    const Session& s = archives.main;
    if (!request.palette.empty()) {
        Result<ChosenPalette> chosen =
            loadPalette(archives.source, withExtension(request.palette, ".PAL"));
        if (!chosen) return chosen.error();
        chooser.palettes_.push_back(std::move(*chosen));
        chooser.fallback_ = 0;
        return chooser;
    }
    const LevelSource levels{s.archivePath, s.archive, s.catalogue};
    if (!request.level.empty()) {
        const Result<std::int32_t> place = levelPlace(s.catalogue, request.level);
        if (!place) return place.error();
        const std::int32_t level = s.catalogue.levelAt(*place);
        Result<LevelModel> model = readLevelModel(levels, level);
        if (!model) return Error{s.catalogue.name(level) + ": " + model.error().message};
        if (model->header.palette.name == NoName)
            return Error{s.catalogue.name(level) + ": the level names no palette"};
        Result<ChosenPalette> chosen =
            loadPalette(archives.source, model->text(model->header.palette.name));
        if (!chosen) return Error{s.catalogue.name(level) + ": " + chosen.error().message};
        chooser.palettes_.push_back(std::move(*chosen));
        return chooser;
    }

    chooser.palettes_.push_back(greyRamp());
    std::unordered_map<std::string, std::size_t> loaded;  // palette name -> index
    for (std::int32_t place = 1; place <= s.catalogue.levelCount(); ++place) {
        const std::int32_t level = s.catalogue.levelAt(place);
        const std::string levelName = shown(s.catalogue.name(level), MessageStyle);
        Result<LevelModel> model = readLevelModel(levels, level);
        if (!model) {
            chooser.warnings_.push_back("warning: " + levelName + ": " + shown(model.error().message, MessageStyle));
            continue;
        }
        if (model->header.palette.name == NoName) continue;
        const std::string paletteName = toUpper(model->text(model->header.palette.name));
        auto [entry, fresh] = loaded.try_emplace(paletteName, 0);
        Use use{Fallback, NoNote};
        if (fresh) {
            Result<ChosenPalette> chosen = loadPalette(archives.source, paletteName);
            if (chosen) {
                chooser.palettes_.push_back(std::move(*chosen));
                entry->second = chooser.palettes_.size() - 1;
            } else {
                chooser.notes_.push_back("warning: " + levelName + ": " +
                                         shown(chosen.error().message, MessageStyle) +
                                         "; its pictures take another palette");
                chooser.noteSaid_.push_back(false);
                use.note = chooser.notes_.size() - 1;
            }
        }
        if (entry->second != 0) {
            use.palette = entry->second;
            // The first level's palette draws what no level names.
            if (chooser.fallback_ == 0) chooser.fallback_ = entry->second;
        } else if (!fresh) {
            continue;  // the failure was said for the level that named the palette first
        }
        const auto name = [&](NameId id) { chooser.byMember_.try_emplace(toUpper(model->text(id)), use); };
        for (const NamedLine& t : model->header.textures) name(t.name);
        for (const ResourceList* list : {&model->sprites, &model->frames, &model->pods}) {
            for (const NamedLine& n : list->names) name(n.name);
        }
        chooser.byMember_.try_emplace(toUpper(s.catalogue.name(level)) + ".CMP", use);
    }
    return chooser;
}

const ChosenPalette& PaletteChooser::forMember(std::string_view memberName) const {
    const auto found = byMember_.find(toUpper(memberName));
    if (found == byMember_.end() || found->second.palette == Fallback) return palettes_[fallback_];
    return palettes_[found->second.palette];
}

std::optional<std::string> PaletteChooser::noteFor(std::string_view memberName) const {
    const auto found = byMember_.find(toUpper(memberName));
    if (found == byMember_.end() || found->second.note == NoNote) return std::nullopt;
    if (noteSaid_[found->second.note]) return std::nullopt;
    noteSaid_[found->second.note] = true;
    return notes_[found->second.note];
}

}  // namespace gob::report
