// The leak checker's suppressions for test binaries that run GStreamer: GLib, GStreamer and the
// libraries its plugins load keep allocations for the life of the process (type system, plugin
// registry, thread pools) that would be reported at exit. A binary hands them to the checker with
//     extern "C" const char* __lsan_default_suppressions() { return vorlo::test::gstLeakSuppressions(); }
#pragma once

namespace vorlo::test {

inline const char* gstLeakSuppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libgstbase-1.0.so\n"
           "leak:libgstpbutils-1.0.so\n"
           "leak:libgstvideo-1.0.so\n"
           "leak:libgstaudio-1.0.so\n"
           "leak:libsrt-gnutls.so\n";
}

}
