#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace quillora::test {

// The desktop side of org.freedesktop.portal.ScreenCast and RemoteDesktop on a private bus: it
// answers every request at once (Start with the configured code, or never), hands out a new
// restore token on each start and one end of a socket pair as the PipeWire remote, on which no
// PipeWire ever answers. It keeps what it was asked.
class FakeScreenCastPortal final : public QDBusVirtualObject {
public:
    struct Stream {
        quint32 node;
        std::optional<QPoint> position;
        std::optional<QSize> size;
    };
    struct Call {
        QString interface; // "ScreenCast", "RemoteDesktop", "Session"
        QString method;
        QVariantMap options;
        QList<QVariant> arguments;
    };

    explicit FakeScreenCastPortal(QDBusConnection bus);
    ~FakeScreenCastPortal() override;

    // The Response code of Start (0 started, 1 refused, 2 other); none: Start is never answered.
    std::optional<unsigned> startResponse = 0;
    // The devices granted by Start (2: pointer).
    unsigned devices = 2;
    QList<Stream> streams{{41, QPoint(0, 0), QSize(1920, 1080)}};

    QList<Call> calls;
    // "Interface.Method" of every call, in order.
    QStringList names() const;
    // The last call of that name; an empty call when none.
    Call last(const QString& name) const;
    int tokensGiven() const { return m_tokens; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection m_bus;
    int m_sessions = 0;
    int m_tokens = 0;
    int m_remote[2] = {-1, -1};
};

} // namespace quillora::test
