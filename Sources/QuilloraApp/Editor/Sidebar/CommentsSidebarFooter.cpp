#include "Editor/Sidebar/CommentsSidebarFooter.h"

#include "Editor/Controls/StyleSheets.h"
#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Rendering/FooterTheme.h"
#include "System/AppSettings.h"
#include "Theme/Icons.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillora {

CommentsSidebarFooter::CommentsSidebarFooter(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("sidebarFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(6);
    m_mode = new QToolButton(this);
    m_mode->setObjectName(QStringLiteral("footerCopyModeMenu"));
    m_mode->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_mode);
    for (CopyMode mode : footerMenuCopyModes) {
        QAction* action = m_menu->addAction(QString());
        action->setCheckable(true);
        action->setData(int(mode));
        connect(action, &QAction::triggered, this, [this, mode] { m_session.settings().setDefaultCopyMode(mode); });
    }
    m_mode->setMenu(m_menu);
    modeRow->addWidget(m_mode);
    modeRow->addStretch(1);
    m_theme = new QToolButton(this);
    m_theme->setObjectName(QStringLiteral("footerThemeButton"));
    connect(m_theme, &QToolButton::clicked, this, [this] {
        AppSettings& settings = m_session.settings();
        settings.setFooterTheme(settings.footerTheme() == FooterTheme::dark ? FooterTheme::light : FooterTheme::dark);
    });
    modeRow->addWidget(m_theme);
    column->addLayout(modeRow);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("footerModeSubtitle"));
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("footerCopy"));
    m_copy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_copy, &QPushButton::clicked, this, [this] { m_session.copyToClipboard(std::nullopt, false); });
    m_copyClose = new QPushButton(QStringLiteral("Ctrl+Enter"), this);
    m_copyClose->setObjectName(QStringLiteral("footerCopyAndClose"));
    connect(m_copyClose, &QPushButton::clicked, this, [this] { m_session.copyToClipboard(std::nullopt, true); });
    m_copyText = new QToolButton(this);
    m_copyText->setObjectName(QStringLiteral("footerCopyTextOnly"));
    m_copyText->setText(QStringLiteral("¶"));
    m_copyText->setIcon(Icons::named(QStringLiteral("doc.plaintext"), 14, palette().color(QPalette::WindowText)));
    connect(m_copyText, &QToolButton::clicked, this,
            [this] { m_session.copyToClipboard(CopyMode::commentsOnly, false); });
    // Ctrl+Shift+C copies the text only while the button is shown (a hidden widget's shortcut
    // does not fire); Ctrl+C and Ctrl+Enter belong to the editor window.
    auto* textShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), m_copyText);
    connect(textShortcut, &QShortcut::activated, m_copyText, &QToolButton::click);
    buttons->addWidget(m_copy, 1);
    buttons->addWidget(m_copyClose);
    buttons->addWidget(m_copyText);
    column->addLayout(buttons);

    AppSettings& settings = session.settings();
    connect(&settings, &AppSettings::defaultCopyModeChanged, this, &CommentsSidebarFooter::refresh);
    connect(&settings, &AppSettings::footerThemeChanged, this, &CommentsSidebarFooter::refresh);
    connect(&settings, &AppSettings::uiScaleChanged, this, &CommentsSidebarFooter::refresh);
    connect(&session, &EditorSession::baseImageChanged, this, &CommentsSidebarFooter::refresh);
    refresh();
}

void CommentsSidebarFooter::refresh()
{
    const AppSettings& settings = m_session.settings();
    const double scale = settings.uiScale();
    const CopyMode current = settings.defaultCopyMode();
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    {
        const QSignalBlocker blocker(m_menu);
        for (QAction* action : m_menu->actions()) {
            const auto mode = static_cast<CopyMode>(action->data().toInt());
            const QSignalBlocker actionBlocker(action);
            action->setText(displayName(mode));
            action->setChecked(mode == current);
        }
    }
    m_mode->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_mode->setText(shortLabel(current) + QStringLiteral("  ▴▾"));
    const bool card = current == CopyMode::bakedCard;
    m_theme->setVisible(card);
    const FooterTheme theme = settings.footerTheme();
    m_theme->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    m_theme->setText((theme == FooterTheme::dark ? QStringLiteral("☾ ") : QStringLiteral("☀ ")) + displayName(theme));
    m_theme->setProperty("symbol", theme == FooterTheme::dark ? "moon.fill" : "sun.max.fill");
    m_subtitle->setFont(caption);
    m_subtitle->setText(subtitle(current));

    const bool hasImage = m_session.baseImage().has_value();
    m_copy->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
    m_copy->setText(L10n::t(L10nKey::sidebarCopyButton) + QStringLiteral("   Ctrl+C"));
    m_copy->setToolTip(L10n::t(L10nKey::sidebarCopyButtonHelp));
    m_copy->setEnabled(hasImage);
    m_copyClose->setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::monospaced, scale));
    m_copyClose->setToolTip(L10n::t(L10nKey::sidebarCopyAndCloseHelp));
    m_copyClose->setEnabled(hasImage);
    m_copyText->setToolTip(L10n::t(L10nKey::sidebarCopyTextOnlyHelp));
    refreshCommentsButton();

    QColor accent = QuilloraTheme::accentColor();
    const QString border = QuilloraTheme::dividerColor().resolved(palette()).name(QColor::HexArgb);
    const QString card_ = QuilloraTheme::cardBackground().resolved(palette()).name(QColor::HexArgb);
    StyleSheets::setIfChanged(
        *this,
        QStringLiteral("#sidebarFooter{background:%1;}"
                       "#footerCopyModeMenu,#footerThemeButton,#footerCopyTextOnly{background:%2;border:1px solid %3;"
                       "border-radius:7px;padding:5px 9px;}"
                       "#footerCopy{color:white;border:none;border-radius:8px;padding:7px;"
                       "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %4,stop:1 %5);}"
                       "#footerCopy:disabled{color:rgba(255,255,255,115);background:rgba(255,45,120,115);}"
                       "#footerCopyAndClose{color:%4;border:1px solid rgba(255,45,120,115);border-radius:8px;"
                       "padding:8px 9px;background:%6;}"
                       "#footerCopyAndClose:disabled{color:rgba(255,45,120,115);}")
            .arg(QuilloraTheme::secondaryChromeBackground().resolved(palette()).name(QColor::HexArgb), card_, border,
                 accent.name(), QuilloraTheme::popColor().name(),
                 QuilloraTheme::subtleTintBackground().name(QColor::HexArgb)));
}

void CommentsSidebarFooter::refreshCommentsButton()
{
    m_copyText->setVisible(m_session.document()->hasNonEmptyComments());
}

void CommentsSidebarFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace quillora
