/*
 * Fills a new record from an application dictionary: a table pairs each text key with its member,
 * one loop copies them, and three integers are read separately. The id is held both as text and as
 * received, and applyId converts the received one.
 */
#include "core/requests/ApplyAttendMode.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

std::shared_ptr<ApplyAttendMode> ApplyAttendMode::initWithDic(const Json& dic)
{
    auto record = std::make_shared<ApplyAttendMode>();
    struct TextField {
        const char* key;
        std::string ApplyAttendMode::*field;
    };
    // Member pointers let one loop write every text, so a new text key needs just its field and a
    // row here.
    static const TextField texts[] = {
        { "applyTime", &ApplyAttendMode::applyTime },
        { "baby_name", &ApplyAttendMode::baby_name },
        { "baby_photo", &ApplyAttendMode::baby_photo },
        { "class_id", &ApplyAttendMode::class_id },
        { "class_name", &ApplyAttendMode::class_name },
        { "gaurdian_name", &ApplyAttendMode::gaurdian_name },
        { "gaurdian_phone", &ApplyAttendMode::gaurdian_phone },
        { "id", &ApplyAttendMode::id },
        { "refuse_num", &ApplyAttendMode::refuse_num },
        { "school_id", &ApplyAttendMode::school_id },
        { "school_name", &ApplyAttendMode::school_name },
        { "user_id", &ApplyAttendMode::user_id },
        { "image_logo_url", &ApplyAttendMode::image_logo_url },
    };
    for (const TextField& text : texts)
        (*record).*text.field = json::text(dic, text.key);
    record->is_pass = json::intValue(dic, "is_pass");
    record->type = json::intValue(dic, "type");
    record->is_view = json::intValue(dic, "is_view");
    // Keeps the JSON type: an id of 12 stays a number here, while the id field holds text.
    record->m_idAsReceived = json::member(dic, "id");
    return record;
}

long long ApplyAttendMode::applyId() const { return json::integerValue(m_idAsReceived); }

}
