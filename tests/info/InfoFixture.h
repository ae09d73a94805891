// What the information tests stand on, over the notice fixture: the information screens
// registered, a signed-in parent whose pictures come from the fake server, the device's list cache
// opened in the test's sandbox, the share client's record emptied, and a finger that taps a view
// where it shows in the window.
#pragma once

#include "tests/notices/NoticeFixture.h"
#include "tests/support/Drawings.h"
#include "tests/support/ImageTools.h"

#include "info/InfoInstall.h"
#include "info/share/ShareView.h"

#include "core/requests/NoticeRequest.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"

#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"

#include <algorithm>

namespace vorlo::test {

class InfoFixture : public NoticeFixture {
protected:
    InfoFixture()
    {
        installInfoFeature(AppSeams::shared());
        signInParent();
        auto user = UserInfo::sharedUserInfo();
        user->imgBaseUrl = server.baseUrl();
        user->account = "13800000001";
        user->userNickNameForShow = "小明妈妈";
        ImageLoader::shared().reset();
        DataManager::initDatabase();
        ShareClient::shared().setDefaultResponseCode(ShareResponse::success);
        ShareClient::shared().setQQ("100000001", "qq-key", "http://s/");
        ShareClient::shared().setWeChat("wx0000000000000001", "wx-secret", "http://s/");
        ShareClient::shared().setSinaWeibo("1000000001", "http://s/sina");
        ShareView::instance()->detach();
        m_sharesBefore = ShareClient::shared().shares().size();
    }
    ~InfoFixture() override
    {
        ShareView::instance()->detach();
        ImageLoader::shared().reset();
    }

    // A finger on the middle of `view`, through the window; true when the touch reached it. A view
    // inside a scroll view is scrolled to first, as a finger would.
    bool fingerTap(const View& view)
    {
        for (auto at = view.superview(); at; at = at->superview())
            if (auto scroll = std::dynamic_pointer_cast<ScrollView>(at)) {
                const Rect inScroll = view.convertRect(view.bounds(), scroll.get());
                if (inScroll.maxY() > scroll->contentOffset().y + scroll->frame().height() || inScroll.minY() < scroll->contentOffset().y)
                    scroll->setContentOffset({ 0, std::max(0.0, inScroll.minY() - 20) });
                break;
            }
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        auto hit = window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
        for (auto at = hit; at; at = at->superview())
            if (at.get() == &view)
                return true;
        ADD_FAILURE() << "the tap reached " << (hit ? hit->debugText() : std::string("nothing"));
        return false;
    }
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    std::vector<Json> bodiesTo(const std::string& path) const
    {
        std::vector<Json> bodies;
        for (const auto& request : server.requestsTo("POST", path))
            bodies.push_back(request.json());
        return bodies;
    }
    // The shares made since the test began.
    std::vector<ShareClient::SharedContent> sharesMade() const
    {
        const auto& all = ShareClient::shared().shares();
        return { all.begin() + std::ptrdiff_t(std::min(m_sharesBefore, all.size())), all.end() };
    }
    void draw(const std::string& name)
    {
        env.runUntilIdle();
        ViewRenderer::writePng(*window, drawingPath("info/" + name + ".png"), 2);
    }

private:
    std::size_t m_sharesBefore { 0 };
};

}
