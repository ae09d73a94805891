// The recipe tests record a video with the media layer, which runs GStreamer.
#include "tests/support/GstLeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions() { return vorlo::test::gstLeakSuppressions(); }
