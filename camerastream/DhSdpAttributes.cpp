/*
 * Looks up session attributes by name prefix and tests whether the value starts with "DH".
 */
#include "camerastream/DhSdpAttributes.h"

namespace vorlo {

namespace {

const std::string* firstValue(const SdpAttributes& attributes, const std::string& prefix)
{
    for (const auto& [name, value] : attributes) {
        // The first name with the prefix decides alone: if its value is not a DH one, later
        // matches are not tried. A missing attribute counts as not DH.
        if (name.compare(0, prefix.size(), prefix) == 0)
            return &value;
    }
    return nullptr;
}

bool beginsWithDh(const std::string* value) { return value && value->compare(0, 2, "DH") == 0; }

}

int dhPacketizationOf(const SdpAttributes& sessionAttributes)
{
    return beginsWithDh(firstValue(sessionAttributes, "packetization-supported")) ? 0 : 2;
}

int dhRtpPayloadOf(const SdpAttributes& sessionAttributes)
{
    return beginsWithDh(firstValue(sessionAttributes, "rtppayload-supported")) ? 1 : 0;
}

}
