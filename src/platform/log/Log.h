// Three-level logging. Texts go out exactly as given; a capture sink lets tests read them back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Also write every line to this file (appended); empty closes it.
    static void SetFile(const std::string& path);
    // Silence the console (tests keep their output readable).
    static void SetConsole(bool enabled);
    // Only lines at this level or above reach the console (the log file and sinks get every line).
    static void SetConsoleLevel(LogLevel minimum);

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    int count(std::string_view text) const;
    // Index of the first line that contains the text at or after `from`, -1 if none.
    int find(std::string_view text, int from = 0) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sinkId_;
};

} // namespace tw
