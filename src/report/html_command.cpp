// html: the archive as a folder of static pages to browse and share: an index, one page per
// member, the checks' findings, and the files they need, written complete or not at all.
#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "base/version.h"
#include "report/html_assets.h"
#include "report/html_checks.h"
#include "report/html_files.h"
#include "report/html_index.h"
#include "report/html_level_page.h"
#include "report/html_output.h"
#include "report/html_pages.h"
#include "report/html_source.h"
#include "report/html_text.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

// A binary page shows at most this many bytes from the start of the member. hexDump() writes four
// hex digits of offset a line, which is enough for any offset below 65,536, so this could grow
// that far without changing the dump.
constexpr std::size_t HexBytes = 256;
// A text member of this many pages or more has them written on two threads.
constexpr std::int32_t SplitPages = 8;
constexpr std::string_view TemplateSuffix = ".mustache";

// The facts that binary, text and asset pages begin with. Callers append their own after these, so
// the order of the add() calls is the order of the list.
FactList memberFacts(const Archive& archive, std::int32_t row) {
    const MemberEntry m = archive.row(row);
    FactList facts;
    facts.add("Row", std::to_string(row));
    facts.add("Size", groupedNumber(m.size) + " bytes");
    facts.add("Offset", groupedNumber(m.offset));
    return facts;
}

// Up to HexBytes of the member as offset, hex bytes and their glyphs, 16 bytes a line.
std::string hexDump(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view Hex = "0123456789abcdef";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        // The offset's four hex digits, highest first: at 240 the shifts 12, 8, 4 and 0 give 0, 0,
        // f and 0, so the line begins with 00f0.
        for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(at >> shift) & 15];
        out += "  ";
        std::string glyphs;
        for (std::size_t i = at; i < at + 16; ++i) {
            if (i < bytes.size()) {
                out += Hex[bytes[i] >> 4];
                out += Hex[bytes[i] & 15];
                glyphs += static_cast<char>(bytes[i]);
            } else {
                // A short last line is padded with blanks as wide as the missing bytes, which
                // keeps its glyphs in the column of the lines above. With 20 bytes the second line
                // has 4 bytes and 12 blank places.
                out += "  ";
            }
            out += i == at + 7 ? "  " : " ";
        }
        out += ' ';
        out += archiveUtf8(glyphs);
        out += '\n';
    }
    return out;
}

// Writes the single page of a member that is not shown as text. `problem` is empty for a member
// that is simply binary; text in it marks one whose name promises a text format. A failed or empty
// read of the bytes does not fail the page: the hex keys stay unset and the facts are still
// written.
Status writeBinaryPage(const HtmlTemplates& templates, ReportFolder& folder,
                       const ReadOnlyFile& file, const Archive& archive, std::int32_t row,
                       std::string_view problem) {
    FactList facts = memberFacts(archive, row);
    facts.add("Kind", "binary (it holds zero bytes)");
    mustache::data d;
    d.set("facts", facts.data());
    if (!problem.empty()) d.set("problem", std::string(problem));
    const MemberEntry m = archive.row(row);
    // The buffer is no longer than the member, so the dump of a small one does not run on into the
    // bytes that follow it in the archive.
    std::vector<std::uint8_t> bytes(
        std::min<std::size_t>(HexBytes, static_cast<std::size_t>(m.size)));
    const Result<std::size_t> got = file.readAt(static_cast<std::uint64_t>(m.offset), bytes);
    if (got && *got > 0) {
        // A read may return fewer bytes than asked; without the cut the dump would show the
        // buffer's zeros as if they were the member's.
        bytes.resize(*got);
        d.set("hexBytes", std::to_string(*got));
        d.set("hex", hexDump(bytes));
    }
    const std::string body = templates.render("binary", d);
    PageFrame frame{archiveUtf8(m.name), "../", "binary", {}};
    return templates.writePage(folder, memberPage(row), frame,
                               [&](ReportFolder::File& out) { out.write(body); });
}

// The style sheet, scripts and icon: every built-in file that is no template.
Status writeStaticFiles(ReportFolder& folder) {
    for (const EmbeddedFile& f : embeddedFiles()) {
        // Templates are input to the page writer and have no use in the finished folder, so they
        // are left out by their suffix.
        if (f.name.ends_with(TemplateSuffix)) continue;
        if (Status written = folder.writeFile(f.name, f.bytes); !written) return written;
    }
    return Success;
}

// What writing the member pages leaves behind for the rest of the report. The thread that writes
// the pages fills it, so the others may read it only after that work has been waited for. `paged`
// has to stay sorted by row for the search in pageOf(); it does because writeMemberPages() goes
// through the rows upwards.
struct MemberPages {
    // Of the members of more than one page, where each page starts, by row.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> paged;
    std::int32_t pages = 0;
    std::int32_t undecoded = 0;  // asset members that do not decode

    std::int32_t pageOf(std::int32_t row, std::int32_t line) const {
        const auto found =
            std::lower_bound(paged.begin(), paged.end(), row,
                             [](const auto& p, std::int32_t r) { return p.first < r; });
        // Members of a single page are not recorded, so a row that is not found means page 1,
        // whatever the line.
        if (found == paged.end() || found->first != row) return 1;
        TextLayout layout;
        layout.pageStarts = found->second;
        return layout.pageOf(line);
    }
};

// What the member pages are written with. Their palettes are chosen once the levels are
// checked, while the first pages are being written: a page that shows an asset waits for them.
// A long text member's later pages are written beside its first ones, with templates of
// their own.
struct MemberWork {
    const HtmlTemplates& templates;
    const HtmlTemplates& helperTemplates;
    ReportFolder& folder;
    const ReadOnlyFile& file;
    const Archive& archive;
    const AssetSource& source;
    Galleries& galleries;
    // Shared, because get() is called again for each member that needs assets, and a plain future
    // gives its value only once.
    std::shared_future<const PaletteChooser*> palettes;

    // Blocks until the palettes are set. If their promise is destroyed first, get() throws, which
    // ends the member pages instead of leaving them waiting.
    AssetPages assets() const {
        return {templates, folder, file, archive, source, *palettes.get(), galleries};
    }
};

// A text member's pages; a 3DO or VUE with its figure above the lines.
Status writeTextMember(const MemberWork& work, std::int32_t row, AssetKind kind,
                       const TextLayout& layout, MemberPages& pages) {
    FactList facts = memberFacts(work.archive, row);
    TextAssetFigure figure;
    if (isTextAsset(kind)) {
        const LineLink lineLink = [&](std::int32_t line) {
            // The link is used from a page in the members' own folder, so the first two characters
            // of the path, the folder and its slash, are cut off. The page is looked up from the
            // line because a long member is spread over several pages.
            return memberPage(row, layout.pageOf(line)).substr(2) + "#L" + std::to_string(line);
        };
        // Only a 3DO or VUE gets here and may wait for the palettes; plain text goes on while the
        // levels are still being checked.
        AssetPages assets = work.assets();
        figure = textAssetFigure(assets, row, kind, facts, lineLink);
        if (!figure.problem.empty()) ++pages.undecoded;
    } else {
        facts.add("Kind", "text");
    }
    facts.add("Lines", groupedNumber(layout.lines));
    mustache::data d;
    d.set("facts", facts.data());
    if (!figure.problem.empty()) d.set("problem", archiveUtf8(figure.problem));
    mustache::data notes{mustache::data::type::list};
    for (const std::string& n : figure.notes) notes.push_back(archiveUtf8(n));
    d.set("notes", notes);
    d.set("hasNotes", flag(!figure.notes.empty()));
    d.set("hasFigure", flag(!figure.html.empty()));
    d.set("figure", figure.html);
    // Only members of several pages are recorded, as pageOf() takes a missing row to mean page 1.
    if (layout.pages() > 1) pages.paged.emplace_back(row, layout.pageStarts);
    pages.pages += layout.pages();
    // Short members are not worth a second thread, and one without `noComments` set is written in
    // a single run from its first page to its last.
    if (layout.pages() < SplitPages || !layout.noComments)
        return writeTextPages(work.templates, work.folder, work.file, work.archive, row, layout, d);
    // The first half is rounded down: of 9 pages this thread writes 1 to 4 and the helper 5 to 9.
    // The job captures this function's locals by reference, so it has to end before the function
    // returns. With both launch flags the library may also run it inside get() rather than on a
    // thread.
    const std::int32_t half = layout.pages() / 2;
    std::future<Status> later = std::async(std::launch::async | std::launch::deferred, [&] {
        return writeTextPages(work.helperTemplates, work.folder, work.file, work.archive, row,
                              layout, d, {half + 1, layout.pages()});
    });
    const Status first = writeTextPages(work.templates, work.folder, work.file, work.archive, row,
                                        layout, d, {1, half});
    // Collected even when the first half failed, since the job still uses the locals here. If both
    // halves fail, the error of the earlier pages is the one returned.
    const Status second = later.get();
    return first ? second : first;
}

// Goes through the rows from 1 upwards and gives each member its pages: an asset that is not text
// gets one asset page, a member laid out as binary one hex page, any other its text pages. A
// member that does not decode is counted and still has a page; an error to read or write ends the
// run. Runs beside the level checks, so it touches only what `work` and `pages` hold.
Status writeMemberPages(const MemberWork& work, MemberPages& pages) {
    const Archive& archive = work.archive;
    for (std::int32_t row = 1; row <= archive.memberCount && archive.hasRow(row); ++row) {
        if (ReportFolder::interrupted()) return Error{"interrupted"};
        const AssetKind kind = assetKindOf(archive.row(row).name);
        Status written = Success;
        if (kind != AssetKind::None && !isTextAsset(kind)) {
            AssetPages assets = work.assets();
            const Result<bool> decoded =
                writeAssetPage(assets, row, kind, memberFacts(archive, row));
            // Two outcomes are kept apart: an error means the page could not be made and stops the
            // report, while false means the page was made but its asset does not decode.
            if (!decoded) return decoded.error();
            ++pages.pages;
            if (!*decoded) ++pages.undecoded;
        } else {
            const TextLayout layout = layOutText(work.file, archive, row);
            if (!layout.readError.empty()) return Error{layout.readError};
            if (layout.binary) {
                // Zero bytes are a problem only where the name promises a text format; a member of
                // no known kind is just binary and is not counted as undecoded.
                const std::string problem =
                    kind == AssetKind::None
                        ? std::string()
                        : "it is a text format, and the member holds zero bytes";
                if (!problem.empty()) ++pages.undecoded;
                written =
                    writeBinaryPage(work.templates, work.folder, work.file, archive, row, problem);
                ++pages.pages;
            } else {
                written = writeTextMember(work, row, kind, layout, pages);
            }
        }
        if (!written) return written;
    }
    return Success;
}

}  // namespace

// Runs the command and returns the exit code: 1 with a message on failure, 0 once the folder is
// committed. Arguments are checked before the output folder is begun. Then the member pages are
// written on one thread while this one checks the levels; choosing the palettes lets waiting
// member pages go on, and the level pages in turn wait for the members. The pages that need the
// members' results come after that, and commit() is last.
int runHtml(Output& o, const std::string& archive, const HtmlOptions& options) {
    Result<std::unique_ptr<AssetArchives>> opened = openAssetArchives(archive, options.with);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    AssetArchives& archives = **opened;
    Session& s = archives.main;
    FileIndex files;
    files.addArchive(s.archive);
    std::vector<OtherArchive> others;
    for (std::size_t i = 0; i < archives.with.size(); ++i) {
        files.addArchive(archives.with[i]->archive);
        files.withOthers = true;
        // The archives opened for --with are in the order of the options, so the same index gives
        // the name as typed and the archive it opened.
        others.push_back({options.with[i], archives.with[i]->archive.memberCount});
    }
    if (!options.palette.empty() && !files.has(options.palette)) {
        complain(o.err, "no member named " + options.palette + " in the archive" +
                            (options.with.empty() ? "" : " or a --with archive"));
        return 1;
    }
    // Holds the chooser from either source, the option here or the levels further down. The member
    // pages get a pointer to it, so it must not be replaced once the promise is set, and it is
    // declared before their future so that it outlives them.
    std::optional<PaletteChooser> given;
    if (!options.palette.empty()) {
        Result<PaletteChooser> chosen = PaletteChooser::given(archives.source, options.palette);
        if (!chosen) {
            complain(o.err, chosen.error().message);
            return 1;
        }
        given = std::move(*chosen);
    }

    // The member pages are written on a thread of their own, with templates of their own.
    Result<HtmlTemplates> templates = HtmlTemplates::load(
        "gobreport " + std::string(ProgramVersion), archiveUtf8(s.archiveFileName));
    Result<HtmlTemplates> memberTemplates = HtmlTemplates::load(
        "gobreport " + std::string(ProgramVersion), archiveUtf8(s.archiveFileName));
    Result<HtmlTemplates> helperTemplates = HtmlTemplates::load(
        "gobreport " + std::string(ProgramVersion), archiveUtf8(s.archiveFileName));
    for (const Result<HtmlTemplates>* loaded : {&templates, &memberTemplates, &helperTemplates}) {
        if (!*loaded) {
            complain(o.err, loaded->error().message);
            return 1;
        }
    }
    Result<ReportFolder> folder =
        ReportFolder::begin(options.outputPath, options.force, s.archivePath);
    if (!folder) {
        complain(o.err, folder.error().message);
        return 1;
    }
    templates->setGalleries(galleryLinks());
    memberTemplates->setGalleries(galleryLinks());
    helperTemplates->setGalleries(galleryLinks());
    Result<ReadOnlyFile> file = ReadOnlyFile::open(s.archivePath);
    if (!file) {
        complain(o.err, file.error().message);
        return 1;
    }
    // Both are filled by the thread of the member pages. Until awaitMembers() has returned,
    // nothing on this thread may read them, and that includes calls through `pageOf`.
    Galleries galleries;
    MemberPages pages;
    const LinePage pageOf = [&](std::int32_t row, std::int32_t line) {
        return pages.pageOf(row, line);
    };
    // The member pages are written while the levels are checked and their pages drawn; each
    // level page waits for them before its findings, whose links go to the members' pages.
    std::optional<std::promise<const PaletteChooser*>> palettes(std::in_place);
    const MemberWork work{
        *memberTemplates, *helperTemplates, *folder,   *file,
        s.archive,        archives.source,  galleries, palettes->get_future().share()};
    // Declared after everything the job refers to: destroying a future of std::async waits for its
    // thread, and locals are destroyed in reverse order, so the job ends before what it uses is
    // gone.
    std::future<Status> memberPages;
    // Should this end before the palettes are chosen, their promise is broken first: a page
    // waiting for them ends, and then the member pages are waited for.
    struct BreakFirst {
        std::optional<std::promise<const PaletteChooser*>>& promise;
        // Runs before the destructor of `memberPages`, being declared after it. Once the value is
        // set, the reset changes nothing for those who hold the shared future.
        ~BreakFirst() { promise.reset(); }
    } breakFirst{palettes};
    Status done = folder->makeFolder("m");
    // The pages go into this folder, so it must exist before the thread starts. If it could not be
    // made, the future stays invalid, which awaitMembers() allows for.
    if (done)
        memberPages = std::async(std::launch::async | std::launch::deferred,
                                 [&] { return writeMemberPages(work, pages); });
    KeptModel kept;
    const std::vector<CheckedLevel> checks = checkEveryLevel(s, files, &kept);
    if (!given) {
        std::vector<LevelNames> named;
        for (const CheckedLevel& c : checks) named.push_back(c.named);
        given = PaletteChooser::byLevels(archives.source, named);
    }
    // From here the asset pages can be drawn. If the library put the member job off until get(),
    // this still comes first, so the job does not wait for a value that only its own thread could
    // set.
    palettes->set_value(&*given);
    std::optional<Status> membersWritten;
    const MembersWritten awaitMembers = [&]() -> Status {
        // A future gives its result only once, but this is asked for by the level pages and again
        // below, so the first answer is kept.
        if (!membersWritten) membersWritten = memberPages.valid() ? memberPages.get() : Success;
        return *membersWritten;
    };
    if (done) done = writeLevelPages(*templates, *folder, s, checks, pageOf, awaitMembers, &kept);
    // Waits even when the level pages failed, so that the thread is done before its results are
    // read or this function ends. An earlier error is kept over one from the members.
    if (Status members = awaitMembers(); done && !members) done = members;
    if (done) done = writeChecksPage(*templates, *folder, s, checks, pageOf);
    if (done) done = writeGalleries(*templates, *folder, galleries);
    const GalleryCounts pictures{galleries.textures.size(), galleries.sprites.size(),
                                 galleries.palettes.size()};
    if (done) done = writeIndexPage(*templates, *folder, s, checks, others, pictures);
    if (done) done = writeMemberData(*folder, s.archive);
    if (done) done = writeStaticFiles(*folder);
    // The last step that can fail: an error in any step before it skips the commit, which is why
    // the message can say that the output is as it was.
    if (done) done = folder->commit();
    if (!done) {
        complain(o.err, done.error().message + "; " + options.outputPath + " is as it was");
        return 1;
    }
    o.out << shown(options.outputPath, o.style) << "/index.html: " << s.archive.memberCount
          << (s.archive.memberCount == 1 ? " member" : " members") << " on " << pages.pages
          << (pages.pages == 1 ? " page" : " pages");
    if (pages.undecoded > 0) {
        o.out << ", " << pages.undecoded
              << (pages.undecoded == 1 ? " does not decode (its page says why)"
                                       : " do not decode (their pages say why)");
    }
    o.out << '\n';
    return 0;
}

}  // namespace gob::report
