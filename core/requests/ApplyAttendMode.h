// ApplyAttendMode: one join application (or one leaving message) as the application requests give
// it. Texts missing from the dictionary (or null) are empty texts; the three integers are 0 when
// missing, so such a record counts as pending, as an application, and as not seen.
//
//     auto record = ApplyAttendMode::initWithDic(answer["resultInfo"][0]);
//     if (record->is_pass == ApplyAttendMode::pending) rows.push_back(record);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class ApplyAttendMode {
public:
    static constexpr int pending = 0;
    static constexpr int accepted = 1;
    static constexpr int rejected = 2;

    static std::shared_ptr<ApplyAttendMode> initWithDic(const Json& dic);

    std::string applyTime;
    std::string baby_name;
    std::string baby_photo;
    std::string class_id;
    std::string class_name;
    std::string gaurdian_name;
    std::string gaurdian_phone;
    std::string id;
    int is_pass { 0 };
    std::string refuse_num;
    std::string school_id;
    std::string school_name;
    std::string user_id;
    // 0 a join application; any other value a leaving message.
    int type { 0 };
    std::string image_logo_url;
    int is_view { 0 };

    // The id as the server sent it (a number or a text), which the seen and delete requests send back.
    const Json& idAsReceived() const { return m_idAsReceived; }
    // The id as the accept and reject requests send it.
    long long applyId() const;
    bool isApplication() const { return type == 0; }

    void setIs_view(int value) { is_view = value; }

private:
    Json m_idAsReceived;
};

}
