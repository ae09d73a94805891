// NotificationCenter: named notifications with an optional sender, an object and user info. Posting
// is synchronous and calls observers in the order they were added. An observer lives as long as the
// token that adding it returned; one removed during a post is not called afterwards.
//
//     auto token = NotificationCenter::defaultCenter().addObserver("UserPaySuccessNotification",
//         [this](const Notification& n) { paid(); });
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo {

struct Notification {
    std::string name;
    const void* sender { nullptr };
    Json object;
    Json userInfo;
};

class NotificationCenter;

// Removes its observer when destroyed or reset.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::weak_ptr<NotificationCenter> center, std::uint64_t id);
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    std::weak_ptr<NotificationCenter> m_center;
    std::uint64_t m_id { 0 };
};

class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    static std::shared_ptr<NotificationCenter> create();

    // A null `sender` observes the name from every sender.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler, const void* sender = nullptr);
    void post(const std::string& name, Json object = nullptr, Json userInfo = nullptr, const void* sender = nullptr);
    void post(const Notification& notification);

    std::size_t observerCount(const std::string& name) const;
    void removeObserver(std::uint64_t id);

private:
    NotificationCenter() = default;

    struct Entry {
        std::uint64_t id;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextId { 1 };
};

}
