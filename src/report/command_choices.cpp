// The options that name one of a few choices, read into what the commands take.
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "report/report_commands.h"

namespace gob::report {
namespace {

// Maps option words and file names to the map formats and difficulty indexes the commands take,
// and answers nullopt for a word it does not know. mapFormatNamed and difficultyOf want an exact,
// lower or upper case match as spelled, while mapFormatOf looks at the end of a file name through
// endsWithUpper.
bool endsWithUpper(std::string_view name, std::string_view suffix) {
    // The length test must come first: for "a" and ".SVG" the subtraction would wrap around and
    // substr would throw std::out_of_range.
    return name.size() >= suffix.size() &&
           equalsUpper(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

std::optional<MapFormat> mapFormatNamed(std::string_view name) {
    if (name == "svg") return MapFormat::Svg;
    if (name == "png") return MapFormat::Png;
    if (name == "pdf") return MapFormat::Pdf;
    return std::nullopt;
}

std::optional<MapFormat> mapFormatOf(std::string_view fileName) {
    if (endsWithUpper(fileName, ".SVG")) return MapFormat::Svg;
    if (endsWithUpper(fileName, ".PNG")) return MapFormat::Png;
    if (endsWithUpper(fileName, ".PDF")) return MapFormat::Pdf;
    return std::nullopt;
}

// The result is the word's index in DifficultyNames, so the order of that array decides the
// number.
std::optional<int> difficultyOf(std::string_view name) {
    for (std::size_t d = 0; d < DifficultyNames.size(); ++d) {
        if (DifficultyNames[d] == name) return static_cast<int>(d);
    }
    return std::nullopt;
}

}  // namespace gob::report
