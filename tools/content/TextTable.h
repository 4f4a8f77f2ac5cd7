// Checks a text table source (an array of {"id": number, "name": text}) the way the game will read it: unique
// numbers, and texts that are valid composite format strings when filled in with no arguments.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace tw::content {

// Empty when `text` formats with no arguments (only doubled braces); otherwise what is wrong with it.
std::string FormatStringProblem(std::string_view text);

// Throws ContentError at the line of the offending record in `source` (the file's text).
void CheckTextTable(const nlohmann::ordered_json& table, std::string_view source, const std::filesystem::path& file);

} // namespace tw::content
