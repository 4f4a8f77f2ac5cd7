// The single way the game fetches resource files: every fetch is a GET, of file:// URLs below the packaged
// and the app data folders as well as of the content server. Resource loads hand the completed request to
// the caller; cached loads keep it in a cache of at most `memMax` requests; picture loads discard results
// that a display object no longer waits for.
//
// Relative paths come from the manifest and the server, so every one is checked before it is fetched or
// written: an absolute path, "..", a backslash, NUL or a percent sign (which the URL layer would decode
// into any of those) is refused with an error line and a failed result, so nothing is ever read from or
// written to outside its folder.
//
// When the manifest gives a SHA-256 for a "V<ver>/<name>" path, the bytes are checked before they are used
// or cached: a cached file that fails is removed and downloaded again, and a download that fails is fetched
// again, DownloadAttempts times in all, before the load fails like any failed download.
//
// A resource the manifest wants at a version this device cannot get falls back, by name, to the newest copy
// it has: the start goes on with the older content instead of stopping.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/io/Web.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Texture.h"
#include "platform/tasks/Task.h"
#include "platform/ui/SpriteAtlas.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using WebRequestPtr = std::shared_ptr<tw::WebRequest>;

// A picture load in flight for one display object.
struct LoadInfo {
    int gid = 0;
    std::string guid;
    // The path whose result the object waits for; a load for any other path discards its result.
    std::string path;
    tw::Ref<tw::Component> obj;
};

class AsyncLoader : public tw::Object {
public:
    static inline AsyncLoader* inst = nullptr;

    AsyncLoader();
    ~AsyncLoader() override;
    void InitAsyncLoader();

    // Resource loads: the request belongs to the caller, who disposes it.
    // By manifest name: packaged or content side. Nothing for a name the manifest lacks.
    tw::Task<WebRequestPtr> ResLoader(std::string name);
    // Below the packaged data folder. Nothing when the GET fails.
    tw::Task<WebRequestPtr> packagedLoader(std::string path);
    // The app data folder, else the content server (a download is kept in the app data folder). The
    // server's request is the result even when it failed; nothing only for a refused path.
    tw::Task<WebRequestPtr> AssetsLoader(std::string path);
    // When the version a manifest asks for can be neither read from the cache nor downloaded: the newest copy
    // below it that this device holds, a cached older version, else the packaged one (logged as a warning
    // naming which). Nothing when there is none; the next start asks the server again.
    tw::Task<WebRequestPtr> FallbackLoader(std::string name, int32_t wanted);
    // The app data folder's copy of `path` checked against `digest` (empty: unchecked), else a download that
    // passes it, kept in the app data folder. Needs no manifest: the boot checks a release with it before
    // the release is adopted.
    static tw::Task<WebRequestPtr> Fetch(std::string path, std::string digest);
    // The body text from the app data folder or the server; "" when both fail.
    tw::Task<std::string> txtLoader(std::string path);

    // Cached loads.
    // True once the package is in the cache.
    tw::Task<bool> perfabLoader(std::string path);
    // True when the picture was shown on the object (a raw image, an image or a sprite renderer). The banner
    // flag and position are not used.
    tw::Task<bool> pictureLoader(std::string path, tw::Component* obj, bool banner = false, std::string position = "");
    // folder/(guid or thumbName).jpg; a guid picture missing locally falls back to its thumbnail.
    tw::Task<bool> jvgPictureLoader(std::string folder, std::string thumbName, std::string guid, tw::Component* obj);

    // Readers over the cache.
    WebRequestPtr GetWWW(const std::string& key) const;
    WebRequestPtr GetSpriteAtlas(const std::string& name) const;
    // The cached body, valid until the key is evicted; nullptr when not cached.
    const std::vector<uint8_t>* bytesGet(const std::string& key, const std::string& asset = "") const;
    // Assets of a cached resource package ("" is its first asset); nullptr when the key is not cached, or
    // (logged by the package) when the bytes are no package or hold no such asset.
    // Any kind; the package is closed again.
    tw::AssetPtr perfabGet(const std::string& key, const std::string& asset = "") const;
    // A sprite atlas; the package stays open for the next atlas of the same key, until the key is evicted.
    std::shared_ptr<tw::SpriteAtlas> atlasGet(const std::string& key, const std::string& asset = "");
    // The first asset as a texture; the package is closed again.
    std::shared_ptr<tw::Texture> textureGet(const std::string& key) const;

    // A key already cached keeps its first request.
    void DictAdd(const std::string& key, WebRequestPtr request);
    // Removes and disposes a cached request.
    void DictDelete(const std::string& key);

    // Pending picture loads by the display object's instance id.
    std::unordered_map<int, LoadInfo> _dictObject;
    std::unordered_map<std::string, WebRequestPtr> _dictRES;
    // The keys of _dictRES, oldest first.
    std::deque<std::string> _listRES;
    int memMax = 500;
    // Downloads of one load whose bytes fail their digest, before the load fails.
    static constexpr int DownloadAttempts = 3;

    // The digest the manifest gives for a "V<ver>/<name>" path at exactly that version; empty when none.
    static std::string ExpectedDigest(const std::string& path);

private:
    // One picture load: `path` is what the object waits for; a guid load falls back to folder/thumbName.jpg.
    struct PictureLoad {
        const char* operation;
        std::string path;
        std::string folder;
        std::string thumbName;
        std::string guid;
        // Logged when the object has been given another picture by the end of the local or the remote GET.
        const char* staleLocal;
        const char* staleRemote;
    };
    tw::Task<bool> LoadPicture(PictureLoad load, tw::Component* obj);
    // Whether the object of `gid` still waits for `path`; logs `staleLine` (when given) if it waits for another.
    bool StillWanted(int gid, const std::string& path, const char* staleLine) const;
    bool Has(const std::string& key) const { return _dictRES.count(key) > 0; }
    // Evicts the oldest requests while more than memMax are cached.
    void CheckMax();
    // Shows the picture on a raw image, an image or a sprite renderer, dropping the one it replaces.
    void Show(tw::Component* obj, const WebRequestPtr& request);
    // The cached request's bytes opened as a package; nullptr when not cached or not a package.
    std::shared_ptr<tw::ResourcePackage> OpenCached(const std::string& key) const;
    // Writes a download into the app data folder (atomically, folders created on the way).
    static void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // A cached file that fails `digest` is removed and its request failed, so the caller downloads it again.
    static void CheckCached(const WebRequestPtr& local, const std::string& path, const std::string& digest,
                            const char* operation);
    // GETs `path` from the content server. With a digest, a body that fails it is fetched again, up to
    // DownloadAttempts in all, and then the request is failed.
    static tw::Task<WebRequestPtr> Download(std::string path, std::string digest, const char* operation);

    // Packages that atlasGet keeps open, by cache key.
    std::unordered_map<std::string, std::shared_ptr<tw::ResourcePackage>> atlasPackages_;
};
