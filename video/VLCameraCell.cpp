/*
 * Builds a camera row in code and fills it from a JSON camera record. The layout is registered
 * under the cell's own name, and loading that name runs the builder, which makes the views once
 * per cell. Each fill then rewrites the texts, the badge and the picture, so a reused row keeps
 * none of these from the camera it showed before.
 */
#include "video/VLCameraCell.h"

#include "core/media/VideoUtil.h"
#include "video/CameraRecord.h"

#include "core/StringUtil.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <filesystem>

namespace vorlo {

// A friend of the cell, because it has to set the private badge holder and placeholder as well as
// the public views.
struct VLCameraCellLayout {
    static Nib::Objects build()
    {
        // All widths follow from the screen width at build time. With w = 375 the name spans 120
        // to 305, the badge 310 to 365 and the times 120 to 365, which leaves a margin of 10 on
        // the right.
        double w = Screen::main().bounds().size.width;
        auto cell = std::make_shared<VLCameraCell>();
        cell->setFrame({ 0, 0, w, VLCameraCell::kRowHeight });
        cell->contentView()->setFrame({ 0, 0, w, VLCameraCell::kRowHeight });
        cell->thumbnail = std::make_shared<ImageView>(Rect { 10, 10, 100, 70 });
        cell->m_placeholder = Image::imageNamed("video-thumbnail-placeholder.png");
        // The plain grey picture stands in when the named image cannot be loaded, so setData still
        // has something to fall back on.
        if (!cell->m_placeholder)
            cell->m_placeholder = Image::imageWithColor(Color::rgb(220, 224, 228));
        cell->thumbnail->setImage(cell->m_placeholder);
        cell->cameraName = std::make_shared<Label>(Rect { 120, 10, w - 190, 22 });
        cell->cameraName->setFont(Font::boldSystemFont(16));
        cell->cameraName->setTextColor(Color::rgb(56, 64, 71));
        cell->openTime = std::make_shared<Label>(Rect { 120, 36, w - 130, 40 });
        cell->openTime->setFont(Font::systemFont(12));
        cell->openTime->setTextColor(Color::rgb(120, 120, 120));
        cell->openTime->setNumberOfLines(0);
        cell->m_iconHolder = std::make_shared<Label>(Rect { w - 65, 10, 55, 22 });
        cell->m_iconHolder->setFont(Font::systemFont(12));
        cell->m_iconHolder->setTextColor(Color::whiteColor());
        cell->m_iconHolder->setTextAlignment(TextAlignment::Center);
        // The public icon is a weak pointer, so the strong m_iconHolder keeps the label alive and
        // setData locks icon before use.
        cell->icon = cell->m_iconHolder;
        for (std::shared_ptr<View> view : { std::shared_ptr<View>(cell->thumbnail), std::shared_ptr<View>(cell->cameraName),
                 std::shared_ptr<View>(cell->openTime), std::shared_ptr<View>(cell->m_iconHolder) })
            cell->contentView()->addSubview(view);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return { cell };
    }
};

VLCameraCell::VLCameraCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void VLCameraCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return VLCameraCellLayout::build(); });
}

// Registers the layout first, so it works without an earlier registerLayout call. The result is
// null when the layout gives no objects or its first object is not a VLCameraCell.
std::shared_ptr<VLCameraCell> VLCameraCell::fromNib()
{
    registerLayout();
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<VLCameraCell>(objects.front());
}

void VLCameraCell::setData(const Json& camera, const std::string& curTime)
{
    CameraRecord record(camera);
    cameraName->setText(record.cameraName());
    auto text = [&](const char* key) { return json::text(camera, key); };
    openTime->setText(format("%@-%@\t\t\t%@%@%@", text("aStartTime"), text("aEndTime"),
        StringUtil::videoTime(json::member(camera, "bStartTime"), json::member(camera, "bEndTime")),
        StringUtil::videoTimeSec(json::member(camera, "cStartTime"), json::member(camera, "cEndTime")),
        StringUtil::videoTime(json::member(camera, "dStartTime"), json::member(camera, "dEndTime"))));
    // Comes after the text is set, because a reused label may still have the size of another
    // camera's text.
    UITool::resizeLabel(*openTime);
    if (auto badge = icon.lock()) {
        // The list makes this same check when a row is tapped by a user whose type is not 1, so
        // badge and tap agree as long as both use the same clock.
        bool open = VideoUtil::cameraIsOpen(camera, Json(curTime));
        badge->setText(open ? "直播中" : "未开放");
        badge->setBackgroundColor(open ? Color::rgb(74, 199, 245) : Color::rgb(169, 169, 169));
        badge->layer()->setCornerRadius(4);
        badge->setClipsToBounds(true);
    }
    std::filesystem::path path = VideoUtil::thumbnailPath(record.deviceNo(), record.channelNo());
    // A path the file system cannot look at shows the placeholder.
    std::error_code unreadable;
    std::shared_ptr<Image> picture = std::filesystem::exists(path, unreadable) ? Image::contentsOfFile(path) : nullptr;
    // Runs on each fill, also without a picture, so that a reused row drops the previous camera's
    // thumbnail.
    thumbnail->setImage(picture ? picture : m_placeholder);
}

}
