// ChatImageOptions: how the messaging client stores an outgoing picture: its JPEG quality (0 to 1).
#pragma once

namespace vorlo {

struct ChatImageOptions {
    double compressionQuality { 0.6 };
};

}
