// Fixtures for screen tests: a scripted console that keeps every screen a key wait saw, and
// a session over an archive written for the test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "support/temp_archive.h"
#include "ui/console.h"
#include "level/session.h"

namespace gob::test {

// Keeps a copy of the screen at every wait for a key (ScriptedConsole::screensAtWaits).
inline ScriptedConsole recordingConsole(std::initializer_list<Key> script = {}) {
    ScriptedConsole console(script);
    console.recordScreens();
    return console;
}

// A session whose archive holds `members`; the catalogue and tallies stay empty.
inline Session sessionWith(const TempDir& dir, const std::vector<GobMemberSource>& members) {
    Session session;
    session.archivePath = writeArchive(dir, members);
    auto archive = loadDirectory(session.archivePath);
    EXPECT_TRUE(archive) << archive.error().detail;
    if (archive) session.archive = *archive;
    return session;
}

}  // namespace gob::test
