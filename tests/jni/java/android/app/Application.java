package android.app;

/** The application context of the stand-in activity. */
public class Application {}
