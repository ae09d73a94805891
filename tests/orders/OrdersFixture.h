// What the order tests stand on, over the notice fixture: the order and information screens
// registered, a signed-in parent, screen doubles for the pages these screens open (each carrying
// the role mark it stands for and keeping what it was made with), the payment client reset, and a
// finger that taps a view or a table row where it shows in the window.
#pragma once

#include "tests/notices/NoticeFixture.h"

#include "orders/OrdersInstall.h"
#include "info/InfoInstall.h"

#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/Base64.h"
#include "platform/sdk/pay/PaymentClient.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace vorlo::test {

// A page another folder owns: what it was made with.
struct ScreenDouble : ViewController {
    std::string className;
    ScreenArgs args;
};
template<class Role> struct RoleDouble : ScreenDouble, Role { };

// An opener that keeps every hand-back.
struct TransferRecorder : CommonTransferDataBackDelegate {
    struct HandBack {
        Json data;
        int actionType;
    };
    std::vector<HandBack> handBacks;
    void putTransferData(const Json& data, int actionType) override { handBacks.push_back({ data, actionType }); }
};

class OrdersFixture : public NoticeFixture {
protected:
    OrdersFixture()
    {
        installOrdersFeature(AppSeams::shared());
        installInfoFeature(AppSeams::shared());
        signInParent();
        UserInfo::sharedUserInfo()->account = "13800000001";
        PaymentClient::shared().setNextOutcome(PaymentOutcome::Success);
        PaymentClient::shared().setWeChatInstalled(true);
        PaymentClient::shared().setReturnsThroughUrl(false);
        for (const char* name : { "ExchangeResultViewController", "ScoreMallViewController", "MyOrderViewController", "VLRecordController",
                 "ForgetPayPasswordViewController" })
            recordScreen(name);
    }
    ~OrdersFixture() override
    {
        // Screens asked for while the environment tears down (a late answer) are no longer recorded.
        *m_recording = false;
        PaymentClient::shared().setReturnsThroughUrl(false);
        PaymentClient::shared().setNextOutcome(PaymentOutcome::Success);
    }

    // Registers a double under the name; each one made is kept in `made`.
    template<class Double = ScreenDouble> std::shared_ptr<Double> recordScreen(const std::string& name)
    {
        AppSeams::shared().screens.registerScreen(name, [this, name, recording = m_recording](const ScreenArgs& args) {
            auto screen = std::make_shared<Double>();
            screen->className = name;
            screen->args = args;
            if (*recording)
                made.push_back(screen);
            return screen;
        });
        return nullptr;
    }
    std::vector<std::shared_ptr<ScreenDouble>> madeOf(const std::string& name) const
    {
        std::vector<std::shared_ptr<ScreenDouble>> found;
        for (const auto& screen : made)
            if (screen->className == name)
                found.push_back(screen);
        return found;
    }

    // A finger on the middle of `view`; true when the touch reached it.
    bool fingerTap(const View& view)
    {
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        auto hit = window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
        for (auto at = hit; at; at = at->superview())
            if (at.get() == &view)
                return true;
        ADD_FAILURE() << "the tap reached " << (hit ? hit->debugText() : std::string("nothing"));
        return false;
    }
    bool tapRow(TableView& table, int row, int section = 0)
    {
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({ section, row });
        if (!cell) {
            table.scrollToRowAtIndexPath({ section, row }, TableViewScrollPosition::Top, false);
            table.layoutIfNeeded();
            cell = table.cellForRowAtIndexPath({ section, row });
        }
        if (!cell) {
            ADD_FAILURE() << "no row " << row;
            return false;
        }
        return fingerTap(*cell);
    }
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    std::vector<Json> bodiesTo(const std::string& path) const
    {
        std::vector<Json> bodies;
        for (const auto& request : server.requestsTo("POST", path))
            bodies.push_back(request.json());
        return bodies;
    }
    void draw(const std::string& name)
    {
        env.runUntilIdle();
        ViewRenderer::writePng(*window, drawingPath("orders/" + name + ".png"), 2);
    }
    // The standard output of a shell command (the reference tools of the system).
    static std::string run(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }
    static std::string hexOf(std::string_view text)
    {
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : Aes128Cbc::blockFromText(text)) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return hex;
    }

    std::vector<std::shared_ptr<ScreenDouble>> made;
    std::shared_ptr<bool> m_recording = std::make_shared<bool>(true);
};

}
