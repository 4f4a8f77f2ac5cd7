// Values that cross the Java bridge: object and class handles, and the boxed arguments and results of calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tw {

class JavaValue;
using JavaArgs = std::vector<JavaValue>;

// A call that the native side refused: no such method, wrong argument types, a null handle, a Java exception.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to a Java class or object; empty stands for null. Copies share the same native reference,
// which the backend that made it releases when the last copy goes.
class JavaObject {
public:
    // What a backend keeps behind a handle.
    class Ref {
    public:
        virtual ~Ref() = default;
        // The Java class name of the object (for a class handle: the class itself).
        virtual std::string className() const = 0;
        virtual bool isClass() const = 0;
    };

    JavaObject() = default;
    JavaObject(std::nullptr_t) {}
    explicit JavaObject(std::shared_ptr<Ref> ref) : ref_(std::move(ref)) {}

    bool empty() const { return !ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    Ref* ref() const { return ref_.get(); }
    // "null", or the class name.
    std::string describe() const { return ref_ ? ref_->className() : "null"; }

    // Calls by method name through the bridge's backend. A call on an empty handle throws JavaError.
    JavaValue CallStatic(const std::string& method) const;
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) const;
    JavaValue Call(const std::string& method) const;
    JavaValue Call(const std::string& method, const JavaArgs& args) const;

    bool operator==(const JavaObject& other) const { return ref_ == other.ref_; }

private:
    std::shared_ptr<Ref> ref_;
};

// A boxed argument or result: null, boolean, int, long, float, double, string or an object handle.
class JavaValue {
public:
    enum class Kind { Null, Bool, Int, Long, Float, Double, String, Object };

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool v) : v_(v) {}
    JavaValue(int v) : v_(static_cast<int32_t>(v)) {}
    JavaValue(long v) : v_(static_cast<int64_t>(v)) {}
    JavaValue(long long v) : v_(static_cast<int64_t>(v)) {}
    JavaValue(float v) : v_(v) {}
    JavaValue(double v) : v_(v) {}
    JavaValue(const char* v) : v_(v ? Storage(std::string(v)) : Storage()) {}
    JavaValue(std::string v) : v_(std::move(v)) {}
    // An absent text is a Java null.
    JavaValue(const std::optional<std::string>& v) : v_(v ? Storage(*v) : Storage()) {}
    JavaValue(JavaObject v) : v_(v.empty() ? Storage() : Storage(std::move(v))) {}

    static JavaValue Long(int64_t v) { return JavaValue(static_cast<long long>(v)); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed reads; a value of another kind throws JavaError.
    bool asBool() const;
    int32_t asInt() const;
    int64_t asLong() const;
    float asFloat() const;
    double asDouble() const;
    const std::string& asString() const;
    // A string, or nothing for null.
    std::optional<std::string> asOptionalString() const;
    // An object handle; null gives an empty handle.
    JavaObject asObject() const;

    // A short Java-like rendering for logs: "text" (quoted), 30L, 1.5f, 2.0, true, null, <android.app.Activity>.
    std::string describe() const;
    static const char* KindName(Kind kind);

    bool operator==(const JavaValue& other) const { return v_ == other.v_; }

private:
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObject>;
    Storage v_;
};

} // namespace tw
