// Shows how a rotation that looks along +z comes out for several choices of the up direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tw {
class GameObject;
template <class C> class FieldTable;
} // namespace tw

class forwardtest : public tw::Component {
public:
    tw::Ref<tw::GameObject> t1, t2, t3, t4, t5, t6, t7;

    void Update() override;
    static void Fields(tw::FieldTable<forwardtest>& f);
};
