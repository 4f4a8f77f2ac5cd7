// JNI behind the Java bridge. Methods are found by reflection (public methods by name and argument count
// whose parameter types accept the boxed arguments, primitives matching their boxes) and invoked with
// Method.invoke, so the caller never writes a JNI signature; results come back boxed and are unboxed here.
// Classes load through the activity's class loader, which sees the app's classes from any thread.
// Messages from Java arrive through com.tiltwise.NativeMessages.send(object, method, text).
#include "platform/native/jni/JniBackend.h"

#include "platform/core/Utf8.h"
#include "platform/log/Log.h"
#include "platform/native/NativeMessages.h"

#include <optional>
#include <string>

namespace tw {

namespace {

// The VM of the backend; one per process, as JNI allows.
JavaVM* gVm = nullptr;

// A JNIEnv belongs to one thread, so it is looked up on each use and never stored. A thread Java
// does not know yet is attached first; the result is null when no VM was set or attaching fails.
JNIEnv* env() {
    if (!gVm) return nullptr;
    void* e = nullptr;
    if (gVm->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(e);
    if (gVm->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

// Goes through UTF-16 because JNI's own UTF calls use modified UTF-8, which encodes characters
// outside the basic plane and NUL differently. The length counts UTF-16 units, so embedded zeros
// survive. A null string reads as empty; callers for whom null differs must test it first.
std::string toUtf8(JNIEnv* e, jstring s) {
    if (!s) return {};
    const jsize n = e->GetStringLength(s);
    const jchar* chars = e->GetStringChars(s, nullptr);
    std::string out =
        Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(n)));
    e->ReleaseStringChars(s, chars);
    return out;
}

jstring newString(JNIEnv* e, const std::string& s) {
    std::u16string u = Utf8ToUtf16(s);
    return e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// Owns one global reference, which stays valid across threads and after the local frame it was
// made from has ended. isClass_ tells a handle on a java.lang.Class used as a class from one on an
// ordinary object.
class JniRef final : public JavaObject::Ref {
public:
    JniRef(JNIEnv* e, jobject local, bool isClass) : object_(e->NewGlobalRef(local)), isClass_(isClass) {}
    ~JniRef() override {
        // The last handle may go away on any thread, so the environment is fetched here and not
        // kept from construction.
        if (JNIEnv* e = env()) e->DeleteGlobalRef(object_);
    }
    jobject object() const { return object_; }
    bool isClass() const override { return isClass_; }
    std::string className() const override {
        JNIEnv* e = env();
        // May run outside any Java call, where local references would otherwise pile up on the
        // thread, so it brings its own frame.
        e->PushLocalFrame(8);
        jclass classClass = e->FindClass("java/lang/Class");
        jmethodID getName = e->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
        // A class handle is itself the Class to ask; going through GetObjectClass would name
        // java.lang.Class instead of the class it stands for.
        jobject cls = isClass_ ? object_ : e->GetObjectClass(object_);
        std::string name = toUtf8(e, static_cast<jstring>(e->CallObjectMethod(cls, getName)));
        e->PopLocalFrame(nullptr);
        return name;
    }

private:
    jobject object_;
    bool isClass_;
};

// Local references for one call; released together when it ends.
class LocalFrame {
public:
    // Whatever must outlive the frame has to become a global reference, or plain C++ data, before
    // the destructor runs. A return expression is evaluated first, so wrapping a local reference
    // in a JniRef there is in time. The frame also closes when a JavaError unwinds through it.
    explicit LocalFrame(JNIEnv* e, jint capacity = 32) : e_(e) { e_->PushLocalFrame(capacity); }
    ~LocalFrame() { e_->PopLocalFrame(nullptr); }

private:
    JNIEnv* e_;
};

// The text of a throwable: its class and message, as Throwable.toString gives them. An exception thrown
// by the invoked method arrives wrapped in InvocationTargetException; its cause is the one worth reading.
std::string describeThrowable(JNIEnv* e, jthrowable t) {
    jclass throwable = e->FindClass("java/lang/Throwable");
    jclass wrapper = e->FindClass("java/lang/reflect/InvocationTargetException");
    jmethodID getCause = e->GetMethodID(throwable, "getCause", "()Ljava/lang/Throwable;");
    jmethodID toString = e->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    // Wrappers may be nested, so this unwraps until another type appears: an
    // InvocationTargetException around an IllegalStateException yields the latter's text. A
    // wrapper without a cause is described itself.
    while (e->IsInstanceOf(t, wrapper)) {
        auto cause = static_cast<jthrowable>(e->CallObjectMethod(t, getCause));
        if (e->ExceptionCheck()) e->ExceptionClear();
        if (!cause) break;
        t = cause;
    }
    std::string text = toUtf8(e, static_cast<jstring>(e->CallObjectMethod(t, toString)));
    if (e->ExceptionCheck()) e->ExceptionClear();
    return text;
}

// The pending Java exception as a JavaError (and cleared), if there is one.
void throwPending(JNIEnv* e) {
    jthrowable t = e->ExceptionOccurred();
    if (!t) return;
    // Must come before describeThrowable, since most JNI calls are not allowed while an exception
    // is pending. The local reference t stays usable after the clear.
    e->ExceptionClear();
    throw JavaError(describeThrowable(e, t));
}

void JNICALL sendMessage(JNIEnv* e, jclass, jstring object, jstring method, jstring message) {
    // A null message is posted as no text at all, distinct from an empty string; a null object or
    // method name becomes an empty string.
    std::optional<std::string> text;
    if (message) text = toUtf8(e, message);
    NativeMessages::Post(toUtf8(e, object), toUtf8(e, method), std::move(text));
}

class JniBackend final : public JavaBackend {
public:
    JniBackend(JavaVM* vm, jobject activity) {
        // Set before env(), which reads it. Without an environment or activity the constructor
        // stops early and activity_ stays empty, so findClass then answers every name with an
        // empty handle.
        gVm = vm;
        JNIEnv* e = env();
        if (!e || !activity) return;
        activity_ = JavaObject(std::make_shared<JniRef>(e, activity, false));
        // Comes after activity_ is set, because it looks its class up through findClass, which
        // needs the activity's loader.
        bindMessages();
    }

    // Takes dotted names, as in com.tiltwise.NativeMessages, because loadClass expects them; JNI's
    // FindClass calls in this code use slashes. A class that cannot be loaded gives an empty
    // handle and not a JavaError, so callers can test for its presence.
    JavaObject findClass(const std::string& className) override {
        JNIEnv* e = env();
        JavaObject activity = hostActivity();
        if (!e || !activity) return {};
        LocalFrame frame(e);
        jobject act = static_cast<JniRef*>(activity.ref())->object();
        jmethodID getLoader = e->GetMethodID(e->GetObjectClass(act), "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = e->CallObjectMethod(act, getLoader);
        // ExceptionClear does nothing when no exception is pending, so one branch covers both a
        // throw and a null loader.
        if (e->ExceptionCheck() || !loader) {
            e->ExceptionClear();
            return {};
        }
        jclass loaderClass = e->FindClass("java/lang/ClassLoader");
        jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jobject cls = e->CallObjectMethod(loader, loadClass, newString(e, className));
        if (e->ExceptionCheck() || !cls) {
            e->ExceptionClear();
            return {};
        }
        return JavaObject(std::make_shared<JniRef>(e, cls, true));
    }

    JavaObject hostActivity() override { return activity_; }

    JavaValue callStatic(const JavaObject& javaClass, const std::string& method, const JavaArgs& args) override {
        return invoke(javaClass, method, args, true);
    }

    JavaValue call(const JavaObject& object, const std::string& method, const JavaArgs& args) override {
        return invoke(object, method, args, false);
    }

private:
    void bindMessages() {
        JavaObject messages = findClass("com.tiltwise.NativeMessages");
        if (!messages) {
            Log::Warning("com.tiltwise.NativeMessages is not in this build: the SDK cannot answer the game");
            return;
        }
        JNIEnv* e = env();
        JNINativeMethod send{const_cast<char*>("send"),
                             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                             reinterpret_cast<void*>(&sendMessage)};
        if (e->RegisterNatives(static_cast<jclass>(objectOf(messages)), &send, 1) != JNI_OK) {
            e->ExceptionClear();
            Log::Warning("Cannot bind com.tiltwise.NativeMessages.send");
        }
    }

    // The cast is checked because handles can carry another backend's Ref, such as the simulated
    // SDK's SimRef; those end in a JavaError instead of being read as a jobject.
    static jobject objectOf(const JavaObject& handle) {
        auto* ref = dynamic_cast<JniRef*>(handle.ref());
        if (!ref) throw JavaError("not a JNI handle");
        return ref->object();
    }

    // Turns an argument into the object form that Method.invoke expects. The result is a local
    // reference in the caller's frame, or null for a null value. Each box comes from the class's
    // static valueOf, whose signature has to match the C++ type passed through the varargs.
    static jobject box(JNIEnv* e, const JavaValue& v) {
        auto boxed = [e](const char* cls, const char* sig, auto value) {
            jclass c = e->FindClass(cls);
            jmethodID valueOf = e->GetStaticMethodID(c, "valueOf", sig);
            return e->CallStaticObjectMethod(c, valueOf, value);
        };
        switch (v.kind()) {
        case JavaValue::Kind::Null: return nullptr;
        case JavaValue::Kind::Bool: return boxed("java/lang/Boolean", "(Z)Ljava/lang/Boolean;", jboolean(v.asBool()));
        case JavaValue::Kind::Int: return boxed("java/lang/Integer", "(I)Ljava/lang/Integer;", jint(v.asInt()));
        case JavaValue::Kind::Long: return boxed("java/lang/Long", "(J)Ljava/lang/Long;", jlong(v.asLong()));
        // Varargs promote float to double; Float.valueOf(F) reads it back as a float.
        case JavaValue::Kind::Float: return boxed("java/lang/Float", "(F)Ljava/lang/Float;", jdouble(v.asFloat()));
        case JavaValue::Kind::Double: return boxed("java/lang/Double", "(D)Ljava/lang/Double;", jdouble(v.asDouble()));
        case JavaValue::Kind::String: return newString(e, v.asString());
        // A new local reference, since invoke deletes each box after storing it and the handle's
        // global reference must not be deleted that way.
        case JavaValue::Kind::Object: return e->NewLocalRef(objectOf(v.asObject()));
        }
        return nullptr;
    }

    // Whether a parameter of type `param` takes the argument.
    static bool accepts(JNIEnv* e, jclass param, const JavaValue& v, jobject boxedArg) {
        // The box class's static TYPE field holds the primitive's Class. An Int therefore fits
        // int, and also Integer, Number or Object through IsAssignableFrom, but not long: there is
        // no widening here, so a long parameter needs a Long value.
        auto primitive = [&](const char* boxClass) {
            jclass c = e->FindClass(boxClass);
            jfieldID type = e->GetStaticFieldID(c, "TYPE", "Ljava/lang/Class;");
            jobject prim = e->GetStaticObjectField(c, type);
            return e->IsSameObject(param, prim) || e->IsAssignableFrom(c, param);
        };
        switch (v.kind()) {
        case JavaValue::Kind::Null: {
            jclass classClass = e->FindClass("java/lang/Class");
            jmethodID isPrimitive = e->GetMethodID(classClass, "isPrimitive", "()Z");
            // Null fits any reference type but no primitive one.
            return !e->CallBooleanMethod(param, isPrimitive);
        }
        case JavaValue::Kind::Bool: return primitive("java/lang/Boolean");
        case JavaValue::Kind::Int: return primitive("java/lang/Integer");
        case JavaValue::Kind::Long: return primitive("java/lang/Long");
        case JavaValue::Kind::Float: return primitive("java/lang/Float");
        case JavaValue::Kind::Double: return primitive("java/lang/Double");
        // Also lets a string go to a parameter declared as CharSequence or Object.
        case JavaValue::Kind::String: return e->IsAssignableFrom(e->FindClass("java/lang/String"), param);
        case JavaValue::Kind::Object: return e->IsInstanceOf(boxedArg, param);
        }
        return false;
    }

    // Method.invoke returns null for a void method, so that and a returned Java null both come
    // back as the empty JavaValue. Types without a case below, a Character for instance, come back
    // as an object handle.
    static JavaValue unbox(JNIEnv* e, jobject r) {
        if (!r) return {};
        auto is = [&](const char* cls) { return e->IsInstanceOf(r, e->FindClass(cls)); };
        auto get = [&](const char* cls, const char* name, const char* sig) {
            return e->GetMethodID(e->FindClass(cls), name, sig);
        };
        if (is("java/lang/String")) return toUtf8(e, static_cast<jstring>(r));
        if (is("java/lang/Boolean"))
            return static_cast<bool>(e->CallBooleanMethod(r, get("java/lang/Boolean", "booleanValue", "()Z")));
        // Long, Float and Double are tested before Number, which they all extend. Taken as Number
        // first, they would go through intValue: a Long of 5000000000 would come back as
        // 705032704, and a Double of 2.75 as 2.
        if (is("java/lang/Long"))
            return JavaValue::Long(e->CallLongMethod(r, get("java/lang/Long", "longValue", "()J")));
        if (is("java/lang/Float")) return e->CallFloatMethod(r, get("java/lang/Float", "floatValue", "()F"));
        if (is("java/lang/Double")) return e->CallDoubleMethod(r, get("java/lang/Double", "doubleValue", "()D"));
        // Integer, Short and Byte all read as an int.
        if (is("java/lang/Number"))
            return static_cast<int>(e->CallIntMethod(r, get("java/lang/Number", "intValue", "()I")));
        return JavaObject(std::make_shared<JniRef>(e, r, false));
    }

    // Boxes the arguments, searches the class's public methods for one that fits, runs it by
    // reflection and unboxes the result. A missing environment, a foreign handle, no fitting
    // method or a Java exception all surface as JavaError.
    JavaValue invoke(const JavaObject& handle, const std::string& name, const JavaArgs& args, bool isStatic) {
        JNIEnv* e = env();
        if (!e) throw JavaError("no JNI environment");
        LocalFrame frame(e, 64);
        const std::string what = (isStatic ? "static " : "") + handle.describe() + "." + name;
        jobject target = objectOf(handle);
        // For an instance this is the object's runtime class, not the declared type, so public
        // methods added by a subclass are found too.
        jclass cls = isStatic ? static_cast<jclass>(target) : e->GetObjectClass(target);

        jobjectArray boxed =
            e->NewObjectArray(static_cast<jsize>(args.size()), e->FindClass("java/lang/Object"), nullptr);
        for (size_t i = 0; i < args.size(); ++i) {
            jobject b = box(e, args[i]);
            // Checked after each box, because the next JNI call must not run with an exception
            // pending.
            throwPending(e);
            e->SetObjectArrayElement(boxed, static_cast<jsize>(i), b);
            // The array now keeps the box reachable, so its local slot can be given back early.
            e->DeleteLocalRef(b);
        }

        jclass classClass = e->FindClass("java/lang/Class");
        jclass methodClass = e->FindClass("java/lang/reflect/Method");
        jclass modifierClass = e->FindClass("java/lang/reflect/Modifier");
        jmethodID getMethods = e->GetMethodID(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        jmethodID getName = e->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
        jmethodID getParams = e->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        jmethodID getModifiers = e->GetMethodID(methodClass, "getModifiers", "()I");
        jmethodID invokeId =
            e->GetMethodID(methodClass, "invoke", "(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;");
        jmethodID isStaticId = e->GetStaticMethodID(modifierClass, "isStatic", "(I)Z");

        // getMethods includes inherited public methods, so the list can be long even for a small
        // class.
        auto methods = static_cast<jobjectArray>(e->CallObjectMethod(cls, getMethods));
        throwPending(e);
        jobject chosen = nullptr;
        const jsize count = e->GetArrayLength(methods);
        for (jsize i = 0; i < count && !chosen; ++i) {
            // Each candidate gets its own frame, released on every continue as well; otherwise the
            // references of a long method list would fill the outer one.
            LocalFrame each(e, 16);
            jobject m = e->GetObjectArrayElement(methods, i);
            if (toUtf8(e, static_cast<jstring>(e->CallObjectMethod(m, getName))) != name) continue;
            // The kind has to match the call: callStatic does not reach instance methods, nor call
            // static ones.
            if (static_cast<bool>(e->CallStaticBooleanMethod(modifierClass, isStaticId,
                                                             e->CallIntMethod(m, getModifiers))) != isStatic)
                continue;
            auto params = static_cast<jobjectArray>(e->CallObjectMethod(m, getParams));
            if (e->GetArrayLength(params) != static_cast<jsize>(args.size())) continue;
            bool fits = true;
            // Stops at the first argument that does not fit. The outer loop likewise ends at the
            // first method that fits, in the order getMethods gives, without ranking overloads by
            // closeness.
            for (size_t k = 0; k < args.size() && fits; ++k) {
                jobject argK = e->GetObjectArrayElement(boxed, static_cast<jsize>(k));
                fits = accepts(e, static_cast<jclass>(e->GetObjectArrayElement(params, static_cast<jsize>(k))), args[k],
                               argK);
            }
            // Kept past this element's local frame.
            if (fits) chosen = e->NewGlobalRef(m);
        }
        if (!chosen) throw JavaError("java.lang.NoSuchMethodError: " + what + " for these arguments");

        jobject result = e->CallObjectMethod(chosen, invokeId, isStatic ? nullptr : target, boxed);
        // Released before throwPending, which may leave by exception and would skip it.
        // DeleteGlobalRef is among the JNI calls allowed while an exception is pending.
        e->DeleteGlobalRef(chosen);
        throwPending(e);
        return unbox(e, result);
    }

    JavaObject activity_;
};

} // namespace

// The activity may be a local reference: the backend takes a global one during construction, so
// the caller can delete its own afterwards.
std::unique_ptr<JavaBackend> MakeJniBackend(JavaVM* vm, jobject activity) {
    return std::make_unique<JniBackend>(vm, activity);
}

} // namespace tw

// Found by the VM when the app's library is loaded (Android); bindMessages covers hosts where it is not.
extern "C" JNIEXPORT void JNICALL Java_com_tiltwise_NativeMessages_send(JNIEnv* e, jclass cls, jstring object,
                                                                        jstring method, jstring message) {
    // Shares sendMessage with the registered route, so a message is handled the same however the
    // VM found the native method.
    tw::sendMessage(e, cls, object, method, message);
}
