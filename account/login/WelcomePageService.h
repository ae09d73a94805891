// WelcomePageService: asks the server for the address of the welcome picture
// ("customerSCenter/welcomeUrl", GET, tag 3042).
#pragma once

#include "core/network/BaseService.h"

namespace vorlo {

class WelcomePageService : public BaseService {
public:
    static constexpr RequestTagValue welcomeTag = 3042;
    using BaseService::BaseService;

    void getUrl();
};

}
