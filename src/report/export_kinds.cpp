/*
 * Sorts archive members by extension into the kinds an export handles and names the files they
 * become. The kind decides which converter a caller picks and whether a palette matters, while the
 * file name is worked out separately from the whole member name.
 */
#include "report/export_kinds.h"

#include <array>
#include <utility>

#include "archive/extraction.h"
#include "base/text.h"

namespace gob::report {

ExportKind exportKindOf(std::string_view memberName) {
    static constexpr std::array<std::pair<std::string_view, ExportKind>, 9> Kinds = {{
        {".BM", ExportKind::Bm},
        {".FME", ExportKind::Fme},
        {".WAX", ExportKind::Wax},
        {".PAL", ExportKind::Pal},
        {".CMP", ExportKind::Cmp},
        {".VOC", ExportKind::Voc},
        {".GMD", ExportKind::Gmd},
        {".3DO", ExportKind::Model},
        {".VUE", ExportKind::Vue},
    }};
    // The last dot counts and stays in the extension, so "a.b.bm" gives ".BM"; a name ending in a
    // dot gives ".", which matches no entry and is copied.
    const std::size_t dot = memberName.rfind('.');
    if (dot == std::string_view::npos) return ExportKind::Copy;
    const std::string extension = toUpper(memberName.substr(dot));
    for (const auto& [text, kind] : Kinds) {
        if (extension == text) return kind;
    }
    return ExportKind::Copy;
}

bool usesPalette(ExportKind kind) {
    // Pal is left out because its pictures are drawn in the colours it holds itself.
    return kind == ExportKind::Bm || kind == ExportKind::Fme || kind == ExportKind::Wax ||
           kind == ExportKind::Cmp || kind == ExportKind::Model;
}

std::string exportFileName(std::string_view memberName, std::int32_t row) {
    // The fallback carries the row so that nameless members stay apart: row 7 becomes "member-7".
    if (const std::optional<std::string> safe = safeOutputName(memberName)) return *safe;
    return "member-" + std::to_string(row);
}

}  // namespace gob::report
