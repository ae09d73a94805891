// RecordChanges: the one road by which a change the server has made reaches every screen that
// shows its record. A send of the app's ledger (SendLedger) that ends in success tells what it
// changed once, keyed by the kind of record and its id ("notice" 11 deleted, "order" 91001
// cancelled, "gift" 5 counted with its new count); every list and detail that shows that kind
// hears it while it holds its token and applies it to what it holds, whichever screen sent it and
// whether or not that screen is still there. The road remembers what it told for the signed-in
// person's run (forgotten at sign-out), so a list that shows rows before their answer (a cached
// page, a page handed over by its opener) applies those changes to them: a record deleted or
// cancelled elsewhere never shows as it was, whenever the list next appears. Main loop only.
//
//     LedgerSendDelegate::send<GetNoticeListService>(key, weakSelf,
//         [&](GetNoticeListService& service) { service.deleteNotice(...); },
//         RecordChanges::toldOnSuccess({ { RecordChanges::kNotice, noticeId, RecordChanges::What::Deleted } }));
//     ...
//     m_noticeChanges = RecordChanges::shared().hear(RecordChanges::kNotice, weakSelf(), &NoticeList::noticeChanged);
//     m_rows = *cachedPage;
//     RecordChanges::shared().replay(RecordChanges::kNotice, *this, &NoticeList::noticeChanged);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <cstddef>
#include <deque>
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
    // A photo of a custom album (its "albumId" in the values) and of the person's own album.
    static constexpr const char* kCustomPhoto = "customPhoto";
    static constexpr const char* kMyAlbumPhoto = "myAlbumPhoto";
    // A custom album (renamed with its "albumName" in the values).
    static constexpr const char* kCustomAlbum = "customAlbum";
    // A join application (decided with its "applyResult" in the values).
    static constexpr const char* kApplication = "application";
    // The most changes remembered; the oldest is forgotten first.
    static constexpr std::size_t kRemembered = 1000;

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

    // Tells every hearer of `change.kind`, and remembers it for the lists that appear later.
    void tell(const Change& change);
    // Runs `hearer` with each change of `kind` told since the sign-in, oldest first.
    void replay(const std::string& kind, const Hearer& hearer) const;
    // The same for a method of `screen`, which calls it on what it has just shown.
    template<class Screen>
    void replay(const std::string& kind, Screen& screen, void (Screen::*heard)(const Change&)) const
    {
        replay(kind, [&screen, heard](const Change& change) { (screen.*heard)(change); });
    }
    // Forgets every change told (sign-out: the next person's lists owe nothing to this one's).
    void forget() { m_told.clear(); }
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
    std::deque<Change> m_told;
};

}
