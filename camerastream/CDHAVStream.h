// CDHAVStream: the DHAV stream reader. input() takes received bytes, finds each frame from its
// "DHAV" sync word, reads the header and extensions into a DhavFrameInfo, verifies the frame, and
// delivers every frame (whatever its error code) to the frame callback; bytes of an incomplete frame
// wait for the next input.
//
//     CDHAVStream stream;
//     stream.setFrameCallback([](const DhavFrameInfo& info, const std::uint8_t* frame) { ... });
//     stream.input(bytes, count);
#pragma once

#include "camerastream/DhavFrameInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

// The player's decryption facility behind extension 0x95 (AES); the reader only decrypts in place.
struct DhavDecryptor {
    virtual ~DhavDecryptor() = default;
    virtual bool setKey(const std::uint8_t* key, std::size_t length) = 0;
    virtual bool hasKey() const = 0;
    virtual void decryptInPlace(std::uint8_t* data, std::size_t length) = 0;
};

class CDHAVStream {
public:
    // `frame` points at the frame's first byte; payloadStart in the record counts from there.
    using FrameCallback = std::function<void(const DhavFrameInfo& info, const std::uint8_t* frame)>;
    enum ParseResult { PARSED, NEED_MORE };

    // Frames longer than this are stream errors (error 2), never waited for.
    static constexpr std::uint32_t kMaxFrameLength = 8u << 20;
    static constexpr std::size_t kMinimumBytes = 48;

    CDHAVStream() = default;
    CDHAVStream(const CDHAVStream&) = delete;
    CDHAVStream& operator=(const CDHAVStream&) = delete;

    void setFrameCallback(FrameCallback callback) { m_callback = std::move(callback); }
    void setDecryptor(std::shared_ptr<DhavDecryptor> decryptor) { m_decryptor = std::move(decryptor); }

    int typeCode() const { return 8; }
    // 0 when `kind` is 1 and the decryptor takes the key, else 6.
    int setDecryptionKey(int kind, const std::uint8_t* key, std::size_t length);
    // True for "DHAV" and "dhav" (first byte most significant); remembers which it saw.
    bool isSyncWord(std::uint32_t value);
    ParseResult parseHeader(std::uint8_t* buffer, std::size_t length, std::size_t start, DhavFrameInfo& info, std::size_t& skip);
    // Sets the record's error code; may return a frames-lost notice to deliver first.
    std::optional<DhavFrameInfo> verifyFrame(const std::uint8_t* buffer, std::size_t start, DhavFrameInfo& info);
    bool resync() { return true; }

    void input(const std::uint8_t* data, std::size_t length);
    std::size_t pendingBytes() const { return m_pending.size(); }

private:
    bool walkExtensions(const std::uint8_t* ext, std::size_t length, DhavFrameInfo& info);
    void classify(DhavFrameInfo& info) const;
    void inherit(DhavFrameInfo& info);
    void decrypt(std::uint8_t* frame, DhavFrameInfo& info);
    int checkRecord(const std::uint8_t* frame, DhavFrameInfo& info) const;
    void deliver(const DhavFrameInfo& info, const std::uint8_t* frame);

    FrameCallback m_callback;
    std::shared_ptr<DhavDecryptor> m_decryptor;
    std::vector<std::uint8_t> m_pending;
    std::uint64_t m_consumed { 0 };
    bool m_sawTrailerWord { false };
    bool m_has89 { false };
    bool m_has95 { false };
    bool m_hasKeyFrame { false };
    DhavFrameInfo m_keyFrame;
    bool m_haveSequence { false };
    std::uint32_t m_sequence { 0 };
};

}
