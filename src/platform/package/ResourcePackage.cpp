/*
 * Opens zip archives and turns their entries into cached, shared assets. Open lists the file
 * entries, and the load calls find one by name with matches, then go through loadEntry, which
 * picks a loader by extension, has readEntry unpack the bytes and caches the result. entries_,
 * zipIndex_, cache_ and loading_ are parallel lists, so one index addresses the same entry in
 * each. Failures after opening end in fail, which logs the text and keeps it in lastError_. After
 * Unload the names can still be listed, but nothing more can be read.
 */
#include "platform/package/ResourcePackage.h"

#include "platform/log/Log.h"
#include "platform/package/ModelAsset.h"
#include "platform/render/Texture.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace tw {

namespace {

// An entry larger than this is refused before it is read: a few bytes of zip can claim gigabytes.
constexpr uint64_t kMaxEntryBytes = 256ull << 20;

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char may hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "dir/file.ext" -> "dir/file"; an extension is the part after the last dot of the file name.
std::string withoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension ("v1.2/readme" stays whole), nor is a leading dot:
    // "ui/.hidden" stays as it is. Without a slash, npos + 1 wraps to 0, so ".hidden" is covered
    // by the same test.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return path;
    return path.substr(0, dot);
}

// Keeps the dot and lowers the case: "ui/Star.PNG" gives ".png", and a name without an extension
// gives "".
std::string extensionOf(const std::string& path) { return lower(path.substr(withoutExtension(path).size())); }

std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::shared_ptr<ResourcePackage> ResourcePackage::Open(const uint8_t* data, size_t size, const std::string& name,
                                                       std::string* error) {
    // A null pointer counts as zero bytes whatever the size says, and the other Open then refuses
    // it as empty.
    return Open(std::vector<uint8_t>(data, data + (data ? size : 0)), name, error);
}

std::shared_ptr<ResourcePackage> ResourcePackage::Open(std::vector<uint8_t> bytes, const std::string& name,
                                                       std::string* error) {
    // Builds one message for the log and for the caller. `error` is left untouched on success.
    auto refuse = [&](const std::string& why) -> std::shared_ptr<ResourcePackage> {
        std::string message = "Resource package \"" + name + "\": " + why;
        Log::Error(message);
        if (error) *error = message;
        return nullptr;
    };
    if (bytes.empty()) return refuse("no bytes (an empty file)");

    // The package takes the bytes before libzip sees them: the source below reads them in place
    // and does not own them (the 0 argument), so they must outlive the archive.
    std::shared_ptr<ResourcePackage> package(new ResourcePackage(name, std::move(bytes)));
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(package->bytes_.data(), package->bytes_.size(), 0, &zerr);
    if (!source) {
        // The text is copied into a string first because zip_error_fini may free what
        // zip_error_strerror returned.
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return refuse("cannot read the bytes (" + why + ")");
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive) {
        std::string why = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and it must not be freed here.
        zip_source_free(source);
        return refuse("not a zip archive (" + why + ")");
    }
    zip_error_fini(&zerr);
    package->archive_ = archive;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entry || !*entry) continue;
        std::string path = entry;
        // Skipping folders makes the two numberings differ, hence zipIndex_: an archive of "ui/"
        // and "ui/a.png" gives entries_[0] = "ui/a.png" with zipIndex_[0] = 1.
        if (path.back() == '/') continue; // a folder
        package->entries_.push_back(std::move(path));
        package->zipIndex_.push_back(static_cast<uint64_t>(i));
    }
    // The archive already belongs to the package here, so dropping the package on this return
    // closes it through the destructor.
    if (package->entries_.empty()) return refuse("holds no assets");
    package->cache_.resize(package->entries_.size());
    package->loading_.resize(package->entries_.size());
    return package;
}

ResourcePackage::ResourcePackage(std::string name, std::vector<uint8_t> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

ResourcePackage::~ResourcePackage() { Unload(); }

void ResourcePackage::Unload() {
    // The archive must go before bytes_, since it reads from them. zip_discard closes without
    // writing anything back.
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    // Keeps the length of the cache, so a later loadEntry can still index it and gets as far as
    // readEntry's "is unloaded" error.
    cache_.assign(cache_.size(), nullptr);
    bytes_.clear();
    bytes_.shrink_to_fit();
}

// A later success does not clear lastError_, so it only tells something after a call that returned
// nothing.
void ResourcePackage::fail(const std::string& message) {
    lastError_ = "Resource package \"" + name_ + "\": " + message;
    Log::Error(lastError_);
}

std::vector<std::string> ResourcePackage::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (auto& e : entries_) names.push_back(withoutExtension(e));
    return names;
}

// Returns every match in entry order, so that loadTyped can choose among them by type. For
// "ui/icons/star.png" the names "star", "STAR.png" and "ui/icons/star" match, but "icons/star"
// does not: a folder path must be complete. An empty name matches no entry.
std::vector<int> ResourcePackage::matches(const std::string& assetName) const {
    std::vector<int> found;
    const std::string wanted = lower(assetName);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string path = lower(entries_[i]);
        const std::string file = fileName(path);
        if (wanted == path || wanted == withoutExtension(path) || wanted == file || wanted == withoutExtension(file))
            found.push_back(static_cast<int>(i));
    }
    return found;
}

bool ResourcePackage::Contains(const std::string& assetName) const { return !matches(assetName).empty(); }

// Unpacks one entry, checking its size twice: the size the archive states before reading, and the
// bytes that really arrive while reading.
std::optional<std::vector<uint8_t>> ResourcePackage::readEntry(int index) {
    const std::string& entry = entries_[index];
    if (!archive_) {
        fail("is unloaded; cannot read \"" + entry + "\"");
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zipIndex_[index], 0, &st) != 0) {
        fail("cannot read \"" + entry + "\" (" + zip_strerror(archive_) + ")");
        return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes) {
        fail("\"" + entry + "\" is too large (" + std::to_string(st.size) + " bytes)");
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, zipIndex_[index], 0);
    if (!file) {
        fail("cannot open \"" + entry + "\" (" + zip_strerror(archive_) + ")");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    // Reserving is bounded, because a stated size above kMaxEntryBytes was refused above.
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
    uint8_t chunk[64 * 1024];
    std::string problem;
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            problem = zip_file_strerror(file);
            break;
        }
        if (n == 0) break;
        // Tested before the chunk is appended, so `out` never grows past the limit even when the
        // archive states no size or a wrong one.
        if (out.size() + static_cast<size_t>(n) > kMaxEntryBytes) {
            problem = "more than " + std::to_string(kMaxEntryBytes) + " bytes";
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    zip_fclose(file);
    // Data that ends early without a read error is caught here, by comparing with the stated size.
    if (problem.empty() && (st.valid & ZIP_STAT_SIZE) && out.size() != st.size)
        problem = std::to_string(out.size()) + " bytes instead of " + std::to_string(st.size);
    if (!problem.empty()) {
        fail("\"" + entry + "\" is damaged (" + problem + ")");
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> ResourcePackage::LoadBytes(const std::string& assetName) {
    std::vector<int> found = matches(assetName);
    if (found.empty()) {
        fail("has no asset \"" + assetName + "\"");
        return std::nullopt;
    }
    return readEntry(found.front());
}

// Loads one entry whatever type the caller wants; the typed calls have compared the loader's type
// before they get here.
AssetPtr ResourcePackage::loadEntry(int index) {
    if (cache_[index]) return cache_[index];
    const std::string& entry = entries_[index];
    const AssetLoaders::Entry* loader = AssetLoaders::Find(extensionOf(entry));
    if (!loader) {
        fail("no loader for \"" + entry + "\" (its kind follows from its extension)");
        return nullptr;
    }
    // Set while this entry's loader runs. A loader gets the package and may load other entries, so
    // a page that leads back to its own entry would recurse without end if this did not stop it.
    if (loading_[index]) {
        fail("\"" + entry + "\" refers to itself");
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> bytes = readEntry(index);
    if (!bytes) return nullptr;
    const std::string name = withoutExtension(fileName(entry));
    AssetPtr asset;
    std::string problem;
    loading_[index] = true;
    // Exceptions stop here, so loading_ is cleared on every path and the caller sees a null asset
    // with an error.
    try {
        asset = loader->load(AssetSource{*this, entry, name, *bytes});
    } catch (const std::exception& e) {
        problem = e.what();
    } catch (...) {
        problem = "unknown error";
    }
    loading_[index] = false;
    if (!asset) {
        fail("\"" + entry + "\" is not a usable " + loader->kind + (problem.empty() ? "" : " (" + problem + ")"));
        return nullptr;
    }
    // A loader may have unloaded the package while it ran; its asset is still returned, but not
    // put back into the emptied cache.
    if (archive_) cache_[index] = asset;
    return asset;
}

// Takes the first match even if no loader knows its extension; it does not try the next one,
// unlike loadTyped.
AssetPtr ResourcePackage::LoadAsset(const std::string& assetName) {
    if (assetName.empty()) {
        if (entries_.empty()) {
            fail("holds no assets");
            return nullptr;
        }
        return loadEntry(0);
    }
    std::vector<int> found = matches(assetName);
    if (found.empty()) {
        fail("has no asset \"" + assetName + "\"");
        return nullptr;
    }
    return loadEntry(found.front());
}

// An empty name makes every entry a candidate, so it finds the first asset of the wanted type.
AssetPtr ResourcePackage::loadTyped(const std::string& assetName, const std::type_index& type) {
    std::vector<int> found;
    if (!assetName.empty())
        found = matches(assetName);
    else
        for (size_t i = 0; i < entries_.size(); ++i) found.push_back(static_cast<int>(i));
    for (int index : found) {
        const AssetLoaders::Entry* loader = AssetLoaders::Find(extensionOf(entries_[index]));
        // The first entry of the right type decides: if it fails to load, the result is null and
        // later candidates are not tried.
        if (loader && loader->type == type) return loadEntry(index);
    }
    const std::string kind = AssetLoaders::KindOf(type);
    if (assetName.empty())
        fail("has no " + kind);
    else if (matches(assetName).empty())
        fail("has no asset \"" + assetName + "\"");
    else
        fail("\"" + assetName + "\" is not a " + kind);
    return nullptr;
}

std::shared_ptr<Texture> ResourcePackage::LoadTexture(const std::string& assetName) { return Load<Texture>(assetName); }

TemplatePtr ResourcePackage::LoadTemplate(const std::string& assetName) { return Load<const TemplateNode>(assetName); }

std::shared_ptr<ModelAsset> ResourcePackage::LoadModel(const std::string& assetName) {
    return Load<ModelAsset>(assetName);
}

} // namespace tw
