/*
 * Checks the queue that carries text messages to components by object name and operation. The
 * fixture adds the message module to the engine and registers member functions of the two receiver
 * types under operation names. A test then creates an object, posts to its name and steps the
 * engine, which is when delivery happens. Receivers keep what reaches them in got, and the tests
 * compare that and the log with what was posted.
 */
#include "platform/native/NativeMessages.h"

#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw {
namespace {

class TextReceiver : public Component {
public:
    std::vector<NativeMessages::Text> got;
    void Take(const NativeMessages::Text& text) { got.push_back(text); }
    // Throws into the code that delivers, so that a test can see the error logged with its text
    // and the message behind it still arriving.
    void Fail(const NativeMessages::Text&) { throw std::runtime_error("receiver broke"); }
};

// Has no registration of its own. The fixture registers Take for TextReceiver, so a message that
// arrives here shows that a registration covers derived types too.
class DerivedReceiver : public TextReceiver {};

class PlainReceiver : public Component {
public:
    std::vector<std::string> got;
    // Takes a plain string where TextReceiver takes an optional one, so an absent text has to be
    // turned into an empty string on the way here.
    void Take(const std::string& text) {
        got.push_back(text);
        // A message sent while messages are delivered waits for the next frame.
        if (text == "echo") NativeMessages::Post(name(), "Take", std::string("echoed"));
    }
};

class NativeMessagesTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->addModule(&NativeMessages::Module());
        NativeMessages::Register<TextReceiver>("Take", &TextReceiver::Take);
        NativeMessages::Register<TextReceiver>("Fail", &TextReceiver::Fail);
        NativeMessages::Register<PlainReceiver>("Take", &PlainReceiver::Take);
    }
};

TEST_F(NativeMessagesTest, DeliversBetweenFramesNotWhenPosted) {
    auto* r = GameObject::Create("Receiver")->AddComponent<TextReceiver>();
    NativeMessages::Post("Receiver", "Take", std::string("hello"));
    EXPECT_TRUE(r->got.empty());
    EXPECT_EQ(NativeMessages::PendingCount(), 1);
    step();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0], std::optional<std::string>("hello"));
    EXPECT_EQ(NativeMessages::PendingCount(), 0);
}

TEST_F(NativeMessagesTest, GoesToTheFirstActiveObjectOfThatNameAlsoAmongSurvivors) {
    // The hidden object is created first under the same name. A lookup that took the first match
    // without asking whether it is active would choose it, and live would get nothing.
    auto* hidden = GameObject::Create("AdsManager")->AddComponent<TextReceiver>();
    hidden->gameObject().SetActive(false);
    GameObject* kept = GameObject::Create("AdsManager");
    kept->DontDestroyOnLoad();
    auto* live = kept->AddComponent<TextReceiver>();
    NativeMessages::Post("AdsManager", "Take", std::string("x"));
    step();
    EXPECT_TRUE(hidden->got.empty());
    EXPECT_EQ(live->got.size(), 1u);
}

TEST_F(NativeMessagesTest, EveryComponentThatRegisteredTheOperationReceivesIt) {
    GameObject* o = GameObject::Create("Receiver");
    auto* a = o->AddComponent<TextReceiver>();
    auto* b = o->AddComponent<DerivedReceiver>();
    auto* c = o->AddComponent<PlainReceiver>();
    NativeMessages::Post("Receiver", "Take", std::string("m"));
    step();
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_EQ(b->got.size(), 1u);
    EXPECT_EQ(c->got, std::vector<std::string>{"m"});
}

TEST_F(NativeMessagesTest, AnAbsentTextStaysAbsentOrReadsAsEmpty) {
    GameObject* o = GameObject::Create("Receiver");
    auto* a = o->AddComponent<TextReceiver>();
    auto* b = o->AddComponent<PlainReceiver>();
    NativeMessages::Post("Receiver", "Take", std::nullopt);
    step();
    ASSERT_EQ(a->got.size(), 1u);
    EXPECT_FALSE(a->got[0].has_value());
    EXPECT_EQ(b->got, std::vector<std::string>{""});
}

TEST_F(NativeMessagesTest, MissingReceiversAreLoggedAndIgnored) {
    GameObject::Create("Receiver")->AddComponent<PlainReceiver>();
    // The first message fails on the object name and the second on the operation. Each is dropped
    // with its own warning, and step returns normally.
    NativeMessages::Post("Nobody", "Take", std::string("a"));
    NativeMessages::Post("Receiver", "Unknown", std::string("b"));
    step();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Native message Take for \"Nobody\": no active object of that name"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Native message Unknown for \"Receiver\": no component receives it"));
}

TEST_F(NativeMessagesTest, AFailingReceiverIsLoggedAndLaterMessagesStillArrive) {
    auto* r = GameObject::Create("Receiver")->AddComponent<TextReceiver>();
    // The failing message goes in first, so the one behind it arrives only if the exception ends a
    // single delivery and not the whole round.
    NativeMessages::Post("Receiver", "Fail", std::string("a"));
    NativeMessages::Post("Receiver", "Take", std::string("b"));
    step();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Receiver: receiver broke"));
    EXPECT_EQ(r->got.size(), 1u);
}

TEST_F(NativeMessagesTest, MessagesSentDuringDeliveryWaitForTheNextFrame) {
    auto* r = GameObject::Create("Receiver")->AddComponent<PlainReceiver>();
    NativeMessages::Post("Receiver", "Take", std::string("echo"));
    step();
    EXPECT_EQ(r->got, std::vector<std::string>{"echo"});
    step();
    EXPECT_EQ(r->got, (std::vector<std::string>{"echo", "echoed"}));
}

} // namespace
} // namespace tw
