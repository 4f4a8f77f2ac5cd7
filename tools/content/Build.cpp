/*
 * Builds every resource of a content folder and writes the result as a resource folder.
 * BuildContent runs each spec through the builder of its kind, ManifestOf lists the results with
 * their digests, and WriteResourceFolder writes the files next to that manifest.
 */
#include "content/Build.h"

#include "content/CrossReferences.h"
#include "content/Report.h"
#include "content/StrayFiles.h"

#include <set>

namespace fs = std::filesystem;

namespace tw::content {

ContentBuild BuildContent(const fs::path& sourceDir, Progress* progress) {
    ContentSource source(sourceDir);
    ContentBuild build;
    build.hotProject = source.hotProject();
    if (progress) progress->Start(source.resources().size());

    std::set<std::string> names;
    for (const ResourceSpec& spec : source.resources()) {
        if (progress) progress->Step(spec.name.empty() ? spec.kind : spec.name);
        // One spec may append several resources, as a plain atlas does, so everything from this
        // index on is checked.
        size_t first = build.resources.size();
        FindKind(spec.kind)->build(spec, source, build.resources);
        for (size_t i = first; i < build.resources.size(); ++i) {
            const BuiltResource& built = build.resources[i];
            if (std::string why = UnsafeNameReason(built.name); !why.empty())
                source.Fail(spec, fmt::format("unsafe resource name \"{}\": {}", Printable(built.name), why));
            // The set spans all specs, so two of them cannot claim the same name.
            if (!names.insert(built.name).second)
                source.Fail(spec, fmt::format("resource \"{}\" is built twice", built.name));
        }
    }
    // Waits until everything is built, since a reference may point to a resource that comes later
    // in the list.
    CheckReferences(source, build);
    build.warnings = StrayFileWarnings(source);
    return build;
}

Manifest ManifestOf(const ContentBuild& build) {
    Manifest manifest;
    manifest.hotProject = build.hotProject;
    for (const BuiltResource& r : build.resources)
        if (!r.plain) manifest.hotres.push_back({r.name, r.version, DigestOf(r.bytes)});
    return manifest;
}

void WriteResourceFolder(const fs::path& dir, const Manifest& manifest, const std::vector<BuiltResource>& resources) {
    std::string text = WriteManifest(manifest);
    Bytes manifestBytes(text.begin(), text.end());
    // The list holds pointers to the bytes, so manifestBytes and `resources` must outlive the
    // ReplaceTree call.
    std::vector<TreeFile> files{{"game.json", &manifestBytes}};
    for (const BuiltResource& r : resources) {
        if (r.plain) {
            files.push_back({r.name, &r.bytes});
            continue;
        }
        const ManifestEntry* entry = manifest.Find(r.name);
        // The manifest's version goes first, so that the path agrees with game.json.
        files.push_back({DownloadUrl(r.name, entry ? entry->version : r.version), &r.bytes});
    }
    ReplaceTree(dir, files);
}

} // namespace tw::content
