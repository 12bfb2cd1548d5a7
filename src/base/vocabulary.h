// The game's fixed vocabulary and the system's settings. Index order is part of the
// contract: counters exist per index and reports list entries in index order.
// This header depends on nothing, so every module may use it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gob {

inline constexpr std::int32_t ReadChunkSize = 16384;
inline constexpr int LogicCount = 59;
inline constexpr int EnemyLogicCount = 22;  // LogicNames 0 to 21
inline constexpr int DifficultyCount = 3;   // 0 Easy, 1 Medium, 2 Hard
inline constexpr int SizeColumnStartWidth = 5;

inline constexpr std::array<std::string_view, 21> SectorFlagNames = {
    "Exterior",       "Door",         "Shot Reflection", "Exterior Adjoin",   "Ice",
    "Snow",           "Exploding Wall", "Pit",           "Pit Adjoin",        "Crushing",
    "Horizon",        "Low Damage",   "High Damage",     "Both = GAS",        "No Enemy Reaction",
    "Enemy Reaction", "Subsector",    "Safe Sector",     "Rendered",          "Player",
    "Secret Sector"};

// Index 13 is the one value that is not a single bit: Low and High Damage together.
// From index 14 on, each entry stands for the bit one lower than its index.
inline constexpr std::array<std::uint32_t, 21> SectorFlagBits = {
    1,    2,    4,     8,     16,    32,    64,     128,    256,    512,   1024,
    2048, 4096, 6144,  8192,  16384, 32768, 65536,  131072, 262144, 524288};

inline constexpr std::array<std::string_view, 5> SpecialFiles = {
    "BRIEFING.LST", "CUTMUSE.TXT", "CUTSCENE.LST", "JEDI.LVL", "TEXT.MSG"};
inline constexpr int JediLvlIndex = 3;

inline constexpr std::array<std::string_view, 7> TypeExtensions = {"3DO", "BM",  "FME", "GMD",
                                                                   "VOC", "VUE", "WAX"};

inline constexpr std::array<std::string_view, 14> InfKeywords = {
    "ADJOIN:", "PAGE:",    "TEXT:",   "TEXTURE:", "ANGLE:", "CENTER:",  "KEY:",
    "MESSAGE:", "SLAVE:",  "SOUND:",  "START:",   "STOP:",  "SET_BITS", "CLEAR_BITS"};

// Index 0 is the one-byte text 255: the class word given to a trigger line without one.
inline constexpr std::array<std::string_view, 5> TriggerClasses = {"\xFF", "STANDARD", "SWITCH1",
                                                                   "SINGLE", "TOGGLE"};

inline constexpr std::array<std::string_view, 21> ElevatorClasses = {
    "CHANGE_LIGHT", "CHANGE_WALL_LIGHT", "BASIC",          "BASIC_AUTO",  "INV",
    "MOVE_FLOOR",   "MOVE_CEILING",      "MOVE_FC",        "MOVE_OFFSET", "MOVE_WALL",
    "SCROLL_FLOOR", "SCROLL_CEILING",    "SCROLL_WALL",    "MORPH_MOVE1", "MORPH_MOVE2",
    "MORPH_SPIN1",  "MORPH_SPIN2",       "ROTATE_WALL",    "DOOR",        "DOOR_MID",
    "DOOR_INV"};

// 0-21 enemies and hazards, 22-38 weapons and ammunition, 39-48 power-ups, 49-58 keys and goals.
inline constexpr std::array<std::string_view, LogicCount> LogicNames = {
    "I_OFFICER", "TROOP",      "STORM1",      "COMMANDO",   "INT_DROID", "PROBE_DROID",
    "REMOTE",    "REE_YEES",   "REE_YEES2",   "SEWER1",     "BOSSK",     "G_GUARD",
    "BOBA_FETT", "KELL",       "D_TROOP1",    "D_TROOP2",   "D_TROOP3",  "TURRET",
    "WELDER",    "MOUSEBOT",   "BARREL",      "LAND_MINE",  "RIFLE",     "AUTOGUN",
    "FUSION",    "MORTAR",     "CONCUSSION",  "CANNON",     "ENERGY",    "POWER",
    "DETONATOR", "DETONATORS", "MINE",        "MINES",      "SHELL",     "SHELLS",
    "PLASMA",    "MISSILE",    "MISSILES",    "SHIELD",     "MEDKIT",    "SUPERCHARGE",
    "INVINCIBLE", "REVIVE",    "LIFE",        "BATTERY",    "CLEATS",    "GOGGLES",
    "MASK",      "RED",        "BLUE",        "YELLOW",     "CODE",      "DATATAPE",
    "PLANS",     "DT_WEAPON",  "NAVA",        "PHRIK",      "PILE"};
inline constexpr int LifeLogicIndex = 44;

inline constexpr std::array<std::string_view, 2> YesNoTexts = {"NO", "YES"};

}  // namespace gob
