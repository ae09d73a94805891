// What the school search and class application tests stand on: a signed-in parent of the virtual
// school against the fake school server, a navigation in a window, the answers of the school
// requests scripted by path, and waits for the delegate-style answers by their tags.
#pragma once

#include "tests/account/SignedInScreenFixture.h"

#include "account/school/ApplyInfo.h"
#include "account/school/SchoolService.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace vorlo::test {

inline const std::string schoolListPath = "app/openRegister/querySchoolByCityCounty";
inline const std::string countyListPath = "app/openRegister/queryCountyByCity";
inline const std::string searchPath = "app/openRegister/searchSchoolByName";
inline const std::string classListPath = "app/openRegister/queryClassBySchoolId";
inline const std::string applyPath = "app/openRegister/saveJoinSchool";
inline const std::string unlistedPath = "app/openRegister/applyUnExistSchool";

inline Json schoolEntry(int id, const std::string& name, const Json& area = "洪山区", const Json& address = "珞喻路1号")
{
    Json entry = { { "id", id }, { "school_name", name } };
    if (!area.is_null())
        entry["area_name"] = area;
    if (!address.is_null())
        entry["address"] = address;
    return entry;
}

inline Json countyEntry(int id, int cityId, const std::string& name) { return { { "id", id }, { "parent_id", cityId }, { "area_name", name } }; }

inline Json counties(int count, int cityId)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(countyEntry(100 + i, cityId, "区" + std::to_string(i)));
    return list;
}

// The choice the application form is opened with: class 31 "小一班" of school 8 "阳光幼儿园".
inline std::shared_ptr<ApplyInfo> smallClassOne(const std::string& phone = "13812345678")
{
    auto info = std::make_shared<ApplyInfo>();
    info->schoolName = "阳光幼儿园";
    info->schoolId = 8;
    info->className = "小一班";
    info->classId = 31;
    info->phoneNumber = phone;
    return info;
}

class SchoolScreensFixture : public SignedInScreenFixture {
protected:
    SchoolScreensFixture()
    {
        auto user = UserInfo::sharedUserInfo();
        user->account = "parent01";
        user->userId = 77;
        user->userType = 0;
        user->isVirtualSchoolAccount = true;
        user->phoneNumber = "13812345678";
    }

    static std::string digest() { return MD5::md5(DeviceIdTool::UDID16()); }

    void answer(const std::string& path, const Json& envelope) { server.answer("POST", path, FakeSchoolServer::Answer::envelope(envelope)); }
    void answerSchools(const Json& schools) { answer(schoolListPath, { { "result", 0 }, { "resultInfo", { { "school", schools } } } }); }
    void answerCounties(const Json& list) { answer(countyListPath, { { "result", 0 }, { "resultInfo", { { "county", list } } } }); }
    // A request that reaches no envelope: the server's page is no JSON.
    void breakPath(const std::string& method, const std::string& path)
    {
        server.answer(method, path, FakeSchoolServer::Answer::text("<html>busy</html>", "text/html", 502));
    }

    std::vector<Json> bodies(const std::string& path, const std::string& method = "POST") const
    {
        std::vector<Json> out;
        for (auto& request : server.requestsTo(method, path))
            out.push_back(request.json());
        return out;
    }
    // How many answers (or failures) of that tag reached their delegate so far.
    std::size_t answers(int tag) const
    {
        std::string done = "answer " + std::to_string(tag);
        std::string failed = "request " + std::to_string(tag) + " failed";
        return std::count_if(env.logLines.begin(), env.logLines.end(),
            [&](const std::string& line) { return line == done || line.rfind(failed, 0) == 0; });
    }
    // Waits until `count` answers of that tag have arrived.
    bool waitForAnswers(int tag, std::size_t count) { return env.runUntil([&] { return answers(tag) >= count; }, seconds(20)); }
    std::size_t toastCount(const std::string& text) const { return std::count(env.toasts.begin(), env.toasts.end(), text); }

    void drawPng(const std::string& name)
    {
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("school/" + name), 2);
    }
};

}
