// The content folder as the build sees it: content.json (the list of resources, each with its kind and sources)
// and the source files it names, with errors that point at the line of content.json or of the source.
#pragma once

#include "content/Files.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

// One entry of "resources" in content.json.
struct ResourceSpec {
    const nlohmann::ordered_json* json = nullptr; // the entry object, for kind-specific members
    std::string kind;
    std::string name; // empty for kinds that name their outputs themselves
    int version = 1;
    int line = 0; // of the entry in content.json
};

class ContentSource {
public:
    // Reads and checks content.json in `root`; throws ContentError at the offending line.
    explicit ContentSource(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& file() const { return file_; }
    int hotProject() const { return hotProject_; }
    const std::vector<ResourceSpec>& resources() const { return resources_; }

    // Throws a ContentError at the entry's line in content.json, naming the resource.
    [[noreturn]] void Fail(const ResourceSpec& spec, std::string_view message) const;

    // Members of an entry; a missing or mistyped member is an error at the entry.
    std::string String(const ResourceSpec& spec, const char* key) const;
    std::optional<std::string> OptionalString(const ResourceSpec& spec, const char* key) const;
    const nlohmann::ordered_json& Array(const ResourceSpec& spec, const char* key) const;

    // A source file below the root; absolute paths and ".." are refused like unsafe resource names.
    std::filesystem::path Resolve(const ResourceSpec& spec, std::string_view relative) const;
    Bytes ReadBytes(const ResourceSpec& spec, std::string_view relative) const;
    // Parsed JSON source; a syntax error names that source file and line. `text` receives the source text.
    nlohmann::ordered_json ReadJson(const ResourceSpec& spec, std::string_view relative, std::string* text) const;

    // The files some rule read, so that the build can warn about the ones none took. Resolve takes its file;
    // a builder that lists a folder itself takes what it uses and says what it takes from there.
    void Take(const std::filesystem::path& file) const;
    void Scan(const std::filesystem::path& dir, std::string whatItTakes) const;
    const std::set<std::filesystem::path>& taken() const { return taken_; }
    const std::map<std::filesystem::path, std::string>& scanned() const { return scanned_; }

private:
    std::filesystem::path root_;
    std::filesystem::path file_;
    std::string text_;
    nlohmann::ordered_json doc_;
    int hotProject_ = 1;
    std::vector<ResourceSpec> resources_;
    mutable std::set<std::filesystem::path> taken_;
    mutable std::map<std::filesystem::path, std::string> scanned_;
};

} // namespace tw::content
