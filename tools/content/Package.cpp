/*
 * Turns a list of named assets into a zip held in memory with libzip, and reads such a zip back
 * into entry records or whole assets. One extension table decides which names WritePackage
 * accepts, the kind they stand for and whether their bytes are deflated. Writing checks the names
 * first, fills the archive, closes it and only then copies the finished bytes out of the buffer.
 * Both readers share ForEachEntry, which walks the entries by index and doesn't consult the table.
 * Failures surface as ContentError while small guards release the libzip handles.
 */
#include "content/Package.h"

#include "content/Report.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace tw::content {

namespace {

// One row serves both lookups: `kind` answers AssetKindOf, and `alreadyCompressed` makes
// WritePackage store the bytes instead of deflating them again.
struct ExtensionKind {
    std::string_view extension;
    AssetKind kind;
    bool alreadyCompressed;
};

// Extensions must be written in lower case with their dot, because FindExtension lowers the name's
// ending and compares it whole.
constexpr ExtensionKind kExtensions[] = {
    {".png", AssetKind::Texture, true}, {".jpg", AssetKind::Texture, true}, {".atlas", AssetKind::Atlas, false},
    {".ttf", AssetKind::Font, false},   {".otf", AssetKind::Font, false},   {".wav", AssetKind::Audio, false},
    {".ogg", AssetKind::Audio, true},   {".glb", AssetKind::Model, false},  {".tpl", AssetKind::Template, false},
};

// 1980-01-01 00:00:00, the first date a zip can hold: the same in every time zone, unlike a time_t.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// Octal mode of a regular file with rw-r--r--; zip keeps Unix modes in the upper 16 bits of the
// external attributes, hence the shift where it is used.
constexpr zip_uint32_t kUnixFileMode = 0100644u;

const ExtensionKind* FindExtension(std::string_view name) {
    // Only the part from the last dot counts: "a.b.PNG" gives ".png" and matches, while a name
    // without a dot has no kind.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const ExtensionKind& e : kExtensions)
        if (e.extension == ext) return &e;
    return nullptr;
}

// Copies the text before zip_error_fini, since the string belongs to the error object. The error
// is used up afterwards.
std::string ZipMessage(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// Discards an archive that was not closed, so a throw halfway drops the pending changes. Set
// `archive` to null once zip_close has succeeded, as that call frees it.
struct ArchiveGuard {
    zip_t* archive;
    ~ArchiveGuard() {
        if (archive) zip_discard(archive);
    }
};

struct SourceGuard {
    zip_source_t* source;
    ~SourceGuard() {
        if (source) zip_source_free(source);
    }
};

Bytes ReadWholeSource(zip_source_t* source) {
    if (zip_source_open(source) < 0) throw ContentError("zip: cannot reopen the written archive");
    Bytes out;
    uint8_t chunk[1 << 16];
    // Declared outside the loop because its last value tells the end of the data (0) from a read
    // error (negative), which is checked after closing the source.
    zip_int64_t n;
    while ((n = zip_source_read(source, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    zip_source_close(source);
    if (n < 0) throw ContentError("zip: cannot read the written archive");
    return out;
}

} // namespace

std::optional<AssetKind> AssetKindOf(std::string_view entryName) {
    const ExtensionKind* e = FindExtension(entryName);
    if (!e) return std::nullopt;
    return e->kind;
}

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Texture: return "texture";
    case AssetKind::Atlas: return "atlas";
    case AssetKind::Font: return "font";
    case AssetKind::Audio: return "audio";
    case AssetKind::Model: return "model";
    case AssetKind::Template: return "template";
    }
    return "?";
}

std::string KnownAssetExtensions() {
    std::string out;
    for (const ExtensionKind& e : kExtensions) out += (out.empty() ? "" : ", ") + std::string(e.extension);
    return out;
}

Bytes WritePackage(const std::vector<PackageAsset>& assets) {
    if (assets.empty()) throw ContentError("a package needs at least one asset");
    std::set<std::string> seen;
    // All names are checked before libzip is touched. The later loop relies on this when it
    // dereferences FindExtension's result without a null test.
    for (const PackageAsset& asset : assets) {
        if (!FindExtension(asset.name))
            throw ContentError(fmt::format("asset \"{}\" has no asset kind; known extensions: {}", asset.name,
                                           KnownAssetExtensions()));
        if (!seen.insert(asset.name).second)
            throw ContentError(fmt::format("asset \"{}\" is listed twice in the package", asset.name));
    }

    zip_error_t error;
    zip_error_init(&error);
    // Declared before the archive guard, so on every exit the archive goes first and our reference
    // to the buffer last.
    SourceGuard buffer{zip_source_buffer_create(nullptr, 0, 0, &error)};
    if (!buffer.source) throw ContentError("zip: " + ZipMessage(&error));
    ArchiveGuard archive{zip_open_from_source(buffer.source, ZIP_TRUNCATE, &error)};
    if (!archive.archive) throw ContentError("zip: " + ZipMessage(&error));
    zip_source_keep(buffer.source); // the archive takes one reference; ours reads the bytes back after closing
    zip_error_fini(&error);

    for (const PackageAsset& asset : assets) {
        // The final 0 leaves ownership with the caller: libzip keeps a pointer to the asset's
        // bytes and reads them in zip_close, so `assets` must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive.archive, asset.bytes.data(), asset.bytes.size(), 0);
        zip_int64_t index = data ? zip_file_add(archive.archive, asset.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            if (data) zip_source_free(data);
            throw ContentError(fmt::format("zip: cannot add \"{}\": {}", asset.name, zip_strerror(archive.archive)));
        }
        auto entry = static_cast<zip_uint64_t>(index);
        zip_int32_t method = FindExtension(asset.name)->alreadyCompressed ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive.archive, entry, method, 9) < 0 ||
            zip_file_set_dostime(archive.archive, entry, kDosTime, kDosDate, 0) < 0 ||
            zip_file_set_external_attributes(archive.archive, entry, 0, ZIP_OPSYS_UNIX, kUnixFileMode << 16) < 0)
            throw ContentError(fmt::format("zip: cannot set up \"{}\": {}", asset.name, zip_strerror(archive.archive)));
    }
    if (zip_close(archive.archive) < 0)
        throw ContentError(fmt::format("zip: cannot write the package: {}", zip_strerror(archive.archive)));
    // A successful zip_close has freed the archive, and the guard must not discard it a second
    // time.
    archive.archive = nullptr;
    return ReadWholeSource(buffer.source);
}

namespace {

// Calls `each(archive, index, stat)` for every entry in stored order; throws ContentError when the bytes are not a zip.
template <typename Each> void ForEachEntry(const Bytes& package, Each each) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    if (!source) throw ContentError("zip: " + ZipMessage(&error));
    ArchiveGuard archive{zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error)};
    if (!archive.archive) {
        // The archive owns the source only once opening has worked, so this path frees it by hand;
        // later the guard's zip_discard releases both.
        zip_source_free(source);
        throw ContentError("not a package: " + ZipMessage(&error));
    }
    zip_error_fini(&error);

    zip_int64_t count = zip_get_num_entries(archive.archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.archive, static_cast<zip_uint64_t>(i), 0, &st) < 0)
            throw ContentError(fmt::format("package entry {}: {}", i, zip_strerror(archive.archive)));
        each(archive.archive, static_cast<zip_uint64_t>(i), st);
    }
}

} // namespace

std::vector<PackageEntry> ReadPackageEntries(const Bytes& package) {
    std::vector<PackageEntry> entries;
    ForEachEntry(package, [&](zip_t*, zip_uint64_t, const zip_stat_t& st) {
        // The name is copied into the entry's string, as `st.name` points into the archive, which
        // is gone when ForEachEntry returns.
        entries.push_back({st.name, st.size, st.comp_size, st.comp_method == ZIP_CM_DEFLATE});
    });
    return entries;
}

std::vector<PackageAsset> ReadPackageAssets(const Bytes& package) {
    std::vector<PackageAsset> assets;
    ForEachEntry(package, [&](zip_t* archive, zip_uint64_t index, const zip_stat_t& st) {
        Bytes data(st.size);
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        // Fewer bytes than the entry's stated size count as a failure, so no partly filled asset
        // is returned.
        bool read = file && zip_fread(file, data.data(), st.size) == static_cast<zip_int64_t>(st.size);
        if (file) zip_fclose(file);
        if (!read) throw ContentError(fmt::format("package entry \"{}\": {}", st.name, zip_strerror(archive)));
        assets.push_back({st.name, std::move(data)});
    });
    return assets;
}

} // namespace tw::content
