// Expected screens as readable text: 25 lines, each row's cells in UTF-8 (code page 850
// glyphs for the frame and control bytes), trailing blanks dropped. Colours are checked
// separately. GOB_UPDATE_SCREENS=1 rewrites the expected files from what the test drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/screen.h"

namespace gob::test {

inline std::string screenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::Rows; ++row) text += screen.rowUtf8(row) + "\n";
    return text;
}

// Compares the screen with tests/<relativePath> row by row.
inline void expectScreen(const Screen& screen, const std::string& relativePath) {
    const std::string path = std::string(GOB_TEST_DATA_DIR) + "/" + relativePath;
    const std::string actual = screenText(screen);
    const char* update = std::getenv("GOB_UPDATE_SCREENS");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing expected screen " << path << " (GOB_UPDATE_SCREENS=1 writes it)";
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream want(expected.str()), got(actual);
    std::string wantRow, gotRow;
    for (int row = 1; row <= Screen::Rows; ++row) {
        std::getline(want, wantRow);
        std::getline(got, gotRow);
        EXPECT_EQ(gotRow, wantRow) << relativePath << " row " << row;
    }
}

}  // namespace gob::test
