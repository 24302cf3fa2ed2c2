// The native door: the program, its window from the SDL backend's module.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include "app/program.h"
#include "app/program_folders.h"
#include "platform/error.h"
#include "platform/sdl/sdl_module.h"

namespace {

namespace fs = std::filesystem;
using brizolan::GameError;

// What makes a file no library the loader may map, or nothing: the loader maps the parts
// that the ELF headers name, and a part beyond the file's end (a module cut short by a full
// disk or an interrupted copy) would end the program with SIGBUS at the first touch. So
// every header and every part loaded must lie within the file.
std::optional<std::string> NoLibrary(int fd, std::uint64_t size) {
    ElfW(Ehdr) header{};
    if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is no ELF file";
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)))
        return "it is no shared library of this machine";
    auto within = [&](std::uint64_t offset, std::uint64_t count, std::uint64_t each) {
        return offset <= size && count <= (size - offset) / std::max<std::uint64_t>(each, 1);
    };
    if (!within(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr))) ||
        !within(header.e_shoff, header.e_shnum, header.e_shentsize))
        return "it is cut short";
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) part{};
        const auto at = static_cast<off_t>(header.e_phoff + i * sizeof part);
        if (::pread(fd, &part, sizeof part, at) != static_cast<ssize_t>(sizeof part))
            return "it is cut short";
        if (part.p_type == PT_LOAD && !within(part.p_offset, part.p_filesz, 1))
            return "it is cut short";
    }
    return std::nullopt;
}

// Opens the module and answers its entry. The module is looked for in one place only, the
// program's own module folder (program_folders.h), and whatever stands there under its name
// and is not the module of this program's interface is refused and named.
brizolan::SdlModuleEntry OpenSdlModule() {
    const auto programDir = brizolan::ProgramDir();
    if (!programDir)
        throw GameError("the window could not be made: the program's folder cannot be named");
    const fs::path module = brizolan::FoldersOf(*programDir).Modules / brizolan::kSdlModuleFile;
    auto refused = [&](const std::string& why) {
        return GameError("the window could not be made: " + module.string() + " " + why);
    };
    // Without blocking, for a pipe of that name would wait for a writer.
    const int fd = ::open(module.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw refused(errno == ENOENT ? "was not found"
                                      : std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const auto noLibrary = regular ? NoLibrary(fd, static_cast<std::uint64_t>(info.st_size))
                                   : std::optional<std::string>("it is not a regular file");
    ::close(fd);
    if (noLibrary) throw refused("is no library: " + *noLibrary);
    // Kept open to the end: the window and its devices are the module's code.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw refused(std::string("cannot be opened: ") +
                      (why ? why : "the loader gives no reason"));
    }
    const std::string_view ours = brizolan::kSdlModuleInterface;
    const auto* theirs = static_cast<const char*>(dlsym(handle, brizolan::kSdlModuleInterfaceName));
    void* entry = dlsym(handle, brizolan::kSdlModuleEntry);
    if (!theirs || !entry) {
        dlclose(handle);
        throw refused(
            "is no module of this program's window: it has no " +
            std::string(theirs ? brizolan::kSdlModuleEntry : brizolan::kSdlModuleInterfaceName));
    }
    // Read no further than one byte beyond the length of ours: theirs may be any bytes.
    const std::string_view interface(theirs, strnlen(theirs, ours.size() + 1));
    if (interface != ours) {
        const std::string message = "is of another build: its interface is " +
                                    std::string(interface) + ", the program's " + std::string(ours);
        dlclose(handle);
        throw refused(message);
    }
    return reinterpret_cast<brizolan::SdlModuleEntry>(entry);
}

// The windowed application from the SDL module, opened at the first call from the program's
// module folder: the install's for an installed program, its own for a build.
std::unique_ptr<brizolan::Application> MakeModuleApplication(
    const brizolan::DisplayOptions& options) {
    static const brizolan::SdlModuleEntry entry = OpenSdlModule();
    return std::unique_ptr<brizolan::Application>(entry(options));
}

// The start decodes some 35 MB of pictures into fresh memory, and in pages of 4 KB the
// kernel's faults were a fifth of it. So the large blocks come from one heap (one arena for
// every thread, blocks up to 32 MB from it, none given back while the game runs), and the
// first 60 MB of that heap are offered to the kernel for huge pages (transparent huge pages
// on request, as Debian's kernels have them). Where the kernel has none, nothing changes.
void GrowTheHeapInHugePages() {
#if defined(__GLIBC__)
    constexpr std::size_t kBlock = std::size_t{12} << 20, kBlocks = 5;
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Blocks below the threshold grow the heap; freed, they stay in it for what comes next.
    void* blocks[kBlocks];
    for (void*& block : blocks) block = std::malloc(kBlock);
    const auto first = reinterpret_cast<std::uintptr_t>(blocks[0]);
    const auto last = reinterpret_cast<std::uintptr_t>(blocks[kBlocks - 1]);
    const bool inOrder = blocks[0] && blocks[kBlocks - 1] && last > first;
    for (void* block : blocks) std::free(block);
    if (!inOrder) return;
    const std::uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (last + kBlock) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    GrowTheHeapInHugePages();
    std::vector<std::string> args(argv + 1, argv + argc);
    return brizolan::RunProgram(args, MakeModuleApplication);
}
