// The real game as a player runs it: each figure starts the `tiltwise` program itself, with a fresh app data
// folder and a content server that nothing answers (the packaged data serves), and times it on the wall clock.
//   BM_ColdStart/windowed:0|1   spawn to the line the game logs with the home screen's first frame; the game
//                               also logs how long its start sat in the waits it prescribes; the rest is
//                               compared with reading and decoding the start's seven files in this process
//   BM_IdleHome                 CPU of the windowed home screen left alone (from 3 s to 8 s after it shows)
//   BM_Playing/windowed:0|1     the autopilot playing; peak RSS of the process (from wait4); windowed, the mean
//                               work of a frame (the game's exit line) against a bare clear and swap of a window
//                               of the same size in this process, timed before and after the game
// Windowed figures need a display (bench/run starts Xvfb); without one they are skipped.
#include "app/ComponentCatalog.h"
#include "platform/io/Files.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Window.h"
#include "resources/Functions.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One run of the game with its stderr (the console log) piped here.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        appData_ = std::filesystem::temp_directory_path() / ("tiltwise-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(appData_);
        args.insert(args.begin(), {TILTWISE_BENCH_GAME, "--app-data", appData_.string(), "--packaged-data",
                                   TILTWISE_BENCH_PACKAGED, "--content-server", "http://127.0.0.1:9"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        start_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        fd_ = pipeFds[0];
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            finish();
        }
        std::filesystem::remove_all(appData_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    double secondsSinceSpawn() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    // The next console line containing `text` (bounded: nullopt after `timeout` seconds or at the end).
    std::optional<std::string> waitForLine(const std::string& text, double timeout = 120) {
        while (true) {
            for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (line.find(text) != std::string::npos) return line;
            }
            const double left = timeout - secondsSinceSpawn();
            if (left <= 0 || fd_ < 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                close(fd_);
                fd_ = -1;
                continue;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    void stop() { kill(pid_, SIGTERM); }
    pid_t pid() const { return pid_; }
    // Waits for the end; the peak resident set of the process, in MB.
    double finish() {
        while (fd_ >= 0 && waitForLine("\x01", 120)) {}
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        int status = 0;
        rusage usage{};
        wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return usage.ru_maxrss / 1024.0;
    }

private:
    std::filesystem::path appData_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    Clock::time_point start_;
};

// Just reading and decoding the seven files a start needs, in this process: the floor under a start's own work.
double readAndDecodeBootFilesMs() {
    static const bool registered = (RegisterAllComponents(), true);
    (void)registered;
    const char* files[] = {"reboot/xml/language/lang/en.jsn",
                           "reboot/font/en.font",
                           "reboot/ui/atlas_main_compress.sa",
                           "reboot/ui/atlas_main_hightquality.sa",
                           "reboot/sounds/comm.sds",
                           "reboot/xml/level.jsn",
                           "reboot/ui/uimain.ui"};
    auto t0 = Clock::now();
    for (std::string name : files) {
        auto bytes = tw::files::ReadAll(std::string(TILTWISE_BENCH_PACKAGED) + "/V1/" + name);
        if (!bytes) std::abort();
        if (name.ends_with(".jsn")) {
            benchmark::DoNotOptimize(Functions::GetJsonByJsn(*bytes));
        } else {
            auto package = tw::ResourcePackage::Open(*bytes, name);
            for (const auto& asset : package->GetAllAssetNames()) benchmark::DoNotOptimize(package->LoadAsset(asset));
        }
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double numberAfter(const std::string& line, const std::string& marker) {
    size_t at = line.find(marker);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + marker.size());
}

bool haveDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

std::vector<std::string> windowArgs(bool windowed, int w, int h) {
    if (!windowed) return {"--headless"};
    return {"--window-size", std::to_string(w), std::to_string(h)};
}

void BM_ColdStart(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    if (windowed && !haveDisplay()) return state.SkipWithError("no display");
    std::vector<double> starts, waits;
    for (auto _ : state) {
        auto args = windowArgs(windowed, 540, 960);
        args.insert(args.end(), {"--frames", "100000"});
        GameProcess game(args);
        auto line = game.waitForLine("Home screen: first frame after");
        if (!line) return state.SkipWithError("the game never showed its home screen");
        starts.push_back(game.secondsSinceSpawn() * 1000);
        waits.push_back(numberAfter(*line, "ms, "));
        game.stop();
        game.finish();
    }
    state.counters["start_ms"] = median(starts);
    state.counters["waits_ms"] = median(waits);
    std::vector<double> decode;
    for (int i = 0; i < 5; ++i) decode.push_back(readAndDecodeBootFilesMs());
    state.counters["decode_ms"] = median(decode);
    state.counters["rest_over_decode"] = (median(starts) - median(waits)) / median(decode);
}
BENCHMARK(BM_ColdStart)->Arg(0)->Arg(1)->ArgName("windowed")->Iterations(5)->Unit(benchmark::kMillisecond);

// CPU seconds the process has used so far (user and system), from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.find(')') == std::string::npos) return -1;
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The home screen left alone in a window: once nothing has moved for a while the game redraws slowly.
void BM_IdleHome(benchmark::State& state) {
    if (!haveDisplay()) return state.SkipWithError("no display");
    double cores = 0;
    for (auto _ : state) {
        auto args = windowArgs(true, 540, 960);
        args.insert(args.end(), {"--frames", "100000"});
        GameProcess game(args);
        if (!game.waitForLine("Home screen: first frame after"))
            return state.SkipWithError("the game never showed its home screen");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double cpu0 = cpuSeconds(game.pid());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        cores = (cpuSeconds(game.pid()) - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
        game.stop();
        game.finish();
    }
    state.counters["cores"] = cores;
}
BENCHMARK(BM_IdleHome)->Iterations(1)->Unit(benchmark::kMillisecond);

// A window of this size doing nothing but clear and swap: what any frame costs on this display.
double clearAndSwapMs(int w, int h) {
    tw::WindowSettings settings;
    settings.width = w;
    settings.height = h;
    settings.vsync = false;
    auto window = tw::Window::Open(settings);
    if (!window) return -1;
    constexpr int kFrames = 300;
    auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        window->PollEvents();
        glClearColor(0.2f, 0.3f, 0.4f + 0.001f * (i % 100), 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swap();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames;
}

void BM_Playing(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    if (windowed && !haveDisplay()) return state.SkipWithError("no display");
    double rss = 0, frame = 0;
    // The bare window is timed before and after the game, so a change in the machine's load mid-run shows in both.
    const double bareBefore = windowed ? clearAndSwapMs(w, h) : 0;
    for (auto _ : state) {
        auto args = windowArgs(windowed, w, h);
        args.insert(args.end(), {"--autoplay", "--frames", windowed ? "600" : "3000"});
        GameProcess game(args);
        auto line = game.waitForLine("Frames: ");
        frame = line ? numberAfter(*line, "drawn, ") : -1;
        rss = game.finish();
    }
    state.counters["peak_rss_mb"] = rss;
    if (!windowed) return;
    const double bare = (bareBefore + clearAndSwapMs(w, h)) / 2;
    state.counters["frame_ms"] = frame;
    state.counters["clear_swap_ms"] = bare;
    state.counters["frame_over_clear_swap"] = bare > 0 && frame > 0 ? frame / bare : -1;
}
BENCHMARK(BM_Playing)
    ->Args({0, 540, 960})
    ->Args({1, 540, 960})
    ->Args({1, 1080, 1920})
    ->ArgNames({"windowed", "w", "h"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
