/*
 * Writes preset parameter values into an animator when a state is entered or left. Both callbacks
 * pass their own three lists to one shared helper.
 */
#include "diagnostics/BWAnimatorParmChange.h"

void BWAnimatorParmChange::Register() {
    tw::StateMachineBehaviourRegistry::Add<BWAnimatorParmChange>("BWAnimatorParmChange");
}

void BWAnimatorParmChange::apply(tw::Animator& animator, const std::vector<BoolData>& bools,
                                 const std::vector<FloatData>& floats, const std::vector<IntData>& ints) {
    // Entries are applied in list order, so if a name occurs twice in one list the later value
    // stands.
    for (const auto& b : bools) animator.SetBool(b.name, b.data);
    for (const auto& f : floats) animator.SetFloat(f.name, f.data);
    for (const auto& i : ints) animator.SetInteger(i.name, i.data);
}

void BWAnimatorParmChange::OnStateEnter(tw::Animator& animator, const tw::AnimatorStateInfo&, int) {
    apply(animator, BoolEnter, FloatEnter, IntEnter);
}

void BWAnimatorParmChange::OnStateExit(tw::Animator& animator, const tw::AnimatorStateInfo&, int) {
    apply(animator, BoolExit, FloatExit, IntExit);
}
