/*
 * Shows the session's filtered captures as a row of cards under a header with count, filter chips
 * and search. User input goes to the session, its view or the library, and their change signals
 * lead back to refresh, which reads the whole state again and writes it into the widgets. The
 * model holds the rows for the list and the delegate paints them from the thumbnail cache. Widgets
 * are built once in the constructor; texts, fonts, colours and scaled sizes come from the refresh
 * that ends it.
 */
#include "Editor/Tray/CaptureTrayView.h"

#include "Actions/EditorCommandKeys.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Tray/TrayCardDelegate.h"
#include "Editor/Tray/TrayDragOut.h"
#include "Editor/Tray/TrayListModel.h"
#include "Editor/Tray/TrayListView.h"
#include "Editor/Tray/TrayRules.h"
#include "Editor/Tray/TrayThumbnailCache.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureImageReader.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/MissingThumbnails.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/Divider.h"
#include "Widgets/StyleSheets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <QVBoxLayout>
#include <algorithm>

#include <cmath>

namespace quillora {

using StyleSheets::css;

namespace {
// What a frameless line edit keeps beside its text: two pixels each side and the cursor's width.
constexpr int searchTextMargins = 6;
} // namespace

// The order of the members matters here: the cache's second callback keeps a raw pointer to
// m_missingThumbnails, which is declared before m_cache and so is made first and destroyed after
// it.
CaptureTrayView::CaptureTrayView(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_missingThumbnails(std::make_unique<MissingThumbnails>(session.library()))
    // A card reads only the thumbnail file: a capture without one would be decoded whole while
    // painting, so its thumbnail is made off the main thread and the placeholder shows meanwhile.
    , m_cache(std::make_unique<TrayThumbnailCache>(
          [&library = session.library()](const QUuid& id) {
              return CaptureImageReader::readThumbnail(library.thumbnailURL(id));
          },
          [missing = m_missingThumbnails.get()](const CaptureItem& item) { missing->request(item); }))
{
    setObjectName(QStringLiteral("captureTray"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider(Qt::Horizontal, this));

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("trayHeader"));
    m_header->setAutoFillBackground(true);
    buildHeader(*m_header);
    column->addWidget(m_header);

    m_body = new QStackedWidget(this);
    m_model = new TrayListModel(this);
    m_list = new TrayListView(m_body);
    m_list->setObjectName(QStringLiteral("trayList"));
    m_list->setModel(m_model);
    m_delegate = new TrayCardDelegate(*m_model, *m_cache, m_list);
    m_list->setItemDelegate(m_delegate);
    // Dropping the cached entry makes the next paint ask for the thumbnail again, now that its
    // file exists; the viewport update brings that paint about.
    connect(m_missingThumbnails.get(), &MissingThumbnails::made, this, [this](const QUuid& id) {
        m_cache->forget(id);
        m_list->viewport()->update();
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row is turned into a capture only when a drag asks for its data, so the model's list at
    // that moment counts, not the one at construction.
    m_list->setDragData([this](int row) {
        return TrayDragOut::mimeData(m_session.library(), m_session.settings(), CaptureItem(m_model->item(row)));
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // A copy: opening refreshes the tray, which replaces the model's list.
        if (index.isValid())
            m_session.openCapture(CaptureItem(m_model->item(index.row())), false);
    });
    // A scroll area reports this position in viewport coordinates, which is what indexAt expects
    // and why the viewport does the mapping to the screen. A click beside the cards gives an
    // invalid index and opens no menu.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (index.isValid())
            openContextMenu(index.row(), m_list->viewport()->mapToGlobal(pos));
    });
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("trayEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAutoFillBackground(true);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body);

    connect(&session, &EditorSession::filteredTrayItemsChanged, this, &CaptureTrayView::refresh);
    connect(&session, &EditorSession::currentCaptureIDChanged, this, &CaptureTrayView::refresh);
    connect(&session.library(), &CaptureLibraryStore::itemsChanged, this, &CaptureTrayView::refresh);
    // Needed before the tray is first shown: until now the chips have no text, the icon buttons no
    // icon and the body no height.
    refresh();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full types.
CaptureTrayView::~CaptureTrayView() = default;

// Creates the header's widgets and their connections only; refreshNow fills them and refreshStyle
// colours them by the object names given here, so a renamed widget loses its style.
void CaptureTrayView::buildHeader(QWidget& header)
{
    auto* row = new QHBoxLayout(&header);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(10);
    m_title = new QLabel(&header);
    m_title->setObjectName(QStringLiteral("trayTitle"));
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_title);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    // Chips are appended in the order of allCases, and refreshNow relies on that to find the
    // filter of a chip by its index.
    for (TrayFilter filter : TrayFilters::allCases) {
        auto* chip = new QToolButton(&header);
        chip->setObjectName(QStringLiteral("trayChip.") + rawValue(filter));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QToolButton::clicked, this, [this, filter] { m_session.setTrayFilter(filter); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    row->addLayout(chips);
    row->addStretch(1);

    m_searchBox = new QWidget(&header);
    m_searchBox->setObjectName(QStringLiteral("traySearchBox"));
    auto* search = new QHBoxLayout(m_searchBox);
    search->setContentsMargins(9, 4, 9, 4);
    search->setSpacing(6);
    m_glass = new QLabel(m_searchBox);
    search->addWidget(m_glass);
    m_search = new QLineEdit(m_searchBox);
    m_search->setObjectName(QStringLiteral("traySearchField"));
    m_search->setFrame(false);
    // textEdited fires for the user's typing but not for setText, so the text that refreshNow
    // writes into the field does not come back as a new search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_session.setTraySearchText(text); });
    search->addWidget(m_search);
    m_clear = new QToolButton(m_searchBox);
    m_clear->setObjectName(QStringLiteral("traySearchClear"));
    m_clear->setAutoRaise(true);
    // The field itself is not touched: the session's text becomes empty, and the next refresh
    // copies that into the field and hides this button.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_session.setTraySearchText(QString()); });
    search->addWidget(m_clear);
    row->addWidget(m_searchBox);

    m_collapse = new QToolButton(&header);
    m_collapse->setObjectName(QStringLiteral("trayCollapse"));
    m_collapse->setAutoRaise(true);
    m_collapse->setFixedSize(24, 24);
    // Only flips the flag in the session's view; the tray does not hide itself here.
    connect(m_collapse, &QToolButton::clicked, this,
            [this] { m_session.view().setShowCaptureTray(!m_session.view().showCaptureTray()); });
    row->addWidget(m_collapse);
}

void CaptureTrayView::refresh()
{
    m_refreshPass.run([this] { refreshNow(); });
}

void CaptureTrayView::refreshNow()
{
    const double scale = m_session.settings().uiScale();
    const TraySizes sizes = traySizes(scale);
    const QList<CaptureItem> items = m_session.filteredTrayItems();
    const bool libraryEmpty = m_session.library().items().isEmpty();

    m_title->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
    // Counts the whole library, not the filtered row: with 40 captures of which 3 match the
    // search, the title still gets 40.
    m_title->setText(L10n::t(L10nKey::trayTitle, {{QStringLiteral("count"), m_session.library().items().size()}}));
    for (int i = 0; i < m_chips.size(); ++i) {
        const TrayFilter filter = TrayFilters::allCases[size_t(i)];
        const bool current = m_session.trayFilter() == filter;
        m_chips[i]->setText(displayName(filter));
        // On the first run the property is missing, and an invalid QVariant equals neither true
        // nor false, so each chip is set and polished once. Later only the chips whose state flips
        // are: going from one filter to another touches two.
        if (m_chips[i]->property("current") != QVariant(current)) {
            // The style sheet is unchanged: the chip takes its new look only when polished again.
            m_chips[i]->setProperty("current", current);
            m_chips[i]->style()->unpolish(m_chips[i]);
            m_chips[i]->style()->polish(m_chips[i]);
        }
        m_chips[i]->setFont(quilFont(QuilTextStyle::caption, current ? FontWeight::semibold : FontWeight::medium,
                                     FontDesign::standard, scale));
    }
    {
        const QSignalBlocker blocker(m_search);
        const QString placeholder = L10n::t(L10nKey::traySearchPlaceholder);
        const QFont font = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
        m_search->setPlaceholderText(placeholder);
        m_search->setFont(font);
        // The scaled width, widened where the text grows faster with the scale than the field
        // does, or a language's placeholder is longer: the hint is never cut.
        m_search->setFixedWidth(std::max(int(std::ceil(sizes.searchWidth)),
                                         QFontMetrics(font).horizontalAdvance(placeholder) + searchTextMargins));
        // Equal text is left alone, because setText would move the cursor to the end and drop the
        // undo history while the user is typing.
        if (m_search->text() != m_session.traySearchText())
            m_search->setText(m_session.traySearchText());
    }
    m_clear->setVisible(!m_session.traySearchText().isEmpty());
    const QColor secondary = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText);
    const int compact = iconPixels(QuilIconSize::compact, scale);
    m_glass->setPixmap(Icons::named(QStringLiteral("magnifyingglass"), compact, secondary));
    m_clear->setIcon(Icons::named(QStringLiteral("xmark.circle.fill"), compact, secondary));
    m_clear->setIconSize(QSize(compact, compact));
    m_collapse->setIcon(Icons::named(QStringLiteral("chevron.down"), compact, secondary));
    m_collapse->setIconSize(QSize(compact, compact));
    const QString collapse = EditorCommand::toolTipFor(L10n::t(L10nKey::trayCollapse), EditorCommandKeys::captureTray);
    m_collapse->setToolTip(collapse);
    m_collapse->setAccessibleName(collapse);

    // Comes before the size hint is asked for below, so that the cards are measured at the new
    // scale and not at the previous one.
    m_delegate->setUiScale(scale);
    m_delegate->setCurrentCaptureID(m_session.currentCaptureID());
    // The cards' two caption lines can ask a few points more than the list's own height, which
    // holds the list's top padding and its scroll bar (6 each) besides the cards.
    const int cards = m_delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()).height() + 12;
    // The larger height wins: with a list height of 120 and cards of 114, the sum 114 + 12 = 126
    // is taken. The empty text sits in the same stack, so the tray keeps its height when the last
    // card goes.
    m_body->setFixedHeight(std::max(int(sizes.listHeight), cards));
    m_model->setItems(items);
    // The delegate's scale and current capture can change while the items stay the same, and the
    // view learns nothing of that from the model, so the repaint is asked for here.
    m_list->viewport()->update();
    m_empty->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    // The row can be empty because the library is, or because no capture passes the filter and
    // search; the flag selects the wording, while the page below depends on the filtered items
    // alone.
    m_empty->setText(L10n::t(trayEmptyStateKey(libraryEmpty)));
    m_body->setCurrentWidget(items.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    refreshStyle();
}

void CaptureTrayView::refreshStyle()
{
    const QColor chrome = QuilloraTheme::color(QuilloraTheme::ColorRole::chrome);
    const QColor secondaryChrome = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome);
    const QColor input = QuilloraTheme::color(QuilloraTheme::ColorRole::input);
    const QColor secondary = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText);
    // Set on the header, the sheet reaches the widgets inside it. The two rules on "current" match
    // only tool buttons that carry the property, which are the chips; the clear and collapse
    // buttons have none and are styled by name in the last rule.
    StyleSheets::setIfChanged(
        *m_header,
        QStringLiteral(
            "#trayHeader{background:%1;}"
            "QToolButton[current=\"true\"]{background:%2;color:%5;border:none;border-radius:9px;padding:3px 9px;}"
            "QToolButton[current=\"false\"]{background:%3;color:%4;border:none;border-radius:9px;padding:3px 9px;}"
            "#traySearchBox{background:%3;border-radius:7px;}"
            "#traySearchField{background:transparent;}"
            "#trayTitle{color:%4;}"
            "#traySearchClear,#trayCollapse{border:none;color:%4;}")
            .arg(css(secondaryChrome), StyleSheets::gradient(), css(input), css(secondary),
                 css(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent))));
    StyleSheets::setIfChanged(*m_list,
                              QStringLiteral("QListView{background:%1;padding:6px 7px 0px 7px;}").arg(css(chrome))
                                  + StyleSheets::thinScrollBars());
    StyleSheets::setIfChanged(*m_empty, QStringLiteral("background:%1;color:%2;").arg(css(chrome), css(secondary)));
}

void CaptureTrayView::openContextMenu(int row, const QPoint& globalPos)
{
    // The method is public and takes a plain row number, so a row outside the model is ignored
    // before item is called with it.
    if (row < 0 || row >= m_model->rowCount())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("trayContextMenu"));
    for (const TrayMenuEntry& entry : trayContextMenu(m_model->item(row))) {
        // An entry without an action stands for a separator. One with an action must also have a
        // title, since the title is dereferenced without a check.
        if (!entry.action) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(L10n::t(*entry.title));
        // The action travels through the menu as an int and is cast back to TrayMenuAction once an
        // entry is chosen.
        action->setData(int(*entry.action));
        action->setProperty("destructive", entry.destructive);
    }
    // exec runs its own event loop until the menu closes and returns null when it is dismissed, in
    // which case nothing is done.
    if (QAction* chosen = menu.exec(globalPos))
        runMenuAction(row, static_cast<TrayMenuAction>(chosen->data().toInt()));
}

void CaptureTrayView::runMenuAction(int row, TrayMenuAction menuAction)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, as for opening a card: the calls below can refresh the tray, and the item must
    // outlive the list it came from.
    const CaptureItem item = m_model->item(row);
    // Entries that stand for a way of copying are dealt with first and return, so the switch below
    // sees only the others.
    if (const std::optional<CopyMode> mode = copyModeOf(menuAction)) {
        bool refused = false;
        if (!m_session.copyCaptureFromTray(item, *mode, &refused)) {
            // A false result has two meanings, told apart by the flag: a copy that was refused is
            // reported as an error, while having nothing to copy is only information.
            if (refused)
                m_session.showToast(Wording(L10nKey::toastCopyFailed), ToastKind::error);
            else
                m_session.showToast(Wording(L10nKey::toastNothingToCopy), ToastKind::information);
        }
        return;
    }
    switch (menuAction) {
    case TrayMenuAction::togglePin:
        // Pinning goes straight to the library, and its failure is shown with the reason. On
        // success nothing is redrawn here; the tray relies on the change signals connected in the
        // constructor.
        if (const Expected<void> pinned = m_session.library().togglePin(item.id); !pinned)
            m_session.showToast(
                Wording(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), pinned.error().message}}),
                ToastKind::error);
        break;
    case TrayMenuAction::duplicate: m_session.duplicateCapture(item); break;
    case TrayMenuAction::remove: m_session.deleteCapture(item); break;
    default: break;
    }
}

// Restyling alone would not be enough after a change of look: the icons are drawn in a theme
// colour, and fonts and sizes follow the scale, all of which only the full refresh sets.
void CaptureTrayView::applyLook()
{
    refreshStyle();
    refresh();
}

} // namespace quillora
