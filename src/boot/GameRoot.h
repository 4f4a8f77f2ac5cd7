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
    bool booting_ = false;
};
