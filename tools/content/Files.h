// Reading source files and replacing an output folder in one step, so a failed run never leaves half a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tw::content {

using Bytes = std::vector<uint8_t>;

// Throws ContentError naming the file when it cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& file);
std::string ReadFileText(const std::filesystem::path& file);

// One file of an output folder: its path relative to the folder ("/" separators) and its bytes.
struct TreeFile {
    std::string path;
    const Bytes* bytes;
};

// Writes every file into a sibling temp folder (each flushed to disk), then swaps it in for `dir`.
// An existing `dir` is replaced only when it is empty or holds a game.json at its root (an earlier output),
// so a mistyped path cannot wipe an unrelated folder.
void ReplaceTree(const std::filesystem::path& dir, const std::vector<TreeFile>& files);

} // namespace tw::content
