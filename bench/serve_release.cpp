// The whole packaged release fetched from `tiltwise-content serve` on loopback with curl (libcurl), twice per
// round: every file over one kept-alive connection, and every file over a fresh connection ("Connection:
// close"). keepalive_over_fresh = kept-alive time / fresh-connection time; the goal is at most 1 (a kept-alive
// connection must not be slower, as it is when Nagle's algorithm holds each answer's body back).
#include "content/Serve.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

size_t discard(char*, size_t size, size_t count, void* bytes) {
    *static_cast<size_t*>(bytes) += size * count;
    return size * count;
}

struct Release {
    tw::content::ContentServer server{[] {
        tw::content::ServeOptions options;
        options.root = TILTWISE_BENCH_PACKAGED;
        return options;
    }()};
    std::vector<std::string> urls;

    Release() {
        const int port = server.Start();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TILTWISE_BENCH_PACKAGED))
            if (entry.is_regular_file())
                urls.push_back("http://127.0.0.1:" + std::to_string(port) + "/" +
                               std::filesystem::relative(entry.path(), TILTWISE_BENCH_PACKAGED).generic_string());
    }

    // Seconds to fetch every file; one easy handle keeps its connection unless `fresh`.
    double fetchAll(bool fresh) const {
        CURL* easy = curl_easy_init();
        curl_slist* headers = fresh ? curl_slist_append(nullptr, "Connection: close") : nullptr;
        size_t bytes = 0;
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
        if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) {
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            if (curl_easy_perform(easy) != CURLE_OK) std::abort();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
        return seconds;
    }
};

void ReleaseDownload(benchmark::State& state) {
    static Release release;
    double keptAlive = 0, fresh = 0;
    for (auto _ : state) {
        keptAlive += release.fetchAll(false);
        fresh += release.fetchAll(true);
    }
    state.counters["files"] = static_cast<double>(release.urls.size());
    state.counters["keepalive_ms"] = keptAlive * 1000 / static_cast<double>(state.iterations());
    state.counters["fresh_ms"] = fresh * 1000 / static_cast<double>(state.iterations());
    state.counters["keepalive_over_fresh"] = keptAlive / fresh;
}
BENCHMARK(ReleaseDownload)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
