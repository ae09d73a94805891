// GLib and GStreamer hand buffers between their threads through their own uninstrumented atomics,
// which the race checker cannot see; the copies their code makes are left unchecked, while every
// access made by our own (instrumented) code stays checked.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
