/*
 * Builds the report's index page and the script file that holds its member table. The page is
 * filled from the session's tallies and catalogue and from the level checks, as nested template
 * data rendered in one go. The member table is kept out of the page: it is streamed to a file of
 * its own, column by column, through one text buffer that is emptied whenever it grows past a
 * block. The page loads that file ahead of the script that shows it, so both have to agree on its
 * name and on the order of the rows.
 */
#include "report/html_index.h"

#include "base/saturating_sum.h"
#include "base/text.h"
#include "base/vocabulary.h"
#include "report/html_source.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

using mustache::data;

// One entry per known extension; the extension list and the two tallies share an index, so a new
// extension needs its place in all three.
data typesData(const ArchiveTallies& t) {
    data types{data::type::list};
    for (std::size_t i = 0; i < TypeExtensions.size(); ++i) {
        data item;
        item.set("extension", std::string(TypeExtensions[i]));
        item.set("members", groupedNumber(t.typeCounts[i]));
        item.set("bytes", groupedNumber(t.typeSizes[i]));
        types.push_back(item);
    }
    return types;
}

// Lists the special files whether or not the archive has them. A missing one gets no "row" key,
// which is how the template can tell the two apart; rows count from 1, so 0 is free to mean not
// found.
data specialData(const Archive& archive) {
    data special{data::type::list};
    for (const std::string_view name : SpecialFiles) {
        data item;
        item.set("name", std::string(name));
        if (const std::int32_t row = findMember(archive, name); row > 0)
            item.set("row", std::to_string(row));
        special.push_back(item);
    }
    return special;
}

// One entry for each checked level with a place in the catalogue. The checks also hold an entry
// for the archive as a whole, which writeIndexPage() takes from the end of the list.
data levelsData(const Session& s, const std::vector<CheckedLevel>& checks) {
    data levels{data::type::list};
    for (const CheckedLevel& c : checks) {
        if (c.place == 0) continue;
        const std::int32_t level = s.catalogue.levelAt(c.place);
        data item;
        item.set("place", std::to_string(c.place));
        item.set("name", archiveUtf8(s.catalogue.name(level)));
        item.set("title", archiveUtf8(s.catalogue.title(level)));
        if (const std::int32_t row = findMember(s.archive, s.catalogue.name(level) + ".LEV");
            row > 0)
            item.set("row", std::to_string(row));
        // Either the counts or the reason is set, not both: a level that could not be checked must
        // not look like one with 0 errors. Counts are set as text and again as flags, as the text
        // "0" alone would not tell the template that there are none.
        if (c.checked) {
            data counts;
            counts.set("errorCount", groupedNumber(c.errors));
            counts.set("warningCount", groupedNumber(c.warnings));
            counts.set("errors", flag(c.errors > 0));
            counts.set("warnings", flag(c.warnings > 0));
            item.set("checked", counts);
        } else {
            item.set("why", archiveUtf8(c.why));
        }
        levels.push_back(item);
    }
    return levels;
}

// Appends one column as a JavaScript array. Text past 64 KiB goes to the file as it builds up, so
// memory stays small for large archives; what is left remains in `text` for the next column, and
// the caller has to write the final rest.
template <class Column>
void writeColumn(std::string& text, ReportFolder::File& out, std::string_view key,
                 const Archive& archive, Column&& column) {
    text += "  ";
    appendJsString(text, key);
    text += ": [";
    for (std::int32_t row = 1; row <= archive.memberCount; ++row) {
        if (row > 1) text += ',';
        // Breaks the line before each sixteenth row, which keeps a big archive from becoming one
        // enormous line; the break falls after a comma, so the array is unchanged.
        if (row % 16 == 0) text += '\n';
        column(text, archive.row(row));
        if (text.size() >= 64 * 1024) {
            out.write(text);
            text.clear();
        }
    }
    // The comma after the last column is allowed in a JavaScript object, so no column needs to
    // know whether it is the last.
    text += "],\n";
}

}  // namespace

// Gives "LEV" for "secbase.lev" and "GZ" for "a.tar.gz"; a name without a dot, or with nothing
// after its last one, gives an empty string.
std::string memberType(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string type;
    for (const char c : name.substr(dot + 1)) type += asciiUpper(c);
    return type;
}

Status writeIndexPage(const HtmlTemplates& templates, ReportFolder& folder, const Session& s,
                      const std::vector<CheckedLevel>& checks,
                      const std::vector<OtherArchive>& others, const GalleryCounts& pictures) {
    data d;
    d.set("textureCount", groupedNumber(static_cast<std::int64_t>(pictures.textures)));
    d.set("spriteCount", groupedNumber(static_cast<std::int64_t>(pictures.sprites)));
    d.set("paletteCount", groupedNumber(static_cast<std::int64_t>(pictures.palettes)));
    d.set("archiveSize", groupedNumber(s.archive.archiveSize));
    d.set("memberCount", groupedNumber(s.archive.memberCount));
    d.set("memberCountPlain", std::to_string(s.archive.memberCount));
    d.set("levelCount", groupedNumber(s.catalogue.levelCount()));
    data with{data::type::list};
    for (const OtherArchive& o : others) {
        data item;
        item.set("name", archiveUtf8(o.name));
        item.set("members", groupedNumber(o.members));
        with.push_back(item);
    }
    d.set("withArchives", with);
    d.set("types", typesData(s.tallies));
    d.set("totalMembers", groupedNumber(saturatingTotal(s.tallies.typeCounts)));
    d.set("totalBytes", groupedNumber(saturatingTotal(s.tallies.typeSizes)));
    d.set("special", specialData(s.archive));
    d.set("levels", levelsData(s, checks));
    d.set("hasLevels", flag(s.catalogue.levelCount() > 0));
    // The last entry stands for the archive as a whole, so `checks` must not be empty and must
    // keep that order.
    const CheckedLevel& whole = checks.back();
    d.set("archiveErrorCount", groupedNumber(whole.errors));
    d.set("archiveWarningCount", groupedNumber(whole.warnings));
    d.set("archiveErrors", flag(whole.errors > 0));
    d.set("archiveWarnings", flag(whole.warnings > 0));
    const std::string body = templates.render("index", d);
    // The scripts are named in loading order: the member data has to be there before the script
    // that shows it.
    PageFrame frame{archiveUtf8(s.archiveFileName), "", "index", {"members.js", "index.js"}};
    return templates.writePage(folder, "index.html", frame,
                               [&](ReportFolder::File& out) { out.write(body); });
}

Status writeMemberData(ReportFolder& folder, const Archive& archive) {
    Result<ReportFolder::File> file = folder.create("members.js");
    if (!file) return file.error();
    std::string text =
        "// The members of the archive, one array per column; row N is index N - 1.\n"
        "\"use strict\";\nwindow.GOB_MEMBERS = {\n";
    std::string utf8;
    writeColumn(text, *file, "name", archive, [&](std::string& t, const MemberEntry& m) {
        // One buffer serves all rows, so it is cleared first. Names are turned into UTF-8 before
        // they are quoted, as the script file is UTF-8 text while the archive's names are not
        // bound to be.
        utf8.clear();
        appendArchiveUtf8(utf8, m.name);
        appendJsString(t, utf8);
    });
    writeColumn(text, *file, "type", archive, [&](std::string& t, const MemberEntry& m) {
        utf8.clear();
        appendArchiveUtf8(utf8, memberType(m.name));
        appendJsString(t, utf8);
    });
    writeColumn(text, *file, "size", archive,
                [](std::string& t, const MemberEntry& m) { t += std::to_string(m.size); });
    writeColumn(text, *file, "offset", archive,
                [](std::string& t, const MemberEntry& m) { t += std::to_string(m.offset); });
    text += "};\n";
    // Writes what the columns left below the block size, together with the closing brace; without
    // it the script would be cut off.
    file->write(text);
    return file->close();
}

}  // namespace gob::report
