/*
 * Splits a byte stream into DHAV frames held in one pending buffer. For each sync word found,
 * input runs isSyncWord, parseHeader, verifyFrame and deliver in that order, and parseHeader
 * relies on the word isSyncWord has just seen. Some state outlives a frame: the last key frame's
 * picture properties, the last video sequence number and the count of consumed bytes. Payloads are
 * decrypted inside the pending buffer and the callback gets a pointer into it, so that pointer is
 * good only during the call, and the callback must not call input on the same stream.
 */
#include "camerastream/CDHAVStream.h"
#include "camerastream/LittleEndian.h"

#include "camerastream/DhavChecksum.h"
#include "camerastream/DhavTime.h"

#include <cstring>

namespace vorlo {

namespace {


bool knownVideoCodec(int id) { return id == 1 || id == 2 || id == 5 || id == 8 || id == 11 || id == 12; }
// Raw 0, 1 and 2 become kinds 1, 2 and 3, which leaves 0 for a frame that is not encrypted; a raw
// value above 2 also gives 0.
int encryptionKind(std::uint8_t raw) { return raw <= 2 ? raw + 1 : 0; }

int sampleRateOf(int index)
{
    static constexpr int rates[] = { 8000, 4000, 8000, 11025, 16000, 20000, 22050, 32000, 44100, 48000 };
    // Index 0 gives the same 8000 as index 2, and an index outside the table gives 0.
    return index >= 0 && index <= 9 ? rates[index] : 0;
}

// The size of the extension with `tag`, given its first bytes (1 for a tag the reader does not know).
std::size_t extensionSize(const std::uint8_t* ext, std::size_t available)
{
    switch (ext[0]) {
    case 0x80: case 0x81: case 0x83: case 0x84: case 0x85: case 0x89: case 0x8B: case 0x94: case 0x96:
        return 4;
    case 0x82: case 0x88: case 0x8A: case 0x91: case 0x92: case 0x93: case 0x95: case 0x9A: case 0x9B:
        return 8;
    case 0x99:
        // Two count bytes set the size: 2 and 3 give 8 + 16 * 2 * 3 = 104. With fewer than 3 bytes
        // left, the 8 returned exceeds what remains, so walkExtensions rejects the area without
        // reading the counts.
        return available < 3 ? 8 : 8 + ((16u * ext[1] * ext[2]) % 65536u);
    case 0x9C:
        return available < 6 ? 8 : 8 + le16(ext + 4);
    default:
        // An unknown tag costs one byte, so the walk tries the very next byte as a tag instead of
        // failing the frame.
        return 1;
    }
}

}

// The decryptor has to be set before the key; without one, or with a null key, the answer is 6.
int CDHAVStream::setDecryptionKey(int kind, const std::uint8_t* key, std::size_t length)
{
    if (kind == 1 && m_decryptor && key && m_decryptor->setKey(key, length))
        return 0;
    return 6;
}

bool CDHAVStream::isSyncWord(std::uint32_t value)
{
    if (value == 0x44484156u) {
        // parseHeader reads this flag to tell a trailer word from a frame start, so a "DHAV" hit
        // has to clear what an earlier "dhav" left.
        m_sawTrailerWord = false;
        return true;
    }
    if (value == 0x64686176u) {
        m_sawTrailerWord = true;
        return true;
    }
    return false;
}

bool CDHAVStream::walkExtensions(const std::uint8_t* ext, std::size_t length, DhavFrameInfo& info)
{
    // decrypt reads both flags after the walk, so they start false for each frame; otherwise one
    // frame's marks would carry over to the next.
    m_has89 = false;
    m_has95 = false;
    std::size_t at = 0;
    while (at < length) {
        const std::uint8_t* e = ext + at;
        std::size_t size = extensionSize(e, length - at);
        // Every extension must lie inside the extension area before any of it is read.
        if (size > length - at)
            return false;
        switch (e[0]) {
        // Each side is one byte in units of 8 pixels, so 240 and 135 mean 1920 x 1080 and 2040 is
        // the largest side; 0x82 carries the pixel counts themselves in 16 bits.
        case 0x80: info.frameStructure = e[1]; info.width = e[2] * 8; info.height = e[3] * 8; break;
        case 0x81: info.videoCodec = e[2]; info.frameRate = e[3]; break;
        case 0x82: info.frameStructure = e[1]; info.width = le16(e + 4); info.height = le16(e + 6); break;
        case 0x83:
            info.audioChannels = e[1];
            info.audioCodec = e[2] == 10 ? 22 : e[2];
            info.bitsPerSample = (e[2] == 7 || e[2] == 34) ? 8 : 16;
            info.sampleRate = sampleRateOf(e[3]);
            break;
        case 0x84: info.has84 = true; break;
        case 0x85: std::memcpy(info.ext85, e + 1, 3); break;
        case 0x88: info.hasChecksum = true; info.checksum = le32(e + 1); info.checksumKind = e[7]; break;
        case 0x89: m_has89 = true; info.encryptKind = encryptionKind(e[1]); info.encryptOffset = 0; break;
        case 0x8A: info.videoCodec = e[2]; info.ext8A[0] = le16(e + 4); info.ext8A[1] = le16(e + 6); break;
        case 0x8B: info.ext8B = e[1]; break;
        case 0x91: std::memcpy(info.ext91, e + 1, 3); break;
        case 0x92: info.ext92[0] = le16(e + 2); info.ext92[1] = le16(e + 4); break;
        case 0x93: info.has93 = true; std::memcpy(info.ext93, e + 1, 4); break;
        case 0x94: info.formatCode = 13; info.ext94[0] = e[1]; info.ext94[1] = e[2]; break;
        case 0x95: m_has95 = true; info.encryptKind = encryptionKind(e[1]); info.encryptLength = le32(e + 4); info.encryptOffset = e[2]; break;
        case 0x96: info.audioTrackCount = e[1]; info.audioTrackIndex = e[2]; break;
        case 0x99: info.ext99[0] = e[1]; info.ext99[1] = e[2]; info.ext99Values[0] = le16(e + 3); info.ext99Values[1] = le16(e + 5); break;
        case 0x9A: info.ext9A = e[1]; info.ext9AValues[0] = le16(e + 2); info.ext9AValues[1] = le16(e + 4); info.ext9AValues[2] = le16(e + 6); break;
        case 0x9B: std::memcpy(info.ext9B, e + 1, 4); break;
        case 0x9C:
            info.ext9CValue = (static_cast<std::uint32_t>(e[3]) << 16) | (static_cast<std::uint32_t>(e[2]) << 8) | e[1];
            info.ext9CFlags[0] = e[6];
            info.ext9CFlags[1] = e[7];
            // size is at least 8 and already checked against the area, so the range is valid, and
            // empty when the 16-bit length is 0.
            info.ext9CData.assign(e + 8, e + size);
            break;
        default: break;
        }
        at += size;
    }
    // Done after the loop because 0x81 and 0x8A both set the codec and the later one wins.
    info.videoCodecKnown = knownVideoCodec(info.videoCodec);
    return true;
}

void CDHAVStream::classify(DhavFrameInfo& info) const
{
    switch (info.typeByte) {
    case 0xFD: info.kind = DHAV_KIND_VIDEO; info.subKind = 0; break;
    case 0xFC: info.kind = DHAV_KIND_VIDEO; info.subKind = 1; break;
    case 0xFE: info.kind = DHAV_KIND_VIDEO; info.subKind = 2; break;
    case 0xFB: info.kind = DHAV_KIND_VIDEO; info.subKind = 8; break;
    case 0xF0: info.kind = DHAV_KIND_AUDIO; break;
    case 0xF1: {
        info.kind = DHAV_KIND_DATA;
        static constexpr int kinds[14] = { 15, 0, 0, 0, 0, 7, 0, 0, 13, 12, 10, 9, 12, 14 };
        // A subtype above 13 lies outside the table and leaves subKind as it was. Subtype 6 gets 0
        // here, which checkRecord replaces when it knows the record's code.
        if (info.subType <= 13)
            info.subKind = kinds[info.subType];
        break;
    }
    case 0x55: info.kind = DHAV_KIND_DATA; info.subKind = info.subType == 0 ? 256 : info.subType; break;
    default: info.kind = DHAV_KIND_UNKNOWN; break;
    }
}

// Sub-kinds 1 and 2 take codec, rate and size from the last video frame of sub-kind 0, whatever
// their own extensions said. Before the first such frame they keep their own values, and sub-kind
// 8 neither stores nor takes any.
void CDHAVStream::inherit(DhavFrameInfo& info)
{
    if (info.kind != DHAV_KIND_VIDEO)
        return;
    if (info.subKind == 0) {
        m_keyFrame = info;
        m_hasKeyFrame = true;
    } else if ((info.subKind == 1 || info.subKind == 2) && m_hasKeyFrame) {
        info.videoCodec = m_keyFrame.videoCodec;
        info.videoCodecKnown = m_keyFrame.videoCodecKnown;
        info.frameRate = m_keyFrame.frameRate;
        info.width = m_keyFrame.width;
        info.height = m_keyFrame.height;
        info.frameStructure = m_keyFrame.frameStructure;
        info.ext8A[0] = m_keyFrame.ext8A[0];
        info.ext8A[1] = m_keyFrame.ext8A[1];
    }
}

void CDHAVStream::decrypt(std::uint8_t* frame, DhavFrameInfo& info)
{
    // 0x89 marks the whole payload as encrypted.
    if (m_has89)
        info.encryptLength = info.payloadLength;
    if (!m_has95 || info.encryptKind != 1 || info.encryptLength == 0 || !m_decryptor || !m_decryptor->hasKey())
        return;
    // Only a part that lies inside the payload is decrypted.
    if (info.encryptOffset > info.payloadLength || info.encryptLength > info.payloadLength - info.encryptOffset)
        return;
    // The offset counts from the payload, not the frame: payload start 40 and offset 16 begin at
    // frame byte 56.
    m_decryptor->decryptInPlace(frame + info.payloadStart + info.encryptOffset, info.encryptLength);
}

// NEED_MORE is returned before the buffer or the stream's state is changed, so the same frame can
// be parsed again from its start when more bytes arrive. On PARSED, skip tells input how far to
// move on.
CDHAVStream::ParseResult CDHAVStream::parseHeader(std::uint8_t* buffer, std::size_t length, std::size_t start, DhavFrameInfo& info, std::size_t& skip)
{
    std::uint8_t* frame = buffer + start;
    if (m_sawTrailerWord || std::memcmp(frame, "dhav", 4) == 0) {
        info.error = DHAV_ERR_STRAY_TRAILER;
        skip = 4;
        return PARSED;
    }
    std::size_t available = length - start;
    if (available < kMinimumBytes)
        return NEED_MORE;
    auto total = static_cast<std::int32_t>(le32(frame + 12));
    std::size_t extensions = frame[22];
    // A length the peer claims is never waited for or allocated beyond the cap.
    if (total <= 0 || static_cast<std::uint32_t>(total) > kMaxFrameLength) {
        info.error = DHAV_ERR_LENGTH;
        // Only the sync word is passed over, since a bad length does not tell where the next frame
        // starts; the scan goes on right behind it.
        skip = 4;
        return PARSED;
    }
    if (available < static_cast<std::size_t>(total))
        return NEED_MORE;
    info.typeByte = frame[4];
    info.subType = frame[5];
    info.channel = frame[6];
    info.frameLength = static_cast<std::uint32_t>(total);
    // Header, extensions and the 8-byte trailer must fit, or the payload length below would go
    // negative. A total of 1000 with 16 extension bytes puts 952 payload bytes at 40 and the
    // trailer at 992.
    if (static_cast<std::size_t>(total) < 24 + extensions + 8 || !walkExtensions(frame + 24, extensions, info)) {
        info.error = DHAV_ERR_LENGTH;
        skip = 4;
        return PARSED;
    }
    classify(info);
    info.payloadStart = 24 + extensions;
    info.payloadLength = static_cast<std::uint32_t>(total - 32 - static_cast<std::int32_t>(extensions));
    info.sequence = le32(frame + 8);
    info.timeSeconds = DhavTime::unpack(le32(frame + 16));
    info.milliseconds = le16(frame + 20);
    skip = static_cast<std::size_t>(total);
    inherit(info);
    // Reached once per frame, as the frame is complete and skip now passes it; a second decryption
    // of the same bytes would garble them.
    decrypt(frame, info);
    return PARSED;
}

// The payload opens with 12 bytes: a code, a CRC and the data length. Once the length matches, the
// payload is narrowed to the data, so start 40 and length 112 become 52 and 100. An unknown code
// is no error and keeps the sub-kind from classify.
int CDHAVStream::checkRecord(const std::uint8_t* frame, DhavFrameInfo& info) const
{
    if (info.payloadLength < 12)
        return DHAV_ERR_RECORD;
    const std::uint8_t* record = frame + info.payloadStart;
    static constexpr std::pair<const char*, int> codes[] = { { "BMP ", 6 }, { "TEXT", 4 }, { "JPEG", 5 } };
    for (auto& [code, kind] : codes) {
        if (std::memcmp(record, code, 4) == 0)
            info.subKind = kind;
    }
    std::uint32_t crc = le32(record + 4);
    std::uint32_t dataLength = le32(record + 8);
    if (dataLength != info.payloadLength - 12)
        return DHAV_ERR_RECORD;
    info.payloadStart += 12;
    info.payloadLength = dataLength;
    const std::uint8_t* data = frame + info.payloadStart;
    if (std::memcmp(data + dataLength, "dhav", 4) != 0 || DhavChecksum::crc32(data, dataLength) != crc)
        return DHAV_ERR_RECORD;
    return DHAV_OK;
}

std::optional<DhavFrameInfo> CDHAVStream::verifyFrame(const std::uint8_t* buffer, std::size_t start, DhavFrameInfo& info)
{
    const std::uint8_t* frame = buffer + start;
    std::optional<DhavFrameInfo> notice;
    if (info.kind == DHAV_KIND_VIDEO) {
        // The first video frame only sets the starting number. After 7, an 8 or another 7 passes
        // quietly, while 10 gives a single notice with sequence 9, however wide the gap, and
        // counting goes on from 10. The unsigned addition wraps, so 0 follows 4294967295.
        if (!m_haveSequence) {
            m_haveSequence = true;
            m_sequence = info.sequence;
        } else if (info.sequence == m_sequence + 1) {
            m_sequence = info.sequence;
        } else if (info.sequence != m_sequence) {
            m_sequence = info.sequence;
            DhavFrameInfo lost;
            lost.kind = DHAV_KIND_VIDEO;
            lost.sequence = info.sequence - 1;
            lost.error = DHAV_ERR_FRAMES_LOST;
            notice = lost;
        }
    }
    // The tests form one chain, so info.error names the first that fails. The payload checksum is
    // passed over for an encrypted frame, whose bytes decrypt may have rewritten.
    const std::uint8_t* trailer = frame + info.frameLength - 8;
    if (std::memcmp(trailer, "dhav", 4) != 0)
        info.error = DHAV_ERR_LENGTH;
    else if (DhavChecksum::sum8(frame, 23) != frame[23])
        info.error = DHAV_ERR_HEADER_SUM;
    else if (le32(trailer + 4) != info.frameLength)
        info.error = DHAV_ERR_TRAILER_LENGTH;
    else if (info.hasChecksum && info.encryptKind == 0
        && DhavChecksum::ofKind(info.checksumKind, frame + info.payloadStart, info.payloadLength) != info.checksum)
        info.error = DHAV_ERR_CHECKSUM;
    else if (info.subType == 6)
        info.error = checkRecord(frame, info);
    return notice;
}

void CDHAVStream::deliver(const DhavFrameInfo& info, const std::uint8_t* frame)
{
    if (m_callback)
        m_callback(info, frame);
}

void CDHAVStream::input(const std::uint8_t* data, std::size_t length)
{
    if (length)
        m_pending.insert(m_pending.end(), data, data + length);
    // Taken after the insert, which may move the bytes to new storage.
    std::uint8_t* buffer = m_pending.data();
    std::size_t size = m_pending.size();
    std::size_t at = 0;
    // Scan until a frame waits for more bytes or fewer than four bytes are left.
    while (at + 4 <= size) {
        std::uint32_t word = (static_cast<std::uint32_t>(buffer[at]) << 24) | (static_cast<std::uint32_t>(buffer[at + 1]) << 16)
            | (static_cast<std::uint32_t>(buffer[at + 2]) << 8) | buffer[at + 3];
        if (!isSyncWord(word)) {
            ++at;
            continue;
        }
        DhavFrameInfo info;
        // A position in the whole stream: with 100 bytes consumed by earlier calls, a frame at
        // buffer offset 5 starts at 105.
        info.frameStart = static_cast<std::size_t>(m_consumed + at);
        std::size_t skip = 4;
        if (parseHeader(buffer, size, at, info, skip) == NEED_MORE)
            break;
        if (info.error == DHAV_OK)
            if (auto notice = verifyFrame(buffer, at, info))
                deliver(*notice, buffer + at);
        deliver(info, buffer + at);
        // A frame that failed verifyFrame is still passed as a whole; one refused by parseHeader
        // moves the scan only 4 bytes.
        at += skip;
    }
    m_consumed += at;
    // What stays is an incomplete frame or up to three bytes that may open a sync word.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
}

}
