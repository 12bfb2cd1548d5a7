// The readers of the three level members. Each takes the member's lines in order and then
// finish(); the ".LEV" reader's sectors are known to the others only through the model.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/level_model.h"
#include "model/model_lines.h"

namespace gob::model {

class LevReader {
  public:
    explicit LevReader(LevelModel& model) : f_(model, LevelMember::Lev), m_(model) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();

  private:
    LineFrame f_;
    LevelModel& m_;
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
};

class ObjectReader {
  public:
    explicit ObjectReader(LevelModel& model) : f_(model, LevelMember::Obj), m_(model) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();

  private:
    LineFrame f_;
    LevelModel& m_;
    bool inObject_ = false;
    bool inSeq_ = false;

    void objectLine(const Words& w);
    void seqLine(const Words& w, std::string_view key);
    void closeSeq();
};

class InfReader {
  public:
    explicit InfReader(LevelModel& model) : f_(model, LevelMember::Inf), m_(model) {}
    // `fullLength`: the line's length when `raw` holds only its start (a long line).
    void line(std::string_view raw, std::size_t fullLength = 0);
    void finish();

  private:
    LineFrame f_;
    LevelModel& m_;
    bool inItem_ = false;
    bool inSeq_ = false;

    void itemLine(const Words& w);
    void seqLine(const Words& w, std::string_view key);
    void addReference(InfReferenceKind kind, std::string_view word);
    void closeSeq();
};

}  // namespace gob::model
