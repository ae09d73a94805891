// InterfaceOrientation: the orientations of the interface and the masks that screens answer with.
#pragma once

namespace vorlo {

enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 4, LandscapeRight = 3 };

namespace InterfaceOrientationMask {
inline constexpr unsigned Portrait = 1u << 1;
inline constexpr unsigned PortraitUpsideDown = 1u << 2;
inline constexpr unsigned LandscapeRight = 1u << 3;
inline constexpr unsigned LandscapeLeft = 1u << 4;
inline constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
inline constexpr unsigned All = Portrait | PortraitUpsideDown | Landscape;
inline constexpr unsigned AllButUpsideDown = Portrait | Landscape;
}

}
