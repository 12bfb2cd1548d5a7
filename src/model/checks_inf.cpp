// The checks of the ".INF" items: the places they name, their classes, and sector names
// that more than one sector bears.
#include <string>
#include <array>
#include <vector>

#include "base/text.h"
#include "level/inf_class.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"
#include "model/name_memo.h"
#include "model/sector_names.h"

namespace gob {
namespace {

// Gives the keyword a message starts with, colon included, so that the message reads like the line
// it is about. The empty text at the end serves only a value outside the listed kinds.
std::string_view referenceKeyword(InfReferenceKind kind) {
    switch (kind) {
        case InfReferenceKind::Client: return "CLIENT:";
        case InfReferenceKind::Slave: return "SLAVE:";
        case InfReferenceKind::Target: return "TARGET:";
        case InfReferenceKind::Message: return "MESSAGE:";
        case InfReferenceKind::Adjoin: return "ADJOIN:";
        case InfReferenceKind::Sound: return "SOUND:";
        case InfReferenceKind::Page: return "PAGE:";
        case InfReferenceKind::Texture: return "TEXTURE:";
    }
    return "";
}

// Sound and Page references carry a file name, which looked up among the sectors could be reported
// as a sector the level lacks. Texture stays in: the reader stores the sector of such a line.
bool namesSector(InfReferenceKind kind) {
    return kind != InfReferenceKind::Sound && kind != InfReferenceKind::Page;
}

// Whether a CLASS: line names a class the game knows: one the INF pass counts, read as the
// pass reads it, or a basic teleporter, which the pass does not count.
bool knownClass(const LevelModel& m, const InfClass& c) {
    if (c.kind == InfClassKind::Other) return false;
    if (c.kind == InfClassKind::Teleporter && toUpper(trimBlanks(m.text(c.className))) == "BASIC")
        return true;
    // Puts the text together again with one blank, "elevator" and "inv" giving "elevator inv"; a
    // class without a name is asked for by its kind alone.
    std::string text(m.text(c.kindName));
    if (c.className != NoName) text += " " + std::string(m.text(c.className));
    return countedClassOf(text).has_value();
}

// Holds what one pass over the items shares: the sectors grouped by name, the wall count of each
// group and the answers already found for classes. byName_ has to stay declared before
// duplicatesSaid_, which takes its size from it during construction.
class InfChecks {
  public:
    InfChecks(const LevelModel& m, FindingList& out)
        : model_(m),
          out_(out),
          inf_(m.memberNames[2]),
          byName_(m),
          duplicatesSaid_(byName_.groupCount(), false),
          classKnown_{NameMemo(m.names), NameMemo(m.names), NameMemo(m.names)} {
        // The wall count of each group's first sector, the one a wall number is checked
        // against: read here in sector order rather than once per line in the items' order.
        wallsOfGroup_.resize(byName_.groupCount());
        for (std::size_t g = 0; g < wallsOfGroup_.size(); ++g)
            wallsOfGroup_[g] = static_cast<std::uint32_t>(
                m.sectors[static_cast<std::size_t>(byName_.sectorsOf(static_cast<std::int32_t>(g)).front())]
                    .walls.size());
    }

    // Checks an item's own place, then its classes, then the places its references name, so the
    // findings of one item are made together.
    void run() {
        for (const InfItem& item : model_.infItems) {
            // An item without a name is reported by the reader.
            if ((item.kind == InfItemKind::Sector || item.kind == InfItemKind::Line) &&
                item.name != NoName) {
                place(item.name, item.kind == InfItemKind::Line ? item.wall : -1, item.line, "ITEM:");
            }
            classes(item);
            for (const InfReference& r : model_.referencesOf(item)) {
                if (namesSector(r.kind) && r.name != NoName)
                    place(r.name, r.wall, r.line, referenceKeyword(r.kind));
            }
        }
    }

  private:
    const LevelModel& model_;
    FindingList& out_;
    const std::string& inf_;
    SectorNameIndex byName_;
    std::vector<bool> duplicatesSaid_;  // per name group
    std::vector<std::uint32_t> wallsOfGroup_;
    // Per class kind other than Other (which no class the game knows has), per class name.
    std::array<NameMemo, 3> classKnown_;

    // The kind is the index into three memos, so Other must leave before the lookup. A memo is
    // asked by class name alone, which is why the kinds cannot share one: a name may be known
    // under one kind and not under another.
    bool classKnown(const InfClass& c) {
        if (c.kind == InfClassKind::Other) return false;
        return classKnown_[static_cast<std::size_t>(c.kind)].get(
            c.className, [&] { return knownClass(model_, c); });
    }

    // Checks the name, then whether it is shared, then the wall. A name no sector bears ends the
    // check, as there are no walls to compare with; a shared name does not, and the wall is
    // measured against the first sector of the group.
    void place(NameId name, std::int32_t wall, LineNumber line, std::string_view keyword) {
        const std::int32_t group = byName_.groupOf(name);
        if (group < 0) {
            out_.add(inf_, line, Severity::Error, check_id::InfPlace, [&] {
                return std::string(keyword) + " names sector " + model::quoted(model_.text(name)) +
                       ", which the level does not have";
            });
            return;
        }
        const std::span<const std::int32_t> sectors = byName_.sectorsOf(group);
        // Said once per name, at the first line that uses it; the flag is set for the whole pass,
        // not per item.
        if (sectors.size() > 1 && !duplicatesSaid_[static_cast<std::size_t>(group)]) {
            duplicatesSaid_[static_cast<std::size_t>(group)] = true;
            std::string which;
            // Lists at most five sector indices: seven sectors give five numbers and ", ...",
            // exactly five give no dots.
            for (std::size_t i = 0; i < sectors.size() && i < 5; ++i)
                which += (i == 0 ? "" : ", ") + std::to_string(sectors[i]);
            if (sectors.size() > 5) which += ", ...";
            out_.add(inf_, line, Severity::Warning, check_id::DuplicateSectorName,
                     std::string(keyword) + " names " + model::quoted(model_.text(name)) +
                         ", which " + model::counted(sectors.size(), "sector", "sectors") +
                         " bear (" + which + ")");
        }
        // -1 stands for no wall named; any other negative number goes on and is reported.
        if (wall == -1) return;
        const std::uint32_t walls = wallsOfGroup_[static_cast<std::size_t>(group)];
        // Wall numbers count from 0: of 4 walls, 3 passes and 4 is reported.
        if (wall < 0 || static_cast<std::uint32_t>(wall) >= walls) {
            // The field asked for must be the one the reader passed to narrow(): ItemWall for the
            // NUM: of an item, ReferenceWall for a wall on any other line.
            out_.add(inf_, line, Severity::Error, check_id::InfPlace, [&] {
                return std::string(keyword) + " names wall " +
                       model_.numberText(
                           LevelMember::Inf, line,
                           keyword == "ITEM:" ? wide_field::ItemWall : wide_field::ReferenceWall,
                           wall) +
                       " of " + sectorLabel(model_, static_cast<std::size_t>(sectors.front())) +
                       ", which has " + model::counted(static_cast<std::size_t>(walls), "wall", "walls");
            });
        }
    }

    void classes(const InfItem& item) {
        if (item.seqLine == 0) {
            out_.add(inf_, item.line, Severity::Warning, check_id::InfClass,
                     "item " + model::quoted(model_.text(item.name)) + " has no SEQ block");
            return;
        }
        if (item.classCount == 0) {
            out_.add(inf_, item.line, Severity::Warning, check_id::InfClass,
                     "item " + model::quoted(model_.text(item.name)) + " has no CLASS: line");
        }
        for (const InfClass& c : model_.classesOf(item)) {
            if (classKnown(c)) continue;
            std::string text(model_.text(c.kindName));
            if (c.className != NoName) text += " " + std::string(model_.text(c.className));
            out_.add(inf_, c.line, Severity::Warning, check_id::InfClass,
                     "CLASS: " + model::quoted(text) + " is no elevator, trigger or teleporter class the game knows");
        }
    }
};

}  // namespace

void checkInf(const LevelModel& model, FindingList& out) { InfChecks(model, out).run(); }

}  // namespace gob
