// tiltwise-content: builds, publishes, serves and inspects the game's content.
#include "content/Build.h"
#include "content/Inspect.h"
#include "content/Publish.h"
#include "content/Report.h"
#include "content/Serve.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using namespace tw::content;

namespace {

// Written by the handler and polled by RunServe. Signal numbers are positive, so 0 means that none
// has arrived. volatile sig_atomic_t is a type that a handler may write to.
volatile std::sig_atomic_t gSignal = 0;

// Only stores the number; stopping the server and printing happen in RunServe, outside the
// handler, where locks and allocation are allowed.
void OnSignal(int signal) { gSignal = signal; }

// Builds everything in memory first, so a BuildContent that throws never gets as far as writing
// the output folder. Warnings go to stderr even when quiet, and they leave the exit code at 0.
int RunBuild(const fs::path& source, const fs::path& out, bool quiet) {
    // Progress is shown only on a terminal, so a redirected stderr stays free of it.
    Progress progress(std::cerr, !quiet && StderrIsTerminal());
    ContentBuild build = BuildContent(source, &progress);
    WriteResourceFolder(out, ManifestOf(build), build.resources);
    size_t bytes = 0;
    for (const BuiltResource& r : build.resources) bytes += r.bytes.size();
    if (!quiet)
        progress.Finish(fmt::format("tiltwise-content: built {} resources ({} bytes) into {}", build.resources.size(),
                                    bytes, out.string()));
    for (const std::string& warning : build.warnings) std::cerr << "warning: " << warning << '\n';
    return 0;
}

// What `command` would do as a publish, without writing: `diff` shows the planned release against the
// output's, `inspect` the planned release with the paths it adds, `publish` both.
int RunDryRun(PublishOptions options, const std::string& command) {
    // options is a copy, so setting the flag leaves the caller's value alone. It has to be set
    // here because --dry-run fills a variable of its own in main, not this field.
    options.dryRun = true;
    PublishResult result = Publish(options, nullptr);
    for (const std::string& warning : result.warnings) std::cerr << "warning: " << warning << '\n';
    if (command != "diff") std::cout << DescribeManifest(result.manifest);
    std::cout << DescribePlan(result);
    std::cout << "dry run: nothing written\n";
    return 0;
}

// Publishes and then reports one of three outcomes: the output already held this release, the
// previous release was written again, or a new one was made. Only the first ends without the list
// of files. Warnings come before the quiet check, so -q does not hide them.
int RunPublish(const PublishOptions& options, bool quiet) {
    Progress progress(std::cerr, !quiet && StderrIsTerminal());
    PublishResult result = Publish(options, &progress);
    for (const std::string& warning : result.warnings) std::cerr << "warning: " << warning << '\n';
    if (quiet) return 0;
    // Tested before sameAsPrevious, so a release that meets both conditions is reported as not
    // written.
    if (result.upToDate()) {
        progress.Finish(fmt::format("tiltwise-content: nothing changed: {} already holds this release (HotProject "
                                    "{}); nothing written",
                                    result.folder.string(), result.manifest.hotProject));
        return 0;
    }
    if (result.sameAsPrevious)
        progress.Finish(fmt::format("tiltwise-content: nothing changed since {}: its release (HotProject {}) "
                                    "written into {} as it is",
                                    options.previous.string(), result.manifest.hotProject, result.folder.string()));
    else
        progress.Finish(fmt::format("tiltwise-content: published HotProject {} into {}: {} changed, {} added, "
                                    "{} unchanged, {} removed",
                                    result.manifest.hotProject, result.folder.string(), result.changed.size(),
                                    result.added.size(), result.unchanged.size(), result.removed.size()));
    // Lists the new release in manifest order, marking a changed entry "~", an added one "+" and
    // an unchanged one with a space. Summaries go through progress, this list to stdout, so a
    // script can read it apart.
    for (const ManifestEntry& e : result.manifest.hotres) {
        auto in = [&](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), e.name) != list.end();
        };
        const char* mark = in(result.changed) ? "~" : in(result.added) ? "+" : " ";
        std::cout << fmt::format("{} {}\n", mark, DownloadUrl(e.name, e.version));
    }
    // Removed names come from their own list, since the loop above visits only entries of the new
    // manifest.
    for (const std::string& name : result.removed) std::cout << fmt::format("- {}\n", name);
    for (const std::string& path : result.dropped) std::cout << fmt::format("dropped {}\n", path);
    return 0;
}

// Runs the server until a signal arrives or the time is up, then stops it. The calling thread does
// nothing but wait, and Stop is called from here in both cases.
int RunServe(ServeOptions options, int maxSeconds) {
    // Installed before Start, so a signal that arrives during startup is remembered and ends the
    // wait loop at its first test.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // std::endl flushes each line, so a program reading this output through a pipe sees it at
    // once. The callback must be in place before options goes to the server.
    options.log = [](const std::string& line) { std::cout << line << std::endl; };
    ContentServer server(options);
    int port = server.Start();
    // Prints the port that Start returned, not the requested one: with --port 0 the number is
    // known only now, and a caller can read it from this line.
    std::cout << fmt::format("serving {} on http://127.0.0.1:{}/", options.root.string(), port) << std::endl;
    // steady_clock does not jump when the system time is changed. With maxSeconds at 0 the
    // deadline is already past, but the loop condition ignores it then.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    // Both conditions are looked at about every 50 ms. With --max-seconds 2 the loop therefore
    // ends roughly 2.00 to 2.05 seconds after the deadline was computed, and a signal is noticed
    // within a similar delay.
    while (gSignal == 0 && (maxSeconds <= 0 || std::chrono::steady_clock::now() < deadline))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    std::cout << (gSignal ? "stopped by signal" : "stopped after --max-seconds") << std::endl;
    return 0;
}

} // namespace

// Declares the command line, parses it, then runs the chosen subcommand. The options are bound to
// local variables by reference, so these must outlive the parse and hold their defaults before it.
// Failures reported by exception become one line on stderr and exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"Builds, publishes, serves and inspects Tiltwise content."};
    // Exactly one subcommand must be given; the dispatch below relies on that.
    app.require_subcommand(1);
    app.fallthrough(); // -q may follow the subcommand
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print errors only");

    fs::path buildSource, buildOut;
    CLI::App* build = app.add_subcommand("build", "Build a packaged data folder from a content folder");
    build->add_option("SRC", buildSource, "Content folder (holds content.json)")->required();
    build->add_option("OUT", buildOut, "Packaged data folder to write (replaced)")->required();

    PublishOptions publish;
    CLI::App* pub = app.add_subcommand("publish", "Write a hot-update release from new content and the last release");
    pub->add_option("--previous", publish.previous, "Last release: a packaged folder or a release root")->required();
    pub->add_option("--content", publish.content, "Content folder (holds content.json)")->required();
    pub->add_option("--out", publish.out, "Release root to write")->required();
    pub->add_option("--product", publish.product, "Product name in the release path")->capture_default_str();
    // Shared by publish, inspect and diff. As only one subcommand can be given, their flags cannot
    // collide.
    bool dryRun = false;
    pub->add_flag("--dry-run", dryRun, "Show what the publish would write, and write nothing");
    pub->add_option("--keep-releases", publish.keepReleases,
                    "Keep the files of only this many earlier releases beside the new one (default: all)")
        ->check(CLI::NonNegativeNumber);
    pub->add_flag("--force", publish.force,
                  "Publish into an --out that holds a packaged folder, another product's or another lineage's release");

    ServeOptions serve;
    std::string faultName = "none";
    int maxSeconds = 0;
    CLI::App* srv = app.add_subcommand("serve", "Serve a release folder on 127.0.0.1");
    srv->add_option("DIR", serve.root, "Folder to serve")->required()->check(CLI::ExistingDirectory);
    srv->add_option("--port", serve.port, "Port (0: any free port)")->required()->check(CLI::Range(0, 65535));
    srv->add_option("--latency-ms", serve.latencyMs, "Delay before every answer")->check(CLI::NonNegativeNumber);
    srv->add_option("--fault", faultName, "Inject a fault: 404, 500, truncate, garbage, hang")
        ->check(CLI::IsMember({"none", "404", "500", "truncate", "garbage", "hang"}));
    srv->add_option("--fault-path", serve.faultPath, "Only paths containing this get the fault");
    srv->add_option("--fault-times", serve.faultTimes, "Only the first N matching requests get the fault (0: all)")
        ->check(CLI::NonNegativeNumber);
    srv->add_option("--hang-ms", serve.hangMs, "How long a hang lasts before a 504")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    srv->add_option("--max-seconds", maxSeconds, "Stop by itself after this long (0: until SIGINT/SIGTERM)")
        ->check(CLI::NonNegativeNumber);

    fs::path inspectPath;
    CLI::App* insp = app.add_subcommand("inspect", "Print a data file's JSON, a package's assets or a manifest");
    insp->add_option("FILE", inspectPath, "File or folder (with --dry-run: the release root a publish would write)")
        ->required();

    fs::path diffA, diffB;
    CLI::App* diff = app.add_subcommand("diff", "Compare two manifests (game.json, packaged folder or release root)");
    diff->add_option("A", diffA, "Manifest (with --dry-run: the release root a publish would write)")->required();
    // Not required here, because a dry run needs only A; a plain diff checks for B after parsing.
    diff->add_option("B", diffB);
    // A publish planned but not written: its release as inspect shows one, or its changes as diff does.
    PublishOptions planned;
    // Both commands fill the same planned object. Its out is missing here because it comes from
    // the positional FILE or A later.
    for (CLI::App* command : {insp, diff}) {
        command->add_flag("--dry-run", dryRun, "Show what a publish into FILE/A would do, and write nothing");
        command->add_option("--previous", planned.previous, "With --dry-run: the last release");
        command->add_option("--content", planned.content, "With --dry-run: the content folder");
        command->add_option("--product", planned.product, "With --dry-run: product name in the release path");
    }

    // On --help or a bad command line this macro prints the text and returns from main, so nothing
    // below runs with options that failed their checks.
    CLI11_PARSE(app, argc, argv);

    try {
        // An App converts to true when its subcommand was given on the command line.
        if (*build) return RunBuild(buildSource, buildOut, quiet);
        // Must come before the general dryRun test: publish shares that flag but keeps its options
        // in publish, not in planned.
        if (*pub) return dryRun ? RunDryRun(publish, "publish") : RunPublish(publish, quiet);
        if (dryRun) {
            if (planned.previous.empty() || planned.content.empty())
                throw ContentError("--dry-run needs --previous and --content");
            // "diff rel --dry-run --previous old --content src" plans a publish of src into rel,
            // so the positional argument takes the part that --out has for publish.
            planned.out = *insp ? inspectPath : diffA;
            return RunDryRun(planned, *insp ? "inspect" : "diff");
        }
        if (*srv) {
            // The IsMember check limits faultName to the listed names, and its default "none" is
            // one of them, so the result is dereferenced without a test.
            serve.fault = *ParseFault(faultName);
            return RunServe(serve, maxSeconds);
        }
        if (*insp) {
            std::cout << Inspect(inspectPath);
            return 0;
        }
        if (*diff) {
            if (diffB.empty()) throw ContentError("diff needs two manifests (or --dry-run)");
            // Both manifests are loaded before anything is printed, so one that fails to load
            // leaves stdout empty.
            std::cout << DescribeDiff(DiffManifests(LoadManifest(diffA), LoadManifest(diffB)), FolderReader(diffA),
                                      FolderReader(diffB));
            return 0;
        }
    } catch (const ContentError& e) {
        // An error with a location starts with it, as compilers do; the tool's name stands in when
        // there is none.
        std::cerr << (e.location().empty() ? std::string("tiltwise-content: ") : e.location())
                  << "error: " << e.message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "tiltwise-content: error: " << e.what() << '\n';
        return 1;
    }
    return 1;
}
