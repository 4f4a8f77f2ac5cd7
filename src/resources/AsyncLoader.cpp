/*
 * Brings resources in as completed web requests: apart from packaged files, the copy on the device
 * is tried first, then the remote address, and a good download is saved for next time. ResLoader
 * starts from a manifest name and can fall back to an older version; the other loaders start from
 * a path. Prefab and picture loads also enter the request in _dictRES, where the getters find it,
 * while _listRES keeps the keys in order of arrival so that CheckMax can drop the oldest. These
 * loads test after their co_awaits that the loader still exists before they touch its members.
 */
#include "resources/AsyncLoader.h"

#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Sha256.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "resources/AsyncExtensionTask.h"
#include "resources/Functions.h"
#include "resources/ResourceManifest.h"
#include "resources/globalData.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// The path is joined on without escaping, here and in the two functions below, so it has to pass
// safePath first.
std::string localUrl(const std::string& path) { return Functions::GetLocalPath() + "/" + path; }
std::string packagedUrl(const std::string& path) { return Functions::GetStreamAssetsPath() + "/" + path; }
std::string remoteUrl(const std::string& path) { return globalData::resUrl() + "/" + path; }

// Control characters would garble the log line; show them as escapes.
std::string printable(const std::string& path) {
    std::string out;
    // Unsigned, so that bytes of 0x80 and above (UTF-8 text) do not compare as negative and pass
    // through unchanged.
    for (unsigned char c : path) {
        if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // High half first, then the low half: a newline, 0x0a, comes out as \x0a.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool safePath(const std::string& path, const char* operation) {
    // A percent sign begins an escape in a URL, so the same path could mean one name in a request
    // and another on disk.
    if (tw::files::IsSafeRelativePath(path) && path.find('%') == std::string::npos) return true;
    tw::Log::Error(std::string(operation) + ": refused unsafe resource path \"" + printable(path) +
                   "\" (absolute, \"..\", backslash, NUL or percent sign)");
    return false;
}

void dispose(const WebRequestPtr& request) {
    if (request) request->Dispose();
}

} // namespace

AsyncLoader::AsyncLoader() { inst = this; }

AsyncLoader::~AsyncLoader() {
    for (auto& [key, request] : _dictRES) dispose(request);
    if (inst == this) inst = nullptr;
}

void AsyncLoader::InitAsyncLoader() {
    inst = this;
    // A process killed in the middle of a write leaves its temporary beside the file; the file itself is
    // whole (old or new), so the temporary is only litter.
    for (const std::string& stale : tw::files::RemoveStaleTemporaries(tw::AppFolders::appDataPath()))
        tw::Log::Info("Removed the unfinished write " + stale);
}

// The result can be null (no manifest, unknown name, refused path, failed packaged file) or a
// request that failed, so a caller has to test both the pointer and success().
tw::Task<WebRequestPtr> AsyncLoader::ResLoader(std::string name) {
    const ResourceManifest* manifest = ResourceManifest::inst;
    if (!manifest) {
        tw::Log::Error("ResLoader: there is no resource manifest to look up " + name);
        co_return nullptr;
    }
    const StreamAssetVer* entry = manifest->Get(name);
    if (!entry) co_return nullptr;
    std::string path = entry->downloadurl();
    if (entry->bStream) co_return co_await packagedLoader(path);
    // Copied before the co_await, so that nothing after it depends on the manifest entry still
    // being there.
    const std::string resource = entry->url;
    const int32_t wanted = entry->ver;
    WebRequestPtr request = co_await AssetsLoader(path);
    if (request && request->success()) co_return request;
    WebRequestPtr older = co_await FallbackLoader(resource, wanted);
    // Without an older copy the failed request itself is returned, and its error stays readable.
    co_return older ? older : request;
}

tw::Task<WebRequestPtr> AsyncLoader::FallbackLoader(std::string name, int32_t wanted) {
    // Cached versions below the wanted one and above the packaged one, newest first, then the packaged one.
    std::optional<int32_t> packaged;
    if (const ResourceManifest* manifest = ResourceManifest::inst) packaged = manifest->PackagedVersion(name);
    std::vector<int32_t> cached;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& folder : std::filesystem::directory_iterator(tw::AppFolders::appDataPath(), ec)) {
        const std::string dir = folder.path().filename().string();
        // Accepts only "V" followed by digits, such as "V12", which makes the stoll below unable
        // to fail on its input.
        if (dir.size() < 2 || dir[0] != 'V' || dir.find_first_not_of("0123456789", 1) != std::string::npos) continue;
        // At most ten digits are left, which fit a long long; values too large for int32_t then
        // drop out at the comparison with wanted, so the later cast loses nothing.
        if (dir.size() > 11) continue;
        const long long v = std::stoll(dir.substr(1));
        // With wanted 7 and packaged version 3, only 4, 5 and 6 remain.
        if (v >= wanted || (packaged && v <= *packaged)) continue;
        if (tw::files::Exists(folder.path().string() + "/" + name)) cached.push_back(static_cast<int32_t>(v));
    }
    // Sorting through reverse iterators puts the largest first: 4, 6, 5 becomes 6, 5, 4.
    std::sort(cached.rbegin(), cached.rend());
    // The temporary entries here and below serve only to build the path that belongs to a version.
    const std::string wantedPath = StreamAssetVer{false, name, wanted, {}}.downloadurl();
    for (int32_t v : cached) {
        const std::string path = StreamAssetVer{false, name, v, {}}.downloadurl();
        WebRequestPtr local = co_await AsyncExtensionTask::SendWebRequest(localUrl(path));
        if (local->success()) {
            tw::Log::Warning("Fallback: " + wantedPath +
                             " can be neither read from the cache nor downloaded; using the "
                             "cached " +
                             path);
            co_return local;
        }
        dispose(local);
    }
    if (packaged && *packaged < wanted) {
        const std::string path = StreamAssetVer{true, name, *packaged, {}}.downloadurl();
        WebRequestPtr copy = co_await packagedLoader(path);
        // packagedLoader returns null on failure, never a failed request, so the pointer test is
        // enough.
        if (copy) {
            tw::Log::Warning("Fallback: " + wantedPath +
                             " can be neither read from the cache nor downloaded; using the "
                             "packaged " +
                             path);
            co_return copy;
        }
    }
    tw::Log::Error("Fallback: " + wantedPath +
                   " can be neither read from the cache nor downloaded, and this device "
                   "holds no older copy");
    co_return nullptr;
}

tw::Task<WebRequestPtr> AsyncLoader::packagedLoader(std::string path) {
    // Only reports a name that starts with "0." or "." after a slash; the load still goes on.
    if (path.find("/0.") != std::string::npos || path.find("/.") != std::string::npos)
        tw::Log::Error("请不要加载名字是0或者空字符的资源," + path);
    if (!safePath(path, "packagedLoader")) co_return nullptr;
    std::string url = packagedUrl(path);
    WebRequestPtr request = co_await AsyncExtensionTask::SendWebRequest(url);
    if (request->success()) co_return request;
    tw::Log::Error("本地streaming文件加载失败:" + request->error() + "," + url);
    dispose(request);
    co_return nullptr;
}

tw::Task<WebRequestPtr> AsyncLoader::AssetsLoader(std::string path) {
    if (!safePath(path, "AssetsLoader")) co_return nullptr;
    co_return co_await Fetch(path, ExpectedDigest(path));
}

// Works like AssetsLoader but with the digest its caller supplies. An empty digest turns the check
// off for both the cached file and the download.
tw::Task<WebRequestPtr> AsyncLoader::Fetch(std::string path, std::string digest) {
    if (!safePath(path, "AssetsLoader")) co_return nullptr;
    WebRequestPtr local = co_await AsyncExtensionTask::SendWebRequest(localUrl(path));
    // Has to run before success() is asked, because it can reject a request that had succeeded;
    // the code then goes on to download.
    CheckCached(local, path, digest, "AssetsLoader");
    if (local->success()) co_return local;
    dispose(local);
    std::string url = remoteUrl(path);
    WebRequestPtr remote = co_await Download(path, digest, "AssetsLoader");
    // Only a successful download is written, so an error answer never becomes the cached file.
    if (remote->success())
        SaveFile(path, remote->bytes());
    else
        tw::Log::Error("AssetsLoader下载CDN Asset错误:" + remote->error() + "," + url);
    co_return remote;
}

// Returns an empty string on failure, which a caller cannot tell from an empty file.
tw::Task<std::string> AsyncLoader::txtLoader(std::string path) {
    std::string output;
    if (!safePath(path, "txtLoader")) co_return output;
    const std::string digest = ExpectedDigest(path);
    WebRequestPtr local = co_await AsyncExtensionTask::SendWebRequest(localUrl(path));
    CheckCached(local, path, digest, "txtLoader");
    if (local->success()) {
        // The text is copied out before the request is disposed.
        output = local->text();
        dispose(local);
        co_return output;
    }
    dispose(local);
    WebRequestPtr remote = co_await Download(path, digest, "txtLoader");
    if (remote->success()) {
        SaveFile(path, remote->bytes());
        output = remote->text();
    }
    dispose(remote);
    co_return output;
}

tw::Task<bool> AsyncLoader::perfabLoader(std::string path) {
    tw::Ref<AsyncLoader> self(this);
    // Runs before Has, so it may drop this very path, which is then loaded again. The room is made
    // before the new entry arrives, not after.
    CheckMax();
    if (Has(path)) co_return true;
    if (!safePath(path, "perfabLoader")) co_return false;
    const std::string digest = ExpectedDigest(path);
    WebRequestPtr local = co_await AsyncExtensionTask::SendWebRequest(localUrl(path));
    // The loader may have been destroyed during the wait; _dictRES must not be touched then.
    if (!self) co_return false;
    CheckCached(local, path, digest, "perfabLoader");
    if (local->success()) {
        DictAdd(path, local);
        co_return true;
    }
    dispose(local);
    std::string url = remoteUrl(path);
    tw::Log::Info("url:" + url);
    WebRequestPtr remote = co_await Download(path, digest, "perfabLoader");
    if (!self) co_return false;
    if (remote->success()) {
        // DictAdd receives its own shared pointer, so remote is still usable for the save below.
        DictAdd(path, remote);
        SaveFile(path, remote->bytes());
        co_return true;
    }
    tw::Log::Error("taskloader下载CDN Asset错误:" + remote->error() + "," + url);
    dispose(remote);
    co_return false;
}

tw::Task<bool> AsyncLoader::pictureLoader(std::string path, tw::Component* obj, bool /*banner*/,
                                          std::string /*position*/) {
    // Built outside the co_await: g++ 12 mishandles braced temporaries inside an awaited expression.
    PictureLoad load{"pictureLoader", path, "", "", "", "地址不同,丢弃了", "地址不同2,丢弃了"};
    co_return co_await LoadPicture(std::move(load), obj);
}

tw::Task<bool> AsyncLoader::jvgPictureLoader(std::string folder, std::string thumbName, std::string guid,
                                             tw::Component* obj) {
    // The guid wins over the thumbnail name: folder "a" with guid "g1" gives "a/g1.jpg", and with
    // an empty guid and thumbnail "t1" it gives "a/t1.jpg".
    std::string path = folder + "/" + (guid.empty() ? thumbName : guid) + "." + "jpg";
    PictureLoad load{"jvgPictureLoader", path, folder, thumbName, guid, nullptr, nullptr};
    co_return co_await LoadPicture(std::move(load), obj);
}

// _dictObject holds the latest picture asked for by each display object. If picture A is still
// loading when B is requested for the same object, A finds B's path here and gives up. A missing
// entry means that another load has already settled the object.
bool AsyncLoader::StillWanted(int gid, const std::string& path, const char* staleLine) const {
    auto pending = _dictObject.find(gid);
    if (pending == _dictObject.end()) return false;
    if (pending->second.path == path) return true;
    if (staleLine) tw::Log::Info(staleLine);
    return false;
}

tw::Task<bool> AsyncLoader::LoadPicture(PictureLoad load, tw::Component* obj) {
    tw::Ref<AsyncLoader> self(this);
    CheckMax();
    if (!obj) {
        tw::Log::Error(std::string(load.operation) + ": no display object for " + load.path);
        co_return false;
    }
    // Taken now because the object may be gone after a wait, while the id is still needed to find
    // and erase its entry.
    const int gid = obj->GetInstanceID();
    tw::Ref<tw::Component> target(obj);
    if (Has(load.path)) {
        // Cancels a slower load still running for this object, which would otherwise replace this
        // picture later.
        _dictObject.erase(gid);
        Show(target.get(), _dictRES[load.path]);
        co_return true;
    }
    if (!safePath(load.path, load.operation)) {
        // A refused path also cancels the object's earlier load, so no older picture turns up
        // afterwards.
        _dictObject.erase(gid);
        co_return false;
    }
    // Overwrites the entry of an earlier load for the same object; that load then fails its
    // StillWanted test.
    _dictObject[gid] = LoadInfo{gid, load.guid, load.path, target};

    const std::string digest = ExpectedDigest(load.path);
    WebRequestPtr local = co_await AsyncExtensionTask::SendWebRequest(localUrl(load.path));
    if (!self) co_return false;
    // Asked again after each wait, since a newer request can arrive during either of them.
    if (!StillWanted(gid, load.path, load.staleLocal)) {
        dispose(local);
        co_return false;
    }
    CheckCached(local, load.path, digest, load.operation);
    if (local->success()) {
        _dictObject.erase(gid);
        DictAdd(load.path, local);
        // If the object has gone meanwhile, Show does nothing, but the picture stays cached for
        // the next request.
        Show(target.get(), local);
        co_return true;
    }
    dispose(local);
    // A guid picture that is not here yet is shown by its thumbnail; it is never downloaded by its guid.
    if (!load.guid.empty()) co_return co_await jvgPictureLoader(load.folder, load.thumbName, "", target.get());

    std::string url = remoteUrl(load.path);
    WebRequestPtr remote = co_await Download(load.path, digest, load.operation);
    if (!self) co_return false;
    if (!StillWanted(gid, load.path, load.staleRemote)) {
        dispose(remote);
        co_return false;
    }
    _dictObject.erase(gid);
    if (remote->success()) {
        DictAdd(load.path, remote);
        Show(target.get(), remote);
        SaveFile(load.path, remote->bytes());
        co_return true;
    }
    tw::Log::Error("taskloader下载错误:" + remote->error() + "," + url);
    dispose(remote);
    co_return false;
}

WebRequestPtr AsyncLoader::GetWWW(const std::string& key) const {
    auto it = _dictRES.find(key);
    return it == _dictRES.end() ? nullptr : it->second;
}

WebRequestPtr AsyncLoader::GetSpriteAtlas(const std::string& name) const { return GetWWW(name + ".sa"); }

// Points into the cached request, so the bytes must not be used after the key is dropped by
// DictDelete, which a later load can cause through CheckMax.
const std::vector<uint8_t>* AsyncLoader::bytesGet(const std::string& key, const std::string& /*asset*/) const {
    auto it = _dictRES.find(key);
    return it == _dictRES.end() ? nullptr : &it->second->bytes();
}

// Opens a new package on each call; the callers decide whether to unload it or keep it.
std::shared_ptr<tw::ResourcePackage> AsyncLoader::OpenCached(const std::string& key) const {
    WebRequestPtr request = GetWWW(key);
    if (!request) return nullptr;
    return tw::ResourcePackage::Open(request->bytes(), key);
}

tw::AssetPtr AsyncLoader::perfabGet(const std::string& key, const std::string& asset) const {
    auto package = OpenCached(key);
    if (!package) return nullptr;
    // The asset must be loaded before the package is unloaded; the returned pointer then holds it.
    tw::AssetPtr loaded = package->LoadAsset(asset);
    package->Unload();
    return loaded;
}

std::shared_ptr<tw::SpriteAtlas> AsyncLoader::atlasGet(const std::string& key, const std::string& asset) {
    if (!Has(key)) return nullptr;
    // Unlike prefabs and textures, an atlas package stays open and is reused until DictDelete
    // drops its key. The lookup creates an empty slot, which is erased again if opening fails.
    auto& package = atlasPackages_[key];
    if (!package) package = OpenCached(key);
    if (!package) {
        atlasPackages_.erase(key);
        return nullptr;
    }
    return package->Load<tw::SpriteAtlas>(asset);
}

std::shared_ptr<tw::Texture> AsyncLoader::textureGet(const std::string& key) const {
    auto package = OpenCached(key);
    if (!package) return nullptr;
    // Takes the first asset listed; the caller names only the package.
    auto texture = package->Load<tw::Texture>(package->GetAllAssetNames()[0]);
    package->Unload();
    return texture;
}

void AsyncLoader::DictAdd(const std::string& key, WebRequestPtr request) {
    // Two loads of one path can both miss the cache and finish one after the other. The first
    // entry stays, and _listRES holds the key only once.
    if (Has(key)) return;
    _dictRES.emplace(key, std::move(request));
    _listRES.push_back(key);
}

void AsyncLoader::DictDelete(const std::string& key) {
    auto it = _dictRES.find(key);
    if (it == _dictRES.end()) return;
    // Moved out before the erase, which destroys the map's element, so that the request can be
    // disposed last, after the atlas package opened from its bytes has been dropped.
    WebRequestPtr request = std::move(it->second);
    _dictRES.erase(it);
    atlasPackages_.erase(key);
    auto listed = std::find(_listRES.begin(), _listRES.end(), key);
    if (listed != _listRES.end()) _listRES.erase(listed);
    dispose(request);
}

// Drops entries by age of arrival, not by last use: with memMax 3 and a, b, c, d, e in the list, a
// and b go. Exactly memMax entries are allowed, and since the check precedes a load, the cache can
// stand above the limit until the next one.
void AsyncLoader::CheckMax() {
    if (static_cast<int>(_dictRES.size()) <= memMax) return;
    while (!_listRES.empty() && static_cast<int>(_listRES.size()) > memMax) {
        // A copy, because DictDelete erases the list element it is read from.
        std::string oldest = _listRES.front();
        DictDelete(oldest);
    }
}

void AsyncLoader::Show(tw::Component* obj, const WebRequestPtr& request) {
    if (!obj) return;
    auto* rawImage = dynamic_cast<tw::RawImage*>(obj);
    auto* image = dynamic_cast<tw::Image*>(obj);
    auto* spriteRenderer = dynamic_cast<tw::SpriteRenderer*>(obj);
    if (!rawImage && !image && !spriteRenderer) {
        tw::Log::Error("显示对象是未知类型.");
        return;
    }
    // The 2 by 2 size is only a start; the sprite below reads width() and height() after the
    // picture has been decoded.
    auto texture = std::make_shared<tw::Texture>(2, 2);
    const std::vector<uint8_t>& bytes = request->bytes();
    // On a decoding failure the object keeps the picture it had.
    if (!texture->LoadImage(bytes.data(), bytes.size())) {
        tw::Log::Error("Show: " + request->url() + " is not a PNG or JPG picture");
        return;
    }
    texture->setName(request->url());
    // A RawImage takes the texture directly; the other two kinds need a sprite around it.
    if (rawImage) {
        // The replaced texture goes with its last holder.
        rawImage->texture = std::move(texture);
        return;
    }
    // Covers the whole texture: a 200 by 100 picture gives the rectangle 0, 0, 200, 100.
    auto sprite = std::make_shared<tw::Sprite>(texture, 0.f, 0.f, static_cast<float>(texture->width()),
                                               static_cast<float>(texture->height()), 0.5f, 0.5f);
    sprite->setName(texture->name());
    if (image) {
        image->setPendingSprite({});
        image->sprite = std::move(sprite);
    } else {
        spriteRenderer->sprite = std::move(sprite);
    }
}

// Uses the same folder and relative path from which CheckCached removes a file, so a new download
// takes the place of a rejected copy.
void AsyncLoader::SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    Functions::StreamWriter(tw::AppFolders::appDataPath() + "/" + path, bytes);
}

// An empty result means "do not check". For "V12/ui/a.jpg" the manifest is asked for "ui/a.jpg",
// and its digest counts only if that entry's own path is the same; if the entry has moved on to
// version 13, the digest describes other bytes and is not used.
std::string AsyncLoader::ExpectedDigest(const std::string& path) {
    const ResourceManifest* manifest = ResourceManifest::inst;
    size_t slash = path.find('/');
    if (!manifest || path.empty() || path[0] != 'V' || slash == std::string::npos) return {};
    const StreamAssetVer* entry = manifest->Find(path.substr(slash + 1));
    if (!entry || entry->downloadurl() != path) return {};
    return entry->sha256;
}

void AsyncLoader::CheckCached(const WebRequestPtr& local, const std::string& path, const std::string& digest,
                              const char* operation) {
    if (digest.empty() || !local->success()) return;
    std::string actual = tw::sha256::Hex(local->bytes());
    if (actual == digest) return;
    std::string file = tw::AppFolders::appDataPath() + "/" + path;
    tw::Log::Warning(std::string(operation) + ": the cached " + file + " fails its SHA-256 check (expected " + digest +
                     ", got " + actual + "); removed, fetching it again");
    std::string error;
    // A file that cannot be removed is only logged; the request is rejected either way, so the
    // caller still downloads.
    if (!tw::files::RemoveFile(file, &error))
        tw::Log::Warning(std::string(operation) + ": could not remove " + file + ": " + error);
    local->Reject("the cached file fails its SHA-256 check");
}

// Repeats only downloads that arrive with the wrong digest; a request that fails outright is
// returned at once. The result is a request in every case, so callers ask success() without a null
// test.
tw::Task<WebRequestPtr> AsyncLoader::Download(std::string path, std::string digest, const char* operation) {
    const std::string url = remoteUrl(path);
    // Has no end condition because the returns inside end it. With DownloadAttempts at 3, two
    // mismatches are disposed and repeated, and the third is rejected and returned.
    for (int attempt = 1;; ++attempt) {
        WebRequestPtr remote = co_await AsyncExtensionTask::SendWebRequest(url);
        if (digest.empty() || !remote->success()) co_return remote;
        std::string actual = tw::sha256::Hex(remote->bytes());
        if (actual == digest) co_return remote;
        tw::Log::Warning(std::string(operation) + ": the download " + url + " fails its SHA-256 check (expected " +
                         digest + ", got " + actual + "), attempt " + std::to_string(attempt) + " of " +
                         std::to_string(DownloadAttempts));
        if (attempt == DownloadAttempts) {
            remote->Reject("SHA-256 mismatch in all " + std::to_string(DownloadAttempts) + " downloads");
            co_return remote;
        }
        dispose(remote);
    }
}
