// An animator state behaviour that sets lists of animator parameters to fixed values when its state is
// entered and when it is left, so an animation can set or reset its own parameters without code.
#pragma once

#include "platform/json/Json.h"
#include "platform/ui/Animator.h"

#include <cstdint>
#include <string>
#include <vector>

// Holds one boolean parameter: the animator parameter's name and the value to give it. FloatData
// and IntData repeat this shape for the other two kinds, because the animator has a separate
// setter for each.
struct BoolData {
    std::string name;
    bool data = false;
};
struct FloatData {
    std::string name;
    float data = 0.f;
};
struct IntData {
    std::string name;
    int32_t data = 0;
};

// Maps the JSON keys to the members, so an entry reads {"name": "open", "data": true}. The
// specialisation has to stand before the first use that needs it, which is why the three come
// ahead of the behaviour class.
template <> struct tw::JsonRecord<BoolData> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("name", &BoolData::name), tw::JsonField("data", &BoolData::data));
};
template <> struct tw::JsonRecord<FloatData> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("name", &FloatData::name), tw::JsonField("data", &FloatData::data));
};
template <> struct tw::JsonRecord<IntData> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("name", &IntData::name), tw::JsonField("data", &IntData::data));
};

class BWAnimatorParmChange : public tw::StateMachineBehaviour {
public:
    // The lists of the exit group are applied in OnStateExit, those of the enter group in
    // OnStateEnter. An empty list changes nothing.
    std::vector<BoolData> BoolExit;
    std::vector<FloatData> FloatExit;
    std::vector<IntData> IntExit;
    std::vector<BoolData> BoolEnter;
    std::vector<FloatData> FloatEnter;
    std::vector<IntData> IntEnter;

    // These strings are the field names under which templates fill the lists; renaming one breaks
    // the data that uses it.
    static void Fields(tw::FieldTable<BWAnimatorParmChange>& f) {
        f.field("BoolExit", &BWAnimatorParmChange::BoolExit);
        f.field("FloatExit", &BWAnimatorParmChange::FloatExit);
        f.field("IntExit", &BWAnimatorParmChange::IntExit);
        f.field("BoolEnter", &BWAnimatorParmChange::BoolEnter);
        f.field("FloatEnter", &BWAnimatorParmChange::FloatEnter);
        f.field("IntEnter", &BWAnimatorParmChange::IntEnter);
    }
    static void Register();

    void OnStateEnter(tw::Animator& animator, const tw::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(tw::Animator& animator, const tw::AnimatorStateInfo& state, int layerIndex) override;

private:
    // Static because it works only on the lists it is given, which lets enter and exit share it.
    static void apply(tw::Animator& animator, const std::vector<BoolData>& bools, const std::vector<FloatData>& floats,
                      const std::vector<IntData>& ints);
};
