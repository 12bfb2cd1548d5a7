/*
 * Every call fails with the same error, whatever the arguments.
 */
#include "report/show_facts.h"

namespace gob::report {

Result<Facts> pictureFacts(std::string_view, std::span<const std::uint8_t>) {
    return Error{"no decoder yet"};
}

}  // namespace gob::report
