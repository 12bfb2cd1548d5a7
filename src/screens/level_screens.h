// The level screens: the scan of a chosen level, the level information screen with its
// menu, the six reports and the multiple logics list. Every screen comes back to the
// level information screen until "< Main Menu" or Esc is chosen.
#pragma once

#include <cstdint>
#include <string_view>

#include "level/scan_driver.h"
#include "screens/screen_session.h"
#include "ui/console.h"

namespace gob {

// Entered from the main menu with the level's place in the menu (1-based). Scans the level
// unless it is already the current one, then runs the level information screen and its
// menu; returns when the user goes back to the main menu.
void runLevelScreens(Console& console, ScreenSession& session, std::int32_t place);

// Writes the scan's progress texts at the screen's cursor and shows each as it appears.
class ScreenProgress final : public ProgressSink {
  public:
    explicit ScreenProgress(Console& console) : console_(console) {}
    void home() override;
    void write(std::string_view text) override;
    void lineEnd() override;

  private:
    Console& console_;
};

// Where the level's members are read from, for the scan and the multiple logics list.
inline LevelSource levelSourceOf(const Session& session) {
    return LevelSource{session.archivePath, session.archive, session.catalogue};
}

// Writes the system's own text at the cursor, cut at column 80, so that a long number never
// runs on into the next row (nor, on the bottom rows, scrolls the screen). The cursor must
// not stand after a text that already reached column 80.
void writeInRow(Screen& screen, std::string_view text);

// Writes a text taken from the archive at the cursor, on the cursor's row only: every byte
// is drawn as its glyph except a tab, which writes blanks up to the next column 8k + 1. It
// stops at column 80 and at the first carriage return or line feed, which would end the
// row. Returns true when it stopped at such a line end byte.
bool writeArchiveText(Screen& screen, std::string_view text);

}  // namespace gob
