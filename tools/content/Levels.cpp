/*
 * Turns a folder of level sources into maze packages plus one table describing them. BuildLevels
 * checks the spec, lists and parses the files in id order on the calling thread, then builds the
 * models in parallel and appends the results in level order. The vectors `levels`, `models` and
 * `packages` share one index, which ties a level to its resource name and bytes.
 */
#include "content/Levels.h"

#include "content/DataFile.h"
#include "content/Manifest.h"
#include "content/MazeModel.h"
#include "content/Package.h"
#include "content/Parallel.h"
#include "content/Report.h"
#include "gameplay/MazeLayout.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

constexpr std::string_view kIdField = "{id}";

std::string TwoDigits(int id) { return fmt::format("{:02}", id); }

// The cell's column gives x and its row gives z, both relative to the grid's size; y is passed in
// because stars float above the floor. Decimal goes through the float's shortest text, so 0.1f is
// written as 0.1 and not as its long double expansion.
nlohmann::ordered_json Position(const LevelSource& level, GridCell cell, float y) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["x"] = Decimal(maze::CellX(cell.column, level.columns));
    p["y"] = Decimal(y);
    p["z"] = Decimal(maze::CellZ(cell.row, level.rowCount()));
    return p;
}

struct LevelFile {
    int id;
    fs::path path;
};

// The level sources of a folder by id; anything but .txt files is left alone (the folder's README, say).
std::vector<LevelFile> ListLevelFiles(const fs::path& dir) {
    std::vector<LevelFile> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        std::string stem = entry.path().stem().string();
        // At most six digits, so std::stoi below cannot overflow an int.
        bool digits = !stem.empty() && stem.size() <= 6 &&
                      std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) throw ContentError(entry.path(), 0, "a level source is named by its level id, like 01.txt");
        files.push_back({std::stoi(stem), entry.path()});
    }
    if (files.empty()) throw ContentError(dir, 0, "no level sources (01.txt, 02.txt, ...)");
    // Directory iteration has no fixed order. Sorting by id, then by path, makes the output and
    // the duplicate message the same on each run.
    std::sort(files.begin(), files.end(),
              [](const LevelFile& a, const LevelFile& b) { return a.id != b.id ? a.id < b.id : a.path < b.path; });
    for (size_t i = 0; i < files.size(); ++i) {
        int expected = static_cast<int>(i) + 1;
        // Tested before the gap check, which would otherwise blame a gap: 1.txt and 01.txt both
        // have id 1, and at i = 1 the expected id is 2.
        if (i > 0 && files[i].id == files[i - 1].id)
            throw ContentError(files[i].path, 0,
                               fmt::format("level {} is also {}", files[i].id, files[i - 1].path.filename().string()));
        // Ids 1 and 3 fail at i = 1, where level 2 was expected; a folder starting at 2 fails at i
        // = 0.
        if (files[i].id != expected)
            throw ContentError(
                files[i].path, 0,
                fmt::format("expected level {} next: level ids run 1, 2, 3, ... without gaps", expected));
    }
    return files;
}

} // namespace

// `models` must hold at least as many names as there are levels, since models[i] is read unchecked
// as the resource name of levels[i].
nlohmann::ordered_json LevelTable(const std::vector<LevelSource>& levels, const std::vector<std::string>& models) {
    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSource& level = levels[i];
        nlohmann::ordered_json record = nlohmann::ordered_json::object();
        record["id"] = level.id;
        record["model"] = models[i];
        // The game lifts the ball two units above the origin itself.
        record["origin"] = Position(level, level.start, maze::kFloorTop);
        record["destination"] = Position(level, level.destination, maze::kFloorTop);
        record["stars"] = nlohmann::ordered_json::array();
        for (GridCell star : level.stars) record["stars"].push_back(Position(level, star, maze::kStarHeight));
        table.push_back(std::move(record));
    }
    return table;
}

void BuildLevels(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::string folder = source.String(spec, "source");
    std::string tableName = source.String(spec, "table");
    std::string pattern = source.String(spec, "models");
    size_t field = pattern.find(kIdField);
    // The second search starts one past the first match, so a repeated field is caught. After
    // this, `field` is a valid offset into the pattern.
    if (field == std::string::npos || pattern.find(kIdField, field + 1) != std::string::npos)
        source.Fail(spec, fmt::format("\"models\" needs \"{}\" exactly once, where the level id goes", kIdField));
    if (std::string why = UnsafeNameReason(folder); !why.empty())
        source.Fail(spec,
                    fmt::format("source \"{}\" is not a folder inside the content folder: {}", Printable(folder), why));
    fs::path dir = source.root() / fs::path(folder);
    // With an error code the test returns false instead of throwing, so an unreadable path is also
    // reported through Fail.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) source.Fail(spec, fmt::format("source folder \"{}\" does not exist", folder));

    source.Scan(dir, "the levels take only their NN.txt sources from this folder");
    std::vector<LevelSource> levels;
    std::vector<std::string> models;
    for (const LevelFile& file : ListLevelFiles(dir)) {
        source.Take(file.path);
        levels.push_back(ParseLevelSource(ReadFileText(file.path), file.path, file.id));
        std::string name = pattern;
        // `name` is a fresh copy of the pattern, so `field` still fits: "maze_{id}.maze" with id 7
        // gives "maze_07.maze", and id 100 gives "maze_100.maze".
        name.replace(field, kIdField.size(), TwoDigits(file.id));
        models.push_back(std::move(name));
    }
    // The models and their packages take most of the build, and each level's stands on its own.
    struct PackageFailure {
        // A type of its own lets the catch below pick out package errors, which need the spec
        // added. A ContentError from BuildMazeModel is not wrapped, as it already names the level
        // file.
        std::string message;
    };
    // Sized up front so that each task writes just its own slot; the vector never grows while
    // tasks run, and no lock is needed.
    std::vector<Bytes> packages(levels.size());
    try {
        ForEachInParallel(levels.size(), [&](size_t i) {
            const std::string id = TwoDigits(levels[i].id);
            Bytes model = BuildMazeModel(levels[i], "maze_" + id);
            try {
                packages[i] = WritePackage({{"maze_" + id + ".glb", std::move(model)}});
            } catch (const ContentError& e) {
                throw PackageFailure{e.message()};
            }
        });
    } catch (const PackageFailure& f) {
        source.Fail(spec, f.message);
    }
    // Appending after the parallel part keeps the order independent of which task finished first.
    // The name is copied, not moved, because LevelTable below still reads `models`.
    for (size_t i = 0; i < levels.size(); ++i) out.push_back({models[i], spec.version, std::move(packages[i])});
    out.push_back({tableName, spec.version, EncodeDataFile(LevelTable(levels, models).dump(-1, ' ', false))});
}

} // namespace tw::content
