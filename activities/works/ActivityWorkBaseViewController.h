// ActivityWorkBaseViewController: the base of the screens that list activity works (the activity
// page and the own-works list): the rows and their pager, and the cells' picture taps: pictures
// open the activity photo browser, a video the player.
#pragma once

#include "activities/works/ActivityImageClickDelegate.h"

#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/Button.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityWorkCell;
class TableView;
class ViewController;
struct BaseServiceDelegate;

class ActivityWorkBaseViewController : public BaseViewController, public ActivityImageClickDelegate, public ListPagerOwner {
public:
    using BaseViewController::BaseViewController;

    // The row's work: its pictures in the browser from the tapped one, or its video in the player.
    void imageClickAction(View& tapped, const std::optional<IndexPath>& index) override;
    void playVideo(const std::string& videoUrl, const std::string& videoName);

    // What a picture tap on `work` opens, from `screen`: a work without pictures opens nothing, a
    // video work without a path nothing either.
    static void openWorkMedia(ViewController& screen, const Json& work, View& tapped);
    // The player ("PlayViewController" of the registry), presented by `screen`.
    static void presentPlayer(ViewController& screen, const std::string& videoUrl, const std::string& videoName);

    // A delegate for one request that hands its answer back with what it was sent for.
    using Carrier = std::function<std::shared_ptr<BaseServiceDelegate>(Json sent)>;
    // The ledger's key of the work's praise or collect, the same from every screen of the work.
    static std::string workMarkKey(const Json& work, bool collect);
    // A praise or a collect: refused while the work's one is out (from any screen), with its toast
    // when already done; otherwise marked on the work and in the cache and asked through the ledger
    // of sends, the undo travelling with the request. A refusal or a failure undoes the cache's mark
    // whether or not the screen is still there. True when asked.
    static bool sendWorkMark(Json& work, bool collect, const Carrier& carrier);
    // The work's praise and collect buttons of `cell`, off while their send is out.
    static void showWorkMarksBusy(ActivityWorkCell& cell, const Json& work);

    const Json& workArr() const { return m_workArr; }
    const ListPager& listPager() const override { return m_pager; }

protected:
    // The pull-down and the pull-up of the list.
    virtual void tableHeaderRefresh() { }
    virtual void tableFooterLoad() { }
    // The list's pull-down header and pull-up footer, calling the two above while the screen exists.
    void addRefreshControls(TableView& table);
    // A reused work cell, or one from the layout.
    static std::shared_ptr<ActivityWorkCell> dequeueWorkCell(TableView& tableView);
    // The button tagged with `row` and sending its taps to `action` of this screen while it exists.
    template<class Screen> void wireWorkButton(Button& button, int row, void (Screen::*action)(Button&))
    {
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
        button.setTag(row);
        button.removeTarget(this);
        button.addTarget([weak, action](Control& sender) {
            if (auto screen = weak.lock())
                ((*screen).*action)(static_cast<Button&>(sender));
        }, ControlEvent::TouchUpInside, this);
    }
    // Draws `table` again when a praise or collect of one of the rows starts or ends, whichever
    // screen sent it (a row marked here shows its mark and its busy buttons from the start).
    void watchWorkMarks(const std::shared_ptr<TableView>& table);
    // The work's share page, then the share panel with the work that was tapped (and `title` in
    // place of the work's activity title when given); failures are told while the screen shows.
    void shareWork(const Json& work, const std::optional<std::string>& title);

    // The rows: mutable copies of the works.
    Json m_workArr = Json::array();
    // The list's pages: what is loading, what the next pull-up asks.
    ListPager m_pager;

private:
    ObserverToken m_markWatch;
};

}
