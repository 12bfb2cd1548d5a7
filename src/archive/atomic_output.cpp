/*
 * Passes output made in pieces to one AtomicFile, using extraction's target check, name resolution
 * and file start; the calls run begin, then write as often as needed, then one commit.
 */
#include "archive/atomic_output.h"

#include <cstdint>
#include <span>
#include <utility>

#include "archive/extraction.h"

namespace gob {

Result<AtomicOutput> AtomicOutput::begin(std::string_view typedName,
                                         std::string_view archivePath) {
    const Result<Placement> placement = checkTarget(typedName, archivePath);
    if (!placement) return placement.error();
    std::string target = resolveOutputTarget(typedName);
    // AtomicFile can be neither copied nor moved, so it lives on the heap and the returned
    // AtomicOutput carries only the pointer.
    auto file = std::make_unique<AtomicFile>();
    if (auto started = startTargetFile(*file, target, *placement, typedName); !started) {
        return started.error();
    }
    return AtomicOutput(std::move(target), std::move(file), *placement);
}

bool AtomicOutput::write(const void* data, std::size_t length) {
    if (writeError_ || committed_) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (auto written = file_->write(std::span<const std::uint8_t>(bytes, length)); !written) {
        // Kept because write itself reports only false: commit returns this first cause instead of
        // placing an incomplete file.
        writeError_ = written.error();
        return false;
    }
    return true;
}

Status AtomicOutput::commit() {
    if (committed_) return Error{"Cannot write " + target_ + ": the file was already put in place"};
    if (writeError_) return *writeError_;
    committed_ = true;
    return file_->commit(placement_);
}

}  // namespace gob
