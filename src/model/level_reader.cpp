// Feeds a level's three members to their readers, from the archive or from texts.
#include "model/level_reader.h"

#include <string>

#include "archive/member_reader.h"
#include "model/member_readers.h"

namespace gob {
namespace {

constexpr std::array<std::string_view, LevelMemberCount> Suffixes = {".LEV", ".O", ".INF"};

template <class Reader>
void readText(Reader& reader, std::string_view text) {
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        if (feed == std::string_view::npos) {
            reader.line(text);  // a last line without its line feed
            break;
        }
        reader.line(text.substr(0, feed));
        text.remove_prefix(feed + 1);
    }
    reader.finish();
}

void noteMissingMembers(LevelModel& m) {
    const std::string& lev = m.memberNames[0];
    if (!m.present[0]) {
        m.findings.add(lev, 0, Severity::Error, check_id::Members,
                       "level " + model::quoted(m.levelName) + " has no " + lev + " member");
    }
    for (std::size_t i = 1; i < LevelMemberCount; ++i) {
        if (m.present[i]) continue;
        m.findings.add(m.present[0] ? lev : m.memberNames[i], m.present[0] ? 1 : 0,
                       Severity::Warning, check_id::Members,
                       "level " + model::quoted(m.levelName) + " has no " + m.memberNames[i] +
                           " member");
    }
}

void startModel(LevelModel& m, std::string_view levelName) {
    m.levelName = std::string(levelName);
    for (std::size_t i = 0; i < LevelMemberCount; ++i)
        m.memberNames[i] = m.levelName + std::string(Suffixes[i]);
}

}  // namespace

LevelModel readLevelModelFromText(std::string_view levelName, const LevelTexts& texts) {
    LevelModel m;
    startModel(m, levelName);
    m.present = {texts.lev.has_value(), texts.obj.has_value(), texts.inf.has_value()};
    noteMissingMembers(m);
    {
        model::LevReader r(m);
        readText(r, texts.lev.value_or(""));
    }
    {
        model::ObjectReader r(m);
        readText(r, texts.obj.value_or(""));
    }
    {
        model::InfReader r(m);
        readText(r, texts.inf.value_or(""));
    }
    return m;
}

namespace {

template <class Reader>
std::optional<Error> readMember(LevelModel& m, Reader& reader, const LevelSource& source,
                                std::int32_t row) {
    MemberReader member;
    member.openRow(source.archivePath, source.archive, row);
    std::string_view line;
    while (member.nextLine(line)) reader.line(line);
    const auto ioError = member.ioError();
    member.closeMember();
    if (ioError) return Error{*ioError};
    reader.finish();
    (void)m;
    return std::nullopt;
}

}  // namespace

Result<LevelModel> readLevelModel(const LevelSource& source, std::int32_t level) {
    LevelModel m;
    startModel(m, source.catalogue.name(level));
    std::array<std::int32_t, LevelMemberCount> rows{};
    for (std::size_t i = 0; i < LevelMemberCount; ++i) {
        rows[i] = findMember(source.archive, m.memberNames[i]);
        m.present[i] = rows[i] != 0;
        if (m.present[i]) m.memberNames[i] = std::string(source.archive.row(rows[i]).name.view());
    }
    noteMissingMembers(m);
    std::optional<Error> failed;
    {
        model::LevReader r(m);
        failed = readMember(m, r, source, rows[0]);
    }
    if (!failed) {
        model::ObjectReader r(m);
        failed = readMember(m, r, source, rows[1]);
    }
    if (!failed) {
        model::InfReader r(m);
        failed = readMember(m, r, source, rows[2]);
    }
    if (failed) return *failed;
    return m;
}

}  // namespace gob
