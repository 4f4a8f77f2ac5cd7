/*
 * Checks how JSON text becomes live game objects: the text is parsed into a template node, and
 * instantiating the node builds the object tree, fills the component fields and binds references
 * between objects. A small Mover component with fields of several kinds serves as the target. The
 * fixture registers its type and a layer name before each test, since the templates refer to both
 * by name, and empties the shared template library afterwards. The last test feeds in broken
 * templates and expects an error that leaves the scene as it was.
 */
#include "platform/core/Template.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

namespace tw {
namespace {

class Mover : public Component {
public:
    float speed = 1.f;
    std::string label;
    glm::vec3 direction{0.f};
    Ref<GameObject> target;
    Ref<Mover> partner;
    TemplatePtr spawn;
    // Notes the state of target at the moment of Awake. A look at target after instantiation could
    // not tell whether it was bound before or after Awake ran.
    bool targetBoundAtAwake = false;
    // Lists the names a template may set. A key that is not listed is refused with "no field", and
    // targetBoundAtAwake is left out, so no template can set it.
    static void Fields(FieldTable<Mover>& f) {
        f.field("speed", &Mover::speed)
            .field("label", &Mover::label)
            .field("direction", &Mover::direction)
            .field("target", &Mover::target)
            .field("partner", &Mover::partner)
            .field("spawn", &Mover::spawn);
    }
    void Awake() override { targetBoundAtAwake = static_cast<bool>(target); }
};

class TemplateTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Add<Mover>("Mover");
        // The tree below names this layer, and the first test expects it to come out as number 8.
        Layers::Define(8, "star");
    }
    void TearDown() override {
        // The library is reached through static calls and outlives the fixture, so a "star" left
        // in it would carry over into the next test.
        TemplateLibrary::Clear();
        EngineFixture::TearDown();
    }
};

// Reference paths are relative to the object that holds the component: "Arm/Hand" is a grandchild
// of Root. The direction mixes upper and lower case keys and leaves out z.
const char* kTree = R"({
  "name": "Root", "layer": "star", "position": [1, 2, 3],
  "components": [ { "type": "Mover", "speed": 2.5, "label": "root", "direction": {"X": 1, "y": 2},
                    "target": {"ref": "Arm/Hand"}, "partner": {"ref": "Arm"} } ],
  "children": [
    { "name": "Arm", "rotation": [0, 90, 0],
      "components": [ { "type": "Mover", "speed": 4 } ],
      "children": [ { "name": "Hand", "active": false } ] }
  ]
})";

TEST_F(TemplateTest, InstantiationBuildsTheTreeSetsFieldsAndBindsReferencesBeforeAwake) {
    auto node = Template::ParseText(kTree, "tree.tpl");
    GameObject* root = Template::Instantiate(node);
    auto* m = root->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->label, "root");
    // "X" and "y" are both accepted, and the missing z stays 0.
    EXPECT_EQ(m->direction, glm::vec3(1, 2, 0));
    EXPECT_EQ(m->target.get(), root->Find("Arm/Hand"));
    // The reference names the object Arm, but the field wants a Mover, so it is bound to the Mover
    // on that object.
    EXPECT_EQ(m->partner.get(), root->Find("Arm")->GetComponent<Mover>());
    EXPECT_TRUE(m->targetBoundAtAwake);
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(root->Find("Arm/Hand")->activeSelf());
}

TEST_F(TemplateTest, TwoInstancesAreIndependentAndACopyReinstantiatesTheTemplate) {
    auto node = Template::ParseText(kTree, "tree.tpl");
    GameObject* a = Template::Instantiate(node);
    a->GetComponent<Mover>()->speed = 99;
    GameObject* b = Instantiate(*a);
    EXPECT_EQ(b->name(), "Root(Clone)");
    // The copy has 2.5 from the template, not the 99 set on the live object, so the changed state
    // of the original is not carried over.
    EXPECT_FLOAT_EQ(b->GetComponent<Mover>()->speed, 2.5f);
    // The reference leads into the copy's own tree and not back to a's hand.
    EXPECT_EQ(b->GetComponent<Mover>()->target.get(), b->Find("Arm/Hand"));
}

TEST_F(TemplateTest, NamedTemplatesServeAsChildrenAndAsFields) {
    TemplateLibrary::Add("star", Template::ParseText(R"({"name": "Star", "components": [{"type": "Mover"}]})", "star"));
    auto node = Template::ParseText(R"({"name": "Level", "components": [{"type": "Mover", "spawn": "star"}],
        "children": [{"template": "star", "name": "First"}]})",
                                    "level");
    GameObject* level = Template::Instantiate(node);
    // The child is found under "First", so the name given beside "template" wins over the
    // template's own "Star", while the Mover still comes from the template.
    EXPECT_NE(level->Find("First")->GetComponent<Mover>(), nullptr);
    auto* m = level->GetComponent<Mover>();
    ASSERT_TRUE(m->spawn);
    GameObject* spawned = Template::Instantiate(m->spawn, level);
    EXPECT_EQ(spawned->parent(), level);
}

TEST_F(TemplateTest, MalformedTemplatesAreRefusedWithTheirSourceAndLeaveNothingBehind) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "x", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"name": "x", "components": [{"type": "Mover", "nofield": 1}]})", "no field \"nofield\""},
        {R"({"name": "x", "components": [{"type": "Mover", "target": {"ref": "Missing"}}]})",
         "no object at \"Missing\""},
        {R"({"name": "x", "components": [{"type": "Mover", "speed": "fast"}]})", "expected a number"},
        {R"({"name": "x", "layer": "lava"})", "unknown layer"},
        {R"([1, 2])", "must be an object"},
        {R"({"name": )", "broken.tpl"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A root object left over from a half-built tree would raise this count.
        int before = SceneManager::GetActiveScene()->rootCount();
        try {
            // Parsing and instantiating share one try block, so a case passes whichever of the two
            // throws. The last case is cut-off JSON, where only the source name is looked for in
            // the message.
            Template::Instantiate(Template::ParseText(c.json, "broken.tpl"));
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), before);
    }
}

} // namespace
} // namespace tw
