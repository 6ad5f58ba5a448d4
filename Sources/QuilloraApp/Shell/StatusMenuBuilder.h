#pragma once

#include "Shell/StatusMenuModel.h"

#include <QColor>
#include <functional>

class QMenu;

namespace quillora {

// Fills a QMenu from the tray menu's rows; a chosen row reaches onChosen with its row, so the
// menu itself holds no logic. Kept apart from showing, so tests inspect the built menu.
namespace StatusMenuBuilder {

using Handler = std::function<void(const StatusMenuRow& row)>;

// Where the menu shows: a QMenu of ours sets a row's hint, the text after a tab, in its shortcut
// column; a menu Qt exports over D-Bus (to a StatusNotifier host) also sends the row's key
// sequence, which the host shows in that column itself, so the label then leaves the hint out.
enum class Shown { asWidget, overDBus };

void fill(QMenu& menu, const QList<StatusMenuRow>& rows, const Handler& onChosen, const QColor& iconColour,
          Shown shown = Shown::asWidget);

} // namespace StatusMenuBuilder
} // namespace quillora
