// mkdemo OUT.GOB FILE...: packs the demo archive: the given files, each under its base name,
// and the assets our encoders make, all in the order of their names.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_writer.h"
#include "demo_assets.h"

namespace {

// Only '/' separates: "art/WALL.BM" gives "WALL.BM", and a path without a slash is kept whole.
std::string baseName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// An empty file counts as read and leaves `bytes` empty.
bool readWhole(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkdemo OUT.GOB FILE...\n");
        return 2;
    }
    std::vector<gob::GobMemberSource> members;
    // argv[1] is the output, so the inputs start at 2; with none given, the archive holds just the
    // made assets.
    for (int i = 2; i < argc; ++i) {
        gob::GobMemberSource member{baseName(argv[i]), {}};
        if (!readWhole(argv[i], member.bytes)) {
            std::fprintf(stderr, "mkdemo: cannot read %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        members.push_back(std::move(member));
    }
    for (auto* make : {&gob::demo::pictureMembers, &gob::demo::soundMembers})
        for (gob::GobMemberSource& made : make()) members.push_back(std::move(made));
    // Sorting also puts equal names side by side, which the check below relies on.
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // Comparing neighbours finds any repeated name, including two given files from different
    // folders with the same base name. It runs before the archive is written, so a clash leaves
    // OUT.GOB untouched.
    for (std::size_t i = 1; i < members.size(); ++i) {
        if (members[i].name == members[i - 1].name) {
            std::fprintf(stderr, "mkdemo: %s is both a file and a made asset\n",
                         members[i].name.c_str());
            return 1;
        }
    }
    gob::Status written = gob::writeGobFile(argv[1], members);
    if (!written) {
        std::fprintf(stderr, "mkdemo: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
