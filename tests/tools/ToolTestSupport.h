// Helpers for the content tool's tests: small file readers and writers beside the shared temp folder, and a
// package reader that uses libzip directly, the way the game opens packages.
#pragma once

#include "content/Build.h"
#include "content/Files.h"
#include "content/Report.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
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

// The SHA-256 of a file as coreutils' sha256sum prints it: a reference that shares no code with the tool.
inline std::string Sha256sumOf(const std::filesystem::path& file) {
    std::string quoted = "'";
    for (char c : file.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    FILE* pipe = ::popen(("sha256sum -b -- " + quoted).c_str(), "r");
    if (!pipe) return "";
    char line[256] = {0};
    std::string out = std::fgets(line, sizeof line, pipe) ? std::string(line) : std::string();
    ::pclose(pipe);
    return out.substr(0, out.find(' '));
}

struct ZipEntry {
    std::string name;
    std::string data;
    uint16_t method;
};

// Read back with libzip directly, the way the game opens packages.
inline std::vector<ZipEntry> ReadWithLibzip(const Bytes& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    std::vector<ZipEntry> entries;
    if (!archive) {
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        EXPECT_EQ(zip_fread(file, data.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(file);
        entries.push_back({st.name, data, st.comp_method});
    }
    zip_close(archive);
    return entries;
}

// The repository's own content folder.
inline std::filesystem::path RepositoryContent() { return TILTWISE_CONTENT_SOURCE; }

// Builds a content folder and returns the error text, or "" when the build succeeded.
inline std::string BuildErrorText(const std::filesystem::path& source) {
    try {
        BuildContent(source, nullptr);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// The repository's content built once for every test that only reads it: rasterising the art takes seconds.
inline const ContentBuild& RepositoryBuild() {
    static const ContentBuild build = BuildContent(RepositoryContent(), nullptr);
    return build;
}

} // namespace tw::content::testing
