#include "fdu/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace mivora {

namespace {

constexpr std::string_view kTemporaryPrefix = ".mivora-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// A temporary file of a live process on another machine (a shared folder) looks
// like one of a dead process here; only old ones are taken for certain to be stale.
constexpr std::time_t kSurelyStaleSeconds = 24 * 60 * 60;
constexpr std::time_t kYoungestStaleSeconds = 60;

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeContents(int fd, std::span<const std::uint8_t> data, std::size_t totalLength) {
    const std::size_t fromData = std::min(data.size(), totalLength);
    if (!writeAll(fd, data.data(), fromData))
        return false;
    if (totalLength > fromData) {
        const std::vector<std::uint8_t> zeros(64 * 1024, 0);
        for (std::size_t left = totalLength - fromData; left > 0;) {
            const std::size_t n = std::min(left, zeros.size());
            if (!writeAll(fd, zeros.data(), n))
                return false;
            left -= n;
        }
    }
    return true;
}

int lastError() {
    return errno ? errno : EIO;
}

// Paths that name an open descriptor rather than a file: written where they point.
bool namesDescriptor(std::string_view path) {
    return path == "/dev/stdout" || path == "/dev/stderr" || path.starts_with("/dev/fd/") ||
           path.starts_with("/proc/self/fd/");
}

struct Target {
    std::filesystem::path path;  // the file to replace, links followed
    std::optional<ReplaceResult> refusal;
};

ReplaceResult refused(FduMessage message);

// The file a save writes: a symbolic link is followed to its end, so the link stays.
Target resolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return {path, std::nullopt};
    struct stat end {};
    if (::stat(path.c_str(), &end) != 0) {
        const int code = errno;
        if (code == ELOOP)
            return {path, refused(fduMessage(FduText::LinkLoop, path, std::strerror(code)))};
        // Dangling: the name it points at, as the link holds it.
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        return {path, refused(fduMessage(FduText::DanglingLink, path, to.string()))};
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {path, std::nullopt};
    std::filesystem::path target(resolved);
    std::free(resolved);
    return {target, std::nullopt};
}

std::string temporaryName(long pid, unsigned serial) {
    return std::string(kTemporaryPrefix) + std::to_string(pid) + "-" + std::to_string(serial) +
           std::string(kTemporarySuffix);
}

// The process id in a temporary name of ours, or 0.
long temporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
        return 0;
    long pid = 0;
    unsigned serial = 0;
    const auto [pidEnd, pidError] = std::from_chars(name.data(), name.data() + dash, pid);
    const auto [serialEnd, serialError] =
        std::from_chars(name.data() + dash + 1, name.data() + name.size(), serial);
    if (pidError != std::errc() || pidEnd != name.data() + dash || serialError != std::errc() ||
        serialEnd != name.data() + name.size() || pid <= 0)
        return 0;
    return pid;
}

bool processAlive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void removeStaleTemporaries(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const long owner = temporaryOwner(name);
        if (owner == 0 || owner == ::getpid())
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        const std::time_t age = now - info.st_mtime;
        if (age >= kSurelyStaleSeconds || (age >= kYoungestStaleSeconds && !processAlive(owner)))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

ReplaceResult refused(FduMessage message) {
    ReplaceResult result;
    result.refused = true;
    result.error = englishText(message);
    result.reason = std::move(message);
    return result;
}

ReplaceResult failed(int code) {
    ReplaceResult result;
    result.reason = systemReason(code);
    result.error = englishText(result.reason);
    return result;
}

// Writes into a FIFO, a character device or an open descriptor as it stands.
ReplaceResult writeInPlace(const std::string& path, std::span<const std::uint8_t> data,
                           std::size_t totalLength, bool fifo) {
    // Without a reader a FIFO would block for ever; O_NONBLOCK makes that an error.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
    if (fd < 0) {
        if (fifo && errno == ENXIO) {
            ReplaceResult result;
            result.reason = fduMessage(FduText::NoFifoReader);
            result.error = englishText(result.reason);
            return result;
        }
        return failed(lastError());
    }
    if (fifo) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    errno = 0;
    const bool ok = writeContents(fd, data, totalLength);
    const int code = lastError();
    if (::close(fd) != 0 && ok)
        return failed(lastError());
    if (!ok)
        return failed(code);
    ReplaceResult result;
    result.written = true;
    return result;
}

// A temporary file in the folder. Where the system allows, it has no name while it is
// written (a kill leaves nothing); nameTemporary gives it one when it is complete.
struct Temporary {
    int fd = -1;
    std::string name;  // empty while unnamed
    std::filesystem::path folder;

    ~Temporary() {
        if (fd >= 0)
            ::close(fd);
        if (!name.empty())
            ::unlink(name.c_str());
    }
    bool create() {
        static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
        if (procFds) {
            fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0)
                return true;
        }
        return createNamed();
    }
    bool createNamed() {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = (folder / temporaryName(::getpid(), counter++)).string();
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                return true;
            if (errno != EEXIST)
                break;
        }
        const int code = errno;
        name.clear();
        errno = code;
        return false;
    }
    bool giveName() {
        if (!name.empty())
            return true;
        static std::atomic<unsigned> counter{0};
        const std::string source = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate =
                (folder / temporaryName(::getpid(), 1000000 + counter++)).string();
            if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                name = std::move(candidate);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    // The temporary file stays (it holds the only complete copy).
    std::string keep() { return std::exchange(name, std::string()); }
};

}  // namespace

bool isReplaceTemporaryName(const std::string& fileName) {
    return temporaryOwner(fileName) != 0;
}

ReplaceResult replaceFile(const std::string& path, std::string_view text,
                          const ReplaceOptions& options) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return replaceFile(path, bytes, bytes.size(), options);
}

FduMessage replaceFailure(const std::string& path, const ReplaceResult& result) {
    return result.refused ? result.reason
                          : fduMessage(FduText::CannotWriteFile, path, result.reason);
}

bool isSameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FduMessage outputIsInputMessage(const std::string& output, const std::string& input) {
    return fduMessage(FduText::OutputIsInput, output, input);
}

ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> data,
                          std::size_t totalLength, const ReplaceOptions& options) {
    struct stat named {};
    if (options.streamsInPlace && namesDescriptor(path) && ::stat(path.c_str(), &named) == 0)
        return writeInPlace(path, data, totalLength, S_ISFIFO(named.st_mode));

    const Target resolved = resolvedTarget(path);
    if (resolved.refusal)
        return *resolved.refusal;
    const std::filesystem::path& target = resolved.path;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        if (options.streamsInPlace && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)))
            return writeInPlace(target.string(), data, totalLength, S_ISFIFO(existing.st_mode));
        // A device or a FIFO would become a regular file, a directory cannot be replaced.
        ReplaceResult result;
        result.reason =
            S_ISDIR(existing.st_mode) ? systemReason(EISDIR) : fduMessage(FduText::NotRegularFile);
        result.error = englishText(result.reason);
        return result;
    }
    // The rename would replace a file the user may not write, or has marked read-only.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return refused(fduMessage(FduText::FileReadOnly, path));

    removeStaleTemporaries(folder);

    Temporary temporary{-1, {}, folder};
    if (!temporary.create())
        return failed(lastError());
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode restores.
        // A user who may not give the file away may still keep its group; failing both,
        // the file becomes the user's, as any editor's rewrite would.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
            ::fchown(temporary.fd, existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(temporary.fd, static_cast<uid_t>(-1), existing.st_gid) != 0)
            errno = 0;
        ::fchmod(temporary.fd, existing.st_mode & 07777);
    } else {
        // An unnamed file is made with mode 0666 less the umask, as a named one is.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temporary.fd, 0666 & ~mask);
    }
    errno = 0;
    if (!writeContents(temporary.fd, data, totalLength) || ::fsync(temporary.fd) != 0)
        return failed(lastError());

    if (exists && existing.st_nlink > 1) {
        // A rename would split the links: the other names would keep the old contents. The
        // complete copy gets a name while the target is rewritten, in case that is cut short.
        if (!temporary.giveName())
            return failed(lastError());
        const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (out < 0)
            return failed(lastError());
        errno = 0;
        const bool ok = writeContents(out, data, totalLength) &&
                        ::ftruncate(out, static_cast<off_t>(totalLength)) == 0 && ::fsync(out) == 0;
        const int code = lastError();
        if (::close(out) != 0 || !ok) {
            ReplaceResult result = failed(ok ? lastError() : code);
            result.error += "; the complete new contents are in " + temporary.keep();
            return result;
        }
        ReplaceResult result;
        result.written = true;
        return result;
    }

    if (!temporary.giveName())
        return failed(lastError());
    const int closed = ::close(temporary.fd);
    temporary.fd = -1;
    if (closed != 0)
        return failed(lastError());
    if (::rename(temporary.name.c_str(), target.c_str()) != 0)
        return failed(lastError());
    temporary.name.clear();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ReplaceResult result;
    result.written = true;
    return result;
}

}  // namespace mivora
