// Test support: scratch folders and files.
#include "support/scratch_dir.h"

#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zyndrax-test-XXXXXX").string();
    dir = mkdtemp(pattern.data()) ? pattern : "";
    fs::current_path(dir);
}

ScratchDir::~ScratchDir() {
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void writeTextFile(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string readTextFile(const std::string& path) {
    std::string text;
    readFile(path, text);
    return text;
}
