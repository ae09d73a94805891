/*
 * Checks how an image view takes its size from its image and how a view tree is written out as
 * text. The first test serves a picture from a folder it makes itself, and the second dumps a
 * label whose text holds control bytes.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewTreeDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace vorlo;
using namespace vorlo::test;

TEST(ImageView, SizesToItsImageAndTheDumpNamesResourceImages)
{
    UiEnvironment env;
    // A resource folder of the test's own with one picture at scale 2.
    auto folder = env.root() / "resources";
    std::filesystem::create_directories(folder / "images");
    auto png = Image::withSurface(makeSurface(60, 40))->pngData();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // lookup. Its 60 by 40 pixels at @2x count as 30 by 20 points.
    std::ofstream(folder / "images" / "add-btn@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
        static_cast<std::streamsize>(png.size()));
    ::setenv("VORLO_RESOURCES", folder.c_str(), 1);
    // Emptied after the variable changes, here and at the end, so that no picture found in one
    // folder is served for another.
    ImageResources::clearCache();

    auto view = std::make_shared<ImageView>(Rect { 5, 5, 1, 1 });
    view->sizeToFit();
    // Without an image the 1 by 1 size falls to zero while the origin stays.
    EXPECT_EQ(view->frame(), (Rect { 5, 5, 0, 0 }));
    view->setImage(Image::imageNamed("add-btn"));
    ASSERT_TRUE(view->image());
    view->sizeToFit();
    EXPECT_EQ(view->frame(), (Rect { 5, 5, 30, 20 }));
    EXPECT_EQ(ViewTreeDump::describe(*view), "ImageView (5,5,30,20) image=\"add-btn\"");
    view->setImage(Image::imageWithColor(Color::black()));
    // An image made from a color has no resource name to print. The frame is still 30 by 20, since
    // setting an image does not resize the view.
    EXPECT_EQ(ViewTreeDump::describe(*view), "ImageView (5,5,30,20) image=\"?\"");

    ::unsetenv("VORLO_RESOURCES");
    ImageResources::clearCache();
}

// A text from outside on screen reaches the dump with its controls escaped.
TEST(ViewTreeDump, TextsAreDumpedWithoutTheirControls)
{
    UiEnvironment env;
    auto label = std::make_shared<Label>(Rect { 0, 0, 100, 20 });
    label->setText("通知\x1b]0;owned\x07\n[info] forged");
    EXPECT_EQ(ViewTreeDump::describe(*label), "Label (0,0,100,20) text=\"通知\\x1b]0;owned\\x07\\n[info] forged\"");
}
