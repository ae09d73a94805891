/*
 * Checks two view helpers: ButtonExt, which puts a caption under a button's picture, and QXFrame,
 * which reads and writes single parts of a view's frame.
 */
#include "widgets/QXFrame.h"
#include "widgets/controls/ButtonExt.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(ButtonExt, TitleTakesTheStripUnderTheSquarePicture)
{
    test::TestEnvironment env;
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 20, 60, 80 });
    auto picture = Image::imageWithColor(Color::rgb(70, 210, 219));
    auto label = ButtonExt::setImageWithTitle(*button, picture, "相册", ControlState::Normal);

    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets { 0, 0, 10, 0 }));
    EXPECT_EQ(button->imageView()->contentMode(), ContentMode::ScaleToFill);
    EXPECT_EQ(button->imageForState(ControlState::Normal), picture);
    EXPECT_EQ(label->superview().get(), button.get());
    // The picture takes a square as wide as the button, so the caption gets what is left of the
    // height: 80 - 60 = 20.
    EXPECT_EQ(label->frame().height(), 20);
    EXPECT_EQ(label->frame().width(), 60);
    EXPECT_EQ(label->frame().y(), button->imageView()->frame().height() + 5);
    EXPECT_EQ(label->text(), "相册");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
}

TEST(QXFrame, EachSetterKeepsTheOtherThreeComponents)
{
    // Four different numbers, so a setter that writes to the wrong component can't go unnoticed.
    View view(Rect { 1, 2, 30, 40 });
    QXFrame::setW(view, 50);
    EXPECT_EQ(view.frame(), (Rect { 1, 2, 50, 40 }));
    QXFrame::setX(view, 7);
    QXFrame::setY(view, 8);
    QXFrame::setH(view, 9);
    EXPECT_EQ(view.frame(), (Rect { 7, 8, 50, 9 }));
    // The getters read back what the setters left: 7 + 8 + 50 + 9 = 74.
    EXPECT_EQ(QXFrame::x(view) + QXFrame::y(view) + QXFrame::w(view) + QXFrame::h(view), 74);
}
