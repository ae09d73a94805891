// CustomAlbumMode: one custom album (a paid album a parent orders for the child) as the album
// query gives it, and the text its state shows to teachers and to parents.
//
//     CustomAlbumMode album(answer["resultInfo"]["albums"][0]);
//     label->setText(CustomAlbumMode::statusText(album.status, user->userType));
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

class CustomAlbumMode {
public:
    // The states the app sets itself.
    static constexpr std::int32_t statusRejected = 3;
    static constexpr std::int32_t statusAccepted = 5;
    static constexpr std::int32_t statusSubmitted = 6;

    CustomAlbumMode() = default;
    explicit CustomAlbumMode(const Json& dictionary) { initWithDic(dictionary); }
    void initWithDic(const Json& dictionary);

    // The state label's text for a user type (1 teacher, else parent); empty when none shows.
    static std::string statusText(std::int32_t status, long long userType);

    std::string albumName;
    std::string customDesc;
    double customPrice { 0 };
    std::string customTime;
    std::string customerName;
    std::string imageLogoUrl;
    std::string packageName;
    std::string albumLogoUrl;
    std::int32_t photoNum { 0 };
    std::int32_t status { 0 };
    double teacherPrice { 0 };
    std::int32_t albumId { 0 };
    std::string orderNo;
    std::string rejectMsg;
};

}
