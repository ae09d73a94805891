// PhotoDelPop and PhotoDelConfirmPop: the bars album screens show at the bottom while photos or
// albums are selected for deletion: a counter with a red "删除" button, and a question over "删除"
// and "取消". Neither decides anything: each forwards its buttons to the holder's delegate.
//
//     auto bar = PhotoDelPop::initWithCoder({ 0, height, width, 55 });
//     bar->setDelegrate(screen);
//     bar->title()->setText("已选择3张");
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class Label;

struct PhotoDelPopDelegrate {
    virtual ~PhotoDelPopDelegrate() = default;
    virtual void cancelClick() { }
    virtual void delClick() { }
};

struct PhotoDelPopConfirmDelegrate {
    virtual ~PhotoDelPopConfirmDelegrate() = default;
    virtual void cancelConfirmClick() { }
    virtual void delConfirmClick() { }
};

class PhotoDelPop : public View {
public:
    static constexpr Color separatorGrey = Color::rgb(210, 209, 209);
    static constexpr Color deleteRed = Color::rgb(250, 80, 116);

    using View::View;
    // The bar as a layout file makes it: its separator, delete button and counter label.
    static std::shared_ptr<PhotoDelPop> initWithCoder(const Rect& frame);

    const std::shared_ptr<Label>& title() const { return m_title; }
    const std::shared_ptr<Button>& delButton() const { return m_delButton; }
    std::shared_ptr<PhotoDelPopDelegrate> delegrate() const { return m_delegrate.lock(); }
    void setDelegrate(std::weak_ptr<PhotoDelPopDelegrate> delegate) { m_delegrate = std::move(delegate); }

    void cancelClick();
    void delClick();

private:
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_delButton;
    std::weak_ptr<PhotoDelPopDelegrate> m_delegrate;
};

class PhotoDelConfirmPop : public View {
public:
    using View::View;
    static std::shared_ptr<PhotoDelConfirmPop> initWithCoder(const Rect& frame);

    const std::shared_ptr<Label>& title() const { return m_title; }
    const std::shared_ptr<Button>& delButton() const { return m_delButton; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<View>& divider() const { return m_divider; }
    std::shared_ptr<PhotoDelPopConfirmDelegrate> delegrate() const { return m_delegrate.lock(); }
    void setDelegrate(std::weak_ptr<PhotoDelPopConfirmDelegrate> delegate) { m_delegrate = std::move(delegate); }

    void cancelClick();
    void delClick();

private:
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_delButton;
    std::shared_ptr<View> m_divider;
    std::shared_ptr<Button> m_cancelButton;
    std::weak_ptr<PhotoDelPopConfirmDelegrate> m_delegrate;
};

}
