#include "platform/ui/Screen.h"

#include <cstdio>
#include <cstdlib>

namespace vorlo {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

Screen::Screen()
{
    reset();
}

void Screen::reset()
{
    m_size = { 375, 667 };
    m_scale = 2;
    if (const char* size = std::getenv("VORLO_SCREEN_SIZE")) {
        double w = 0, h = 0;
        if (std::sscanf(size, "%lfx%lf", &w, &h) == 2 && w > 0 && h > 0)
            m_size = { w, h };
    }
    if (const char* scale = std::getenv("VORLO_SCREEN_SCALE")) {
        double s = std::atof(scale);
        if (s > 0)
            m_scale = s;
    }
}

}
