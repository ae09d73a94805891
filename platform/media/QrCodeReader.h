// QrCodeReader: the texts of the QR codes in a picture, read with libzbar.
//
//     auto texts = QrCodeReader::decode(*picture);
//     if (!texts.empty()) Log::info("Info", "识别结果：" + texts.front());
#pragma once

#include <string>
#include <vector>

namespace vorlo {

class Image;

class QrCodeReader {
public:
    QrCodeReader() = delete;

    // Every code found in the upright picture, in the order the scanner reports them; empty when
    // there is none.
    static std::vector<std::string> decode(const Image& image);
};

}
