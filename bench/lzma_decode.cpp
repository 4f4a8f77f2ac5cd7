// Decoding a 10 MB data file (read from disk, as the game does), against `xz --format=lzma -dc` on the same file
// in the same run. The xz side is started without a shell, and the median cost of starting xz on a one-byte
// stream is taken off its median time, so both sides count reading and decoding only.
// speed_ratio = xz time / our time (1.0 = as fast as xz; the goal is at least 0.95).
#include "platform/io/Files.h"
#include "resources/Functions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Fixture {
    std::string dir;
    std::string file, tiny;

    Fixture() {
        dir = (std::filesystem::temp_directory_path() / ("tiltwise-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        // Level-table-like JSON: repetitive structure with varying numbers, about 10 MB.
        std::mt19937 rng(7);
        std::string json = "[";
        while (json.size() < 10 * 1024 * 1024) {
            json += "{\"id\":" + std::to_string(rng() % 100000) + ",\"model\":\"reboot/models/maze_" +
                    std::to_string(rng() % 500) + ".glb\",\"origin\":{\"x\":" + std::to_string(rng() % 20) +
                    ",\"y\":0,\"z\":" + std::to_string(rng() % 20) + "}},";
        }
        json.back() = ']';
        std::vector<uint8_t> plain(json.begin(), json.end());
        Functions::dllJia(plain);
        tw::files::WriteAtomic(dir + "/plain.bin", plain);
        file = dir + "/level.jsn";
        std::string cmd = "xz --format=lzma -6 -c '" + dir + "/plain.bin' > '" + file + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
        // A one-byte stream: what starting xz costs, taken out of its side.
        tiny = dir + "/tiny.lzma";
        cmd = "printf x | xz --format=lzma -c > '" + tiny + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // `xz` started directly (no shell), its output thrown away; the wall clock from spawn to exit.
    static double xzSeconds(const std::string& input) {
        std::vector<std::string> args = {"xz", "--format=lzma", "-dc", input};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        auto t0 = std::chrono::steady_clock::now();
        if (posix_spawnp(&pid, "xz", &actions, nullptr, argv.data(), environ) != 0) std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
        return seconds;
    }
};

void BM_DecodeDataFile(benchmark::State& state) {
    static Fixture fixture;
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string json = Functions::GetJsonByJsn(*tw::files::ReadAll(fixture.file));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(json.data());
    }
    std::vector<double> whole, startUp;
    for (int i = 0; i < 7; ++i) {
        whole.push_back(Fixture::xzSeconds(fixture.file));
        startUp.push_back(Fixture::xzSeconds(fixture.tiny));
    }
    const double xz = median(whole) - median(startUp);
    ours /= runs;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["xz_ms"] = xz * 1000;
    state.counters["xz_start_ms"] = median(startUp) * 1000;
    state.counters["speed_ratio"] = xz / ours;
    state.SetBytesProcessed(static_cast<int64_t>(runs) * 10 * 1024 * 1024);
}
BENCHMARK(BM_DecodeDataFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
