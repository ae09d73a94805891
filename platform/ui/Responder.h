// Responder: the common base of views, view controllers and the application delegate; it answers
// the first-responder questions and lets a nib builder reach its owner by its real type.
#pragma once

namespace vorlo {

class Responder {
public:
    virtual ~Responder() = default;

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

}
