// mkgob OUT.GOB FILE...: packs files into a GOB archive, each under its base name.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_writer.h"

namespace {

// Longest name that passes without a warning: 13 bytes is quiet, 14 is reported.
constexpr std::size_t NameSize = 13;

int usage(std::FILE* to, int status) {
    std::fprintf(to, "usage: mkgob OUT.GOB FILE...\n");
    return status;
}

// Keeps what follows the last slash: "snd/a.voc" gives "a.voc", a path without a slash stays
// whole, and "snd/" gives an empty name, which main refuses.
std::string baseName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Reads the whole file; false with errno set on failure (a directory fails with EISDIR).
bool readWhole(const char* path, std::string& bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    char piece[65536];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) bytes.append(piece, got);
    // fread returns 0 both at end of file and on error, so ferror has to tell them apart.
    const bool failed = std::ferror(in) != 0;
    // fclose may change errno, which main prints through strerror, so the value is kept across the
    // call.
    const int readErrno = errno;
    std::fclose(in);
    errno = readErrno;
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
        return usage(stdout, 0);
    if (argc < 3) return usage(stderr, 2);

    std::vector<gob::GobMemberSource> members;
    for (int i = 2; i < argc; ++i) {
        gob::GobMemberSource member{baseName(argv[i]), {}};
        if (!readWhole(argv[i], member.bytes)) {
            std::fprintf(stderr, "mkgob: cannot read %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        if (member.name.empty()) {
            std::fprintf(stderr, "mkgob: %s has no file name\n", argv[i]);
            return 2;
        }
        // This only warns; the full name still goes to writeGobFile.
        if (member.name.size() > NameSize)
            std::fprintf(stderr, "mkgob: warning: name %s cut to %zu bytes\n", member.name.c_str(),
                         NameSize);
        members.push_back(std::move(member));
    }
    // Runs after all inputs have been read, so an unreadable file ends the program before writing
    // starts.
    gob::Status written = gob::writeGobFile(argv[1], members);
    if (!written) {
        std::fprintf(stderr, "mkgob: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
