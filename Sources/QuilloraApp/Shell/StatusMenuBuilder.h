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

void fill(QMenu& menu, const QList<StatusMenuRow>& rows, const Handler& onChosen, const QColor& iconColour);

} // namespace StatusMenuBuilder
} // namespace quillora
