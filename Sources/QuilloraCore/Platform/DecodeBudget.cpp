/*
 * Keeps one running total of bytes in use behind a mutex and hands out shares of it as move-only
 * admissions. A size becomes a byte count, is refused if it exceeds the whole capacity, and is
 * otherwise added to the total, at once or after a wait in the ticket queue. Destroying the
 * admission gives the bytes back and wakes the waiters, so it has to live as long as the decode it
 * covers.
 */
#include "Platform/DecodeBudget.h"

#include <utility>

namespace quillora {

// The moved-from admission is left with a null budget, so its destructor releases nothing and the
// bytes are given back once.
DecodeBudget::Admission::Admission(Admission&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeBudget::Admission::~Admission()
{
    if (m_budget)
        m_budget->release(m_bytes);
}

DecodeBudget& DecodeBudget::shared()
{
    // Never destroyed: a worker may still wait in it while the program exits.
    static DecodeBudget* const budget = new DecodeBudget;
    return *budget;
}

std::int64_t DecodeBudget::bytesFor(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // Widened before multiplying: 40000 x 20000 x 4 is 3,200,000,000, more than a 32-bit int
    // holds.
    return std::int64_t(size.width()) * std::int64_t(size.height()) * 4;
}

Error DecodeBudget::refusal(std::int64_t bytes) const
{
    return Error(ErrorCode::importTooLarge,
                 QStringLiteral("The image would take %1 MiB to decode, more than the %2 MiB allowed.")
                     .arg(bytes >> 20)
                     .arg(m_capacity >> 20));
}

Expected<DecodeBudget::Admission> DecodeBudget::tryAdmit(QSize size)
{
    const std::int64_t bytes = bytesFor(size);
    if (bytes > m_capacity)
        return refusal(bytes);
    const std::lock_guard lock(m_mutex);
    // Waiters come first: with a queue, even a size that would fit now is turned away.
    if (!m_queue.empty() || m_inUse + bytes > m_capacity)
        return Error(ErrorCode::importTooLarge, QStringLiteral("Other images are being decoded."));
    m_inUse += bytes;
    return Admission(this, bytes);
}

Expected<DecodeBudget::Admission> DecodeBudget::admit(QSize size)
{
    const std::int64_t bytes = bytesFor(size);
    if (bytes > m_capacity)
        return refusal(bytes);
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_queue.push_back(ticket);
    // With 100 bytes of capacity and 60 in use, a front ticket needing 50 also holds back a later
    // one needing 10.
    m_released.wait(lock, [&] { return m_queue.front() == ticket && m_inUse + bytes <= m_capacity; });
    m_queue.pop_front();
    m_inUse += bytes;
    // The next in line may fit beside this one.
    m_released.notify_all();
    return Admission(this, bytes);
}

void DecodeBudget::release(std::int64_t bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_inUse -= bytes;
    }
    // Notified after the lock is gone, so that woken threads do not block on it again.
    m_released.notify_all();
}

std::int64_t DecodeBudget::inUse() const
{
    const std::lock_guard lock(m_mutex);
    return m_inUse;
}

int DecodeBudget::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

} // namespace quillora
