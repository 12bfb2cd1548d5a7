// What a "LOGIC:" or "TYPE:" line of an object member names, read from the line's bytes as
// written: letters match in either case, with no upper-cased copy of the line.
#pragma once

#include <cstdint>
#include <string_view>

namespace gob {

struct LogicLine {
    bool generator = false;       // the name began with GENERATOR (a generator line)
    std::int32_t keyColour = -1;  // an officer's key: 0 R, 1 B, 2 Y, 3 a digit 1 to 9; or -1
    std::int32_t logic = -1;      // the index in LogicNames, or -1 when it names none of them
};

// The line is cut at its first carriage return or '#' and trimmed of blanks; the name is
// what follows its first blank, blanks skipped. A leading GENERATOR, then a leading ITEM,
// are dropped with the blanks after them (a bare GENERATOR is a generator naming nothing).
// I_OFFICER and one more byte is I_OFFICER, that byte giving the key colour; CODE and one
// more byte is CODE. A line without a blank names nothing, not even a generator.
// The bytes are read by a fast form that classifyLogicName's plain reading holds to.
// Written through a reference: a returned struct of these fields is packed into a register
// through memory, and the load of two stores stalls.
void readLogicLine(std::string_view line, LogicLine& named);

}  // namespace gob

namespace gob {

// The one reading of a logic name, the counting passes' rule in plain form, for the checks,
// the map and as the reference of readLogicLine: `name` is the text after the line's first
// blank (or after "LOGIC:" / "TYPE:"), cut at its first carriage return or "#" and trimmed of
// blanks here. A GENERATOR prefix, then an ITEM prefix, are dropped as readLogicLine drops
// them; `generator` says whether the first was there.
LogicLine classifyLogicName(std::string_view name);

// What a whole "LOGIC:" / "TYPE:" line names in the plain reading: the line cut at its first
// carriage return or "#", trimmed, and the name after its first blank; nothing without one.
LogicLine classifyLogicLinePlain(std::string_view line);

}  // namespace gob
