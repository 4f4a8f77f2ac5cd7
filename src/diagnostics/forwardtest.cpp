/*
 * Every frame turns each linked object of the seven to face +z, each with its own up direction, so
 * that they differ only in their roll about z.
 */
#include "diagnostics/forwardtest.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

void forwardtest::Update() {
    const glm::vec3 forward{0, 0, 1};
    // t2 and t5 have an up along the forward axis itself, which fixes no roll, so their result
    // rests on how LookRotation treats that case. t7's up lies halfway between those of t1 and t3,
    // 45 degrees from both.
    const std::pair<tw::Ref<tw::GameObject>*, glm::vec3> table[] = {{&t1, {0, 1, 0}},
                                                                    {&t2, {0, 0, 1}},
                                                                    {&t3, {1, 0, 0}},
                                                                    {&t4, {0, -1, 0}},
                                                                    {&t5, {0, 0, -1}},
                                                                    {&t6, {-1, 0, 0}},
                                                                    {&t7, glm::normalize(glm::vec3(0.5f, 0.5f, 0.f))}};
    for (auto& [target, up] : table)
        if (tw::GameObject* o = target->get()) o->transform().setRotation(tw::rotation::LookRotation(forward, up));
}

void forwardtest::Fields(tw::FieldTable<forwardtest>& f) {
    f.field("t1", &forwardtest::t1)
        .field("t2", &forwardtest::t2)
        .field("t3", &forwardtest::t3)
        .field("t4", &forwardtest::t4)
        .field("t5", &forwardtest::t5)
        .field("t6", &forwardtest::t6)
        .field("t7", &forwardtest::t7);
}
