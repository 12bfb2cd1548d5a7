// The commands of gobreport. Each writes its answer to `out` and its messages to `err`, and
// returns the exit status: 0 done, 1 when the archive, a member or a level cannot be had or
// a write fails.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_budget.h"
#include "report/map_scene.h"
#include "report/report_text.h"

namespace gob {
struct Session;
}

namespace gob::report {

struct AssetArchives;

// The exit status of a usage error.
inline constexpr int UsageStatus = 2;

// Where a command writes, and how.
struct Output {
    std::ostream& out;
    std::ostream& err;
    TextStyle style;
    bool json = false;
};

// "gobreport: " and the message, on standard error. Whatever the message holds (a member
// name inside an error of a lower layer, say), no control byte reaches the terminal raw.
void complain(std::ostream& err, std::string_view message);

// Each command that opens its archive by path also runs on one already open (a caller that
// runs several commands on one archive opens it once).
int runSummary(Output& o, const std::string& archive);
int runSummary(Output& o, const Session& session);
int runList(Output& o, const std::string& archive);
int runList(Output& o, const Session& session);
int runCat(Output& o, const std::string& archive, const std::string& member);

struct ExtractOptions {
    std::string member;
    std::string outputPath;  // empty: the member's safe default name; "-": standard output
    bool force = false;      // replace the default name's file; binary bytes onto a terminal
};
int runExtract(Output& o, const std::string& archive, const ExtractOptions& options);

int runLevel(Output& o, const std::string& archive, const std::string& level, bool fast);
// The session's level statistics are those of the level afterwards.
int runLevel(Output& o, Session& session, const std::string& level, bool fast);
// runLevel in its two steps, for one scan written in several forms: scanChosenLevel() scans the
// level into the session's statistics and gives its place, or says on o.err why it cannot;
// writeLevel() then writes them as runLevel does (JSON when o.json) and returns its status.
std::optional<std::int32_t> scanChosenLevel(Output& o, Session& session, const std::string& level,
                                            bool fast);
int writeLevel(Output& o, const Session& session, std::int32_t place, bool fast);

struct GrepOptions {
    std::string text;
    std::vector<std::string> members;  // none: every text member
    bool matchCase = false;
    bool countOnly = false;
};
int runGrep(Output& o, const std::string& archive, const GrepOptions& options);
int runGrep(Output& o, const Session& session, const GrepOptions& options);

enum class CheckFormat : std::uint8_t { Text, Json, Sarif, Github };

// "json", "sarif" or "github"; anything else is text.
CheckFormat checkFormatOf(std::string_view name);

struct CheckOptions {
    std::vector<std::string> levels;  // none: every level
    std::vector<std::string> with;    // archives whose members count as present
    bool werror = false;
    CheckFormat format = CheckFormat::Text;
    std::vector<std::string> select;  // none: every id
    std::vector<std::string> ignore;
    std::string prefix;  // put before every member name ("mod/")
    std::size_t modelBudget = DefaultModelBudget;  // the memory a level's model may take
};
// Status 0 when nothing was found but warnings, 1 when an error was (or a warning, with
// werror), 2 when the check could not be done: the archive, a --with archive or a level
// cannot be had, a level cannot be read, or its model would take more memory than its
// budget (a hostile level: nothing is reported for it).
int runCheck(Output& o, const std::string& archive, const CheckOptions& options);
// The --with archives are those already open beside the main one; options.with is not read.
int runCheck(Output& o, const AssetArchives& archives, const CheckOptions& options);
// runCheck on an open archive in its two steps, for one check written in several formats.
// find() checks; when the check cannot be done it says why on o.err and returns false.
// write() then writes what was found in options.format (the other options as find() had
// them) and returns runCheck's status. The archives must outlive what was found.
class ArchiveCheck {
  public:
    ArchiveCheck();
    ~ArchiveCheck();
    ArchiveCheck(const ArchiveCheck&) = delete;
    ArchiveCheck& operator=(const ArchiveCheck&) = delete;

    bool find(Output& o, const AssetArchives& archives, const CheckOptions& options);
    int write(Output& o, const CheckOptions& options) const;

  private:
    struct Found;
    std::unique_ptr<Found> found_;
};

enum class MapFormat : std::uint8_t { Svg, Png, Pdf };

// "svg", "png" or "pdf".
std::optional<MapFormat> mapFormatNamed(std::string_view name);
// By the name's extension, in any letter case; nothing for any other name.
std::optional<MapFormat> mapFormatOf(std::string_view fileName);

struct MapCommand {
    std::string level;
    std::string outputPath;           // "-": standard output
    std::optional<MapFormat> format;  // none: by the output's extension
    bool force = false;               // write onto a terminal
    MapOptions options;
};
int runMap(Output& o, const std::string& archive, const MapCommand& command);

struct ExportOptions {
    std::vector<std::string> members;  // none: every member
    std::string directory;
    std::string palette;  // a PAL member for every picture
    std::string level;    // the palette of this level for every picture
    std::vector<std::string> with;  // archives the palettes and textures may come from
    bool force = false;
    bool progress = false;  // a progress line on standard error (a terminal)
};
// Status 0 when every member was exported, 1 when one could not be (the others are written).
int runExport(Output& o, const std::string& archive, const ExportOptions& options);

struct SheetOptions {
    std::string outputPath;
    std::string kind = "textures";  // textures, frames, sprites or palettes
    std::string palette;
    std::vector<std::string> with;
};
int runSheet(Output& o, const std::string& archive, const SheetOptions& options);
struct ShowOptions {
    std::string member;
    std::vector<std::string> with;  // archives to find the member (by name) and its textures in
};
// What a member is and holds, from its decoder. Status 1 also when the member does not
// decode: the message says why.
int runShow(Output& o, const std::string& archive, const ShowOptions& options);

struct HtmlOptions {
    std::string outputPath;         // the report's folder
    std::vector<std::string> with;  // archives whose members count as present (no pages)
    std::string palette;            // a PAL member of the archive or of a --with archive
    bool force = false;             // replace an earlier report in that folder
};
// Writes the report folder complete or not at all; status 1 when the archive, a --with
// archive or the palette cannot be had, or the folder cannot be written.
int runHtml(Output& o, const std::string& archive, const HtmlOptions& options);

// The names of the difficulties, easy first.
inline constexpr std::array<std::string_view, 3> DifficultyNames = {"easy", "medium", "hard"};

// "easy", "medium" or "hard" as 0, 1 or 2.
std::optional<int> difficultyOf(std::string_view name);

}  // namespace gob::report
