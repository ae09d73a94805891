// VLLoadingAnimationView: the non-blocking loading animation, a 100 by 100 point view in the
// middle of a screen's content with a two-frame picture animation and the text " 努力加载中...".
// The owner adds it to a view; show() animates, dismiss() stops and takes it out of its view.
//
//     auto loading = VLLoadingAnimationView::create();
//     content->addSubview(loading);
//     loading->show();
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class ImageView;
class Label;

class VLLoadingAnimationView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // The view with its picture and text in place (a view takes subviews only once it is shared).
    static std::shared_ptr<VLLoadingAnimationView> create();

    explicit VLLoadingAnimationView(Passkey);

    void show();
    void dismiss();

    const std::shared_ptr<ImageView>& loadingImageView() const { return m_loadingImageView; }
    const std::shared_ptr<Label>& loadingText() const { return m_loadingText; }

private:
    void addViews();

    std::shared_ptr<ImageView> m_loadingImageView;
    std::shared_ptr<Label> m_loadingText;
};

}
