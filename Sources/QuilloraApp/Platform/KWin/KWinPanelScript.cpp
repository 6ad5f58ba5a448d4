/*
 * Moves a panel on KWin by generating a small script and managing its life from a child object of
 * the panel. place() finds or creates that object, load() writes the script to a temporary file
 * and has KWin load and run it, and unload() withdraws it. A timer, started by the Show event or
 * by load() for a visible panel, ends in unload(). A non-empty m_pluginName marks a script as
 * loaded.
 */
#include "Platform/KWin/KWinPanelScript.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace quillora {

namespace {

// KWin 5 names its windows "clients", KWin 6 "windows"; the script takes what it finds.
constexpr char scriptTemplate[] = R"JS((function () {
    const pid = %1, x = %2, y = %3, width = %4, height = %5;
    let placed = false;
    function place(window) {
        if (placed || !window || window.pid !== pid)
            return;
        const frame = window.frameGeometry;
        if (Math.abs(frame.width - width) > 1 || Math.abs(frame.height - height) > 1)
            return;
        placed = true;
        window.frameGeometry = {x: x, y: y, width: frame.width, height: frame.height};
    }
    if (%6)
        (workspace.windowList ? workspace.windowList() : workspace.clientList()).forEach(place);
    (workspace.windowAdded || workspace.clientAdded).connect(place);
})();
)JS";

QDBusMessage scriptingCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(KWinPanelScript::service),
                                          QString::fromLatin1(KWinPanelScript::scriptingPath),
                                          QString::fromLatin1(KWinPanelScript::scriptingInterface), method);
}

} // namespace

// The script takes the first window of the process whose size is within one pixel: for 300 x 40, a
// 301 x 39 frame matches and 302 x 40 does not. The window keeps its own size and just its
// position changes.
QString KWinPanelScript::source(qint64 pid, const QRect& frame, bool shown)
{
    return QString::fromLatin1(scriptTemplate)
        .arg(pid)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(shown ? QStringLiteral("true") : QStringLiteral("false"));
}

KWinPanelScript::KWinPanelScript(QDBusConnection bus, QWidget* panel)
    : QObject(panel)
    , m_bus(std::move(bus))
    , m_panel(panel)
{
    m_unloadTimer.setSingleShot(true);
    m_unloadTimer.setInterval(keptAfterShowMs);
    connect(&m_unloadTimer, &QTimer::timeout, this, &KWinPanelScript::unload);
    panel->installEventFilter(this);
}

KWinPanelScript::~KWinPanelScript()
{
    // Also runs while the panel is deleting its children, so unload() must not touch m_panel.
    unload();
}

void KWinPanelScript::place(QDBusConnection bus, QWidget* panel, QPoint topLeft)
{
    // An object found here keeps the bus it was created with; the one passed in is then unused.
    auto* script = panel->findChild<KWinPanelScript*>(QString(), Qt::FindDirectChildrenOnly);
    if (script == nullptr)
        script = new KWinPanelScript(std::move(bus), panel);
    script->load(topLeft);
}

bool KWinPanelScript::eventFilter(QObject* watched, QEvent* event)
{
    // The countdown starts at the show, since a script may be loaded long before its panel
    // appears.
    if (watched == m_panel && event->type() == QEvent::Show && !m_pluginName.isEmpty())
        m_unloadTimer.start();
    return false;
}

void KWinPanelScript::load(QPoint topLeft)
{
    // The old script goes first, or it could match the same panel and pull it to the former spot.
    unload();
    const bool shown = m_panel->isVisible();
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quillora-panel-XXXXXX.js"));
    if (!file->open())
        return;
    // The size is read now, so the panel must have its final size before place().
    file->write(source(QCoreApplication::applicationPid(), QRect(topLeft, m_panel->size()), shown).toUtf8());
    // KWin reads the file by name from its own process, so the text must leave our buffer first.
    file->flush();
    // The counter gives each load a fresh plugin name, so a new script cannot clash with the one
    // just withdrawn.
    static int loaded = 0;
    const QString name = QStringLiteral("quillora-panel-%1-%2").arg(QCoreApplication::applicationPid()).arg(++loaded);
    QDBusMessage request = scriptingCall(QStringLiteral("loadScript"));
    request << file->fileName() << name;
    const QDBusMessage answer = m_bus.call(request, QDBus::Block, callTimeoutMs);
    // A negative id: KWin refused the script.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()
        || answer.arguments().constFirst().toInt() < 0)
        return;
    const int id = answer.arguments().constFirst().toInt();
    // Kept from here on; the early returns above drop the temporary file with the local pointer.
    m_file = std::move(file);
    m_pluginName = name;
    // Awaited, so that KWin watches for the panel before it maps. KWin 5 keeps its scripts at the
    // root, KWin 6 under /Scripting.
    for (const QString& path : {QStringLiteral("/%1").arg(id), QStringLiteral("/Scripting/Script%1").arg(id)}) {
        const QDBusMessage run = QDBusMessage::createMethodCall(
            QString::fromLatin1(service), path, QString::fromLatin1(scriptInterface), QStringLiteral("run"));
        const QDBusMessage ran = m_bus.call(run, QDBus::Block, callTimeoutMs);
        // Id 7 is tried at /7, then at /Scripting/Script7. Just a missing object leads to the
        // second path; another answer or a timeout ends the loop.
        if (ran.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"))
            break;
    }
    // A visible panel gets no Show event to start the countdown.
    if (shown)
        m_unloadTimer.start();
}

void KWinPanelScript::unload()
{
    m_unloadTimer.stop();
    if (m_pluginName.isEmpty())
        return;
    QDBusMessage request = scriptingCall(QStringLiteral("unloadScript"));
    // Emptying the name while sending it makes a repeated unload() do nothing.
    request << std::exchange(m_pluginName, QString());
    m_bus.send(request);
    m_file.reset();
}

} // namespace quillora
