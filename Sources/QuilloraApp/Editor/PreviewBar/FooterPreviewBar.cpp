/*
 * Lists the open document's commented pins under a title, in the footer theme's colours, and keeps
 * that list in step with the document. Changes to the document, the settings, the look and the
 * bar's width all arrive at refresh(), which runs refreshNow() through the refresh pass. That
 * method matches the kept rows to the pins, restyles everything, then measures the rows and fixes
 * the scroll area's height. The measuring comes last because it reads the texts, fonts and badges
 * set before it. As the session swaps its document object on opening a capture, attachDocument()
 * moves the state connection to the new one.
 */
#include "Editor/PreviewBar/FooterPreviewBar.h"

#include "Editor/PreviewBar/FooterPreviewColors.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Sidebar/PinBadgeView.h"
#include "Export/CommentFormatter.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/StyleSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillora {

FooterPreviewBar::FooterPreviewBar(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("footerPreviewBar"));
    // As tall as its title and rows, never stretched by the canvas column it sits in.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    m_titleSymbol = new QLabel(this);
    titleRow->addWidget(m_titleSymbol);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("footerPreviewTitle"));
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("footerPreviewClose"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, [this] {
        emit closeClicked();
        m_session.view().setShowFooterPreview(false);
    });
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    m_brand = new QLabel(QStringLiteral("• Quillora"), m_list);
    m_brand->setObjectName(QStringLiteral("footerPreviewBrand"));
    m_brand->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rows->addWidget(m_brand);
    m_rows->addStretch(1);
    // The list holds the brand label and a stretch from the start. Pin rows are later inserted in
    // front of both, so the brand stays below the last row.
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);

    connect(&session, &EditorSession::documentChanged, this, &FooterPreviewBar::attachDocument);
    for (auto signal : {&AppSettings::footerThemeChanged, &AppSettings::showBrandWatermarkChanged})
        connect(&session.settings(), signal, this, &FooterPreviewBar::refresh);
    attachDocument();
}

void FooterPreviewBar::attachDocument()
{
    // The session emits documentChanged while the previous document still exists, and that one is
    // deleted only later. Dropping its connections here keeps it from refreshing the bar in the
    // meantime, and keeps connections from piling up with each capture opened.
    for (const QMetaObject::Connection& connection : m_documentConnections)
        disconnect(connection);
    m_documentConnections = {
        connect(m_session.document(), &AnnotationDocument::stateChanged, this, &FooterPreviewBar::refresh)};
    refresh();
}

// Builds an empty row whose badge and label belong to the row's widget, so deleting the widget
// deletes all three. Text, font, colour and badge are filled in by refreshNow().
FooterPreviewBar::Row FooterPreviewBar::makeRow()
{
    auto* widget = new QWidget(m_list);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* badge = new PinBadgeView(widget);
    auto* comment = new QLabel(widget);
    comment->setWordWrap(true);
    // Plain text shows a comment such as "<b>x</b>" as it was typed, where automatic detection
    // could take it for markup.
    comment->setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(false);
    comment->setSizePolicy(policy);
    row->addWidget(badge, 0, Qt::AlignTop);
    row->addWidget(comment, 1, Qt::AlignTop);
    return {widget, badge, comment, {}, -1, 0};
}

void FooterPreviewBar::fitComment(Row& row, int width)
{
    if (row.measuredText == row.comment->text() && row.measuredWidth == width)
        return;
    row.measuredText = row.comment->text();
    row.measuredWidth = width;
    const QFontMetrics metrics(row.comment->font());
    // The height of 100000 only gives the wrapped text room to run down. The width is raised to at
    // least 1 because a very narrow bar can leave zero or less beside the badge.
    const int text =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, row.measuredText).height();
    row.comment->setFixedHeight(text);
    // A short comment may be lower than its badge, so the taller of the two counts: text of 16
    // beside a badge of 22 makes a row of 22.
    row.height = std::max(text, row.badge->sizeHint().height());
}

// Every id in the order must already have a row, since operator[] would otherwise insert one with
// no widgets. The 8 repeats the spacing between badge and comment set in makeRow(), and the 6 the
// spacing of the list's layout, so they have to change together. The first row adds no gap:
// heights of 22, 40 and 22 give 22 + 46 + 28 = 96.
int FooterPreviewBar::fitRows(const QList<QUuid>& order, int width)
{
    int height = 0;
    for (const QUuid& id : order) {
        Row& row = m_rowByPin[id];
        fitComment(row, width - row.badge->sizeHint().width() - 8);
        height += row.height + (height > 0 ? 6 : 0);
    }
    return height;
}

QStringList FooterPreviewBar::listedLabels() const
{
    QStringList labels;
    // Reads the badges rather than the document, so the answer is what the last refresh put on
    // screen. Each id in m_order has a row because refreshNow() updates the two together.
    for (const QUuid& id : m_order)
        labels.append(m_rowByPin.value(id).badge->label());
    return labels;
}

bool FooterPreviewBar::showsBrandLine() const
{
    // Asks whether the label would show if the bar did, so the answer holds while the bar itself
    // is hidden; isVisible() would then be false.
    return m_brand->isVisibleTo(this);
}

void FooterPreviewBar::refresh()
{
    m_refreshPass.run([this] { refreshNow(); });
}

void FooterPreviewBar::refreshNow()
{
    const AppSettings& settings = m_session.settings();
    const double scale = settings.uiScale();
    const FooterPreviewColors colours = footerPreviewColors(settings.footerTheme());
    const QList<NumberedPinEntry> pins = CommentFormatter::nonEmptyPins(m_session.document()->numberedPins());

    QList<QUuid> order;
    for (const NumberedPinEntry& pin : pins)
        order.append(pin.id);
    // Rows of pins that are gone, or whose comment was emptied, are dropped. erase() returns the
    // next entry, so only the other branch advances the iterator.
    for (auto it = m_rowByPin.begin(); it != m_rowByPin.end();) {
        if (!order.contains(it.key())) {
            it->widget->deleteLater();
            it = m_rowByPin.erase(it);
        } else {
            ++it;
        }
    }
    for (const QUuid& id : order)
        if (!m_rowByPin.contains(id))
            m_rowByPin.insert(id, makeRow());
    // The layout is touched only when pins came, went or moved, so typing in an existing comment
    // leaves it alone. All listed rows are taken out first, which does nothing for a row just
    // made, and then inserted from index 0, which pushes the brand and the stretch behind them.
    if (order != m_order) {
        for (const QUuid& id : order)
            m_rows->removeWidget(m_rowByPin.value(id).widget);
        for (qsizetype i = 0; i < order.size(); ++i)
            m_rows->insertWidget(int(i), m_rowByPin.value(order[i]).widget);
        m_order = order;
    }
    const double side = QuilUIScale::scaledDimension(22, scale, 0.92, 1.4);
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
    const QString textColour = StyleSheets::css(colours.text);
    for (const NumberedPinEntry& pin : pins) {
        Row& row = m_rowByPin[pin.id];
        row.badge->setBadge(pin.label, pin.color, PinBadgeShape::capsule, side, scale);
        // Trimming first means that a space typed at the end of a comment leaves the label's text
        // unchanged.
        const QString comment = pin.comment.trimmed();
        if (row.comment->text() != comment)
            row.comment->setText(comment);
        if (row.comment->font() != body)
            row.comment->setFont(body);
        StyleSheets::setIfChanged(*row.comment, QStringLiteral("color:%1;").arg(textColour));
        row.widget->show();
    }
    m_brand->setVisible(settings.showBrandWatermark());
    m_brand->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::rounded, scale));
    QColor brand = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    brand.setAlphaF(0.75);
    StyleSheets::setIfChanged(*m_brand, QStringLiteral("color:%1;").arg(StyleSheets::css(brand)));

    const int compact = iconPixels(QuilIconSize::compact, scale);
    m_titleSymbol->setPixmap(
        Icons::named(QStringLiteral("eye.fill"), compact, QuilloraTheme::color(QuilloraTheme::ColorRole::accent)));
    m_title->setText(
        L10n::t(L10nKey::editorFooterPreviewTitle, {{QStringLiteral("theme"), displayName(settings.footerTheme())}}));
    m_title->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    StyleSheets::setIfChanged(
        *m_title, QStringLiteral("color:%1;").arg(QuilloraTheme::color(QuilloraTheme::ColorRole::accent).name()));
    QColor closeColour = colours.text;
    closeColour.setAlphaF(0.6);
    StyleSheets::setIfChanged(*m_close,
                              QStringLiteral("QToolButton{border:none;color:%1;}").arg(StyleSheets::css(closeColour)));
    m_close->setIcon(Icons::named(QStringLiteral("xmark"), compact, closeColour));
    m_close->setIconSize(QSize(compact, compact));
    // The scroll bar as a thin handle in the card's text colour: with the area's sheet alone Qt
    // would draw it half styled, as empty boxes.
    StyleSheets::setIfChanged(
        *m_scroll,
        QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"
                       "QScrollBar:vertical{width:8px;background:transparent;margin:2px;}"
                       "QScrollBar::handle:vertical{background:%1;border-radius:2px;min-height:20px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
            .arg(StyleSheets::css(QuilloraTheme::withOpacity(colours.text, 0.35))));
    // Grows with its rows up to the limit, then scrolls; a scrolling list gives its rows the
    // room the scroll bar leaves.
    const int limit = int(QuilUIScale::scaledDimension(114, scale, 0.92, 1.4));
    // The brand's font was set above, so its size hint is current here. The 6 is the list's
    // spacing above it.
    const int brandHeight = settings.showBrandWatermark() ? 6 + m_brand->sizeHint().height() : 0;
    const QMargins margins = layout()->contentsMargins();
    // Before the first layout the bar may be narrower than its margins, hence the lower bound of
    // 1.
    const int fullWidth = std::max(1, width() - margins.left() - margins.right());
    int contentHeight = fitRows(order, fullWidth) + brandHeight;
    // The scroll bar narrows the rows, so comments may wrap into more lines and are measured
    // again. With a limit of 114, rows of 96 and a brand part of 20 make 116: the rows are
    // refitted to the narrower width and the area is fixed at 114.
    if (contentHeight > limit)
        contentHeight = fitRows(order, fullWidth - m_scroll->verticalScrollBar()->sizeHint().width()) + brandHeight;
    m_scroll->setFixedHeight(std::min(limit, contentHeight));
    // The background and the rule are painted by paintEvent(), not by a style sheet, so a new
    // theme needs a repaint asked for here.
    update();
}

void FooterPreviewBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width changes where comments wrap. The pass may also change the bar's own height and
    // so lead back here, but the width is then the same and gives the same heights.
    refresh();
}

void FooterPreviewBar::paintEvent(QPaintEvent*)
{
    const FooterPreviewColors colours = footerPreviewColors(m_session.settings().footerTheme());
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    painter.fillRect(QRect(0, 0, width(), 1), colours.rule);
}

void FooterPreviewBar::applyLook()
{
    refresh();
}

} // namespace quillora
