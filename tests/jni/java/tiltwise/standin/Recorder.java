package tiltwise.standin;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Every call the stand-in SDK classes receive, with its arguments rendered as the game's bridge renders them
 * ("text" quoted, 30L, 1.5f, 2.0, true, null, <class name>), so that the C++ tests compare them with the same
 * table as the simulated SDK's records. A method can be made to throw, as a failing SDK would.
 */
public final class Recorder {
    private static final class Call {
        final String className;
        final String method;
        final boolean isStatic;
        final List<String> args = new ArrayList<>();

        Call(String className, String method, boolean isStatic) {
            this.className = className;
            this.method = method;
            this.isStatic = isStatic;
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, String> failing = new HashMap<>();

    private Recorder() {}

    public static synchronized void call(String className, String method, boolean isStatic, Object... args) {
        Call c = new Call(className, method, isStatic);
        for (Object a : args) c.args.add(describe(a));
        calls.add(c);
        String message = failing.get(method);
        if (message != null) throw new IllegalStateException(message);
    }

    static String describe(Object v) {
        if (v == null) return "null";
        if (v instanceof String) return "\"" + v + "\"";
        if (v instanceof Long) return v + "L";
        if (v instanceof Float) return v + "f";
        if (v instanceof Boolean || v instanceof Integer || v instanceof Double) return String.valueOf(v);
        return "<" + v.getClass().getName() + ">";
    }

    public static synchronized int count() { return calls.size(); }
    public static synchronized String className(int i) { return calls.get(i).className; }
    public static synchronized String method(int i) { return calls.get(i).method; }
    public static synchronized boolean isStatic(int i) { return calls.get(i).isStatic; }
    public static synchronized int argCount(int i) { return calls.get(i).args.size(); }
    public static synchronized String arg(int i, int k) { return calls.get(i).args.get(k); }

    public static synchronized void clear() { calls.clear(); }

    public static synchronized void fail(String method, String message) { failing.put(method, message); }

    /** A fresh start for the next test: no calls, nothing failing. */
    public static synchronized void reset() {
        calls.clear();
        failing.clear();
    }
}
