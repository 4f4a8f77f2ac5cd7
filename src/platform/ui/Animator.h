// Animators: a state machine over named parameters (bool, float, int, trigger). Each state plays timed
// property tracks on the animator's object or its children (scale, alpha, position, rotation, colour,
// active) and carries state behaviours that hear when it is entered, updated and left. Transitions move
// between states on parameter conditions and/or an exit time, at once or cross-fading.
//
// Controller JSON (inline in a template, or registered by name in AnimatorControllerLibrary):
//   { "parameters": [ { "name": "starScale", "type": "int" | "float" | "bool" | "trigger", "default": 0 } ],
//     "defaultState": "Idle",                              the first state when absent
//     "states": [
//       { "name": "Pop", "length": 0.4 (seconds; default: the last key), "loop": false, "speed": 1,
//         "tracks": [ { "path": "" (this object) | "Child/Grandchild",
//                       "property": "scale" | "alpha" | "position" | "rotation" | "color" | "active",
//                       "interpolation": "linear" | "step",
//                       "keys": [ [0, 0], [0.25, 1.2], [0.4, 1] ] } ],     [time, value] or {"t":, "v":}
//         "behaviours": [ { "type": "BWAnimatorParmChange", ...its fields } ] } ],
//     "transitions": [
//       { "from": "Idle" | "any", "to": "Pop",
//         "conditions": [ { "parameter": "starScale", "mode": "equals", "threshold": 1 } ],
//         "hasExitTime": false, "exitTime": 1 (normalized), "duration": 0 (seconds), "canTransitionToSelf": false } ] }
// Values: scale a number (uniform) or [x, y(, z)]; position [x, y(, z)] (the anchored position of a UI
// rectangle); rotation a number (degrees about z) or Euler [x, y, z]; alpha a number (a canvas group's
// alpha, else the graphic's); colour "#rrggbb[aa]" or [r, g, b, a]; active true/false.
// Condition modes: "if" / "if-not" (bool, trigger), "greater", "less", "equals", "not-equal" (int, float).
//
// Order within a frame: the default state is entered on the first update; an instant transition calls the
// old state's exit behaviours and then the new state's enter behaviours; a cross-fade enters the new state
// when it starts and leaves the old one when it ends. Triggers are used up by the transition they fire.
// Deactivating the animator's object resets its parameters and state, as a fresh animator.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/UITypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    int stateIndex = -1;
    float normalizedTime = 0; // 1 at the end of one play through
    float length = 0;         // seconds
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

// State behaviour types by name, with their fields declared as components declare theirs.
class StateMachineBehaviourRegistry {
public:
    template <class B> static void Add(const std::string& typeName) {
        auto table = std::make_shared<FieldTable<B>>();
        if constexpr (requires(FieldTable<B> & t) { B::Fields(t); }) B::Fields(*table);
        entries()[typeName] = [table, typeName](const Json& fields, const BindContext& ctx) {
            auto b = std::make_unique<B>();
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                if (it.key() == "type") continue;
                auto setter = table->setters().find(it.key());
                if (setter == table->setters().end())
                    throw TemplateError("state behaviour " + typeName + " has no field \"" + it.key() + "\"");
                setter->second(*b, it.value(), ctx);
            }
            return std::unique_ptr<StateMachineBehaviour>(std::move(b));
        };
    }
    static bool Has(const std::string& typeName) { return entries().count(typeName) > 0; }
    // Throws TemplateError for an unknown type or a bad field.
    static std::unique_ptr<StateMachineBehaviour> Create(const std::string& typeName, const Json& fields,
                                                         const BindContext& ctx);

private:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>(const Json&, const BindContext&)>;
    static std::map<std::string, Factory>& entries();
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float defaultValue = 0; // bools and triggers: 0 or 1
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1; // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.f;
        float duration = 0.f;
        bool canTransitionToSelf = false;
    };
    enum class Property { Scale, Alpha, Position, Rotation, Color, Active };
    struct Key {
        float time;
        glm::vec4 value;
    };
    struct Track {
        std::string path;
        Property property = Property::Scale;
        bool step = false;
        std::vector<Key> keys;
        glm::vec4 Evaluate(float time) const;
    };
    struct BehaviourSpec {
        std::string type;
        Json fields;
    };
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
        float speed = 1;
        std::vector<Track> tracks;
        std::vector<BehaviourSpec> behaviours;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    // Throws TemplateError naming `source` on malformed input.
    static std::shared_ptr<const AnimatorController> Parse(const Json& json, const std::string& source);
    int FindState(const std::string& stateName) const;
    int FindParameter(const std::string& parameterName) const;
};

class AnimatorControllerLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    static std::shared_ptr<const AnimatorController> Find(const std::string& name);
    static void Clear();
};

template <> struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    // A registered controller's name, or an inline controller object.
    static void Read(const Json& j, std::shared_ptr<const AnimatorController>& out, const BindContext& ctx);
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.f;
    // Play on unscaled time (keeps going while the game is paused).
    bool unscaledTime = false;

    // Template fields: "controller" (inline or a library name), speed, "updateMode" ("normal" |
    // "unscaled-time").
    template <class T> static void Fields(FieldTable<T>& f) {
        f.custom("controller", [](T& a, const Json& j, const BindContext& ctx) {
            FieldCodec<std::shared_ptr<const AnimatorController>>::Read(j, a.controller, ctx);
            // Behaviours are made now, so that a bad one fails the template rather than a later frame.
            a.Bind(&ctx);
        });
        BaseField(f, "speed", &Animator::speed);
        f.custom("updateMode", [](T& a, const Json& j, const BindContext&) {
            a.unscaledTime = ReadEnumName<bool>(j, {{"Normal", false}, {"UnscaledTime", true}}, "update mode");
        });
    }

    // Parameters by name. An unknown name or a parameter of another type logs a warning and changes nothing.
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state: the current one is left, the named one entered.
    void Play(const std::string& stateName, float normalizedTime = 0.f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
    bool IsInTransition(int /*layerIndex*/ = 0) const { return next_ >= 0; }
    // Advances by `dt` seconds now (the loop calls this from LateUpdate with the frame time).
    void Advance(float dt);
    // Makes the state behaviours of the controller and resets the state. With a template's context a bad
    // behaviour throws TemplateError; without one it is left out with an error line.
    void Bind(const BindContext* templateContext = nullptr);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void resetState();
    int param(const std::string& name, AnimatorParameterType type, const char* verb) const;
    bool conditionsHold(const AnimatorController::Transition& t, float prevNorm, float norm) const;
    AnimatorStateInfo info(int state, float time) const;
    void enter(int state);
    void exit(int state, float time);
    void apply();
    float stateLength(int state) const;

    std::shared_ptr<const AnimatorController> bound_;
    std::vector<float> values_;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
    std::vector<std::vector<Ref<GameObject>>> targets_;
    int current_ = -1;
    float time_ = 0;
    int next_ = -1;
    float nextTime_ = 0;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
};

} // namespace tw
