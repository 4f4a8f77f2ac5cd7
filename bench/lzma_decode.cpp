// Decoding a 10 MB data file, against `xz --format=lzma -dc` on the same file in the same run.
// speed_ratio = xz time / our time (1.0 = as fast as xz; the goal is at least 0.95).
#include "platform/io/Files.h"
#include "resources/Functions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

struct Fixture {
    std::string dir;
    std::string file;
    std::vector<uint8_t> bytes;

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
        bytes = *tw::files::ReadAll(file);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    double xzSeconds() const {
        std::string cmd = "xz --format=lzma -dc '" + file + "' > /dev/null";
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) std::abort();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_DecodeDataFile(benchmark::State& state) {
    static Fixture fixture;
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string json = Functions::GetJsonByJsn(fixture.bytes);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(json.data());
    }
    double xz = 0;
    for (int i = 0; i < 3; ++i) xz += fixture.xzSeconds();
    xz /= 3;
    ours /= runs;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["xz_ms"] = xz * 1000;
    state.counters["speed_ratio"] = xz / ours;
    state.SetBytesProcessed(static_cast<int64_t>(runs) * 10 * 1024 * 1024);
}
BENCHMARK(BM_DecodeDataFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
