// The designer's slots: placing a choice by its slot numbers, recording what each slot shows before
// the picker opens, the quick select and the initial fit of an arriving picture.
#include "photobook/designer/VLDesignPhotoController.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <array>

namespace vorlo {

namespace {

// How much wider than its slot a landscape (or square) picture is made, as a share of the screen's
// width, by slot index; slot index 21 widens portrait pictures too, by a fifteenth.
constexpr std::array<double, TimeAlbumLayout::slotCount> extraWidth { 1.0 / 15, 1.0 / 15, 1.0 / 15, 1.0 / 5, 1.0 / 5, 1.0 / 5, 1.0 / 15, 1.0 / 15,
    1.0 / 3, 1.0 / 3, 1.0 / 15, 0.5, 1.0 / 3, 1.0 / 5, 1.0 / 3, 1.0 / 3, 1.0 / 15, 1.0 / 5, 1.0 / 5, 0.25, 1.0 / 5, 0.5, 1.0 / 15, 1.0 / 3, 1.0 / 15,
    1.0 / 15, 1.0 / 15, 1.0 / 15, 1.0 / 15, 1.0 / 15 };
constexpr int widePortraitSlot = 21;

}

// Numbers in the entries count from 1, while the slot arrays count from 0. An entry that is no
// object or has no number gives -1, which matches no slot because the slots ask for 1 to
// slotCount.
long long VLDesignPhotoController::slotNumberOf(const Json& entry)
{
    return entry.is_object() && entry.contains("indexInModel") ? json::integerValue(entry, "indexInModel") : -1;
}

// When several entries carry the same number, the first one wins. The pointer leads into
// m_photoUrl, so it must not be kept across an assignment to that list; null means that the slot
// has no entry.
const Json* VLDesignPhotoController::entryForSlotNumber(int number) const
{
    for (const Json& entry : m_photoUrl)
        if (slotNumberOf(entry) == number)
            return &entry;
    return nullptr;
}

std::size_t VLDesignPhotoController::arrivedCount() const
{
    return static_cast<std::size_t>(std::count(m_slotArrived.begin(), m_slotArrived.end(), true));
}

// Raising the load number disowns a picture still on its way: its callback in loadSlot compares
// numbers and drops out, even if the cancel came too late to stop it.
void VLDesignPhotoController::clearSlot(int slot)
{
    const auto k = static_cast<std::size_t>(slot);
    ++m_slotLoad[k];
    m_slotArrived[k] = false;
    m_imageViewMuArr[k]->cancelImageLoad();
    m_imageViewMuArr[k]->setImage(nullptr);
    m_addBtnMuArr[k]->setHidden(false);
}

// The slot counts as arrived only once the callback has run to its end. If no picture comes,
// m_slotArrived stays false, arrivedCount stays short and becomeLonger does not start the
// rendering.
void VLDesignPhotoController::loadSlot(int slot, const Json& entry, Fit fit)
{
    const auto k = static_cast<std::size_t>(slot);
    m_addBtnMuArr[k]->setHidden(true);
    m_slotArrived[k] = false;
    // The callback keeps the number of its own placement. If a slot at 4 is filled again, the new
    // load is 5 and a late callback holding 4 changes nothing.
    const std::uint64_t load = ++m_slotLoad[k];
    const std::string url = json::text(entry, "url");
    auto weak = weakSelf();
    m_imageViewMuArr[k]->setImageWithURL(UserInfo::getImgUrl(url), nullptr, [weak, k, load, url, fit](std::shared_ptr<Image> picture) {
        auto screen = weak.lock();
        // Only the picture of the slot's current placement shows, fits and counts.
        if (!screen || !picture || screen->m_slotLoad[k] != load)
            return;
        // WhenChanged compares with the address recorded by compareFirstChooseWithLastChoose, so a
        // picture chosen again for the same slot keeps the size and crop it already had.
        if (fit == Fit::Always || (fit == Fit::WhenChanged && url != screen->m_scrollImage[k]))
            screen->initialFit(static_cast<int>(k), *picture);
        screen->m_slotArrived[k] = true;
    });
}

// Sizes the image view by width and derives the height from the picture's proportions. On a screen
// 375 wide, a 1200 x 800 picture in slot index 0, 150 wide, gets 150 + 375 / 15 = 175 by about
// 116.7. A portrait picture there stays 150 wide.
void VLDesignPhotoController::initialFit(int slot, const Image& picture)
{
    const auto k = static_cast<std::size_t>(slot);
    const Size size = picture.size();
    // A picture without width would make the height below a division by zero.
    if (size.width <= 0 || size.height <= 0)
        return;
    const auto& scroll = m_scrollViewArr[k];
    const auto& image = m_imageViewMuArr[k];
    const double W = scroll->bounds().width();
    const double S = screenWidth();
    const bool portrait = size.height > size.width;
    double width = W;
    if (!portrait)
        width = W + S * extraWidth[k];
    else if (slot == widePortraitSlot)
        width = W + S / 15;
    const double height = size.height * width / size.width;
    // The zoom and the offset stay; the zoomed view keeps its scale about the content's origin.
    const double zoom = scroll->zoomScale();
    // The bounds hold the unzoomed size, while centre and content size are in zoomed points. At
    // zoom 2 a width of 175 puts the centre at x 175, so the view spans 0 to 350 and starts at the
    // content's origin.
    image->setBounds({ 0, 0, width, height });
    image->setCenter({ zoom * width / 2, zoom * height / 2 });
    scroll->setContentSize({ zoom * width, zoom * height });
    // The largest offset depends on the content size, so it is read after that is set. Only an
    // offset beyond the new limit is pulled back.
    const Point most = scroll->maximumContentOffset();
    const Point offset = scroll->contentOffset();
    if (offset.x > most.x || offset.y > most.y)
        scroll->setContentOffset({ std::min(offset.x, most.x), std::min(offset.y, most.y) });
}

// Each slot is cleared before its entry is looked up, so a slot dropped from the new choice ends
// up empty with its add button showing. Anything but an array counts as an empty choice.
void VLDesignPhotoController::selectPhotoResults(const Json& photos)
{
    m_photoUrl = photos.is_array() ? photos : Json::array();
    for (int k = 0; k < slotCount; ++k) {
        clearSlot(k);
        if (const Json* entry = entryForSlotNumber(k + 1))
            loadSlot(k, *entry, Fit::WhenChanged);
    }
    updateCounter();
    m_button1->setHidden(true);
    m_button2->setHidden(true);
    m_button3->setHidden(false);
    m_button4->setHidden(false);
    if (m_photoUrl.size() == slotCount)
        setButton(m_button3, true, "u3447", Color::whiteColor());
    else
        greyButton(m_button3);
}

// Has to run while m_photoUrl still holds the old choice, since selectPhotoResults replaces that
// list. Slots without an entry record an empty address.
void VLDesignPhotoController::compareFirstChooseWithLastChoose()
{
    m_scrollImage.fill("");
    std::array<bool, slotCount> recorded {};
    for (const Json& entry : m_photoUrl) {
        const long long number = slotNumberOf(entry);
        // This also skips the -1 of an entry without a number, which would otherwise index outside
        // the arrays.
        if (number < 1 || number > slotCount)
            continue;
        // The slot shows the first entry with its number, so that is what it recorded.
        const auto k = static_cast<std::size_t>(number - 1);
        if (recorded[k])
            continue;
        recorded[k] = true;
        m_scrollImage[k] = json::text(entry, "url");
    }
}

// The flag lets one request run at a time. Both callbacks end in quickSelectAnswered, which lowers
// it again.
void VLDesignPhotoController::loadPhotoData()
{
    if (m_quickSelectRunning)
        return;
    m_quickSelectRunning = true;
    Json parameters = HttpRequestData().data;
    parameters["currentPage"] = 1;
    parameters["preNum"] = m_photoPage;
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/myalbum/list", parameters,
        [weak](const Json& answer) {
            if (auto screen = weak.lock())
                screen->quickSelectAnswered(&answer);
        },
        [weak] {
            if (auto screen = weak.lock())
                screen->quickSelectAnswered(nullptr);
        });
}

// A null answer stands for a failed request and leaves the slots as they are. The flag falls
// before the first return, so that no outcome blocks the next quick select.
void VLDesignPhotoController::quickSelectAnswered(const Json* answer)
{
    m_quickSelectRunning = false;
    if (!answer)
        return;
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        greyButton(m_button3);
        return;
    }
    // Only objects are kept because fastGetImageView writes a key into each entry. An answer
    // without a usable entry leaves the present choice alone.
    Json photos = Json::array();
    const Json& list = json::member(*answer, "list");
    if (list.is_array())
        for (const Json& entry : list)
            if (entry.is_object())
                photos.push_back(entry);
    if (photos.empty())
        return;
    m_curImageArr = std::move(photos);
    fastGetImageView();
    m_alreadyChoose->setText(format(counterFormat, static_cast<unsigned long>(json::integerValue(m_photoPage))));
}

// Numbers the pictures in list order, the first getting 1, and drops those beyond slotCount. Both
// lists receive the numbered entries, so entryForSlotNumber finds the same placement later.
void VLDesignPhotoController::fastGetImageView()
{
    Json numbered = Json::array();
    for (std::size_t i = 0; i < m_curImageArr.size() && i < slotCount; ++i) {
        Json entry = m_curImageArr[i];
        entry["indexInModel"] = static_cast<long long>(i + 1);
        numbered.push_back(std::move(entry));
    }
    m_photoUrl = numbered;
    m_curImageArr = numbered;
    SDDownLoadImageWithArray(numbered);
}

// Places by position, not by the stored number; the two agree because fastGetImageView has just
// numbered the entries in order. Each picture is fitted afresh, whatever the slot showed before.
void VLDesignPhotoController::SDDownLoadImageWithArray(const Json& entries)
{
    if (!entries.is_array())
        return;
    for (std::size_t i = 0; i < entries.size() && i < slotCount; ++i)
        loadSlot(static_cast<int>(i), entries[i], Fit::Always);
}

}
