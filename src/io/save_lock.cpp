// The save folder's lock.
#include "save_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SaveLock {

namespace {
// Holds the lock by keeping its descriptor open: take stores it here, release closes it, and -1
// means no lock.
int held = -1;
}

bool take(const std::string& path) {
    release();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = fd;
        return true;
    }
    // errno is read before close, which may overwrite it.
    bool taken = errno == EWOULDBLOCK;
    close(fd);
    return !taken;
}

void release() {
    if (held < 0) return;
    close(held);
    held = -1;
}

} // namespace SaveLock
