#pragma once

namespace quillora {

// How the last test capture the user asked for went (sessions that capture through the
// Screenshot portal, where the desktop may ask for consent). Whether a dialog was shown is read
// from the time the answer took: no one reads and answers a dialog within a fraction of a second.
enum class ScreenAccessAnswer {
    none,
    granted,
    refused, // answer 1 after the time a dialog takes
    refusedUnasked, // answer 1 at once: the desktop said no without asking (KDE's portal does)
    denied, // answer 2: GNOME's Deny, or the refusal it stored from an earlier one
    failed, // no portal, no answer in time, or no picture in the answer
};

// One test capture through the desktop's consent-asking screenshot service, built once for the
// session; the picture is dropped.
class ScreenAccessCheck {
public:
    virtual ~ScreenAccessCheck() = default;
    // Waits for the answer; the desktop's consent dialog waits for the user.
    virtual ScreenAccessAnswer test() = 0;
    // Drops a refusal the desktop stored, so that the next test asks again.
    virtual void forgetRefusal() = 0;
};

} // namespace quillora
