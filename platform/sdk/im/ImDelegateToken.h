// ImDelegateToken: keeps a delegate registered with the messaging client; destroying or resetting it
// removes the delegate.
#pragma once

#include <cstdint>
#include <memory>

namespace vorlo {

class ImClient;

class ImDelegateToken {
public:
    ImDelegateToken() = default;
    ImDelegateToken(std::weak_ptr<ImClient> client, std::uint64_t id);
    ImDelegateToken(ImDelegateToken&& other) noexcept;
    ImDelegateToken& operator=(ImDelegateToken&& other) noexcept;
    ImDelegateToken(const ImDelegateToken&) = delete;
    ImDelegateToken& operator=(const ImDelegateToken&) = delete;
    ~ImDelegateToken() { reset(); }

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    std::weak_ptr<ImClient> m_client;
    std::uint64_t m_id { 0 };
};

}
