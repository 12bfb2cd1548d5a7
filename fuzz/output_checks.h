// Checks of what a command wrote, built without the fuzzer's coverage instrumentation: the
// fuzzer learns nothing from the checker's own branches, and they ran on every output byte.
#pragma once

#include <string_view>

// The text is one whole JSON document.
bool isJson(std::string_view text);

// Only line ends are control bytes.
bool isPrintable(std::string_view text);
