/*
 * Sends each log line to the console, to an optional file and to registered sinks, all from one
 * shared state created on first use. Write is the single path: the level helpers call it, and it
 * applies the console filter before handing the line to the file and the sinks unfiltered.
 * LogCapture is built on the same sink mechanism, registering itself on construction and searching
 * the lines it has stored.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <spdlog/spdlog.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, tiltwise_console, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level == 2) console.error(text); else if (level == 1) console.warn(text); else console.log(text);
});
// clang-format on
#endif

#include <map>

namespace tw {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    LogLevel consoleMinimum = LogLevel::Info;
    // Ordered by id, so sinks are called in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

// Built on the first call, so logging already works during static initialisation. The setup must
// run only once, as spdlog refuses a second logger of the same name.
LogState& logState() {
    static LogState s = [] {
        LogState st;
        st.console = spdlog::stderr_color_mt("tiltwise");
        st.console->set_pattern("%^[%L]%$ %v");
        return st;
    }();
    return s;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    default: return spdlog::level::info;
    }
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = logState();
#ifdef __EMSCRIPTEN__
    // Every line goes to the browser's console at its own level, whatever the desktop console would show.
    const std::string line0(text);
    // These numbers must match the ones tiltwise_console tests: 2 error, 1 warning, anything else
    // plain.
    tiltwise_console(level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0, line0.c_str());
#else
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // are. The comparison relies on LogLevel being declared from least to most severe.
    if (s.consoleEnabled && level >= s.consoleMinimum) s.console->log(toSpd(level), "{}", text);
#endif
    if (s.file) s.file->log(toSpd(level), "{}", text);
    if (s.sinks.empty()) return;
    LogLine line{level, std::string(text)};
    // A sink may remove itself while being called.
    auto sinks = s.sinks;
    // Because this walks the copy, a sink removed by another one during the pass still gets this
    // line, and one added meanwhile starts with the next.
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetFile(const std::string& path) {
    auto& s = logState();
    if (s.file) {
        s.file->flush();
        // Frees the name in spdlog's registry; without this, opening the next file would throw
        // because "tiltwise-file" is taken.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        s.file = spdlog::basic_logger_mt("tiltwise-file", path);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
        // Info is the lowest level written here, so every line is flushed at once and survives a
        // crash.
        s.file->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // The file logger stays null, so logging goes on without it. This message goes straight to
        // the console logger, even when SetConsole has silenced it.
        s.console->error("cannot open the log file {}: {}", path, e.what());
    }
}

void Log::SetConsole(bool enabled) { logState().consoleEnabled = enabled; }

void Log::SetConsoleLevel(LogLevel minimum) { logState().consoleMinimum = minimum; }

int Log::AddSink(Sink sink) {
    auto& s = logState();
    // Ids start at 1 and aren't reused, so removing an old id again can't hit a newer sink.
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { logState().sinks.erase(id); }

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class can't be copied and the
    // destructor must remove the sink.
    sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

bool LogCapture::contains(std::string_view text) const { return find(text) >= 0; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line "a a" adds one for "a".
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

// A negative start counts as 0, and one past the end gives -1. To step through all matches, pass
// the last index plus one.
int LogCapture::find(std::string_view text, int from) const {
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].text.find(text) != std::string::npos) return i;
    return -1;
}

} // namespace tw
