// The native door: the program, its window from the SDL backend's module.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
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

using brizolan::GameError;

brizolan::SdlModuleEntry OpenSdlModule() {
    const auto programDir = brizolan::ProgramDir();
    if (!programDir) throw GameError("the program's folder cannot be named");
    std::string reasons;
    for (const auto& folder :
         {brizolan::InstalledModuleDir(*programDir), std::optional(*programDir)}) {
        if (!folder) continue;
        const std::filesystem::path module = *folder / brizolan::kSdlModuleFile;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(module, ec)) continue;
        // Kept open to the end: the window and its devices are the module's code.
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = dlsym(handle, brizolan::kSdlModuleEntry))
                return reinterpret_cast<brizolan::SdlModuleEntry>(entry);
        }
        const char* why = dlerror();
        reasons += std::string("; ") + (why ? why : brizolan::kSdlModuleEntry);
    }
    throw GameError(std::string("the window could not be made: ") + brizolan::kSdlModuleFile +
                    (reasons.empty() ? " was not found" : " could not be opened" + reasons));
}

// The windowed application from the SDL module, opened at the first call from the installed
// program's module folder, else from beside the program (where the build puts it).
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
