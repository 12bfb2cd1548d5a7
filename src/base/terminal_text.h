// Texts made safe for a terminal, so that no byte of an archive can move the cursor,
// retitle the window or reset the terminal (ESC ] 0;TITLE BEL, ESC c, CSI in either form).
#pragma once

#include <string>
#include <string_view>

namespace gob {

// An archive text as a terminal shows it: each control byte (0-31, 127) as \xHH, the
// printable ASCII bytes as they are, and the upper half of the code page drawn as its
// UTF-8 glyph.
std::string archiveTextForTerminal(std::string_view bytes);

// A message for standard error, which is read by people, whatever its parts came from.
// Control bytes are written as \xHH; UTF-8 characters (a path the user typed) stay as they
// are, except those of the C1 control range; every other byte of the upper half (archive
// text in its code page) is drawn as its code page glyph, as archiveTextForTerminal does.
std::string messageForTerminal(std::string_view text);

}  // namespace gob
