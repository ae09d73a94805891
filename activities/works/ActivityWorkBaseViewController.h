// ActivityWorkBaseViewController: the base of the screens that list activity works (the activity
// page and the own-works list): the rows, the busy flag and the page counter, and the cells'
// picture taps: pictures open the activity photo browser, a video the player.
#pragma once

#include "activities/works/ActivityImageClickDelegate.h"

#include "widgets/BaseViewController.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

class ViewController;

class ActivityWorkBaseViewController : public BaseViewController, public ActivityImageClickDelegate {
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

    const Json& workArr() const { return m_workArr; }
    bool isThreadRunning() const { return m_isThreadRunning; }
    std::int64_t curPage() const { return m_curPage; }

protected:
    // The rows: mutable copies of the works.
    Json m_workArr = Json::array();
    bool m_isThreadRunning { false };
    std::int64_t m_curPage { 1 };
};

}
