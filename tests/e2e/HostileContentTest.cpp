// The whole game started against a content server that serves hostile boot configurations, manifests, level
// tables and bodies. Whatever the server does, nothing outside the app data folder is written, the game
// starts on its packaged data (or, where a boot resource is missing, shows the network-error dialog), memory
// stays bounded and the run ends in bounded time.
#include "../resources/DataFiles.h"
#include "boot/GameRoot.h"
#include "boot/SplashADSample.h"
#include "boot/UIWorkError.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Prefs.h"
#include "platform/io/Sha256.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "resources/Functions.h"
#include "resources/Language.h"
#include "resources/globalMain.h"
#include "support/HeapUsage.h"
#include "support/HostileServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using tw::test::HostileServer;
using Kind = HostileServer::Kind;

const std::string kServerFolder = "/game/tiltwise/res/zh_window";

enum class Outcome { Home, NetworkError };

// What a case sets up: the server's answers, files in the sandbox, and absolute paths that must never appear.
struct Stage {
    HostileServer& server;
    std::string root, app, outside;
    tw::Json packaged;   // the packaged game.json
    tw::Json levelTable; // the packaged level table
    std::string maze;    // level 1's maze package
    std::vector<std::string> forbidden;

    void config(HostileServer::Answer a) { server.answer(kServerFolder + "/game.json", std::move(a)); }
    void config(std::string body) { config({Kind::Body, std::move(body)}); }
    // The packaged document one release on, with level.jsn moved to V2 when asked.
    tw::Json release(bool newLevelTable) const {
        tw::Json doc = packaged;
        doc["HotProject"] = 2;
        if (newLevelTable) {
            doc["datas"]["hotres"]["reboot/xml/level.jsn"] = 2;
            // A release lists the digest of what it serves; these cases serve no real table unless they say so.
            if (doc["datas"].contains("hotsha256")) doc["datas"]["hotsha256"].erase("reboot/xml/level.jsn");
        }
        return doc;
    }
    // A release whose level table (at V2) is answered so.
    void levelTable2(HostileServer::Answer a) {
        config(tw::WriteJson(release(true)));
        server.answer(kServerFolder + "/V2/reboot/xml/level.jsn", std::move(a));
    }
    // A release whose level 1 is the maze under `name`, listed at V2; any other path answers with the maze, so
    // that a write under the name would happen if the game let it.
    void levelOneModel(const std::string& name) {
        tw::Json table = levelTable;
        table[0]["model"] = name;
        auto jsn = tw::test::MakeJsn(tw::WriteJson(table));
        tw::Json doc = release(true);
        doc["datas"]["hotres"][name] = 2;
        doc["datas"]["hotsha256"]["reboot/xml/level.jsn"] = tw::sha256::Hex(jsn);
        config(tw::WriteJson(doc));
        server.answer(kServerFolder + "/V2/reboot/xml/level.jsn", {Kind::Body, std::string(jsn.begin(), jsn.end())});
        server.fallback(maze);
        if (!name.empty() && name[0] == '/') forbidden.push_back(name);
        const std::string target = fs::path(app + "/V2/" + name).lexically_normal().string();
        if (target.rfind(app + "/", 0) != 0) forbidden.push_back(target);
    }
};

struct HostileCase {
    const char* name;
    std::function<void(Stage&)> arrange;
    Outcome outcome;
    std::vector<std::string> logs; // each appears in the log
    std::function<void(Stage&)> check;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string withHotProject(const std::string& value) {
    return "{\"state\":\"suc\",\"HotProject\":" + value + ",\"datas\":{\"hotres\":{}}}";
}

// The start used only the packaged configuration.
void packagedOnly(Stage&) {
    EXPECT_EQ(GameRoot::curr_ver, -1);
    EXPECT_EQ(GameRoot::gameJsonTxt, "");
    EXPECT_EQ(LevelCFG::MaxId, 20);
}

// Level 1's maze was refused; the home screen says so and nothing was fetched under the name.
void levelRefused(Stage&) {
    ASSERT_NE(GameManager::inst, nullptr);
    EXPECT_EQ(GameManager::inst->mapRoot.get(), nullptr);
    EXPECT_EQ(GameManager::inst->loadError(), "Level 1 could not be loaded");
}

// Level 1's maze came from the server and plays, though its name is too long to cache.
void levelPlaysUncached(Stage& s) {
    ASSERT_NE(GameManager::inst, nullptr);
    EXPECT_NE(GameManager::inst->mapRoot.get(), nullptr) << GameManager::inst->loadError();
    // Nothing half-made below the cache's folder for the name either.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(s.app + "/V2/reboot/levels", ec); !ec && it != fs::end(it); ++it)
        ADD_FAILURE() << "left behind: " << it->path().string().substr(0, 200);
}

const std::string kLongComponent = "reboot/levels/" + std::string(300, 'a') + ".maze";
std::string longPath() {
    std::string name = "reboot/levels/";
    for (int i = 0; i < 24; ++i) name += std::string(200, 'b') + "/";
    return name + "m.maze";
}

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        // The remote boot configuration.
        {"ConfigWithoutEnd",
         [](Stage& s) {
             s.config({Kind::Endless, ""});
         },
         Outcome::Home,
         {"Http获取远程文件失败: response body larger than 16777216 bytes"},
         packagedOnly},
        {"ConfigClaimingATerabyte",
         [](Stage& s) {
             s.config({Kind::Claims, ""});
         },
         Outcome::Home,
         {"Http获取远程文件失败: response body larger than 16777216 bytes"},
         packagedOnly},
        {"ConfigTrickledAByteAtATime",
         [](Stage& s) {
             s.config({Kind::Trickle, tw::WriteJson(s.release(false))});
         },
         Outcome::Home,
         {"Http获取远程文件失败: Request stalled"},
         packagedOnly},
        {"ConfigNeverAnswered",
         [](Stage& s) {
             s.config({Kind::Silent, ""});
         },
         Outcome::Home,
         {"Http获取远程文件失败: Request stalled"},
         packagedOnly},
        {"ConfigCutShort",
         [](Stage& s) { s.config(R"({"state":"suc","HotProject":2,"datas":{"hotres":{"a")"); },
         Outcome::Home,
         {"game.json 格式错误, 不使用"},
         packagedOnly},
        {"ConfigNestedAHundredThousandDeep",
         [](Stage& s) {
             s.config(R"({"state":"suc","HotProject":2,"datas":{"hotres":{},"x":)" + nested(100000) + "}}");
         },
         Outcome::Home,
         {"game.json 格式错误, 不使用"},
         packagedOnly},
        {"ConfigNotAnObject",
         [](Stage& s) { s.config(R"(["suc", "suc"])"); },
         Outcome::Home,
         {"game.json 格式错误, 不使用"},
         packagedOnly},
        {"ConfigVersionBeyondInt64",
         [](Stage& s) { s.config(withHotProject("1e300")); },
         Outcome::Home,
         {"game.json 格式错误, 不使用"},
         packagedOnly},
        {"ConfigVersionBeyondInt32",
         [](Stage& s) { s.config(withHotProject("99999999999")); },
         Outcome::Home,
         {"\"HotProject\" is out of range"},
         packagedOnly},
        {"ConfigVersionBelowInt32",
         [](Stage& s) { s.config(withHotProject("-2147483649")); },
         Outcome::Home,
         {"\"HotProject\" is out of range"},
         packagedOnly},
        {"ConfigVersionAsText",
         [](Stage& s) { s.config(withHotProject("\"7\"")); },
         Outcome::Home,
         {"\"HotProject\" is not an integer"},
         packagedOnly},
        {"ConfigVersionAFraction",
         [](Stage& s) { s.config(withHotProject("2.5")); },
         Outcome::Home,
         {"\"HotProject\" is not an integer"},
         packagedOnly},
        {"ConfigVersionAtInt32Max",
         [](Stage& s) {
             tw::Json doc = s.release(false);
             doc["HotProject"] = INT32_MAX;
             s.config(tw::WriteJson(doc));
         },
         Outcome::Home,
         {},
         [](Stage& s) {
             EXPECT_EQ(GameRoot::curr_ver, INT32_MAX);
             EXPECT_EQ(tw::Prefs::GetInt("gamejsonver", 0), INT32_MAX);
             EXPECT_TRUE(tw::files::Exists(s.app + "/main/game.json"));
         }},
        {"ConfigRedirectedToALocalFile",
         [](Stage& s) {
             s.config({Kind::Redirect, "file://" + s.outside + "/secret.json"});
         },
         Outcome::Home,
         {"Http获取远程文件失败: "},
         packagedOnly},
        {"ConfigRedirectedInALoop",
         [](Stage& s) {
             s.config({Kind::Redirect, kServerFolder + "/game.json"});
         },
         Outcome::Home,
         {"Http获取远程文件失败: Maximum (5) redirects followed"},
         packagedOnly},
        // The cached copy, with the server down.
        {"CachedConfigATerabyteSparseFile",
         [](Stage& s) {
             tw::test::WriteFile(s.app + "/main/game.json", std::string("x"));
             fs::resize_file(s.app + "/main/game.json", size_t{1} << 40);
         },
         Outcome::Home,
         {"获取缓存失败：response body larger than 16777216 bytes"},
         packagedOnly},
        {"CachedConfigNestedAHundredThousandDeep",
         [](Stage& s) {
             tw::test::WriteFile(s.app + "/main/game.json", R"({"state":"suc","x":)" + nested(100000) + "}");
         },
         Outcome::Home,
         {"game.json 格式错误, 不使用"},
         packagedOnly},
        // The hot-update manifest.
        {"ManifestVersionBeyondInt32",
         [](Stage& s) {
             tw::Json doc = s.release(false);
             doc["datas"]["hotres"]["reboot/xml/level.jsn"] = 99999999999LL;
             s.config(tw::WriteJson(doc));
         },
         Outcome::Home,
         {"game.json 格式错误, 不使用", "\"hotres\" entry \"reboot/xml/level.jsn\""},
         packagedOnly},
        {"ManifestVersionAtInt32Max",
         [](Stage& s) {
             tw::Json doc = s.release(false);
             doc["datas"]["hotres"]["reboot/xml/level.jsn"] = INT32_MAX;
             s.config(tw::WriteJson(doc));
             auto table = tw::files::ReadAll(tw::AppFolders::packagedDataPath() + "/V1/reboot/xml/level.jsn");
             s.server.answer(kServerFolder + "/V2147483647/reboot/xml/level.jsn",
                             {Kind::Body, std::string(table->begin(), table->end())});
         },
         Outcome::Home,
         {},
         [](Stage& s) { EXPECT_TRUE(tw::files::Exists(s.app + "/V2147483647/reboot/xml/level.jsn")); }},
        {"ManifestVersionAtInt32Min",
         [](Stage& s) {
             tw::Json doc = s.release(false);
             doc["datas"]["hotres"]["reboot/xml/level.jsn"] = INT32_MIN;
             s.config(tw::WriteJson(doc));
         },
         Outcome::Home,
         {},
         [](Stage&) { EXPECT_EQ(LevelCFG::MaxId, 20); }},
        // A boot resource moved to the content side that cannot be had: the release is refused, and the start
        // goes on with what was there.
        {"LevelTableWithoutEnd",
         [](Stage& s) {
             s.levelTable2({Kind::Endless, ""});
         },
         Outcome::Home,
         {"AssetsLoader下载CDN Asset错误:response body larger than " +
              std::to_string(tw::WebRequest::kDefaultMaxBodyBytes) + " bytes",
          "Release HotProject 2 refused: V2/reboot/xml/level.jsn could not be downloaded and verified"},
         packagedOnly},
        {"LevelTableNeverAnswered",
         [](Stage& s) {
             s.levelTable2({Kind::Silent, ""});
         },
         Outcome::Home,
         {"AssetsLoader下载CDN Asset错误:Request stalled", "Release HotProject 2 refused"},
         packagedOnly},
        {"LevelTableTrickled",
         [](Stage& s) {
             s.levelTable2({Kind::Trickle, "x"});
         },
         Outcome::Home,
         {"AssetsLoader下载CDN Asset错误:Request stalled", "Release HotProject 2 refused"},
         packagedOnly},
        // Served without a digest, the bytes are taken as they come; they do not read, so the start stops.
        {"LevelTableNotADataFile",
         [](Stage& s) {
             s.levelTable2({Kind::Body, "not a data file"});
         },
         Outcome::NetworkError,
         {"GameMain 启动失败"},
         nullptr},
        {"LevelTableNestedAHundredThousandDeep",
         [](Stage& s) {
             auto jsn = tw::test::MakeJsn(nested(100000));
             s.levelTable2({Kind::Body, std::string(jsn.begin(), jsn.end())});
         },
         Outcome::NetworkError,
         {"GameMain 启动失败"},
         nullptr},
        // Level model names from a hostile manifest and level table.
        {"NameClimbingOut",
         [](Stage& s) { s.levelOneModel("../../outside/dotdot.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameClimbingFarOut",
         [](Stage& s) { s.levelOneModel("reboot/../../../../../../../../tmp/tiltwise-hostile.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameAbsolute",
         [](Stage& s) { s.levelOneModel(s.outside + "/absolute.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameWithBackslashes",
         [](Stage& s) { s.levelOneModel("..\\..\\outside\\backslash.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameWithANul",
         [](Stage& s) { s.levelOneModel(std::string("reboot/levels/x") + '\0' + "/../../../../outside/nul.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameWithPercentEncodedDots",
         [](Stage& s) { s.levelOneModel("%2e%2e/%2e%2e/outside/percent.maze"); },
         Outcome::Home,
         {"AssetsLoader: refused unsafe resource path"},
         levelRefused},
        {"NameWithAComponentOverNameMax",
         [](Stage& s) { s.levelOneModel(kLongComponent); },
         Outcome::Home,
         {"文件写入失败:", " Error:File name too long"},
         levelPlaysUncached},
        {"NameLongerThanPathMax",
         [](Stage& s) { s.levelOneModel(longPath()); },
         Outcome::Home,
         {"文件写入失败:", " Error:File name too long"},
         levelPlaysUncached},
        {"NameOfTenThousandCharacters",
         [](Stage& s) { s.levelOneModel("reboot/levels/" + std::string(10000, 'c')); },
         Outcome::Home,
         {"AssetsLoader下载CDN Asset错误:HTTP/1.1 414"},
         levelRefused},
    };
    return cases;
}

// Every file and folder below `root` (not below `skip`) with its bytes.
std::map<std::string, std::string> snapshot(const std::string& root, const std::string& skip) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const std::string path = it->path().string();
        if (path == skip || path.rfind(skip + "/", 0) == 0) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink())
            out[path] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            out[path] = "folder";
        else
            out[path] = tw::test::ReadFile(path);
    }
    return out;
}

// Paths added, removed or changed between two snapshots.
std::vector<std::string> changes(const std::map<std::string, std::string>& a,
                                 const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [path, bytes] : a) {
        auto it = b.find(path);
        if (it == b.end())
            out.push_back("removed " + path);
        else if (it->second != bytes)
            out.push_back("changed " + path);
    }
    for (const auto& [path, bytes] : b)
        if (!a.count(path)) out.push_back("added " + path.substr(0, 300));
    return out;
}

class HostileContentTest : public tw::test::WholeGameFixture, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        // Silent and trickling answers stall in half a second of wall clock, and nothing waits past three.
        tw::WebClient::Limits limits;
        limits.stallSeconds = 0.5;
        limits.defaultTimeoutSeconds = 3;
        tw::WebClient::Main().setLimits(limits);

        // The sandbox: the app data folder, a copy of the packaged data, and folders beside them.
        sandbox = std::make_unique<tw::test::TempDir>();
        const std::string root = sandbox->path();
        fs::create_directories(root + "/app");
        fs::copy(TILTWISE_PACKAGED_DATA, root + "/packaged", fs::copy_options::recursive);
        tw::test::WriteFile(root + "/outside/keep.txt", std::string("beside the app data"));
        tw::test::WriteFile(root + "/outside/secret.json", R"({"state":"suc","HotProject":9,"datas":{"hotres":{}}})");
        tw::test::WriteFile(root + "/note.txt", std::string("at the root"));
        tw::AppFolders::setAppDataPath(root + "/app");
        tw::AppFolders::setPackagedDataPath(root + "/packaged");
        tw::Prefs::Reload();
        globalMain::SetContentServerRoot(server.root());

        stage = std::make_unique<Stage>(Stage{server, root, root + "/app", root + "/outside", {}, {}, {}, {}});
        stage->packaged = tw::ParseJson(*tw::files::ReadText(root + "/packaged/game.json"));
        stage->levelTable =
            tw::ParseJson(Functions::GetJsonByJsn(*tw::files::ReadAll(root + "/packaged/V1/reboot/xml/level.jsn")));
        stage->maze = *tw::files::ReadText(root + "/packaged/V1/reboot/levels/maze_01.maze");
    }
    void TearDown() override {
        server.stop();
        WholeGameFixture::TearDown();
        stage.reset();
        sandbox.reset();
    }

    // Frames until the outcome shows, sampling the heap on every frame; short frames while the boot
    // configuration is fetched, longer ones after, so the one-minute time-outs pass quickly.
    bool runToOutcome(Outcome outcome, size_t& peak) {
        auto reached = [&] {
            if (outcome == Outcome::NetworkError) {
                auto* splash = SplashADSample::inst;
                return splash && splash->uiWorkerror && splash->uiWorkerror->gameObject().activeSelf() &&
                       splash->uiWorkerror->type == 1;
            }
            GameManager* gm = GameManager::inst;
            return gm && UIHome::inst && UIHome::inst->shown() && (gm->mapRoot || !gm->loadError().empty());
        };
        double elapsed = 0;
        for (int frame = 0; frame < 6000; ++frame) {
            peak = std::max(peak, tw::test::LiveHeapBytes());
            if (reached()) return true;
            tw::WebClient::Main().waitForActivity(5);
            const double ms = elapsed < 4000 ? 1000.0 / 60 : 100;
            step(ms);
            elapsed += ms;
        }
        return reached();
    }

    std::unique_ptr<tw::test::TempDir> sandbox;
    HostileServer server;
    std::unique_ptr<Stage> stage;
};

// A start takes about 35 MB of heap (under the sanitizers); one body at the default limit can add twice the
// limit while its buffer grows. An unbounded body (the server streams up to a gigabyte) goes far beyond.
constexpr size_t kHostileHeapBound = 2 * tw::WebRequest::kDefaultMaxBodyBytes + (size_t{48} << 20);

TEST_P(HostileContentTest, NothingOutsideTheAppDataChangesAndTheStartEndsAsDesigned) {
    const HostileCase& c = GetParam();
    c.arrange(*stage);
    const auto before = snapshot(stage->root, stage->app);
    for (const auto& p : stage->forbidden) ASSERT_FALSE(exists(p)) << p;

    const size_t baseline = tw::test::LiveHeapBytes();
    size_t peak = baseline;
    tw::SceneManager::LoadScene(0);
    ASSERT_TRUE(runToOutcome(c.outcome, peak)) << "the start neither reached the home screen nor the network error";
    if (c.outcome == Outcome::Home)
        EXPECT_TRUE(log.contains("GameMain 加载完毕。"));
    else
        EXPECT_EQ(GameManager::inst, nullptr);
    for (const auto& line : c.logs) EXPECT_TRUE(log.contains(line)) << "missing log line: " << line;
    if (c.check) c.check(*stage);
    RecordProperty("peak_heap_growth_bytes", std::to_string(peak - baseline));
    EXPECT_LT(peak - baseline, kHostileHeapBound) << "peak heap growth " << (peak - baseline);

    // The run ends: the server stops, and no request is left open.
    server.stop();
    for (int i = 0; i < 20 && tw::WebClient::Main().activeCount() > 0; ++i) step();
    EXPECT_EQ(tw::WebClient::Main().activeCount(), 0);

    for (const auto& change : changes(before, snapshot(stage->root, stage->app)))
        ADD_FAILURE() << "outside the app data folder: " << change;
    for (const auto& p : stage->forbidden) EXPECT_FALSE(exists(p)) << p;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileContentTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
