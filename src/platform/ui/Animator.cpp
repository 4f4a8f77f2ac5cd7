/*
 * Reads animator controllers from JSON and plays them on a hierarchy of game objects. A parsed
 * controller is shared, read-only data in which transitions and conditions refer to states and
 * parameters by index. Bind builds what one animator needs for itself: behaviour instances, track
 * targets and parameter values, in the same order as the controller's own lists. Advance then
 * moves the state clocks, picks a transition or continues a fade, and has apply write the sampled
 * values to the targets. A change of controller takes effect at the next Awake, OnEnable or
 * Advance.
 */
#include "platform/ui/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace tw {

using Ctl = AnimatorController;

// A function-local static is built on first use, so entries can be added during static
// initialisation whatever the order of the source files.
std::map<std::string, StateMachineBehaviourRegistry::Factory>& StateMachineBehaviourRegistry::entries() {
    static std::map<std::string, Factory> e;
    return e;
}

std::unique_ptr<StateMachineBehaviour>
StateMachineBehaviourRegistry::Create(const std::string& typeName, const Json& fields, const BindContext& ctx) {
    auto it = entries().find(typeName);
    if (it == entries().end()) throw TemplateError("unknown state behaviour type \"" + typeName + "\"");
    return it->second(fields, ctx);
}

namespace {

std::map<std::string, std::shared_ptr<const AnimatorController>>& controllerLibrary() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> lib;
    return lib;
}

// Packs a key of any property into four floats, so that Track::Evaluate can interpolate them all
// in the same way; apply unpacks them again. Components that a property does not use are 0. A
// value of the wrong shape throws a JsonError, which Parse reports together with its source.
glm::vec4 readKeyValue(const Json& v, Ctl::Property p) {
    switch (p) {
    case Ctl::Property::Scale:
        if (v.is_number()) {
            float s = v.get<float>();
            return {s, s, s, 0};
        } else {
            // Starting from 1 keeps the depth scale unchanged when only x and y are given: [2, 3]
            // becomes (2, 3, 1).
            glm::vec3 s{1.f};
            if (!v.is_array() || v.size() < 2) throw JsonError("a scale is a number or [x, y(, z)]");
            ReadJsonValue(v[0], s.x);
            ReadJsonValue(v[1], s.y);
            if (v.size() > 2) ReadJsonValue(v[2], s.z);
            return {s, 0};
        }
    case Ctl::Property::Position: {
        glm::vec3 pos{0.f};
        if (!v.is_array() || v.size() < 2) throw JsonError("a position is [x, y(, z)]");
        ReadJsonValue(v[0], pos.x);
        ReadJsonValue(v[1], pos.y);
        if (v.size() > 2) ReadJsonValue(v[2], pos.z);
        return {pos, 0};
    }
    case Ctl::Property::Rotation:
        // A single number is a turn about z, the usual case for flat UI; otherwise the value is
        // read as three angles.
        if (v.is_number())
            return {0, 0, v.get<float>(), 0};
        else {
            glm::vec3 e{0.f};
            ReadJsonValue(v, e);
            return {e, 0};
        }
    case Ctl::Property::Alpha: {
        float a = 1;
        ReadJsonValue(v, a);
        return {a, 0, 0, 0};
    }
    case Ctl::Property::Color: {
        Color c;
        if (v.is_string()) {
            auto parsed = ParseColor(v.get<std::string>());
            if (!parsed) throw JsonError("not a colour: " + v.get<std::string>());
            c = *parsed;
        } else {
            glm::vec4 x{1.f};
            ReadJsonValue(v, x);
            c = {x.r, x.g, x.b, x.a};
        }
        return {c.r, c.g, c.b, c.a};
    }
    case Ctl::Property::Active:
        // Stored as exactly 1 or 0, and apply compares it with 0.5.
        if (v.is_boolean()) return {v.get<bool>() ? 1.f : 0.f, 0, 0, 0};
        if (v.is_number()) return {v.get<float>() >= 0.5f ? 1.f : 0.f, 0, 0, 0};
        throw JsonError("an active key is true or false");
    }
    return {};
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

} // namespace

// Needs the keys sorted by time, which Parse sees to. Times outside the keys hold the first or
// last value. With keys 0 at time 0 and 10 at time 1, time 0.25 gives 2.5, or 0 when the track is
// stepped. Where two inner keys share a time, the later one in the list applies from that time on,
// which makes a sudden jump possible.
glm::vec4 Ctl::Track::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (time < keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            if (step || b.time <= a.time) return a.value;
            float t = (time - a.time) / (b.time - a.time);
            return a.value + (b.value - a.value) * t;
        }
    return keys.back().value;
}

// Builds the whole controller or throws a TemplateError that names the source. Parameters are read
// first, then states, then transitions, because transitions turn names into indexes and can only
// find what is already in the lists.
std::shared_ptr<const AnimatorController> Ctl::Parse(const Json& j, const std::string& source) {
    auto fail = [&](const std::string& what) { throw TemplateError(source + ": animator controller: " + what); };
    if (!j.is_object()) fail("must be an object");
    auto c = std::make_shared<AnimatorController>();
    try {
        if (const Json* n = FindMember(j, "name")) ReadJsonValue(*n, c->name);
        if (const Json* params = FindMember(j, "parameters")) {
            if (!params->is_array()) fail("\"parameters\" must be an array");
            for (const Json& p : *params) {
                Parameter par;
                const Json* n = FindMember(p, "name");
                if (!n || !n->is_string()) fail("a parameter needs a \"name\"");
                par.name = n->get<std::string>();
                // Lookups return the first match, so a second parameter of the same name could
                // never be reached.
                if (c->FindParameter(par.name) >= 0) fail("parameter \"" + par.name + "\" is declared twice");
                const Json* t = FindMember(p, "type");
                if (!t) fail("parameter \"" + par.name + "\" needs a \"type\"");
                par.type = ReadEnumName<AnimatorParameterType>(*t,
                                                               {{"float", AnimatorParameterType::Float},
                                                                {"int", AnimatorParameterType::Int},
                                                                {"integer", AnimatorParameterType::Int},
                                                                {"bool", AnimatorParameterType::Bool},
                                                                {"trigger", AnimatorParameterType::Trigger}},
                                                               "parameter type");
                if (const Json* d = FindMember(p, "default")) {
                    // All parameter types share one float per value, so true is stored as 1 and
                    // false as 0.
                    if (d->is_boolean())
                        par.defaultValue = d->get<bool>() ? 1.f : 0.f;
                    else
                        ReadJsonValue(*d, par.defaultValue);
                }
                c->parameters.push_back(par);
            }
        }
        const Json* states = FindMember(j, "states");
        if (!states || !states->is_array() || states->empty()) fail("needs at least one state in \"states\"");
        for (const Json& s : *states) {
            State st;
            const Json* n = FindMember(s, "name");
            if (!n || !n->is_string()) fail("a state needs a \"name\"");
            st.name = n->get<std::string>();
            if (c->FindState(st.name) >= 0) fail("state \"" + st.name + "\" is declared twice");
            if (const Json* v = FindMember(s, "loop")) ReadJsonValue(*v, st.loop);
            if (const Json* v = FindMember(s, "speed")) ReadJsonValue(*v, st.speed);
            if (const Json* tracks = FindMember(s, "tracks")) {
                if (!tracks->is_array()) fail("\"tracks\" of state \"" + st.name + "\" must be an array");
                for (const Json& tj : *tracks) {
                    Track tr;
                    if (const Json* p = FindMember(tj, "path")) ReadJsonValue(*p, tr.path);
                    const Json* prop = FindMember(tj, "property");
                    if (!prop) fail("a track of state \"" + st.name + "\" needs a \"property\"");
                    tr.property = ReadEnumName<Property>(*prop,
                                                         {{"scale", Property::Scale},
                                                          {"alpha", Property::Alpha},
                                                          {"position", Property::Position},
                                                          {"rotation", Property::Rotation},
                                                          {"color", Property::Color},
                                                          {"active", Property::Active}},
                                                         "track property");
                    if (const Json* interp = FindMember(tj, "interpolation"))
                        tr.step = ReadEnumName<bool>(*interp, {{"linear", false}, {"step", true}}, "interpolation");
                    // Overrides any "interpolation" given, so a value between on and off never
                    // comes out of Evaluate.
                    if (tr.property == Property::Active) tr.step = true;
                    const Json* keys = FindMember(tj, "keys");
                    if (!keys || !keys->is_array() || keys->empty())
                        fail("a track of state \"" + st.name + "\" needs \"keys\"");
                    for (const Json& k : *keys) {
                        Key key{0, {}};
                        if (k.is_array() && k.size() == 2) {
                            ReadJsonValue(k[0], key.time);
                            key.value = readKeyValue(k[1], tr.property);
                        } else if (k.is_object() && FindMember(k, "t") && FindMember(k, "v")) {
                            ReadJsonValue(*FindMember(k, "t"), key.time);
                            key.value = readKeyValue(*FindMember(k, "v"), tr.property);
                        } else {
                            fail("a key is [time, value] or {\"t\": time, \"v\": value}");
                        }
                        tr.keys.push_back(key);
                    }
                    // Evaluate relies on this order. The sort is stable so that keys with equal
                    // times stay in the order they were written, which decides the value after a
                    // jump.
                    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                                     [](const Key& a, const Key& b) { return a.time < b.time; });
                    // Without an explicit length the state lasts until the latest key of its
                    // tracks: tracks ending at 0.5 and 1.5 raise it to 1.5.
                    st.length = std::max(st.length, tr.keys.back().time);
                    st.tracks.push_back(std::move(tr));
                }
            }
            // Read after the tracks so that a given length replaces the derived one. It may be
            // shorter than the tracks, which cuts them off, or longer, which holds their last
            // values.
            if (const Json* v = FindMember(s, "length")) ReadJsonValue(*v, st.length);
            if (const Json* behaviours = FindMember(s, "behaviours")) {
                if (!behaviours->is_array()) fail("\"behaviours\" of state \"" + st.name + "\" must be an array");
                for (const Json& b : *behaviours) {
                    const Json* type = FindMember(b, "type");
                    if (!type || !type->is_string()) fail("a state behaviour needs a \"type\"");
                    // Checked here so that a misspelt type fails while the controller is being
                    // read. Only the type and its JSON are kept, because the controller is shared
                    // and each animator creates its own instances in Bind.
                    if (!StateMachineBehaviourRegistry::Has(type->get<std::string>()))
                        fail("unknown state behaviour type \"" + type->get<std::string>() + "\"");
                    st.behaviours.push_back({type->get<std::string>(), b});
                }
            }
            c->states.push_back(std::move(st));
        }
        if (const Json* d = FindMember(j, "defaultState")) {
            std::string name;
            ReadJsonValue(*d, name);
            c->defaultState = c->FindState(name);
            if (c->defaultState < 0) fail("default state \"" + name + "\" is not a state");
        }
        if (const Json* ts = FindMember(j, "transitions")) {
            if (!ts->is_array()) fail("\"transitions\" must be an array");
            for (const Json& tj : *ts) {
                Transition t;
                std::string from, to;
                if (const Json* f = FindMember(tj, "from")) ReadJsonValue(*f, from);
                if (const Json* f = FindMember(tj, "to")) ReadJsonValue(*f, to);
                // A missing, empty or "any" source, in upper or lower case, means every state and
                // is stored as -1. A state that is itself called "any" can therefore not be named
                // as a source.
                if (from.empty() || lower(from) == "any")
                    t.from = -1;
                else if ((t.from = c->FindState(from)) < 0)
                    fail("transition from unknown state \"" + from + "\"");
                if ((t.to = c->FindState(to)) < 0) fail("transition to unknown state \"" + to + "\"");
                if (const Json* v = FindMember(tj, "hasExitTime")) ReadJsonValue(*v, t.hasExitTime);
                if (const Json* v = FindMember(tj, "exitTime")) ReadJsonValue(*v, t.exitTime);
                if (const Json* v = FindMember(tj, "duration")) ReadJsonValue(*v, t.duration);
                if (const Json* v = FindMember(tj, "canTransitionToSelf")) ReadJsonValue(*v, t.canTransitionToSelf);
                if (const Json* conds = FindMember(tj, "conditions")) {
                    if (!conds->is_array()) fail("\"conditions\" must be an array");
                    for (const Json& cj : *conds) {
                        Condition cond;
                        std::string pname;
                        if (const Json* p = FindMember(cj, "parameter")) ReadJsonValue(*p, pname);
                        cond.parameter = c->FindParameter(pname);
                        if (cond.parameter < 0) fail("condition on unknown parameter \"" + pname + "\"");
                        const Json* mode = FindMember(cj, "mode");
                        if (!mode) fail("condition on \"" + pname + "\" needs a \"mode\"");
                        cond.mode = ReadEnumName<ConditionMode>(*mode,
                                                                {{"if", ConditionMode::If},
                                                                 {"ifnot", ConditionMode::IfNot},
                                                                 {"greater", ConditionMode::Greater},
                                                                 {"less", ConditionMode::Less},
                                                                 {"equals", ConditionMode::Equals},
                                                                 {"notequal", ConditionMode::NotEqual}},
                                                                "condition mode");
                        if (const Json* th = FindMember(cj, "threshold")) ReadJsonValue(*th, cond.threshold);
                        auto type = c->parameters[cond.parameter].type;
                        bool boolMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
                        bool boolParam = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                        // If and IfNot go with bools and triggers, the comparing modes with floats
                        // and ints. "greater" on a bool, for example, is refused.
                        if (boolMode != boolParam)
                            fail("condition mode does not fit the type of parameter \"" + pname + "\"");
                        t.conditions.push_back(cond);
                    }
                }
                // With neither, conditionsHold would be true at every step and the transition
                // would fire as soon as its source state was entered.
                if (t.conditions.empty() && !t.hasExitTime) fail("a transition needs conditions or an exit time");
                c->transitions.push_back(std::move(t));
            }
        }
    } catch (const JsonError& e) {
        // Errors from the JSON helpers carry no source name, so they are passed through fail to
        // gain one.
        fail(e.what());
    }
    return c;
}

// Gives the index of the first state with this name, or -1. The match is exact, including upper
// and lower case.
int Ctl::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int Ctl::FindParameter(const std::string& parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Replaces an earlier controller of the same name. Animators that already hold the earlier one
// keep it alive and go on using it.
void AnimatorControllerLibrary::Add(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
    controllerLibrary()[name] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Find(const std::string& name) {
    auto it = controllerLibrary().find(name);
    return it == controllerLibrary().end() ? nullptr : it->second;
}

void AnimatorControllerLibrary::Clear() { controllerLibrary().clear(); }

// Accepts null for no controller, a string for one in the library, and anything else as a
// controller written in place. A name is looked up while reading, so the library entry has to be
// added before this runs.
void FieldCodec<std::shared_ptr<const AnimatorController>>::Read(const Json& j,
                                                                 std::shared_ptr<const AnimatorController>& out,
                                                                 const BindContext& ctx) {
    if (j.is_null()) {
        out.reset();
    } else if (j.is_string()) {
        out = AnimatorControllerLibrary::Find(j.get<std::string>());
        if (!out) throw TemplateError(ctx.source() + ": unknown animator controller \"" + j.get<std::string>() + "\"");
    } else {
        out = AnimatorController::Parse(j, ctx.source());
    }
}

// ---- Animator ----

void Animator::Awake() {
    if (bound_ != controller) Bind();
}

// Afterwards behaviours_[state] and targets_[state][track] line up with the controller's states
// and tracks, which enter, exit and apply rely on. With a template context a behaviour that cannot
// be created throws, so the template fails to load; without one the error is logged and the state
// goes on without that behaviour.
void Animator::Bind(const BindContext* templateContext) {
    bound_ = controller;
    behaviours_.clear();
    targets_.clear();
    values_.clear();
    if (!bound_) {
        resetState();
        return;
    }
    BindContext own(gameObject(), "animator of " + gameObject().name());
    const BindContext& ctx = templateContext ? *templateContext : own;
    for (const auto& state : bound_->states) {
        std::vector<std::unique_ptr<StateMachineBehaviour>> list;
        for (const auto& spec : state.behaviours) {
            try {
                list.push_back(StateMachineBehaviourRegistry::Create(spec.type, spec.fields, ctx));
            } catch (const std::exception& e) {
                std::string what = ctx.source() + ": state " + state.name + ": " + e.what();
                if (templateContext) throw TemplateError(what);
                Log::Error(gameObject().name() + ": " + what);
            }
        }
        behaviours_.push_back(std::move(list));
        std::vector<Ref<GameObject>> targets;
        for (const auto& track : state.tracks) {
            GameObject* t = gameObject().Find(track.path);
            if (!t) Log::Warning(gameObject().name() + ": animator track path \"" + track.path + "\" finds nothing");
            // A path that finds nothing still adds its null entry, since skipping it would shift
            // the later targets onto the wrong tracks.
            targets.push_back(t);
        }
        targets_.push_back(std::move(targets));
    }
    resetState();
}

// Puts the parameters back to their defaults, in the controller's order so that a parameter index
// is also an index into values_. A current_ of -1 makes the next Advance enter the default state.
// No exit callbacks are made here.
void Animator::resetState() {
    values_.clear();
    if (bound_)
        for (const auto& p : bound_->parameters) values_.push_back(p.defaultValue);
    current_ = -1;
    next_ = -1;
    time_ = nextTime_ = fadeElapsed_ = fadeDuration_ = 0;
}

void Animator::OnEnable() {
    if (bound_ != controller) Bind();
}

// A disabled animator forgets its state, a fade in progress and its parameter values, so it starts
// from the default state when it runs again.
void Animator::OnDisable() { resetState(); }

// Turns a name into an index into values_, or logs a warning and returns -1, which callers treat
// as "do nothing" or a zero result. A trigger is also accepted where a bool is asked for, but not
// the reverse, and ints and floats are not interchangeable. The verb completes the warning
// sentence.
int Animator::param(const std::string& name, AnimatorParameterType type, const char* verb) const {
    int i = bound_ ? bound_->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warning(gameObject().name() + ": animator parameter \"" + name + "\" does not exist");
        return -1;
    }
    auto actual = bound_->parameters[i].type;
    bool ok = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!ok) {
        Log::Warning(gameObject().name() + ": animator parameter \"" + name + "\" cannot be " + verb);
        return -1;
    }
    return i;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = param(name, AnimatorParameterType::Bool, "set as a bool"); i >= 0) values_[i] = value ? 1.f : 0.f;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = param(name, AnimatorParameterType::Float, "set as a float"); i >= 0) values_[i] = value;
}
// The value is kept as a float, which holds whole numbers exactly up to 16,777,216 in size.
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = param(name, AnimatorParameterType::Int, "set as an integer"); i >= 0)
        values_[i] = static_cast<float>(value);
}
// The trigger stays set until a transition that tests it fires, ResetTrigger clears it or the
// state is reset. Setting it twice before then has the effect of setting it once.
void Animator::SetTrigger(const std::string& name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "triggered"); i >= 0) values_[i] = 1.f;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = param(name, AnimatorParameterType::Trigger, "triggered"); i >= 0) values_[i] = 0.f;
}
bool Animator::GetBool(const std::string& name) const {
    int i = param(name, AnimatorParameterType::Bool, "read as a bool");
    return i >= 0 && values_[i] != 0.f;
}
float Animator::GetFloat(const std::string& name) const {
    int i = param(name, AnimatorParameterType::Float, "read as a float");
    return i >= 0 ? values_[i] : 0.f;
}
int Animator::GetInteger(const std::string& name) const {
    int i = param(name, AnimatorParameterType::Int, "read as an integer");
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
bool Animator::HasParameter(const std::string& name) const { return bound_ && bound_->FindParameter(name) >= 0; }

float Animator::stateLength(int state) const { return bound_->states[state].length; }

// The normalized time is not wrapped, so its whole part counts finished loops: 5 seconds into a 2
// second state gives 2.5. A state of length 0 counts as complete with 1. Without a controller or a
// state the result is a default one.
AnimatorStateInfo Animator::info(int state, float time) const {
    AnimatorStateInfo i;
    if (!bound_ || state < 0) return i;
    const auto& s = bound_->states[state];
    i.name = s.name;
    i.stateIndex = state;
    i.length = s.length;
    i.loop = s.loop;
    i.normalizedTime = s.length > 0 ? time / s.length : 1.f;
    return i;
}

// The layer argument is ignored. During a fade this still reports the state being left, because
// current_ changes only when the fade ends.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return info(current_, time_); }

// Behaviours are told time 0 even when Play starts the state part of the way through.
void Animator::enter(int state) {
    AnimatorStateInfo i = info(state, 0);
    for (auto& b : behaviours_[state]) World::Guard(gameObject().name(), [&] { b->OnStateEnter(*this, i, 0); });
}

void Animator::exit(int state, float time) {
    AnimatorStateInfo i = info(state, time);
    for (auto& b : behaviours_[state]) World::Guard(gameObject().name(), [&] { b->OnStateExit(*this, i, 0); });
}

// Switches at once, without a fade and without looking at transitions. Playing the current state
// again restarts it, with both its exit and enter callbacks. A normalizedTime of 0.5 in a 2 second
// state starts it at 1 second.
void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!bound_) return;
    int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::Warning(gameObject().name() + ": animator state \"" + stateName + "\" does not exist");
        return;
    }
    // The state being faded in has already had its enter callback. Making it current here lets the
    // next step exit it too, so both states of the fade get their exit.
    if (next_ >= 0) {
        exit(current_, time_);
        current_ = next_;
        time_ = nextTime_;
        next_ = -1;
    }
    if (current_ >= 0) exit(current_, time_);
    current_ = s;
    time_ = normalizedTime * stateLength(s);
    enter(s);
    // Shows the new state's pose right away instead of at the next Advance.
    apply();
}

// True when the exit time, if there is one, has been reached and all conditions hold. prevNorm and
// norm are the current state's normalized times before and after this step.
bool Animator::conditionsHold(const AnimatorController::Transition& t, float prevNorm, float norm) const {
    if (t.hasExitTime) {
        bool loop = current_ >= 0 && bound_->states[current_].loop;
        // A looping state must cross the exit time during this very step. With exit time 0.75,
        // going from 1.6 to 1.8 compares floor(1.05) = 1 with floor(0.85) = 0 and passes, while
        // 1.8 to 1.9 gives 1 both times and does not. Conditions that come true after the crossing
        // thus wait for the next loop. A state that does not loop stays past its exit time once
        // reached.
        bool reached = loop ? std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime) : norm >= t.exitTime;
        if (!reached) return false;
    }
    for (const auto& c : t.conditions) {
        float v = values_[c.parameter];
        switch (c.mode) {
        case Ctl::ConditionMode::If:
            if (v == 0.f) return false;
            break;
        case Ctl::ConditionMode::IfNot:
            if (v != 0.f) return false;
            break;
        case Ctl::ConditionMode::Greater:
            if (!(v > c.threshold)) return false;
            break;
        case Ctl::ConditionMode::Less:
            if (!(v < c.threshold)) return false;
            break;
        case Ctl::ConditionMode::Equals:
            if (v != c.threshold) return false;
            break;
        case Ctl::ConditionMode::NotEqual:
            if (v == c.threshold) return false;
            break;
        }
    }
    return true;
}

// One step: advance the clocks, then either continue a fade or look for a transition, then write
// the pose and call the update callbacks. No transition is considered while a fade is running,
// including the step that ends it.
void Animator::Advance(float dt) {
    if (bound_ != controller) Bind();
    if (!bound_) return;
    if (current_ < 0) {
        current_ = bound_->defaultState;
        time_ = 0;
        enter(current_);
    }
    const auto& state = bound_->states[current_];
    float step = dt * speed * state.speed;
    float len = state.length;
    // A state without length counts as finished, so a non-looping one passes any exit time up to 1
    // at once.
    float prevNorm = len > 0 ? time_ / len : 1.f;
    time_ += step;
    float norm = len > 0 ? time_ / len : 1.f;

    if (next_ >= 0) {
        nextTime_ += dt * speed * bound_->states[next_].speed;
        // The fade counts plain dt, not scaled by any speed. At speed 2 with dt 0.125, a 0.25
        // second fade still takes two steps, while the incoming state's clock moves 0.25 per step
        // times its own speed.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            // Only the old state's exit is called here, since the new state was entered when the
            // fade began. It keeps the time it gathered during the fade, so its motion does not
            // jump.
            exit(current_, time_);
            current_ = next_;
            time_ = nextTime_;
            next_ = -1;
        }
    } else {
        // The first pass tries the transitions from any state, the second those from the current
        // state, each in list order. The first that holds wins, and at most one fires per step.
        for (int pass = 0; pass < 2; ++pass) {
            bool fired = false;
            for (const auto& t : bound_->transitions) {
                bool fromAny = t.from < 0;
                if ((pass == 0) != fromAny) continue;
                if (!fromAny && t.from != current_) continue;
                // Without this, a condition that stays true would restart its own target state at
                // every step.
                if (fromAny && t.to == current_ && !t.canTransitionToSelf) continue;
                if (!conditionsHold(t, prevNorm, norm)) continue;
                // Triggers are used up only by the transition that fires; one that fails on
                // another condition leaves them set. Clearing them before the callbacks below lets
                // a behaviour set the same trigger again for a later step.
                for (const auto& c : t.conditions)
                    if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                        values_[c.parameter] = 0.f;
                // A cut exits the old state before entering the new one, which starts at 0 with
                // none of this step's time carried over.
                if (t.duration <= 0.f) {
                    exit(current_, time_);
                    current_ = t.to;
                    time_ = 0;
                    enter(current_);
                } else {
                    // A fade leaves the old state current and running, so here the new state's
                    // enter callback comes before the old one's exit.
                    next_ = t.to;
                    nextTime_ = 0;
                    fadeElapsed_ = 0;
                    fadeDuration_ = t.duration;
                    enter(next_);
                }
                fired = true;
                break;
            }
            if (fired) break;
        }
    }
    apply();
    // During a fade only the state being left gets update callbacks; the incoming one has to wait
    // until it is current.
    if (current_ >= 0) {
        AnimatorStateInfo i = info(current_, time_);
        for (auto& b : behaviours_[current_]) World::Guard(gameObject().name(), [&] { b->OnStateUpdate(*this, i, 0); });
    }
}

// Collects one value per pair of target and property, blending both states of a fade, and only
// then writes to the objects, so a half-blended value never reaches them.
void Animator::apply() {
    if (!bound_ || current_ < 0) return;
    struct Out {
        GameObject* target;
        Ctl::Property property;
        glm::vec4 value;
    };
    std::vector<Out> outs;
    auto sample = [&](int s, float t, float weight) {
        const auto& state = bound_->states[s];
        float local = t;
        // Looping time wraps: 2.5 in a state of length 1 samples at 0.5, and exactly 1 samples at
        // 0, the start. Other states hold their ends. Time below 0, which a negative speed can
        // cause, samples at the start in both cases.
        if (state.length > 0)
            local = state.loop ? std::fmod(std::max(t, 0.f), state.length) : std::clamp(t, 0.f, state.length);
        for (size_t k = 0; k < state.tracks.size(); ++k) {
            GameObject* target = targets_[s][k].get();
            if (!target) continue;
            const auto& track = state.tracks[k];
            glm::vec4 v = track.Evaluate(local);
            auto found = std::find_if(outs.begin(), outs.end(),
                                      [&](const Out& o) { return o.target == target && o.property == track.property; });
            // A property that only the incoming state animates takes its value in full from the
            // first step of the fade, and one that only the old state animates keeps that state's
            // value until the fade ends.
            if (found == outs.end())
                outs.push_back({target, track.property, v});
            else
                found->value =
                    track.step ? (weight >= 0.5f ? v : found->value) : found->value + (v - found->value) * weight;
        }
    };
    // The current state goes first because its values are the base that the incoming state is
    // blended onto.
    sample(current_, time_, 1.f);
    if (next_ >= 0) sample(next_, nextTime_, fadeDuration_ > 0 ? std::min(1.f, fadeElapsed_ / fadeDuration_) : 1.f);
    for (const Out& o : outs) {
        Transform& tr = o.target->transform();
        switch (o.property) {
        case Ctl::Property::Scale: tr.setLocalScale(glm::vec3(o.value)); break;
        case Ctl::Property::Position:
            // Objects with a RectTransform are moved through their anchored position, which has no
            // depth, so z is dropped for them.
            if (auto* rt = o.target->GetComponent<RectTransform>())
                rt->anchoredPosition = glm::vec2(o.value);
            else
                tr.setLocalPosition(glm::vec3(o.value));
            break;
        case Ctl::Property::Rotation: tr.setLocalEulerAngles(glm::vec3(o.value)); break;
        case Ctl::Property::Alpha:
            // A CanvasGroup takes precedence; the object's own Graphic is changed only when there
            // is no group.
            if (auto* g = o.target->GetComponent<CanvasGroup>())
                g->alpha = o.value.x;
            else if (auto* gr = o.target->GetComponent<Graphic>())
                gr->color.a = o.value.x;
            break;
        case Ctl::Property::Color:
            // This sets alpha as well. If an Alpha track also ends up on the same Graphic,
            // whichever was collected later decides the alpha.
            if (auto* gr = o.target->GetComponent<Graphic>()) gr->color = {o.value.x, o.value.y, o.value.z, o.value.w};
            break;
        case Ctl::Property::Active:
            // The animator never switches its own object, and other objects are touched only when
            // their state really changes.
            if (o.target != &gameObject() && o.target->activeSelf() != (o.value.x >= 0.5f))
                o.target->SetActive(o.value.x >= 0.5f);
            break;
        }
    }
}

// With unscaledTime the animation goes on while the time scale is 0. That delta is also not capped
// at a quarter of a second, so a long stall is played through in one step.
void Animator::LateUpdate() { Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

} // namespace tw
