#include "Shell/StatusMenuBuilder.h"

#include "Theme/Icons.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace quillora::StatusMenuBuilder {

namespace {
constexpr int menuIconSize = 16;

// Menus read "&" as the mark of a keyboard accelerator; the catalogue's texts mean the character.
QString literal(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
// A menu draws a checked item that has an icon as a faint frame around the icon, not as a check
// mark: such an item shows its symbol while unchecked and a check mark while checked.
QIcon checkableIcon(const QString& symbol, const QColor& colour)
{
    QIcon icon;
    icon.addPixmap(Icons::named(symbol, menuIconSize, colour), QIcon::Normal, QIcon::Off);
    icon.addPixmap(Icons::named(QStringLiteral("checkmark"), menuIconSize, colour), QIcon::Normal, QIcon::On);
    return icon;
}
} // namespace

void fill(QMenu& menu, const QList<StatusMenuRow>& rows, const Handler& onChosen, const QColor& iconColour, Shown shown)
{
    for (const StatusMenuRow& row : rows) {
        switch (row.kind) {
        case StatusMenuRow::Kind::separator: menu.addSeparator(); break;
        case StatusMenuRow::Kind::submenu: {
            QMenu* submenu = menu.addMenu(literal(row.text));
            if (!row.symbol.isEmpty())
                submenu->setIcon(QIcon(Icons::named(row.symbol, menuIconSize, iconColour)));
            fill(*submenu, row.children, onChosen, iconColour, shown);
            break;
        }
        case StatusMenuRow::Kind::item: {
            // Qt's menus set what follows a tab right-aligned in one column for every row; a menu the
            // desktop draws takes the keys as the row's shortcut and lays them out in its own place.
            const bool byKeys = shown == Shown::overDBus && !row.hintKeys.isEmpty();
            const bool hinted = !row.shortcutText.isEmpty() && !byKeys;
            QAction* action = menu.addAction(hinted ? literal(row.text) + QLatin1Char('\t') + literal(row.shortcutText)
                                                    : literal(row.text));
            if (!row.symbol.isEmpty())
                action->setIcon(row.checkable ? checkableIcon(row.symbol, iconColour)
                                              : QIcon(Icons::named(row.symbol, menuIconSize, iconColour)));
            action->setCheckable(row.checkable);
            action->setChecked(row.checked);
            if (!row.shortcut.isEmpty() || byKeys) {
                // The hint is the row's own text, in the catalogue's key names; the keys work
                // while the menu is open, and the window-wide commands answer them elsewhere. Over
                // D-Bus the menu is never shown here, so its keys only name themselves.
                action->setShortcut(byKeys ? row.hintKeys : row.shortcut);
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            QObject::connect(action, &QAction::triggered, &menu, [onChosen, row] { onChosen(row); });
            break;
        }
        }
    }
}

} // namespace quillora::StatusMenuBuilder
