// Reads one archive member as regions: runs of complete lines in one large buffer, for
// readers that walk many lines at once with wide loads. A region holds whole lines only
// (each ends at its line feed, except the member's last line when it has none) and is
// followed by at least RegionPadding readable bytes, so a load of up to that many bytes that
// begins inside the region stays inside the buffer. The padding bytes are no member data.
//
// Memory is flat in member size and line length: a line longer than LongLineLimit is handed
// out as its first LongLineLimit bytes, and the rest of it is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"

namespace gob {

inline constexpr std::size_t RegionReadSize = 256 * 1024;
inline constexpr std::size_t RegionPadding = 128;
inline constexpr std::size_t LongLineLimit = 1024 * 1024;

class MemberRegions {
  public:
    // Opens the first member of that name (case-blind). A missing name reads as empty.
    void openMember(std::string_view archivePath, const Archive& archive,
                    std::string_view memberName);
    // Opens member row `row` (1-based); 0 or out of range reads as empty.
    void openRow(std::string_view archivePath, const Archive& archive, std::int32_t row);
    // Reads `bytes` as the member, for readers tested in memory; they must outlive the reading.
    // `paddingFill` (tests): the padding after the bytes read is filled with repeats of it
    // rather than zeros, so that a reader that took padding for member data would show it.
    void openBytes(std::string_view bytes, std::string_view paddingFill = {});

    // The next region, valid until the next call. False once the member is used up (or
    // cannot be read: see ioError); `region` is then empty.
    bool next(std::string_view& region);

    void closeMember();

    // Set when the archive could not be opened or read. The member then reads as ended:
    // the lines of the failed read, and a line it would have completed, are not handed out.
    const std::optional<std::string>& ioError() const { return ioError_; }

  private:
    bool read(std::size_t at, std::size_t count);
    std::string_view handOut(std::size_t end);

    std::optional<std::string> ioError_;
    std::optional<ReadOnlyFile> file_;
    std::string_view bytes_;  // the member of openBytes
    std::string_view paddingFill_;
    std::int64_t memberOffset_ = 0;
    std::int64_t memberSize_ = 0;
    std::int64_t memberPos_ = 0;  // member offset of the first byte not yet read
    std::vector<std::uint8_t> buffer_;
    std::size_t keptFrom_ = 0;  // where the bytes to keep begin after the last region
    std::size_t filled_ = 0;    // bytes of member data in the buffer
    bool skipping_ = false;     // passing over the rest of a line longer than LongLineLimit
    bool ended_ = true;
};

}  // namespace gob
