// What the terminal program keeps beside the opened archive: the settings its screens change
// as the user works, owned with the session by the application object.
#pragma once

#include <utility>

#include "base/vocabulary.h"
#include "level/session.h"

namespace gob {

struct UiSettings {
    int sizeColumnWidth = SizeColumnStartWidth;  // widened by the summary, never shrinks
    bool fastLoadKey = false;
    bool fastLoad = false;
    int screenBackground = 0;  // the two background colours of the level screens: black
    int textBackground = 0;
};

struct ScreenSession : Session {
    ScreenSession() = default;
    explicit ScreenSession(Session session) : Session(std::move(session)) {}

    UiSettings ui;
};

}  // namespace gob
