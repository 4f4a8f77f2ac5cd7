/*
 * Parses a level's text with the game's reader, then runs its problem check. A fault from either
 * becomes a ContentError with file, line and column; a good level gets its id, file and special
 * cells filled in.
 */
#include "content/LevelSource.h"

#include "content/Report.h"

namespace tw::content {

LevelSource ParseLevelSource(std::string_view text, const std::filesystem::path& file, int id) {
    auto fail = [&](const levelsource::Fault& fault) {
        return ContentError(file, fault.line, fault.column, fault.message);
    };
    levelsource::Fault fault;
    std::optional<levelsource::Level> level = levelsource::Parse(text, &fault);
    if (!level) throw fail(fault);
    if (std::optional<levelsource::Fault> problem = levelsource::FindProblem(*level)) throw fail(*problem);

    LevelSource source;
    static_cast<levelsource::Level&>(source) = std::move(*level);
    source.id = id;
    source.file = file;
    // front() needs a non-empty list, so this must stay after FindProblem has refused levels
    // without a start or destination.
    source.start = source.cellsOf(mapcell::kStart).front();
    source.destination = source.cellsOf(mapcell::kDestination).front();
    source.stars = source.cellsOf(mapcell::kStar);
    return source;
}

} // namespace tw::content
