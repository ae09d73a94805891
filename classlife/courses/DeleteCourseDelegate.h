// DeleteCourseDelegate: how the course detail tells the list that opened it that the course it
// shows was deleted (the server accepted it) and which browse count to show on its row.
#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

struct DeleteCourseDelegate {
    virtual ~DeleteCourseDelegate() = default;
    virtual void deleteCourse(const Json& /*courseId*/) { }
    virtual void passValue(const std::string& /*browseNum*/, long /*index*/) { }
};

}
