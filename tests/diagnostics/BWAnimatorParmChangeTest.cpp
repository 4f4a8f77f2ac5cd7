#include "diagnostics/BWAnimatorParmChange.h"
#include "platform/core/Template.h"
#include "platform/ui/UIRegistration.h"
#include "support/EngineFixture.h"

namespace {

// A star that pops when "starScale" becomes 1; the pop state sets the parameters listed for the test.
std::string starWith(const std::string& popBehaviour) {
    return R"({"name": "Star", "components": [{"type": "Animator", "controller": {
        "parameters": [{"name": "starScale", "type": "int"}, {"name": "glow", "type": "float"},
                       {"name": "lit", "type": "bool"}, {"name": "other", "type": "int"}],
        "states": [{"name": "Idle"},
                   {"name": "Pop", "length": 0.3, "behaviours": [)" +
           popBehaviour + R"(]},
                   {"name": "Rest"}],
        "transitions": [{"from": "Idle", "to": "Pop", "conditions": [{"parameter": "starScale", "mode": "equals", "threshold": 1}]},
                        {"from": "Pop", "to": "Rest", "hasExitTime": true, "exitTime": 1},
                        {"from": "Rest", "to": "Pop", "conditions": [{"parameter": "starScale", "mode": "equals", "threshold": 1}]}]}}]})";
}

class BWAnimatorParmChangeTest : public tw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tw::RegisterUIComponents();
        BWAnimatorParmChange::Register();
    }
    tw::Animator* make(const std::string& behaviour) {
        return tw::Template::Instantiate(tw::Template::ParseText(starWith(behaviour), "star"))
            ->GetComponent<tw::Animator>();
    }
};

TEST_F(BWAnimatorParmChangeTest, EnteringSetsTheEnterListsAndTheLaterOfTwoEntriesWins) {
    tw::Animator* a = make(R"({"type": "BWAnimatorParmChange",
        "BoolEnter": [{"name": "lit", "data": true}],
        "FloatEnter": [{"name": "glow", "data": 0.5}, {"name": "glow", "data": 2.5}],
        "IntEnter": [{"name": "other", "data": 7}, {"name": "starScale", "data": 0}, {"name": "other", "data": 9}]})");
    step();
    a->SetInteger("starScale", 1);
    step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Pop");
    EXPECT_TRUE(a->GetBool("lit"));
    EXPECT_FLOAT_EQ(a->GetFloat("glow"), 2.5f);
    EXPECT_EQ(a->GetInteger("other"), 9);
    // The pop resets its own trigger value, so the code that set it never has to.
    EXPECT_EQ(a->GetInteger("starScale"), 0);
    run(400);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Rest");
    // And it can pop again the next time the value is set.
    a->SetInteger("starScale", 1);
    step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Pop");
}

TEST_F(BWAnimatorParmChangeTest, LeavingSetsTheExitListsInBoolFloatIntOrder) {
    tw::Animator* a = make(R"({"type": "BWAnimatorParmChange",
        "BoolExit": [{"name": "lit", "data": true}], "FloatExit": [{"name": "glow", "data": 1}],
        "IntExit": [{"name": "starScale", "data": 0}, {"name": "other", "data": 4}]})");
    step();
    a->SetInteger("starScale", 1);
    step();
    // Nothing on the way in.
    EXPECT_FALSE(a->GetBool("lit"));
    EXPECT_EQ(a->GetInteger("starScale"), 1);
    run(400);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Rest");
    EXPECT_TRUE(a->GetBool("lit"));
    EXPECT_FLOAT_EQ(a->GetFloat("glow"), 1.f);
    EXPECT_EQ(a->GetInteger("starScale"), 0);
    EXPECT_EQ(a->GetInteger("other"), 4);
}

TEST_F(BWAnimatorParmChangeTest, EmptyListsSetNothingAndUnknownNamesOnlyWarn) {
    tw::Animator* a = make(R"({"type": "BWAnimatorParmChange", "IntEnter": [{"name": "nothere", "data": 1}]})");
    step();
    a->SetInteger("starScale", 1);
    a->SetFloat("glow", 3);
    step();
    run(400);
    EXPECT_EQ(a->GetInteger("starScale"), 1);
    EXPECT_FLOAT_EQ(a->GetFloat("glow"), 3.f);
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Star: animator parameter \"nothere\" does not exist"));
}

TEST_F(BWAnimatorParmChangeTest, AFieldOfTheWrongShapeIsATemplateError) {
    EXPECT_THROW(make(R"({"type": "BWAnimatorParmChange", "IntEnter": [{"name": "other", "data": 1.5}]})"),
                 tw::TemplateError);
    EXPECT_THROW(make(R"({"type": "BWAnimatorParmChange", "IntEnters": []})"), tw::TemplateError);
}

} // namespace
