// AttendanceManViewController: "学生出园入园", the management of one class's children, opened from
// the class choice. A marking here makes the class choice reload when it shows again.
#pragma once

#include "classlife/attendance/AttendanceCountingHost.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

class AttendanceManageView;
class ScrollView;

class AttendanceManViewController : public AttendanceCountingHost {
public:
    static constexpr const char* kTitle = "学生出园入园";
    static constexpr const char* kPageName = "学生出园入园列表";

    explicit AttendanceManViewController(Json classId);

    const Json& classId() const { return m_classId; }
    const std::shared_ptr<ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<AttendanceManageView>& studentManageView() const { return m_studentManageView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    Json m_classId;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<AttendanceManageView> m_studentManageView;
};

}
