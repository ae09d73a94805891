// How the attendance views and cells come from their layouts: the layout of the class's own name
// (a builder making one default object of the class, registered on first use), its first
// top-level object of that class, given the frame.
//
//     auto list = attendanceNibView<AttendanceUserListView>(AttendanceUserListView::kNibName, bounds);
#pragma once

#include "platform/ui/Nib.h"

#include <memory>

namespace vorlo {

template<class T> std::shared_ptr<T> attendanceNibView(const char* name, const Rect& frame)
{
    if (!Nib::exists(name))
        Nib::registerBuilder(name, Nib::Builder([](Responder*) { return Nib::Objects { std::make_shared<T>() }; }));
    for (const auto& object : Nib::load(name, nullptr))
        if (auto view = std::dynamic_pointer_cast<T>(object)) {
            view->setFrame(frame);
            return view;
        }
    return nullptr;
}

}
