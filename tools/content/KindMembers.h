// Members that several kinds read the same way: numbers with a range, and the choice between one named
// resource and plain files written into a folder of the packaged data ("out").
#pragma once

#include "content/Content.h"

#include <optional>
#include <string>

namespace tw::content {

// The member as a number in [min, max], or `fallback` when absent; anything else fails at the entry.
double NumberMember(const ResourceSpec& spec, const ContentSource& source, const char* key, double fallback, double min,
                    double max);
int IntegerMember(const ResourceSpec& spec, const ContentSource& source, const char* key, int fallback, int min,
                  int max);

// The entry's "out" folder ("splash/" gives "splash"), or none when it builds the resource "name". Exactly one of
// the two must be given; the folder must be a safe relative path that cannot shadow game.json or a V<n>/ folder.
std::optional<std::string> PlainOutFolder(const ResourceSpec& spec, const ContentSource& source);

} // namespace tw::content
