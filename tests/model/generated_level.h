// Levels made from a seed: rooms on a jittered grid, adjoined, with objects and INF items,
// and faults of every kind the checks look for sown through them (bad and wide numbers,
// indices out of range, unknown lines and fields, names no sector bears, lying counts,
// comments and notes, letter case). The same seed gives the same bytes, so the findings of
// a level can be held against those recorded for it.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "level/level_texts.h"
#include "model/finding.h"
#include "model/finding_places.h"
#include "model/level_checks.h"
#include "model/level_reader.h"

namespace gob::test {

// Writes the texts of a level, its objects and its INF items by drawing from one random engine;
// checkedFindings turns such texts into one string of findings, which textHash condenses. The
// three writers share the engine, so what one writes depends on the draws made before it. Adding,
// dropping or moving a draw changes the text from there on, and hashes recorded per seed no longer
// match. The INF writer builds room names by the level writer's scheme, so its references resolve
// except where a fault is sown.
class LevelGenerator {
  public:
    LevelGenerator(std::uint32_t seed, int columns, int rows)
        : random_(seed), columns_(columns), rows_(rows) {}

    // The three members' texts, held here.
    LevelTexts texts() {
        // The order is part of the result, as the three draw from random_ in turn. A second call
        // does not repeat the first: the engine goes on from where it stands, and the held strings
        // are overwritten.
        lev_ = lev();
        obj_ = obj();
        inf_ = inf();
        return {lev_, obj_, inf_};
    }

  private:
    std::mt19937 random_;
    int columns_, rows_;
    std::string lev_, obj_, inf_;

    // True once in `n` draws.
    bool once(int n) { return std::uniform_int_distribution<int>(1, n)(random_) == 1; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    // An index as written: mostly `good`, at times out of range, wide or no number.
    std::string index(int good, int range) {
        // Valid indices end at range - 1, so this gives range to range + 2. The draws stop at the
        // first hit, so their number varies from call to call.
        if (once(60)) return std::to_string(range + below(3));
        if (once(200)) return "2147483648";
        if (once(200)) return "x" + std::to_string(good);
        if (once(300)) return std::to_string(good) + ".00";
        return std::to_string(good);
    }
    std::string key(std::string k) {
        // Lowers the whole word. The cast to unsigned char is needed because tolower is undefined
        // for negative values other than EOF.
        if (once(40))
            for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    }
    std::string room(int c, int r) { return "room" + std::to_string(c) + "_" + std::to_string(r); }
    int rooms() const { return columns_ * rows_; }

    std::string lev() {
        std::string t = "LEV 2.1\nLEVELNAME GEN\nPALETTE GEN.PAL\nMUSIC GEN.GMD\nPARALLAX 1024.0000 1024.0000\n";
        const int textures = 3;
        t += "TEXTURES " + std::to_string(once(10) ? 4 : textures) + "\n";
        for (int i = 0; i < textures; ++i) t += " TEXTURE: T" + std::to_string(i) + ".BM\n";
        if (once(5)) t += "UNKNOWN HEADER LINE\n";
        t += "NUMSECTORS " + std::to_string(once(10) ? rooms() + 1 : rooms()) + "\n";
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                const int s = r * columns_ + c;
                t += key("SECTOR") + " " + std::to_string(once(80) ? s + 1 : s) + "\n";
                // Once in 30 a sector gets no name, and otherwise once in 25 the name of room 0,
                // 0, so names can be missing or shared.
                if (!once(30)) t += " NAME " + (once(25) ? room(0, 0) : room(c, r)) + "\n";
                t += " AMBIENT " + (once(100) ? std::string("bright") : std::to_string(s % 31)) + "\n";
                if (!once(80)) t += " FLOOR TEXTURE " + index(1, textures) + " 0.00 0.00 1\n";
                // The int is negated before it becomes a double, so s % 5 == 0 gives 0.00, not
                // -0.00.
                t += " FLOOR ALTITUDE " + (once(100) ? std::string("nan") : number(-(s % 5))) + "\n";
                t += " CEILING TEXTURE " + index(2, textures) + " 0.00 0.00 1\n";
                if (!once(80)) t += " CEILING ALTITUDE " + number(-16.0 - s % 3) + "\n";
                t += " SECOND ALTITUDE 0.00\n FLAGS " + std::to_string(s % 9 == 0) + " 0 0\n LAYER 0\n";
                if (once(50)) t += " /* a note\n   over lines */\n";
                if (once(50)) t += " GLOW 7\n";
                // The low corner moves up by 0 to 1.99 and the high one down by as much, so a room
                // is 14.01 to 16 wide. Neighbours may overlap by up to 1.99 or leave a gap of up
                // to 3.98: x1 of column 0 can be 17.99 while x0 of column 1 is 16.
                const double x0 = c * 16 + below(200) / 100.0, z0 = r * 16 + below(200) / 100.0;
                const double x1 = x0 + 16 - below(200) / 100.0, z1 = z0 + 16 - below(200) / 100.0;
                // The corners go round the room, so that wall w, from vertex w to (w + 1) % 4, is
                // the side that dc[w] and dr[w] point to: wall 1 runs from (x1, z0) to (x1, z1),
                // the right side.
                const double xs[4] = {x0, x1, x1, x0}, zs[4] = {z0, z0, z1, z1};
                t += " VERTICES " + std::to_string(once(40) ? 5 : 4) + "\n";
                for (int v = 0; v < 4; ++v) {
                    if (once(150)) t += "  X: " + number(xs[v]) + "\n";
                    else if (once(150)) t += "  X: 1e999 Z: " + number(zs[v]) + "\n";
                    else t += "  " + key("X:") + " " + number(xs[v]) + " Z: " + number(zs[v]) + "  # " + std::to_string(v) + "\n";
                }
                t += " WALLS 4\n";
                // Sides: bottom (to r-1), right (to c+1), top (to r+1), left (to c-1); the
                // neighbour's mirror is its opposite side.
                const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
                for (int w = 0; w < 4; ++w) {
                    const int nc = c + dc[w], nr = r + dr[w];
                    const bool inside = nc >= 0 && nr >= 0 && nc < columns_ && nr < rows_;
                    // With 5 columns, wall 1 of room c = 1, r = 0 faces c = 2: adjoin is 0 * 5 + 2
                    // = 2 and mirror is (1 + 2) % 4 = 3. Its wall 0 faces row -1, outside the
                    // grid, so both are -1.
                    const int adjoin = inside ? nr * columns_ + nc : -1;
                    const int mirror = inside ? (w + 2) % 4 : -1;
                    std::string line = "  " + key("WALL") + " LEFT: " + index(w, 4) + " RIGHT: " + index((w + 1) % 4, 4) +
                                       " MID: " + index(0, textures) + " 0.00 0.00 0 TOP: 0 0.00 0.00 0 BOT: 0 0.00 0.00 0 SIGN: -1 0.00 0.00";
                    if (!once(60)) line += " ADJOIN: " + (inside ? index(adjoin, rooms()) : std::string("-1"));
                    line += " MIRROR: " + (inside ? index(mirror, 4) : std::string("-1"));
                    // WALK takes the true neighbour even where ADJOIN was spoilt by index or left
                    // out, so the two can disagree.
                    line += " WALK: " + std::to_string(adjoin) + " FLAGS: 0 0 " + (once(100) ? "z" : "0");
                    if (once(80)) line += " SHINE: 3";
                    line += " LIGHT: 0\n";
                    t += line;
                }
                if (once(60)) t += "  WALL LEFT: 0\n";
            }
        }
        if (once(4)) t += "X: 1 Z: 1\n";
        return t;
    }

    std::string obj() {
        static constexpr const char* Classes[] = {"SPRITE", "SPIRIT", "FRAME", "3D", "SOUND", "SAFE", "SPARK"};
        static constexpr const char* Logics[] = {"STORM1", "COMMANDO", "ITEM SHIELD", "GENERATOR TROOP", "GENERATOR ITEM SHIELD",
                                                 "ANIM", "PLAYER", "KEY", "DANCE", "UPDATE", "SCENERY", "ITEM BLUE"};
        std::string t = "O 1.1\nLEVELNAME GEN\nPODS 1\n POD: CRATE.3DO\nSPRS 2\n SPR: STORM.WAX\n SPR: NOSUCH.WAX\n"
                        "FMES 1\n FME: LAMP.FME\nSOUNDS 1\n SOUND: DRIP.VOC\n";
        const int objects = rooms() * 3 + below(5);
        t += "OBJECTS " + std::to_string(once(8) ? objects - 1 : objects) + "\n";
        for (int i = 0; i < objects; ++i) {
            // Reaches about 2 units past the grid on either side, so some objects land outside it:
            // with 5 columns x lies between -2.00 and 81.99.
            const double x = below(columns_ * 1600 + 400) / 100.0 - 2, z = below(rows_ * 1600 + 400) / 100.0 - 2;
            std::string diff = std::to_string(below(3) + 1);
            if (once(40)) diff = "-" + diff;
            const bool tight = once(30);  // DIFF:-1 with no blank: read two ways
            std::string line = key("CLASS:") + " " + Classes[below(7)] + " DATA: " + index(below(2), 2) +
                               " X: " + (once(200) ? std::string("inf") : number(x)) + " Y: 0.00 Z: " + number(z) +
                               " PCH: 0.00 YAW: " + number(below(360)) + " ROL: 0.00";
            if (once(50)) line += " DIFF: " + std::to_string(4 + below(3));
            else if (tight) line += " DIFF:-" + std::to_string(below(3) + 1);
            else if (!once(60)) line += " DIFF: " + diff;
            t += line + "\n";
            if (once(3)) continue;
            t += " SEQ\n";
            const int logics = 1 + (once(4) ? 1 : 0);
            // 12 is the length of Logics, as 7 is that of both Classes tables. An entry added
            // without raising the number is never picked; one removed lets the index run past the
            // end.
            for (int l = 0; l < logics; ++l) t += "  " + key(once(5) ? "TYPE:" : "LOGIC:") + " " + Logics[below(12)] + "\n";
            if (once(10)) t += "  VUE: " + std::string(once(2) ? "PATH.VUE" : "MISSING.VUE") + " \"camera\"\n";
            if (once(6)) t += "  EYE: TRUE\n";
            if (!once(80)) t += " SEQEND\n";
        }
        return t;
    }

    std::string inf() {
        static constexpr const char* Classes[] = {"ELEVATOR MOVE_FLOOR", "ELEVATOR MOVE_CEILING", "TRIGGER SWITCH1",
                                                  "TRIGGER", "TELEPORTER BASIC", "ELEVATOR NOSUCH", "DOOR"};
        const int items = rooms() * 2 + below(4);
        std::string t = "INF 1.0\nLEVELNAME GEN\nITEMS " + std::to_string(once(6) ? items + 2 : items) + "\n";
        const auto somewhere = [&] {
            // No sector is named nowhere0 to nowhere8. A room name can fail to resolve as well,
            // where lev left out or replaced that sector's NAME.
            return once(30) ? std::string("nowhere") + std::to_string(below(9)) : room(below(columns_), below(rows_));
        };
        for (int i = 0; i < items; ++i) {
            const bool line = once(2);
            t += key("ITEM:") + (line ? " LINE" : once(40) ? " THING" : " SECTOR");
            if (!once(60)) t += " NAME: " + somewhere();
            if (line && !once(30)) t += " NUM: " + index(below(4), 4);
            if (once(80)) t += " COLOR: 3";
            t += "\n";
            if (once(30)) continue;
            t += " SEQ\n";
            const int classes = once(20) ? 0 : 1 + (once(6) ? 1 : 0);
            for (int c = 0; c < classes; ++c) t += "  " + key("CLASS:") + " " + Classes[below(7)] + "\n";
            t += "  SPEED: 10\n  STOP: 0 HOLD\n";
            if (once(2)) t += "  CLIENT: " + somewhere() + "\n";
            if (once(3)) t += "  SLAVE: " + somewhere() + "(" + std::to_string(below(6)) + ")\n";
            if (once(3)) t += "  MESSAGE: 1 " + somewhere() + " M_TRIGGER\n";
            if (once(6)) t += "  ADJOIN: 0 " + somewhere() + " " + index(1, 4) + " " + somewhere() + " 2\n";
            if (once(3)) t += "  SOUND: 1 " + std::string(once(3) ? "NONE.VOC" : "LIFT.VOC") + "\n";
            if (once(8)) t += "  PAGE: " + std::string("PAGE.VOC") + "\n";
            if (once(8)) t += "  TEXTURE: 0 " + somewhere() + "\n";
            if (!once(50)) t += " SEQEND\n";
        }
        // Stands at the very end, so the open comment swallows no item.
        if (once(5)) t += "/* never closed\n";
        return t;
    }
};

// The findings `check` makes of a level read from texts: the reader's, every check's but the
// assets', and the places they concern, each as one line of text.
// With `ahead`, the geometry and the objects are checked while the other members are read,
// as `check` does.
inline std::string checkedFindings(const LevelTexts& texts, bool ahead = false) {
    // Must live until checkLevel returns: its stages are handed to the read, and checkLevel gets
    // the same object.
    LevelChecksAhead early;
    LevelModel model = readLevelModelFromText("GEN", texts, ahead ? early.stages() : ReadStages());
    // Taking the reader's findings first puts them ahead of the checks' in the output, and that
    // order is part of what a hash of it covers. model.findings is left moved-from and is not read
    // again here.
    FindingList all = std::move(model.findings);
    FileIndex files;
    // NOSUCH.WAX, MISSING.VUE and NONE.VOC, which the generator writes, are left out, so that
    // references to them find no file.
    for (const char* name : {"GEN.PAL", "GEN.GMD", "T0.BM", "T1.BM", "T2.BM", "CRATE.3DO", "STORM.WAX", "LAMP.FME",
                             "DRIP.VOC", "LIFT.VOC", "PATH.VUE", "PAGE.VOC"})
        files.add(name);
    checkLevel(model, files, all, ahead ? &early : nullptr);
    // Comes before the placing, so that notes on dropped findings are already in the list
    // placeFindings goes through.
    all.noteDropped();
    placeFindings(model, all.all());
    std::string out;
    for (const Finding& f : all.all()) {
        out += f.member + ":" + std::to_string(f.line) + ": " + (f.severity == Severity::Error ? "error" : "warning") +
               ": " + f.message + " [" + std::string(f.id) + "] " + std::to_string(f.sector) + " " +
               std::to_string(f.wall) + " " + std::to_string(f.object) + "\n";
    }
    return out;
}

// FNV-1a, 64 bits.
inline std::uint64_t textHash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits; the product
    // wraps modulo 2^64, as the algorithm requires.
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace gob::test
