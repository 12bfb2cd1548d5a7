// The level catalogue: ".LEV" members give the levels, "JEDI.LVL" their titles and order.
#include "level/catalogue.h"

#include <string>
#include <string_view>

#include "base/text.h"
#include "archive/member_reader.h"

namespace gob {
namespace {

constexpr std::string_view LevelSuffix = ".LEV";
constexpr std::string_view LevelListName = "JEDI.LVL";
constexpr std::string_view LevelsWord = "LEVELS";

bool endsWithLevelSuffix(std::string_view name) {
    if (name.size() < LevelSuffix.size()) return false;
    return equalsUpper(name.substr(name.size() - LevelSuffix.size()), LevelSuffix);
}

bool startsWithLevelsWord(std::string_view text) {
    if (text.size() < LevelsWord.size()) return false;
    return equalsUpper(text.substr(0, LevelsWord.size()), LevelsWord);
}

// The base name field of a list line: the text after the first comma, up to a second comma.
// Without a second comma the field runs to the line's end; a carriage return left there by
// CR LF line ends is not part of the name.
std::string_view keyField(std::string_view rest) {
    const auto comma = rest.find(',');
    if (comma != std::string_view::npos) return trimBlanks(rest.substr(0, comma));
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    return trimBlanks(rest);
}

}  // namespace

std::optional<LevelListLine> readLevelListLine(std::string_view line) {
    const std::string_view text = trimBlanks(line);
    if (text.empty() || text.front() == '#') return std::nullopt;
    // "LEVELS n" announces the count; the number is not needed.
    if (startsWithLevelsWord(text)) return std::nullopt;
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(comma + 1);
    if (rest.empty()) return std::nullopt;
    return LevelListLine{trimBlanks(text.substr(0, comma)), keyField(rest)};
}

LevelCatalogue collectLevelNames(const Archive& archive) {
    LevelCatalogue catalogue;
    for (const MemberEntry& member : archive.members) {
        if (!endsWithLevelSuffix(member.name)) continue;
        // A name with two dots contributes only the text before the first.
        catalogue.levelNames.emplace_back(member.name.substr(0, member.name.find('.')));
    }
    catalogue.levelTitles.assign(catalogue.levelNames.size(), std::string());
    catalogue.levelOrder.resize(catalogue.levelNames.size());
    for (std::size_t i = 0; i < catalogue.levelOrder.size(); ++i) {
        catalogue.levelOrder[i] = static_cast<std::int32_t>(i + 1);
    }
    return catalogue;
}

LevelListApplier::LevelListApplier(LevelCatalogue& catalogue)
    : catalogue_(catalogue), hasPlace_(catalogue.levelNames.size(), false) {}

void LevelListApplier::line(std::string_view line) {
    const std::optional<LevelListLine> entry = readLevelListLine(line);
    if (!entry) return;
    const auto [title, key] = *entry;
    // Every level of that name is tried: two members may share a base name.
    for (std::size_t i = 0; i < catalogue_.levelNames.size(); ++i) {
        if (hasPlace_[i] || !equalsUpper(catalogue_.levelNames[i], key)) continue;
        hasPlace_[i] = true;
        catalogue_.levelTitles[i] = std::string(title);
        placed_.push_back(static_cast<std::int32_t>(i + 1));
    }
}

void LevelListApplier::finish() {
    std::vector<std::int32_t> order = placed_;
    for (std::size_t i = 0; i < hasPlace_.size(); ++i) {
        if (!hasPlace_[i]) order.push_back(static_cast<std::int32_t>(i + 1));
    }
    catalogue_.levelOrder = std::move(order);
}

LevelCatalogue buildCatalogue(std::string_view archivePath, const Archive& archive) {
    LevelCatalogue catalogue = collectLevelNames(archive);
    if (findMember(archive, LevelListName) == 0) return catalogue;

    LevelListApplier applier(catalogue);
    MemberReader reader;
    reader.openMember(archivePath, archive, LevelListName);
    std::string_view line;
    while (reader.nextLine(line)) applier.line(line);
    reader.closeMember();
    applier.finish();
    return catalogue;
}

}  // namespace gob
