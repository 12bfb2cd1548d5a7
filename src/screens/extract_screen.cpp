#include "screens/extract_screen.h"

#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "archive/extraction.h"
#include "archive/file_layer.h"
#include "ui/line_input.h"
#include "ui/selection_box.h"
#include "screens/viewer_screen.h"

namespace gob {
namespace {

constexpr int TextFg = 7, TextBg = 0;
constexpr int PromptRow = 5, PromptCol = 2;

enum class ExistsChoice { Abort, ChangeFilename, Overwrite };

// The warning for an existing entry and the box that asks what to do about it.
ExistsChoice askAboutExisting(Console& console, std::string_view outputName) {
    Screen& screen = console.screen();
    screen.write("WARNING!! ");
    screen.writeGlyphs(outputName);
    screen.writeLine(" Already Exist in Directory!");
    const std::vector<std::string> choices{"Abort", "Change Filename", "Overwrite"};
    const int result = selectionBox(console, "* File Exists *", choices, MainMenuGeometry);
    screen.setColour(TextFg, TextBg);
    if (result == 2) return ExistsChoice::ChangeFilename;
    if (result == 3) return ExistsChoice::Overwrite;
    return ExistsChoice::Abort;
}

std::string askForName(Console& console) {
    console.screen().locate(PromptRow, PromptCol);
    return lineInput(console, "New Filename:");
}

// One line saying what went wrong, a key, and back to the summary.
void refuse(Console& console, std::string_view message) {
    console.screen().writeLine(message);
    console.waitKey();
}

// The name check: settles the name to write, or nothing when the user gave up or the
// name cannot be used (already answered on the screen).
std::optional<std::string> settleOutputName(Console& console, std::string_view memberName) {
    Screen& screen = console.screen();
    // A member name that is no plain file name (a path, a drive, "..") is never used as it
    // stands: the user names the file instead.
    std::optional<std::string> outputName = safeOutputName(memberName);
    while (true) {
        screen.clear();
        if (!outputName) {
            outputName = askForName(console);
            continue;
        }
        if (hasWildcard(*outputName)) {
            refuse(console, "Wildcards * and ? Not Allowed in Filename!");
            return std::nullopt;
        }
        if (!fileExists(*outputName)) return outputName;
        switch (askAboutExisting(console, *outputName)) {
            case ExistsChoice::Abort:
                return std::nullopt;
            case ExistsChoice::Overwrite:
                return outputName;
            case ExistsChoice::ChangeFilename:
                outputName = askForName(console);
                break;
        }
    }
}

}  // namespace

void runExtract(Console& console, const Session& session) {
    const std::int32_t row = chooseMember(console, "Extract File", session.archive);
    if (row == 0) return;
    const MemberEntry& member = session.archive.row(row);
    const std::optional<std::string> outputName = settleOutputName(console, member.name);
    if (!outputName) return;

    Screen& screen = console.screen();
    screen.write("Extracting ");
    screen.writeGlyphs(member.name);
    screen.lineEnd();
    screen.writeLine("Length:" + formatPlain(member.size));
    if (const Result<Placement> target = checkTarget(*outputName, session.archivePath); !target) {
        refuse(console, target.error().message);
        return;
    }
    if (const Result<std::int64_t> written =
            extractMember(session.archivePath, session.archive, row, *outputName);
        !written) {
        refuse(console, written.error().message);
        return;
    }
    screen.writeLine("Finished... Press any key");
    console.waitKey();
}

}  // namespace gob
