// Where a level scan reads from and where it reports its progress: all that the passes and
// the structural reader need of the driver.
#pragma once

#include <string_view>

#include "archive/gob_directory.h"
#include "level/catalogue.h"

namespace gob {

// Where a level's members are read from. Every pass opens the archive anew.
struct LevelSource {
    std::string_view archivePath;
    const Archive& archive;
    const LevelCatalogue& catalogue;
};

// The progress texts of a scan. The screen side writes them where its cursor stands.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void home() = 0;                        // cursor to row 1, column 1
    virtual void write(std::string_view text) = 0;  // e.g. "Checking Level File .." then "Done"
    virtual void lineEnd() = 0;
};

// A sink that drops everything (tools, benchmarks, tests that do not look at progress).
class NullProgress final : public ProgressSink {
  public:
    void home() override {}
    void write(std::string_view) override {}
    void lineEnd() override {}
};

}  // namespace gob
