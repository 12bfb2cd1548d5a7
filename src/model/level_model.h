// The structural model of one level: its ".LEV" geometry, ".O" objects and ".INF" items as
// read line by line, each item with the line it came from. The model is separate from the
// counting passes; it is read for checks and drawings.
//
// Names (sector names, logic names, file names) are held once each in the model's name table
// and referred to by NameId, so that memory grows with the number of items, not with the text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/finding.h"

namespace gob {

// A line of a member, counted from 1; 0 when the item was not read from a line.
using LineNumber = std::int32_t;

// A name of the model's name table. 0 is the empty name.
using NameId = std::uint32_t;
inline constexpr NameId NoName = 0;

// Names, each held once. Texts longer than MaxNameBytes are kept cut to that length (the
// reader says so in a finding).
class NameTable {
  public:
    static constexpr std::size_t MaxNameBytes = 255;

    NameTable();
    NameId intern(std::string_view text);
    // The id of `text` (cut as intern cuts it), NoName when the table does not hold it.
    NameId idOf(std::string_view text) const;

    // A short name's lookup made ready ahead of its turn: its slot is fetched from memory
    // meanwhile, so that lookups made a few at a time wait on memory about once.
    struct Prepared {
        std::array<std::uint64_t, 3> key;
        std::uint64_t hash;
    };
    // False (nothing done) for an empty name or one longer than a slot holds.
    bool prepare(std::string_view text, Prepared& p) const;
    // The same id as intern() of the prepared text.
    NameId intern(const Prepared& p);
    std::string_view text(NameId id) const { return views_[id]; }
    std::size_t size() const { return views_.size(); }
    // The memory the table takes, about.
    std::size_t bytes() const;
    // What it may take more to hold `more` new names: the blocks it would move to.
    std::size_t growthBytes(std::size_t more) const;
    // Takes every name of `other` into this table; entry i of the result is the id here of
    // `other`'s name i.
    std::vector<NameId> merge(const NameTable& other);

  private:
    std::vector<std::string_view> views_;  // into blocks_, stable
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
    // Open addressing, probed in turn; at most half the slots are used. A slot holds a
    // name's hash in the high half of `entry` and its id in the low half (0 when free), and
    // a short name's text itself, so that a lookup reads one slot and nothing else.
    struct Slot {
        std::uint64_t entry = 0;
        std::array<std::uint64_t, 3> key{};  // see keyOf
    };
    static constexpr std::size_t InlineBytes = 23;
    // Byte 0 the length (0xFF for a name longer than InlineBytes), then the text's first
    // InlineBytes bytes, zero-padded.
    static std::array<std::uint64_t, 3> keyOf(std::string_view text);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    static std::uint64_t hashOf(std::string_view text);
    static std::uint64_t hashOf(const std::array<std::uint64_t, 3>& key);
    void grow();
    NameId find(std::uint64_t hash, const std::array<std::uint64_t, 3>& key, std::string_view text,
                bool inlined, std::size_t& slot) const;
    NameId add(std::string_view text, std::uint64_t hash, const std::array<std::uint64_t, 3>& key,
               std::size_t slot);
};

// A name and the line that gave it (a texture of the list, a POD: line, a VUE: line).
struct NamedLine {
    NameId name = NoName;
    LineNumber line = 0;
};

// A count line ("TEXTURES 9", "VERTICES 4"): the value given and its line; line 0 when the
// member has no such line.
struct DeclaredCount {
    std::int64_t value = 0;
    LineNumber line = 0;
};

// ---- ".LEV" ----

struct LevelHeader {
    std::string version;  // the text after "LEV", e.g. "2.1"
    LineNumber versionLine = 0;
    NamedLine levelName;
    NamedLine palette;
    NamedLine music;
    double parallaxX = 0;
    double parallaxZ = 0;
    LineNumber parallaxLine = 0;
    std::vector<NamedLine> textures;  // TEXTURE: lines in order; index = texture number
    DeclaredCount declaredTextures;
    DeclaredCount declaredSectors;  // NUMSECTORS
};

struct LevelVertex {
    double x = 0;
    double z = 0;
    LineNumber line = 0;
};

// The fields of a WALL line, as bits of LevelWall::given.
enum class WallField : std::uint16_t {
    Left = 1u << 0,
    Right = 1u << 1,
    Mid = 1u << 2,
    Top = 1u << 3,
    Bot = 1u << 4,
    Sign = 1u << 5,
    Adjoin = 1u << 6,
    Mirror = 1u << 7,
    Walk = 1u << 8,
    Flags = 1u << 9,
    Light = 1u << 10,
};

// One WALL line. Indices as written (a field that is not given holds -1, or 0 for flags and
// light); values beyond the 32-bit range are held at its ends.
struct LevelWall {
    std::int32_t left = -1;   // vertex index in the sector
    std::int32_t right = -1;  // vertex index in the sector
    std::int32_t mid = -1;    // texture indices
    std::int32_t top = -1;
    std::int32_t bot = -1;
    std::int32_t sign = -1;
    std::int32_t adjoin = -1;  // sector index, -1 none
    std::int32_t mirror = -1;  // wall index in the adjoined sector, -1 none
    std::int32_t walk = -1;    // sector index, -1 none
    std::array<std::int32_t, 3> flags{};
    std::int32_t light = 0;
    LineNumber line = 0;
    std::uint16_t given = 0;  // WallField bits of the fields the line holds
    std::uint16_t bad = 0;    // WallField bits of given fields whose value is no number

    bool has(WallField f) const { return (given & static_cast<std::uint16_t>(f)) != 0; }
    // Given with a value that was read (a bad value is reported once, where it stands).
    bool read(WallField f) const { return has(f) && (bad & static_cast<std::uint16_t>(f)) == 0; }
};

struct LevelSector {
    std::int32_t number = -1;  // the k of "SECTOR k"; its place in `sectors` is its index
    LineNumber line = 0;       // the SECTOR line
    NamedLine name;            // NAME (NoName when absent or empty)
    std::int32_t ambient = 0;
    LineNumber ambientLine = 0;
    std::int32_t floorTexture = -1;
    LineNumber floorTextureLine = 0;  // the line, when its texture index was read
    double floorOffsetX = 0;  // the FLOOR TEXTURE line's offsets, 0 when not given
    double floorOffsetZ = 0;
    double floorAltitude = 0;
    LineNumber floorAltitudeLine = 0;
    std::int32_t ceilingTexture = -1;
    LineNumber ceilingTextureLine = 0;  // the line, when its texture index was read
    double ceilingAltitude = 0;
    LineNumber ceilingAltitudeLine = 0;
    double secondAltitude = 0;
    LineNumber secondAltitudeLine = 0;
    std::array<std::int64_t, 3> flags{};  // FLAGS f1 f2 f3
    LineNumber flagsLine = 0;
    std::int32_t layer = 0;
    LineNumber layerLine = 0;
    DeclaredCount declaredVertices;
    DeclaredCount declaredWalls;
    std::vector<LevelVertex> vertices;
    std::vector<LevelWall> walls;
};

// ---- ".O" ----

enum class ObjectClass : std::uint8_t { Spirit, Safe, Sprite, Frame, ThreeD, Sound, Other };

// The classes known by name; any other is Other.
struct ObjectClassName {
    std::string_view text;
    ObjectClass kind;
};
inline constexpr std::array<ObjectClassName, 6> ObjectClassNames = {{
    {"SPIRIT", ObjectClass::Spirit},
    {"SAFE", ObjectClass::Safe},
    {"SPRITE", ObjectClass::Sprite},
    {"FRAME", ObjectClass::Frame},
    {"3D", ObjectClass::ThreeD},
    {"SOUND", ObjectClass::Sound},
}};

// The resource lists of the ".O" header.
struct ResourceList {
    DeclaredCount declared;        // "PODS n" and the like
    std::vector<NamedLine> names;  // "POD: NAME" and the like, in order; index = DATA
};

// A "LOGIC:" or "TYPE:" line of an object's SEQ block: the text after the keyword, with
// blanks and a "#" note removed, letter case as written ("GENERATOR STORM1").
struct ObjectLogic {
    NameId name = NoName;
    LineNumber line = 0;
    bool isType = false;  // TYPE: rather than LOGIC:
};

struct LevelObject {
    ObjectClass kind = ObjectClass::Other;
    NameId className = NoName;  // as written
    std::int32_t data = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double pitch = 0;
    double yaw = 0;
    double roll = 0;
    std::int32_t difficulty = 0;  // DIFF
    LineNumber line = 0;          // the CLASS: line
    LineNumber seqLine = 0;       // SEQ, 0 when the object has none
    LineNumber seqEndLine = 0;    // SEQEND, 0 when the block is not closed
    std::uint32_t firstLogic = 0;  // into LevelModel::objectLogics
    std::uint32_t logicCount = 0;
    std::uint32_t firstVue = 0;  // into LevelModel::objectVues
    std::uint32_t vueCount = 0;
    std::uint16_t given = 0;  // ObjectField bits
    std::uint16_t bad = 0;    // ObjectField bits of given fields whose value is no number
    // DIFF as the level statistics read it, which drops the byte after the colon (diffCodeOf):
    // "DIFF:-1" is 1 there. Differs from `difficulty` only on such lines.
    std::int32_t countedDifficulty = 0;
};

enum class ObjectField : std::uint16_t {
    Class = 1u << 0,
    Data = 1u << 1,
    X = 1u << 2,
    Y = 1u << 3,
    Z = 1u << 4,
    Pitch = 1u << 5,
    Yaw = 1u << 6,
    Roll = 1u << 7,
    Diff = 1u << 8,
};

// ---- ".INF" ----

enum class InfItemKind : std::uint8_t { Level, Sector, Line, Other };

// A CLASS: line: its kind word and class word(s) as written ("ELEVATOR", "MOVE_FLOOR").
enum class InfClassKind : std::uint8_t { Elevator, Trigger, Teleporter, Other };
struct InfClass {
    InfClassKind kind = InfClassKind::Other;
    NameId kindName = NoName;   // the first word
    NameId className = NoName;  // the rest, NoName for a bare "TRIGGER"
    LineNumber line = 0;
};

// A line of a SEQ block that names another place or a file.
enum class InfReferenceKind : std::uint8_t {
    Client,
    Slave,
    Target,
    Message,
    Adjoin,
    Sound,
    Page,
    Texture,
};
struct InfReference {
    InfReferenceKind kind = InfReferenceKind::Client;
    NameId name = NoName;    // sector name, or file name for Sound and Page
    std::int32_t wall = -1;  // a wall number given with the sector ("name(3)", ADJOIN's), -1 none
    LineNumber line = 0;
};

struct InfItem {
    InfItemKind kind = InfItemKind::Other;
    NameId kindName = NoName;  // the word after ITEM: as written
    NameId name = NoName;      // NAME:
    std::int32_t wall = -1;    // NUM:, -1 when not given
    LineNumber line = 0;       // the ITEM: line
    LineNumber seqLine = 0;
    LineNumber seqEndLine = 0;
    std::uint32_t firstClass = 0;  // into LevelModel::infClasses
    std::uint32_t classCount = 0;
    std::uint32_t firstReference = 0;  // into LevelModel::infReferences
    std::uint32_t referenceCount = 0;
};

// A number that a 32-bit field holds at one of its ends, as the file writes it, so that a
// message quotes what the file says ("LEFT: 2147483648"). `field` tells the fields of one
// line apart: a WallField or ObjectField bit, or one of the tags below.
struct WideNumber {
    LineNumber line = 0;
    std::uint16_t field = 0;
    NameId text = NoName;
};
namespace wide_field {
inline constexpr std::uint16_t FloorTexture = 1u << 12;
inline constexpr std::uint16_t CeilingTexture = 1u << 13;
inline constexpr std::uint16_t ItemWall = 1;       // NUM: of an ITEM: line
inline constexpr std::uint16_t ReferenceWall = 2;  // a wall named on an INF line
}  // namespace wide_field

// ---- the level ----

enum class LevelMember : std::uint8_t { Lev = 0, Obj = 1, Inf = 2 };
inline constexpr std::size_t LevelMemberCount = 3;

struct LevelModel {
    std::string levelName;  // the base name, as the catalogue holds it
    // Per member (index LevelMember): its name (as the directory holds it when present, else
    // the base name and suffix), whether the archive holds it, and its line count.
    std::array<std::string, LevelMemberCount> memberNames;
    std::array<bool, LevelMemberCount> present{};
    std::array<LineNumber, LevelMemberCount> lineCounts{};

    NameTable names;

    // ".LEV"
    LevelHeader header;
    std::vector<LevelSector> sectors;

    // ".O"
    std::string objectVersion;
    ResourceList pods;
    ResourceList sprites;
    ResourceList frames;
    ResourceList sounds;
    DeclaredCount declaredObjects;
    std::vector<LevelObject> objects;
    std::vector<ObjectLogic> objectLogics;
    std::vector<NamedLine> objectVues;  // VUE: and VUE_APPEND: file names

    // ".INF"
    std::string infVersion;
    DeclaredCount declaredItems;
    std::vector<InfItem> infItems;
    std::vector<InfClass> infClasses;
    std::vector<InfReference> infReferences;

    // Per member (index LevelMember), in line order.
    std::array<std::vector<WideNumber>, LevelMemberCount> wideNumbers;

    // A field's value for messages: as the file writes it when it did not fit the field.
    std::string numberText(LevelMember member, LineNumber line, std::uint16_t field,
                           std::int64_t value) const;

    // What the reader found wrong in the text itself (numbers, missing fields, unknown
    // lines, unclosed blocks, counts).
    FindingList findings;

    std::string_view text(NameId id) const { return names.text(id); }
    std::span<const ObjectLogic> logicsOf(const LevelObject& o) const {
        return std::span(objectLogics).subspan(o.firstLogic, o.logicCount);
    }
    std::span<const InfClass> classesOf(const InfItem& item) const {
        return std::span(infClasses).subspan(item.firstClass, item.classCount);
    }
    std::span<const InfReference> referencesOf(const InfItem& item) const {
        return std::span(infReferences).subspan(item.firstReference, item.referenceCount);
    }
};

}  // namespace gob
