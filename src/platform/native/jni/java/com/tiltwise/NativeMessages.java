package com.tiltwise;

/** The SDK's way back into the game: a text message to an operation of a named scene object, delivered between frames. */
public final class NativeMessages {
    private NativeMessages() {}

    public static native void send(String objectName, String methodName, String message);
}
