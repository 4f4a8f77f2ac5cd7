/*
 * Checks how PoolManager lends out objects made from templates and takes them back when their
 * lifetime, sound or particles have ended. A record returned by CreateFromPool or by a Create
 * helper points to its object through transform, and a check loop looks for records that are
 * finished. That loop first checks 1.5 s after it starts and then once a second, so the waiting
 * times in the tests are chosen to fall just before or just after a check. Returned objects are
 * deactivated and wait in the list of their template's pool.
 */
#include "services/PoolManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/tasks/Time.h"
#include "services/PoolParticleDestroy.h"
#include "services/PoolSoundDestroy.h"
#include "support/EngineFixture.h"

namespace tw {
namespace {

// Stands in for a particle system that is alive until told otherwise.
class TestParticles : public Component, public PooledParticles {
public:
    bool alive = true;
    bool IsAlive() const override { return alive; }
};

// Headless audio: a clip ends on the engine clock.
class PoolManagerTest : public test::AudioFixture {
protected:
    PoolManagerTest() : AudioFixture(AudioOutput::None) {}
    void SetUp() override {
        AudioFixture::SetUp();
        RegisterAudioComponents();
        // The burst template names this component by string, so the name is registered before the
        // template is parsed.
        ComponentRegistry::Add<TestParticles>("TestParticles");
        plain = Template::ParseText(R"({"name": "plain"})", "plain");
        click = Template::ParseText(
            R"({"name": "click", "components": [{"type": "AudioSource", "playOnAwake": false}]})", "click");
        burst = Template::ParseText(R"({"name": "burst", "components": [{"type": "TestParticles"}],
                                        "children": [{"name": "sparks", "components": [{"type": "TestParticles"}]}]})",
                                    "burst");
        pools = std::make_unique<PoolManager>();
        pools->InitPoolManager();
        step();
    }
    void TearDown() override {
        // The pool manager is released while the engine is still up.
        pools.reset();
        AudioFixture::TearDown();
    }
    // 50 ms frames until `seconds` of clock time have passed.
    void runSeconds(double seconds) { run(seconds * 1000.0, 50.0); }
    // Counts the objects waiting for reuse; those in use are tracked in listRuningPools instead.
    size_t idleCount(const TemplatePtr& tpl) { return pools->dictPools[pools->TemplateId(tpl)].poolObjList.size(); }

    TemplatePtr plain, click, burst;
    std::unique_ptr<PoolManager> pools;
};

TEST_F(PoolManagerTest, IdleObjectsAreReusedInTheOrderTheyCameBack) {
    auto longer = pools->CreateFromPool<PoolBase>(plain, {1, 0, 0}, glm::quat(1, 0, 0, 0), 2.f);
    auto shorter = pools->CreateFromPool<PoolBase>(plain, {2, 0, 0}, glm::quat(1, 0, 0, 0), 1.f);
    // Plain pointers are enough to compare identities later, because pooled objects are
    // deactivated and not destroyed.
    GameObject* a = longer->transform.get();
    GameObject* b = shorter->transform.get();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "two objects in use at once are two objects";
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 0));

    // With checks at 1.5 s and 2.5 s, the object with a lifetime of 1 s comes back at the first
    // and the one with 2 s at the second, so b is ahead of a in the idle list.
    runSeconds(2.8);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(idleCount(plain), 2u);
    EXPECT_TRUE(pools->listRuningPools.empty());

    auto first = pools->CreateFromPool<PoolBase>(plain, {5, 0, 0}, rotation::FromEuler({0, 90, 0}), 1.f);
    auto second = pools->CreateFromPool<PoolBase>(plain, {6, 0, 0}, glm::quat(1, 0, 0, 0), 1.f);
    EXPECT_EQ(first->transform.get(), b) << "the shorter one came back first";
    EXPECT_EQ(second->transform.get(), a);
    EXPECT_TRUE(b->activeSelf());
    // A reused object has to take the position and rotation of the new request, not keep those of
    // its former use.
    EXPECT_EQ(b->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_NEAR(b->transform().eulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(idleCount(plain), 0u);
}

TEST_F(PoolManagerTest, ASoundReturnsAtTheFirstCheckAfterItStopsPlaying) {
    auto shortSound = PoolSoundDestroy::Create(click, 8.f);
    auto longSound = PoolSoundDestroy::Create(click, {0, 0, 0}, glm::quat(1, 0, 0, 0), 8.f);
    ASSERT_TRUE(shortSound && longSound);
    // The overload without a position places the object at (1, 1, 1).
    EXPECT_EQ(shortSound->transform->transform().position(), glm::vec3(1, 1, 1));
    auto* quick = shortSound->transform->GetComponent<AudioSource>();
    auto* slow = longSound->transform->GetComponent<AudioSource>();
    ASSERT_EQ(shortSound->sound.get(), quick);
    // The clips last 0.2 s and 2.2 s against a lifetime of 8 s, so it is the end of playback that
    // sends these objects back.
    quick->clip = test::SineClip(440, 0.2);
    slow->clip = test::SineClip(440, 2.2);
    quick->Play();
    slow->Play();

    runSeconds(1.4);
    EXPECT_TRUE(shortSound->transform->activeSelf()) << "the loop's first check comes 1.5 s after it starts";
    // At 1.6 s the first check has passed: the short clip had ended by then, the long one had not.
    runSeconds(0.2);
    EXPECT_FALSE(shortSound->transform->activeSelf());
    EXPECT_TRUE(longSound->transform->activeSelf());
    runSeconds(0.8);
    EXPECT_TRUE(longSound->transform->activeSelf()) << "stopped at 2.2 s, checked at 2.5 s";
    runSeconds(0.2);
    EXPECT_FALSE(longSound->transform->activeSelf());
}

TEST_F(PoolManagerTest, ASoundObjectWithoutAnAudioSourceIsDoneAtTheFirstCheck) {
    auto record = PoolSoundDestroy::Create(plain, 8.f);
    EXPECT_FALSE(record->sound);
    // With no source there is nothing to wait for, so the object goes back at 1.5 s despite its
    // lifetime of 8 s.
    runSeconds(1.6);
    EXPECT_FALSE(record->transform->activeSelf());
}

TEST_F(PoolManagerTest, LifeCheckingReturnsAnEffectOnceAllItsParticlesHaveDied) {
    auto checked = PoolParticleDestroy::Create(burst, true, 8.f);
    auto unchecked = PoolParticleDestroy::Create(burst, false, {0, 0, 0}, glm::quat(1, 0, 0, 0), 8.f);
    ASSERT_EQ(checked->pars.size(), 2u) << "the object's own system and its child's";
    EXPECT_TRUE(unchecked->pars.empty());
    // The particles of both effects are ended alike, so that the life checking flag is what makes
    // the difference below.
    for (GameObject* object : {checked->transform.get(), unchecked->transform.get()}) {
        std::vector<TestParticles*> systems;
        object->GetComponentsInChildren<TestParticles>(systems);
        for (auto* s : systems) s->alive = false;
    }
    runSeconds(1.6);
    EXPECT_FALSE(checked->transform->activeSelf());
    EXPECT_TRUE(unchecked->transform->activeSelf());
    // This brings the clock to 8.4 s: the lifetime of 8 s is over, but the next check comes at 8.5
    // s, which the last 0.2 s run past.
    runSeconds(6.8);
    EXPECT_TRUE(unchecked->transform->activeSelf()) << "without life checking it waits for its lifetime";
    runSeconds(0.2);
    EXPECT_FALSE(unchecked->transform->activeSelf());
}

TEST_F(PoolManagerTest, ADestroyedParticleSystemCountsAsNotAlive) {
    auto record = PoolParticleDestroy::Create(burst, true, 8.f);
    // The object's own system ends by its flag and the child's by being destroyed; the record
    // still lists the destroyed one, which must not keep the effect in use.
    record->transform->GetComponent<TestParticles>()->alive = false;
    DestroyImmediate(record->transform->Find("sparks"));
    runSeconds(1.6);
    EXPECT_FALSE(record->transform->activeSelf());
}

TEST_F(PoolManagerTest, TheCheckLoopRunsOnlyWhileObjectsAreInUse) {
    EXPECT_FALSE(pools->runing);
    auto record = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    EXPECT_TRUE(pools->runing);
    runSeconds(1.6);
    EXPECT_FALSE(record->transform->activeSelf());
    EXPECT_FALSE(pools->runing);

    // The loop ended by itself once nothing was in use, so taking an object has to start it again.
    auto again = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    EXPECT_EQ(again->transform.get(), record->transform.get());
    EXPECT_TRUE(pools->runing);
    runSeconds(1.6);
    EXPECT_FALSE(again->transform->activeSelf());
}

TEST_F(PoolManagerTest, WithPoolingOffObjectsAreMadeNewAndDestroyedWhenDone) {
    // With _isOpen off, an object is still timed by the check loop, but at its end it is destroyed
    // and does not enter the idle list.
    pools->_isOpen = false;
    auto first = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    // A Ref turns false when its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> object = first->transform;
    runSeconds(1.6);
    EXPECT_FALSE(object) << "destroyed, not pooled";
    EXPECT_EQ(idleCount(plain), 0u);
    auto second = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    EXPECT_TRUE(second->transform);
}

TEST_F(PoolManagerTest, AnIdleObjectDestroyedElsewhereIsNotHandedOut) {
    auto record = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    runSeconds(1.6);
    ASSERT_EQ(idleCount(plain), 1u);
    // The pool is not told about this, so the next request has to pass over the dead idle object
    // and supply a live one.
    DestroyImmediate(record->transform.get());
    auto fresh = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    ASSERT_TRUE(fresh->transform);
    EXPECT_TRUE(fresh->transform->activeSelf());
}

TEST_F(PoolManagerTest, TheLoopStartsAgainWhenItsHostWasDestroyed) {
    auto record = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    GameObject* host = SceneManager::DontDestroyScene()->Find("PoolManager");
    ASSERT_NE(host, nullptr);
    // The check loop is hosted by this object, so it dies here with one record still in use.
    DestroyImmediate(host);
    // This request brings the loop back, and the new loop must also finish the record left over
    // from the old one.
    auto other = pools->CreateFromPool<PoolBase>(plain, {}, glm::quat(1, 0, 0, 0), 0.5f);
    runSeconds(1.6);
    EXPECT_FALSE(record->transform->activeSelf());
    EXPECT_FALSE(other->transform->activeSelf());
}

} // namespace
} // namespace tw
