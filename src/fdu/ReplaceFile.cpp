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
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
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

// The file a save writes: a symbolic link is followed to its end, so the link stays.
std::filesystem::path resolvedTarget(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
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

}  // namespace

bool isReplaceTemporaryName(const std::string& fileName) {
    return temporaryOwner(fileName) != 0;
}

ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> data,
                          std::size_t totalLength) {
    const std::filesystem::path target = resolvedTarget(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A device or a FIFO would become a regular file, a directory cannot be replaced.
    if (exists && !S_ISREG(existing.st_mode)) {
        ReplaceResult result;
        result.reason = fduMessage(FduText::NotRegularFile);
        result.error = englishText(result.reason);
        return result;
    }
    // The rename would replace a file the user may not write, or has marked read-only.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return refused(fduMessage(FduText::FileReadOnly, path));

    removeStaleTemporaries(folder);

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (folder / temporaryName(::getpid(), counter++)).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failed(lastError());
    auto fail = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failed(code);
    };
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode restores.
        // A user who may not give the file away may still keep its group; failing both,
        // the file becomes the user's, as any editor's rewrite would.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
            ::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0)
            errno = 0;
        ::fchmod(fd, existing.st_mode & 07777);
    }
    if (!writeContents(fd, data, totalLength))
        return fail(lastError());
    if (::fsync(fd) != 0)
        return fail(lastError());
    if (::close(fd) != 0) {
        fd = -1;
        return fail(lastError());
    }
    fd = -1;

    if (exists && existing.st_nlink > 1) {
        // A rename would split the links: the other names would keep the old contents.
        const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (out < 0)
            return fail(lastError());
        const bool ok = writeContents(out, data, totalLength) &&
                        ::ftruncate(out, static_cast<off_t>(totalLength)) == 0 && ::fsync(out) == 0;
        const int code = lastError();
        if (::close(out) != 0 || !ok) {
            ReplaceResult result = failed(ok ? lastError() : code);
            result.error += "; the complete new contents are in " + temporary;
            return result;
        }
        ::unlink(temporary.c_str());
        ReplaceResult result;
        result.written = true;
        return result;
    }

    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(lastError());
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
