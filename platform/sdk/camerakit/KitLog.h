// KitLog: the camera kit's levelled log. Each line names the source module (a path without its
// extension), the line, the level and a fixed text; nothing secret may be passed in.
//
//     KIT_LOG(KitLogLevel::Err, "Src/Rtsp/RtspParser", "parse ip failed\n");
#pragma once

#include <cstdarg>
#include <string>

namespace vorlo {

enum class KitLogLevel { Debug, Info, Warn, Err };

class KitLog {
public:
    static void write(KitLogLevel level, const char* module, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static std::string line(KitLogLevel level, const char* module, int line, const std::string& text);
    static const char* levelName(KitLogLevel level);
};

}

#define KIT_LOG(level, module, ...) ::vorlo::KitLog::write(level, module, __LINE__, __VA_ARGS__)
