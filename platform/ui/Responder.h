// Responder: the common base of views, view controllers and the application delegate; it answers
// the first-responder questions, passes touches up the chain until one handles them, and lets a
// nib builder reach its owner by its real type.
#pragma once

#include "platform/ui/Touch.h"

namespace vorlo {

class Responder {
public:
    virtual ~Responder() = default;

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // The next responder of the chain: a view's controller when it is a controller's view, else its
    // superview; a controller's parent, else its view's superview. None at the end of the chain.
    // Only for walking the chain while its members are held.
    virtual Responder* nextResponder() const { return nullptr; }

    // A finger went down on, moved over or was lifted from the view the touches began on, or the
    // touch was taken from it (a gesture or a scroll took it). Unless overridden, passed on to the
    // next responder.
    virtual void touchesBegan(const Touches& touches)
    {
        if (auto* next = nextResponder())
            next->touchesBegan(touches);
    }
    virtual void touchesMoved(const Touches& touches)
    {
        if (auto* next = nextResponder())
            next->touchesMoved(touches);
    }
    virtual void touchesEnded(const Touches& touches)
    {
        if (auto* next = nextResponder())
            next->touchesEnded(touches);
    }
    virtual void touchesCancelled(const Touches& touches)
    {
        if (auto* next = nextResponder())
            next->touchesCancelled(touches);
    }
};

}
