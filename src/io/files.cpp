// Whole files in and out.
#include "files.h"

#include "quote.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KindInfo {
    const char* name;
    size_t limit;
};

constexpr size_t kb = 1024, mb = 1024 * kb;

// In the order of FileKind.
constexpr KindInfo kinds[] = {
    {"level", 16 * mb},           {"list", 16 * mb},         {"picture", 64 * mb},
    {"sound", 32 * mb},           {"song", 32 * mb},         {"progress file", 64 * kb},
    {"high-score file", 64 * kb}, {"settings file", 1 * mb}, {"replay", 64 * mb},
    {"key script", 16 * mb},
};

const KindInfo& infoOf(FileKind kind) {
    return kinds[static_cast<int>(kind)];
}

std::string sizeText(size_t bytes) {
    return bytes >= mb ? std::to_string(bytes / mb) + " MB" : std::to_string(bytes / kb) + " KB";
}

std::string errnoText(int error) {
    return std::strerror(error);
}

// What a file that is not a regular one is, for messages.
std::string notRegular(mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a device"
                       : S_ISBLK(mode)  ? "a device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something";
    return std::string("it is ") + what + ", not a regular file";
}

std::string tooLarge(size_t bytes, FileKind kind) {
    return "it holds " + std::to_string(bytes) + " bytes, more than the " +
           sizeText(fileSizeLimit(kind)) + " a " + infoOf(kind).name + " may";
}

std::string programName() {
    return program_invocation_short_name;
}

// A regular file and within the bound, or why not.
bool checkStat(const struct stat& st, FileKind kind, std::string& why) {
    if (!S_ISREG(st.st_mode))
        why = notRegular(st.st_mode);
    else if (static_cast<unsigned long long>(st.st_size) > fileSizeLimit(kind))
        why = tooLarge(static_cast<size_t>(st.st_size), kind);
    else
        return true;
    return false;
}

// Reads to the end, never more than limit + 1 bytes; false on a read error.
bool readAll(int fd, size_t limit, std::string& text) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(chunk, static_cast<size_t>(n));
        if (text.size() > limit) return true;
    }
}

} // namespace

size_t fileSizeLimit(FileKind kind) {
    return infoOf(kind).limit;
}

void reportUnread(const std::string& path, FileKind kind, const std::string& why) {
    std::fprintf(stderr, "%s: %s %s is treated as missing: %s\n", programName().c_str(),
                 infoOf(kind).name, path.c_str(), why.c_str());
}

int openForReading(const std::string& path, FileKind kind, std::string& why) {
    why.clear();
    struct stat st;
    // Looked at before it is opened: opening a device or a FIFO can already do something.
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) why = errnoText(errno);
        return -1;
    }
    if (!checkStat(st, kind, why)) return -1;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) why = errnoText(errno);
        return -1;
    }
    // It may have been swapped for something else in between.
    if (fstat(fd, &st) != 0 || !checkStat(st, kind, why)) {
        if (why.empty()) why = errnoText(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool readFile(const std::string& path, std::string& text, FileKind kind, std::string& why) {
    text.clear();
    int fd = openForReading(path, kind, why);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) == 0) text.reserve(static_cast<size_t>(st.st_size));
    bool ok = readAll(fd, fileSizeLimit(kind), text);
    if (!ok) why = errnoText(errno);
    close(fd);
    // Grown since, or a file whose size says nothing (in /proc).
    if (ok && text.size() > fileSizeLimit(kind)) {
        why = "it holds more than the " + sizeText(fileSizeLimit(kind)) + " a " +
              infoOf(kind).name + " may";
        ok = false;
    }
    if (!ok) std::string().swap(text);
    return ok;
}

bool readFile(const std::string& path, std::string& text, FileKind kind) {
    std::string why;
    bool ok = readFile(path, text, kind, why);
    if (!why.empty()) reportUnread(path, kind, why);
    return ok;
}

bool readFileStart(const std::string& path, std::string& text, size_t bytes, FileKind kind) {
    text.assign(bytes, '\0');
    std::string why;
    int fd = openForReading(path, kind, why);
    size_t got = 0;
    while (fd >= 0 && got < bytes) {
        ssize_t n = read(fd, text.data() + got, bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = errnoText(errno);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (fd >= 0) close(fd);
    if (!why.empty()) reportUnread(path, kind, why);
    text.resize(why.empty() ? got : 0);
    return fd >= 0 && why.empty();
}

std::FILE* openFile(const std::string& path, FileKind kind) {
    std::string why;
    int fd = openForReading(path, kind, why);
    if (!why.empty()) reportUnread(path, kind, why);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

bool fileReadable(const std::string& path, FileKind kind) {
    std::string why;
    int fd = openForReading(path, kind, why);
    if (!why.empty()) reportUnread(path, kind, why);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

namespace {

// A name as messages show it: long ones are cut, control characters written out.
std::string shown(std::string_view name) {
    return quotedText(name);
}

bool leavesByName(std::string_view name) {
    if (!name.empty() && name.front() == '/') return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        if (name.substr(start, slash - start) == "..") return true;
        start = slash + 1;
    }
    return false;
}

std::string realPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string result = real;
    std::free(real);
    return result;
}

} // namespace

bool listedNameInFolder(const std::string& folder, std::string_view name,
                        const std::string& extension, std::string& why) {
    why.clear();
    if (leavesByName(name)) {
        why = name.front() == '/' ? "an absolute path" : "a path through '..'";
        why = shown(name) + " is " + why + ", not a name in " + folder;
        return false;
    }
    // A name that leads nowhere loads nothing anyway; one that leads somewhere
    // must end up inside the folder, wherever the folder itself is.
    std::string inside = realPath(folder),
                target = realPath(folder + "/" + std::string(name) + extension);
    if (inside.empty() || target.empty() || target == inside) return true;
    if (target.compare(0, inside.size() + 1, inside + "/") == 0) return true;
    why = shown(name) + " leads out of " + folder + " through a link, to " + target;
    return false;
}

std::string listedFile(const std::string& folder, std::string_view name,
                       const std::string& extension) {
    std::string why;
    if (name.empty() && extension.empty()) return ""; // names nothing at all
    if (listedNameInFolder(folder, name, extension, why))
        return folder + "/" + std::string(name) + extension;
    std::fprintf(stderr, "%s: %s/list.dat: %s: it loads nothing\n", programName().c_str(),
                 folder.c_str(), why.c_str());
    return "";
}

namespace {

constexpr int linkHops = 40;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file at the end of a path's links, followed one by one, a relative link
// from the folder it is in. False (errno ELOOP) for a chain too long.
bool finalTarget(std::string path, std::string& target) {
    for (int hop = 0; hop < linkHops; hop++) {
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n < 0) {
            target = path;
            return true;
        }
        std::string to(link, static_cast<size_t>(n));
        path = to.front() == '/' ? to : folderOf(path) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

bool replaceableTarget(const std::string& target, std::string& why) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = errnoText(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = notRegular(st.st_mode);
    return false;
}

// The temporary file of a writer: ".NAME.PID.N.tmp" beside the file, so that the
// next start can tell whether the writer is gone.
std::string temporaryPrefix(const std::string& target) {
    return folderOf(target) + "/." + baseOf(target) + ".";
}

int createTemporary(const std::string& target, std::string& temporary) {
    static unsigned serial = 0;
    std::string prefix = temporaryPrefix(target) + std::to_string(getpid()) + ".";
    for (int tries = 0; tries < 100; tries++) {
        temporary = prefix + std::to_string(serial++) + ".tmp";
        int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new file keeps the old one's permissions.
void keepMode(int fd, const std::string& target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool writeTemporary(int fd, const std::string& text) {
    if (!writeAll(fd, text) || fsync(fd) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    return close(fd) == 0;
}

} // namespace

bool canReplaceFile(const std::string& path, std::string& why) {
    why.clear();
    std::string target;
    if (!finalTarget(path, target)) {
        why = errnoText(errno);
        return false;
    }
    return replaceableTarget(target, why);
}

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
    why.clear();
    std::string target, temporary;
    if (!finalTarget(path, target)) {
        why = errnoText(errno);
        return false;
    }
    if (!replaceableTarget(target, why)) return false;
    int fd = createTemporary(target, temporary);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    keepMode(fd, target);
    bool ok = writeTemporary(fd, text) && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        why = errnoText(errno);
        unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool replaceFile(const std::string& path, const std::string& text) {
    std::string why;
    return replaceFile(path, text, why);
}

namespace {

// The writer's process number in a temporary file's name (after the prefix), or 0.
pid_t writerOf(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view pid = name.substr(0, dot), rest = name.substr(dot + 1);
    if (rest.size() <= 4 || rest.substr(rest.size() - 4) != ".tmp") return 0;
    std::string_view serial = rest.substr(0, rest.size() - 4);
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == s.npos;
    };
    return digits(pid) && digits(serial) ? static_cast<pid_t>(std::atoi(std::string(pid).c_str()))
                                         : 0;
}

bool writerGone(pid_t pid) {
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

// A temporary file's name is ".NAME.PID.SERIAL.tmp", NAME any name of a file.
pid_t writerOfAny(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    size_t serialDot = name.size() > 4 ? name.rfind('.', name.size() - 5) : std::string_view::npos;
    if (serialDot == std::string_view::npos || serialDot == 0) return 0;
    size_t pidDot = name.rfind('.', serialDot - 1);
    if (pidDot == std::string_view::npos || pidDot == 0) return 0;
    return writerOf(name.substr(pidDot + 1));
}

void removeStaleTemporariesIn(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir))
        if (writerGone(writerOfAny(entry->d_name))) unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
}

void removeStaleTemporaries(const std::string& path) {
    std::string target;
    if (!finalTarget(path, target)) return;
    std::string folder = folderOf(target), start = baseOf(temporaryPrefix(target));
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.compare(0, start.size(), start) != 0) continue;
        if (writerGone(writerOf(name.substr(start.size())))) unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

namespace {

// Whether link() failed only because the file system has no hard links (the
// browser's in-memory one, FAT), not because of the names.
bool noHardLinks(int error) {
    return error == EMLINK || error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// Puts a finished temporary file under a new name, never over a file that is
// there. Without hard links it is renamed after a look at the name: in the
// browser nothing else writes between the two.
bool publishNew(const std::string& temporary, const std::string& path) {
    if (link(temporary.c_str(), path.c_str()) == 0) return true;
    if (!noHardLinks(errno)) return false;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

// The text goes to a temporary file of its own first, which is then linked
// under the name: a link never replaces a file that is there, and a crash
// leaves no part of a file under the name.
bool createFile(const std::string& path, const std::string& text) {
    std::string temporary;
    int fd = createTemporary(path, temporary);
    if (fd < 0) return false;
    bool ok = writeTemporary(fd, text) && publishNew(temporary, path);
    int error = errno;
    unlink(temporary.c_str());
    if (ok) syncFolder(folderOf(path));
    errno = error;
    return ok;
}

std::string createNumberedFile(const std::string& stem, const std::string& extension,
                               const std::string& text) {
    for (int n = 1; n <= 100; n++) {
        std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        if (createFile(path, text)) return path;
        if (errno != EEXIST) return {};
    }
    return {};
}
