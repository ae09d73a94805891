/*
 * Sends the profile under a single ledger key and, on success, copies the sent fields into the
 * session record before it runs the caller's closure. That order lets the closure read a session
 * that is already up to date.
 */
#include "account/person/ProfileSend.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/stores/UserInfo.h"

#include <nlohmann/json.hpp>

namespace vorlo::ProfileSend {

bool isBusy() { return SendLedger::shared().isBusy(MemberDetailService::profileKey()); }

bool send(const MemberDetailService::Profile& profile, std::weak_ptr<BaseServiceDelegate> screen, std::function<void()> stored)
{
    return LedgerSendDelegate::send<MemberDetailService>(MemberDetailService::profileKey(), std::move(screen),
        [&](MemberDetailService& service) { service.updateUserInfo(profile); },
        [profile, stored = std::move(stored)](const Json* answer) {
            // A null answer, or one without a success result, leaves the session record as it was
            // and stored does not run.
            if (!answer || !ResponseEnvelope::hasSuccessResult(*answer))
                return;
            auto user = UserInfo::sharedUserInfo();
            // The values come from the copy captured when the send began, not from the answer.
            user->userNickName = profile.nickname;
            user->sex = profile.sex;
            user->birthday = profile.birthday;
            user->provinceName = profile.provinceName;
            user->cityName = profile.cityName;
            user->areaName = profile.areaName;
            if (stored)
                stored();
        });
}

}
