// AppFlags: the application-wide refresh and red-dot marks. A feature that changes data shown
// elsewhere sets the owning screen's mark; that screen tests it when it appears, reloads and clears
// it. Plain values with no behaviour, read and written on the main loop only.
#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

struct AppFlags {
    // "yes" from a successful sign-in until logout, "no" otherwise.
    std::string isUserLogin { "no" };
    bool isMainNeedRefresh { false };
    bool isUserInfoNeedRefresh { false };
    bool isPhotoNeedRefresh { false };
    bool isVideoListNeedRefresh { false };
    bool VideoListNeedRefresh { false };
    bool isVideoRunOut { false };
    bool activityListNeedRefresh { false };
    bool myActivityListNeedRefresh { false };
    bool workListNeedRefresh { false };
    bool workListNeedReload { false };
    bool isHomeWork { false };
    bool isPopNewViewController { false };
    bool isStuNeedRefresh { false };
    bool isRecordListNeedRefresh { false };
    bool showMyTaskRedPoint { false };
    std::int32_t lastPayloadIndex { 0 };
};

}
