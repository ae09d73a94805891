/*
 * Splits a report text at "#" into type, id and outcome: "1#42#0" gives type 1, id 42, not failed.
 * An outcome other than "0" counts as failed.
 */
#include "core/background/PendingTaskReports.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

namespace vorlo {

std::optional<PendingTaskReports::Report> PendingTaskReports::parse(const Json& object)
{
    if (!object.is_string())
        return std::nullopt;
    auto parts = split(object.get<std::string>(), "#");
    if (parts.size() != 3)
        return std::nullopt;
    return Report { static_cast<long>(json::integerValue(Json(parts[0]))), static_cast<long>(json::integerValue(Json(parts[1]))), parts[2] != "0" };
}

}
