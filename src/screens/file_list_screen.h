// "List Files": every member with its size and offset, one page at a time.
#pragma once

#include "archive/gob_directory.h"
#include "ui/console.h"

namespace gob {

void showFileList(Console& console, const Archive& archive);

}  // namespace gob
