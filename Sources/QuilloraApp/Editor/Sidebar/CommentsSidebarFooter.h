#pragma once

#include "Export/CopyMode.h"
#include "Preferences/LookEvents.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class QPropertyAnimation;
class QPushButton;
class QLabel;
class QToolButton;

namespace quillora {

class GradientButton;

class EditorCommand;
class EditorSession;

// The modes the footer's menu offers, in order; comments-only has its own button.
inline constexpr std::array<CopyMode, 4> footerMenuCopyModes = {CopyMode::bakedCard, CopyMode::richPaste,
                                                                CopyMode::twoStepPaste, CopyMode::imageOnly};

// The sidebar's copy footer: the default copy mode, the card theme, and the Copy, Copy-and-close
// and Copy-text-only buttons, all handed to the session.
class CommentsSidebarFooter final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit CommentsSidebarFooter(EditorSession& session, QWidget* parent = nullptr);

    QMenu* modeMenu() const { return m_menu; }

    void applyLook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void refresh();
    // Only what the document's comments decide: whether Copy text only shows.
    void refreshCommentsButton();

private:
    // The explanation's minimum height: all its lines at its width.
    void fitSubtitle();

    EditorSession& m_session;
    QToolButton* m_mode = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_theme = nullptr;
    QLabel* m_subtitle = nullptr;
    GradientButton* m_copy = nullptr;
    QPushButton* m_copyClose = nullptr;
    QToolButton* m_copyText = nullptr;
    EditorCommand* m_copyTextOnly = nullptr;
    // Shown while any comment has text; it scales and fades in and out.
    bool m_copyTextShown = true;
    QPointer<QPropertyAnimation> m_copyTextFade;
};

} // namespace quillora
