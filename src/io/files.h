// Whole files in and out. Every file that comes from outside is read through
// one check: only a regular file (or a link to one) within its kind's size is
// read; anything else is treated as missing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// What a file read from outside is: its size bound and its name in messages.
enum class FileKind {
    level,
    list,
    picture,
    sound,
    song,
    progress,
    highScores,
    settings,
    replay,
    keyScript
};

// The most bytes a file of this kind may hold.
size_t fileSizeLimit(FileKind kind);

// The one line on stderr for a file of this kind that is there but is treated
// as missing, and why: "zyndrax: picture data/gfx/x.bmp is treated as missing: ...".
void reportUnread(const std::string& path, FileKind kind, const std::string& why);

// Opens a file for reading only when it is a regular file within its kind's
// size; never blocks (a FIFO or a device is not even opened). Gives the open
// descriptor, or -1 with why saying what is wrong ("" when there is no such file).
int openForReading(const std::string& path, FileKind kind, std::string& why);

// Reads the whole file through openForReading; false (and an empty text) if it
// cannot be read, with why saying what is wrong.
bool readFile(const std::string& path, std::string& text, FileKind kind, std::string& why);
// The same for the game's own readers: a file that is there but cannot be read
// is treated as missing, and one line on stderr names it and says why; a file
// that is not there is missing without a word.
bool readFile(const std::string& path, std::string& text, FileKind kind);
// The same for the file's first bytes alone, at most that many: for a reader
// that looks at a file's headers long before it reads the whole file.
bool readFileStart(const std::string& path, std::string& text, size_t bytes, FileKind kind);
// The same check for readers that hand the file to a library: the open stream,
// or null after the same line on stderr.
std::FILE* openFile(const std::string& path, FileKind kind);
// Whether the file would be read, with the same line on stderr when it would not.
bool fileReadable(const std::string& path, FileKind kind);

// The file that a name of a list (the obstacle pictures', the playlist's) names in
// its folder: folder + "/" + name + extension. A name may not leave the folder:
// an absolute path, a ".." or a link leading out gives false with why.
bool listedNameInFolder(const std::string& folder, std::string_view name,
                        const std::string& extension, std::string& why);
// The listed file's path, or "" (a name that loads nothing) after one line on
// stderr when the name leaves its folder; "" quietly for an empty name of no extension.
std::string listedFile(const std::string& folder, std::string_view name,
                       const std::string& extension);

// Replaces the file with text: writes a new temporary file of a name of its own
// beside it, then renames it over the old one, so a failed write never leaves a
// half-written file behind, and two programs writing at once leave one whole
// file. A link is written through: the file it leads to is replaced. False if
// anything failed, with why (errno's text, or what stands in the way); the old
// file is then untouched.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);
bool replaceFile(const std::string& path, const std::string& text);
// Whether replaceFile may write there: nothing is there yet, or a regular file
// (or a link to one). False with why for a folder, a device, a FIFO ...
bool canReplaceFile(const std::string& path, std::string& why);
// Removes the temporary files that replaceFile left for this file when the
// program writing them was killed; those of a program still running stay.
void removeStaleTemporaries(const std::string& path);
// The same for every file of a folder: the temporaries of killed writers.
void removeStaleTemporariesIn(const std::string& folder);

// Writes a new file, never one that exists already, whole or not at all: false
// (errno EEXIST) if the name is taken, or if the write failed.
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
