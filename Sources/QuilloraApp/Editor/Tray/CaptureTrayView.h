#pragma once

#include "Editor/Controls/RefreshPass.h"
#include "Editor/Tray/TrayRules.h"
#include "Preferences/LookEvents.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace quillora {

class EditorSession;
class MissingThumbnails;
class TrayCardDelegate;
class TrayListModel;
class TrayListView;
class TrayThumbnailCache;

// The capture tray along the bottom of the editor: the library's count, the filter chips, the
// search, and the card row (or its empty text). Cards open, copy, pin, duplicate, delete and
// drag out captures through the session and the library. Holds no data of its own.
class CaptureTrayView final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit CaptureTrayView(EditorSession& session, QWidget* parent = nullptr);
    ~CaptureTrayView() override;

    TrayListView* listView() const { return m_list; }
    TrayThumbnailCache& thumbnailCache() const { return *m_cache; }
    MissingThumbnails& missingThumbnails() const { return *m_missingThumbnails; }
    // Shows the context menu of a row at a global position and runs the chosen entry.
    void openContextMenu(int row, const QPoint& globalPos);
    // What a context-menu entry does to the capture of a row.
    void runMenuAction(int row, TrayMenuAction action);

public slots:
    // Re-reads everything from the session with the controls' signals blocked.
    void refresh();

    void applyLook() override;

private:
    void refreshNow();
    void buildHeader(QWidget& header);
    void refreshStyle();

    EditorSession& m_session;
    std::unique_ptr<MissingThumbnails> m_missingThumbnails;
    std::unique_ptr<TrayThumbnailCache> m_cache;
    TrayListModel* m_model = nullptr;
    TrayCardDelegate* m_delegate = nullptr;
    TrayListView* m_list = nullptr;
    QLabel* m_title = nullptr;
    QList<QToolButton*> m_chips;
    QWidget* m_searchBox = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_glass = nullptr;
    QToolButton* m_collapse = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_header = nullptr;
    RefreshPass m_refreshPass;
};

} // namespace quillora
