#pragma once

#include "Editor/Controls/RefreshPass.h"
#include "Preferences/LookEvents.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QUuid>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillora {

class EditorSession;
class PinBadgeView;

// The live comments card under the canvas: the commented pins with their badges, in the footer
// theme's colours, and the brand line while the watermark is on. Rows are kept per pin and
// updated in place, so typing a comment costs one label update.
class FooterPreviewBar final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit FooterPreviewBar(EditorSession& session, QWidget* parent = nullptr);

    // The labels of the listed pins, in order.
    QStringList listedLabels() const;
    QLabel* titleLabel() const { return m_title; }
    QScrollArea* list() const { return m_scroll; }
    bool showsBrandLine() const;

    void applyLook() override;

signals:
    // The bar's own close button, just before it switches the preview off.
    void closeClicked();

public slots:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshNow();
    struct Row {
        QWidget* widget;
        PinBadgeView* badge;
        QLabel* comment;
        // The comment's wrapped height, measured for this text at this width.
        QString measuredText;
        int measuredWidth = -1;
        int height = 0;
    };
    void attachDocument();
    Row makeRow();
    // Sizes the comment to its wrapped text (measured again only when text or width changed),
    // so the list's layout never asks a hundred labels for their height on a keystroke.
    static void fitComment(Row& row, int width);
    // The rows at the list's width, as the bar's own width gives it (the scroll area's viewport
    // is laid out only later); returns the rows' total height.
    int fitRows(const QList<QUuid>& order, int width);

    EditorSession& m_session;
    QList<QMetaObject::Connection> m_documentConnections;
    QLabel* m_titleSymbol;
    QLabel* m_title;
    QToolButton* m_close;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QLabel* m_brand;
    QHash<QUuid, Row> m_rowByPin;
    QList<QUuid> m_order;
    RefreshPass m_refreshPass;
};

} // namespace quillora
