// This binary runs GStreamer; its process-long allocations are not leaks of ours.
#include "tests/support/GstLeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions() { return vorlo::test::gstLeakSuppressions(); }
