// The ".INF" reader: ITEM: lines, each with its SEQ block of CLASS: lines and the lines that
// name other places or files.
#include <limits>
#include <string>

#include "base/text.h"
#include "model/accel/short_words.h"
#include "model/huge_pages.h"
#include "model/member_readers.h"

namespace gob::model {
namespace {

// A word after ITEM: and the kind it stands for. A word that matches none of the table leaves the
// item's kind as it was created.
struct KindName {
    std::string_view text;
    InfItemKind kind;
};
constexpr std::array<KindName, 3> ItemKinds = {{
    {"LEVEL", InfItemKind::Level},
    {"SECTOR", InfItemKind::Sector},
    {"LINE", InfItemKind::Line},
}};

// A first word, colon included, that makes a line of a SEQ block a reference, with the kind stored
// for it.
struct ReferenceKey {
    std::string_view text;
    InfReferenceKind kind;
};
constexpr std::array<ReferenceKey, 8> ReferenceKeys = {{
    {"CLIENT:", InfReferenceKind::Client},
    {"SLAVE:", InfReferenceKind::Slave},
    {"TARGET:", InfReferenceKind::Target},
    {"MESSAGE:", InfReferenceKind::Message},
    {"ADJOIN:", InfReferenceKind::Adjoin},
    {"SOUND:", InfReferenceKind::Sound},
    {"PAGE:", InfReferenceKind::Page},
    {"TEXTURE:", InfReferenceKind::Texture},
}};

// Returns an entry of the constant table, so the pointer stays valid; null tells that the word
// begins no reference line.
const ReferenceKey* referenceKeyOf(std::string_view word) {
    for (const ReferenceKey& k : ReferenceKeys) {
        if (isKeyword(word, k.text)) return &k;
    }
    return nullptr;
}

bool isNumber(std::string_view word) { return parseReal(word).has_value(); }

}  // namespace

// Handles one line according to two states: inItem_, set by the first ITEM:, and inSeq_, set
// between SEQ and SEQEND. Inside a block unknown lines are passed over in silence, as they are
// class parameters; outside one they are reported.
void InfReader::line(std::string_view raw, std::size_t fullLength) {
    const std::optional<std::string_view> text = frame_.next(raw, fullLength);
    if (!text) return;
    // Most lines are short: their words, when found from byte masks, give the first one too.
    accel::ShortWords sw;
    // Where the split fails, the same work is done on Words instead, which is why itemLine and
    // seqLine are templates over the word list.
    const bool split = usualLayouts_ && sw.split(*text);
    std::string_view first = split ? sw[0] : firstWord(*text);
    if (inSeq_) {
        // Most lines of a block are the classes' parameters: their first word tells.
        if (isKeyword(first, "SEQEND")) {
            model_.infItems.back().seqEndLine = frame_.lineNumber();
            inSeq_ = false;
            return;
        }
        if (!isKeyword(first, "ITEM:")) {
            // Parameters leave here before the line is split into Words, which saves that work for
            // the bulk of a block.
            if (!isKeyword(first, "CLASS:") && referenceKeyOf(first) == nullptr) return;
            return split ? seqLine(sw, first) : seqLine(Words(*text), first);
        }
        // An ITEM: inside an open block ends that block. The line is not used up: control goes on
        // below, where it starts the new item.
        closeSeq();
    }
    if (split && isKeyword(first, "ITEM:")) return itemLine(sw);
    const LineNumber line = frame_.lineNumber();
    // A SEQ line needs no more than its first word.
    if (isKeyword(first, "SEQ")) {
        if (!inItem_) {
            frame_.report(Severity::Warning, check_id::UnknownLine, "SEQ before any ITEM:");
            return;
        }
        InfItem& item = model_.infItems.back();
        // A second block is reported but still read: seqLine moves to it, and its classes and
        // references are added to those the item already has.
        if (item.seqLine != 0) {
            frame_.report(Severity::Warning, check_id::UnknownLine,
                          "second SEQ block of the item at line " + std::to_string(item.line));
        }
        item.seqLine = line;
        inSeq_ = true;
        return;
    }
    const Words w(*text);
    if (w.empty()) return;
    const std::string_view key = w[0];
    if (isKeyword(key, "ITEM:")) return itemLine(w);
    if (isKeyword(key, "ITEMS")) {
        // A count that cannot be read leaves declaredItems untouched, so finish() has nothing to
        // compare.
        if (const auto n = frame_.integer(w, 1, "ITEMS")) {
            model_.declaredItems = {*n, line};
            frame_.reserveDeclared(model_.infItems, *n, 6);  // "ITEM:\n"
            // Most items have a class and name a place or a file or two (a trigger's client
            // and message, an elevator's sound).
            frame_.reserveDeclared(model_.infClasses, *n, 6);
            // Room for two references per item; the doubling is left out where it could overflow
            // 64 bits.
            frame_.reserveDeclared(model_.infReferences, *n < std::numeric_limits<std::int64_t>::max() / 2 ? 2 * *n : *n, 6);
            adviseHugePages(model_.infItems);
            adviseHugePages(model_.infClasses);
            adviseHugePages(model_.infReferences);
        }
    } else if (isKeyword(key, "INF")) {
        model_.infVersion = std::string(w.rest(1).substr(0, NameTable::MaxNameBytes));
    } else if (isKeyword(key, "LEVELNAME")) {
        // the level's name again; the ".LEV" member's is the one used
    } else {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            return withQuotedUpper("unknown line ", key, " outside an item's SEQ block");
        });
    }
}

// Opens an item whose classes and references begin at the present ends of the shared arrays. As
// later lines add only to the last item, a start index and a count are enough to describe its
// share.
void InfReader::startItem(std::string_view kind) {
    model_.infItems.emplace_back();
    inItem_ = true;
    InfItem& item = model_.infItems.back();
    item.line = frame_.lineNumber();
    item.firstClass = static_cast<std::uint32_t>(model_.infClasses.size());
    item.firstReference = static_cast<std::uint32_t>(model_.infReferences.size());
    // The name goes by the item's index, so the item must be in the array before this call.
    name(NameField::ItemKind, model_.infItems.size() - 1, kind);
    for (const KindName& k : ItemKinds) {
        if (isKeyword(kind, k.text)) item.kind = k.kind;
    }
}

// Reads the fields after the kind in whatever order they stand. It looks one word ahead without a
// bounds check, relying on the word list to give an empty word past its end.
template <class W>
void InfReader::itemLine(const W& w) {
    startItem(w[1]);
    InfItem& item = model_.infItems.back();
    if (item.kind == InfItemKind::Other) {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            return joined({"ITEM: ", quoted(w[1]), " is neither LEVEL, SECTOR nor LINE"});
        });
    }
    bool named = false;
    bool hasName = false;
    bool numbered = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (isKeyword(w[i], "NAME:")) {
            // A word ending in a colon is the next field, not a value: in "NAME: NUM: 3" the name
            // is missing, but wall 3 is still read.
            if (!w[i + 1].empty() && w[i + 1].back() != ':') {
                name(NameField::Item, model_.infItems.size() - 1, w[++i]);
                hasName = true;
            }
            named = true;
        } else if (isKeyword(w[i], "NUM:")) {
            numbered = true;
            if (const auto n = integer(w[i + 1], "ITEM: NUM:")) {
                item.wall = narrow(*n, w[i + 1], wide_field::ItemWall);
                // Steps over the value, so that the loop does not take it for an unknown field.
                ++i;
            } else if (!w[i + 1].empty() && w[i + 1].back() != ':') {
                ++i;  // the bad value, reported
            }
        } else {
            frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
                return withQuotedUpper("unknown field ", w[i], " on an ITEM: line");
            });
            // The values of an unknown field belong to it.
            if (w[i].back() == ':')
                while (i + 1 < w.size() && w[i + 1].back() != ':') ++i;
        }
    }
    // Reported both when NAME: is absent and when it stands without a value.
    if (!named || !hasName)
        frame_.report(Severity::Error, check_id::MissingField, "ITEM: line has no NAME:");
    if (item.kind == InfItemKind::Line && !numbered)
        frame_.report(Severity::Error, check_id::MissingField,
                      "ITEM: LINE has no NUM: wall number");
}

// Adds a class to the current item. The entry is pushed before its names are set, because name()
// reaches it by index; the class name is the whole rest of the line after the kind.
void InfReader::classLine(std::string_view kind, std::string_view className) {
    InfClass c;
    c.line = frame_.lineNumber();
    if (isKeyword(kind, "ELEVATOR")) c.kind = InfClassKind::Elevator;
    else if (isKeyword(kind, "TRIGGER")) c.kind = InfClassKind::Trigger;
    else if (isKeyword(kind, "TELEPORTER")) c.kind = InfClassKind::Teleporter;
    model_.infClasses.push_back(c);
    name(NameField::ClassKind, model_.infClasses.size() - 1, kind);
    name(NameField::Class, model_.infClasses.size() - 1, className);
    ++model_.infItems.back().classCount;
}

// Stores the class or the references of one line of a block. The key is handed in, as line() has
// already found it.
template <class W>
void InfReader::seqLine(const W& w, std::string_view key) {
    if (isKeyword(key, "CLASS:")) return classLine(w[1], w.rest(2));
    if (const ReferenceKey* found = referenceKeyOf(key)) {
        const ReferenceKey& k = *found;
        std::size_t at = 1;
        switch (k.kind) {
            case InfReferenceKind::Client:
            case InfReferenceKind::Slave:
            case InfReferenceKind::Target:
                addReference(k.kind, w[1]);
                break;
            case InfReferenceKind::Message:
                // MESSAGE: [stop] sector[(wall)] message ...
                if (isNumber(w[at])) ++at;
                // The word after the keyword is skipped if it reads as a number: "MESSAGE: 2 door"
                // and "MESSAGE: door" both store "door". A sector whose name is itself a number
                // would be taken for the stop.
                addReference(k.kind, w[at]);
                break;
            case InfReferenceKind::Adjoin:
                // ADJOIN: stop sector1 wall1 sector2 wall2
                for (std::size_t side = 0; side < 2; ++side) {
                    // Side 0 reads words 2 and 3, side 1 words 4 and 5. The wall then goes to the
                    // reference just pushed, so addReference must come first.
                    addReference(k.kind, w[2 + 2 * side]);
                    if (const auto n = parseInteger(w[3 + 2 * side]))
                        model_.infReferences.back().wall =
                            narrow(*n, w[3 + 2 * side], wide_field::ReferenceWall);
                    else
                        frame_.badNumber(w[3 + 2 * side], "ADJOIN: wall number");
                }
                break;
            // The last word is the one wanted, which spares telling whether the optional flag is
            // there. With nothing after the keyword, word 1 is asked for; it is empty and
            // addReference reports it.
            case InfReferenceKind::Sound:
            case InfReferenceKind::Page:
            case InfReferenceKind::Texture:
                // SOUND: stop file, PAGE: stop file, TEXTURE: stop [flag] sector
                addReference(k.kind, w[w.size() - 1 < 1 ? 1 : w.size() - 1]);
                break;
        }
        return;
    }
    // Every other line of the block is a parameter of the class.
}

// Adds one reference to the current item, splitting off a wall number in parentheses. An empty
// word is reported, but its reference is stored all the same, so that counts and indices stay in
// step.
void InfReader::addReference(InfReferenceKind kind, std::string_view word) {
    InfReference r;
    r.kind = kind;
    r.line = frame_.lineNumber();
    // "name(3)" names wall 3 of the sector.
    if (const std::size_t open = word.find('('); open != std::string_view::npos && word.back() == ')') {
        // In "door(3)" the parenthesis is at 4 and the length is 7, so one character from 5 is
        // taken: "3". The name is then cut to "door".
        if (const auto n = parseInteger(word.substr(open + 1, word.size() - open - 2)))
            r.wall = narrow(*n, word.substr(open + 1, word.size() - open - 2), wide_field::ReferenceWall);
        word = word.substr(0, open);
    }
    if (word.empty())
        frame_.report(Severity::Error, check_id::MissingField, "the line names no place or file");
    model_.infReferences.push_back(r);
    name(NameField::Reference, model_.infReferences.size() - 1, word);
    ++model_.infItems.back().referenceCount;
}

// Reports a block left open, at its SEQ line. Called when an ITEM: comes too early or the member
// ends; inSeq_ being set guarantees that there is a last item.
void InfReader::closeSeq() {
    const InfItem& item = model_.infItems.back();
    frame_.report(item.seqLine, Severity::Warning, check_id::Unclosed,
                  "SEQ of the item at line " + std::to_string(item.line) + " has no SEQEND");
    inSeq_ = false;
}

// Gives a field its name id, at once or later. Kind and class names recur, so the recent ones are
// tried first; other names are gathered and looked up in groups. Until lookUpNames() has run, a
// queued field does not hold its id.
void InfReader::name(NameField field, std::size_t index, std::string_view text) {
    if (field != NameField::Item && field != NameField::Reference) {
        NameId id = NoName;
        if (recent_.find(text.substr(0, NameTable::MaxNameBytes), id)) {
            nameAt(field, static_cast<std::uint32_t>(index)) = id;
            return;
        }
    }
    // There is always a free slot, because the queue is emptied as soon as it reaches NameGroup. A
    // slot whose name could not be prepared is not counted and is used again.
    PendingName& p = pending_[pendingCount_];
    p.field = field;
    p.index = static_cast<std::uint32_t>(index);
    if (!model_.names.prepare(text.substr(0, NameTable::MaxNameBytes), p.name)) {
        // An empty name, or one too long to be prepared: looked up now, after those before.
        lookUpNames();
        nameAt(field, static_cast<std::uint32_t>(index)) = model_.names.intern(text);
        return;
    }
    if (++pendingCount_ == NameGroup) lookUpNames();
}

// Finds the field by index at the moment of writing. A pointer kept in the queue would dangle once
// an array grew, and the reference returned here is likewise good only until the next push.
NameId& InfReader::nameAt(NameField field, std::uint32_t index) {
    switch (field) {
        case NameField::ItemKind: return model_.infItems[index].kindName;
        case NameField::Item: return model_.infItems[index].name;
        case NameField::ClassKind: return model_.infClasses[index].kindName;
        case NameField::Class: return model_.infClasses[index].className;
        case NameField::Reference: break;
    }
    return model_.infReferences[index].name;
}

// Gives ids to the queued names in the order they were read, then empties the queue.
void InfReader::lookUpNames() {
    for (std::size_t i = 0; i < pendingCount_; ++i) {
        const PendingName& p = pending_[i];
        const NameId id = model_.names.intern(p.name);
        nameAt(p.field, p.index) = id;
        // Only the fields that name() looks up in recent_ are noted there; item and reference
        // names would push out the recurring ones.
        if (p.field != NameField::Item && p.field != NameField::Reference)
            recent_.note(model_.names.text(id), id);
    }
    pendingCount_ = 0;
}

// Tries the quick reading of short numbers first, then the general one. A word that neither
// accepts is reported under the given field name and yields no value, so callers need not report
// it again.
std::optional<std::int64_t> InfReader::integer(std::string_view word, std::string_view what) {
    if (std::int32_t value = 0; readShortInteger(word, value)) return value;
    if (const auto value = parseInteger(word)) return value;
    frame_.badNumber(word, what);
    return std::nullopt;
}

// A number too wide for 32 bits keeps its text as a name: the names before it go first.
std::int32_t InfReader::narrow(std::int64_t value, std::string_view word, std::uint16_t field) {
    // The two limits themselves count as too wide here, so the queue is emptied for them as well.
    if (value <= std::numeric_limits<std::int32_t>::min() || value >= std::numeric_limits<std::int32_t>::max())
        lookUpNames();
    return frame_.narrow(value, word, field);
}

// To be called once after the last line. The names come first: a last group smaller than NameGroup
// would otherwise never get its ids. The declared count is compared at the end, when all items are
// in.
void InfReader::finish() {
    lookUpNames();
    if (inSeq_) closeSeq();
    frame_.finish();
    const DeclaredCount& d = model_.declaredItems;
    if (d.line != 0 && d.value != static_cast<std::int64_t>(model_.infItems.size())) {
        frame_.report(d.line, Severity::Error, check_id::CountMismatch,
                      "ITEMS " + std::to_string(d.value) + " but " +
                          followCount(model_.infItems.size(), "item", "items"));
    }
}

}  // namespace gob::model
