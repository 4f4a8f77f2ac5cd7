package android.app;

/** The host activity of the stand-in: its application context, and the class loader the bridge loads through. */
public class Activity {
    private final Application application = new Application();

    public Application getApplicationContext() {
        return application;
    }

    public ClassLoader getClassLoader() {
        return Activity.class.getClassLoader();
    }
}
