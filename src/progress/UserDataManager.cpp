#include "progress/UserDataManager.h"

#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/tasks/Waits.h"
#include "resources/AsyncExtensionTask.h"
#include "resources/Functions.h"

#include <optional>

namespace {

// Names tried for the kept bytes of an unreadable record before giving up.
constexpr int kKeptNames = 1000;

std::string recordPath(const std::string& saveFile) { return Functions::GetLocalPath() + "/" + saveFile; }

} // namespace

const size_t UserDataManager::kMaxRecordBytes = tw::WebRequest::kDefaultMaxBodyBytes;

UserDataManager::~UserDataManager() {
    if (inst == this) inst = nullptr;
}

tw::Task<void> UserDataManager::InitUserDataManager() {
    inst = this;
    co_await LoadUser();
}

tw::Task<void> UserDataManager::LoadUser() {
    tw::Ref<UserDataManager> self(this);
    const std::string url = recordPath(saveFile);
    auto request = co_await AsyncExtensionTask::SendWebRequest(url);
    if (!self) co_return;
    std::optional<UserData> read;
    originalToKeep_ = false;
    keptOriginal_.clear();
    if (request->success()) {
        std::vector<uint8_t> bytes = request->bytes();
        Functions::dllJie(bytes);
        try {
            tw::OrderedJson json = tw::ParseOrderedJson(std::string(bytes.begin(), bytes.end()));
            // A record written as null holds nothing: it counts as no record at all.
            if (json.is_null()) {
                tw::Log::Info("本地没有玩家数据：the record is null," + url);
            } else {
                UserData::Read result = UserData::FromJson(json);
                for (const std::string& problem : result.problems) tw::Log::Warning(problem);
                originalToKeep_ = !result.problems.empty();
                read = std::move(result.data);
            }
        } catch (const std::exception& e) {
            tw::Log::Error(std::string("user : loaderror - ") + e.what());
            originalToKeep_ = true;
        }
    } else {
        tw::Log::Info("本地没有玩家数据：" + request->error() + "," + url);
        // There but not readable (too large, no permission): it is not the player's to lose either.
        originalToKeep_ = Functions::FileExists(url);
    }
    request->Dispose();
    _userData = read ? std::move(*read) : UserData{};
    Save(false);
}

void UserDataManager::KeepOriginalBeforeWriting(const std::string& why) {
    tw::Log::Warning(why);
    if (keptOriginal_.empty()) originalToKeep_ = true;
}

bool UserDataManager::keepOriginal() {
    const std::string record = Functions::ReplaceFileStart(recordPath(saveFile));
    std::string error;
    std::optional<tw::files::Bytes> bytes = tw::files::ReadAll(record, &error);
    // Gone, or empty: there is nothing to keep.
    if (!bytes || bytes->empty()) {
        originalToKeep_ = false;
        return true;
    }
    const std::string base = record + ".unreadable";
    for (int n = 0; n < kKeptNames; ++n) {
        const std::string path = n == 0 ? base : base + "." + std::to_string(n);
        if (tw::files::Exists(path)) continue;
        if (!tw::files::WriteAtomic(path, *bytes, &error)) {
            tw::Log::Error("user : the unreadable record cannot be kept as " + path + ": " + error);
            return false;
        }
        tw::Log::Warning("user : the record that did not read whole is kept as " + path);
        keptOriginal_ = path;
        originalToKeep_ = false;
        return true;
    }
    tw::Log::Error("user : no free name to keep the unreadable record beside " + record);
    return false;
}

void UserDataManager::Save(bool must) {
    if (!needWrite && !must) return;
    // The record the player had is kept before anything is written over it; if it cannot be, nothing is.
    if (originalToKeep_ && !keepOriginal()) return;
    std::string json = _userData.ToJson();
    if (json.size() > kMaxRecordBytes && !_userData.unknownMembers.empty()) {
        tw::Log::Warning(
            "user : the record is too large with the members this version does not know; they are dropped");
        _userData.unknownMembers = tw::OrderedJson::object();
        json = _userData.ToJson();
    }
    if (json.size() > kMaxRecordBytes) {
        tw::Log::Error("user : the record (" + std::to_string(json.size()) + " bytes) is larger than the " +
                       std::to_string(kMaxRecordBytes) + " the game reads; it is not written");
        return;
    }
    std::vector<uint8_t> bytes(json.begin(), json.end());
    Functions::dllJia(bytes);
    needWrite = !Functions::StreamWriter(recordPath(saveFile), bytes);
}

void UserDataManager::delaySave() {
    // Unscaled time, like the wait itself: a paused game still saves, and the two never disagree.
    const double now = tw::Time::unscaledTime();
    // Marked even while a save is pending: a save in between (a focus loss) clears the mark, and the pending
    // one must still write this change.
    needWrite = true;
    if (now < delaySaveTime) return;
    delaySaveTime = now + 5;
    // Runs on by itself once this task object is dropped; nobody awaits it.
    [[maybe_unused]] tw::Task<void> pending = SaveAfterDelay();
}

tw::Task<void> UserDataManager::SaveAfterDelay() {
    tw::Ref<UserDataManager> self(this);
    co_await tw::WaitMilliseconds(5000);
    if (self) Save(false);
}
