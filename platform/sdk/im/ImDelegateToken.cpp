/*
 * Ties one registration with the client to one movable owner: id 0 means nothing is held, and the
 * client is reached through a weak pointer.
 */
#include "platform/sdk/im/ImDelegateToken.h"

#include "platform/sdk/im/ImClient.h"

namespace vorlo {

ImDelegateToken::ImDelegateToken(std::weak_ptr<ImClient> client, std::uint64_t id)
    : m_client(std::move(client))
    , m_id(id)
{
}

ImDelegateToken::ImDelegateToken(ImDelegateToken&& other) noexcept
    : m_client(std::move(other.m_client))
    , m_id(other.m_id)
{
    // Clearing the source's id keeps its destructor from removing the delegate that has just moved
    // here.
    other.m_id = 0;
}

ImDelegateToken& ImDelegateToken::operator=(ImDelegateToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_client = std::move(other.m_client);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void ImDelegateToken::reset()
{
    if (m_id == 0)
        return;
    if (auto client = m_client.lock())
        client->removeDelegate(m_id);
    m_id = 0;
}

}
