// Where the assets a level names come from: the archive, then each --with archive in the
// order given. A member is found by name (any letter case) and read whole, for a decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"
#include "base/result.h"

namespace gob {

// The largest member read whole for decoding; no asset of the game comes near it.
inline constexpr std::int64_t MaxAssetBytes = 64 * 1024 * 1024;

class AssetSource {
  public:
    struct Found {
        std::size_t archive = 0;  // in the order added
        std::int32_t row = 0;
    };

    // Adds an archive; it must outlive the source. Refused when the file cannot be opened.
    Result<bool> add(const std::string& path, const Archive& archive);

    std::optional<Found> find(std::string_view name) const;

    // The member's bytes. An Error says why they cannot be had (too large, cannot be read).
    Result<std::vector<std::uint8_t>> read(const Found& found) const;
    Result<std::vector<std::uint8_t>> read(const Archive& archive, std::int32_t row) const;

    // The bytes of the member named, or an Error that says it is not at hand.
    Result<std::vector<std::uint8_t>> readNamed(std::string_view name) const;

    std::size_t archiveCount() const { return archives_.size(); }

  private:
    struct Opened {
        const Archive* archive = nullptr;
        std::unique_ptr<ReadOnlyFile> file;
    };
    std::vector<Opened> archives_;
    Result<std::vector<std::uint8_t>> readRow(const Opened& opened, std::int32_t row) const;
};

}  // namespace gob
