/*
 * Turns failures into errors that carry a place in a source file, and shows how far a build has
 * got. A JSON syntax error and the text search for a member both start from a byte offset, which
 * PositionAt converts to a line and column. ContentError formats that place through Location, once
 * for what() and once for location(). Progress remembers whether a live line is on screen, so that
 * it erases one only when it is there.
 */
#include "content/Report.h"

#include <ostream>
#include <unistd.h>

namespace tw::content {

namespace {

std::string Location(const std::filesystem::path& file, int line, int column) {
    if (line <= 0) return fmt::format("{}: ", file.string());
    if (column <= 0) return fmt::format("{}:{}: ", file.string(), line);
    return fmt::format("{}:{}:{}: ", file.string(), line, column);
}

} // namespace

ContentError::ContentError(std::string message) : std::runtime_error(message), message_(std::move(message)) {}

ContentError::ContentError(const std::filesystem::path& file, int line, std::string message)
    : ContentError(file, line, 0, std::move(message)) {}

// The base is initialised before the members, so the text of what() is built from message before
// message_ moves it away.
ContentError::ContentError(const std::filesystem::path& file, int line, int column, std::string message)
    : std::runtime_error(Location(file, line, column) + message), file_(file.string()), line_(line), column_(column),
      message_(std::move(message)), location_(Location(file, line, column)) {}

TextPosition PositionAt(std::string_view text, size_t offset) {
    TextPosition pos;
    size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
    return pos;
}

namespace {

size_t SkipSpace(std::string_view text, size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

bool ContinuesNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E'; }

} // namespace

int LineOfMember(std::string_view text, std::string_view key, size_t nth, std::string_view value) {
    return PositionOfMember(text, key, nth, value).line;
}

TextPosition PositionOfMember(std::string_view text, std::string_view key, size_t nth, std::string_view value) {
    // Dumping the key adds the quotes and JSON escapes, so the search looks for the name as
    // nlohmann would write it.
    std::string quoted = nlohmann::json(std::string(key)).dump();
    for (size_t pos = text.find(quoted); pos != std::string_view::npos; pos = text.find(quoted, pos + 1)) {
        size_t i = SkipSpace(text, pos + quoted.size());
        if (i >= text.size() || text[i] != ':') continue; // a string value, not a member name
        if (!value.empty()) {
            i = SkipSpace(text, i + 1);
            if (text.substr(i, value.size()) != value) continue;
            size_t end = i + value.size();
            // The value must end here: searching for 1 must not stop at 10, 1.5 or 1e3.
            if (end < text.size() && ContinuesNumber(text[end])) continue;
        }
        if (nth-- == 0) return PositionAt(text, pos);
    }
    return {0, 0};
}

std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

nlohmann::ordered_json ParseJsonSource(std::string_view text, const std::filesystem::path& file) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is 1-based and points just past the character the parser stopped at.
        TextPosition pos = PositionAt(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // Keep the parser's own explanation, dropping its "[json.exception...] parse error at line..." preamble.
        size_t colon = what.find(": ");
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        throw ContentError(file, pos.line, pos.column, "JSON " + reason);
    }
}

Progress::Progress(std::ostream& out, bool live) : out_(out), live_(live) {}

// Also runs while an exception unwinds, so the next message starts on an empty line.
Progress::~Progress() { ClearLine(); }

void Progress::Start(size_t total) {
    total_ = total;
    done_ = 0;
}

void Progress::Step(std::string_view what) {
    ++done_;
    if (!live_) return;
    out_ << "\r\x1b[K" << fmt::format("[{}/{}] {}", done_, total_, what) << std::flush;
    lineShown_ = true;
}

void Progress::Finish(std::string_view summary) {
    ClearLine();
    out_ << summary << '\n' << std::flush;
}

void Progress::ClearLine() {
    if (!lineShown_) return;
    out_ << "\r\x1b[K" << std::flush;
    lineShown_ = false;
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

} // namespace tw::content
