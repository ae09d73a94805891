// RecordChanges: the one road by which a change the server has made reaches every screen that
// shows its record. A send of the app's ledger (SendLedger) that ends in success tells what it
// changed once, keyed by the kind of record and its id ("notice" 11 deleted, "order" 91001
// cancelled, "gift" 5 counted with its new count); every list and detail that shows that kind
// hears it while it holds its token and applies it to what it holds, whichever screen sent it and
// whether or not that screen is still there. Main loop only.
//
//     LedgerSendDelegate::send<GetNoticeListService>(key, weakSelf,
//         [&](GetNoticeListService& service) { service.deleteNotice(...); },
//         RecordChanges::toldOnSuccess({ { RecordChanges::kNotice, noticeId, RecordChanges::What::Deleted } }));
//     ...
//     m_noticeChanges = RecordChanges::shared().hear(RecordChanges::kNotice, weakSelf(), &NoticeList::noticeChanged);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class RecordChanges {
public:
    // The kinds of record the road carries.
    static constexpr const char* kNotice = "notice";
    static constexpr const char* kOrder = "order";
    static constexpr const char* kPhoto = "photo";
    static constexpr const char* kAlbum = "album";
    static constexpr const char* kGift = "gift";
    static constexpr const char* kCourse = "course";
    static constexpr const char* kRecipe = "recipe";

    enum class What { Deleted, Cancelled, Decided, Counted, Renamed };

    struct Change {
        Change(std::string kind, const Json& id, What what, Json values = nullptr);

        std::string kind;
        // The record's id as text ("11" for 11 and "11" alike).
        std::string id;
        What what;
        // What the record holds now, where the change carries it ({"pnum": 6}); null otherwise.
        Json values;
    };
    using Hearer = std::function<void(const Change&)>;

    // The app's road, one for the run.
    static RecordChanges& shared();

    // Tells every hearer of `change.kind`.
    void tell(const Change& change);
    // Hears every change of `kind` told from now on, until the token goes.
    [[nodiscard]] ObserverToken hear(const std::string& kind, Hearer hearer);
    // The same for a method of `screen`, run in that screen's scope; a screen that has gone hears nothing.
    template<class Screen>
    [[nodiscard]] ObserverToken hear(const std::string& kind, std::weak_ptr<Screen> screen, void (Screen::*heard)(const Change&))
    {
        return hear(kind, [screen = std::move(screen), heard](const Change& change) {
            if (auto self = screen.lock()) {
                vorlo::ScreenScope scope(static_cast<const vorlo::Responder*>(self.get()));
                ((*self).*heard)(change);
            }
        });
    }

    // What a ledger send records with its answer (nullptr for a failure): `changes`, told once
    // when the answer is a success.
    static std::function<void(const Json* answer)> toldOnSuccess(std::vector<Change> changes);
    // One change of `kind` for each id of a comma-separated list ("9,4").
    static std::vector<Change> eachOf(const std::string& kind, const std::string& ids, What what, const Json& values = nullptr);

    RecordChanges() = default;
    RecordChanges(const RecordChanges&) = delete;
    RecordChanges& operator=(const RecordChanges&) = delete;

private:
    std::shared_ptr<NotificationCenter> m_hearers { NotificationCenter::create() };
};

}
