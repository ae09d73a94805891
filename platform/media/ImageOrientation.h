// ImageOrientation: how stored pixels are turned to stand upright, numbered as the EXIF
// orientation tag numbers them (1 upright ... 8), with the platform's names.
#pragma once

namespace vorlo {

enum class ImageOrientation {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,
    RightMirrored = 7,
    Left = 8,
};

// True for the four orientations whose upright picture swaps width and height.
constexpr bool swapsAxes(ImageOrientation o) { return static_cast<int>(o) >= 5; }

}
