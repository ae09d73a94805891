// SavePhotoPop: the sheet a long press on the photo browser slides up: "保存至手机相册" and "取消"
// over a grey strip at the bottom of the screen, a clear upper area that cancels.
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;

struct PhotoSavePopDelegrate {
    virtual ~PhotoSavePopDelegrate() = default;
    virtual void cancelClick() { }
    virtual void saveClick() { }
};

class SavePhotoPop : public View {
public:
    static constexpr double stripHeight = 105;

    // Covers the main screen whatever frame is given.
    explicit SavePhotoPop(const Rect& frame = {});

    std::shared_ptr<PhotoSavePopDelegrate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PhotoSavePopDelegrate> delegate) { m_delegate = std::move(delegate); }

    void cancelClick();
    void saveClick();

    const std::shared_ptr<Button>& upperButton() const { return m_upper; }
    const std::shared_ptr<Button>& saveButton() const { return m_save; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancel; }

private:
    std::weak_ptr<PhotoSavePopDelegrate> m_delegate;
    std::shared_ptr<Button> m_upper;
    std::shared_ptr<Button> m_save;
    std::shared_ptr<Button> m_cancel;
};

}
