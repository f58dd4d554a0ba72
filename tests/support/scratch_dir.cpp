// Test support: scratch folders and files.
#include "support/scratch_dir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // Kept before the move, since the destructor has to go back there.
    previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zyndrax-test-XXXXXX").string();
    // mkdtemp replaces the six X's in pattern itself, so pattern holds the real name afterwards.
    dir = mkdtemp(pattern.data()) ? pattern : "";
    fs::current_path(dir);
}

ScratchDir::~ScratchDir() {
    // Leaves the folder before it is removed, so that the process is not left in a deleted
    // directory.
    fs::current_path(previous);
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of a
    // destructor.
    fs::remove_all(dir, ignored);
}

void writeTextFile(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failure here ends this function and marks the test failed, but the caller runs on.
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FullDisk::FullDisk() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    previous = limit.rlim_cur;
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone; the hard one stays, so the destructor may raise it again
    // without privileges.
    limit.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previousHandler);
}

bool makeScratchDevice(const std::string& path) {
    return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
}

ToolRun runTool(const std::string& tool, const std::string& arguments) {
    // Redirections in the arguments come after, and win.
    std::string command = std::string(ZYNDRAX_BINARY_DIR) + "/" + tool + " 2>&1 " + arguments;
    ToolRun r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    int status = pclose(p);
    // A command ended by a signal has no exit status and keeps -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

StderrPipe::StderrPipe() {
    int ends[2];
    if (pipe(ends) != 0) return;
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    // Nobody reads until text() is called, so a blocking write to a full pipe would hang the test.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    dup2(ends[1], STDERR_FILENO);
    // Leaves stderr as this process's one write end. When text() puts the old stderr back, that
    // end closes too and the read loop can meet the end of the pipe.
    close(ends[1]);
    readEnd = ends[0];
}

std::string StderrPipe::text() {
    if (readEnd < 0) return "";
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string said;
    char buffer[4096];
    ssize_t n;
    while ((n = read(readEnd, buffer, sizeof buffer)) > 0) said.append(buffer, n);
    close(readEnd);
    // Marks the capture as over, so the destructor's call of text() after an earlier one does
    // nothing.
    readEnd = -1;
    return said;
}

StderrPipe::~StderrPipe() {
    text();
}
