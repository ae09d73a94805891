/*
 * Holds one size and scale for the whole process behind a mutex, taken from the environment or
 * from defaults. Readers get copies, so no lock is held once a call returns.
 */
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

Rect Screen::bounds() const
{
    // Relies on the lock inside size(); holding the mutex here too would deadlock, as std::mutex
    // isn't recursive.
    Size s = size();
    return { 0, 0, s.width, s.height };
}

Size Screen::size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

void Screen::setSize(const Size& size)
{
    std::lock_guard lock(m_mutex);
    m_size = size;
}

double Screen::scale() const
{
    std::lock_guard lock(m_mutex);
    return m_scale;
}

void Screen::setScale(double scale)
{
    std::lock_guard lock(m_mutex);
    if (scale > 0)
        m_scale = scale;
}

void Screen::set(const Size& size, double scale)
{
    std::lock_guard lock(m_mutex);
    m_size = size;
    if (scale > 0)
        m_scale = scale;
}

void Screen::reset()
{
    std::lock_guard lock(m_mutex);
    m_size = { 375, 667 };
    m_scale = 2;
    if (const char* size = std::getenv("VORLO_SCREEN_SIZE")) {
        double w = 0, h = 0;
        // Both numbers must be read and be positive: 320x568 is taken, 320 alone keeps the
        // default.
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
