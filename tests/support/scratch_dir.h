// Test support without the game: a scratch working directory and files in it.
#pragma once

#include <string>
#include <vector>

// Creates an empty folder under the system's temporary folder and works in it
// until destroyed; the old working directory comes back afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dir; }

  private:
    std::string dir, previous;
};

// Writes a file relative to the working directory, making its folders.
void writeTextFile(const std::string& path, const std::string& text);
// The file's bytes, read without the game's checks ("" when it cannot be read).
std::string readTextFile(const std::string& path);
// The names in a folder, sorted, hidden ones too.
std::vector<std::string> filesIn(const std::string& folder);

// A character device like /dev/null at path, where the system lets us make one
// (false when it does not): a device to try things on that no test may harm.
bool makeScratchDevice(const std::string& path);

// A tool of the build run on the command line: its exit status (-1 when it did
// not exit) and what it wrote to stdout and stderr together (a "2>/dev/null" in
// the arguments keeps stdout only).
struct ToolRun {
    int status;
    std::string out;
};
ToolRun runTool(const std::string& tool, const std::string& arguments);

// Collects what is written to stderr while it lives, through a pipe rather than
// a file, so that it works under FullDisk too; up to 64 KB, the rest is lost.
class StderrPipe {
  public:
    StderrPipe();
    ~StderrPipe();
    StderrPipe(const StderrPipe&) = delete;
    StderrPipe& operator=(const StderrPipe&) = delete;
    // Ends the capture and gives what was written.
    std::string text();

  private:
    int saved = -1, readEnd = -1;
};

// While it lives, no file can be written past a few bytes, as on a full disk,
// root or not: writes fail with EFBIG instead of raising SIGXFSZ.
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    unsigned long long previous;
    void (*previousHandler)(int);
};
