// A small clean level (two square rooms joined by one adjoined wall, three objects, an
// elevator and a switch) as the texts of its three members, and ways to spoil it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/level_checks.h"
#include "model/level_reader.h"

namespace gob::test {

// Holds a faultless level as three plain texts that a test may edit before reading. read() parses
// the texts as they stand at that moment, and findings() does the same and then runs the checks
// against the file names in files(). lineOf turns a piece of text into the line number a finding
// should carry, so tests need no fixed numbers. Tests search these texts for exact pieces and use
// the order of sectors, walls and objects, so a change here can break them.
struct TinyLevel {
    // Room a spans X 0 to 10 and room b X 10 to 20. Wall 1 of sector 0 runs from (10, 0) to (10,
    // 10) and wall 3 of sector 1 runs back, and each names the other by ADJOIN and MIRROR. The "#
    // 3" note sets that vertex apart from the equal one in room a, so a text search can find it.
    std::string lev =
        "LEV 2.1\n"
        "LEVELNAME TINY\n"
        "PALETTE TINY.PAL\n"
        "MUSIC TINY.GMD\n"
        "PARALLAX 1024.0000 1024.0000\n"
        "TEXTURES 2\n"
        " TEXTURE: WALL.BM\n"
        " TEXTURE: FLOOR.BM\n"
        "NUMSECTORS 2\n"
        "SECTOR 0\n"
        " NAME room_a\n"
        " AMBIENT 20\n"
        " FLOOR TEXTURE 1 0.00 0.00 1\n"
        " FLOOR ALTITUDE 0.00\n"
        " CEILING TEXTURE 0 0.00 0.00 1\n"
        " CEILING ALTITUDE -16.00\n"
        " SECOND ALTITUDE 0.00\n"
        " FLAGS 0 0 0\n"
        " LAYER 0\n"
        " VERTICES 4\n"
        "  X: 0.00 Z: 0.00\n"
        "  X: 10.00 Z: 0.00\n"
        "  X: 10.00 Z: 10.00\n"
        "  X: 0.00 Z: 10.00\n"
        " WALLS 4\n"
        "  WALL LEFT: 0 RIGHT: 1 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 1 RIGHT: 2 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 1 MIRROR: 3 WALK: 1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 2 RIGHT: 3 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 3 RIGHT: 0 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "SECTOR 1\n"
        " NAME room_b\n"
        " AMBIENT 20\n"
        " FLOOR TEXTURE 1 0.00 0.00 1\n"
        " FLOOR ALTITUDE 0.00\n"
        " CEILING TEXTURE 0 0.00 0.00 1\n"
        " CEILING ALTITUDE -16.00\n"
        " SECOND ALTITUDE 0.00\n"
        " FLAGS 0 0 0\n"
        " LAYER 0\n"
        " VERTICES 4\n"
        "  X: 10.00 Z: 0.00\n"
        "  X: 20.00 Z: 0.00\n"
        "  X: 20.00 Z: 10.00\n"
        "  X: 10.00 Z: 10.00 # 3\n"
        " WALLS 4\n"
        "  WALL LEFT: 0 RIGHT: 1 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 1 RIGHT: 2 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 2 RIGHT: 3 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n"
        "  WALL LEFT: 3 RIGHT: 0 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 0 MIRROR: 1 WALK: 0 FLAGS: 0 0 0 LIGHT: 0\n";
    // The objects stand inside the rooms, at (5, 5) and (2, 2) in room a and at (15, 5) in room b.
    // The sprite and the frame use DATA 0, the one entry in their lists.
    std::string obj =
        "O 1.1\n"
        "LEVELNAME TINY\n"
        "PODS 0\n"
        "SPRS 1\n"
        " SPR: TROOP.WAX\n"
        "FMES 1\n"
        " FME: KEY.FME\n"
        "SOUNDS 0\n"
        "OBJECTS 3\n"
        "CLASS: SPIRIT DATA: 0 X: 5.00 Y: 0.00 Z: 5.00 PCH: 0.00 YAW: 0.00 ROL: 0.00 DIFF: 1\n"
        " SEQ\n"
        "  LOGIC: PLAYER\n"
        " SEQEND\n"
        "CLASS: SPRITE DATA: 0 X: 15.00 Y: 0.00 Z: 5.00 PCH: 0.00 YAW: 90.00 ROL: 0.00 DIFF: 1\n"
        " SEQ\n"
        "  LOGIC: STORM1\n"
        " SEQEND\n"
        "CLASS: FRAME DATA: 0 X: 2.00 Y: 0.00 Z: 2.00 PCH: 0.00 YAW: 0.00 ROL: 0.00 DIFF: 1\n"
        " SEQ\n"
        "  LOGIC: ITEM SHIELD\n"
        " SEQEND\n";
    // The switch is on wall 1 of room_a, the adjoined one, and its client is the elevator's
    // sector. The last SEQEND has to stay the final line, as a reader test derives the line count
    // from it.
    std::string inf =
        "INF 1.0\n"
        "LEVELNAME TINY\n"
        "ITEMS 2\n"
        "ITEM: SECTOR NAME: room_b\n"
        " SEQ\n"
        "  CLASS: ELEVATOR MOVE_FLOOR\n"
        "  STOP: 0 HOLD\n"
        "  SOUND: 1 LIFT.VOC\n"
        " SEQEND\n"
        "ITEM: LINE NAME: room_a NUM: 1\n"
        " SEQ\n"
        "  CLASS: TRIGGER SWITCH1\n"
        "  CLIENT: room_b\n"
        " SEQEND\n";

    LevelModel read() const { return readLevelModelFromText("TINY", {lev, obj, inf}); }

    // Every file the three texts name. A file added to a text has to be added here too, or the
    // clean level gives a MissingFile finding.
    static FileIndex files() {
        FileIndex index;
        for (const char* name : {"WALL.BM", "FLOOR.BM", "TROOP.WAX", "KEY.FME", "LIFT.VOC",
                                 "TINY.PAL", "TINY.GMD"})
            index.add(name);
        return index;
    }

    // The reader's findings and every check's, in one list.
    std::vector<Finding> findings() const {
        LevelModel model = read();
        FindingList all = std::move(model.findings);
        checkLevel(model, files(), all);
        // Comes after the checks, so that the notes cover what they dropped as well.
        all.noteDropped();
        return all.all();
    }
};

// Line (1-based) of the first line of `text` that holds `marker`; 0 when none does.
inline std::int32_t lineOf(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return 0;
    // Line feeds before the marker, plus one: "FLOOR.BM" has seven in front of it in the clean LEV
    // and gives 8. A marker that spans lines gives the line it starts on.
    return 1 + static_cast<std::int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace gob::test
