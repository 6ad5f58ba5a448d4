// A test tool for the tray: "watch LOG" runs a fake StatusNotifier watcher until killed;
// "menu SERVICE [LABEL]" prints the item's exported menu, one row a line (submenus indented,
// "---" for separators, "[x] " before checked rows, " [shortcut KEYS]" after rows sending one), and clicks the row
// whose label starts with LABEL when one is given.
#include "FakeStatusNotifierWatcher.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTextStream>

#include <optional>

namespace {

// The first argument picks one of two modes. For "menu", showMenu reads the menu path from the
// item, asks for the layout, and readNode turns the nested reply into a tree of MenuNode; print
// and find walk it in the same order, row before submenu, and the id found goes back to the item
// as a click. For "watch", main exports the watcher and stays in the event loop. The exit code
// tells failures apart: 1 usage, 2 no menu, layout or registration, 3 no such row, 4 a click that
// failed.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

// Each child is a variant wrapping a structure of the same shape, hence the recursion. Fields must
// be read in wire order, id, properties, children, with each begin matched by its end.
MenuNode readNode(const QDBusArgument& argument)
{
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.append(readNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

QString labelOf(const MenuNode& node)
{
    // Underscores mark mnemonics in these labels, so "_Quit" reads "Quit". All of them are
    // removed, so a LABEL to click must be given without any.
    return node.properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_'));
}

// The "shortcut" property (a list of key-name lists) as "Control+Q", what a host sets in its
// shortcut column; empty without one.
QString shortcutOf(const MenuNode& node)
{
    const QVariant value = node.properties.value(QStringLiteral("shortcut"));
    if (!value.isValid())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Keys within a chord join with "+" and chords with a space: [[Control, K], [Control, S]]
    // becomes "Control+K Control+S".
    QStringList chords;
    argument.beginArray();
    while (!argument.atEnd()) {
        QStringList keys;
        argument >> keys;
        chords.append(keys.join(QLatin1Char('+')));
    }
    argument.endArray();
    return chords.join(QLatin1Char(' '));
}

void print(QTextStream& out, const MenuNode& node, int depth)
{
    // Only children are printed, so the root, which is no visible row, leaves no line and its rows
    // start unindented.
    for (const MenuNode& child : node.children) {
        const QString indent(depth * 2, QLatin1Char(' '));
        if (child.properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            out << indent << "---\n";
            continue;
        }
        // Only state 1 counts as checked; a missing property reads as 0 and leaves the row
        // unmarked.
        const bool checked = child.properties.value(QStringLiteral("toggle-state")).toInt() == 1;
        const QString shortcut = shortcutOf(child);
        out << indent << (checked ? "[x] " : "") << labelOf(child)
            << (shortcut.isEmpty() ? QString() : QStringLiteral(" [shortcut ") + shortcut + u']') << '\n';
        print(out, child, depth + 1);
    }
}

// Returns the first match from the top, testing a row before its submenu. An empty label matches
// nothing, although every string starts with it.
std::optional<int> find(const MenuNode& node, const QString& label)
{
    for (const MenuNode& child : node.children) {
        if (!label.isEmpty() && labelOf(child).startsWith(label))
            return child.id;
        if (const auto found = find(child, label))
            return found;
    }
    return std::nullopt;
}

int showMenu(const QString& service, const QString& click)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface item(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        bus);
    // A failed property read ends as an empty path too, so an absent service and an item without a
    // menu share the branch below.
    const QString menuPath = item.property("Menu").value<QDBusObjectPath>().path();
    if (menuPath.isEmpty()) {
        QTextStream(stderr) << "no menu on " << service << '\n';
        return 2;
    }
    const QString interface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(service, menuPath, interface, QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    // Lets the application fill its menu before the layout is read. The reply is ignored, so an
    // item that does not support the call is still printed.
    bus.call(aboutToShow);
    QDBusMessage getLayout = QDBusMessage::createMethodCall(service, menuPath, interface, QStringLiteral("GetLayout"));
    // Parent 0 is the root, -1 asks for all levels, and the empty list asks for every property.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus.call(getLayout);
    // The reply holds a revision and then the layout, so index 1 is read only once two arguments
    // are known to be there.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        QTextStream(stderr) << "GetLayout failed: " << reply.errorMessage() << '\n';
        return 2;
    }
    const MenuNode root = readNode(reply.arguments().at(1).value<QDBusArgument>());
    QTextStream out(stdout);
    print(out, root, 0);
    // Puts the rows out before the click is sent or a missing row is reported.
    out.flush();
    if (click.isEmpty())
        return 0;
    const auto id = find(root, click);
    if (!id) {
        QTextStream(stderr) << "no row starts with " << click << '\n';
        return 3;
    }
    QDBusMessage event = QDBusMessage::createMethodCall(service, menuPath, interface, QStringLiteral("Event"));
    // The last argument is a timestamp and must be unsigned: a plain 0 would go out as a signed
    // integer and change the call's signature.
    event << *id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    const QDBusMessage done = bus.call(event);
    return done.type() == QDBusMessage::ReplyMessage ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("watch")) {
        FakeStatusNotifierWatcher watcher(args.at(2));
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is registered before the name, so an item that reacts to the name appearing
        // can register at once.
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                    | QDBusConnection::ExportAllProperties)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            QTextStream(stderr) << "cannot register the watcher\n";
            return 2;
        }
        return app.exec();
    }
    if (args.size() >= 3 && args.at(1) == QLatin1String("menu"))
        return showMenu(args.at(2), args.size() >= 4 ? args.at(3) : QString());
    QTextStream(stderr) << "usage: " << args.value(0) << " watch LOG | menu SERVICE [LABEL]\n";
    return 1;
}
