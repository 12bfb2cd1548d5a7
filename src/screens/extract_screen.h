// The extract command: pick any member and write it to a file of its own, named after the
// member unless the user chooses another name. An existing file is replaced only after the
// user chooses "Overwrite" in the "* File Exists *" box.
#pragma once

#include "ui/console.h"
#include "level/session.h"

namespace gob {

// The extract command, run from the main menu; returns to the summary, which redraws itself.
// Relative names are taken from the current directory.
void runExtract(Console& console, const Session& session);

}  // namespace gob
