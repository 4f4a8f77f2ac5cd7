#include "progress/UserDataManager.h"

#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/tasks/Waits.h"
#include "resources/AsyncExtensionTask.h"
#include "resources/Functions.h"

#include <optional>

UserDataManager::~UserDataManager() {
    if (inst == this) inst = nullptr;
}

tw::Task<void> UserDataManager::InitUserDataManager() {
    inst = this;
    co_await LoadUser();
}

tw::Task<void> UserDataManager::LoadUser() {
    tw::Ref<UserDataManager> self(this);
    const std::string url = Functions::GetLocalPath() + "/" + saveFile;
    auto request = co_await AsyncExtensionTask::SendWebRequest(url);
    if (!self) co_return;
    std::optional<UserData> read;
    if (request->success()) {
        std::vector<uint8_t> bytes = request->bytes();
        Functions::dllJie(bytes);
        try {
            tw::Json json = tw::ParseJson(std::string(bytes.begin(), bytes.end()));
            // A record written as null holds nothing: it counts as no record at all.
            if (json.is_null())
                tw::Log::Info("本地没有玩家数据：the record is null," + url);
            else
                read = UserData::FromJson(json);
        } catch (const std::exception& e) {
            tw::Log::Error(std::string("user : loaderror - ") + e.what());
        }
    } else {
        tw::Log::Info("本地没有玩家数据：" + request->error() + "," + url);
    }
    request->Dispose();
    _userData = read ? std::move(*read) : UserData{};
    Save(false);
}

void UserDataManager::Save(bool must) {
    if (!needWrite && !must) return;
    std::string json = _userData.ToJson();
    std::vector<uint8_t> bytes(json.begin(), json.end());
    Functions::dllJia(bytes);
    needWrite = !Functions::StreamWriter(Functions::GetLocalPath() + "/" + saveFile, bytes);
}

void UserDataManager::delaySave() {
    // Unscaled time, like the wait itself: a paused game still saves, and the two never disagree.
    const double now = tw::Time::unscaledTime();
    if (now < delaySaveTime) return;
    needWrite = true;
    delaySaveTime = now + 5;
    // Runs on by itself once this task object is dropped; nobody awaits it.
    [[maybe_unused]] tw::Task<void> pending = SaveAfterDelay();
}

tw::Task<void> UserDataManager::SaveAfterDelay() {
    tw::Ref<UserDataManager> self(this);
    co_await tw::WaitMilliseconds(5000);
    if (self) Save(false);
}
