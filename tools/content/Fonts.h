// The "font" kind: a font package of TrueType/OpenType files, entries named after the files, in the listed order.
//   { "name": "reboot/font/en.font", "kind": "font",
//     "files": ["/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "fonts/Extra.otf"] }
// Fonts come from Debian's font packages, so besides paths inside the content folder this is the one kind that
// reads absolute paths, and only below /usr/share/fonts/. With "out" instead of a name, the files are copied as
// plain files into that folder of the packaged data (outside game.json), for the first scene.
#pragma once

#include "content/Content.h"
#include "content/Kinds.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tw::content {

inline constexpr std::string_view kSystemFontRoot = "/usr/share/fonts/";

// Empty when `path` is an absolute path to a font file that stays below /usr/share/fonts/ (symbolic links
// resolved); otherwise why it is refused.
std::string SystemFontRefusal(const std::filesystem::path& path);

void BuildFonts(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out);

} // namespace tw::content
