// Helpers for the content tool's tests: small file readers and writers beside the shared temp folder.
#pragma once

#include "content/Files.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace tw::content::testing {

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadText(const std::filesystem::path& file) {
    Bytes bytes = ReadFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

// Every file below a folder, by relative path, with its bytes.
inline std::map<std::string, Bytes> ReadTree(const std::filesystem::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), dir).generic_string()] = ReadFileBytes(entry.path());
    return files;
}

using TempDir = tw::test::TempDir;

// The repository's own content folder.
inline std::filesystem::path RepositoryContent() { return TILTWISE_CONTENT_SOURCE; }

} // namespace tw::content::testing
