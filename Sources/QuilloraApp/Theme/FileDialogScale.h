#pragma once

#include <QObject>

namespace quillora {

// Gives Qt's own file dialogs (open, save, choose a folder, also those the static QFileDialog
// functions make) the interface scale as they first show: the application's font for file
// dialogs set on the dialog itself, so that every list and field inside takes it, and a first
// size grown by as much.
class FileDialogScale final : public QObject {
    Q_OBJECT
public:
    // Starts watching the application's dialogs; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace quillora
