// The plain reading of a logic name (the rule of the counting passes, for the checks and the
// map, and the twin of the fast readLogicLine in accel/logic_line_fast.cpp).
#include "level/logic_line.h"

#include <algorithm>

#include "base/text.h"
#include "base/vocabulary.h"

namespace gob {
namespace {

std::string_view cutAtMark(std::string_view text) {
    return text.substr(0, std::min(text.find('\r'), text.find('#')));
}

// `text` without a leading `word` (letters in either case) and the blanks after it.
bool dropPrefix(std::string_view& text, std::string_view word) {
    if (text.size() < word.size() || !equalsUpper(text.substr(0, word.size()), word)) return false;
    text = trimBlanks(text.substr(word.size()));
    return true;
}

}  // namespace

LogicLine classifyLogicName(std::string_view name) {
    LogicLine named;
    name = trimBlanks(cutAtMark(name));
    named.generator = dropPrefix(name, "GENERATOR");
    dropPrefix(name, "ITEM");
    const std::string_view officer = LogicNames[0];
    std::string upper = toUpper(name);
    if (upper.size() == officer.size() + 1 && upper.starts_with(officer)) {
        constexpr std::string_view Colours = "RBY";
        const char last = upper.back();
        const std::size_t colour = Colours.find(last);
        named.keyColour = colour != std::string_view::npos ? static_cast<std::int32_t>(colour)
                          : (last >= '1' && last <= '9')   ? 3
                                                           : -1;
        upper = officer;
    }
    if (upper.size() == 5 && upper.starts_with("CODE")) upper = "CODE";
    for (std::size_t i = 0; i < LogicNames.size(); ++i) {
        if (LogicNames[i] == upper) {
            named.logic = static_cast<std::int32_t>(i);
            break;
        }
    }
    return named;
}

LogicLine classifyLogicLinePlain(std::string_view line) {
    line = trimBlanks(cutAtMark(line));
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    return classifyLogicName(line.substr(blank + 1));
}

}  // namespace gob
