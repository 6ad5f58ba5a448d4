#pragma once

#include "App/Platform/FakeScreenshotPortal.h"

#include <QDBusConnection>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

// A private bus with a fake KWin object served on a thread of its own (KWin answers while the
// client waits in its event loop) and a client connection for the code under test. `Fake` is
// made on the "fake-kwin" connection; the test registers it where it wants it.
template <typename Fake>
class FakeKWinBus : public ::testing::Test {
protected:
    explicit FakeKWinBus(const char* objectPath) : m_objectPath(QString::fromLatin1(objectPath)) {}

    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address.isEmpty()) << "no private bus";
        m_kwinBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("fake-kwin"));
        m_clientBus = QDBusConnection::connectToBus(m_bus.address, QStringLiteral("client"));
        ASSERT_TRUE(m_kwinBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
        m_fake = std::make_unique<Fake>(m_kwinBus);
        m_fake->moveToThread(&m_thread);
        m_thread.start();
    }
    void TearDown() override
    {
        m_kwinBus.unregisterObject(m_objectPath);
        m_thread.quit();
        m_thread.wait();
        m_fake.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    PrivateBus m_bus;
    QDBusConnection m_kwinBus{QString()};
    QDBusConnection m_clientBus{QString()};
    QThread m_thread;
    std::unique_ptr<Fake> m_fake;

private:
    QString m_objectPath;
};

} // namespace quillora::test
