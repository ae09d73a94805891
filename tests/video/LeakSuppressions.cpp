// GLib, GStreamer and the libraries its plugins load keep allocations for the life of the process
// (type system, plugin registry, thread pools) that the leak checker would report at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libgstbase-1.0.so\n"
           "leak:libgstvideo-1.0.so\n"
           "leak:libgstaudio-1.0.so\n"
           "leak:libsrt-gnutls.so\n";
}
