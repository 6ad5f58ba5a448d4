#pragma once

#include <QObject>

#include <functional>

namespace quillora {

class AppSettings;

// The one change a view restyles and retranslates on: the program's appearance, the active
// language or the interface scale of the settings the view draws with. The handler runs after the
// new state is in place (the application palette applied, the catalogue switched), for as long as
// the context object lives.
void followLook(QObject* context, const AppSettings& settings, std::function<void()> handler);

} // namespace quillora
