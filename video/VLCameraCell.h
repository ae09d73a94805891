// VLCameraCell: a camera row of the camera list: name, opening hours, a "直播中" or "未开放" badge
// and the camera's last thumbnail. Made from the layout "VLCameraCell", also its reuse identifier.
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class ImageView;
class Label;

class VLCameraCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLCameraCell";
    static constexpr double kRowHeight = 90;

    explicit VLCameraCell(std::string reuseIdentifier = kNibName);

    static void registerLayout();
    static std::shared_ptr<VLCameraCell> fromNib();

    // Fills the row from a camera record at the list's clock.
    void setData(const Json& camera, const std::string& curTime);

    std::shared_ptr<Label> cameraName;
    std::shared_ptr<Label> openTime;
    std::shared_ptr<ImageView> thumbnail;
    std::weak_ptr<Label> icon;

private:
    std::shared_ptr<Label> m_iconHolder;
    std::shared_ptr<class Image> m_placeholder;
    friend struct VLCameraCellLayout;
};

}
