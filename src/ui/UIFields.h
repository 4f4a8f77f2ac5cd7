// Template fields the screens need beyond single values: ordered lists of references into the UI tree.
#pragma once

#include "platform/core/Template.h"

#include <string>
#include <vector>

// [{"ref": "a/b"}, {"ref": "a/c"}] into a list of references, in order.
template <class C, class T>
void RefListField(tw::FieldTable<C>& table, const std::string& name, std::vector<tw::Ref<T>> C::*member) {
    table.custom(name, [member](C& c, const tw::Json& j, const tw::BindContext& ctx) {
        if (!j.is_array()) throw tw::TemplateError(ctx.source() + ": \"" + j.dump() + "\" is not a list of references");
        std::vector<tw::Ref<T>> list;
        for (const tw::Json& item : j) {
            tw::Ref<T> ref;
            tw::FieldCodec<tw::Ref<T>>::Read(item, ref, ctx);
            list.push_back(ref);
        }
        c.*member = std::move(list);
    });
}
