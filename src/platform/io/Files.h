// Plain-path file operations. Writes that replace a file are atomic: a sibling temporary file is written,
// flushed and renamed over the target, so a crash leaves the old or the new file, never a torn one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::files {

using Bytes = std::vector<uint8_t>;

bool Exists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder and its missing parents; false with `error` set on failure.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
std::optional<Bytes> ReadAll(const std::string& path, std::string* error = nullptr);
std::optional<std::string> ReadText(const std::string& path, std::string* error = nullptr);
// Replaces the file atomically. The folder must exist. False with `error` set on failure.
bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size, std::string* error = nullptr);
inline bool WriteAtomic(const std::string& path, const Bytes& bytes, std::string* error = nullptr) {
    return WriteAtomic(path, bytes.data(), bytes.size(), error);
}
inline bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr) {
    return WriteAtomic(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}
// Removes the sibling temporary files ("<name>.tmp-<pid>-<n>") that WriteAtomic leaves when its process dies
// mid-write, anywhere below `root`. Those of a process that still runs are kept. Returns the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& root);
bool RemoveFile(const std::string& path, std::string* error = nullptr);
bool RemoveDirectory(const std::string& path, std::string* error = nullptr);
// Entry names (not paths) of a folder, files and folders, sorted.
std::vector<std::string> ListDirectory(const std::string& path);

// Whether `relative` is a safe path below a folder: not empty, not absolute, no "..", backslash, NUL,
// drive letter or empty segment.
bool IsSafeRelativePath(const std::string& relative);

} // namespace tw::files
