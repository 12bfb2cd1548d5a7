// Member text cut into lines the way the member reader cuts it: at line feeds, a carriage
// return kept at the end of its line.
#pragma once

#include <string_view>
#include <type_traits>

namespace gob::test {

// Calls fn(line) for each line; an fn that returns bool stops the walk by returning false.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if constexpr (std::is_same_v<std::invoke_result_t<Fn, std::string_view>, bool>) {
            if (!fn(line)) return;
        } else {
            fn(line);
        }
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace gob::test

#include <string>
#include <vector>

#include "archive/gob_directory.h"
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
