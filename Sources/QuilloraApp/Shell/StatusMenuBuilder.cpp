#include "Shell/StatusMenuBuilder.h"

#include "Shell/ShellIcons.h"

#include <QAction>
#include <QMenu>

namespace quillora::StatusMenuBuilder {

void fill(QMenu& menu, const QList<StatusMenuRow>& rows, const Handler& onChosen, const QColor& iconColour)
{
    for (const StatusMenuRow& row : rows) {
        switch (row.kind) {
        case StatusMenuRow::Kind::separator:
            menu.addSeparator();
            break;
        case StatusMenuRow::Kind::submenu: {
            QMenu* submenu = menu.addMenu(row.text);
            if (!row.symbol.isEmpty())
                submenu->setIcon(ShellIcons::named(row.symbol, iconColour));
            fill(*submenu, row.children, onChosen, iconColour);
            break;
        }
        case StatusMenuRow::Kind::item: {
            QAction* action = menu.addAction(row.text);
            if (!row.symbol.isEmpty())
                action->setIcon(ShellIcons::named(row.symbol, iconColour));
            action->setCheckable(row.checkable);
            action->setChecked(row.checked);
            if (!row.shortcut.isEmpty()) {
                // Shown as a hint; the window-wide commands answer the keys themselves.
                action->setShortcut(row.shortcut);
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            QObject::connect(action, &QAction::triggered, &menu, [onChosen, row] { onChosen(row); });
            break;
        }
        }
    }
}

} // namespace quillora::StatusMenuBuilder
