// The table of resource kinds: what each entry of content.json turns into. A new kind is one more row in the
// table (Kinds.cpp) with the members it accepts and a builder that emits one or more named resources.
#pragma once

#include "content/Content.h"
#include "content/Files.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

struct BuiltResource {
    std::string name;
    int version = 1;
    Bytes bytes;
    // A plain file at `name` below the packaged folder's root instead of a resource: shipped with the app for the
    // first scene, not listed in game.json and never part of a hot update.
    bool plain = false;
};

// Appends the resources an entry yields. Builders report problems through ContentSource::Fail or a ContentError
// naming the source file, and must be deterministic: the same sources give the same bytes.
using KindBuilder = std::function<void(const ResourceSpec&, const ContentSource&, std::vector<BuiltResource>&)>;

struct KindDef {
    std::string_view kind;
    std::vector<std::string_view> keys; // accepted members besides "name", "kind" and "version"
    bool needsName;                     // false for kinds that name their outputs themselves
    KindBuilder build;
};

const std::vector<KindDef>& Kinds();
const KindDef* FindKind(std::string_view kind);
// "copy, datafile, ..." for error messages.
std::string KindNames();

} // namespace tw::content
