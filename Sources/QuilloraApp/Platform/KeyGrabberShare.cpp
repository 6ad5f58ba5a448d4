/*
 * Lets several clients use one key grabber backend, counting who holds each combination. The
 * backend is asked to grab only for the first holder and to release only after the last. Its
 * reports come back through the callbacks set in the constructor and go to the holders, while a
 * change of triggers goes to every client. The share must outlive its clients, since they refer to
 * it until their destructors have run.
 */
#include "Platform/KeyGrabberShare.h"

#include <vector>

namespace quillora {

// The grabber handed to one user: it forwards requests to the share, which calls the report
// methods below to reach that user's callbacks.
class KeyGrabberShare::Client final : public GlobalKeyGrabber {
public:
    explicit Client(KeyGrabberShare& share) : m_share(share) {}
    ~Client() override { m_share.forget(*this); }

    bool grab(QKeyCombination keys) override { return m_share.grab(*this, keys); }
    void nameNextGrab(const QString& id, const QString& description) override
    {
        m_share.m_backend->nameNextGrab(id, description);
    }
    void ungrab(QKeyCombination keys) override { m_share.ungrab(*this, keys); }
    std::optional<QString> assignedTrigger(QKeyCombination keys) const override
    {
        return m_share.m_backend->assignedTrigger(keys);
    }
    bool bindsShortcuts() const override { return m_share.m_backend->bindsShortcuts(); }

    void pressed(Combination c) const { reportPressed(c); }
    void refused(Combination c) const { reportRefused(c); }
    void triggersChanged() const { reportTriggersChanged(); }

private:
    KeyGrabberShare& m_share;
};

KeyGrabberShare::KeyGrabberShare(std::unique_ptr<GlobalKeyGrabber> backend) : m_backend(std::move(backend))
{
    m_backend->setPressedCallback([this](QKeyCombination keys) { pressed(keys); });
    m_backend->setRefusedCallback([this](QKeyCombination keys) { refused(keys); });
    m_backend->setTriggersChangedCallback([this] { triggersChanged(); });
}

KeyGrabberShare::~KeyGrabberShare()
{
    for (const auto& [combination, holders] : m_holders)
        m_backend->ungrab(combination);
}

std::unique_ptr<GlobalKeyGrabber> KeyGrabberShare::client()
{
    // The caller owns the client; the share keeps a plain pointer, which the client's destructor
    // removes through forget().
    auto made = std::make_unique<Client>(*this);
    m_clients.insert(made.get());
    return made;
}

bool KeyGrabberShare::grab(Client& client, Combination combination)
{
    std::set<Client*>& holders = m_holders[combination];
    // When the backend refuses, the empty entry just made by the lookup is removed again, so a
    // stored combination has at least one holder.
    if (holders.empty() && !m_backend->grab(combination)) {
        m_holders.erase(combination);
        return false;
    }
    // A set, so a client that grabs the same combination twice holds it once and one ungrab
    // releases it.
    holders.insert(&client);
    return true;
}

void KeyGrabberShare::ungrab(Client& client, Combination combination)
{
    const auto found = m_holders.find(combination);
    // Stops when nobody holds the combination, when this client does not, or when others still do.
    if (found == m_holders.end() || found->second.erase(&client) == 0 || !found->second.empty())
        return;
    m_holders.erase(found);
    m_backend->ungrab(combination);
}

void KeyGrabberShare::forget(Client& client)
{
    m_clients.erase(&client);
    // Collected first, because ungrab() may erase entries from the map this loop walks.
    std::vector<Combination> held;
    for (const auto& [combination, holders] : m_holders)
        if (holders.contains(&client))
            held.push_back(combination);
    for (const Combination& combination : held)
        ungrab(client, combination);
}

void KeyGrabberShare::pressed(Combination combination)
{
    deliver(combination, &Client::pressed);
}

void KeyGrabberShare::refused(Combination combination)
{
    deliver(combination, &Client::refused);
}

void KeyGrabberShare::deliver(Combination combination, void (Client::*report)(Combination) const)
{
    const auto found = m_holders.find(combination);
    if (found == m_holders.end())
        return;
    // A holder's callback may release keys: call a copy of the list.
    const std::set<Client*> holders = found->second;
    // A callback may also destroy another client; the check against the live list keeps its stale
    // pointer from being called.
    for (Client* client : holders)
        if (m_clients.contains(client))
            (client->*report)(combination);
}

void KeyGrabberShare::triggersChanged()
{
    const std::set<Client*> clients = m_clients;
    for (Client* client : clients)
        if (m_clients.contains(client))
            client->triggersChanged();
}

} // namespace quillora
