/*
 * Keeps the open scopes as a stack linked through the scopes themselves: a static pointer names
 * the innermost, open pushes and the destructor pops. They must therefore end in the reverse of
 * the order they began, as local variables do. Whether the screen was left is settled once, in
 * open, and isLeft only reads that answer.
 */
#include "platform/ui/ScreenScope.h"

#include "platform/ui/ViewController.h"

#include <utility>

namespace vorlo {

namespace {

ScreenScope*& innermost()
{
    static ScreenScope* scope = nullptr;
    return scope;
}

}

const ViewController* ScreenScope::screenOf(const Responder* owner)
{
    for (const Responder* responder = owner; responder; responder = responder->nextResponder()) {
        if (auto* screen = dynamic_cast<const ViewController*>(responder))
            return screen;
    }
    return nullptr;
}

ScreenScope::Capture ScreenScope::captureOf(const Responder* owner)
{
    Capture capture;
    if (auto* screen = screenOf(owner)) {
        capture.screen = screen->weak_from_this();
        // Kept apart from the weak pointer, so that a screen which has since gone isn't mistaken
        // for no screen.
        capture.named = true;
    }
    return capture;
}

ScreenScope::ScreenScope(const Responder* owner)
    : m_capture(captureOf(owner))
{
    open();
}

ScreenScope::ScreenScope(Capture capture)
    : m_capture(std::move(capture))
{
    open();
}

void ScreenScope::open()
{
    if (m_capture.named) {
        auto screen = m_capture.screen.lock();
        m_left = !screen || screen->hasBeenLeft();
    }
    m_outer = std::exchange(innermost(), this);
}

ScreenScope::~ScreenScope() { innermost() = m_outer; }

ScreenScope::Capture ScreenScope::capture()
{
    if (auto* scope = innermost())
        return scope->m_capture;
    return {};
}

bool ScreenScope::isLeft()
{
    auto* scope = innermost();
    return scope && scope->m_left;
}

}
