/*
 * Keeps observers in a vector and hands each caller a token that holds only a weak reference and
 * an id. post copies the matching handlers under the mutex and calls them with it released, so a
 * handler may add, remove or post in turn.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace vorlo {

ObserverToken::ObserverToken(std::weak_ptr<NotificationCenter> center, std::uint64_t id)
    : m_center(std::move(center))
    , m_id(id)
{
}

// Takes the id and leaves 0, which means no observer, so the emptied token removes nothing when it
// is destroyed.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(std::exchange(other.m_id, 0))
{
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset()
{
    if (m_id == 0)
        return;
    // The center may be gone already; its observers went with it.
    if (auto center = m_center.lock())
        center->removeObserver(m_id);
    m_id = 0;
    m_center.reset();
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static std::shared_ptr<NotificationCenter> center = create();
    return *center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::create()
{
    // make_shared cannot reach the private constructor. The shared owner is needed for
    // weak_from_this in addObserver.
    return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler, const void* sender)
{
    std::lock_guard lock(m_mutex);
    std::uint64_t id = m_nextId++;
    m_entries.push_back({ id, name, sender, std::make_shared<Handler>(std::move(handler)) });
    return ObserverToken(weak_from_this(), id);
}

void NotificationCenter::removeObserver(std::uint64_t id)
{
    // Declared before the lock, so it is destroyed after the unlock: a handler may own tokens
    // whose destructors call removeObserver, which would deadlock under the mutex.
    std::shared_ptr<Handler> dropped;
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
    if (it != m_entries.end()) {
        dropped = std::move(it->handler);
        m_entries.erase(it);
    }
}

void NotificationCenter::post(const std::string& name, Json object, Json userInfo, const void* sender)
{
    post(Notification { name, sender, std::move(object), std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Shared pointers keep a handler alive while it runs, even if it removes itself. Observers
    // added during the post are not in this list and wait for the next one.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& e : m_entries) {
            if (e.name == notification.name && (!e.sender || e.sender == notification.sender))
                matching.emplace_back(e.id, e.handler);
        }
    }
    for (auto& [entryId, handler] : matching) {
        const std::uint64_t id = entryId;
        bool stillObserving;
        {
            std::lock_guard lock(m_mutex);
            stillObserving = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
        }
        if (stillObserving)
            (*handler)(notification);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; }));
}

}
