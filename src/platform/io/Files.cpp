/*
 * Wraps file system calls so that failures come back as false, nullopt or an empty list, with a
 * text in `error` where the function takes one. Replacing a file goes through a temporary sibling
 * whose name carries its writer's number. The clean-up parses that number back out of the name and
 * deletes the file only when the writer is gone, so the name built in WriteAtomic and the parser
 * in temporaryOwner must change together.
 */
#include "platform/io/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/types.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"

#include <chrono>
#endif

namespace fs = std::filesystem;

namespace tw::files {

static void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) {
        setError(error, ec.message());
        return false;
    }
    return true;
}

std::optional<Bytes> ReadAll(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, std::string("cannot open ") + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Bytes out;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // An empty file skips the read and returns an empty buffer, which callers can tell from the
    // nullopt of a failure.
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(out.data()), size);
    }
    if (!in && !in.eof()) {
        setError(error, "cannot read " + path);
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> ReadText(const std::string& path, std::string* error) {
    auto bytes = ReadAll(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

static const std::string kTemporaryMark = ".tmp-";

// Who writes a temporary: the process on the desktop. A browser gives every page the same pid, so there a page
// load takes a number of its own, and any other number is a load that has ended.
static pid_t writerId() {
#ifdef __EMSCRIPTEN__
    using namespace std::chrono;
    // The static fixes the number at the first call, so all temporaries of one page load share it.
    // The remainder is 0 to 999999998, so the result lies in 1 to 999999999: never 0, which
    // temporaryOwner uses for "no owner", and never longer than the nine digits it accepts.
    static const pid_t id =
        static_cast<pid_t>(1 + duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() % 999999999);
    return id;
#else
    return ::getpid();
#endif
}

static bool writerAlive(pid_t owner) {
    if (owner == writerId()) return true;
#ifdef __EMSCRIPTEN__
    return false;
#else
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user, so its file must be kept too.
    return ::kill(owner, 0) == 0 || errno == EPERM;
#endif
}

// The pid of a name "<name>.tmp-<pid>-<n>", or 0 when the name has another form.
static pid_t temporaryOwner(const std::string& name) {
    // Searching from the end finds the mark that WriteAtomic appended even if the target's own
    // name contains one. In "prefs.json.tmp-4321-7" the mark is at 10, the pid starts at 15 and
    // the dash is at 19, which gives 4321. A name with nothing before the mark is refused.
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    size_t pidStart = mark + kTemporaryMark.size();
    size_t dash = name.find('-', pidStart);
    if (dash == std::string::npos || dash == pidStart || dash + 1 == name.size()) return 0;
    auto digits = [&](size_t from, size_t to) {
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                           name.begin() + static_cast<std::ptrdiff_t>(to), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The digit test accepts an empty range, which is why empty parts are refused above. Nine
    // digits at most keep the conversion within the range of a 32-bit pid.
    if (!digits(pidStart, dash) || !digits(dash + 1, name.size()) || dash - pidStart > 9) return 0;
    return static_cast<pid_t>(std::stol(name.substr(pidStart, dash - pidStart)));
}

bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size, std::string* error) {
    static unsigned counter = 0;
    // The temporary sits in the target's folder because a rename cannot cross file systems. The
    // counter gives successive writes of one process different names, even for the same target.
    std::string tmp = path + kTemporaryMark + std::to_string(writerId()) + "-" + std::to_string(++counter);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return false;
    }
    size_t written = 0;
    // A single write may take fewer bytes than asked, so the loop continues from where it stopped.
    // An interrupted call has written nothing and is simply repeated.
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; in the other order a crash could leave the
    // target's name on a file whose contents were never stored.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        setError(error, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has an empty parent, which stands for the current folder. Failing to open
    // or flush the folder does not fail the write, since the new file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    web::PersistAppData(path);
#endif
    return true;
}

// Works in two passes, collecting first and deleting afterwards, so that the walk never runs over
// a folder being changed by its own deletions. An error during the walk ends it early, but what
// was found until then is still removed; a missing root yields an empty list.
std::vector<std::string> RemoveStaleTemporaries(const std::string& root) {
    std::vector<std::string> stale;
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(root, options, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        pid_t owner = temporaryOwner(it->path().filename().string());
        if (owner <= 0) continue;
        // A writer that still runs renames its temporary soon; only the dead leave theirs for good.
        if (writerAlive(owner)) continue;
        stale.push_back(it->path().string());
    }
    std::vector<std::string> removed;
    for (const std::string& path : stale) {
        std::error_code removeError;
        // The call returns false for a file that has already vanished, so the result names only
        // files deleted here.
        if (fs::remove(path, removeError)) removed.push_back(path);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

// A file that does not exist counts as success, because the library reports no error for it; false
// means that the file could not be removed.
bool RemoveFile(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        setError(error, ec.message());
        return false;
    }
    return true;
}

// Deletes the folder with everything below it. A missing folder is a success, and a failure can
// leave part of the contents already deleted.
bool RemoveDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        setError(error, ec.message());
        return false;
    }
    return true;
}

// A folder that is missing or unreadable gives an empty list, just like an empty one. The sort is
// needed because directory iteration has no defined order.
std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Judges the text alone and never touches the disk, so the path need not exist.
bool IsSafeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos) return false;
    if (relative.size() >= 2 && relative[1] == ':') return false;
    size_t start = 0;
    // The bound includes the size itself so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty segment and refuses the path.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string seg = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

} // namespace tw::files
