// mkgob OUT.GOB FILE...: packs files into a GOB archive, each under its base name.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_writer.h"
#include "base/version.h"

namespace {

constexpr std::size_t NameSize = 13;

constexpr const char* Usage = R"(Usage: mkgob OUT.GOB FILE...
       mkgob --help | -h | --version

Packs the files into a new GOB archive OUT.GOB, in the order given, each member named after
its file (the part after the last "/", at most 12 bytes). OUT.GOB is written complete or
not at all: an existing one is replaced only once the new one is whole.

Example:
  mkgob MYMOD.GOB levels/OUTPOST.LEV levels/OUTPOST.O levels/OUTPOST.INF JEDI.LVL

Exit status: 0 done, 1 when a file cannot be read or OUT.GOB cannot be written, 2 for a
usage error. The manual: man mkgob, or man -l man/mkgob.1 in the source tree.
)";

int usage(std::FILE* to, int status) {
    std::fputs(status == 0
                   ? Usage
                   : "Usage: mkgob OUT.GOB FILE...\nRun with --help for more information.\n",
               to);
    return status;
}

// Help and version go to standard output; a write that did not reach it is a failure.
int printed(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "mkgob: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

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
    const bool failed = std::ferror(in) != 0;
    const int readErrno = errno;
    std::fclose(in);
    errno = readErrno;
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))
        return printed(usage(stdout, 0));
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mkgob %.*s\n", static_cast<int>(gob::ProgramVersion.size()),
                    gob::ProgramVersion.data());
        return printed(0);
    }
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
        if (member.name.size() > NameSize)
            std::fprintf(stderr, "mkgob: warning: name %s cut to %zu bytes\n", member.name.c_str(),
                         NameSize);
        members.push_back(std::move(member));
    }
    gob::Status written = gob::writeGobFile(argv[1], members);
    if (!written) {
        std::fprintf(stderr, "mkgob: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
