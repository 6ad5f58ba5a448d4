#pragma once

#include "Support/Expected.h"

#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace quillora {

// The memory the decodes in flight may hold at once, counted as width x height x 4 bytes each:
// an image read from outside may be as large as the bitmap caps, and several decoded together
// would take gigabytes. A decode is admitted while its bytes fit beside those already admitted;
// otherwise it waits its turn (first come, first served) on its own thread, and one that could
// never fit is refused at once. Thread-safe; never wait for admission on the main thread.
class DecodeBudget final {
public:
    // What one admission holds, given back when it goes.
    class Admission final {
    public:
        Admission(Admission&& other) noexcept;
        Admission& operator=(Admission&&) = delete;
        Admission(const Admission&) = delete;
        ~Admission();
        std::int64_t bytes() const { return m_bytes; }

    private:
        friend class DecodeBudget;
        Admission(DecodeBudget* budget, std::int64_t bytes) : m_budget(budget), m_bytes(bytes) {}
        DecodeBudget* m_budget;
        std::int64_t m_bytes;
    };

    // Room for one image of the bitmap caps at a time, or many smaller ones together.
    static constexpr std::int64_t defaultCapacityBytes = std::int64_t(1) << 30;

    explicit DecodeBudget(std::int64_t capacityBytes = defaultCapacityBytes) : m_capacity(capacityBytes) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The one budget of the process, shared by every decode of an image from outside.
    static DecodeBudget& shared();

    // The bytes an image of that size takes to decode; 0 for an empty or negative size.
    static std::int64_t bytesFor(QSize size);

    // Admitted at once when the bytes fit now; refused (importTooLarge) when they exceed the
    // whole capacity.
    [[nodiscard]] Expected<Admission> tryAdmit(QSize size);
    // Waits until the bytes fit and earlier waiters are admitted; refused as tryAdmit does.
    [[nodiscard]] Expected<Admission> admit(QSize size);

    std::int64_t capacity() const { return m_capacity; }
    std::int64_t inUse() const;
    int waiting() const;

private:
    void release(std::int64_t bytes);
    Error refusal(std::int64_t bytes) const;

    const std::int64_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::int64_t m_inUse = 0;
    std::uint64_t m_nextTicket = 0;
    std::deque<std::uint64_t> m_queue;
};

} // namespace quillora
