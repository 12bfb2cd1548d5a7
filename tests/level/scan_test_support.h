// Level fixtures of the scan tests; lines of member texts come from base/text_lines.h.
#pragma once

#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "base/text_lines.h"
#include "level/catalogue.h"
#include "level/scan_driver.h"
#include "support/temp_archive.h"

namespace gob::test {

// Everything a scan reads: an archive on disk of the given members, its directory, and a
// catalogue of the named levels in the given menu order (directory order when empty).
class LevelFixture {
  public:
    LevelFixture(const std::vector<GobMemberSource>& members, std::vector<std::string> levels,
                 std::vector<std::int32_t> order = {}) {
        path_ = writeArchive(dir_, members);
        if (auto loaded = loadDirectory(path_)) archive_ = std::move(*loaded);
        catalogue_.levelNames = std::move(levels);
        catalogue_.levelTitles.assign(catalogue_.levelNames.size(), "");
        if (order.empty()) {
            for (std::int32_t i = 1; i <= catalogue_.levelCount(); ++i) order.push_back(i);
        }
        catalogue_.levelOrder = std::move(order);
    }
    LevelSource source() const { return {path_, archive_, catalogue_}; }
    // Replaces the archive file's content; the directory read before stays in use.
    void rewrite(const std::vector<GobMemberSource>& members) { writeArchive(dir_, members); }

    const Archive& archive() const { return archive_; }

  private:
    TempDir dir_;
    std::string path_;
    Archive archive_;
    LevelCatalogue catalogue_;
};

// Records progress calls as text: "^" for home, "|" for a line end.
class RecordingProgress final : public ProgressSink {
  public:
    void home() override { text += "^"; }
    void write(std::string_view t) override { text += t; }
    void lineEnd() override { text += "|"; }
    std::string text;
};

}  // namespace gob::test
