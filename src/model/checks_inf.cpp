// The checks of the ".INF" items: the places they name, their classes, and sector names
// that more than one sector bears.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "level/inf_class.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"

namespace gob {
namespace {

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

bool namesSector(InfReferenceKind kind) {
    return kind != InfReferenceKind::Sound && kind != InfReferenceKind::Page;
}

// Whether a CLASS: line names a class the INF pass counts, read as the pass reads it.
bool knownClass(const LevelModel& m, const InfClass& c) {
    if (c.kind == InfClassKind::Other) return false;
    std::string text(m.text(c.kindName));
    if (c.className != NoName) text += " " + std::string(m.text(c.className));
    return countedClassOf(text).has_value();
}

class InfChecks {
  public:
    InfChecks(const LevelModel& m, FindingList& out)
        : model_(m), out_(out), inf_(m.memberNames[2]) {
        for (std::size_t s = 0; s < m.sectors.size(); ++s) {
            const NameId name = m.sectors[s].name.name;
            if (name != NoName) sectorsByName_[toUpper(m.text(name))].push_back(static_cast<std::int32_t>(s));
        }
    }

    void run() {
        for (const InfItem& item : model_.infItems) {
            if (item.kind == InfItemKind::Sector || item.kind == InfItemKind::Line) {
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
    std::unordered_map<std::string, std::vector<std::int32_t>> sectorsByName_;
    std::unordered_set<std::string> duplicatesSaid_;
    std::vector<std::pair<bool, const std::vector<std::int32_t>*>> resolved_;
    std::unordered_map<std::uint64_t, bool> classKnown_;

    // The sectors of a name, looked up once per name.
    const std::vector<std::int32_t>* sectorsNamed(NameId name) {
        if (resolved_.size() <= name) resolved_.resize(model_.names.size(), {false, nullptr});
        auto& [done, sectors] = resolved_[name];
        if (!done) {
            const auto found = sectorsByName_.find(toUpper(model_.text(name)));
            sectors = found == sectorsByName_.end() ? nullptr : &found->second;
            done = true;
        }
        return sectors;
    }

    bool classKnown(const InfClass& c) {
        const auto key = (static_cast<std::uint64_t>(c.className) << 8) | static_cast<std::uint8_t>(c.kind);
        auto [entry, fresh] = classKnown_.try_emplace(key, false);
        if (fresh) entry->second = knownClass(model_, c);
        return entry->second;
    }

    void place(NameId name, std::int32_t wall, LineNumber line, std::string_view keyword) {
        const std::vector<std::int32_t>* named = sectorsNamed(name);
        if (!named) {
            out_.add(inf_, line, Severity::Error, check_id::InfPlace, [&] {
                return std::string(keyword) + " names sector " + model::quoted(model_.text(name)) +
                       ", which the level does not have";
            });
            return;
        }
        const std::vector<std::int32_t>& sectors = *named;
        if (sectors.size() > 1 && duplicatesSaid_.insert(toUpper(model_.text(name))).second) {
            std::string which;
            for (std::size_t i = 0; i < sectors.size() && i < 5; ++i)
                which += (i == 0 ? "" : ", ") + std::to_string(sectors[i]);
            if (sectors.size() > 5) which += ", ...";
            out_.add(inf_, line, Severity::Warning, check_id::DuplicateSectorName,
                     std::string(keyword) + " names " + model::quoted(model_.text(name)) +
                         ", which " + std::to_string(sectors.size()) + " sectors bear (" + which +
                         ")");
        }
        if (wall < 0) return;
        const LevelSector& s = model_.sectors[static_cast<std::size_t>(sectors.front())];
        if (static_cast<std::size_t>(wall) >= s.walls.size()) {
            out_.add(inf_, line, Severity::Error, check_id::InfPlace, [&] {
                return std::string(keyword) + " names wall " + std::to_string(wall) + " of " +
                       sectorLabel(model_, static_cast<std::size_t>(sectors.front())) +
                       ", which has " + std::to_string(s.walls.size()) + " walls";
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
