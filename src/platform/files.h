// Whole files in and out.
#pragma once

#include <string>

// Reads the whole file; false (and an empty text) if it cannot be opened.
bool readFile(const std::string& path, std::string& text);

// Replaces the file with text: writes a temporary file beside it, then renames it
// over the old one, so a failed write never leaves a half-written file behind.
// False if anything failed; the old file is then untouched.
bool replaceFile(const std::string& path, const std::string& text);

// Writes a new file, never one that exists already: false if the name is
// taken or the write failed (a half-written new file is removed again).
bool createFile(const std::string& path, const std::string& text);

// Writes a new file named stem + extension, or, when that is taken, stem-2,
// stem-3 and so on (up to 100 names); never one that exists. Gives the path
// written, or an empty text when none could be.
std::string createNumberedFile(const std::string& stem, const std::string& extension,
                               const std::string& text);

// Splits text into lines ended by CR LF, LF or a lone CR; a final line end
// does not start another line. Calls line(std::string_view) for each.
template <class LineFn> void forEachLine(const std::string& text, LineFn line) {
    size_t start = 0, i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            line(std::string_view(text).substr(start, i - start));
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            i++;
        }
    }
    if (start < n) line(std::string_view(text).substr(start));
}
