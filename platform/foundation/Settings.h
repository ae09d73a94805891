// Settings: the values the app is configured with (server addresses, the request-body key and
// initialisation vector, the platform clients' keys). They live in resources/settings.json, one
// text per key; each is overridden by the environment variable named "VORLO_" and the key in upper
// snake case: "baseUrl" by VORLO_BASE_URL, "pushAppSecret" by VORLO_PUSH_APP_SECRET. No value is
// ever logged.
//
//     std::string base = Settings::value(SettingKey::baseUrl);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlo {

namespace SettingKey {
inline constexpr std::string_view baseUrl = "baseUrl";                       // server base address, ends with "/"
inline constexpr std::string_view ossBaseUrl = "ossBaseUrl";                 // object storage, scheme and host, no "/" at the end
inline constexpr std::string_view requestBodyKey = "requestBodyKey";         // 16 characters
inline constexpr std::string_view requestBodyIv = "requestBodyIv";           // 16 characters
inline constexpr std::string_view analyticsAppKey = "analyticsAppKey";       // also the share client's app key
inline constexpr std::string_view pushAppId = "pushAppId";
inline constexpr std::string_view pushAppKey = "pushAppKey";
inline constexpr std::string_view pushAppSecret = "pushAppSecret";
inline constexpr std::string_view messagingAppKey = "messagingAppKey";       // "organisation#app"
inline constexpr std::string_view messagingCertificateName = "messagingCertificateName";
inline constexpr std::string_view qqAppId = "qqAppId";
inline constexpr std::string_view qqAppKey = "qqAppKey";
inline constexpr std::string_view wechatAppId = "wechatAppId";
inline constexpr std::string_view wechatAppSecret = "wechatAppSecret";
inline constexpr std::string_view shareDefaultUrl = "shareDefaultUrl";
inline constexpr std::string_view shareTitle = "shareTitle";               // the title of a share given none
inline constexpr std::string_view serviceName = "serviceName";             // the service's name on the about page
inline constexpr std::string_view serviceWebAddress = "serviceWebAddress"; // its web address there
inline constexpr std::string_view staticWebHost = "staticWebHost";         // the service's static pages, ends with "/"
inline constexpr std::string_view feedbackClosing = "feedbackClosing";     // the feedback reply's closing greeting and contact lines
inline constexpr std::string_view sinaAppKey = "sinaAppKey";
inline constexpr std::string_view sinaRedirectUrl = "sinaRedirectUrl";
inline constexpr std::string_view paymentUrlScheme = "paymentUrlScheme";
inline constexpr std::string_view mapKey = "mapKey";
// The largest answer body taken of each kind, in bytes (HttpClient::answerBound).
inline constexpr std::string_view maxJsonAnswerBytes = "maxJsonAnswerBytes";
inline constexpr std::string_view maxPictureAnswerBytes = "maxPictureAnswerBytes";
inline constexpr std::string_view maxFileAnswerBytes = "maxFileAnswerBytes";
// The bytes of decoded pictures the image loader keeps in memory.
inline constexpr std::string_view imageMemoryCacheBytes = "imageMemoryCacheBytes";
}

class Settings {
public:
    // The environment's value when the variable is set, else the file's, else the empty text.
    static std::string value(std::string_view key);
    // The value as a whole positive number of bytes, or `fallback` when it is missing or no such number.
    static std::size_t byteCount(std::string_view key, std::size_t fallback);
    // "baseUrl" gives "VORLO_BASE_URL".
    static std::string environmentName(std::string_view key);
    // Reads the settings file again on the next value().
    static void reload();
};

}
