#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <map>
#include <memory>
#include <set>

namespace quillora {

// One session-wide key grabber for every part that holds keys (the hot keys, the scrolling
// capture's finishing keys): each part gets a client that grabs and releases on its own. Keys
// two clients hold are grabbed once and released with the last holder; a press, or a later
// refusal, reaches the clients that hold those keys. Outlives its clients. Main thread only.
class KeyGrabberShare {
public:
    explicit KeyGrabberShare(std::unique_ptr<GlobalKeyGrabber> backend);
    ~KeyGrabberShare();
    KeyGrabberShare(const KeyGrabberShare&) = delete;
    KeyGrabberShare& operator=(const KeyGrabberShare&) = delete;

    std::unique_ptr<GlobalKeyGrabber> client();

private:
    class Client;
    using Combination = QKeyCombination;

    bool grab(Client& client, Combination combination);
    void ungrab(Client& client, Combination combination);
    void forget(Client& client);
    void pressed(Combination combination);
    void refused(Combination combination);
    // Hands a press or a refusal to the clients that hold those keys.
    void deliver(Combination combination, void (Client::*report)(Combination) const);
    void triggersChanged();

    std::unique_ptr<GlobalKeyGrabber> m_backend;
    // Who holds which keys now.
    std::map<Combination, std::set<Client*>, KeyCombinationOrder> m_holders;
    std::set<Client*> m_clients;
};

} // namespace quillora
