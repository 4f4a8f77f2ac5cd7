// What every fuzz target shares: one quiet headless engine per process (manual clock, web client, physics,
// every component and asset kind registered), a private temporary folder as the app data folder, finished
// file:// responses for the managers that take them, and the clean-up between two inputs.
#pragma once

#include "platform/io/Web.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw::fuzz {

using Bytes = std::vector<uint8_t>;

// Idempotent; every target calls it first.
void Init();

// This process's own folder under $TMPDIR (the app data folder too), removed at exit.
const std::string& TempDir();
// Writes `bytes` to TempDir()/`name` (one file per name, replaced on every input) and returns its path.
std::string WriteTemp(const std::string& name, const Bytes& bytes);
// A finished file:// response whose body is `bytes`, named TempDir()/`name`.
std::shared_ptr<WebRequest> Respond(const std::string& name, const Bytes& bytes);

// One frame of 1/60 s.
void Step();
// Frames until `done` holds, at most `maxFrames`; false if it never did.
bool RunUntil(const std::function<bool()>& done, int maxFrames = 64);

// Destroys every object of the active scene and empties the engine's registries of atlases, fonts, clips
// and templates, so no input sees what an earlier one left behind.
void Reset();

Bytes ToBytes(std::string_view text);
std::string_view Text(const uint8_t* data, size_t size);
// The input cut at the first line that is exactly `separator`: the part before and the part after.
std::pair<std::string, std::string> Split(std::string_view text, std::string_view separator);

} // namespace tw::fuzz
