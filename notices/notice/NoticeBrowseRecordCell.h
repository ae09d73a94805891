// NoticeBrowseRecordCell: one person of the read records: avatar with its level ring and a
// two-line label of name and class.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class NoticeBrowseRecordCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NoticeBrowseRecordCell";

    explicit NoticeBrowseRecordCell(const Rect& frame = {});

    std::shared_ptr<ImageView> logo;
    std::shared_ptr<Label> name;

    void layoutSubviews() override;
};

}
