// The readers of the three level members. Each takes the member's lines in order and then
// finish(); the ".LEV" reader's sectors are known to the others only through the model.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/level_model.h"
#include "model/model_lines.h"
#include "model/recent_names.h"

namespace gob::model {

// `usualLayouts`: lines of the usual layouts are read by their fast forms (accel/); false
// reads every line the plain way, as the tests that hold the two equal do.
class LevReader {
  public:
    explicit LevReader(LevelModel& model, bool usualLayouts = true)
        : frame_(model, LevelMember::Lev), model_(model), usualLayouts_(usualLayouts) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();
    void plan(std::int64_t memberBytes, std::size_t budget) { frame_.plan(memberBytes, budget); }

  private:
    LineFrame frame_;
    LevelModel& model_;
    bool usualLayouts_;
    bool inSector_ = false;
    std::uint8_t sectorLines_ = 0;  // SectorLine bits given in the current sector

    void headerLine(const Words& w, std::string_view key);
    // Word 1 as a name; a missing-field finding when the line has none.
    NameId nameOf(const Words& w, std::string_view keyword);
    void sectorLine(const Words& w, std::string_view key);
    void surfaceLine(const Words& w, bool floor);
    void vertexLine(const Words& w);
    void wallLine(const Words& w);
    void endSector();
    std::string sectorLabel() const;
    void appendSectorLabel(std::string& out) const;
};

class ObjectReader {
  public:
    explicit ObjectReader(LevelModel& model, bool usualLayouts = true)
        : frame_(model, LevelMember::Obj), model_(model), usualLayouts_(usualLayouts) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();
    void plan(std::int64_t memberBytes, std::size_t budget) { frame_.plan(memberBytes, budget); }

  private:
    LineFrame frame_;
    LevelModel& model_;
    bool usualLayouts_;
    bool inObject_ = false;
    bool inSeq_ = false;
    RecentNames recent_;  // class and logic names

    // An object line of the usual layout read straight from its bytes; false for any other.
    bool usualObjectLine(std::string_view text);
    void objectLine(const Words& w, std::string_view text);
    // A LOGIC: (or TYPE:) line, naming `name`.
    void logicLine(std::string_view name, bool logic);
    void seqLine(const Words& w, std::string_view key);
    void closeSeq();
};

class InfReader {
  public:
    explicit InfReader(LevelModel& model, bool usualLayouts = true)
        : frame_(model, LevelMember::Inf), model_(model), usualLayouts_(usualLayouts) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();
    void plan(std::int64_t memberBytes, std::size_t budget) { frame_.plan(memberBytes, budget); }

  private:
    LineFrame frame_;
    LevelModel& model_;
    bool usualLayouts_;
    bool inItem_ = false;
    bool inSeq_ = false;

    // The names of items, classes and references are looked up a few at a time, in the
    // order they came (which gives the same ids): a lookup of a name met at random would
    // otherwise wait on memory alone.
    enum class NameField : std::uint8_t { ItemKind, Item, ClassKind, Class, Reference };
    struct PendingName {
        NameTable::Prepared name;
        NameField field;
        std::uint32_t index;
    };
    static constexpr std::size_t NameGroup = 16;
    std::array<PendingName, NameGroup> pending_;
    std::size_t pendingCount_ = 0;
    RecentNames recent_;  // the names of kinds and classes
    void name(NameField field, std::size_t index, std::string_view text);
    NameId& nameAt(NameField field, std::uint32_t index);
    void lookUpNames();
    std::int32_t narrow(std::int64_t value, std::string_view word, std::uint16_t field);

    // Lines by their words: Words, or the same words found faster (accel::ShortWords).
    template <class W>
    void itemLine(const W& w);
    void startItem(std::string_view kind);
    template <class W>
    void seqLine(const W& w, std::string_view key);
    void classLine(std::string_view kind, std::string_view className);
    // `word` as a whole number, or a bad-number finding naming `what`.
    std::optional<std::int64_t> integer(std::string_view word, std::string_view what);
    void addReference(InfReferenceKind kind, std::string_view word);
    void closeSeq();
};

}  // namespace gob::model
