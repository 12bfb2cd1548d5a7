// The application object: owns the session and runs the hub loop over the screens.
#pragma once

#include "screens/screen_session.h"
#include "ui/console.h"

namespace gob {

class Application {
public:
    explicit Application(Session session) : session_(std::move(session)) {}

    // Runs the archive summary and everything reached from it until Esc in the main menu.
    void run(Console& console);

    ScreenSession& session() { return session_; }

  private:
    ScreenSession session_;
};

}  // namespace gob
