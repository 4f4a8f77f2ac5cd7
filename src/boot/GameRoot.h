// The boot entry: settles the boot configuration (packaged, remote and cached game.json) and hands over to the
// start-up sequence. Lives on the splash screen's persistent object for the whole process.
#pragma once

#include "platform/core/Component.h"
#include "platform/tasks/Task.h"

#include <cstdint>
#include <string>

class GameRoot : public tw::Component {
public:
    static inline GameRoot* inst = nullptr;

    // Class-wide state, written by the boot routine and read by the start-up sequence.
    static inline int32_t build_ver = -1;
    static inline std::string build_gameJson;
    static inline int32_t curr_ver = -1;
    static inline int32_t hotver = -1;
    static inline std::string gameJsonTxt;
    // SHA-256 of the packaged game.json: tells one app build's packaged data from another's.
    static inline std::string build_digest;
    // Why the start stopped (shown in the dialog, and on stderr by a headless run); empty while none did.
    static inline std::string failure;

    // The packaged configuration is at least as new as the one in force.
    static bool isBuildVer() { return curr_ver == -1 || build_ver >= curr_ver; }

    // The three keys of a game.json that the boot reads.
    struct Document {
        std::string state;
        int32_t hotProject = -1;
        std::string datas;
    };
    // The document test: the body names the quoted word suc somewhere, before any parsing.
    static bool PassesDocumentTest(const std::string& body);
    // Throws on a document that is not an object with a string "state" and, when that is "suc", an integer
    // "HotProject" and a "datas" object.
    static Document ReadDocument(const std::string& body);

    // Stops the start: logs the reason, keeps it in `failure` and shows the dialog for its kind.
    static void FailStart(int32_t kind, const std::string& reason);

    // Runs the boot routine again from the start (the retry of the network-error dialog).
    void Reboot();
    bool booting() const { return booting_; }
    // Back to the class defaults.
    static void ResetState();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    tw::Task<void> BootRoutine();
    // Whether every boot resource that a newer release moves to the content side is in the cache and passes
    // its digest, downloading what is missing. Logs what is not.
    static tw::Task<bool> ReleaseIsComplete(int32_t version, std::string datas);
    bool booting_ = false;
};
