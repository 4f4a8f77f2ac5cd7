// What the game's code asks the content for by a literal: text numbers (GetLang(1041)), sprites, sound clips,
// fonts and files. The list lives in one file of the content folder, "code-references.txt", one reference a line:
//   text 1041 ui/UIHome.cpp
//   sprite atlas_main_compress/card_1 ui/UIMapOne.cpp
//   clip button ui/UISetting.cpp
//   font Lato-Black diagnostics/SampleUI.cpp
//   file reboot/ui/uimain.ui boot/RebootManager.cpp
// a kind, the name, then the files below src/ that use it; "#" starts a comment. The build refuses content that
// lacks one of them; a test over src/ keeps the list in step with the code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

inline constexpr std::string_view kCodeReferencesFile = "code-references.txt";

enum class ReferenceKind { Text, Sprite, Clip, Font, File };

std::string_view ReferenceKindName(ReferenceKind kind);
std::optional<ReferenceKind> ReferenceKindNamed(std::string_view name);

struct CodeReference {
    ReferenceKind kind = ReferenceKind::Text;
    std::string name;
    std::vector<std::string> usedIn; // below src/
    int line = 0;
};

// Throws ContentError at the line of a malformed or repeated entry of `file`.
std::vector<CodeReference> ParseCodeReferences(std::string_view text, const std::filesystem::path& file);

} // namespace tw::content
