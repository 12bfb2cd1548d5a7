/*
 * Draws two reports of counts that the level scan has already gathered. Each table of names runs
 * parallel to an array of counts, so one index picks both the label and its number, and the order
 * of the two must agree. The draw functions only write to the screen, and the show functions add
 * the wait for a key.
 */
#include "screens/flag_inf_reports.h"

#include <string>

#include "base/format.h"
#include "base/vocabulary.h"
#include "base/saturating_sum.h"
#include "ui/colour.h"
#include "screens/level_screens.h"

namespace gob {
namespace {

constexpr int HeadingFg = 7, FlagFg = 2, ElevatorFg = 3, TriggerFg = 6;
constexpr int RightHalf = 40;

std::string padded(std::string_view text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

void writeRow(Screen& screen, std::string_view text) {
    // The cut comes before the line end, so even a long row takes one screen row and the rows
    // below keep their places.
    writeInRow(screen, text);
    screen.lineEnd();
}

}  // namespace

void drawSectorFlags(Screen& screen, const LevelStats& s, int tb) {
    chooseColour(screen, HeadingFg, tb);
    screen.locate(1, 5);
    screen.writeLine("Sectors Flags");
    screen.lineEnd();
    chooseColour(screen, FlagFg, tb);
    const SectorFlagRow& counts = s.sectorFlags();
    for (std::size_t f = 0; f < SectorFlagNames.size(); ++f) {
        writeRow(screen, padded(SectorFlagNames[f], 17) + ":" + formatRight(counts[f], 3));
    }
}

void drawInfReport(Screen& screen, const LevelStats& s, int tb) {
    screen.locate(1, 1);
    writeRow(screen, "TOTAL ELEVATORS            :" + formatRight(saturatingTotal(s.elevatorCounts), 4));
    chooseColour(screen, ElevatorFg, tb);
    for (std::size_t e = 0; e < ElevatorClasses.size(); ++e) {
        // The 9 characters of "ELEVATOR " and the field of 18 put the colon in column 28, under
        // the colon of the total.
        writeRow(screen, "ELEVATOR " + padded(ElevatorClasses[e], 18) + ":" +
                             formatRight(s.elevatorCounts[e], 4));
    }

    chooseColour(screen, HeadingFg, tb);
    screen.locate(1, RightHalf);
    writeRow(screen, "TOTAL TRIGGERS    :" + formatRight(saturatingTotal(s.triggerCounts), 4));
    chooseColour(screen, TriggerFg, tb);
    for (std::size_t t = 0; t < TriggerClasses.size(); ++t) {
        // Class 0 is the byte 255: triggers that name no class.
        screen.locate(static_cast<int>(t) + 2, RightHalf);
        writeRow(screen, "TRIGGER " + padded(TriggerClasses[t], 10) + ":" +
                             formatRight(s.triggerCounts[t], 4));
    }

    chooseColour(screen, HeadingFg, tb);
    screen.locate(8, RightHalf);
    writeRow(screen, "TELEPORTER CHUTES :" + formatRight(s.teleporterChuteCount, 4));
    chooseColour(screen, TriggerFg, tb);
    for (std::size_t k = 0; k < InfKeywords.size(); ++k) {
        screen.locate(static_cast<int>(k) + 10, RightHalf);
        // The field of 18 matches "TRIGGER " plus 10 above, so all colons of the right half stand
        // in column 58.
        writeRow(screen, padded(InfKeywords[k], 18) + ":" + formatRight(s.infKeywordCounts[k], 4));
    }
    screen.locate(24, 1);
    screen.write("Press a Key to continue");
}

void showSectorFlags(Console& console, const LevelStats& stats, int textBackground) {
    drawSectorFlags(console.screen(), stats, textBackground);
    console.waitKey();
}

void showInfReport(Console& console, const LevelStats& stats, int textBackground) {
    drawInfReport(console.screen(), stats, textBackground);
    console.waitKey();
}

}  // namespace gob
