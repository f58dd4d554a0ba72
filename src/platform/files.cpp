// Whole files in and out.
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool readFile(const std::string& path, std::string& text) {
    text.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) text.clear();
    return ok;
}

bool replaceFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Each call stands before && ok so that it runs even after a failure; otherwise a failed write
    // would leave the file open.
    ok = std::fflush(f) == 0 && ok;
    // The data must reach the disk before the rename, or a crash could leave the old name on an
    // incomplete file.
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

bool createFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

std::string createNumberedFile(const std::string& stem, const std::string& extension,
                               const std::string& text) {
    for (int n = 1; n <= 100; n++) {
        std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        if (createFile(path, text)) return path;
        // Only a taken name leads to the next, as from shot.bmp to shot-2.bmp; a missing folder or
        // a full disk ends the search.
        if (errno != EEXIST) return {};
    }
    return {};
}
