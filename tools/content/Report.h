// How the tool tells its user what went wrong and how far it got: errors that point at a source file and line,
// and the progress line of a long build.
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tw::content {

// An error in the content or on disk. what() reads "file:line: message" (or "file: message" without a line),
// the form editors and build logs turn into a link.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::string message);
    ContentError(const std::filesystem::path& file, int line, std::string message);
    ContentError(const std::filesystem::path& file, int line, int column, std::string message);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    int column() const { return column_; }
    const std::string& message() const { return message_; }
    // "file:line:column: ", "file:line: ", "file: " or "" for an error without a file.
    const std::string& location() const { return location_; }

private:
    std::string file_;
    int line_ = 0;
    int column_ = 0;
    std::string message_;
    std::string location_;
};

// 1-based line and column of a byte offset into text.
struct TextPosition {
    int line = 1;
    int column = 1;
};
TextPosition PositionAt(std::string_view text, size_t offset);

// 1-based line of the n-th (from 0) member `key` in JSON text, optionally only where its value is the literal
// `value` (a number, say); 0 when there are fewer. A plain text search, good enough to point a reader at a line.
int LineOfMember(std::string_view text, std::string_view key, size_t nth = 0, std::string_view value = {});
// The same search, giving the line and column of the member's name; line 0 when there are fewer.
TextPosition PositionOfMember(std::string_view text, std::string_view key, size_t nth = 0, std::string_view value = {});

// The text with control characters (NUL included) written as \uXXXX, for quoting names in messages.
std::string Printable(std::string_view text);

// Parses JSON keeping member order; a syntax error becomes a ContentError at the offending line and column.
nlohmann::ordered_json ParseJsonSource(std::string_view text, const std::filesystem::path& file);

// A build's progress: on a terminal one line rewritten in place, elsewhere (build logs) only the summary.
class Progress {
public:
    Progress(std::ostream& out, bool live);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Start(size_t total);
    void Step(std::string_view what);
    // Clears the live line and prints the summary.
    void Finish(std::string_view summary);

private:
    void ClearLine();

    std::ostream& out_;
    bool live_;
    bool lineShown_ = false;
    size_t done_ = 0;
    size_t total_ = 0;
};

bool StderrIsTerminal();

} // namespace tw::content
