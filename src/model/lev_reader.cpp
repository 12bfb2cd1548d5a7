// The ".LEV" reader: the header, then each SECTOR with its lines, vertices and walls.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/text.h"
#include "model/accel/usual_lines.h"
#include "model/member_readers.h"

namespace gob::model {
namespace {

// Stands for a coordinate that was not read. vertexLine starts both coordinates with it and still
// stores the vertex, so a later user of the vertices can meet NaN and has to test for it before
// calculating.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The sector lines a sector is expected to hold, as bits of LevReader::sectorLines_.
enum SectorLine : std::uint8_t {
    FloorTextureLine = 1u << 0,
    FloorAltitudeLine = 1u << 1,
    CeilingTextureLine = 1u << 2,
    CeilingAltitudeLine = 1u << 3,
    FlagsLine = 1u << 4,
    VerticesLine = 1u << 5,
    WallsLine = 1u << 6,
};

struct SectorLineName {
    SectorLine bit;
    std::string_view text;
};
// The order here is the order in which endSector lists missing lines. NAME, AMBIENT, LAYER and
// SECOND ALTITUDE are not in the table, so a sector without them draws no missing-line error
// there.
constexpr std::array<SectorLineName, 7> ExpectedSectorLines = {{
    {FloorTextureLine, "FLOOR TEXTURE"},
    {FloorAltitudeLine, "FLOOR ALTITUDE"},
    {CeilingTextureLine, "CEILING TEXTURE"},
    {CeilingAltitudeLine, "CEILING ALTITUDE"},
    {FlagsLine, "FLAGS"},
    {VerticesLine, "VERTICES"},
    {WallsLine, "WALLS"},
}};

struct WallKey {
    std::string_view text;
    WallField field;
};
// The texts hold the colon, since wallLine looks up only words that end in one. They must stay in
// upper case: wallKeyOf compares their first byte with an upper-cased letter.
constexpr std::array<WallKey, 11> WallKeys = {{
    {"LEFT:", WallField::Left},
    {"RIGHT:", WallField::Right},
    {"MID:", WallField::Mid},
    {"TOP:", WallField::Top},
    {"BOT:", WallField::Bot},
    {"SIGN:", WallField::Sign},
    {"ADJOIN:", WallField::Adjoin},
    {"MIRROR:", WallField::Mirror},
    {"WALK:", WallField::Walk},
    {"FLAGS:", WallField::Flags},
    {"LIGHT:", WallField::Light},
}};

// Built from WallKeys at compile time, so a key added to the table is required at once. The eleven
// fields are bits 0 to 10, which makes 0x7FF.
constexpr std::uint16_t AllWallFields = [] {
    std::uint16_t all = 0;
    for (const WallKey& k : WallKeys) all |= static_cast<std::uint16_t>(k.field);
    return all;
}();

// Finds a field word in any letter case. The pointer returned leads into the constant table and
// stays valid; it is null for an unknown word.
const WallKey* wallKeyOf(std::string_view word) {
    const char first = asciiUpper(word[0]);  // words are never empty
    for (const WallKey& k : WallKeys) {
        // The first letter only rules entries out cheaply: LEFT: and LIGHT: share an L, MID: and
        // MIRROR: an M, so isKeyword still has to decide.
        if (k.text[0] == first && isKeyword(word, k.text)) return &k;
    }
    return nullptr;
}

// The result points into `wall` and lives no longer than it does. wallLine writes through it
// without a null test, so every field in WallKeys needs a case here. For Flags it gives only the
// first of three numbers; wallLine handles that field before it gets this far.
std::int32_t* wallValue(LevelWall& wall, WallField field) {
    switch (field) {
        case WallField::Left: return &wall.left;
        case WallField::Right: return &wall.right;
        case WallField::Mid: return &wall.mid;
        case WallField::Top: return &wall.top;
        case WallField::Bot: return &wall.bot;
        case WallField::Sign: return &wall.sign;
        case WallField::Adjoin: return &wall.adjoin;
        case WallField::Mirror: return &wall.mirror;
        case WallField::Walk: return &wall.walk;
        case WallField::Light: return &wall.light;
        case WallField::Flags: return &wall.flags[0];
    }
    return nullptr;
}

// Room for a sector's declared vertices or walls, up to a few hundred: one block of the size
// a sector needs, and a count that lies costs little.
constexpr std::int64_t MaxReservedInSector = 256;
template <class T>
void reserveInSector(std::vector<T>& v, std::int64_t declared) {
    // Does nothing once the vector holds items, nor for a zero or negative count. "VERTICES 4"
    // reserves 4 places, "VERTICES 1000000" reserves 256, and past that the vector grows as usual.
    // The cap is applied while the count is still signed and 64 bits wide, before the cast.
    if (declared > 0 && v.empty())
        v.reserve(static_cast<std::size_t>(std::min(declared, MaxReservedInSector)));
}

// The line's first byte past blanks, 0 for a blank line.
char firstByte(std::string_view text) {
    // Blanks are the space and the control bytes from tab to carriage return. The byte comes back
    // in the case it was written.
    for (const char c : text)
        if (c != ' ' && (c < '\t' || c > '\r')) return c;
    return 0;
}

}  // namespace

// Needs at least one sector, or size() - 1 would wrap. The number is the sector's place in the
// level, not the one written: a third sector headed "SECTOR 9" is "sector 2". The name appears
// only once its NAME line has been read, so messages about earlier lines of the sector go without
// it.
void LevReader::appendSectorLabel(std::string& out) const {
    const auto index = model_.sectors.size() - 1;
    out += "sector ";
    out += std::to_string(index);
    if (model_.sectors.back().name.name != NoName) {
        out += ' ';
        appendQuoted(out, model_.text(model_.sectors.back().name.name));
    }
}

std::string LevReader::sectorLabel() const {
    std::string label;
    label.reserve(32);
    appendSectorLabel(label);
    return label;
}

// Each line takes the cheapest path that accepts it. Inside a sector the usual layouts are tried
// on the raw text; a line they refuse is split into words and goes by its keyword to vertexLine,
// wallLine, the SECTOR branch, sectorLine or headerLine. The slower path also handles lower-case
// keywords and makes the reports.
void LevReader::line(std::string_view raw, std::size_t fullLength) {
    const std::optional<std::string_view> text = frame_.next(raw, fullLength);
    if (!text) return;
    if (usualLayouts_ && inSector_) {
        // Vertex and wall lines are most of a level: their usual layouts are told by their
        // first byte.
        const char first = firstByte(*text);
        if (first == 'X') {
            // This vertex is stored only when the whole line was accepted. Otherwise it is dropped
            // and vertexLine starts a new one, so nothing half read is carried over.
            LevelVertex v{0, 0, frame_.lineNumber()};
            if (accel::readUsualVertexLine(*text, v)) {
                model_.sectors.back().vertices.push_back(v);
                return;
            }
        } else if (first == 'W') {
            LevelWall wall;
            wall.line = frame_.lineNumber();
            if (accel::readUsualWallLine(*text, wall)) {
                model_.sectors.back().walls.push_back(wall);
                return;
            }
        }
    }
    const Words w(*text);
    if (w.empty()) return;
    const std::string_view key = w[0];
    // Vertex and wall lines are most of a level: they go first.
    if (isKeyword(key, "X:")) return vertexLine(w);
    if (isKeyword(key, "WALL")) return wallLine(w);
    if (isKeyword(key, "SECTOR")) {
        // Must come before emplace_back: endSector judges sectors.back() and sectorLines_, which
        // still belong to the sector that ends here.
        endSector();
        model_.sectors.emplace_back();
        LevelSector& s = model_.sectors.back();
        s.line = frame_.lineNumber();
        inSector_ = true;
        sectorLines_ = 0;
        // When the number cannot be read, the sector keeps number -1 but stays in the list, so the
        // sectors after it keep their index.
        if (const auto k = frame_.integer(w, 1, "SECTOR")) {
            s.number = clamp32(*k);
            const auto index = static_cast<std::int64_t>(model_.sectors.size() - 1);
            // The number is compared as read, before clamping. The second SECTOR line has index 1,
            // so "SECTOR 5" there gives a warning and is still stored with number 5.
            if (*k != index) {
                frame_.report(Severity::Warning, check_id::SectorNumber,
                              "SECTOR " + std::to_string(*k) + " is sector " +
                                  std::to_string(index) +
                                  " of the level; adjoins count sectors in order from 0");
            }
        }
        return;
    }
    // After the first SECTOR line inSector_ is false only briefly, between endSector and the new
    // sector, so no later line reaches headerLine. A header keyword such as MUSIC further down is
    // reported as an unknown line of the sector.
    if (inSector_) return sectorLine(w, key);
    headerLine(w, key);
}

void LevReader::headerLine(const Words& w, std::string_view key) {
    LevelHeader& h = model_.header;
    const LineNumber line = frame_.lineNumber();
    if (isKeyword(key, "TEXTURE:")) {
        // The entry is added even without a name, because a texture's number is its place in this
        // list; leaving it out would shift every texture after it.
        h.textures.push_back({model_.names.intern(w[1]), line});
        if (w[1].empty())
            frame_.report(Severity::Error, check_id::MissingField, "TEXTURE: names no texture");
    } else if (isKeyword(key, "TEXTURES")) {
        if (const auto n = frame_.integer(w, 1, "TEXTURES")) h.declaredTextures = {*n, line};
    } else if (isKeyword(key, "NUMSECTORS")) {
        if (const auto n = frame_.integer(w, 1, "NUMSECTORS")) {
            h.declaredSectors = {*n, line};
            frame_.reserveDeclared(model_.sectors, *n, 7);  // "SECTOR\n"
        }
    } else if (isKeyword(key, "LEV")) {
        // The version is a plain string outside the name table, so the table's limit of 255 bytes
        // is applied by hand here.
        h.version = std::string(w.rest(1).substr(0, NameTable::MaxNameBytes));
        h.versionLine = line;
    } else if (isKeyword(key, "LEVELNAME")) {
        h.levelName = {nameOf(w, "LEVELNAME"), line};
    } else if (isKeyword(key, "PALETTE")) {
        h.palette = {nameOf(w, "PALETTE"), line};
    } else if (isKeyword(key, "MUSIC")) {
        h.music = {nameOf(w, "MUSIC"), line};
    } else if (isKeyword(key, "PARALLAX")) {
        h.parallaxLine = line;
        // The two numbers are read independently: if one is bad it keeps its 0 and the other is
        // still taken.
        if (const auto x = frame_.real(w, 1, "PARALLAX")) h.parallaxX = *x;
        if (const auto z = frame_.real(w, 2, "PARALLAX")) h.parallaxZ = *z;
    } else {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            return withQuotedUpper("unknown line ", key, " in the level header");
        });
    }
}

// A missing name is reported, yet the callers still store the line number. An empty name with a
// line other than 0 therefore means that the line was there but named nothing.
NameId LevReader::nameOf(const Words& w, std::string_view keyword) {
    if (w[1].empty())
        frame_.report(Severity::Error, check_id::MissingField,
                      std::string(keyword) + " line has no name");
    return model_.names.intern(w[1]);
}

void LevReader::sectorLine(const Words& w, std::string_view key) {
    LevelSector& s = model_.sectors.back();
    const LineNumber line = frame_.lineNumber();
    if (isKeyword(key, "NAME")) {
        s.name = {nameOf(w, "NAME"), line};
    } else if (isKeyword(key, "AMBIENT")) {
        s.ambientLine = line;
        if (const auto n = frame_.integer(w, 1, "AMBIENT")) s.ambient = clamp32(*n);
    } else if (isKeyword(key, "FLOOR")) {
        surfaceLine(w, true);
    } else if (isKeyword(key, "CEILING")) {
        // SECOND followed by any other word falls through the remaining branches and ends as an
        // unknown line.
        surfaceLine(w, false);
    } else if (isKeyword(key, "SECOND") && isKeyword(w[1], "ALTITUDE")) {
        s.secondAltitudeLine = line;
        if (const auto a = frame_.real(w, 2, "SECOND ALTITUDE")) s.secondAltitude = *a;
    } else if (isKeyword(key, "FLAGS")) {
        s.flagsLine = line;
        // The bit records that the line was present, whatever its numbers are worth, so endSector
        // does not also call a line with a bad number missing. The other expected lines set their
        // bits in the same way.
        sectorLines_ |= FlagsLine;
        for (std::size_t i = 0; i < s.flags.size(); ++i) {
            if (const auto n = frame_.integer(w, i + 1, "FLAGS")) s.flags[i] = *n;
        }
    } else if (isKeyword(key, "LAYER")) {
        s.layerLine = line;
        if (const auto n = frame_.integer(w, 1, "LAYER")) s.layer = clamp32(*n);
    } else if (isKeyword(key, "VERTICES")) {
        sectorLines_ |= VerticesLine;
        s.declaredVertices.line = line;
        if (const auto n = frame_.integer(w, 1, "VERTICES")) {
            s.declaredVertices.value = *n;
            reserveInSector(s.vertices, *n);
        }
    } else if (isKeyword(key, "WALLS")) {
        sectorLines_ |= WallsLine;
        s.declaredWalls.line = line;
        if (const auto n = frame_.integer(w, 1, "WALLS")) {
            s.declaredWalls.value = *n;
            reserveInSector(s.walls, *n);
        }
    } else {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            std::string message;
            message.reserve(64 + std::min(key.size(), MaxQuotedBytes));
            message += "unknown line ";
            appendQuoted(message, key, true);
            message += " in ";
            appendSectorLabel(message);
            return message;
        });
    }
}

void LevReader::surfaceLine(const Words& w, bool floor) {
    LevelSector& s = model_.sectors.back();
    const std::string_view surface = floor ? "FLOOR" : "CEILING";
    const LineNumber line = frame_.lineNumber();
    if (isKeyword(w[1], "TEXTURE")) {
        sectorLines_ |= floor ? FloorTextureLine : CeilingTextureLine;
        // The texture's line is stored only when the index was read. The wide_field tag keeps
        // floor and ceiling apart where a number too wide for 32 bits is noted.
        if (const auto t = frame_.integer(w, 2, std::string(surface) + " TEXTURE")) {
            (floor ? s.floorTexture : s.ceilingTexture) = frame_.narrow(
                *t, w[2], floor ? wide_field::FloorTexture : wide_field::CeilingTexture);
            (floor ? s.floorTextureLine : s.ceilingTextureLine) = line;
        }
        if (floor) {
            // The offsets are optional; a word that is no finite number counts as 0.
            const auto offset = [&](std::size_t i) {
                // Nothing is reported for a bad offset. In "FLOOR TEXTURE 12 3.5" word 3 gives an
                // X offset of 3.5, and word 4 lies past the end, so Z is 0.
                const std::optional<double> v = i < w.size() ? parseReal(w[i]) : std::nullopt;
                return v && std::isfinite(*v) ? *v : 0.0;
            };
            s.floorOffsetX = offset(3);
            s.floorOffsetZ = offset(4);
        }
    } else if (isKeyword(w[1], "ALTITUDE")) {
        sectorLines_ |= floor ? FloorAltitudeLine : CeilingAltitudeLine;
        (floor ? s.floorAltitudeLine : s.ceilingAltitudeLine) = line;
        if (const auto a = frame_.real(w, 2, std::string(surface) + " ALTITUDE"))
            (floor ? s.floorAltitude : s.ceilingAltitude) = *a;
    } else {
        frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
            std::string message = withQuotedUpper("unknown line ", joined({w[0], " ", w[1]}), " in ");
            appendSectorLabel(message);
            return message;
        });
    }
}

void LevReader::vertexLine(const Words& w) {
    if (!inSector_) {
        frame_.report(Severity::Warning, check_id::UnknownLine, "vertex line outside a sector");
        return;
    }
    LevelVertex v{NotANumber, NotANumber, frame_.lineNumber()};
    if (const auto x = frame_.real(w, 1, "vertex X:")) v.x = *x;
    // Z: has to be a word of its own, as in "X: 1.5 Z: 2", where the numbers are words 1 and 3.
    if (isKeyword(w[2], "Z:")) {
        if (const auto z = frame_.real(w, 3, "vertex Z:")) v.z = *z;
    } else {
        // The vertex is not stored yet, so the present size is its own index, counted from 0.
        frame_.report(Severity::Error, check_id::MissingField,
                      "vertex " + std::to_string(model_.sectors.back().vertices.size()) + " of " +
                          sectorLabel() + " has no Z:");
    }
    // Stored even when a coordinate is missing: walls name vertices by index, and a gap would make
    // LEFT: and RIGHT: point at the wrong ones.
    model_.sectors.back().vertices.push_back(v);
}

void LevReader::wallLine(const Words& w) {
    if (!inSector_) {
        frame_.report(Severity::Warning, check_id::UnknownLine, "wall line outside a sector");
        return;
    }
    LevelSector& s = model_.sectors.back();
    LevelWall wall;
    wall.line = frame_.lineNumber();
    // The loop below goes on with the same `wall`, so it relies on a refused line leaving the
    // wall's fields and bits as they were.
    if (usualLayouts_ && accel::readUsualWall(w, wall)) {
        s.walls.push_back(wall);
        return;
    }
    // Messages are built only when there is something to say.
    const auto label = [&] { return "wall " + std::to_string(s.walls.size()) + " of " + sectorLabel(); };
    // Reads word i as the value of field k. A word that is no number is reported here, so the
    // callers only have to set the field's bad bit.
    const auto number = [&](std::size_t i, const WallKey& k) -> std::optional<std::int32_t> {
        if (const auto n = parseInteger(w[i]))
            return frame_.narrow(*n, w[i], static_cast<std::uint16_t>(k.field));
        frame_.badNumber(w[i], label() + " " + std::string(k.text));
        return std::nullopt;
    };
    // Each field moves i past the values it used. In "WALL LEFT: 0 RIGHT: 1", LEFT: is word 1 and
    // takes word 2, and the loop step then lands on RIGHT:. A field given twice keeps its last
    // good number, but a bad bit once set stays.
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string_view word = w[i];
        if (word.back() != ':') continue;  // the further numbers of a texture field
        const WallKey* k = wallKeyOf(word);
        if (!k) {
            frame_.report(Severity::Warning, check_id::UnknownLine, [&] {
                return withQuotedUpper(label() + " has an unknown field ", word, "");
            });
            continue;
        }
        // Set before the value is read: a field with a bad value counts as given, so it is not
        // listed as missing too, while LevelWall::read() is false for it.
        wall.given |= static_cast<std::uint16_t>(k->field);
        if (k->field == WallField::Flags) {
            // Stops at the first word that is no number, without skipping it. In "FLAGS: 1 2
            // LIGHT: 5" the third read fails on LIGHT:, the flags stay 1, 2, 0 and are marked bad,
            // and the outer loop then reads LIGHT: as a field.
            for (std::size_t j = 0; j < wall.flags.size(); ++j) {
                const auto n = number(i + 1, *k);
                if (!n) {
                    wall.bad |= static_cast<std::uint16_t>(k->field);
                    break;
                }
                wall.flags[j] = *n;
                ++i;
            }
            continue;
        }
        if (const auto n = number(i + 1, *k)) {
            *wallValue(wall, k->field) = *n;
            ++i;
        } else {
            wall.bad |= static_cast<std::uint16_t>(k->field);
            // A word ending in a colon is the next field, not a value: in "LEFT: RIGHT: 4" LEFT:
            // is marked bad and RIGHT: still gets its 4.
            if (!w[i + 1].empty() && w[i + 1].back() != ':') ++i;  // the bad value itself
        }
    }
    if (wall.given != AllWallFields) {
        frame_.report(Severity::Error, check_id::MissingField, [&] {
            std::string missing;
            for (const WallKey& k : WallKeys) {
                if (!wall.has(k.field))
                    missing += (missing.empty() ? "" : ", ") + std::string(k.text);
            }
            return label() + " has no " + missing;
        });
    }
    // A wall with errors is stored as well, because MIRROR: values and the declared wall count go
    // by a wall's place in the list.
    s.walls.push_back(wall);
}

void LevReader::endSector() {
    // Makes the call harmless before the first sector and in a level without sectors.
    if (!inSector_) return;
    const LevelSector& s = model_.sectors.back();
    const bool anyMissing = std::any_of(ExpectedSectorLines.begin(), ExpectedSectorLines.end(),
                                        [&](const SectorLineName& l) { return !(sectorLines_ & l.bit); });
    if (anyMissing) {
        // Reported at the SECTOR line, since the line now being read already belongs to the next
        // sector or is the last of the file. A sector without two of the lines gives, for example,
        // "sector 3 has no FLAGS, WALLS line".
        frame_.report(s.line, Severity::Error, check_id::MissingField, [&] {
            std::string message;
            message.reserve(160);
            appendSectorLabel(message);
            message += " has no ";
            bool first = true;
            for (const SectorLineName& l : ExpectedSectorLines) {
                if (sectorLines_ & l.bit) continue;
                if (!first) message += ", ";
                message += l.text;
                first = false;
            }
            message += " line";
            return message;
        });
    }
    const auto check = [&](const DeclaredCount& declared, std::size_t actual, std::string_view one,
                           std::string_view many) {
        if (declared.line == 0 || declared.value == static_cast<std::int64_t>(actual)) return;
        frame_.report(declared.line, Severity::Error, check_id::CountMismatch, [&] {
            std::string message;
            message.reserve(96);
            appendSectorLabel(message);
            message += " declares ";
            message += counted(declared.value, one, many);
            message += " but ";
            message += std::to_string(actual);
            message += actual == 1 ? " follows" : " follow";
            return message;
        });
    };
    check(s.declaredVertices, s.vertices.size(), "vertex", "vertices");
    check(s.declaredWalls, s.walls.size(), "wall", "walls");
    inSector_ = false;
}

void LevReader::finish() {
    // No SECTOR line follows the last sector, so it has to be closed here.
    endSector();
    frame_.finish();
    const LevelHeader& h = model_.header;
    const auto check = [&](const DeclaredCount& declared, std::size_t actual, std::string_view one,
                           std::string_view many, std::string_view keyword) {
        if (declared.line == 0) {
            frame_.report(0, Severity::Error, check_id::MissingField,
                          "the level has no " + std::string(keyword) + " line");
            return;
        }
        if (declared.value == static_cast<std::int64_t>(actual)) return;
        frame_.report(declared.line, Severity::Error, check_id::CountMismatch,
                      std::string(keyword) + " " + std::to_string(declared.value) + " but " +
                          followCount(actual, one, many));
    };
    check(h.declaredTextures, h.textures.size(), "texture", "textures", "TEXTURES");
    check(h.declaredSectors, model_.sectors.size(), "sector", "sectors", "NUMSECTORS");
}

}  // namespace gob::model
