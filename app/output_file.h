#pragma once
// The program's output files. A file is written into a temporary file of its own folder and
// renamed over its name only when it is whole, so that a failed or cut run leaves either the
// old file or the whole new one, never a cut file that still looks valid. Standard output
// ("-") and what is not a regular file (a device, a pipe) are written directly.
#include <filesystem>
#include <string>
#include <string_view>

namespace brizolan {

// A message for a failed write of the output, with the reason: "Cannot write file PATH: No
// space left on device".
std::string CannotWrite(const std::string& path, int error);

// Throws GameError (with the reason) when the output named path could not be made: its
// folder is missing or not a folder, or the name is a folder. Opens nothing.
void CheckOutputPath(const std::string& path);

// The file an output name writes: the name made absolute, its links followed to their end
// (also a last one that names a file not made yet).
std::filesystem::path OutputTarget(const std::string& path);

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // an output that was not committed leaves its old file as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the temporary file (or standard output, or the device); throws GameError.
    void Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Writes are buffered; Flush hands them to the system. Both throw GameError with the
    // reason, after which the output is abandoned.
    void Write(std::string_view text);
    void Flush();
    // Flushes, closes and renames the temporary file over the name; throws GameError.
    void Commit();
    // Removes the temporary file; the old file stays. Never throws.
    void Abandon() noexcept;

  private:
    void Fail(int error);

    std::string path_;       // as the command line gave it, for messages
    std::string target_;     // the file renamed over
    std::string temporary_;  // empty when written directly
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string buffer_;
};

}  // namespace brizolan
