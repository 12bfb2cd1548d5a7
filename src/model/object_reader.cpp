// The ".O" reader: the resource lists, then each CLASS: line with its SEQ block of logics.
#include <limits>
#include <string>

#include "base/text.h"
#include "level/difficulty.h"
#include "model/accel/object_lines.h"
#include "model/accel/usual_lines.h"
#include "model/huge_pages.h"
#include "model/member_readers.h"

namespace gob::model {
namespace {

// Marks a coordinate that was not read, so that a missing X: differs from "X: 0".
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Pairs a key as written in the file with its bit in the `given` and `bad` masks of an object.
struct ObjectKey {
    std::string_view text;
    ObjectField field;
};
constexpr std::array<ObjectKey, 9> ObjectKeys = {{
    {"CLASS:", ObjectField::Class},
    {"DATA:", ObjectField::Data},
    {"X:", ObjectField::X},
    {"Y:", ObjectField::Y},
    {"Z:", ObjectField::Z},
    {"PCH:", ObjectField::Pitch},
    {"YAW:", ObjectField::Yaw},
    {"ROL:", ObjectField::Roll},
    {"DIFF:", ObjectField::Diff},
}};
// Built from the table, so a key added there is also required by the missing-field test in
// objectLine.
constexpr std::uint16_t AllObjectFields = [] {
    std::uint16_t all = 0;
    for (const ObjectKey& k : ObjectKeys) all |= static_cast<std::uint16_t>(k.field);
    return all;
}();

// The resource list a header keyword (count or name line) belongs to.
ResourceList* resourceList(LevelModel& m, std::string_view key, bool& nameLine) {
    struct Entry {
        std::string_view count;
        std::string_view name;
        ResourceList LevelModel::*list;
    };
    static constexpr std::array<Entry, 4> Entries = {{
        {"PODS", "POD:", &LevelModel::pods},
        {"SPRS", "SPR:", &LevelModel::sprites},
        {"FMES", "FME:", &LevelModel::frames},
        {"SOUNDS", "SOUND:", &LevelModel::sounds},
    }};
    // `nameLine` is written only on a match; after a null result it holds what the caller put
    // there.
    for (const Entry& e : Entries) {
        if (isKeyword(key, e.name)) {
            nameLine = true;
            return &(m.*e.list);
        }
        if (isKeyword(key, e.count)) {
            nameLine = false;
            return &(m.*e.list);
        }
    }
    return nullptr;
}

// The DIFF of an object line as the counting passes read it: after the line's first "DIFF:"
// in any letter case.
std::int32_t countedDiffOf(std::string_view text) {
    constexpr std::string_view Key = "DIFF:";
    // From colon to colon: an object line has a few, one after each field's key.
    for (std::size_t colon = text.find(':', Key.size() - 1); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        // The search starts at index 4, the first place where the colon of "DIFF:" can be, so
        // `colon + 1 - 5` does not go below 0.
        if (isKeyword(text.substr(colon + 1 - Key.size(), Key.size()), Key))
            return diffCodeAfterKey(text.substr(colon + 1));
    }
    return 0;
}

std::string upper(std::string_view word) {
    std::string k(word);
    for (char& c : k) c = asciiUpper(c);
    return k;
}

// What follows `first`, the first word of `text`, up to a "#", blanks trimmed at both ends:
// restAfterFirstWord(text) without finding the first word again.
std::string_view restAfter(std::string_view text, std::string_view first) {
    // `first` must be a view into `text`, as the offset is taken from the two pointers. An empty
    // word gives no offset to trust, hence the early return.
    if (first.empty()) return {};
    const auto at = static_cast<std::size_t>(first.data() + first.size() - text.data());
    std::string_view r = text.substr(at);
    // Without a "#", find gives npos and the whole rest is kept.
    r = r.substr(0, r.find('#'));
    while (!r.empty() && isBlank(r.front())) r.remove_prefix(1);
    while (!r.empty() && isBlank(r.back())) r.remove_suffix(1);
    return r;
}

bool isObjectKey(std::string_view word) {
    for (const ObjectKey& k : ObjectKeys)
        if (isKeyword(word, k.text)) return true;
    return false;
}

// An object line: its fields in any order, CLASS: among them ("DIFF: 1 CLASS: FRAME ...").
bool isObjectLine(const Words& w) {
    // The first word has to be a field key: "FOO CLASS: X" is not an object line although CLASS:
    // is in it.
    if (w.empty() || !isObjectKey(w[0])) return false;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (isKeyword(w[i], "CLASS:")) return true;
    return false;
}

}  // namespace

// Works as a small state machine. Inside a SEQ block only its end, logics, VUE lines and object
// lines matter. Outside, the quick object reader is tried first, then SEQ, the general object
// reader, the resource lists and the remaining keywords.
void ObjectReader::line(std::string_view raw, std::size_t fullLength) {
    const std::optional<std::string_view> text = frame_.next(raw, fullLength);
    if (!text) return;
    if (inSeq_) {
        // Most lines of a block are the logics' parameters: their first word tells.
        const std::string_view first = firstWord(*text);
        if (isKeyword(first, "SEQEND")) {
            // `inSeq_` is set only while an object exists, so `back()` is valid throughout a
            // block.
            model_.objects.back().seqEndLine = frame_.lineNumber();
            inSeq_ = false;
            return;
        }
        if (!isKeyword(first, "CLASS:")) {
            if (isObjectKey(first)) {
                // An object line that does not begin with CLASS: ends the block too.
                const Words w(*text);
                // A parameter line may begin with a word such as "X:" too. Without a CLASS: on it
                // the block goes on.
                if (!isObjectLine(w)) return;
                // The order matters: closeSeq reports on the last object, which objectLine
                // replaces by adding a new one.
                closeSeq();
                return objectLine(w, *text);
            }
            if (const bool logic = isKeyword(first, "LOGIC:"); logic || isKeyword(first, "TYPE:"))
                return logicLine(restAfter(*text, first), logic);
            // Parameter lines leave here without being split into words.
            if (!isKeyword(first, "VUE:") && !isKeyword(first, "VUE_APPEND:")) return;
            return seqLine(Words(*text), first);
        }
        // No return follows: the CLASS: line that ended the block is now read below as the next
        // object.
        closeSeq();
    }
    // A false result leaves the model as it was, so the general path can read the same line again.
    if (usualLayouts_ && usualObjectLine(*text)) return;
    // A SEQ line needs no more than its first word.
    if (isKeyword(firstWord(*text), "SEQ")) {
        if (!inObject_) {
            frame_.report(Severity::Warning, check_id::UnknownLine, "SEQ before any object");
            return;
        }
        LevelObject& o = model_.objects.back();
        // The second block is still read. Its logics are added to those of the first, and
        // `seqLine` moves to the later block.
        if (o.seqLine != 0) {
            frame_.report(Severity::Warning, check_id::UnknownLine,
                          "second SEQ block of the object at line " + std::to_string(o.line));
        }
        o.seqLine = frame_.lineNumber();
        inSeq_ = true;
        return;
    }
    const Words w(*text);
    if (w.empty()) return;
    const std::string_view key = w[0];
    // The test for a leading CLASS: comes first and spares such lines the scan for the key.
    if (isKeyword(key, "CLASS:") || isObjectLine(w)) return objectLine(w, *text);
    const LineNumber line = frame_.lineNumber();
    bool nameLine = false;
    if (ResourceList* list = resourceList(model_, key, nameLine)) {
        if (nameLine) {
            // A line without a name is added as well, so the size of the list stays the number of
            // name lines, which finish compares with the declared count.
            list->names.push_back({model_.names.intern(w[1]), line});
            if (w[1].empty())
                frame_.report(Severity::Error, check_id::MissingField,
                              upper(key) + " names no file");
        } else if (const auto n = parseInteger(w[1])) {
            list->declared = {*n, line};
        } else {
            frame_.badNumber(w[1], upper(key));  // the name made only for the finding
        }
        return;
    }
    if (isKeyword(key, "OBJECTS")) {
        if (const auto n = frame_.integer(w, 1, "OBJECTS")) {
            model_.declaredObjects = {*n, line};
            frame_.reserveDeclared(model_.objects, *n, 7);  // "CLASS:\n"
            frame_.reserveDeclared(model_.objectLogics, *n, 7);  // most have a logic
            adviseHugePages(model_.objects);
            adviseHugePages(model_.objectLogics);
        }
    } else if (isKeyword(key, "O")) {
        // The version is the rest of the line rather than one word, cut to the length limit of
        // names.
        model_.objectVersion = std::string(w.rest(1).substr(0, NameTable::MaxNameBytes));
    } else if (isKeyword(key, "LEVELNAME")) {
        // the level's name again; the ".LEV" member's is the one used
    } else {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            return withQuotedUpper("unknown line ", key, " outside an object's SEQ block");
        });
    }
}

// Reads an object line straight from its bytes, without splitting it into words. It returns false
// for a line it can't take and adds to the model only on success.
bool ObjectReader::usualObjectLine(std::string_view text) {
    const std::size_t at = text.find_first_not_of(" \t");
    // This comparison is exact, so "class:" in small letters goes to the general path.
    if (at == std::string_view::npos || text.substr(at, 6) != "CLASS:") return false;
    // Filled as a local and added at the end; a line given up halfway leaves no partial object
    // behind.
    LevelObject o;
    o.line = frame_.lineNumber();
    // An object's logics are the `logicCount` entries from here on. If earlier objects have 5
    // logics together, this one starts at index 5. The same holds for its VUE entries.
    o.firstLogic = static_cast<std::uint32_t>(model_.objectLogics.size());
    o.firstVue = static_cast<std::uint32_t>(model_.objectVues.size());
    o.x = o.y = o.z = NotANumber;
    std::string_view className, diffValue;
    if (!accel::readObjectLineBytes(text, o, className, diffValue)) return false;
    o.className = recent_.intern(model_.names, className);
    o.countedDifficulty = diffCodeAfterKey(diffValue);
    model_.objects.push_back(o);
    inObject_ = true;
    return true;
}

void ObjectReader::objectLine(const Words& w, std::string_view text) {
    // Added before its fields are read, so a faulty line still counts as an object. The label
    // below relies on this: size minus one is the index of this object.
    model_.objects.emplace_back();
    inObject_ = true;
    LevelObject& o = model_.objects.back();
    o.line = frame_.lineNumber();
    o.firstLogic = static_cast<std::uint32_t>(model_.objectLogics.size());
    o.firstVue = static_cast<std::uint32_t>(model_.objectVues.size());
    o.x = o.y = o.z = NotANumber;
    // The quick reader works on the split words. When it declines, the loop below goes over the
    // fields one by one.
    if (usualLayouts_ && accel::readUsualObject(w, o)) {
        o.className = recent_.intern(model_.names, w[1]);
        o.countedDifficulty = countedDiffOf(text);
        return;
    }
    const auto label = [&] { return "object " + std::to_string(model_.objects.size() - 1); };
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string_view word = w[i];
        // A value that failed to parse was not stepped over, so it turns up here and is passed by.
        // In "X: Y: 5" the word after X: is no number, yet Y: is still read as a key with the
        // value 5.
        if (word.back() != ':') continue;
        const ObjectKey* k = nullptr;
        for (const ObjectKey& candidate : ObjectKeys) {
            if (isKeyword(word, candidate.text)) {
                k = &candidate;
                break;
            }
        }
        if (!k) {
            frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
                return withQuotedUpper(label() + " has an unknown field ", word, "");
            });
            continue;
        }
        // Set before the value is checked: a field with a bad value is reported for that and not
        // as missing too.
        o.given |= static_cast<std::uint16_t>(k->field);
        const std::string_view value = w[i + 1];
        if (k->field == ObjectField::Class) {
            // A word ending in a colon is taken as the next key, not as the class name, and stays
            // in place for the next round.
            if (value.empty() || value.back() == ':') {
                frame_.badNumber(value, label() + " CLASS:");
                continue;
            }
            ++i;
            o.className = recent_.intern(model_.names, value);
            for (const ObjectClassName& c : ObjectClassNames) {
                if (isKeyword(value, c.text)) {
                    o.kind = c.kind;
                    break;
                }
            }
            if (o.kind == ObjectClass::Other) {
                frame_.report(Severity::Warning, check_id::ObjectClass,
                              label() + " has an unknown class " + quoted(value));
            }
            continue;
        }
        if (k->field == ObjectField::Data || k->field == ObjectField::Diff) {
            const auto n = parseInteger(value);
            if (!n) {
                frame_.badNumber(value, label() + " " + std::string(k->text));
                o.bad |= static_cast<std::uint16_t>(k->field);
                continue;
            }
            // The value is consumed only once it has parsed, here and for the real numbers below.
            ++i;
            const std::int32_t narrow =
                frame_.narrow(*n, value, static_cast<std::uint16_t>(k->field));
            if (k->field == ObjectField::Data) {
                o.data = narrow;
            } else {
                o.difficulty = narrow;
                // With two DIFF: fields, `difficulty` ends up with the last number, but
                // `countedDifficulty` comes from the first "DIFF:" of the text. "DIFF: 1 DIFF: 2"
                // gives 2 for the one and the code for 1 for the other.
                o.countedDifficulty = countedDiffOf(text);
            }
            continue;
        }
        const auto r = parseReal(value);
        if (!r) {
            frame_.badNumber(value, label() + " " + std::string(k->text), false);
            o.bad |= static_cast<std::uint16_t>(k->field);
            continue;
        }
        ++i;
        switch (k->field) {
            case ObjectField::X: o.x = *r; break;
            case ObjectField::Y: o.y = *r; break;
            case ObjectField::Z: o.z = *r; break;
            case ObjectField::Pitch: o.pitch = *r; break;
            case ObjectField::Yaw: o.yaw = *r; break;
            case ObjectField::Roll: o.roll = *r; break;
            // CLASS:, DATA: and DIFF: were dealt with above and do not get here.
            default: break;
        }
    }
    // A key is missing when its bit is not in `given`. The keys are named together in one finding,
    // in table order, such as "PCH:, ROL:".
    if (o.given != AllObjectFields) {
        frame_.report(Severity::Error, check_id::MissingField, [&] {
            std::string missing;
            for (const ObjectKey& k : ObjectKeys) {
                if (!(o.given & static_cast<std::uint16_t>(k.field)))
                    missing += (missing.empty() ? "" : ", ") + std::string(k.text);
            }
            return label() + " has no " + missing;
        });
    }
}

// Called inside a SEQ block for LOGIC: and TYPE: lines; the last member of the entry is true for
// TYPE:.
void ObjectReader::logicLine(std::string_view name, bool logic) {
    model_.objectLogics.push_back({recent_.intern(model_.names, name), frame_.lineNumber(), !logic});
    // Must go up with each entry added, as the object knows its logics by first index and count.
    ++model_.objects.back().logicCount;
}

void ObjectReader::seqLine(const Words& w, std::string_view key) {
    LevelObject& o = model_.objects.back();
    if (isKeyword(key, "VUE:") || isKeyword(key, "VUE_APPEND:")) {
        model_.objectVues.push_back({model_.names.intern(w[1]), frame_.lineNumber()});
        // A VUE line without a file name is counted too, which keeps the count in step with the
        // entries.
        ++o.vueCount;
        if (w[1].empty())
            frame_.report(Severity::Error, check_id::MissingField, upper(key) + " names no file");
    }
    // Every other line of the block is a parameter of the logic.
}

// Ends a block that had no SEQEND. The finding goes to the line of the SEQ, not to the line where
// its absence was noticed.
void ObjectReader::closeSeq() {
    const LevelObject& o = model_.objects.back();
    frame_.report(o.seqLine, Severity::Warning, check_id::Unclosed,
                  "SEQ of the object at line " + std::to_string(o.line) + " has no SEQEND");
    inSeq_ = false;
}

void ObjectReader::finish() {
    // A block still open at the end of the input is closed first, while `frame_` has not been
    // finished.
    if (inSeq_) closeSeq();
    frame_.finish();
    const auto check = [&](const DeclaredCount& declared, std::size_t actual,
                           std::string_view keyword, std::string_view one, std::string_view many) {
        if (declared.line == 0 || declared.value == static_cast<std::int64_t>(actual)) return;
        frame_.report(declared.line, Severity::Error, check_id::CountMismatch,
                      std::string(keyword) + " " + std::to_string(declared.value) + " but " +
                          followCount(actual, one, many));
    };
    check(model_.pods.declared, model_.pods.names.size(), "PODS", "POD: line", "POD: lines");
    check(model_.sprites.declared, model_.sprites.names.size(), "SPRS", "SPR: line", "SPR: lines");
    check(model_.frames.declared, model_.frames.names.size(), "FMES", "FME: line", "FME: lines");
    check(model_.sounds.declared, model_.sounds.names.size(), "SOUNDS", "SOUND: line",
          "SOUND: lines");
    check(model_.declaredObjects, model_.objects.size(), "OBJECTS", "object", "objects");
}

}  // namespace gob::model
