/*
 * Exercises AsyncLoader from finding a file to showing a picture, with temporary folders and a
 * local server as its sources. Depending on the method, a load looks in the memory cache, the app
 * data folder, the packaged folder or on the server, and a download is normally written to app
 * data for the next time. Tests place a file in exactly one source and judge by result, hit count,
 * log and the loader's own maps where it came from. Picture loads also share one record per
 * display object, which lets a newer load make an older one void.
 */
#include "resources/AsyncLoader.h"
#include "boot/GameJsonMain.h"
#include "platform/core/GameObject.h"
#include "platform/io/AppFolders.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIAssets.h"
#include "resources/DataFiles.h"
#include "resources/Functions.h"
#include "resources/Packages.h"
#include "resources/globalMain.h"
#include "support/EngineFixture.h"
#include "support/TableServer.h"

#include <filesystem>
#include <set>

namespace tw {
namespace {

// A kind of component that cannot show a picture.
class NotAWidget : public Component {};

// Adds a packaged folder, a content server and a started loader to the engine fixture. The
// manifest is left out, because only ResLoader tests need one.
class AsyncLoaderTest : public test::EngineFixture {
protected:
    // The asset kinds, the packaged folder and the server root are all in place before the loader
    // is made and started.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterUIAssetKinds();
        packaged = std::make_unique<test::TempDir>();
        AppFolders::setPackagedDataPath(packaged->path());
        server = std::make_unique<test::TableServer>();
        globalMain::SetContentServerRoot(server->root());
        loader = std::make_unique<AsyncLoader>();
        loader->InitAsyncLoader();
    }
    // The loader goes before the server stops, so it is not left with a server that has vanished.
    // The server root is process-wide and is set back for later tests.
    void TearDown() override {
        loader.reset();
        manifest.reset();
        server->stop();
        globalMain::SetContentServerRoot(globalMain::defaultContentServerRoot);
        EngineFixture::TearDown();
    }

    // Maps a resource path to its url path, so tests can use one relative path for the server, the
    // app data folder and the cache key.
    static std::string onServer(const std::string& relative) { return "/game/tiltwise/res/zh_window/" + relative; }
    void serve(const std::string& relative, std::string body) { server->put(onServer(relative), std::move(body)); }
    int hits(const std::string& relative) const { return server->hits(onServer(relative)); }
    static std::string local(const std::string& relative) { return AppFolders::appDataPath() + "/" + relative; }
    std::string inPackage(const std::string& relative) const { return packaged->path() + "/" + relative; }

    template <class T> T await(Task<T>& task) {
        EXPECT_TRUE(runUntil([&] { return task.done(); })) << "the load did not finish";
        return task.result();
    }

    // Each call makes a new object with its own instance id, the key under which the loader
    // records pending picture loads.
    Image* displayObject() { return GameObject::Create("picture")->AddComponent<Image>(); }
    // Width of the picture an image shows; 0 for none.
    static int shownWidth(const Image* image) {
        // A sprite may be absent, or present without a texture; both count as width 0.
        return image->sprite && image->sprite->texture() ? image->sprite->texture()->width() : 0;
    }
    // Caches `bytes` under `key` through perfabLoader, from the app data folder.
    void cache(const std::string& key, const std::vector<uint8_t>& bytes) {
        // Written to disk first, so the load makes no request and hit counts stay untouched.
        test::WriteFile(local(key), bytes);
        auto load = loader->perfabLoader(key);
        // In a helper, ASSERT leaves only the helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(await(load)) << key;
    }

    // build is the manifest packed with the game, update the one from the content side.
    void makeManifest(const std::string& build, const std::string& update) {
        manifest = std::make_unique<GameJsonMain>();
        manifest->InitGameJsonManager(build, update);
    }

    std::unique_ptr<test::TempDir> packaged;
    std::unique_ptr<test::TableServer> server;
    std::unique_ptr<AsyncLoader> loader;
    std::unique_ptr<GameJsonMain> manifest;
};

TEST_F(AsyncLoaderTest, ResLoaderFollowsTheManifestToThePackageOrTheContentServer) {
    // a.txt stands only in the build's list, so it is read from the package as V1/a.txt. b.txt is
    // at 1 in the build but 2 in the update, so it is downloaded as V2/b.txt. nowhere.txt is in
    // neither list and gives null.
    makeManifest(R"({"hotres": {"a.txt": 1, "b.txt": 1}})", R"({"hotres": {"b.txt": 2, "c.txt": 5}})");
    test::WriteFile(inPackage("V1/a.txt"), "packaged a");
    serve("V2/b.txt", "downloaded b");

    auto a = loader->ResLoader("a.txt");
    WebRequestPtr ra = await(a);
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->text(), "packaged a");

    auto b = loader->ResLoader("b.txt");
    WebRequestPtr rb = await(b);
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->success());
    EXPECT_EQ(rb->text(), "downloaded b");
    EXPECT_EQ(test::ReadFile(local("V2/b.txt")), "downloaded b");
    // The single hit is b.txt; the packaged file and the unknown name caused no request.
    EXPECT_EQ(server->totalHits(), 1);

    auto missing = loader->ResLoader("nowhere.txt");
    EXPECT_EQ(await(missing), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "不存在的资源名:nowhere.txt"));
}

TEST_F(AsyncLoaderTest, PackagedLoaderWarnsAboutNamesStartingWithZeroOrADotAndStillLoadsThem) {
    // The check looks at the last part of the path, after V1/. It is logged as an error, yet it
    // does not stop the load.
    for (std::string path : {"V1/0.png", "V1/.hidden"}) {
        test::WriteFile(inPackage(path), "bytes of " + path);
        auto task = loader->packagedLoader(path);
        WebRequestPtr request = await(task);
        EXPECT_TRUE(log.contains(LogLevel::Error, "请不要加载名字是0或者空字符的资源," + path)) << path;
        ASSERT_TRUE(request) << path;
        EXPECT_EQ(request->text(), "bytes of " + path);
    }
}

TEST_F(AsyncLoaderTest, PackagedLoaderGivesNothingForAMissingFile) {
    auto task = loader->packagedLoader("V1/none.bin");
    EXPECT_EQ(await(task), nullptr);
    const std::string url = "file://" + inPackage("V1/none.bin");
    // The line starts with this fixed text and ends with the url. What lies between is not
    // compared, so only the two ends are tested.
    int line = log.find("本地streaming文件加载失败:");
    ASSERT_GE(line, 0);
    const std::string& text = log.lines()[line].text;
    // One more than the length of the url, to take in the comma in front of it.
    EXPECT_EQ(text.substr(text.size() - url.size() - 1), "," + url);
}

TEST_F(AsyncLoaderTest, AssetsLoaderCachesADownloadAndFindsItLocallyTheNextTime) {
    serve("V3/reboot/ui/uimain.ui", "ui package");
    // Nothing is in the app data folder yet, so this load has to go to the server, and it leaves
    // its bytes under the same relative path.
    auto first = loader->AssetsLoader("V3/reboot/ui/uimain.ui");
    WebRequestPtr r1 = await(first);
    ASSERT_TRUE(r1 && r1->success());
    EXPECT_EQ(r1->text(), "ui package");
    EXPECT_EQ(test::ReadFile(local("V3/reboot/ui/uimain.ui")), "ui package");
    EXPECT_EQ(hits("V3/reboot/ui/uimain.ui"), 1);

    auto second = loader->AssetsLoader("V3/reboot/ui/uimain.ui");
    WebRequestPtr r2 = await(second);
    ASSERT_TRUE(r2 && r2->success());
    EXPECT_EQ(r2->text(), "ui package");
    EXPECT_EQ(hits("V3/reboot/ui/uimain.ui"), 1) << "the second load must come from the app data folder";
}

TEST_F(AsyncLoaderTest, AssetsLoaderHandsBackTheFailedDownload) {
    auto task = loader->AssetsLoader("V1/absent.bin");
    WebRequestPtr request = await(task);
    // A failed download comes back as a request, not as null, so the caller can read its status.
    // The 404 body is not written to the cache.
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->success());
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_TRUE(log.contains(LogLevel::Error, "AssetsLoader下载CDN Asset错误:"));
    EXPECT_TRUE(log.contains("," + server->root() + onServer("V1/absent.bin")));
    EXPECT_FALSE(std::filesystem::exists(local("V1/absent.bin")));
}

TEST_F(AsyncLoaderTest, TxtLoaderReadsLocallyThenDownloadsAndGivesEmptyTextWhenBothFail) {
    // Each file exists in one source only. The local text needs no server, while the remote one is
    // downloaded and then kept on disk.
    test::WriteFile(local("texts/here.txt"), "local text");
    serve("texts/there.txt", "remote text");

    auto here = loader->txtLoader("texts/here.txt");
    EXPECT_EQ(await(here), "local text");
    auto there = loader->txtLoader("texts/there.txt");
    EXPECT_EQ(await(there), "remote text");
    EXPECT_EQ(test::ReadFile(local("texts/there.txt")), "remote text");

    // Drops the lines of the two loads above, so the check below proves that a text found nowhere
    // is not reported in the log. The empty string is the caller's only sign.
    log.clear();
    auto none = loader->txtLoader("texts/none.txt");
    EXPECT_EQ(await(none), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AsyncLoaderTest, PerfabLoaderKeepsThePackageInTheCache) {
    // One package is on disk and one on the server; both loads end in the memory cache under the
    // path they were asked for.
    test::WriteFile(local("pkg/local.sa"), "local package");
    serve("pkg/remote.sa", "remote package");

    auto fromDisk = loader->perfabLoader("pkg/local.sa");
    EXPECT_TRUE(await(fromDisk));
    auto download = loader->perfabLoader("pkg/remote.sa");
    EXPECT_TRUE(await(download));
    EXPECT_TRUE(log.contains(LogLevel::Info, "url:" + server->root() + onServer("pkg/remote.sa")));
    EXPECT_EQ(test::ReadFile(local("pkg/remote.sa")), "remote package");
    ASSERT_TRUE(loader->GetWWW("pkg/remote.sa"));
    EXPECT_EQ(test::AsText(*loader->bytesGet("pkg/remote.sa")), "remote package");

    // Cached now: no request at all.
    auto again = loader->perfabLoader("pkg/remote.sa");
    // The task is finished as soon as the call returns, with no frame run in between. Callers can
    // rely on this for cached keys.
    EXPECT_TRUE(again.done());
    EXPECT_TRUE(again.result());
    EXPECT_EQ(hits("pkg/remote.sa"), 1);

    auto failed = loader->perfabLoader("pkg/none.sa");
    EXPECT_FALSE(await(failed));
    EXPECT_TRUE(log.contains(LogLevel::Error, "taskloader下载CDN Asset错误:"));
    // A failed load leaves no entry, so the next attempt starts afresh.
    EXPECT_EQ(loader->GetWWW("pkg/none.sa"), nullptr);
}

// These readers never start a load: a key that is not cached gives null and no log line, so they
// can be used to ask whether something is there.
TEST_F(AsyncLoaderTest, CacheReadersGiveNothingForKeysNotCached) {
    EXPECT_EQ(loader->GetWWW("x"), nullptr);
    EXPECT_EQ(loader->GetSpriteAtlas("x"), nullptr);
    EXPECT_EQ(loader->bytesGet("x"), nullptr);
    EXPECT_EQ(loader->perfabGet("x", "anything"), nullptr);
    EXPECT_EQ(loader->atlasGet("x", ""), nullptr);
    EXPECT_EQ(loader->textureGet("x"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AsyncLoaderTest, PackageReadersTakeAssetsFromACachedPackage) {
    // Three kinds of content: an atlas package with two sprites, a zip holding a picture and a
    // text file, and bytes that are no package at all.
    cache("ui/cards.sa", test::AtlasPackage("cards", {"card_1", "card_2"}));
    cache("pics/icon.pkg",
          test::MakeZip({{"icons/icon.png", test::RedPng3x2()}, {"icons/notes.tpl", test::ToBytes("{}")}}));
    cache("raw/plain.bin", test::ToBytes("not a package"));

    auto first = loader->perfabGet("ui/cards.sa", "");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->entry(), "cards.atlas") << "no name: the package's first asset";
    auto page = loader->perfabGet("ui/cards.sa", "cards.png");
    ASSERT_TRUE(page && page->as<Texture>());
    EXPECT_EQ(page->as<Texture>()->width(), 4);
    EXPECT_EQ(loader->perfabGet("ui/cards.sa", "nothing"), nullptr);

    auto atlas = loader->atlasGet("ui/cards.sa", "");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2);
    EXPECT_EQ(loader->atlasGet("ui/cards.sa", "cards"), atlas) << "the package stays open: the same atlas again";
    // GetSpriteAtlas adds the .sa ending itself, so its key is the path without it.
    EXPECT_EQ(loader->GetSpriteAtlas("ui/cards"), loader->GetWWW("ui/cards.sa"));

    // textureGet takes no asset name; it finds the 3x2 picture in the package by itself.
    auto texture = loader->textureGet("pics/icon.pkg");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels()[0], 255);

    // The key is cached but its bytes cannot be opened as a package. The result is null as for an
    // unknown key, but this time an error naming the key is logged.
    EXPECT_EQ(loader->textureGet("raw/plain.bin"), nullptr);
    EXPECT_EQ(loader->perfabGet("raw/plain.bin", ""), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "raw/plain.bin"));

    // Deleting the key drops the opened package along with the request, so no atlas can be reached
    // through a key that is gone.
    loader->DictDelete("ui/cards.sa");
    EXPECT_EQ(loader->atlasGet("ui/cards.sa", ""), nullptr) << "evicted with its request";
}

// One cached picture is put on three widgets. RawImage takes a texture, the other two take a
// sprite that wraps one.
TEST_F(AsyncLoaderTest, ShowPutsThePictureOnEachKindOfWidget) {
    cache("pics/red.png", test::RedPng3x2());
    GameObject* holder = GameObject::Create("holders");
    auto* raw = holder->AddComponent<RawImage>();
    auto* image = GameObject::Create("image", holder)->AddComponent<Image>();
    auto* renderer = GameObject::Create("renderer", holder)->AddComponent<SpriteRenderer>();
    // Each starts with a picture of its own, which the new one replaces.
    auto oldTexture = std::make_shared<Texture>(1, 1);
    raw->texture = oldTexture;
    auto oldSprite = std::make_shared<Sprite>(std::make_shared<Texture>(1, 1), 0.f, 0.f, 1.f, 1.f);
    image->sprite = oldSprite;
    renderer->sprite = std::make_shared<Sprite>(std::make_shared<Texture>(1, 1), 0.f, 0.f, 1.f, 1.f);
    // Weak pointers watch the replaced picture without keeping it alive. The two resets below drop
    // the test's own references, so expired() tells whether the widget let go.
    std::weak_ptr<Texture> replacedTexture = oldTexture;
    std::weak_ptr<Sprite> replacedSprite = oldSprite;
    oldTexture.reset();
    oldSprite.reset();

    for (Component* widget : std::initializer_list<Component*>{raw, image, renderer}) {
        auto shown = loader->pictureLoader("pics/red.png", widget);
        // The picture is cached, so it is shown inside the call and no frame has to run.
        EXPECT_TRUE(shown.done() && shown.result()) << widget->name();
    }
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->width(), 3);
    EXPECT_EQ(raw->texture->height(), 2);
    EXPECT_TRUE(replacedTexture.expired());
    EXPECT_TRUE(replacedSprite.expired());
    for (const std::shared_ptr<Sprite>& sprite : {image->sprite, renderer->sprite}) {
        ASSERT_TRUE(sprite && sprite->texture());
        // The sprite covers the whole 3x2 texture and turns about its centre.
        EXPECT_EQ(sprite->x(), 0.f);
        EXPECT_EQ(sprite->y(), 0.f);
        EXPECT_EQ(sprite->width(), 3.f);
        EXPECT_EQ(sprite->height(), 2.f);
        EXPECT_EQ(sprite->pivotX(), 0.5f);
        EXPECT_EQ(sprite->pivotY(), 0.5f);
    }
    EXPECT_NE(image->sprite->texture(), renderer->sprite->texture()) << "every widget gets its own texture";
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

// Two ways to fail after the bytes are already cached: a component that cannot show a picture, and
// bytes that are not a picture. Both loads still finish and log why, so a caller waiting on the
// task does not hang.
TEST_F(AsyncLoaderTest, ShowOnAnotherKindOfObjectLogsAndShowsNothing) {
    cache("pics/red.png", test::RedPng3x2());
    auto* other = GameObject::Create("not a widget")->AddComponent<NotAWidget>();
    auto shown = loader->pictureLoader("pics/red.png", other);
    EXPECT_TRUE(shown.done());
    EXPECT_TRUE(log.contains(LogLevel::Error, "显示对象是未知类型."));

    cache("pics/garbled.png", test::ToBytes("no picture"));
    Image* image = displayObject();
    auto garbled = loader->pictureLoader("pics/garbled.png", image);
    EXPECT_TRUE(garbled.done());
    // The image is left without a sprite; nothing is put on it before the bytes have been decoded.
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "is not a PNG or JPG picture"));
}

// _dictRES holds the requests by key and _listRES their order of arrival. The two must stay in
// step, since eviction takes the oldest key from the list.
TEST_F(AsyncLoaderTest, DictAddKeepsTheFirstRequestAndDictDeleteDisposesIt) {
    test::WriteFile(local("one.txt"), "one");
    test::WriteFile(local("two.txt"), "two");
    auto first = WebRequest::Get(Functions::GetLocalPath() + "/one.txt");
    auto second = WebRequest::Get(Functions::GetLocalPath() + "/two.txt");
    ASSERT_TRUE(runUntil([&] { return first->isDone() && second->isDone(); }));

    loader->DictAdd("key", first);
    loader->DictAdd("key", second);
    EXPECT_EQ(loader->GetWWW("key"), first);
    // The refused second request must not add its key again, or the list would hold a key twice
    // that the map holds once.
    EXPECT_EQ(loader->_listRES.size(), 1u);

    loader->DictDelete("key");
    EXPECT_EQ(loader->GetWWW("key"), nullptr);
    EXPECT_TRUE(loader->_listRES.empty());
    // The test still holds the request, but its bytes are gone: deleting a key empties the request
    // for every holder, so take what is needed first.
    EXPECT_TRUE(first->bytes().empty()) << "an evicted request is disposed";
}

// The size is checked before the new entry goes in. With 500 cached, 500 > 500 is false and the
// load makes it 501. The next load sees 501 > 500, evicts k0 and adds its own entry, which makes
// 501 again.
TEST_F(AsyncLoaderTest, ACachedLoadEvictsTheOldestOnlyWhenMoreThanFiveHundredAreCached) {
    test::WriteFile(local("body.bin"), "body");
    auto oldest = WebRequest::Get(Functions::GetLocalPath() + "/body.bin");
    auto shared = WebRequest::Get(Functions::GetLocalPath() + "/body.bin");
    ASSERT_TRUE(runUntil([&] { return oldest->isDone() && shared->isDone(); }));
    loader->DictAdd("k0", oldest);
    // The other 499 keys share one request, while k0 has its own, so the eviction of k0 can be
    // seen on that request alone.
    for (int i = 1; i < 500; ++i) loader->DictAdd("k" + std::to_string(i), shared);
    test::WriteFile(local("new1.sa"), "1");
    test::WriteFile(local("new2.sa"), "2");

    auto at500 = loader->perfabLoader("new1.sa");
    ASSERT_TRUE(await(at500));
    EXPECT_EQ(loader->_dictRES.size(), 501u);
    EXPECT_EQ(loader->GetWWW("k0"), oldest);
    EXPECT_EQ(test::AsText(oldest->bytes()), "body");

    auto at501 = loader->perfabLoader("new2.sa");
    ASSERT_TRUE(await(at501));
    EXPECT_EQ(loader->_dictRES.size(), 501u);
    EXPECT_EQ(loader->GetWWW("k0"), nullptr);
    EXPECT_TRUE(oldest->bytes().empty());
    // Eviction follows the order of insertion: k0 is gone, k1 is now the oldest and the newest key
    // stands at the end.
    EXPECT_EQ(loader->_listRES.front(), "k1");
    EXPECT_EQ(loader->_listRES.back(), "new2.sa");
    EXPECT_EQ(loader->_listRES.size(), loader->_dictRES.size());
}

// Both loads are started before a frame runs. The second overwrites the object's record with its
// own path, so when the first has read its file it finds another path there and drops its result.
TEST_F(AsyncLoaderTest, APictureLoadWhoseObjectGotAnotherPictureDiscardsItsLocalResult) {
    test::WriteFile(local("pics/a.png"), test::RedPng3x2());
    test::WriteFile(local("pics/b.png"), test::SquaresPng({{0, 0, 255}, {0, 0, 255}}));
    Image* obj = displayObject();

    auto first = loader->pictureLoader("pics/a.png", obj);
    auto second = loader->pictureLoader("pics/b.png", obj);
    EXPECT_FALSE(await(first));
    EXPECT_TRUE(await(second));

    // Logged after a local read. The message after a download has a 2 before the comma, so this
    // text does not match it.
    EXPECT_TRUE(log.contains(LogLevel::Info, "地址不同,丢弃了"));
    EXPECT_EQ(loader->GetWWW("pics/a.png"), nullptr);
    EXPECT_NE(loader->GetWWW("pics/b.png"), nullptr);
    // The first picture is 3 wide and the second 4, so the width tells which one is shown.
    EXPECT_EQ(shownWidth(obj), 4) << "only the second picture is shown";
    // The winning load removes the record when it is done; a discarded one must leave it, since it
    // belongs to the newer load.
    EXPECT_TRUE(loader->_dictObject.empty());
}

TEST_F(AsyncLoaderTest, APictureLoadWhoseObjectGotAnotherPictureDuringTheDownloadDiscardsIt) {
    serve("pics/c.png", test::AsText(test::RedPng3x2()));
    serve("pics/d.png", test::AsText(test::RedPng3x2()));
    // A held path counts the request but withholds its answer until release, which fixes the order
    // in which the downloads end.
    server->hold(onServer("pics/c.png"));
    server->hold(onServer("pics/d.png"));
    Image* obj = displayObject();

    auto first = loader->pictureLoader("pics/c.png", obj);
    // Once the request has reached the server, the local lookup is over, so the change of picture
    // falls into the download phase.
    ASSERT_TRUE(runUntil([&] { return hits("pics/c.png") == 1; }));
    auto second = loader->pictureLoader("pics/d.png", obj);
    ASSERT_TRUE(runUntil([&] { return hits("pics/d.png") == 1; }));
    // The record already names the second picture while the first is still downloading.
    EXPECT_EQ(loader->_dictObject.at(obj->GetInstanceID()).path, "pics/d.png");

    server->release(onServer("pics/c.png"));
    EXPECT_FALSE(await(first));
    EXPECT_TRUE(log.contains(LogLevel::Info, "地址不同2,丢弃了"));
    // The path is compared before the download is stored, so a discarded picture reaches neither
    // the disk nor the memory cache.
    EXPECT_FALSE(std::filesystem::exists(local("pics/c.png")));

    server->release(onServer("pics/d.png"));
    EXPECT_TRUE(await(second));
    EXPECT_TRUE(std::filesystem::exists(local("pics/d.png")));
    EXPECT_EQ(loader->GetWWW("pics/c.png"), nullptr);
    EXPECT_NE(loader->GetWWW("pics/d.png"), nullptr);
    EXPECT_TRUE(loader->_dictObject.empty());
}

TEST_F(AsyncLoaderTest, ACachedPictureEndsTheObjectsPendingLoadQuietly) {
    test::WriteFile(local("pics/cached.png"), test::RedPng3x2());
    test::WriteFile(local("pics/slow.png"), test::RedPng3x2());
    // Fills the memory cache, so the later picture load can finish within its own call.
    auto warmUp = loader->perfabLoader("pics/cached.png");
    ASSERT_TRUE(await(warmUp));
    Image* obj = displayObject();

    auto pending = loader->pictureLoader("pics/slow.png", obj);
    // Showing the cached picture also ends the record of the slow load. That load then finds no
    // record instead of a different path, and gives false without a message.
    auto cached = loader->pictureLoader("pics/cached.png", obj);
    EXPECT_TRUE(cached.done());
    EXPECT_TRUE(cached.result());
    EXPECT_FALSE(await(pending));
    // This shorter text is part of both discard messages, so neither of them was logged.
    EXPECT_FALSE(log.contains("地址不同"));
    EXPECT_EQ(loader->GetWWW("pics/slow.png"), nullptr);
}

TEST_F(AsyncLoaderTest, APictureNowhereToBeFoundFailsAndForgetsItsRecord) {
    Image* obj = displayObject();
    auto task = loader->pictureLoader("pics/none.png", obj);
    EXPECT_FALSE(await(task));
    EXPECT_TRUE(log.contains(LogLevel::Error, "taskloader下载错误:"));
    // The record is removed on failure too; otherwise the object would go on looking as if a load
    // were pending.
    EXPECT_TRUE(loader->_dictObject.empty());
}

// The guid picture thumbs/guid-1.jpg is looked for on this device only. When it is missing,
// thumbs/t1.jpg takes its place, and that one may be downloaded, so the load still succeeds.
TEST_F(AsyncLoaderTest, AGuidPictureMissingLocallyFallsBackToItsThumbnail) {
    serve("thumbs/t1.jpg", test::AsText(test::RedPng3x2()));
    Image* obj = displayObject();

    auto task = loader->jvgPictureLoader("thumbs", "t1", "guid-1", obj);
    EXPECT_TRUE(await(task));
    EXPECT_EQ(hits("thumbs/guid-1.jpg"), 0) << "a guid picture is never downloaded";
    EXPECT_EQ(hits("thumbs/t1.jpg"), 1);
    EXPECT_TRUE(std::filesystem::exists(local("thumbs/t1.jpg")));
    EXPECT_NE(loader->GetWWW("thumbs/t1.jpg"), nullptr);
    EXPECT_TRUE(loader->_dictObject.empty());

    // Once the guid picture is in the app data folder it is shown from there.
    test::WriteFile(local("thumbs/guid-2.jpg"), test::RedPng3x2());
    auto byGuid = loader->jvgPictureLoader("thumbs", "t1", "guid-2", obj);
    EXPECT_TRUE(await(byGuid));
    // Cached under the guid's own path, which shows that the thumbnail was not used this time.
    EXPECT_NE(loader->GetWWW("thumbs/guid-2.jpg"), nullptr);
    EXPECT_EQ(server->totalHits(), 1);
}

// Every file below `root`, as relative paths.
std::set<std::string> filesBelow(const std::string& root) {
    // A set, because directory iteration has no fixed order and the two listings are compared as a
    // whole.
    std::set<std::string> out;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.insert(std::filesystem::relative(entry.path(), root).string());
    return out;
}

// Sends every kind of load a path that could leave its folder, and checks that nothing is
// requested, written, cached or recorded. Refusal looks to the caller like a file that was not
// found: null, false or empty text.
TEST_F(AsyncLoaderTest, UnsafePathsAreNeverFetchedNorWrittenOutsideTheirFolder) {
    // The app data and packaged folders sit two levels down, so "../../x" would land inside the
    // temporary folder where the test can see it.
    const std::string root = appData->path();
    AppFolders::setAppDataPath(root + "/a/b/app");
    AppFolders::setPackagedDataPath(root + "/a/b/pkg");
    // A real file just outside the packaged folder, so a null result for ../secret means the path
    // was refused, not that the file was missing.
    test::WriteFile(root + "/a/b/secret", "outside the packaged folder");
    test::WriteFile(root + "/a/b/app/keep", "inside");
    // The server has an answer ready for these paths, so a load that let one through would succeed
    // and be noticed.
    for (const char* tempting : {"../../x", "x", "../secret"}) serve(tempting, "served");
    // Names from the manifest are checked as well, since ResLoader builds its path from them.
    makeManifest(R"({"hotres": {}})", R"({"hotres": {"../../x": 1, "/abs/x": 2}})");
    // Taken after the test's own files are written, so any difference at the end comes from the
    // loads.
    const auto before = filesBelow(root);

    // Parent folders, an absolute path, backslashes, a zero byte, percent-encoded dots, an empty
    // path and an empty part. The length 6 is passed because the literal would otherwise end at
    // the zero byte after V1/a.
    const std::vector<std::string> unsafe = {
        "../../x", "/tmp/abs-x", "V1/../../x", "V1\\..\\x", std::string("V1/a\0b", 6), "V1/%2e%2e/%2e%2e/x",
        "",        "V1//x"};
    Image* obj = displayObject();
    for (const std::string& path : unsafe) {
        auto assets = loader->AssetsLoader(path);
        EXPECT_EQ(await(assets), nullptr);
        auto txt = loader->txtLoader(path);
        EXPECT_EQ(await(txt), "");
        auto perfab = loader->perfabLoader(path);
        EXPECT_FALSE(await(perfab));
        auto picture = loader->pictureLoader(path, obj);
        EXPECT_FALSE(await(picture));
        auto packagedLoad = loader->packagedLoader(path);
        EXPECT_EQ(await(packagedLoad), nullptr);
    }
    // The folder is harmless, but the guid climbs out of it, so the joined path has to be checked
    // and not just its first part.
    auto jvg = loader->jvgPictureLoader("thumbs", "t", "../../../x", obj);
    EXPECT_FALSE(await(jvg));
    auto secret = loader->packagedLoader("../secret");
    EXPECT_EQ(await(secret), nullptr);
    for (const char* name : {"../../x", "/abs/x"}) {
        auto byName = loader->ResLoader(name);
        EXPECT_EQ(await(byName), nullptr) << name;
    }

    EXPECT_EQ(server->totalHits(), 0);
    EXPECT_EQ(filesBelow(root), before);
    // Eight paths through five loaders make 40 refusals; the picture by guid, the secret file and
    // the two manifest names add 4, which gives 44. It is a lower bound, so a load may log more
    // than one.
    EXPECT_GE(log.count("refused unsafe resource path"), static_cast<int>(unsafe.size()) * 5 + 4);
    // A refused load leaves no cache entry and no record for the display object.
    EXPECT_TRUE(loader->_dictRES.empty());
    EXPECT_TRUE(loader->_dictObject.empty());
}

} // namespace
} // namespace tw
