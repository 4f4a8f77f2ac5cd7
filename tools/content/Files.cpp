/*
 * Reads whole files into memory and replaces an output folder by building its successor beside it.
 * The new tree is written and synced under a temp name, then two renames move the old folder aside
 * and the new one in. If the second rename fails, the first is undone.
 */
#include "content/Files.h"

#include "content/Parallel.h"
#include "content/Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tw::content {

Bytes ReadFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, 0, fmt::format("cannot read the file: {}", std::strerror(errno)));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError(file, 0, "read error");
    return bytes;
}

std::string ReadFileText(const fs::path& file) {
    Bytes bytes = ReadFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

namespace {

void WriteDurably(const fs::path& file, const Bytes& bytes) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) throw ContentError(file, 0, fmt::format("cannot create the file: {}", std::strerror(errno)));
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The call stands left of && so that flushing, syncing and closing still run after an earlier
    // step failed.
    ok = std::fflush(out) == 0 && ok;
    ok = ::fsync(fileno(out)) == 0 && ok;
    int savedErrno = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) throw ContentError(file, 0, fmt::format("cannot write the file: {}", std::strerror(savedErrno)));
}

// Filesystem errors count as a no, so a folder that cannot be examined is refused.
bool IsReplaceable(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    return fs::is_empty(dir, ec) || fs::is_regular_file(dir / "game.json", ec);
}

void Check(const std::error_code& ec, const fs::path& where, const char* what) {
    if (ec) throw ContentError(where, 0, fmt::format("cannot {}: {}", what, ec.message()));
}

} // namespace

void ReplaceTree(const fs::path& target, const std::vector<TreeFile>& files) {
    std::error_code ec;
    fs::path dir = fs::absolute(target, ec).lexically_normal();
    Check(ec, target, "resolve the folder");
    if (!dir.has_filename()) dir = dir.parent_path(); // "out/" names the folder "out"
    if (dir == dir.root_path()) throw ContentError(target, 0, "refusing to replace the root folder");
    bool exists = fs::exists(dir, ec);
    if (exists && !IsReplaceable(dir))
        throw ContentError(dir, 0, "refusing to replace a folder that is not an earlier output (no game.json in it)");

    fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    fs::create_directories(parent, ec);
    Check(ec, parent, "create the folder");
    std::string base = dir.filename().string();
    // Both are siblings of the target because rename cannot cross filesystems. For /w/out they are
    // /w/.out.tmp and /w/.out.old.
    fs::path temp = parent / ("." + base + ".tmp");
    fs::path old = parent / ("." + base + ".old");
    // Stale files left here by an interrupted run would otherwise be swapped in with the new ones.
    fs::remove_all(temp, ec);
    fs::remove_all(old, ec);

    // Each distinct folder is made once, before the parallel writes, since WriteDurably creates
    // none.
    std::set<fs::path> folders;
    for (const TreeFile& file : files) folders.insert((temp / fs::path(file.path)).parent_path());
    for (const fs::path& folder : folders) {
        fs::create_directories(folder, ec);
        Check(ec, folder, "create the folder");
    }
    // Each file waits for its own sync; thousands of them are written side by side.
    ForEachInParallel(files.size(), [&](size_t i) { WriteDurably(temp / fs::path(files[i].path), *files[i].bytes); });
    fs::create_directories(temp, ec); // an empty content set still gives a folder
    Check(ec, temp, "create the folder");

    if (exists) {
        fs::rename(dir, old, ec);
        Check(ec, dir, "move the old output aside");
    }
    fs::rename(temp, dir, ec);
    if (ec) {
        // A second error code keeps the reason of the failed move in ec, which Check then reports
        // even when the restore worked.
        std::error_code restore;
        if (exists) fs::rename(old, dir, restore);
        Check(ec, dir, "move the new output in place");
    }
    // An error is ignored here: the new output is already in place, and the next run tries again
    // to remove the leftover.
    if (exists) fs::remove_all(old, ec);
}

} // namespace tw::content
